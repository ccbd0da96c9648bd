// wendax-cli --whole-lines against a plain reading of the same files here:
// text mode said simply (the text ends at 0x1A, CR LF is a line feed, a
// line ends at its first NUL), every line whole, scored by the formula's
// reference form over its whole scored text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "match/fuzzy_matcher.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

// The lines of a file as --whole-lines reads them.
std::vector<std::string> PlainLines(const std::string& bytes) {
  const std::string text = bytes.substr(0, bytes.find('\x1A'));
  std::string folded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) folded.push_back(text[i]);
  }
  std::vector<std::string> lines;
  std::size_t nStart = 0;
  for (std::size_t nEnd = folded.find('\n'); nEnd != std::string::npos; nEnd = folded.find('\n', nStart)) {
    lines.push_back(folded.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  if (nStart < folded.size()) lines.push_back(folded.substr(nStart));
  for (std::string& line : lines) line = line.substr(0, line.find('\0'));
  return lines;
}

// The score of `line`, of any length: the windows of the pattern counted
// in the line's first byte followed by the whole normalised line.
double PlainScore(const std::string& strSearch, const std::string& line) {
  if (line.empty()) return 0.0;
  std::string pattern(strSearch.size() + 1, '\0');
  const int nPattern = CFuzzyMatcher::Normalise(pattern.data(), strSearch.c_str());
  std::string scored(line.size() + 2, '\0');
  scored[0] = line[0];
  CFuzzyMatcher::Normalise(scored.data() + 1, line.c_str());
  int nCounted3 = 0;
  int nCountedM = 0;
  const int nFound =
      CFuzzyMatcher::CountHits(scored.c_str(), pattern.c_str(), nPattern, 3, nCounted3) +
      CFuzzyMatcher::CountHits(scored.c_str(), pattern.c_str(), nPattern, nPattern >= 7 ? 5 : 2, nCountedM);
  return static_cast<double>(nFound) / static_cast<double>(nCounted3 + nCountedM) * 100.0;
}

struct PlainHit {
  int nScore;
  std::string strFile;
  int nLine;
  double dScore;
  std::string strText;
};

// What wendax-cli --precise prints for the files, found the plain way.
std::string PlainOutput(const std::string& strSearch, float fThreshold,
                        const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<PlainHit> hits;
  for (const auto& [strName, bytes] : files) {
    const std::vector<std::string> lines = PlainLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double dScore = PlainScore(strSearch, lines[i]);
      if (!(dScore > static_cast<double>(fThreshold))) continue;
      const int nScore = static_cast<int>(static_cast<double>(static_cast<float>(dScore)) * 100.0);
      hits.push_back(PlainHit{nScore, strName, static_cast<int>(i + 1), dScore, lines[i]});
    }
  }
  std::stable_sort(hits.begin(), hits.end(), [](const PlainHit& first, const PlainHit& second) {
    if (first.nScore != second.nScore) return first.nScore > second.nScore;
    if (first.strFile != second.strFile) return first.strFile < second.strFile;
    return first.nLine < second.nLine;
  });
  std::string out;
  for (const PlainHit& hit : hits) {
    char score[40];
    std::snprintf(score, sizeof score, "%.17g", hit.dScore);
    out += std::string(score) + "\t" + hit.strFile + "\t" + std::to_string(hit.nLine) + "\t" + hit.strText + "\n";
  }
  return out;
}

// Lines of words, some short, some far longer than 511 bytes, with the
// odd carriage return, NUL byte and CR LF.
std::string RandomText(std::mt19937& random, int nLines, std::size_t nMaxLength) {
  static const char* const kWords[] = {"hello", "world", "wrld", "help",  "yellow",   "say", "hallo,",
                                       "w",     "orl",   "--",   "HELLO", "\xE4rger", "\t",  "lo w"};
  std::string text;
  for (int k = 0; k < nLines; ++k) {
    const std::size_t nLength = random() % 4 == 0 ? random() % nMaxLength : random() % 200;
    std::string line;
    while (line.size() < nLength) {
      line += kWords[random() % (sizeof kWords / sizeof kWords[0])];
      const unsigned nSpace = random() % 40;
      line += nSpace == 0 ? "\r" : nSpace == 1 ? std::string(1, '\0') : " ";
    }
    text += line + (random() % 5 == 0 ? "\r\n" : "\n");
  }
  return text;
}

TEST(CliWholeLines, ListsWhatAPlainReadingOfWholeLinesFinds) {
  const CTempDir dir;
  std::mt19937 random(1414);
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 6; ++i) files.emplace_back("f" + std::to_string(i) + ".txt", RandomText(random, 120, 3000));
  // A line far longer than one read of the file, with a CR LF across the
  // reader's 128 KiB pieces; no line feed at the end; a text that ends at
  // 0x1A; nothing at all; a lone CR at the very end.
  std::string huge = "say " + std::string(131067, 'q');
  huge += "\r\nhello world" + std::string(300000, 'z') + " hello world\nlast hello, world";
  files.emplace_back("huge.txt", huge);
  files.emplace_back("ctrlz.txt", "hello world\nhelp world\x1Ahello world\n");
  files.emplace_back("empty.txt", "");
  files.emplace_back("cr.txt", "hello world\r");
  std::vector<std::string> args = {WENDAX_CLI_PATH, "--whole-lines", "--precise", "-t", "30", "hello world"};
  for (const auto& [strName, bytes] : files) args.push_back(dir.WriteFile(strName, bytes));
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& [strName, bytes] : files) named.emplace_back(dir / strName, bytes);

  const std::string strExpected = PlainOutput("hello world", 30.0f, named);
  ASSERT_GT(std::count(strExpected.begin(), strExpected.end(), '\n'), 100);
  ASSERT_NE(strExpected.find(dir / "huge.txt" + "\t2\thello world"), std::string::npos);
  for (const char* pszJobs : {"-j1", "-j3"}) {
    std::vector<std::string> withJobs = args;
    withJobs.insert(withJobs.begin() + 1, pszJobs);
    const ProgramResult result = RunProgram(withJobs);
    EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
    EXPECT_TRUE(result.strOut == strExpected) << pszJobs << ": the output differs from the plain reading";
  }
}

TEST(CliWholeLines, EveryLineOfTheEdgesOfTextIsListedAtANegativeThreshold) {
  // Empty lines score 0.0: with -t -1 each line is listed, so the count of
  // lines shows. A file ending with a line feed has no empty line after it.
  const CTempDir dir;
  const std::vector<std::pair<std::string, std::string>> files = {
      {dir / "a.txt", "one\n\ntwo\n"}, {dir / "b.txt", "one\ntwo"},       {dir / "c.txt", ""},
      {dir / "d.txt", "\n"},           {dir / "e.txt", "one\n\x1Atwo\n"}, {dir / "f.txt", "one\x1A\n"},
      {dir / "g.txt", "\r"},           {dir / "h.txt", "x\r\r\n\ry\r"},   {dir / "i.txt", std::string("\0\n\0", 3)},
  };
  std::vector<std::string> args = {WENDAX_CLI_PATH, "--whole-lines", "--precise", "-t", "-1", "hello world"};
  for (const auto& [strName, bytes] : files) {
    FILE* pFile = std::fopen(strName.c_str(), "wb");
    ASSERT_NE(pFile, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
    args.push_back(strName);
  }
  const ProgramResult result = RunProgram(args);
  EXPECT_EQ(result.strOut, PlainOutput("hello world", -1.0f, files));
  EXPECT_EQ(std::count(result.strOut.begin(), result.strOut.end(), '\n'), 13);
}

TEST(CliWholeLines, ReadsUtf16TextConvertedAsTheOrdinaryReadingDoes) {
  const CTempDir dir;
  // Big-endian, a line of 600 characters and a short one.
  const std::string strText = std::string(590, 'q') + " hello world\nhello wrld\n";
  std::string strUtf16 = "\xFE\xFF";
  for (const char ch : strText) strUtf16 += std::string(1, '\0') + std::string(1, ch);
  const std::string strFile = dir.WriteFile("utf16.txt", strUtf16);
  const ProgramResult result = RunProgram({WENDAX_CLI_PATH, "--whole-lines", "-t", "50", "hello world", strFile});
  EXPECT_EQ(result.strOut, "100.0\t" + strFile + "\t1\t" + std::string(590, 'q') + " hello world\n56.8\t" + strFile +
                               "\t2\thello wrld\n");
}

TEST(CliWholeLines, LinesOfUpTo253BytesScoreExactlyAsWithoutIt) {
  const CTempDir dir;
  std::mt19937 random(253);
  std::string text;
  for (int k = 0; k < 2000; ++k) {
    std::string line = RandomText(random, 1, 253);
    line.resize(std::min<std::size_t>(line.find_first_of("\r\n", 0), 253));
    text += line + "\n";
  }
  const std::string strFile = dir.WriteFile("short.txt", text);
  const ProgramResult whole =
      RunProgram({WENDAX_CLI_PATH, "--whole-lines", "--precise", "-t", "20", "hello world", strFile});
  const ProgramResult pieces = RunProgram({WENDAX_CLI_PATH, "--precise", "-t", "20", "hello world", strFile});
  EXPECT_EQ(whole.nExitStatus, 0) << whole.strErr;
  EXPECT_GT(whole.strOut.size(), 10000u);
  EXPECT_TRUE(whole.strOut == pieces.strOut) << "lines of up to 253 bytes scored differently";
}

}  // namespace
}  // namespace wendax
