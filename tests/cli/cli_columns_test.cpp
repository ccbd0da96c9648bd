// What wendax-cli shows of where a hit is in its line: --vimgrep's places
// as vim itself goes to them (vim -q), after lines longer than a read and
// in the last read of one; the parts of a line that colours mark, on a real
// terminal with escapes among them; --max-columns; and --line-buffered,
// read through a pipe while the input is still open.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/run_in_terminal.h"
#include "support/temp_dir.h"

extern char** environ;

namespace wendax {
namespace {

using testing::Cli;
using testing::CTempDir;
using testing::Lines;
using testing::ProgramResult;
using testing::RunProgram;

TEST(CliColumns, VimGoesToEachPlaceVimgrepGives) {
  // Line 2 is three reads long, line 5 ends in its third read: the lines
  // and columns are those of the file, not of the reads.
  const CTempDir dir;
  dir.WriteFile("long.txt", "x\n" + std::string(1200, 'x') + "\nsay hello world\n\tindented hello world\n" +
                                std::string(1100, 'x') + " hello world\n");
  dir.WriteFile("short.txt", "hello, world\n");
  const ProgramResult result =
      Cli({"--vimgrep", "--sort", "path", "-t", "40", "hello world", "long.txt", "short.txt"}, "", dir.Path());
  ASSERT_EQ(result.nExitStatus, 0) << result.strErr;
  const std::vector<std::string> expected = {
      "long.txt:3:5:say hello world",
      "long.txt:4:11:\tindented hello world",
      "long.txt:5:1102:" + std::string(78, 'x') + " hello world",
      "short.txt:1:1:hello, world",
  };
  ASSERT_EQ(Lines(result.strOut), expected);

  // vim reads the list as its quickfix list and goes to each place in turn:
  // the file, line and column it stands on, and the rest of the line there.
  const std::string strList = dir.WriteFile("hits.txt", result.strOut);
  const std::string strScript =
      "for i in range(len(getqflist()))\n"
      "  execute (i + 1) . 'cc'\n"
      "  call writefile([expand('%:t') . ':' . line('.') . ':' . col('.') . ':' . getline('.')[col('.') - 1:]],"
      " 'places.txt', 'a')\n"
      "endfor\n"
      "qall!\n";
  dir.WriteFile("places.vim", strScript);
  const ProgramResult vim =
      RunProgram({"/usr/bin/vim", "-u", "NONE", "-i", "NONE", "-N", "-es", "-q", strList, "-S", dir / "places.vim"}, "",
                 dir.Path());
  EXPECT_EQ(vim.nExitStatus, 0) << vim.strErr;
  const std::vector<std::string> places = {
      "long.txt:3:5:hello world",
      "long.txt:4:11:hello world",
      "long.txt:5:1102:hello world",
      "short.txt:1:1:hello, world",
  };
  std::ifstream placesFile(dir / "places.txt", std::ios::binary);
  const std::string strPlaces((std::istreambuf_iterator<char>(placesFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Lines(strPlaces), places);
}

TEST(CliColumns, JsonGivesTheColumnBesideTheFileLine) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("a.txt", std::string(600, 'x') + "\n  hello world\n");
  EXPECT_EQ(Cli({"--json", "--column", "hello world", strFile}).strOut,
            "{\"score\":100.0,\"file\":\"" + strFile +
                "\",\"line\":3,\"file_line\":2,\"column\":3,\"text\":\"  hello world\"}\n");
}

TEST(CliColours, MarkThePartsOfALineThatHoldTheSearchTextsWindows) {
  const CTempDir dir;
  // A bell inside a marked part is still escaped on a terminal; the tab
  // before is printed as it is.
  const std::string strFile = dir.WriteFile("a.txt", "\tsay hello\x07world, hi\n");
  const std::string strScreen =
      testing::RunInTerminal({WENDAX_CLI_PATH, "--no-filename", "--color=always", "hello world", strFile});
  EXPECT_EQ(strScreen, "\x1B[1;32m100.0\x1B[m\t1\t\tsay \x1B[1;31mhello\\x07world\x1B[m, hi\r\n");
  // Into a pipe the bytes stay as they are; --vimgrep marks them too.
  EXPECT_EQ(Cli({"--vimgrep", "--color=always", "hello world", strFile}).strOut,
            "\x1B[35m" + strFile + "\x1B[m:1:6:\tsay \x1B[1;31mhello\x07world\x1B[m, hi\n");
}

TEST(CliColumns, MaxColumnsLeavesOutLongerLinesButKeepsTheirPlace) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("a.txt", "hello world\n" + std::string(300, 'w') + " hello world\n");
  const std::vector<std::string> lines =
      Lines(Cli({"--whole-lines", "-M", "20", "--sort", "path", "hello world", strFile}).strOut);
  EXPECT_EQ(lines, (std::vector<std::string>{"100.0\t" + strFile + "\t1\thello world",
                                             "100.0\t" + strFile + "\t2\t[Omitted long line of 312 bytes]"}));
  EXPECT_EQ(
      Lines(Cli({"--whole-lines", "-M", "20", "--vimgrep", "--sort", "path", "hello world", strFile}).strOut),
      (std::vector<std::string>{strFile + ":1:1:hello world", strFile + ":2:302:[Omitted long line of 312 bytes]"}));
  // 0 is no limit.
  EXPECT_EQ(Lines(Cli({"--whole-lines", "-M", "0", "hello world", strFile}).strOut)[1],
            "100.0\t" + strFile + "\t2\t" + std::string(300, 'w') + " hello world");
}

TEST(CliLineBuffered, EachHitReachesAPipeAsItIsFound) {
  // Standard input stays open while the first line is awaited, as under
  // `tail -f log | wendax-cli --line-buffered ...`: the hit must come out
  // before the input ends, also when what came in so far is one short line
  // (no more bytes ahead of it to read) and on several threads.
  struct Case {
    const char* pszJobs;
    std::string strInput;
  };
  std::string strManyLines;
  for (int i = 0; i < 1000; ++i) strManyLines += "hello world\n";
  const Case cases[] = {
      {"1", strManyLines},    {"4", strManyLines},      {"1", "hello world\n"},
      {"4", "hello world\n"}, {"1", "hello world\r\n"},
  };
  ::signal(SIGPIPE, SIG_IGN);
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string("-j ") + test.pszJobs + ", " + std::to_string(test.strInput.size()) + " bytes");
    int inPipe[2];
    int outPipe[2];
    ASSERT_EQ(::pipe2(inPipe, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(outPipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    std::vector<std::string> args = {WENDAX_CLI_PATH,   "-j",         test.pszJobs, "--sort", "none",
                                     "--line-buffered", "hello world"};
    std::vector<char*> argv;
    for (std::string& strArg : args) argv.push_back(strArg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    ASSERT_EQ(::write(inPipe[1], test.strInput.data(), test.strInput.size()),
              static_cast<ssize_t>(test.strInput.size()));
    std::string strOut;
    char buffer[4096];
    while (strOut.find('\n') == std::string::npos) {
      const ssize_t nRead = ::read(outPipe[0], buffer, sizeof buffer);
      if (nRead <= 0) break;
      strOut.append(buffer, static_cast<std::size_t>(nRead));
    }
    EXPECT_EQ(strOut.substr(0, strOut.find('\n') + 1), "100.0\t-\t1\thello world\n");
    ::close(inPipe[1]);
    ::close(outPipe[0]);
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
  }
}

}  // namespace
}  // namespace wendax
