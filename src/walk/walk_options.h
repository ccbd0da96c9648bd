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

// Why a walk passed over an entry it met that is neither a directory nor a
// file it hands over: opening it could block or never end, or it leads
// nowhere. Such an entry is told by name, once, where its rules take it
// (mask, selection, filter), so that nothing is passed over in silence.
enum class PassedOver {
  kSpecialFile,   // a FIFO, a device or a socket (or a link to one)
  kDanglingLink,  // a symbolic link to nothing, or round in a loop
};

// What the walk of one path row met.
struct PathRowWalk {
  int nFiles = 0;       // files handed over: their names match the row's mask
  int nTypedFiles = 0;  // of those, *.txt, *.htm and *.html files
};

}  // namespace wendax
