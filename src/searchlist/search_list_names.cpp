// Probing names of the search list with open(2) and making them absolute.

#include "searchlist/search_list_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "walk/dir_open.h"

namespace wendax {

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

std::string CurrentDirectory() {
  std::string strBuffer(256, '\0');
  while (::getcwd(strBuffer.data(), strBuffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    strBuffer.resize(strBuffer.size() * 2);
  }
  strBuffer.resize(std::char_traits<char>::length(strBuffer.c_str()));
  return strBuffer;
}

std::string MakeAbsolutePath(const std::string& strName, const std::string& strCurrentDir) {
  if (!strName.empty() && strName.front() == '/') return strName;
  if (strCurrentDir.empty()) return "./" + strName;
  if (strCurrentDir.back() == '/') return strCurrentDir + strName;
  return strCurrentDir + "/" + strName;
}

}  // namespace wendax
