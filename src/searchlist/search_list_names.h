#pragma once
// What a name typed, dropped or listed in the search list stands for: a
// readable file, a directory, or neither (text/path_names.h makes a relative
// name absolute). Names are byte strings; nothing here changes the current
// directory.

#include <string>

#include "text/path_names.h"

namespace wendax {

// What a name stands for, by stat(2), which follows symbolic links: the
// one test of whether a name given to a search is a directory (a path row)
// or a file (a file row).
enum class NameKind { kFile, kDirectory, kMissing };
struct NameProbe {
  NameKind kind = NameKind::kMissing;
  int nErrno = 0;  // why stat failed, for kMissing
};
NameProbe ProbeName(const std::string& strName);

// True when `strName` opens for reading and is not a directory. The open
// does not block (a FIFO opens at once) and the descriptor is closed again.
bool OpensAsReadableFile(const std::string& strName);

// True when `strName` opens as a directory that can be listed (the walker's
// test for a start directory): whether it can be walked, which a directory
// without read permission cannot.
bool OpensAsDirectory(const std::string& strName);

}  // namespace wendax
