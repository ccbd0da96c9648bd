#pragma once
// Opening a file of the search: by its name, however long the name is, or
// relative to the directory that listed it; and only if it is a regular file.

#include <cstdint>
#include <string>

struct stat;

namespace wendax {

// What tells one state of a file's bytes from another: the file (device
// and inode) and its size, modification and change times in nanoseconds.
// Any write changes the times; a rename, a chmod or a touch that restores
// the modification time still changes the change time.
struct FileIdentity {
  std::uint64_t nDevice = 0;
  std::uint64_t nInode = 0;
  std::uint64_t nSize = 0;
  std::int64_t nModifiedNs = 0;
  std::int64_t nChangedNs = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file that fstat(2) or stat(2) described as `status`.
FileIdentity IdentityOf(const struct stat& status);

// What opening a file of the search gave.
struct OpenedFile {
  int nFd = -1;              // open for reading (close-on-exec), when it is a regular file
  int nErrno = 0;            // why it could not be opened
  bool bNotRegular = false;  // it is a FIFO, a device, a socket or a directory: not read
  std::uint64_t nSize = 0;   // st_size when opened (0 for many files of /proc and /sys)
  FileIdentity identity;     // of a regular file, from the same fstat
};

// Opens `strName` relative to the directory open as `nDirFd` (AT_FDCWD: the
// process's current directory). The open never blocks (O_NONBLOCK: a FIFO
// would wait for a writer, a tape for its drive) and never takes a
// terminal as the controlling one; then fstat decides, so that a file
// replaced by a FIFO or a device after it was listed is not read either.
// Names longer than the kernel takes in one call (PATH_MAX) are opened one
// directory at a time, so that the files found below a deep tree open as
// well as any other.
OpenedFile OpenRegularFile(int nDirFd, const std::string& strName);

// The same for a name of one directory entry, which no kernel limit on
// paths can refuse.
OpenedFile OpenRegularFileIn(int nDirFd, const char* pszName);

}  // namespace wendax
