// Path names as byte strings.

#include "text/path_names.h"

#include <unistd.h>

#include <cerrno>

namespace wendax {

std::string JoinPath(std::string_view strDir, std::string_view strName) {
  if (strDir.empty()) return std::string(strName);
  std::string strResult(strDir);
  // back() needs a non-empty string, which the early return above ensures.
  if (strResult.back() != '/') strResult += '/';
  strResult += strName;
  return strResult;
}

std::string FolderOf(std::string_view strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  if (nSlash == std::string_view::npos) return ".";
  // A slash at index 0 would leave an empty substring, so the root is returned outright: "/a"
  // gives "/", while "a/b/" gives "a/b".
  return nSlash == 0 ? std::string("/") : std::string(strPath.substr(0, nSlash));
}

std::string BaseNameOf(std::string_view strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  // A path that ends in '/' gives an empty name.
  return std::string(nSlash == std::string_view::npos ? strPath : strPath.substr(nSlash + 1));
}

std::string MakeAbsolutePath(const std::string& strName, const std::string& strCurrentDir) {
  if (!strName.empty() && strName.front() == '/') return strName;
  if (strCurrentDir.empty()) return "./" + strName;
  return JoinPath(strCurrentDir, strName);
}

std::string CurrentDirectory() {
  // Grow the buffer until the whole path fits; paths have no fixed limit here.
  std::string strBuffer(256, '\0');
  while (::getcwd(strBuffer.data(), strBuffer.size()) == nullptr) {
    // Only ERANGE asks for a larger buffer; any other error would come back however far it grew.
    if (errno != ERANGE) return std::string();
    strBuffer.assign(strBuffer.size() * 2, '\0');
  }
  // Cuts the zero bytes behind the path, which would otherwise count as part of the string.
  strBuffer.resize(std::char_traits<char>::length(strBuffer.c_str()));
  return strBuffer;
}

}  // namespace wendax
