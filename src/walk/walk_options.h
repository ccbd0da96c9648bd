#pragma once
// How the directory of a path row is walked, and what its walk met.

namespace wendax {

class CWalkFilterFactory;

struct WalkOptions {
  // Whether symbolic links to directories below the directory are walked.
  bool bFollowLinks = false;
  // Name each walked file by the row's text as written, then the path below
  // it ("docs/a.txt", "./a.txt"), instead of by the absolute path of the
  // directory opened (see WalkNaming).
  bool bNamesAsGiven = false;
  // Leaves out what its filters exclude (null: nothing); outlives the walk.
  const CWalkFilterFactory* pFilters = nullptr;
};

// What the walk of one path row met.
struct PathRowWalk {
  int nFiles = 0;         // files handed over: their names match the row's mask
  int nTypedFiles = 0;    // of those, *.txt, *.htm and *.html files
  int nSpecialFiles = 0;  // FIFOs, devices and sockets passed over
};

}  // namespace wendax
