// OpenRegularFile: openat(2) with O_NONBLOCK, step by step for long names,
// then fstat(2).

#include "read/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace wendax {

namespace {

constexpr int kFileOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Walks `strPath` one component at a time (from the root or `nStartFd`) and
// opens the last one for reading. Each directory is held only as long as
// the next step needs it.
int OpenByComponents(int nStartFd, const std::string& strPath) {
  std::size_t nPos = 0;
  int nDirFd = nStartFd;
  if (!strPath.empty() && strPath[0] == '/') {
    nDirFd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (nDirFd < 0) return -1;
    nPos = 1;
  }
  for (;;) {
    while (nPos < strPath.size() && strPath[nPos] == '/') ++nPos;
    const std::size_t nEnd = strPath.find('/', nPos);
    const std::string strPart = strPath.substr(nPos, nEnd == std::string::npos ? std::string::npos : nEnd - nPos);
    const bool bLast = nEnd == std::string::npos || strPath.find_first_not_of('/', nEnd) == std::string::npos;
    const int nNext = bLast ? ::openat(nDirFd, strPart.c_str(), kFileOpenFlags)
                            : ::openat(nDirFd, strPart.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int nErrno = errno;
    if (nDirFd != nStartFd) ::close(nDirFd);
    if (nNext < 0 || bLast) {
      errno = nErrno;
      return nNext;
    }
    nDirFd = nNext;
    nPos = nEnd + 1;
  }
}

// What the open file `nFd` (or -1, with errno set) is to the search.
OpenedFile Opened(int nFd) {
  OpenedFile opened;
  if (nFd < 0) {
    opened.nErrno = errno;
    return opened;
  }
  struct stat status {};
  if (::fstat(nFd, &status) != 0) {
    opened.nErrno = errno;
    ::close(nFd);
    return opened;
  }
  if (!S_ISREG(status.st_mode)) {
    opened.bNotRegular = true;
    ::close(nFd);
    return opened;
  }
  opened.nFd = nFd;
  opened.nSize = static_cast<std::uint64_t>(status.st_size);
  opened.identity = IdentityOf(status);
  return opened;
}

}  // namespace

FileIdentity IdentityOf(const struct stat& status) {
  const auto nanoseconds = [](const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + static_cast<std::int64_t>(time.tv_nsec);
  };
  FileIdentity identity;
  identity.nDevice = static_cast<std::uint64_t>(status.st_dev);
  identity.nInode = static_cast<std::uint64_t>(status.st_ino);
  identity.nSize = static_cast<std::uint64_t>(status.st_size);
  identity.nModifiedNs = nanoseconds(status.st_mtim);
  identity.nChangedNs = nanoseconds(status.st_ctim);
  return identity;
}

OpenedFile OpenRegularFile(int nDirFd, const std::string& strName) {
  return Opened(strName.size() < PATH_MAX ? ::openat(nDirFd, strName.c_str(), kFileOpenFlags)
                                          : OpenByComponents(nDirFd, strName));
}

OpenedFile OpenRegularFileIn(int nDirFd, const char* pszName) {
  return Opened(::openat(nDirFd, pszName, kFileOpenFlags));
}

}  // namespace wendax
