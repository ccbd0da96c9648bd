// Lexical absolute paths and the process's current directory as text.

#include "walk/walk_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <memory>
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

bool HasDotDotComponent(std::string_view strPath) {
  for (std::size_t nPos = 0; nPos <= strPath.size();) {
    std::size_t nEnd = strPath.find('/', nPos);
    if (nEnd == std::string_view::npos) nEnd = strPath.size();
    if (strPath.substr(nPos, nEnd - nPos) == "..") return true;
    nPos = nEnd + 1;
  }
  return false;
}

// Whether `strPath` names the file whose status is `target`.
bool NamesFile(const std::string& strPath, const struct stat& target) {
  struct stat named {};
  return ::stat(strPath.c_str(), &named) == 0 && named.st_dev == target.st_dev && named.st_ino == target.st_ino;
}

// The kernel's path of an open descriptor, from /proc; empty without /proc.
// The caller checks that it still leads to the descriptor's file.
std::string ProcPathOf(int nFd) {
  const std::string strLink = "/proc/self/fd/" + std::to_string(nFd);
  std::string strBuffer(256, '\0');
  for (;;) {
    const ssize_t nLength = ::readlink(strLink.c_str(), strBuffer.data(), strBuffer.size());
    if (nLength < 0) return std::string();
    if (static_cast<std::size_t>(nLength) < strBuffer.size()) {
      strBuffer.resize(static_cast<std::size_t>(nLength));
      return strBuffer;
    }
    strBuffer.assign(strBuffer.size() * 2, '\0');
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

int DirectoryPathOf(int nDirFd, const std::string& strGiven, std::string& strPath) {
  struct stat opened {};
  if (::fstat(nDirFd, &opened) != 0) return 0;
  std::string strBase = "/";
  if (strGiven.empty() || strGiven.front() != '/') strBase = CurrentDirectory();
  const bool bBaseKnown = !strBase.empty();
  if (bBaseKnown) {
    // Dropping "." and empty components never changes what a name leads
    // to; only ".." after a symbolic link does.
    std::string strLexical = LexicalAbsolutePath(strGiven, strBase);
    if (!HasDotDotComponent(strGiven) || NamesFile(strLexical, opened)) {
      strPath = std::move(strLexical);
      return 1;
    }
  }
  for (std::string strCandidate : {ProcPathOf(nDirFd), std::string()}) {
    if (strCandidate.empty()) {
      // Without /proc: the name resolved as the kernel resolves it.
      const std::unique_ptr<char, decltype(&std::free)> pszReal(::realpath(strGiven.c_str(), nullptr), &std::free);
      if (pszReal == nullptr) continue;
      strCandidate = pszReal.get();
    }
    if (!strCandidate.empty() && strCandidate.front() == '/' && NamesFile(strCandidate, opened)) {
      strPath = std::move(strCandidate);
      return 1;
    }
  }
  errno = ENOENT;
  return 0;
}

}  // namespace wendax

namespace wendax {

std::string LoopedBackTo(const std::string& strLink) {
  struct stat target {};
  if (::stat(strLink.c_str(), &target) != 0) return std::string();
  // The ancestors as named, the nearest first.
  for (std::size_t nSlash = strLink.rfind('/'); nSlash != std::string::npos && nSlash > 0;
       nSlash = strLink.rfind('/', nSlash - 1)) {
    const std::string strAncestor = strLink.substr(0, nSlash);
    struct stat ancestor {};
    if (::stat(strAncestor.c_str(), &ancestor) == 0 && ancestor.st_dev == target.st_dev &&
        ancestor.st_ino == target.st_ino) {
      return strAncestor;
    }
  }
  struct stat start {};
  const std::string strStart = !strLink.empty() && strLink.front() == '/' ? "/" : ".";
  if (::stat(strStart.c_str(), &start) == 0 && start.st_dev == target.st_dev && start.st_ino == target.st_ino) {
    return strStart;
  }
  return std::string();
}

}  // namespace wendax
