#pragma once
// How the directory of a path row is walked, and what its walk met.

#include "walk/dir_open.h"

namespace wendax {

class CFileSelection;
class CWalkFilterFactory;

struct WalkOptions {
  // Whether symbolic links to directories below the directory are walked.
  bool bFollowLinks = false;
  // Whether directories whose names begin with '.' are walked.
  bool bEnterHidden = false;
  // How each walked file is named: by the absolute path of the directory
  // opened, by the row's text as written and the path below it
  // ("docs/a.txt", "./a.txt"), or by the path below it alone (see
  // WalkNaming).
  WalkNaming naming = WalkNaming::kAbsolute;
  // Leaves out what its filters exclude (null: nothing); outlives the walk.
  const CWalkFilterFactory* pFilters = nullptr;
  // Leaves out what the user's rules leave out (null: nothing); outlives the
  // walk.
  const CFileSelection* pSelection = nullptr;
};

// What the walk of one path row met.
struct PathRowWalk {
  int nFiles = 0;         // files handed over: their names match the row's mask
  int nTypedFiles = 0;    // of those, *.txt, *.htm and *.html files
  int nSpecialFiles = 0;  // FIFOs, devices and sockets passed over
};

}  // namespace wendax
