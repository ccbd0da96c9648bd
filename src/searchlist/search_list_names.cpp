// Probing names of the search list with open(2) and making them absolute.

#include "searchlist/search_list_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "walk/dir_open.h"

namespace wendax {

NameProbe ProbeName(const std::string& strName) {
  struct stat info {};
  if (::stat(strName.c_str(), &info) != 0) return NameProbe{NameKind::kMissing, errno};
  return NameProbe{S_ISDIR(info.st_mode) ? NameKind::kDirectory : NameKind::kFile, 0};
}

bool OpensAsReadableFile(const std::string& strName) {
  // A directory opens for reading too on Linux: fstat tells it apart.
  const int nFd = ::open(strName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (nFd < 0) return false;
  struct stat info {};
  const bool bFile = ::fstat(nFd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(nFd);
  return bFile;
}

bool OpensAsDirectory(const std::string& strName) {
  const int nFd = OpenListableDir(AT_FDCWD, strName.c_str(), false);
  if (nFd < 0) return false;
  ::close(nFd);
  return true;
}

}  // namespace wendax
