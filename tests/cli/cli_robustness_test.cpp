// wendax-cli on hostile input: unreadable directories, files that are not
// regular, huge lines, and names and lines with terminal control bytes.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/peak_memory_of_cli.h"
#include "support/run_in_terminal.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::PeakMemoryOfCli;
using testing::ProgramResult;
using testing::RunProgram;

TEST(CliRobustness, AnUnreadableDirectoryIsReportedOnceAndItsSiblingsSearched) {
  const CTempDir dir;
  // 'nobody' must reach the tree when the test runs as root.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  dir.WriteFile("tree/open/a.txt", "hello world\n");
  dir.WriteFile("tree/locked/b.txt", "hello world\n");
  dir.WriteFile("tree/z.txt", "hello world\n");
  ASSERT_EQ(::chmod((dir / "tree/locked").c_str(), 0), 0);

  // Permissions do not bind root: run the tool as 'nobody' then.
  std::vector<std::string> args;
  if (::geteuid() == 0) args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  args.insert(args.end(), {WENDAX_CLI_PATH, "hello world", dir / "tree"});
  const ProgramResult result = RunProgram(args);

  EXPECT_EQ(result.nExitStatus, 2);
  EXPECT_EQ(result.strErr, "wendax-cli: " + dir / "tree/locked" + ": Permission denied\n");
  EXPECT_NE(result.strOut.find(dir / "tree/open/a.txt"), std::string::npos);
  EXPECT_NE(result.strOut.find(dir / "tree/z.txt"), std::string::npos);
}

TEST(CliRobustness, FilesThatAreNotRegularArePassedOverNotOpened) {
  const CTempDir dir;
  dir.WriteFile("tree/plain.txt", "hello world\n");
  // Opening the FIFO would block forever, reading /dev/zero never end.
  ASSERT_EQ(::mkfifo((dir / "tree/pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir / "tree/zero.txt").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (dir / "tree/null.txt").c_str()), 0);
  const ProgramResult result = RunProgram({WENDAX_CLI_PATH, "--files", "-a", dir / "tree"});
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  EXPECT_EQ(result.strOut, dir / "tree/plain.txt" + "\n");
  EXPECT_EQ(RunProgram({WENDAX_CLI_PATH, "-t", "-1", "hello world", dir / "tree"}).nExitStatus, 0);
}

TEST(CliRobustness, AProfileOfGigabytesIsRefusedInBoundedMemory) {
  // The header, then 1.5 GB of NUL bytes in a hole: read piece by piece, the
  // file is refused at its limit of 64 MiB, long before it is all read.
  const CTempDir dir;
  const std::string strProfile = dir.WriteFile("wendxl02.txt", "Wendax 0.21 Defaultfile\r\nhello world\r\n");
  ASSERT_EQ(::truncate(strProfile.c_str(), 1536LL << 20), 0);
  const long nPeak = PeakMemoryOfCli({"--profile", strProfile}, 2);
  ASSERT_GT(nPeak, 0);
  EXPECT_LT(nPeak, 256L * 1024) << "KiB";
}

TEST(CliRobustness, AGigabyteWithoutALineFeedIsReadInBoundedMemoryAndCountedExactly) {
  const CTempDir dir;
  // Almost a gigabyte of bytes that are really stored (a sparse file would
  // be passed over), without a line feed, then a line. The bytes are
  // 2101248 reads of exactly 511 bytes, NUL bytes and letters in turn, so
  // the line is a read of its own and comes right after them. Under the
  // sanitizers, which make every byte slow, a sixteenth of that (still
  // larger than the memory bound) does.
#ifdef WENDAX_TEST_UNDER_SANITIZER
  const long nFullReads = 2101248 / 16;
#else
  const long nFullReads = 2101248;
#endif
  const std::string strPath = dir / "huge.txt";
  {
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::string block;
    for (int n = 0; n < 2048; ++n) block += std::string(511, n % 2 == 0 ? '\0' : 'q');
    for (long nWritten = 0; nWritten < nFullReads; nWritten += 2048) {
      const long nReads = std::min(2048L, nFullReads - nWritten);
      ASSERT_EQ(std::fwrite(block.data(), 511, static_cast<std::size_t>(nReads), pFile),
                static_cast<std::size_t>(nReads));
    }
    std::fputs("hello world\n", pFile);
    std::fclose(pFile);
  }
  const ProgramResult result = RunProgram({WENDAX_CLI_PATH, "hello world", strPath});
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  EXPECT_EQ(result.strOut, "100.0\t" + strPath + "\t" + std::to_string(nFullReads + 1) + "\thello world\n");
  EXPECT_LT(PeakMemoryOfCli({"hello world", strPath}), 64L * 1024) << "KiB";
}

TEST(CliRobustness, AHalfTerabyteSparseFileIsPassedOverInMoments) {
  const CTempDir dir;
  // 2^39 NUL bytes the file system does not store, then two lines. Each 511
  // NUL bytes are one (empty) read, and the remainder with "x" the next one.
  const std::string strPath = dir / "sparse.txt";
  const long long nHole = 1LL << 39;
  {
    const int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(nFd, 0);
    if (::ftruncate(nFd, nHole) != 0) {
      ::close(nFd);
      GTEST_SKIP() << "this file system takes no file of 512 GiB: " << std::strerror(errno);
    }
    ASSERT_EQ(::pwrite(nFd, "x\nhello world\n", 14, nHole), 14);
    ::close(nFd);
  }
  const long long nLine = nHole / 511 + 2;
  for (const char* pszJobs : {"-j1", "-j4"}) {
    const ProgramResult result = RunProgram({WENDAX_CLI_PATH, pszJobs, "hello world", strPath});
    EXPECT_EQ(result.nExitStatus, 0) << pszJobs << ": " << result.strErr;
    EXPECT_EQ(result.strOut, "100.0\t" + strPath + "\t" + std::to_string(nLine) + "\thello world\n") << pszJobs;
  }
}

TEST(CliRobustness, A52LevelTreeOfLongNamesIsWalkedToTheDepthLimitWithWholePaths) {
  const CTempDir dir;
  // 52 directories of 200-byte names, one file in each: a path of about
  // 10 KiB at the bottom, far beyond PATH_MAX.
  std::string strRelative = "tree";
  std::vector<std::string> expected;
  for (int nLevel = 0; nLevel < 52; ++nLevel) {
    strRelative += "/" + std::string(199, 'd') + static_cast<char>('A' + nLevel % 26);
    const std::string strFile = strRelative + "/" + std::string(196, 'f') + ".txt";
    // Only the start directory's subdirectories down to 29 levels below it
    // are entered: the files of levels 1 to 29 below "tree".
    if (nLevel < 29) expected.push_back(dir / strFile);
    // Create level by level, relative to the previous one, since the whole
    // path is too long for one system call.
    dir.MakeDir("tree");
  }
  {
    int nFd = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(nFd, 0);
    ASSERT_EQ(::mkdirat(nFd, "tree", 0755) == 0 || errno == EEXIST, true);
    int nLevelFd = ::openat(nFd, "tree", O_RDONLY | O_DIRECTORY);
    ::close(nFd);
    for (int nLevel = 0; nLevel < 52; ++nLevel) {
      const std::string strDir = std::string(199, 'd') + static_cast<char>('A' + nLevel % 26);
      ASSERT_EQ(::mkdirat(nLevelFd, strDir.c_str(), 0755), 0);
      const int nNext = ::openat(nLevelFd, strDir.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(nLevelFd);
      nLevelFd = nNext;
      const std::string strFile = std::string(196, 'f') + ".txt";
      const int nFile = ::openat(nLevelFd, strFile.c_str(), O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(nFile, 0);
      ASSERT_EQ(::write(nFile, "hello world\n", 12), 12);
      ::close(nFile);
    }
    ::close(nLevelFd);
  }
  const ProgramResult result = RunProgram({WENDAX_CLI_PATH, "--files", dir / "tree"});
  EXPECT_EQ(result.strErr, "");
  EXPECT_EQ(result.nExitStatus, 0);
  std::vector<std::string> listed;
  for (std::size_t nStart = 0; nStart < result.strOut.size();) {
    const std::size_t nEnd = result.strOut.find('\n', nStart);
    listed.push_back(result.strOut.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  EXPECT_EQ(listed, expected);
  ASSERT_FALSE(listed.empty());
  EXPECT_GT(listed.back().size(), 5800u);

  // Searching them finds each file's line: the long paths open.
  const ProgramResult search = RunProgram({WENDAX_CLI_PATH, "-t", "99", "hello world", dir / "tree"});
  EXPECT_EQ(search.strErr, "");
  EXPECT_EQ(std::count(search.strOut.begin(), search.strOut.end(), '\n'), 29);
}

void MakeEmptyFiles(const std::string& strDir, int nCount) {
  const int nDirFd = ::open(strDir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(nDirFd, 0);
  for (int n = 0; n < nCount; ++n) {
    const std::string strName = "file-" + std::to_string(n) + ".txt";
    const int nFd = ::openat(nDirFd, strName.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(nFd, 0);
    ::close(nFd);
  }
  ::close(nDirFd);
}

TEST(CliRobustness, ADirectoryOf200000FilesIsWalkedInMemoryThatDoesNotGrowWithIt) {
  const CTempDir dir;
  MakeEmptyFiles(dir.MakeDir("small"), 2000);
  MakeEmptyFiles(dir.MakeDir("large"), 200000);
  const long nSmall = PeakMemoryOfCli({"--files", "-a", dir / "small"});
  const long nLarge = PeakMemoryOfCli({"--files", "-a", dir / "large"});
  ASSERT_GT(nSmall, 0);
  ASSERT_GT(nLarge, 0);
  // A hundred times the files may cost next to nothing more.
  EXPECT_LT(nLarge - nSmall, 2L * 1024) << "KiB: " << nSmall << " and " << nLarge;
}

TEST(CliRobustness, ControlBytesAreEscapedOnATerminalButKeptInAPipe) {
  const CTempDir dir;
  const std::string strName = dir.WriteFile("evil\x1B[2J.txt", "hello \x1B[31mworld\n");

  // Through a pipe the bytes stay exact.
  const ProgramResult piped = RunProgram({WENDAX_CLI_PATH, "hello world", strName});
  EXPECT_NE(piped.strOut.find("evil\x1B[2J.txt"), std::string::npos);
  EXPECT_NE(piped.strOut.find("hello \x1B[31mworld"), std::string::npos);

  // On a terminal they are written as \xHH; colours are off here so that
  // only the program's own bytes could show an escape.
  const std::string strScreen = testing::RunInTerminal({WENDAX_CLI_PATH, "--color=never", "hello world", strName});
  EXPECT_EQ(strScreen.find('\x1B'), std::string::npos) << strScreen;
  EXPECT_NE(strScreen.find("evil\\x1B[2J.txt"), std::string::npos) << strScreen;
  EXPECT_NE(strScreen.find("hello \\x1B[31mworld"), std::string::npos) << strScreen;
}

}  // namespace
}  // namespace wendax
