// Directories that the walker may not open or list: each is reported once to
// the error handler, contributes nothing, and the walk goes on. Root is not
// held back by permissions, so the walk runs in a child process that has
// dropped to the unprivileged user 65534.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "temp_tree.h"
#include "walk/file_walker.h"
#include "walk_test_support.h"

namespace wendax::test {
namespace {

constexpr uid_t kNobody = 65534;

// What the child saw, sent back line by line: "F path", "E errno path", or
// "SKIP reason".
struct ChildReport {
  std::set<std::string> files;
  std::vector<std::pair<std::string, int>> errors;
  std::string strSkipReason;
};

void WriteAll(int nFd, const std::string& strText) {
  std::size_t nDone = 0;
  while (nDone < strText.size()) {
    const ssize_t nWritten = write(nFd, strText.data() + nDone, strText.size() - nDone);
    if (nWritten <= 0) {
      return;
    }
    nDone += static_cast<std::size_t>(nWritten);
  }
}

// Runs in the child: drop privileges if need be, walk, write the report.
[[noreturn]] void WalkAsUnprivileged(int nFd, const std::string& strStart, int nDepth) {
  if (geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
        setresuid(kNobody, kNobody, kNobody) != 0) {
      WriteAll(nFd, std::string("SKIP cannot drop root privileges: ") + std::strerror(errno) + "\n");
      _exit(0);
    }
  }
  std::ostringstream report;
  CFileWalker walker;
  walker.SetErrorHandler(
      [&report](const std::string& strPath, int nErrno) { report << "E " << nErrno << " " << strPath << "\n"; });
  if (walker.SetStartDirectory(strStart) != 1) {
    report << "SKIP the start directory is out of reach: " << std::strerror(errno) << "\n";
  } else {
    walker.Init("*.*", nDepth);
    std::string strName;
    while (walker.NextFile(strName) == 1) {
      report << "F " << walker.CurrentFilePath() << "\n";
    }
  }
  WriteAll(nFd, report.str());
  _exit(0);
}

ChildReport WalkInChild(const std::string& strStart, int nDepth) {
  ChildReport result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return result;
  }
  const pid_t nChild = fork();
  if (nChild == 0) {
    close(pipeFds[0]);
    WalkAsUnprivileged(pipeFds[1], strStart, nDepth);
  }
  close(pipeFds[1]);
  std::string strText;
  char buffer[4096];
  ssize_t nRead = 0;
  while ((nRead = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
    strText.append(buffer, static_cast<std::size_t>(nRead));
  }
  close(pipeFds[0]);
  int nStatus = 0;
  if (nChild < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  waitpid(nChild, &nStatus, 0);
  EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the walking child failed";

  std::istringstream lines(strText);
  std::string strLine;
  while (std::getline(lines, strLine)) {
    if (strLine.rfind("F ", 0) == 0) {
      result.files.insert(strLine.substr(2));
    } else if (strLine.rfind("E ", 0) == 0) {
      const std::size_t nSpace = strLine.find(' ', 2);
      result.errors.emplace_back(strLine.substr(nSpace + 1), std::stoi(strLine.substr(2, nSpace - 2)));
    } else if (strLine.rfind("SKIP ", 0) == 0) {
      result.strSkipReason = strLine.substr(5);
    }
  }
  return result;
}

TEST(WalkPermissions, LockedDirectoriesAreReportedAndSiblingsWalked) {
  const CTempTree tree;
  tree.MakeFile("top");
  tree.MakeFile("open1/f1");
  tree.MakeFile("open1/sub/deep");
  tree.MakeFile("open2/f2");
  // No permission at all; read without search; search without read.
  tree.MakeFile("locked_none/hidden1");
  tree.MakeFile("locked_read_only/hidden2");
  tree.MakeFile("locked_search_only/hidden3");
  tree.MakeFile("open1/locked_deeper/hidden4");
  tree.SetMode("locked_none", 0000);
  tree.SetMode("locked_read_only", 0444);
  tree.SetMode("locked_search_only", 0111);
  tree.SetMode("open1/locked_deeper", 0000);

  struct DepthCase {
    int nDepth;
    std::set<std::string> expectedFiles;
    std::set<std::string> expectedErrorDirs;
  };
  const std::vector<DepthCase> cases = {
      // open1 is at the maximum depth: its subdirectories are never opened,
      // so locked_deeper is not tried and not reported.
      {1, {"top", "open1/f1", "open2/f2"}, {"locked_none", "locked_read_only", "locked_search_only"}},
      {2,
       {"top", "open1/f1", "open1/sub/deep", "open2/f2"},
       {"locked_none", "locked_read_only", "locked_search_only", "open1/locked_deeper"}},
  };
  for (const DepthCase& depthCase : cases) {
    SCOPED_TRACE("depth " + std::to_string(depthCase.nDepth));
    const ChildReport report = WalkInChild(tree.Root(), depthCase.nDepth);
    if (!report.strSkipReason.empty()) {
      GTEST_SKIP() << report.strSkipReason;
    }

    std::set<std::string> expectedFiles;
    for (const std::string& strFile : depthCase.expectedFiles) {
      expectedFiles.insert(tree.Path(strFile));
    }
    EXPECT_EQ(report.files, expectedFiles);

    std::set<std::string> errorDirs;
    for (const auto& [strPath, nErrno] : report.errors) {
      EXPECT_EQ(nErrno, EACCES) << strPath;
      EXPECT_TRUE(errorDirs.insert(strPath).second) << strPath << " is reported twice";
    }
    std::set<std::string> expectedErrorDirs;
    for (const std::string& strDir : depthCase.expectedErrorDirs) {
      expectedErrorDirs.insert(tree.Path(strDir));
    }
    EXPECT_EQ(errorDirs, expectedErrorDirs);
  }
}

}  // namespace
}  // namespace wendax::test
