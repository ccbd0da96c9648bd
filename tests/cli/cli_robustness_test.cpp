// wendax-cli on hostile input: unreadable directories, files that are not
// regular, huge lines, and names and lines with terminal control bytes.

#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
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

// Peak resident memory of a finished child, in KiB.
long PeakMemoryOfChildren() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

TEST(CliRobustness, AGigabyteWithoutALineFeedIsReadInBoundedMemoryAndCountedExactly) {
  const CTempDir dir;
  // A sparse file: almost a gigabyte of NUL bytes, without a line feed,
  // then a line. The NUL bytes are 2101248 reads of exactly 511 bytes, so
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
    ASSERT_EQ(::ftruncate(::fileno(pFile), nFullReads * 511), 0);
    ASSERT_EQ(std::fseek(pFile, 0, SEEK_END), 0);
    std::fputs("hello world\n", pFile);
    std::fclose(pFile);
  }
  const ProgramResult result = RunProgram({WENDAX_CLI_PATH, "hello world", strPath});
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  EXPECT_EQ(result.strOut, "100.0\t" + strPath + "\t" + std::to_string(nFullReads + 1) + "\thello world\n");
  EXPECT_LT(PeakMemoryOfChildren(), 64L * 1024) << "KiB";
}

TEST(CliRobustness, ControlBytesAreEscapedOnATerminalButKeptInAPipe) {
  const CTempDir dir;
  const std::string strName = dir.WriteFile("evil\x1B[2J.txt", "hello \x1B[31mworld\n");

  // Through a pipe the bytes stay exact.
  const ProgramResult piped = RunProgram({WENDAX_CLI_PATH, "hello world", strName});
  EXPECT_NE(piped.strOut.find("evil\x1B[2J.txt"), std::string::npos);
  EXPECT_NE(piped.strOut.find("hello \x1B[31mworld"), std::string::npos);

  // On a terminal they are written as \xHH.
  int nMaster = -1;
  const pid_t pid = ::forkpty(&nMaster, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl(WENDAX_CLI_PATH, WENDAX_CLI_PATH, "hello world", strName.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string strScreen;
  char buffer[4096];
  for (;;) {
    const ssize_t nRead = ::read(nMaster, buffer, sizeof buffer);
    if (nRead <= 0) break;  // EIO once the child has closed the terminal
    strScreen.append(buffer, static_cast<std::size_t>(nRead));
  }
  int nStatus = 0;
  ::waitpid(pid, &nStatus, 0);
  ::close(nMaster);
  EXPECT_EQ(strScreen.find('\x1B'), std::string::npos) << strScreen;
  EXPECT_NE(strScreen.find("evil\\x1B[2J.txt"), std::string::npos) << strScreen;
  EXPECT_NE(strScreen.find("hello \\x1B[31mworld"), std::string::npos) << strScreen;
}

}  // namespace
}  // namespace wendax
