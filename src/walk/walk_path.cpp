// Lexical absolute paths and the process's current directory as text.

#include "walk/walk_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace wendax {

namespace {

// Adds the components of `strPath` to `components`, applying "." and "..".
void AppendComponents(std::string_view strPath, std::vector<std::string_view>& components) {
  std::size_t nPos = 0;
  while (nPos <= strPath.size()) {
    std::size_t nEnd = strPath.find('/', nPos);
    if (nEnd == std::string_view::npos) {
      nEnd = strPath.size();
    }
    const std::string_view part = strPath.substr(nPos, nEnd - nPos);
    if (part == "..") {
      if (!components.empty()) {
        components.pop_back();
      }
    } else if (!part.empty() && part != ".") {
      components.push_back(part);
    }
    nPos = nEnd + 1;
  }
}

}  // namespace

std::string LexicalAbsolutePath(std::string_view strPath, std::string_view strBase) {
  std::vector<std::string_view> components;
  if (strPath.empty() || strPath.front() != '/') {
    AppendComponents(strBase, components);
  }
  AppendComponents(strPath, components);

  if (components.empty()) {
    return "/";
  }
  std::string strResult;
  for (const std::string_view part : components) {
    strResult += '/';
    strResult += part;
  }
  return strResult;
}

std::string JoinPath(std::string_view strDir, std::string_view strName) {
  std::string strResult(strDir);
  if (strResult.empty() || strResult.back() != '/') {
    strResult += '/';
  }
  strResult += strName;
  return strResult;
}

int CurrentWorkingDirectory(std::string& strDir) {
  // Grow the buffer until the whole path fits; paths have no fixed limit here.
  std::string strBuffer(256, '\0');
  for (;;) {
    if (getcwd(strBuffer.data(), strBuffer.size()) != nullptr) {
      strBuffer.resize(strBuffer.find('\0'));
      strDir = std::move(strBuffer);
      return 1;
    }
    if (errno != ERANGE) {
      return 0;
    }
    strBuffer.assign(strBuffer.size() * 2, '\0');
  }
}

}  // namespace wendax
