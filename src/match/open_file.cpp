// OpenForReading: open(2), and openat(2) step by step for long names.

#include "match/open_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace wendax {

namespace {

// Walks `strPath` one component at a time (from the root or the current
// directory) and opens the last one for reading. Each directory is held
// only as long as the next step needs it.
int OpenByComponents(const std::string& strPath) {
  std::size_t nPos = 0;
  int nDirFd = AT_FDCWD;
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
    const int nNext = bLast ? ::openat(nDirFd, strPart.c_str(), O_RDONLY | O_CLOEXEC)
                            : ::openat(nDirFd, strPart.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    const int nErrno = errno;
    if (nDirFd != AT_FDCWD) ::close(nDirFd);
    if (nNext < 0 || bLast) {
      errno = nErrno;
      return nNext;
    }
    nDirFd = nNext;
    nPos = nEnd + 1;
  }
}

}  // namespace

int OpenForReading(const std::string& strPath) {
  if (strPath.size() < PATH_MAX) return ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  return OpenByComponents(strPath);
}

}  // namespace wendax
