// Running walks and judging their order for the walker tests.

#include "walk_test_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace wendax::test {

namespace {

// Directory part of a relative path: "" for a file of the top directory.
std::string DirectoryOf(const std::string& strPath) {
  const std::size_t nSlash = strPath.rfind('/');
  return nSlash == std::string::npos ? std::string() : strPath.substr(0, nSlash);
}

bool IsInSubtree(const std::string& strDir, const std::string& strFileDir) {
  if (strDir.empty()) {
    return true;
  }
  // The slash test keeps "ab" out of the subtree of "a"; the size test before it keeps the index
  // within the string.
  return strFileDir == strDir ||
         (strFileDir.size() > strDir.size() && strFileDir.compare(0, strDir.size(), strDir) == 0 &&
          strFileDir[strDir.size()] == '/');
}

}  // namespace

WalkOutcome WalkAllFiles(CFileWalker& walker, int nDepth) {
  WalkOutcome outcome;
  walker.SetErrorHandler(
      [&outcome](const std::string& strPath, int nErrno) { outcome.errors.emplace_back(strPath, nErrno); });
  walker.Init("*.*", nDepth);
  std::string strName;
  while (walker.NextFile(strName) == 1) {
    std::string strPath = walker.CurrentFilePath();
    EXPECT_EQ(strPath.substr(strPath.rfind('/') + 1), strName) << "path " << strPath;
    outcome.filePaths.push_back(std::move(strPath));
    // A walk caught in a loop would otherwise grow the list without end; this one stops after path
    // 100001.
    if (outcome.filePaths.size() > 100000) {
      ADD_FAILURE() << "the walk does not end";
      break;
    }
  }
  return outcome;
}

WalkOutcome WalkAllFiles(const std::string& strStart, int nDepth) {
  CFileWalker walker;
  // A gtest ASSERT_ macro needs a function returning void, so a failed start is recorded here and
  // execution goes on.
  EXPECT_EQ(walker.SetStartDirectory(strStart), 1) << strStart << ": " << std::strerror(errno);
  return WalkAllFiles(walker, nDepth);
}

std::vector<std::string> RelativeTo(const std::string& strDir, const std::vector<std::string>& filePaths) {
  // With the slash in the prefix, "/t/ab/f" does not count as below "/t/a".
  const std::string strPrefix = strDir + "/";
  std::vector<std::string> relativePaths;
  for (const std::string& strPath : filePaths) {
    if (strPath.compare(0, strPrefix.size(), strPrefix) == 0) {
      relativePaths.push_back(strPath.substr(strPrefix.size()));
    } else {
      ADD_FAILURE() << strPath << " is not below " << strDir;
      relativePaths.push_back(strPath);
    }
  }
  return relativePaths;
}

// Works in two passes: the first rejects duplicates and gathers every directory that has a file
// somewhere below it, the second scans the whole list once for each of those directories. An empty
// list succeeds.
testing::AssertionResult IsDepthFirstFilesFirst(const std::vector<std::string>& relativePaths) {
  std::set<std::string> seen;
  std::set<std::string> directories;
  for (const std::string& strPath : relativePaths) {
    if (!seen.insert(strPath).second) {
      return testing::AssertionFailure() << strPath << " is returned twice";
    }
    // Every ancestor directory of a file, the top one ("") included.
    std::string strDir = DirectoryOf(strPath);
    directories.insert(strDir);
    // "a/b/f" adds "a/b", then "a", then "", which ends the loop.
    while (!strDir.empty()) {
      strDir = DirectoryOf(strDir);
      directories.insert(strDir);
    }
  }

  for (const std::string& strDir : directories) {
    // Each gathered directory has at least one file in its subtree, so nFirst and nLast are both
    // set by the scan before they are subtracted.
    std::size_t nFirst = relativePaths.size();
    std::size_t nLast = 0;
    std::size_t nCount = 0;
    std::size_t nLastOwn = 0;
    std::size_t nFirstDeeper = relativePaths.size();
    bool bHasOwn = false;
    for (std::size_t i = 0; i < relativePaths.size(); ++i) {
      const std::string strFileDir = DirectoryOf(relativePaths[i]);
      if (!IsInSubtree(strDir, strFileDir)) {
        continue;
      }
      nFirst = std::min(nFirst, i);
      nLast = i;
      ++nCount;
      if (strFileDir == strDir) {
        nLastOwn = i;
        bHasOwn = true;
      } else {
        nFirstDeeper = std::min(nFirstDeeper, i);
      }
    }
    // A contiguous run spans exactly as many positions as it has files. For a/f, b/g, a/h and
    // directory "a", the span is 2 - 0 + 1 = 3 but the count is 2, so the order fails.
    if (nLast - nFirst + 1 != nCount) {
      return testing::AssertionFailure() << "the files below '" << strDir << "' are not contiguous";
    }
    // For a/sub/x, a/f and directory "a", nFirstDeeper is 0 and nLastOwn is 1, so the order fails.
    // With no deeper file nFirstDeeper stays at the list size and the check passes.
    if (bHasOwn && nFirstDeeper < nLastOwn) {
      return testing::AssertionFailure() << relativePaths[nFirstDeeper] << " comes before a file of '" << strDir
                                         << "' itself";
    }
  }
  return testing::AssertionSuccess();
}

int OpenDescriptorCount() {
  // Linux lists one entry here per open descriptor, including the one that opendir itself holds.
  // The result is -1 when the listing cannot be opened.
  DIR* pDir = opendir("/proc/self/fd");
  if (pDir == nullptr) {
    return -1;
  }
  int nCount = 0;
  while (const dirent* pEntry = readdir(pDir)) {
    if (pEntry->d_name[0] != '.') {
      ++nCount;
    }
  }
  closedir(pDir);
  return nCount - 1;  // the listing's own descriptor
}

std::string ProcessCurrentDir() {
  // Given a null buffer and size 0, glibc allocates one as long as the path needs, and the caller
  // must free it.
  char* pszDir = getcwd(nullptr, 0);
  if (pszDir == nullptr) {
    return std::string();
  }
  std::string strDir(pszDir);
  free(pszDir);
  return strDir;
}

// The old directory is opened in the initializer, before chdir runs, because "." would name the
// new one afterwards. Holding a descriptor rather than a path lets the return work even if the old
// directory is renamed meanwhile.
CCurrentDirGuard::CCurrentDirGuard(const std::string& strDir)
    : m_nSavedFd(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  EXPECT_EQ(chdir(strDir.c_str()), 0) << strDir << ": " << std::strerror(errno);
}

CCurrentDirGuard::~CCurrentDirGuard() {
  // If the old directory could not be opened there is nothing to return to, and the process stays
  // where it is.
  if (m_nSavedFd >= 0) {
    EXPECT_EQ(fchdir(m_nSavedFd), 0);
    close(m_nSavedFd);
  }
}

}  // namespace wendax::test
