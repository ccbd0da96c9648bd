// wendax-cli as grep and ripgrep users type it: their options either do what
// they expect or are refused with the reason; walked files are named as the
// directory was written; binary files are told from text.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

constexpr char kTry[] = "Try 'wendax-cli --help' for more information.\n";

class CliHabits : public ::testing::Test {
 public:
  ProgramResult Cli(std::vector<std::string> args, const std::string& strWorkDir = "") const {
    return testing::Cli(std::move(args), "", strWorkDir.empty() ? m_dir.Path() : strWorkDir);
  }

 protected:
  void SetUp() override {
    // One file a directory, or files named on the command line, wherever
    // the order of a listing would show.
    m_dir.WriteFile("tree/notes.txt", "hello world\nnothing here\nworld, hello\nhello there world\n");
    m_dir.WriteFile("tree/page.htm", "<p>Hello <b>World</b></p>\n");
    m_dir.WriteFile("tree/data.csv", "hello world\n");
    m_dir.WriteFile("tree/sub/deep.txt", "hello\nhello world\n");
    m_dir.MakeDir("empty");
    m_dir.WriteFile("csv/only.csv", "hello world\n");
    m_dir.WriteFile("low/a.txt", "hello\n");
  }
  CTempDir m_dir;
};

struct HabitCase {
  std::vector<std::string> args;
  std::string strOut;
  std::string strErr;
  int nExitStatus;
};

void ExpectCases(const CliHabits& fixture, const std::vector<HabitCase>& cases) {
  for (const HabitCase& testCase : cases) {
    std::string strCommand;
    for (const std::string& arg : testCase.args) strCommand += " '" + arg + "'";
    const ProgramResult result = fixture.Cli(testCase.args);
    EXPECT_EQ(result.strOut, testCase.strOut) << strCommand;
    EXPECT_EQ(result.strErr, testCase.strErr) << strCommand;
    EXPECT_EQ(result.nExitStatus, testCase.nExitStatus) << strCommand;
  }
}

TEST_F(CliHabits, GrepsOptionsDoWhatGrepUsersExpect) {
  const std::string strNotes = "100.0\ttree/notes.txt\t1\thello world\n";
  const std::string strNotSearched =
      "wendax-cli: tree/data.csv: not searched: only *.txt, *.htm and *.html files are; use -a to search every "
      "file as text\n";
  ExpectCases(
      *this,
      {
          // -m: each file's best lines; the first file's two at 100.0 become one.
          {{"-m", "1", "hello world", "tree"},
           strNotes + "100.0\ttree/page.htm\t1\t Hello  World  \n100.0\ttree/sub/deep.txt\t2\thello world\n",
           "",
           0},
          {{"--max-count=2", "-t", "60", "hello world", "tree/notes.txt"},
           strNotes + "100.0\ttree/notes.txt\t4\thello there world\n",
           "",
           0},
          {{"-m", "0", "hello world", "tree"}, "", "", 1},
          // -l: the files with a hit, by their best score, then by name.
          {{"-l", "-t", "40", "hello world", "tree/sub/deep.txt", "tree/notes.txt", "tree/page.htm"},
           "tree/notes.txt\ntree/page.htm\ntree/sub/deep.txt\n",
           "",
           0},
          {{"-l", "-t", "30", "hello world", "low/a.txt", "tree/sub/deep.txt", "tree/notes.txt"},
           "tree/notes.txt\ntree/sub/deep.txt\nlow/a.txt\n",
           "",
           0},
          // -c: every file searched in search order, with its hits.
          {{"-c", "hello world", "tree/notes.txt", "tree/sub/deep.txt", "tree/data.csv"},
           "tree/notes.txt\t3\ntree/sub/deep.txt\t1\n",
           strNotSearched,
           0},
          {{"-c", "hello world", "tree/notes.txt"}, "3\n", "", 0},
          {{"-c", "-H", "-m", "2", "hello world", "tree/notes.txt"}, "tree/notes.txt\t2\n", "", 0},
          {{"-c", "--no-filename", "zebra", "tree/notes.txt", "tree/sub/deep.txt"}, "0\n0\n", "", 1},
          // -q: nothing printed; a hit is success even beside a failure.
          {{"-q", "hello world", "tree"}, "", "", 0},
          {{"--quiet", "zebra crossing", "tree"}, "", "", 1},
          {{"-q", "hello world", "missing.txt", "tree/notes.txt"},
           "",
           "wendax-cli: missing.txt: No such file or directory\n",
           0},
          // -s: no messages about files; the exit status still tells.
          {{"-s", "-t", "99", "hello world", "missing.txt", "tree/data.csv", "tree/notes.txt"},
           strNotes + "100.0\ttree/notes.txt\t4\thello there world\n",
           "",
           2},
          // -H is what the lines always show; --no-filename leaves it out.
          {{"-H", "-t", "99", "hello world", "tree/notes.txt"},
           strNotes + "100.0\ttree/notes.txt\t4\thello there world\n",
           "",
           0},
          {{"--no-filename", "-t", "99", "hello world", "tree/notes.txt"},
           "100.0\t1\thello world\n100.0\t4\thello there world\n",
           "",
           0},
          // -i, -n, -r and -R are what the program always does.
          {{"-i", "-n", "-r", "-R", "-t", "99", "HELLO WORLD", "tree/notes.txt"},
           strNotes + "100.0\ttree/notes.txt\t4\thello there world\n",
           "",
           0},
          // -g is ripgrep's glob, --mask the dialog's mask, whose "*" takes
          // only names with at most one byte after their last dot.
          {{"-g", "*.htm", "hello world", "tree"}, "100.0\ttree/page.htm\t1\t Hello  World  \n", "", 0},
          {{"-d", "1", "-g", "*", "-m", "1", "hello world", "tree"},
           strNotes + "100.0\ttree/page.htm\t1\t Hello  World  \n",
           "",
           0},
          {{"-d", "1", "--mask", "*", "hello world", "tree"},
           "",
           "wendax-cli: tree: no file found to search (mask '*', max-depth 1)\n",
           1},
          {{"-d", "1", "--mask", "*.*", "-g", "!*.txt", "hello world", "tree"},
           "100.0\ttree/page.htm\t1\t Hello  World  \n",
           "",
           0},
          {{"-d", "1", "-g", "*.txt", "-m", "1", "hello world", "tree"}, strNotes, "", 0},
          {{"--max-depth", "1", "--mask", "deep.txt", "hello world", "tree"},
           "",
           "wendax-cli: tree: no file found to search (mask 'deep.txt', max-depth 1)\n",
           1},
          {{"--levels", "0", "--mask", "deep.txt", "hello world", "tree"},
           "",
           "wendax-cli: tree: no file found to search (mask 'deep.txt', levels 0)\n",
           1},
          // Depth 0 walks no directory: only the files named are searched.
          {{"-d", "0", "-t", "99", "hello world", "tree", "low/a.txt", "tree/notes.txt"},
           strNotes + "100.0\ttree/notes.txt\t4\thello there world\n",
           "wendax-cli: tree: not searched: a directory, and --max-depth 0 searches only the files named\n",
           0},
          // A directory that yields nothing to search says so.
          {{"hello world", "empty"}, "", "wendax-cli: empty: no file found to search (mask '*.*', levels 99)\n", 1},
          {{"hello world", "csv"},
           "",
           "wendax-cli: csv: its one file is not a *.txt, *.htm or *.html file; use -a to search every file as "
           "text\n",
           1},
          {{"-a", "hello world", "csv"}, "100.0\tcsv/only.csv\t1\thello world\n", "", 0},
          // --top: the first lines of the whole list.
          {{"--top", "2", "-t", "20", "hello world", "tree"},
           strNotes + "100.0\ttree/notes.txt\t4\thello there world\n",
           "",
           0},
          // --color alone is auto: no colours into a pipe.
          {{"--color", "-t", "99", "hello world", "tree/notes.txt"},
           strNotes + "100.0\ttree/notes.txt\t4\thello there world\n",
           "",
           0},
      });
}

TEST_F(CliHabits, OptionsWithoutMeaningHereAreRefusedWithTheReason) {
  const std::string strNotAPattern =
      "is not supported: the search text is not a pattern: it is taken as it stands, and lines are listed by how "
      "similar they are to it\n";
  const std::string strNoContext =
      "is not supported: lines are listed one by one, best first; context lines are not shown\n";
  const std::string strScored =
      "is not supported: lines are scored by the pieces of the search text they hold; raise -t for closer lines\n";
  const auto refused = [](std::vector<std::string> args, const std::string& strReason) {
    return HabitCase{std::move(args), "", "wendax-cli: " + strReason + kTry, 2};
  };
  ExpectCases(
      *this,
      {
          refused({"-v", "hello", "tree"},
                  "-v (--invert-match) is not supported: lines are listed by how similar they are to the search text; "
                  "to see every line with its score, use -t -1\n"),
          refused({"hello", "tree", "--invert-match"},
                  "-v (--invert-match) is not supported: lines are listed by how similar they are to the search text; "
                  "to see every line with its score, use -t -1\n"),
          refused({"-w", "hello", "tree"}, "-w (--word-regexp) " + strScored),
          refused({"-x", "hello", "tree"}, "-x (--line-regexp) " + strScored),
          refused({"-E", "hello", "tree"}, "-E (--extended-regexp) " + strNotAPattern),
          refused({"-F", "hello", "tree"}, "-F (--fixed-strings) " + strNotAPattern),
          refused({"-G", "hello", "tree"}, "-G (--basic-regexp) " + strNotAPattern),
          refused({"-P", "hello", "tree"}, "-P (--perl-regexp) " + strNotAPattern),
          refused({"-o", "hello", "tree"},
                  "-o (--only-matching) is not supported: a line is listed whole: no part of it is the match\n"),
          refused({"-C", "2", "hello", "tree"}, "-C (--context) " + strNoContext),
          refused({"-A2", "hello", "tree"}, "-A (--after-context) " + strNoContext),
          refused({"--before-context=2", "hello", "tree"}, "-B (--before-context) " + strNoContext),
          refused({"-h", "hello", "tree"},
                  "-h is not taken, since grep and ripgrep read it differently: use --no-filename or --help\n"),
          refused({"-e", "hello", "-e", "world", "tree"},
                  "-e is given more than once: wendax-cli searches for one text at a time\n"),
          refused({"-l", "-c", "hello", "tree"}, "-l and -c cannot be combined\n"),
          refused({"-c", "--top", "3", "hello", "tree"}, "--top cannot be combined with -c\n"),
          refused({"-m", "x", "hello", "tree"}, "invalid count 'x' for -m: a whole number from 0 is expected\n"),
          refused({"--merge", "-t", "30", "shard"},
                  "--merge merges what runs printed and takes no option about searching, such as -t\n"),
          refused({"--merge"}, "--merge needs the files to merge ('-' for standard input)\n"),
          refused({"--merge", "-c", "shard"},
                  "--merge cannot count each file's hits (-c): the outputs of runs name only the files with hits\n"),
      });
}

TEST_F(CliHabits, WalkedFilesAreNamedAsTheDirectoryWasWritten) {
  m_dir.WriteFile("work/x/a.txt", "hello world\n");
  m_dir.WriteFile("work/x/s/b.txt", "hello world\n");
  m_dir.MakeDir("work/other");
  const struct {
    const char* pszWorkDir;  // below the fixture
    std::string strArgument;
    std::string strFirst;
    std::string strSecond;
  } cases[] = {
      {"work/x", ".", "./a.txt", "./s/b.txt"},
      {"work", "./x", "./x/a.txt", "./x/s/b.txt"},
      {"work", "x", "x/a.txt", "x/s/b.txt"},
      {"work", "x/", "x/a.txt", "x/s/b.txt"},
      {"work", "x//", "x//a.txt", "x//s/b.txt"},
      {"work/other", "../x", "../x/a.txt", "../x/s/b.txt"},
      {"work/other", m_dir / "work/x", m_dir / "work/x/a.txt", m_dir / "work/x/s/b.txt"},
      {"work/other", m_dir / "work/other/../x/", m_dir / "work/other/../x/a.txt", m_dir / "work/other/../x/s/b.txt"},
  };
  for (const auto& testCase : cases) {
    const std::string strWorkDir = m_dir / testCase.pszWorkDir;
    const ProgramResult files = Cli({"--files", testCase.strArgument}, strWorkDir);
    EXPECT_EQ(files.strOut, testCase.strFirst + "\n" + testCase.strSecond + "\n") << testCase.strArgument;
    const ProgramResult hits = Cli({"hello world", testCase.strArgument}, strWorkDir);
    EXPECT_EQ(hits.strOut,
              "100.0\t" + testCase.strFirst + "\t1\thello world\n100.0\t" + testCase.strSecond + "\t1\thello world\n")
        << testCase.strArgument;
  }
}

TEST_F(CliHabits, WithAllTypesAFileWhoseFirst64KiBHoldANulIsPassedOverAsBinary) {
  // Each file has a hit in its first line and a NUL byte at a place of its
  // own; with -a, the NUL in the first 65536 bytes makes a file binary.
  const auto withNulAt = [this](const std::string& strName, std::size_t nAt) {
    std::string bytes = "hello world\n";
    while (bytes.size() < nAt) bytes += std::string(300, 'q') + "\n";
    bytes.resize(nAt);
    bytes += std::string(1, '\0') + "\nhello world\n";
    m_dir.WriteFile("bin/" + strName, bytes);
  };
  withNulAt("at-0.txt", 0);
  withNulAt("at-65535.txt", 65535);
  withNulAt("at-65536.txt", 65536);
  // UTF-16 text is full of NUL bytes, but its byte order mark tells it.
  std::string strUtf16 = "\xFF\xFE";
  for (const char ch : std::string("hello world\r\n")) strUtf16 += std::string(1, ch) + std::string(1, '\0');
  m_dir.WriteFile("bin/utf16.txt", strUtf16);
  const std::vector<std::string> files = {"bin/at-0.txt", "bin/at-65535.txt", "bin/at-65536.txt", "bin/utf16.txt"};
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.end(), {"-l", "--stats", "-j", "2", "hello world"});
    args.insert(args.end(), files.begin(), files.end());
    return Cli(args);
  };

  // Named files passed over as binary are named on stderr, unless -s.
  const std::string strSkipped =
      "wendax-cli: binary file skipped: bin/at-0.txt\nwendax-cli: binary file skipped: bin/at-65535.txt\n";
  const std::string strCounts = "2 files searched\n2 files skipped (2 binary, 0 unreadable, 0 special, 0 by type)\n";
  const std::string strTexts = "bin/at-65536.txt\nbin/utf16.txt\n";
  // --binary, or the type check's own reading, searches them all.
  const std::string strAll = "bin/at-0.txt\nbin/at-65535.txt\nbin/at-65536.txt\nbin/utf16.txt\n";
  const struct {
    std::vector<std::string> options;
    std::string strOut;
    std::string strErrStart;
  } cases[] = {
      {{"-a"}, strTexts, strSkipped + strCounts},
      {{"-a", "-s"}, strTexts, strCounts},
      {{"-I"}, strTexts, strSkipped + strCounts},  // grep's -I: of every type
      {{"-a", "--binary", "-I"}, strTexts, strSkipped + strCounts},
      {{"-a", "-I", "--binary"}, strAll, "4 files searched\n"},
      {{}, strAll, "4 files searched\n"},
  };
  for (const auto& testCase : cases) {
    const ProgramResult result = run(testCase.options);
    EXPECT_EQ(result.strOut, testCase.strOut) << ::testing::PrintToString(testCase.options);
    EXPECT_EQ(result.strErr.rfind(testCase.strErrStart, 0), 0u) << result.strErr;
    EXPECT_EQ(result.nExitStatus, 0);
  }
}

TEST_F(CliHabits, AFileThatReportsNoSizeIsProbedByWhatItHolds) {
  // The kernel's own files report a size of 0 whatever they hold; the
  // probe must read them rather than take the size for the end. A
  // process's command line is such a file, its arguments ended by NULs.
  const ProgramResult probed = Cli({"-a", "-l", "--stats", "-t", "0", "wendax", "/proc/self/cmdline"});
  EXPECT_EQ(probed.strOut, "");
  EXPECT_NE(probed.strErr.find("1 file skipped (1 binary,"), std::string::npos) << probed.strErr;
  EXPECT_EQ(Cli({"-a", "--binary", "-l", "-t", "0", "wendax", "/proc/self/cmdline"}).strOut, "/proc/self/cmdline\n");
}

TEST_F(CliHabits, StatsCountWhatTheRunMetTheSameForAnyJobCount) {
  const std::string strFifo = m_dir / "tree/sub/pipe.txt";
  ASSERT_EQ(::mkfifo(strFifo.c_str(), 0644), 0);
  m_dir.WriteFile("tree/sub/bin.dat", std::string("\0\x01\x02", 3));
  for (const char* pszJobs : {"1", "3"}) {
    const ProgramResult result = Cli({"-j", pszJobs, "--stats", "-a", "-c", "hello world", "tree", "/proc/self/mem"});
    EXPECT_EQ(result.nExitStatus, 2) << result.strErr;
    // Everything but the time and the speed, which vary.
    const std::string strCounts = result.strErr.substr(0, result.strErr.find(" seconds\n"));
    const std::string strExpected =
        "wendax-cli: tree/sub/pipe.txt: not searched: not a regular file\n"
        "wendax-cli: /proc/self/mem: Input/output error\n"
        "4 files searched\n"
        "3 files skipped (1 binary, 1 unreadable, 1 special, 0 by type)\n"
        "12 lines\n"
        "112 bytes\n"
        "6 hits\n";
    EXPECT_EQ(strCounts.substr(0, strCounts.rfind('\n') + 1), strExpected) << pszJobs;
  }
  const ProgramResult byType = Cli({"--stats", "hello world", "tree"});
  EXPECT_NE(byType.strErr.find("3 files skipped (0 binary, 0 unreadable, 1 special, 2 by type)\n"), std::string::npos)
      << byType.strErr;
}

TEST_F(CliHabits, WhatAWalkPassesOverIsNamedOnceWhereItsRulesWouldTakeIt) {
  // A FIFO, a link to nothing and a link round in a loop, each with a
  // name the walk's rules take, and a FIFO they leave out.
  ASSERT_EQ(::mkfifo((m_dir / "tree/sub/pipe.txt").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((m_dir / "tree/sub/other.fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("nowhere.txt", (m_dir / "tree/gone.txt").c_str()), 0);
  ASSERT_EQ(::symlink("loop.txt", (m_dir / "tree/loop.txt").c_str()), 0);
  const std::vector<std::string> expected = {
      "wendax-cli: tree/gone.txt: not searched: a symbolic link that leads nowhere",
      "wendax-cli: tree/loop.txt: not searched: a symbolic link that leads nowhere",
      "wendax-cli: tree/sub/pipe.txt: not searched: not a regular file",
  };
  // The messages, in any order (a directory lists as it likes), without
  // the --stats lines after them.
  const auto messages = [](const ProgramResult& result) {
    std::vector<std::string> lines;
    for (const std::string& strLine : testing::Lines(result.strErr)) {
      if (strLine.rfind("wendax-cli: ", 0) == 0) lines.push_back(strLine);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  for (const char* pszJobs : {"1", "3"}) {
    for (const std::vector<std::string>& selection :
         {std::vector<std::string>{"-g", "*.txt"}, std::vector<std::string>{"--mask", "*.txt"}}) {
      std::vector<std::string> args = {"-j", pszJobs, "--stats", "-a", "-t", "99"};
      args.insert(args.end(), selection.begin(), selection.end());
      args.insert(args.end(), {"hello world", "tree"});
      const ProgramResult result = Cli(args);
      EXPECT_EQ(messages(result), expected) << pszJobs << " " << selection[0];
      EXPECT_NE(result.strErr.find("(0 binary, 0 unreadable, 3 special, 0 by type)"), std::string::npos)
          << result.strErr;
      EXPECT_EQ(result.nExitStatus, 0) << result.strErr;  // a notice, no failure
    }
  }
  // --files names them too; -s says nothing, and they are still counted.
  EXPECT_EQ(messages(Cli({"--files", "-g", "*.txt", "tree"})), expected);
  const ProgramResult quiet = Cli({"-s", "--stats", "-a", "hello world", "tree"});
  EXPECT_EQ(quiet.strErr.rfind("wendax-cli:", 0), std::string::npos) << quiet.strErr;
  EXPECT_NE(quiet.strErr.find(", 4 special,"), std::string::npos) << quiet.strErr;
}

TEST_F(CliHabits, RecursiveOptionsSearchTheCurrentDirectoryAndFollowLinksAsGrepDoes) {
  ASSERT_EQ(::symlink("../low", (m_dir / "tree/linked").c_str()), 0);
  const std::string strTree = m_dir / "tree";
  // The names --files lists, in any order: a directory lists as it likes.
  const auto files = [&](std::vector<std::string> args, const std::string& strInput = "") {
    args.insert(args.begin(), "--files");
    std::vector<std::string> names = testing::Lines(testing::Cli(std::move(args), strInput, strTree).strOut);
    std::sort(names.begin(), names.end());
    return names;
  };
  using Names = std::vector<std::string>;
  // With no name, -r searches the current directory and names its files
  // below it, whatever comes on standard input; without -r, standard input
  // is what is searched.
  EXPECT_EQ(files({"-r"}, "ignored\n"), (Names{"notes.txt", "page.htm", "sub/deep.txt"}));
  EXPECT_EQ(files({}, "read\n"), (Names{"-"}));
  const ProgramResult fromInput = testing::Cli({"-t", "99", "read"}, "read\n", strTree);
  EXPECT_EQ(fromInput.strOut, "100.0\t-\t1\tread\n");
  // -R follows links to directories, as grep -R; -r and a DIR do not.
  EXPECT_EQ(files({"-R"}), (Names{"linked/a.txt", "notes.txt", "page.htm", "sub/deep.txt"}));
  EXPECT_EQ(files({"-r", "."}), (Names{"./notes.txt", "./page.htm", "./sub/deep.txt"}));
  EXPECT_EQ(files({"-R", "."}), (Names{"./linked/a.txt", "./notes.txt", "./page.htm", "./sub/deep.txt"}));
  // Depth counts from the current directory as from a DIR.
  EXPECT_EQ(files({"-r", "-d", "1"}), (Names{"notes.txt", "page.htm"}));
  const ProgramResult hits = testing::Cli({"-r", "-t", "99", "hello world"}, "", strTree + "/sub");
  EXPECT_EQ(hits.strOut, "100.0\tdeep.txt\t2\thello world\n");
}

TEST_F(CliHabits, ALinkBackToADirectoryBeingWalkedIsANoticeNotAFailure) {
  const std::string strWithoutLinks = Cli({"-t", "99", "hello world", "tree"}).strOut;
  // tree/sub/up leads back to tree, tree/sub/self to tree/sub.
  ASSERT_EQ(::symlink("..", (m_dir / "tree/sub/up").c_str()), 0);
  ASSERT_EQ(::symlink(".", (m_dir / "tree/sub/self").c_str()), 0);
  for (const char* pszJobs : {"1", "3"}) {
    const ProgramResult result = Cli({"-j", pszJobs, "-L", "-t", "99", "hello world", "tree"});
    EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
    std::vector<std::string> messages = testing::Lines(result.strErr);
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"wendax-cli: tree/sub/self: not followed: a loop back to tree/sub",
                                                  "wendax-cli: tree/sub/up: not followed: a loop back to tree"}))
        << pszJobs;
    EXPECT_EQ(result.strOut, strWithoutLinks);  // each file once
  }
  // Walked from tree/sub, up is tree, no directory the walk stands in, and
  // up/sub leads back to where it started; -s says nothing.
  const ProgramResult here = testing::Cli({"-R", "--files"}, "", m_dir / "tree/sub");
  EXPECT_EQ(here.nExitStatus, 0);
  EXPECT_NE(here.strErr.find("wendax-cli: up/sub: not followed: a loop back to .\n"), std::string::npos) << here.strErr;
  const ProgramResult quiet = Cli({"-s", "-L", "hello world", "tree"});
  EXPECT_EQ(quiet.strErr, "");
  EXPECT_EQ(quiet.nExitStatus, 0);
}

TEST_F(CliHabits, QuietEndsTheRunAtTheFirstHit) {
  // On one thread the files are read in their order: the hit in the first
  // decides the outcome, so the others are never read, and the unreadable
  // one is never reported.
  m_dir.WriteFile("first.txt", "hello world\n");
  m_dir.WriteFile("second.txt", "hello world\nhello world\n");
  const ProgramResult quiet =
      Cli({"-j", "1", "--stats", "-a", "-q", "hello world", "first.txt", "second.txt", "/proc/self/mem"});
  EXPECT_EQ(quiet.nExitStatus, 0) << quiet.strErr;
  EXPECT_EQ(quiet.strOut, "");
  EXPECT_EQ(quiet.strErr.rfind("1 file searched\n", 0), 0u) << quiet.strErr;
  EXPECT_EQ(quiet.strErr.find("/proc/self/mem"), std::string::npos) << quiet.strErr;

  // Without a hit there is nothing to end early for: every file is read.
  const ProgramResult none = Cli({"-j", "1", "--stats", "-a", "-q", "zzzzqqqq", "first.txt", "second.txt"});
  EXPECT_EQ(none.nExitStatus, 1) << none.strErr;
  EXPECT_EQ(none.strErr.rfind("2 files searched\n", 0), 0u) << none.strErr;
}

}  // namespace
}  // namespace wendax
