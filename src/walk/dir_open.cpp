// Directory descriptors and streams for the walker, opened with openat so
// that the process's current directory is never needed or changed.

#include "walk/dir_open.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace wendax {

namespace {

constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

int OpenListableDir(int nParentFd, const char* name, bool bNoFollow) {
  const int nFd = openat(nParentFd, name, kDirOpenFlags | (bNoFollow ? O_NOFOLLOW : 0));
  if (nFd < 0) {
    return -1;
  }
  // Reading the directory needs read permission (checked by the open above);
  // listing it through "." and reaching its entries need search permission.
  const int nProbeFd = openat(nFd, ".", kDirOpenFlags);
  if (nProbeFd < 0) {
    const int nErrno = errno;
    close(nFd);
    errno = nErrno;
    return -1;
  }
  close(nProbeFd);
  return nFd;
}

DIR* OpenDirStream(int nDirFd) {
  // A fresh open of "." rather than dup(): a duplicate would share the read
  // position with every other stream over the same directory.
  const int nFd = openat(nDirFd, ".", kDirOpenFlags);
  if (nFd < 0) {
    return nullptr;
  }
  DIR* pDir = fdopendir(nFd);
  if (pDir == nullptr) {
    const int nErrno = errno;
    close(nFd);
    errno = nErrno;
  }
  return pDir;
}

}  // namespace wendax
