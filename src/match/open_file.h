#pragma once
// Opening a file of the search by its name, however long the name is.

#include <string>

namespace wendax {

// Opens `strPath` for reading (close-on-exec) and returns the descriptor,
// or -1 with errno set. Names longer than the kernel takes in one call
// (PATH_MAX) are opened one directory at a time, so that the files found
// below a deep tree open as well as any other.
int OpenForReading(const std::string& strPath);

}  // namespace wendax
