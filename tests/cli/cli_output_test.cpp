// wendax-cli's names and output: the names of the directory actually opened
// (a link followed by ".."), -L, files that are no regular files, profiles
// that cannot be read, write errors on every output, terminal-safe names and
// messages, line numbers beyond 2^31 and the file's own line beside them,
// and the options refused together.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/run_in_terminal.h"
#include "support/run_program.h"
#include "support/sparse_file.h"
#include "support/temp_dir.h"

extern char** environ;

namespace wendax {
namespace {

using testing::Cli;
using testing::CTempDir;
using testing::Lines;
using testing::ProgramResult;
using testing::RunProgram;

TEST(CliNames, ALinkFollowedByDotDotNamesTheDirectoryItLeadsTo) {
  const CTempDir dir;
  dir.WriteFile("r/real/same.txt", "hello world REAL\n");
  dir.WriteFile("r/real/only.txt", "hello world ONLY\n");
  dir.MakeDir("r/real/sub");
  dir.WriteFile("r/same.txt", "hello world TOP\n");
  ASSERT_EQ(::symlink("real/sub", (dir / "r/deep").c_str()), 0);
  const ProgramResult result = RunProgram({WENDAX_CLI_PATH, "-t", "30", "hello world", "r/deep/.."}, "", dir.Path());
  EXPECT_EQ(result.strErr, "");
  EXPECT_EQ(result.nExitStatus, 0);
  // Named as the directory was written: the names lead to the files of the
  // directory opened (real/), not to r/same.txt.
  EXPECT_EQ(result.strOut,
            "100.0\tr/deep/../only.txt\t1\thello world ONLY\n"
            "100.0\tr/deep/../same.txt\t1\thello world REAL\n");
}

TEST(CliNames, FollowWalksLinksToDirectoriesAndReportsLoops) {
  const CTempDir dir;
  dir.WriteFile("top/dir/in.txt", "hello world\n");
  dir.WriteFile("away/far.txt", "hello world\n");
  ASSERT_EQ(::symlink("../away", (dir / "top/link").c_str()), 0);
  ASSERT_EQ(::symlink(".", (dir / "top/self").c_str()), 0);
  const ProgramResult plain = Cli({"--files", dir / "top"});
  EXPECT_EQ(plain.strOut, dir / "top/dir/in.txt" + "\n");
  EXPECT_EQ(plain.nExitStatus, 0);
  for (const char* pszOption : {"-L", "--follow"}) {
    const ProgramResult followed = Cli({pszOption, "--files", dir / "top"});
    std::vector<std::string> listed = Lines(followed.strOut);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{dir / "top/dir/in.txt", dir / "top/link/far.txt"})) << pszOption;
    // A notice: every file was searched, and nothing failed.
    EXPECT_EQ(followed.strErr, "wendax-cli: " + dir / "top/self" + ": not followed: a loop back to " + dir / "top\n");
    EXPECT_EQ(followed.nExitStatus, 0) << pszOption;
  }
}

TEST(CliFiles, OneFilePerDirectoryIsSearchedUnderALowDescriptorLimit) {
  // Each file waiting to be searched holds its directory open. A large
  // HTML file first (searched whole, by one worker) keeps the files after
  // it waiting to be replayed in order: those in flight (64 a thread) must
  // not hold more directories than the process may open.
  const CTempDir dir;
  std::string strPage;
  while (strPage.size() < (16u << 20)) strPage += "<p>nothing <b>here</b> at all</p>\n";
  const std::string strBig = dir.WriteFile("big.htm", strPage);
  for (int n = 0; n < 600; ++n) dir.WriteFile("tree/d" + std::to_string(n) + "/f.txt", "hello world\n");
  const ProgramResult result =
      RunProgram({"/usr/bin/prlimit", "--nofile=64", WENDAX_CLI_PATH, "-j", "8", "hello world", strBig, dir / "tree"});
  EXPECT_EQ(result.strErr, "");
  EXPECT_EQ(result.nExitStatus, 0);
  EXPECT_EQ(Lines(result.strOut).size(), 600U);
}

TEST(CliFiles, WhatIsNoRegularFileIsReportedAndNotRead) {
  const CTempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0644), 0);
  const std::string strPlain = dir.WriteFile("plain.txt", "hello world\n");
  const ProgramResult result = Cli({"hello world", dir / "pipe.txt", strPlain});
  EXPECT_EQ(result.strErr, "wendax-cli: " + dir / "pipe.txt" + ": not searched: not a regular file\n");
  EXPECT_EQ(result.strOut, "100.0\t" + strPlain + "\t1\thello world\n");
  EXPECT_EQ(result.nExitStatus, 0);
}

TEST(CliProfile, AProfileThatCannotBeReadIsReportedNotHungOnOrAbortedOn) {
  const CTempDir dir;
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.txt").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0644), 0);
  // A default file with 1.5 GB of stored-nowhere NUL bytes behind its header.
  const std::string strHuge = dir.WriteFile("huge.txt", "Wendax 0.21 Defaultfile\r\nhello world\r\n");
  ASSERT_EQ(::truncate(strHuge.c_str(), 1536LL << 20), 0);
  const struct {
    std::string strProfile;
    std::string strReason;
  } kCases[] = {
      {dir / "zero.txt", "not a regular file"},
      {dir / "fifo.txt", "not a regular file"},
      {strHuge, "larger than the 64 MiB a default file may have"},
  };
  for (const auto& testCase : kCases) {
    const ProgramResult result = Cli({"--profile", testCase.strProfile});
    EXPECT_EQ(result.nExitStatus, 2) << testCase.strProfile;
    EXPECT_EQ(result.strErr, "wendax-cli: " + testCase.strProfile + ": " + testCase.strReason + "\n");
    EXPECT_EQ(result.strOut, "");
  }
}

TEST(CliOptions, OptionsThatDoNotGoTogetherAreRefused) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("a.txt", "hello world\n");
  const struct {
    std::vector<std::string> args;
    std::string strError;
  } kCases[] = {
      {{"-0", "--json", "hello world", strFile},
       "wendax-cli: --null (-0) ends file names in plain output; --json quotes them\n"},
      {{"--profile", "", "hello world"}, "wendax-cli: --profile: empty file name\n"},
      {{"--sort", "modified", "hello world", strFile},
       "wendax-cli: invalid argument 'modified' for '--sort': 'score', 'path' or 'none' is expected (files are not "
       "sorted by time)\n"},
      {{"--vimgrep", "-l", "hello world", strFile},
       "wendax-cli: --vimgrep and --column print lines with their columns, not -l's or -c's files\n"},
      {{"-c", "--sort", "score", "hello world", strFile},
       "wendax-cli: -c lists each file in the order searched: --sort path, --sort none or --sortr path, not by "
       "score\n"},
      {{"--files", "--sortr", "path", strFile},
       "wendax-cli: --files lists the files in the order searched: --sort path or --sort none\n"},
      {{"--merge", "--column", strFile},
       "wendax-cli: --merge cannot give columns (--vimgrep, --column): runs do not print them\n"},
      {{"--merge", "--sort", "path", strFile},
       "wendax-cli: --merge prints in the order of score that the runs were printed in (--sort score)\n"},
      {{"-M", "x", "hello world", strFile},
       "wendax-cli: invalid count 'x' for --max-columns: a whole number from 0 is expected\n"},
      {{"-M", "80", "--json", "hello world", strFile},
       "wendax-cli: --max-columns shortens plain lines; --json keeps every text whole\n"},
  };
  for (const auto& testCase : kCases) {
    const ProgramResult result = Cli(testCase.args);
    EXPECT_EQ(result.nExitStatus, 2);
    EXPECT_EQ(result.strErr, testCase.strError + "Try 'wendax-cli --help' for more information.\n");
    EXPECT_EQ(result.strOut, "");
  }
  EXPECT_EQ(Cli({"-0", "--files", strFile}).strOut, strFile + '\0');
  // --null ends every file name printed with a NUL.
  EXPECT_EQ(Cli({"-0", "hello world", strFile}).strOut, "100.0\t" + strFile + '\0' + "1\thello world\n");
  EXPECT_EQ(Cli({"-0", "-l", "hello world", strFile}).strOut, strFile + '\0');
  EXPECT_EQ(Cli({"-0", "-c", "-H", "hello world", strFile}).strOut, strFile + '\0' + "1\n");
  EXPECT_EQ(Cli({"-0", "--vimgrep", "hello world", strFile}).strOut, strFile + '\0' + "1:1:hello world\n");
}

// What is written to standard output when it cannot take it.
enum class BrokenOutput { kFull, kClosed, kPipeWithoutReader };

// Runs wendax-cli with `args` and standard output broken as `broken`;
// gives its exit status and what it wrote to standard error.
ProgramResult CliWithBrokenOutput(const std::vector<std::string>& args, BrokenOutput broken) {
  // SIGPIPE ignored, so that a write into a pipe without a reader fails
  // with EPIPE instead of ending the program.
  ::signal(SIGPIPE, SIG_IGN);
  int errPipe[2];
  int outPipe[2];
  if (::pipe2(errPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (broken) {
    case BrokenOutput::kFull: posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0); break;
    case BrokenOutput::kClosed: posix_spawn_file_actions_addclose(&actions, 1); break;
    case BrokenOutput::kPipeWithoutReader: posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1); break;
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  ::close(outPipe[0]);  // no reader
  std::vector<std::string> command = {WENDAX_CLI_PATH};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& strArg : command) argv.push_back(strArg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int nSpawn = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(errPipe[1]);
  ::close(outPipe[1]);
  ProgramResult result;
  if (nSpawn != 0) return result;
  char buffer[4096];
  for (ssize_t nRead; (nRead = ::read(errPipe[0], buffer, sizeof buffer)) > 0;) {
    result.strErr.append(buffer, static_cast<std::size_t>(nRead));
  }
  ::close(errPipe[0]);
  int nStatus = 0;
  ::waitpid(pid, &nStatus, 0);
  result.nExitStatus = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
  return result;
}

TEST(CliWriteErrors, EveryOutputReportsAFailedWriteWithStatusTwo) {
  const CTempDir dir;
  // Enough names that a pipe's buffer fills before the end.
  for (int n = 0; n < 3000; ++n)
    dir.WriteFile("tree/file-" + std::to_string(n) + "-" + std::string(40, 'x') + ".txt", "hello world\n");
  const std::vector<std::vector<std::string>> kOutputs = {
      {"--files", dir / "tree"}, {"--help"}, {"--version"}, {"-t", "-1", "hello world", dir / "tree"}};
  const struct {
    BrokenOutput broken;
    const char* pszReason;
  } kBroken[] = {{BrokenOutput::kFull, "No space left on device"},
                 {BrokenOutput::kClosed, "Bad file descriptor"},
                 {BrokenOutput::kPipeWithoutReader, "Broken pipe"}};
  for (const auto& broken : kBroken) {
    for (const std::vector<std::string>& args : kOutputs) {
      const ProgramResult result = CliWithBrokenOutput(args, broken.broken);
      EXPECT_EQ(result.nExitStatus, 2) << args[0] << ", " << broken.pszReason;
      EXPECT_EQ(result.strErr, std::string("wendax-cli: write error: ") + broken.pszReason + "\n") << args[0];
    }
  }
}

TEST(CliTerminal, NamesAndMessagesOnATerminalShowControlBytesAsEscapes) {
  const CTempDir dir;
  const std::string strName = dir.WriteFile("evil\x1B]0;pwned\x07.txt",
                                            "hello \xC2\x9B"
                                            "31m \x9B"
                                            "32m world\n");
  const std::string strMissing = dir / "gone\x1B[2J.txt";
  // Into a pipe, everything stays as it is.
  const ProgramResult piped = Cli({"--files", dir.Path()});
  EXPECT_EQ(piped.strOut, strName + "\n");

  const struct {
    const char* pszLocale;
    std::string strLine;  // the line as the terminal is given it
  } kLocales[] = {
      // Not UTF-8: the C1 byte 0x9B (CSI) is escaped; C2 stands as a character.
      {"LC_ALL=C",
       "hello \xC2\\x9B"
       "31m \\x9B"
       "32m world"},
      // UTF-8: U+009B in its two bytes is a control too, and a lone 0x9B is
      // no UTF-8.
      {"LC_ALL=C.UTF-8",
       "hello \\xC2\\x9B"
       "31m \\x9B"
       "32m world"},
  };
  const std::string strShownName = dir / "evil\\x1B]0;pwned\\x07.txt";
  for (const auto& locale : kLocales) {
    SCOPED_TRACE(locale.pszLocale);
    const std::string strFiles =
        testing::RunInTerminal({WENDAX_CLI_PATH, "--files", dir.Path()}, {locale.pszLocale, "NO_COLOR=1"});
    EXPECT_EQ(strFiles, strShownName + "\r\n");
    const std::string strHits = testing::RunInTerminal({WENDAX_CLI_PATH, "-t", "1", "hello world", strName, strMissing},
                                                       {locale.pszLocale, "NO_COLOR=1"});
    // The message about the missing name comes on stderr, the same terminal.
    EXPECT_NE(strHits.find("wendax-cli: " + dir / "gone\\x1B[2J.txt" + ": No such file or directory\r\n"),
              std::string::npos)
        << strHits;
    EXPECT_NE(strHits.find(strShownName + "\t1\t" + locale.strLine + "\r\n"), std::string::npos) << strHits;
    EXPECT_EQ(strHits.find('\x1B'), std::string::npos) << strHits;
    EXPECT_EQ(strHits.find('\x07'), std::string::npos) << strHits;
  }
  // Valid UTF-8 text stays readable in a UTF-8 locale.
  const std::string strCafe = dir.WriteFile("caf\xC3\xA9.txt", "hello world\n");
  const std::string strScreen =
      testing::RunInTerminal({WENDAX_CLI_PATH, "--files", strCafe}, {"LC_ALL=C.UTF-8", "NO_COLOR=1"});
  EXPECT_EQ(strScreen, strCafe + "\r\n");
}

TEST(CliTerminal, TabsReachATerminalAsTheyAreAndOtherControlsDoNot) {
  // An indented line, a vertical tab and a literal backslash-x text: only
  // the vertical tab is escaped, so the literal text cannot be taken for one.
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("indent.txt", "\t\thello world\t\\x09\x0B\n");
  const std::string strScreen =
      testing::RunInTerminal({WENDAX_CLI_PATH, "--no-filename", "hello world", strFile}, {"NO_COLOR=1"});
  EXPECT_EQ(strScreen, "100.0\t1\t\t\thello world\t\\x09\\x0B\r\n");
}

TEST(CliLineNumbers, AreWrittenWholeBeyondTwoToTheThirtyFirst) {
  const CTempDir dir;
  const std::string strPath = dir / "s.txt";
  std::string strError;
  if (!testing::MakeSparseFile(strPath, testing::kBeyondIntHole, testing::kBeyondIntTail, strError)) {
    GTEST_SKIP() << strError;
  }
  EXPECT_EQ(Cli({"hello world", strPath}).strOut, "100.0\t" + strPath + "\t2521507220\thello world\n");
  EXPECT_EQ(
      Cli({"--json", "hello world", strPath}).strOut,
      "{\"score\":100.0,\"file\":\"" + strPath + "\",\"line\":2521507220,\"file_line\":2,\"text\":\"hello world\"}\n");
}

TEST(CliLineNumbers, JsonGivesTheLineAnEditorCountsBesideTheReadNumber) {
  // The 1,200-byte line is read as three lines: "hello world" is the fifth
  // read, on the file's third line. The tab-separated output keeps the read
  // number, on any number of threads.
  const CTempDir dir;
  const std::string strPath = dir.WriteFile("long.txt", "x\n" + std::string(1200, 'x') + "\nhello world\n");
  for (const char* pszJobs : {"1", "4"}) {
    EXPECT_EQ(Cli({"-j", pszJobs, "hello world", strPath}).strOut, "100.0\t" + strPath + "\t5\thello world\n");
    EXPECT_EQ(Cli({"-j", pszJobs, "--json", "hello world", strPath}).strOut,
              "{\"score\":100.0,\"file\":\"" + strPath + "\",\"line\":5,\"file_line\":3,\"text\":\"hello world\"}\n");
  }
  EXPECT_EQ(Cli({"--whole-lines", "--json", "hello world", strPath}).strOut,
            "{\"score\":100.0,\"file\":\"" + strPath + "\",\"line\":3,\"file_line\":3,\"text\":\"hello world\"}\n");
}

}  // namespace
}  // namespace wendax
