// Directory descriptors and streams for the walker, opened with openat so
// that the process's current directory is never needed or changed.

#include "walk/dir_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "walk/walk_path.h"

namespace wendax {

namespace {

constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Closes `nFd`, keeping errno; returns -1.
int CloseFailed(int nFd) {
  const int nErrno = errno;
  close(nFd);
  errno = nErrno;
  return -1;
}

// The identity of the directory open as `nFd`; false with errno set.
bool IdentityOf(int nFd, DirId& id) {
  struct stat status {};
  if (::fstat(nFd, &status) != 0) return false;
  id = DirId{status.st_dev, status.st_ino};
  return true;
}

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

const dirent* NextDirEntry(DirStream& stream, int& nErrno) {
  errno = 0;
  const dirent* pEntry = readdir(stream.get());
  nErrno = pEntry == nullptr ? errno : 0;
  if (pEntry == nullptr) stream.reset();
  return pEntry;
}

DirStream OpenDirStream(int nDirFd) {
  // A fresh open of "." rather than dup(): a duplicate would share the read
  // position with every other stream over the same directory.
  const int nFd = openat(nDirFd, ".", kDirOpenFlags);
  if (nFd < 0) {
    return nullptr;
  }
  DirStream pDir(fdopendir(nFd));
  if (pDir == nullptr) {
    const int nErrno = errno;
    close(nFd);
    errno = nErrno;
  }
  return pDir;
}

int OpenStartDirectory(const std::string& strDir, WalkNaming naming, std::string& strPath, DirId& id) {
  const int nFd = OpenListableDir(AT_FDCWD, strDir.c_str(), false);
  if (nFd < 0) return -1;
  strPath = naming == WalkNaming::kBelowStart ? std::string() : strDir;
  if (naming == WalkNaming::kAbsolute && !DirectoryPathOf(nFd, strDir, strPath)) return CloseFailed(nFd);
  if (!IdentityOf(nFd, id)) return CloseFailed(nFd);
  return nFd;
}

int EnterSubdirectory(int nParentFd, const char* name, bool bFollowLinks,
                      const std::function<bool(const DirId&)>& isOnWalkPath, DirId& id) {
  const int nFd = OpenListableDir(nParentFd, name, !bFollowLinks);
  if (nFd < 0) return -1;
  if (!IdentityOf(nFd, id)) return CloseFailed(nFd);
  if (isOnWalkPath(id)) {
    close(nFd);
    errno = ELOOP;
    return -1;
  }
  return nFd;
}

}  // namespace wendax
