#pragma once
// UpdateIndex: brings the index of one reading mode up to date with the
// files that a search of the given rows would read, as `wendax-cli --index`
// asks.
//
// Only one update runs at a time (a lock file in the index's directory;
// a second one waits). The rows are walked as a search walks them, and each
// file's identity (device, inode, size, modification and change times) is
// compared with the catalogue's: only files that are new or changed are
// read, on several threads, and the files under the rows' directories that
// the walk no longer finds are dropped. The blocks of the files read become
// a new segment, written whole before the catalogue's one transaction
// refers to it; when segments pile up, or most of their blocks belong to
// files gone, they are merged into one. A killed update leaves the index as
// it was before it. An index that cannot be used (another format or mode,
// corrupt) is made anew.

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_catalogue.h"
#include "searchlist/path_entry.h"
#include "searchlist/search_list.h"
#include "walk/walk_options.h"

namespace wendax {

struct IndexUpdateRequest {
  std::string strIndexDir;  // the mode's own directory (see IndexDirectory)
  IndexMode mode;
  std::vector<SearchListRow> rows;  // their texts absolute
  WalkOptions walk;                 // its naming is not used: the index names files absolutely
  int nThreads = 1;
};

struct IndexUpdateReport {
  bool bDone = false;      // the index is up to date
  std::string strProblem;  // else why not
  bool bRemade = false;    // an unusable index was removed and made anew
  std::string strRemadeBecause;
  std::uint64_t nFiles = 0;      // files the index knows now
  std::uint64_t nUnchanged = 0;  // of the rows' files, the ones not read again
  std::uint64_t nRead = 0;       // files read
  std::uint64_t nDropped = 0;    // files gone from the rows' directories, or changed to something unread
  std::uint64_t nBytesRead = 0;
  std::uint64_t nIndexBytes = 0;  // the catalogue and the segments on disk
  bool bMerged = false;
  std::vector<std::pair<std::string, int>> unreadable;  // files that could not be read, with the errno
};

IndexUpdateReport UpdateIndex(const IndexUpdateRequest& request);

// The segments are merged once there are more than this many.
inline constexpr std::size_t kMaxSegments = 8;

}  // namespace wendax
