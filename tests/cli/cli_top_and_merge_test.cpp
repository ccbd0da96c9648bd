// wendax-cli --top against the head of the whole output, on random trees;
// and --merge of shards that GNU parallel searches against one run over the
// whole tree, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "support/peak_memory_of_cli.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

ProgramResult Cli(std::vector<std::string> args, const std::string& strWorkDir) {
  return testing::Cli(std::move(args), "", strWorkDir);
}

// The first nLines lines of `text`.
std::string Head(const std::string& text, std::size_t nLines) {
  std::size_t nEnd = 0;
  for (std::size_t k = 0; k < nLines && nEnd < text.size(); ++k) nEnd = text.find('\n', nEnd) + 1;
  return text.substr(0, nEnd);
}

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A tree of files with lines that score all over the range, many of them
// alike, in directories of several levels and under names that sort in
// other orders than they are walked in.
void MakeRandomTree(const CTempDir& dir, unsigned nSeed) {
  std::mt19937 random(nSeed);
  static const char* const kWords[] = {"hello", "world", "wrld", "help", "yellow", "hallo", "word", "old", "low"};
  static const char* const kNames[] = {"b.txt", "a.txt", "\xC3\xA4.txt", "B.txt", "a b.txt", "z.htm", "x.csv"};
  const int nFiles = 8 + static_cast<int>(random() % 10);
  for (int i = 0; i < nFiles; ++i) {
    std::string text;
    const int nLines = static_cast<int>(random() % 300);
    for (int k = 0; k < nLines; ++k) {
      const int nWords = 1 + static_cast<int>(random() % 4);
      for (int w = 0; w < nWords; ++w) text += std::string(w > 0 ? " " : "") + kWords[random() % 9];
      text += "\n";
    }
    const std::string strDir = i % 3 == 0 ? "tree/" : i % 3 == 1 ? "tree/d1/" : "tree/d1/d2/";
    dir.WriteFile(strDir + std::to_string(random() % 100) + kNames[random() % 7], text);
  }
}

TEST(CliTop, IsTheHeadOfTheWholeListOnRandomTrees) {
  for (const unsigned nSeed : {1u, 2u, 3u}) {
    const CTempDir dir;
    MakeRandomTree(dir, nSeed);
    for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{
             {}, {"-m", "3"}, {"-a", "-m", "4", "-j", "3"}, {"--json", "--precise", "-j", "2"}}) {
      std::vector<std::string> args = options;
      args.insert(args.end(), {"-t", "10", "hello world", "tree"});
      const ProgramResult whole = Cli(args, dir.Path());
      ASSERT_EQ(whole.nExitStatus, 0) << whole.strErr;
      const std::size_t nWhole = LineCount(whole.strOut);
      ASSERT_GT(nWhole, 20u) << nSeed;
      for (const std::size_t nTop : {std::size_t{1}, std::size_t{7}, nWhole / 2, nWhole, nWhole + 5}) {
        std::vector<std::string> topArgs = {"--top", std::to_string(nTop)};
        topArgs.insert(topArgs.end(), args.begin(), args.end());
        const ProgramResult top = Cli(topArgs, dir.Path());
        EXPECT_EQ(top.nExitStatus, 0) << top.strErr;
        EXPECT_TRUE(top.strOut == Head(whole.strOut, nTop))
            << "seed " << nSeed << ", --top " << nTop << " " << ::testing::PrintToString(options);
      }
      std::vector<std::string> noneArgs = {"--top", "0"};
      noneArgs.insert(noneArgs.end(), args.begin(), args.end());
      const ProgramResult none = Cli(noneArgs, dir.Path());
      EXPECT_EQ(none.strOut, "");
      EXPECT_EQ(none.nExitStatus, 1);
      // -l with --top: the first files of the list of files.
      std::vector<std::string> filesArgs = {"-l"};
      filesArgs.insert(filesArgs.end(), args.begin(), args.end());
      const std::string strFiles = Cli(filesArgs, dir.Path()).strOut;
      filesArgs.insert(filesArgs.begin(), {"--top", "3"});
      EXPECT_EQ(Cli(filesArgs, dir.Path()).strOut, Head(strFiles, 3));
    }
  }
}

TEST(CliTop, KeepsMemoryBoundedHoweverManyLinesScore) {
  const CTempDir dir;
  // 1.5 million hits: the whole list would hold them all.
  std::string text;
  for (int k = 0; k < 1500000; ++k) text += k % 2 == 0 ? "hello world\n" : "hello wrld\n";
  dir.WriteFile("many.txt", text);
  const long nTopKiB = testing::PeakMemoryOfCli({"--top", "5", "hello world", dir / "many.txt"});
  const long nWholeKiB = testing::PeakMemoryOfCli({"hello world", dir / "many.txt"});
  ASSERT_GT(nTopKiB, 0);
  // The hits alone take over 40 MiB in the whole list.
  EXPECT_LT(nTopKiB + 40 * 1024, nWholeKiB) << "KiB with --top, and without";
  // -m keeps no more of a file's hits than it may list.
  const long nMaxCountKiB = testing::PeakMemoryOfCli({"-m", "1", "hello world", dir / "many.txt"});
  ASSERT_GT(nMaxCountKiB, 0);
  EXPECT_LT(nMaxCountKiB + 40 * 1024, nWholeKiB) << "KiB with -m 1, and without";
  // Kept by --top, a hit takes no more room than in the whole list: the
  // best half of the hits, less than three quarters of the room. (On one
  // thread, where the keeper alone holds hits: on more, each piece of the
  // file also hands over up to twice as many as are wanted.)
  const long nOneThreadKiB = testing::PeakMemoryOfCli({"-j", "1", "hello world", dir / "many.txt"});
  const long nTopHalfKiB = testing::PeakMemoryOfCli({"-j", "1", "--top", "750000", "hello world", dir / "many.txt"});
  ASSERT_GT(nTopHalfKiB, 0);
  EXPECT_LT(nTopHalfKiB * 4, nOneThreadKiB * 3) << "KiB with --top of half the hits, and without";
}

// Runs `strScript` with bash in `strWorkDir`; its arguments follow as $1...
ProgramResult Bash(const std::string& strScript, const std::string& strWorkDir, std::vector<std::string> args) {
  args.insert(args.begin(), {"/bin/bash", "-c", strScript, "bash"});
  return RunProgram(args, "", strWorkDir);
}

TEST(CliMerge, ThreeShardsSearchedByGnuParallelMergeToTheBytesOfOneRun) {
  const CTempDir dir;
  MakeRandomTree(dir, 7);
  dir.WriteFile("tree/odd\tname.txt", "hello world\nhello\n");
  // The recipe of the manual: the files of the tree in three shares, one
  // run each, in parallel, with GNU parallel keeping each run's output in a
  // file of its own (in TMPDIR, here the test's directory) and naming it;
  // then the outputs merged.
  const std::string strShards =
      R"(set -euo pipefail
cli=$1 options=$2
"$cli" --files -0 -a tree > files
count=$(tr -cd '\0' < files | wc -c)
per=$(( (count + 2) / 3 ))
TMPDIR=$PWD parallel --will-cite -0 -a files -n "$per" -j 3 --files "$cli" $options --
)";
  for (const std::string strFormat : {"--json --precise", "--precise"}) {
    const ProgramResult shards =
        Bash(strShards, dir.Path(), {WENDAX_CLI_PATH, strFormat + " -a -t 10 -e 'hello world'"});
    ASSERT_EQ(shards.nExitStatus, 0) << shards.strErr;
    std::vector<std::string> shardFiles;
    for (std::size_t nStart = 0, nEnd = 0; (nEnd = shards.strOut.find('\n', nStart)) != std::string::npos;
         nStart = nEnd + 1) {
      shardFiles.push_back(shards.strOut.substr(nStart, nEnd - nStart));
    }
    ASSERT_EQ(shardFiles.size(), 3u) << shards.strOut << shards.strErr;
    std::reverse(shardFiles.begin(), shardFiles.end());

    for (const std::vector<std::string>& output : std::vector<std::vector<std::string>>{
             {}, {"--json"}, {"--precise"}, {"--top", "9"}, {"-m", "2", "--no-filename"}, {"-l"}}) {
      std::vector<std::string> single = output;
      single.insert(single.end(), {"-a", "-t", "10", "hello world", "tree"});
      const ProgramResult one = Cli(single, dir.Path());
      ASSERT_EQ(one.nExitStatus, 0) << one.strErr;
      std::vector<std::string> merge = output;
      merge.push_back("--merge");
      merge.insert(merge.end(), shardFiles.begin(), shardFiles.end());
      const ProgramResult merged = Cli(merge, dir.Path());
      EXPECT_EQ(merged.nExitStatus, 0) << merged.strErr;
      EXPECT_EQ(merged.strErr, "");
      EXPECT_GT(LineCount(merged.strOut), 5u);
      // Tab-separated shards do not say on which line an editor shows a
      // hit: their merge as JSON has no "file_line".
      std::string strExpected = one.strOut;
      if (strFormat.find("--json") == std::string::npos) {
        strExpected = std::regex_replace(strExpected, std::regex(",\"file_line\":[0-9]+"), "");
      }
      EXPECT_TRUE(merged.strOut == strExpected)
          << strFormat << " shards, " << ::testing::PrintToString(output) << ": the merge differs";
    }
    for (const std::string& strShard : shardFiles) std::remove(strShard.c_str());
  }
}

TEST(CliMerge, RefusesWhatCannotBeMergedExactly) {
  const CTempDir dir;
  dir.WriteFile("good", "100\ta.txt\t1\thello\n");
  const std::string strNotAScore = "' is not a score: a number from 0 to 100 is expected\n";
  const std::string strNotALine = "' is not a line number: a whole number from 1 is expected\n";
  const struct {
    const char* pszInput;
    const char* pszContent;  // null: no such file
    std::string strError;
  } cases[] = {
      {"rounded", "41.2\ta.txt\t3\thello\n",
       "wendax-cli: rounded: line 1: the score '41.2' is rounded: merge the output of runs made with --precise\n"},
      {"disordered", "100\tb.txt\t1\thello\n100\ta.txt\t1\thello\n",
       "wendax-cli: disordered: line 2: out of order: each input must be one run's output as it was printed\n"},
      {"bad.json", "{\"score\":100,\"file\":\"a\",\"line\":1}\n",
       "wendax-cli: bad.json: line 1: not a line of wendax-cli's output (\"score\", \"file\", \"line\" and \"text\" "
       "are needed)\n"},
      {"missing", nullptr, "wendax-cli: missing: No such file or directory\n"},
      // Numbers that strtod or a cast would take, but no run prints.
      {"nan", "100\tb.txt\t1\tx\nnan\tc.txt\t1\tx\n", "wendax-cli: nan: line 2: 'nan" + strNotAScore},
      {"inf", "inf\ta.txt\t1\tx\n", "wendax-cli: inf: line 1: 'inf" + strNotAScore},
      {"hex", "0x1p3\ta.txt\t1\tx\n", "wendax-cli: hex: line 1: '0x1p3" + strNotAScore},
      {"negative", "-5\ta.txt\t1\tx\n", "wendax-cli: negative: line 1: '-5" + strNotAScore},
      {"above", "100.5\ta.txt\t1\tx\n", "wendax-cli: above: line 1: '100.5" + strNotAScore},
      {"huge", "50\ta.txt\t99999999999999999999\tx\n", "wendax-cli: huge: line 1: '99999999999999999999" + strNotALine},
      {"zero", "50\ta.txt\t0\tx\n", "wendax-cli: zero: line 1: '0" + strNotALine},
      {"far.json", "{\"score\":50,\"file\":\"a\",\"line\":1e300,\"text\":\"x\"}\n",
       "wendax-cli: far.json: line 1: \"line\": '1e300" + strNotALine},
      {"half.json", "{\"score\":50,\"file\":\"a\",\"line\":1.5,\"text\":\"x\"}\n",
       "wendax-cli: half.json: line 1: \"line\": '1.5" + strNotALine},
      {"below.json", "{\"score\":50,\"file\":\"a\",\"line\":-2,\"text\":\"x\"}\n",
       "wendax-cli: below.json: line 1: \"line\": '-2" + strNotALine},
      {"edit.json", "{\"score\":50,\"file\":\"a\",\"line\":2,\"file_line\":-1,\"text\":\"x\"}\n",
       "wendax-cli: edit.json: line 1: \"file_line\": '-1" + strNotALine},
      {"score.json", "{\"score\":1e300,\"file\":\"a\",\"line\":2,\"text\":\"x\"}\n",
       "wendax-cli: score.json: line 1: '1e300" + strNotAScore},
      // A line without end is not read into memory without bound.
      {"/dev/zero", nullptr, "wendax-cli: /dev/zero: line 1: longer than 256 MiB, more than --merge takes in a line\n"},
  };
  for (const auto& testCase : cases) {
    if (testCase.pszContent != nullptr) dir.WriteFile(testCase.pszInput, testCase.pszContent);
    const ProgramResult result = Cli({"--merge", "good", testCase.pszInput}, dir.Path());
    EXPECT_EQ(result.strErr, testCase.strError);
    EXPECT_EQ(result.nExitStatus, 2) << testCase.pszInput;
  }
}

}  // namespace
}  // namespace wendax
