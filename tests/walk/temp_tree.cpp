// CTempTree: making and removing real test trees with openat-style calls.

#include "temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace wendax::test {

namespace {

// Builds a directory tree below a fresh directory in /tmp and removes it when the object goes. The
// constructor opens the root and keeps its descriptor; the methods that make entries work from
// that descriptor, and the destructor empties the root through it before removing it. Failures to
// build are reported to the running test, not thrown. O_NOFOLLOW in these flags keeps a link from
// being opened as a directory.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

// Removes everything inside the directory open as `nDirFd`, giving
// directories back their permissions first so that locked ones go too.
void RemoveContents(int nDirFd) {
  // closedir closes the descriptor behind the stream, so a duplicate goes in and the caller's
  // stays usable for the calls below.
  DIR* pDir = fdopendir(dup(nDirFd));
  if (pDir == nullptr) {
    return;
  }
  // Names are collected first, because removing entries while readdir is running leaves open what
  // it returns next.
  std::vector<std::string> names;
  while (const dirent* pEntry = readdir(pDir)) {
    if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0) {
      names.emplace_back(pEntry->d_name);
    }
  }
  closedir(pDir);

  for (const std::string& strName : names) {
    struct stat info {};
    // A link is looked at itself, not its target, so a link to a directory is unlinked and never
    // descended into; a link back up the tree would otherwise recurse.
    if (fstatat(nDirFd, strName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      // Best effort: a directory left unreadable shows as a failed removal.
      [[maybe_unused]] const int nResult = fchmodat(nDirFd, strName.c_str(), 0700, 0);
      const int nChildFd = openat(nDirFd, strName.c_str(), kDirFlags);
      if (nChildFd >= 0) {
        RemoveContents(nChildFd);
        close(nChildFd);
      }
      unlinkat(nDirFd, strName.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(nDirFd, strName.c_str(), 0);
    }
  }
}

// Makes a directory that every user can list and search, whatever the umask,
// so that tests run as an unprivileged user can walk it.
void MakeOneDir(int nParentFd, const std::string& strRelative) {
  if (mkdirat(nParentFd, strRelative.c_str(), 0755) != 0) {
    // An existing directory is fine, as files share parents; its mode is left alone, so one set by
    // SetMode stays.
    if (errno != EEXIST) {
      ADD_FAILURE() << "mkdir " << strRelative << ": " << std::strerror(errno);
    }
    return;
  }
  if (fchmodat(nParentFd, strRelative.c_str(), 0755, 0) != 0) {
    ADD_FAILURE() << "chmod " << strRelative << ": " << std::strerror(errno);
  }
}

}  // namespace

CTempTree::CTempTree() {
  char szTemplate[] = "/tmp/wendax-walk-XXXXXX";
  if (mkdtemp(szTemplate) == nullptr) {
    ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    return;
  }
  // mkdtemp makes the directory with mode 0700, which would shut out other users.
  chmod(szTemplate, 0755);
  char szReal[PATH_MAX];
  // With links in the path resolved, Path gives the same spelling as the system does when asked
  // for the current directory.
  m_strRoot = realpath(szTemplate, szReal) != nullptr ? szReal : szTemplate;
  m_nRootFd = open(m_strRoot.c_str(), kDirFlags);
  if (m_nRootFd < 0) {
    ADD_FAILURE() << "open " << m_strRoot << ": " << std::strerror(errno);
  }
}

CTempTree::~CTempTree() {
  if (m_nRootFd >= 0) {
    RemoveContents(m_nRootFd);
    close(m_nRootFd);
    rmdir(m_strRoot.c_str());
  }
}

std::string CTempTree::Path(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }

void CTempTree::MakeParents(const std::string& strRelative) const {
  // "S/X/Y" makes "S" and then "S/X"; the last part is left to the caller.
  for (std::size_t nSlash = strRelative.find('/'); nSlash != std::string::npos;
       nSlash = strRelative.find('/', nSlash + 1)) {
    const std::string strParent = strRelative.substr(0, nSlash);
    MakeOneDir(m_nRootFd, strParent);
  }
}

void CTempTree::MakeDir(const std::string& strRelative) const {
  MakeParents(strRelative);
  MakeOneDir(m_nRootFd, strRelative);
}

void CTempTree::MakeFile(const std::string& strRelative) const {
  MakeParents(strRelative);
  const int nFd = openat(m_nRootFd, strRelative.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (nFd < 0) {
    ADD_FAILURE() << "create " << strRelative << ": " << std::strerror(errno);
    return;
  }
  const std::string strText = strRelative + "\n";
  EXPECT_EQ(write(nFd, strText.data(), strText.size()), static_cast<ssize_t>(strText.size()));
  close(nFd);
}

void CTempTree::MakeSymlink(const std::string& strRelative, const std::string& strTarget) const {
  MakeParents(strRelative);
  // The target is stored as written and need not exist, which is how dangling and circular links
  // are made.
  if (symlinkat(strTarget.c_str(), m_nRootFd, strRelative.c_str()) != 0) {
    ADD_FAILURE() << "symlink " << strRelative << ": " << std::strerror(errno);
  }
}

void CTempTree::MakeFifo(const std::string& strRelative) const {
  MakeParents(strRelative);
  if (mkfifoat(m_nRootFd, strRelative.c_str(), 0644) != 0) {
    ADD_FAILURE() << "mkfifo " << strRelative << ": " << std::strerror(errno);
  }
}

void CTempTree::SetMode(const std::string& strRelative, unsigned nMode) const {
  if (fchmodat(m_nRootFd, strRelative.c_str(), static_cast<mode_t>(nMode), 0) != 0) {
    ADD_FAILURE() << "chmod " << strRelative << ": " << std::strerror(errno);
  }
}

// Goes down one name at a time, holding only the directory it is in, so no call sees the whole
// path and the chain can grow longer than PATH_MAX. An empty file name makes directories only.
void CTempTree::MakeDirChain(const std::vector<std::string>& names, const std::string& strFileName) const {
  int nFd = dup(m_nRootFd);
  for (const std::string& strName : names) {
    MakeOneDir(nFd, strName);
    const int nChildFd = openat(nFd, strName.c_str(), kDirFlags);
    close(nFd);
    nFd = nChildFd;
    if (nFd < 0) {
      ADD_FAILURE() << "open " << strName << ": " << std::strerror(errno);
      return;
    }
    if (!strFileName.empty()) {
      const int nFileFd = openat(nFd, strFileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      EXPECT_GE(nFileFd, 0) << strFileName << ": " << std::strerror(errno);
      if (nFileFd >= 0) {
        close(nFileFd);
      }
    }
  }
  close(nFd);
}

}  // namespace wendax::test
