// wendax-cli with tens of thousands of hits: the output is formatted and
// written in batches, on several threads with -j, and must be the same
// bytes for any -j, in the display order, each line quoting its file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::Cli;
using testing::CTempDir;
using testing::ProgramResult;

std::vector<std::string> Split(const std::string& text, char chSeparator) {
  std::vector<std::string> parts;
  std::size_t nStart = 0;
  while (nStart <= text.size()) {
    const std::size_t nEnd = text.find(chSeparator, nStart);
    if (nEnd == std::string::npos) {
      if (nStart < text.size()) parts.push_back(text.substr(nStart));
      break;
    }
    parts.push_back(text.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  return parts;
}

class CliManyHits : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 random(2026);
    static const char* const kLines[] = {"hello world", "hello wrld",    "helo world",       "hello world again",
                                         "world hello", "hello, world!", "hallo welt world", "say hello world"};
    // Names that sort differently from the order they are written in, one
    // with bytes above 0x7F; 70,000 lines in all, nearly all of them hits.
    static const char* const kNames[] = {"b.txt", "a.txt", "\xC3\xA4.txt", "B.txt", "ab.txt", "a b.txt", "z.txt"};
    for (int i = 0; i < 14; ++i) {
      std::vector<std::string>& lines =
          m_lines[m_dir / ("tree/d" + std::to_string(i % 3) + "/" + std::to_string(i) + kNames[i % 7])];
      std::string text;
      for (int k = 0; k < 5000; ++k) {
        lines.emplace_back(kLines[random() % 8]);
        text += lines.back() + "\n";
      }
      m_dir.WriteFile("tree/d" + std::to_string(i % 3) + "/" + std::to_string(i) + kNames[i % 7], text);
    }
  }

  CTempDir m_dir;
  std::map<std::string, std::vector<std::string>> m_lines;
};

TEST_F(CliManyHits, EveryJobCountPrintsTheSameBytesInDisplayOrder) {
  const ProgramResult single = Cli({"-j1", "-t", "20", "hello world", m_dir / "tree"});
  ASSERT_EQ(single.nExitStatus, 0) << single.strErr;
  const std::vector<std::string> rows = Split(single.strOut, '\n');
  ASSERT_GT(rows.size(), 60000u);

  // Score descending, then file name byte-wise, then line; each row quotes
  // its line.
  double dLastScore = 1e9;
  std::string strLastFile;
  long nLastLine = 0;
  for (const std::string& row : rows) {
    const std::vector<std::string> fields = Split(row, '\t');
    ASSERT_EQ(fields.size(), 4u) << row;
    const double dScore = std::strtod(fields[0].c_str(), nullptr);
    const long nLine = std::strtol(fields[2].c_str(), nullptr, 10);
    ASSERT_TRUE(m_lines.count(fields[1])) << row;
    const std::vector<std::string>& lines = m_lines.at(fields[1]);
    ASSERT_GE(nLine, 1) << row;
    ASSERT_LE(nLine, static_cast<long>(lines.size())) << row;
    EXPECT_EQ(fields[3], lines[static_cast<std::size_t>(nLine - 1)]) << row;
    ASSERT_LE(dScore, dLastScore) << row;
    if (dScore == dLastScore) {
      const int nOrder = fields[1].compare(strLastFile);
      ASSERT_GE(nOrder, 0) << row;
      if (nOrder == 0) {
        ASSERT_GT(nLine, nLastLine) << row;
      }
    }
    dLastScore = dScore;
    strLastFile = fields[1];
    nLastLine = nLine;
  }

  for (const char* pszJobs : {"-j2", "-j3", "-j8"}) {
    const ProgramResult parallel = Cli({pszJobs, "-t", "20", "hello world", m_dir / "tree"});
    EXPECT_EQ(parallel.nExitStatus, 0) << pszJobs;
    EXPECT_TRUE(parallel.strOut == single.strOut) << pszJobs << ": the output differs";
  }
  for (const char* pszFormat : {"--json", "--precise"}) {
    const ProgramResult first = Cli({"-j1", pszFormat, "-t", "20", "hello world", m_dir / "tree"});
    const ProgramResult second = Cli({"-j5", pszFormat, "-t", "20", "hello world", m_dir / "tree"});
    EXPECT_EQ(first.nExitStatus, 0) << pszFormat;
    EXPECT_EQ(Split(first.strOut, '\n').size(), rows.size()) << pszFormat;
    EXPECT_TRUE(first.strOut == second.strOut) << pszFormat << ": the output differs";
  }
}

}  // namespace
}  // namespace wendax
