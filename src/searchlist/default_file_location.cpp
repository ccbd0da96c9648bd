// Choosing the default file's folder, and making the configuration folder.

#include "searchlist/default_file_location.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "searchlist/default_file.h"

namespace wendax {

namespace {

bool IsRoot(const std::string& strDir) { return strDir.find_first_not_of('/') == std::string::npos; }

bool IsDirectory(const std::string& strPath) {
  struct stat info {};
  return ::stat(strPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DefaultFileLocation LocateDefaultFile(const std::string& strStartDir, const std::string& strConfigDir) {
  if (!strStartDir.empty() && !IsRoot(strStartDir)) {
    const std::string strPath = strStartDir + kDefaultFileName;
    struct stat info {};
    if (::lstat(strPath.c_str(), &info) == 0) return {strPath, true};
  }
  std::string strPath = strConfigDir;
  if (!strPath.empty() && strPath.back() != '/') strPath.push_back('/');
  return {strPath + kDefaultFileName, false};
}

bool MakeConfigDirectory(const std::string& strDir, std::string& strReason) {
  // Each folder from the top down; one that is there already is left as
  // it is.
  for (std::size_t nEnd = strDir.find('/', 1);; nEnd = strDir.find('/', nEnd + 1)) {
    const std::string strPart = strDir.substr(0, nEnd);
    if (!strPart.empty() && ::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST) {
      strReason = std::strerror(errno);
      return false;
    }
    if (nEnd == std::string::npos) break;
  }
  if (IsDirectory(strDir)) return true;
  strReason = std::strerror(ENOTDIR);
  return false;
}

}  // namespace wendax
