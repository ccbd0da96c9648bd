#pragma once
// Helpers for the walker tests: running a whole walk, checking its order by
// the rules of a depth-first walk, and guarding the process's current
// directory.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "walk/file_walker.h"

namespace wendax::test {

// What one walk gave: the full path of each file in the order returned, and
// each error report.
struct WalkOutcome {
  std::vector<std::string> filePaths;
  std::vector<std::pair<std::string, int>> errors;
};

// Init("*.*", nDepth) and NextFile until it returns 0, collecting
// CurrentFilePath after each file. Records a test failure when a returned
// name is not the last component of its path.
WalkOutcome WalkAllFiles(CFileWalker& walker, int nDepth);

// The same with a new walker started at `strStart` (which must open).
WalkOutcome WalkAllFiles(const std::string& strStart, int nDepth);

// `filePaths` with the prefix `strDir` + "/" removed from each; a path
// without that prefix fails the test and is kept whole.
std::vector<std::string> RelativeTo(const std::string& strDir, const std::vector<std::string>& filePaths);

// Whether relative file paths come in an order that a depth-first walk with
// each directory's files first can give: no path twice, the paths of every
// directory's subtree contiguous, and a directory's own files before those
// of its subdirectories. The order within one directory is free.
testing::AssertionResult IsDepthFirstFilesFirst(const std::vector<std::string>& relativePaths);

// The number of open descriptors of this process.
int OpenDescriptorCount();

// The process's current directory as text ("" if it cannot be had).
std::string ProcessCurrentDir();

// Changes the process's current directory and changes it back when the
// guard goes, so a failing test does not leave the process elsewhere.
class CCurrentDirGuard {
 public:
  explicit CCurrentDirGuard(const std::string& strDir);
  ~CCurrentDirGuard();
  CCurrentDirGuard(const CCurrentDirGuard&) = delete;
  CCurrentDirGuard& operator=(const CCurrentDirGuard&) = delete;

 private:
  int m_nSavedFd = -1;
};

}  // namespace wendax::test
