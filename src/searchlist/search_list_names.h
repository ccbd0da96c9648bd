#pragma once
// What a name typed, dropped or listed in the search list stands for: a
// readable file or not, and the absolute path that a relative name has
// against the process's current directory. Names are byte strings; nothing
// here changes the current directory.

#include <string>

namespace wendax {

// True when `strName` opens for reading and is not a directory. The open
// does not block (a FIFO opens at once) and the descriptor is closed again.
bool OpensAsReadableFile(const std::string& strName);

// True when `strName` opens as a directory that can be listed (the walker's
// test for a start directory).
bool OpensAsDirectory(const std::string& strName);

// The process's current directory, however long; empty when it cannot be
// read (it was removed).
std::string CurrentDirectory();

// `strName` when it is absolute, otherwise `strCurrentDir`, a '/' and
// `strName`; "./" and `strName` when the current directory is unknown. The
// result never begins with '-', so no program takes it as an option.
std::string MakeAbsolutePath(const std::string& strName, const std::string& strCurrentDir);

}  // namespace wendax
