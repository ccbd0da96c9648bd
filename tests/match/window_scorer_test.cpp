// The table-driven scorer against the plain one (CountHits): every pattern
// and line over small alphabets, seeded random texts over all byte classes,
// and long patterns that fall back to searching each window.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "match/fuzzy_matcher.h"
#include "read/chunk_marks.h"
#include "read/read_batch.h"
#include "read/text_reader.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

// Thresholds the hit test is checked at: below every score (the exact walk
// for every line), between scores, and at an exact score (strictly above).
const double kThresholds[] = {-1.0, 30.0, 50.0, 63.63636363636363};

// Bit-for-bit equality of two scores; two not-a-numbers count as equal.
bool SameScore(double dFirst, double dSecond) {
  if (std::isnan(dFirst) && std::isnan(dSecond)) return true;
  return std::memcmp(&dFirst, &dSecond, sizeof dFirst) == 0;
}

// All texts of length 0 to nMaxLength over `alphabet`.
std::vector<std::string> AllTexts(const std::string& alphabet, std::size_t nMaxLength) {
  std::vector<std::string> texts{""};
  for (std::size_t nBegin = 0; texts[nBegin].size() < nMaxLength; ++nBegin) {
    const std::size_t nEnd = texts.size();
    for (std::size_t i = nBegin; i < nEnd; ++i) {
      for (const char c : alphabet) texts.push_back(texts[i] + c);
    }
    nBegin = nEnd - 1;
  }
  return texts;
}

// The texts over 'a', 'b' and blank whose first letter is 'a': swapping the
// two letters in pattern and lines swaps nothing in a score, so with all
// lines checked these patterns stand for the others too.
std::vector<std::string> PatternsUpToSwap(std::size_t nMaxLength) {
  std::vector<std::string> patterns;
  for (const std::string& strText : AllTexts("ab ", nMaxLength)) {
    const std::size_t nFirstLetter = strText.find_first_not_of(' ');
    if (nFirstLetter == std::string::npos || strText[nFirstLetter] == 'a') patterns.push_back(strText);
  }
  return patterns;
}

// The lines one after the other in `strSpan`, each followed by the next of
// `separators` in turn, as a batch of reads over it.
ReadBatch BatchOf(const std::vector<std::string>& lines, const std::vector<std::string>& separators,
                  std::string& strSpan) {
  strSpan.clear();
  std::vector<ReadBatch::Range> ranges;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    ranges.push_back({static_cast<std::uint32_t>(strSpan.size()), static_cast<std::uint32_t>(lines[k].size())});
    strSpan += lines[k] + separators[k % separators.size()];
  }
  ReadBatch batch;
  batch.pSpan = strSpan.data();
  batch.nSpan = strSpan.size();
  batch.reads = std::move(ranges);
  return batch;
}

// Compares Score and IsHit with the plain score for every line, in both the
// fastest forms this processor allows and the table walk alone, and FindHits
// over the lines as one batch; counts the disagreements and reports the
// first few.
class CAgreementCheck {
 public:
  void Check(const std::string& strPattern, const std::vector<std::string>& lines) {
    for (const bool bVectorScans : {true, false}) {
      CFuzzyMatcher matcher;
      matcher.SetPattern(strPattern, bVectorScans);
      const std::string strForm = bVectorScans ? " (vector scans)" : " (table walk)";
      std::vector<HitRule> rules;
      for (const double dThreshold : kThresholds) rules.push_back(matcher.MakeHitRule(dThreshold));
      std::vector<double> references;
      for (const std::string& strLine : lines) {
        const double dReference = matcher.ReferenceScore(strLine);
        references.push_back(dReference);
        const double dFast = matcher.Score(strLine);
        if (!SameScore(dFast, dReference)) Fail(strPattern, strLine, "Score" + strForm, dFast, dReference);
        for (std::size_t k = 0; k < rules.size(); ++k) {
          double dHitScore = -7.0;
          const bool bHit = matcher.IsHit(strLine, rules[k], dHitScore);
          if (bHit != (dReference > kThresholds[k]) || (bHit && !SameScore(dHitScore, dReference))) {
            Fail(strPattern, strLine, "IsHit at " + std::to_string(kThresholds[k]) + strForm, bHit ? dHitScore : -1.0,
                 dReference);
          }
        }
      }
      CheckBatches(matcher, strPattern, lines, references, rules, strForm);
      CheckThroughTheReader(matcher, strPattern, lines, references, strForm);
    }
  }

  int Failures() const { return m_nFailures; }

 private:
  // The lines as batches whose reads touch each other, or stand apart as
  // reads of a file do (a line feed, CR LF), or with a byte between that
  // could complete a window if it were wrongly looked at.
  void CheckBatches(const CFuzzyMatcher& matcher, const std::string& strPattern, const std::vector<std::string>& lines,
                    const std::vector<double>& references, const std::vector<HitRule>& rules,
                    const std::string& strForm) {
    std::vector<std::string> batchLines;
    std::vector<double> batchReferences;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find('\0') != std::string::npos) continue;  // no read holds a NUL
      batchLines.push_back(lines[i]);
      batchReferences.push_back(references[i]);
    }
    const std::vector<std::vector<std::string>> kSeparators = {
        {""}, {"\n"}, {"\r\n"}, {" ", "\n", strPattern.substr(0, 1), "\r\n", "", strPattern}};
    std::string strSpan;
    std::vector<CFuzzyMatcher::BatchHit> hits;
    for (const std::vector<std::string>& separators : kSeparators) {
      const ReadBatch batch = BatchOf(batchLines, separators, strSpan);
      for (std::size_t k = 0; k < rules.size(); ++k) {
        matcher.FindHits(batch, rules[k], hits);
        std::size_t nHit = 0;
        for (std::size_t i = 0; i < batchLines.size(); ++i) {
          const bool bExpected = batchReferences[i] > kThresholds[k];
          const bool bFound = nHit < hits.size() && hits[nHit].nRead == i;
          const double dFound = bFound ? hits[nHit++].dScore : -1.0;
          if (bFound != bExpected || (bFound && !SameScore(dFound, batchReferences[i]))) {
            Fail(strPattern, batchLines[i], "FindHits at " + std::to_string(kThresholds[k]) + strForm, dFound,
                 batchReferences[i]);
          }
        }
        if (nHit != hits.size()) Fail(strPattern, "", "FindHits: hits out of order" + strForm, 0, 0);
      }
    }
  }

  // The lines as a file read by the reader that the search uses: batches
  // with the pairs it marked for the matcher, the reads that cannot be
  // hits passed over; the hits and their line numbers must be the plain
  // score's.
  void CheckThroughTheReader(const CFuzzyMatcher& matcher, const std::string& strPattern,
                             const std::vector<std::string>& lines, const std::vector<double>& references,
                             const std::string& strForm) {
    std::string strFile;
    std::vector<double> readScores;  // of each read the reader gives, in order
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find_first_of(std::string("\0\n\r\x1A", 4)) != std::string::npos) continue;
      if (lines[i].size() > CTextReader::kMaxReadLength) continue;
      strFile += lines[i] + (i % 3 == 1 ? "\r\n" : "\n");
      readScores.push_back(references[i]);
    }
    readScores.push_back(0.0);  // the empty read at the end
    const std::string strPath = m_dir.WriteFile("lines.txt", strFile);
    for (const double dThreshold : kThresholds) {
      const HitRule rule = matcher.MakeHitRule(dThreshold);
      PassOverRule passOver;
      const int nFd = ::open(strPath.c_str(), O_RDONLY);
      ASSERT_GE(nFd, 0);
      CTextReader& reader = m_reader;
      reader.Restart(nFd);
      reader.SetPairMarkTables(matcher.PairMarks());
      reader.SetPassOverRule(matcher.MakePassOverRule(rule, passOver) ? &passOver : nullptr);
      ReadBatch batch;
      std::vector<CFuzzyMatcher::BatchHit> hits;
      std::size_t nRead = 0;  // reads before the batch
      const auto expectHitsUpTo = [&](std::size_t nEnd, const std::vector<std::size_t>& found,
                                      const std::vector<double>& scores) {
        std::size_t k = 0;
        for (; nRead < nEnd && nRead < readScores.size(); ++nRead) {
          const bool bExpected = readScores[nRead] > dThreshold;
          const bool bFound = k < found.size() && found[k] == nRead;
          if (bFound != bExpected || (bFound && !SameScore(scores[k], readScores[nRead]))) {
            Fail(strPattern, nRead < lines.size() ? "read " + std::to_string(nRead) : "",
                 "through the reader at " + std::to_string(dThreshold) + strForm, bFound ? scores[k] : -1.0,
                 readScores[nRead]);
          }
          if (bFound) ++k;
        }
      };
      while (reader.NextReads(batch)) {
        expectHitsUpTo(nRead + reader.TakePassedOverReads(), {}, {});
        matcher.FindHits(batch, rule, hits);
        std::vector<std::size_t> found;
        std::vector<double> scores;
        for (const CFuzzyMatcher::BatchHit& hit : hits) {
          found.push_back(nRead + hit.nRead);
          scores.push_back(hit.dScore);
        }
        expectHitsUpTo(nRead + batch.Size(), found, scores);
      }
      expectHitsUpTo(nRead + reader.TakePassedOverReads(), {}, {});
      if (nRead != readScores.size())
        Fail(strPattern, "", "reads through the reader" + strForm, static_cast<double>(nRead),
             static_cast<double>(readScores.size()));
      ::close(nFd);
    }
    m_reader.SetPassOverRule(nullptr);
  }

  void Fail(const std::string& strPattern, const std::string& strLine, const std::string& strWhat, double dGot,
            double dExpected) {
    if (++m_nFailures <= 5) {
      ADD_FAILURE() << strWhat << ": pattern '" << strPattern << "' line '" << strLine << "' gave " << dGot
                    << ", the plain score is " << dExpected;
    }
  }

  int m_nFailures = 0;
  testing::CTempDir m_dir;   // for the files the reader reads
  CTextReader m_reader{-1};  // its buffer is reused from file to file
};

TEST(WindowScorerExhaustive, EveryShortPatternAndLineOverBlankAndTwoLetters) {
  // Patterns up to 7 bytes reach the 5-byte windows and every case of the
  // skip rule; normalisation maps the pattern onto these three bytes anyway.
  // Lines up to 4 bytes have scored texts of 5 bytes, room for a 5-window.
  const std::vector<std::string> patterns = PatternsUpToSwap(7);
  const std::vector<std::string> lines = AllTexts("ab ", 4);
  CAgreementCheck check;
  for (const std::string& strPattern : patterns) check.Check(strPattern, lines);
  EXPECT_EQ(check.Failures(), 0);
}

TEST(WindowScorerExhaustive, RawLineBytesThatNormaliseAlike) {
  // 'A' and ',' differ from 'a' and ' ' only before normalisation, which
  // matters for the line's first byte and for the table of raw pairs.
  const std::vector<std::string> patterns = PatternsUpToSwap(5);
  const std::vector<std::string> lines = AllTexts("aAb ,", 4);
  CAgreementCheck check;
  for (const std::string& strPattern : patterns) check.Check(strPattern, lines);
  EXPECT_EQ(check.Failures(), 0);
}

TEST(WindowScorerExhaustive, ShortPatternsOverEveryClassOfByte) {
  // Patterns of up to 6 bytes are compared 32 line bytes at a time against
  // each pattern byte: a letter (and its upper case), the blank (and every
  // byte that becomes one), an umlaut (and its upper-case form, which is no
  // ASCII letter) and a byte that only stands for itself.
  std::vector<std::string> patterns;
  for (const std::string& strPattern : AllTexts("a \xE4"
                                                "0",
                                                3)) {
    if (strPattern.size() >= 2) patterns.push_back(strPattern);
  }
  const std::vector<std::string> lines = AllTexts(
      "aA ,:\xE4\xC4"
      "0",
      4);
  CAgreementCheck check;
  for (const std::string& strPattern : patterns) {
    CWindowScorer form;
    form.Prepare(strPattern, 2);
    ASSERT_TRUE(form.IsShortForm()) << "pattern '" << strPattern << "'";
    check.Check(strPattern, lines);
  }
  EXPECT_EQ(check.Failures(), 0);
}

TEST(WindowScorerShortForm, WindowsAreFoundAtEveryPlaceOfLinesOfEveryLength) {
  // Lines are compared in blocks of 32 bytes, and the last one is copied
  // apart: a window straddling a block's end, or at the line's very end,
  // must be found like any other, and bytes beyond the end must never be.
  const struct {
    const char* pszPattern;
    const char* pszPlanted;
  } kCases[] = {
      {"search", "sea"},  // the 3-byte window alone
      {"search", "ch"},   // a 2-byte window at the end of the pattern
      {"ab cd", " c"},    // the blank as a window's first byte
      {"ab cd", "b,"},    // a byte that becomes a blank
      {"ab cd", "b"},     // "b " must not be made of a last 'b' and what follows the line
      {"\xE4"
       "bc",
       "\xC4"
       "BC"},  // upper-case umlaut and letters
  };
  CAgreementCheck check;
  for (const auto& testCase : kCases) {
    for (std::size_t nLength = 1; nLength <= 100; ++nLength) {
      std::vector<std::string> lines;
      const std::string strPlanted = testCase.pszPlanted;
      for (std::size_t nAt = 0; nAt + strPlanted.size() <= nLength; ++nAt) {
        std::string strLine(nLength, 'x');
        strLine.replace(nAt, strPlanted.size(), strPlanted);
        lines.push_back(strLine);
      }
      lines.push_back(std::string(nLength, 'x'));
      check.Check(testCase.pszPattern, lines);
    }
  }
  EXPECT_EQ(check.Failures(), 0);
}

// A random text of `nLength` bytes, mostly from a few letters so that
// windows recur, with blanks, punctuation, upper case, umlauts and any
// other non-NUL byte mixed in.
std::string RandomText(std::mt19937& random, std::size_t nLength) {
  static const std::string kCommon = "abcaab  ABe,.:[]";
  static const std::string kRare = "\x8E\x84\xC4\xE4\xDF\t\r\x7F\xFF";
  std::string text;
  for (std::size_t i = 0; i < nLength; ++i) {
    const unsigned nKind = random() % 20;
    if (nKind < 16) {
      text += kCommon[random() % kCommon.size()];
    } else if (nKind < 19) {
      text += kRare[random() % kRare.size()];
    } else {
      text += static_cast<char>(1 + random() % 255);
    }
  }
  return text;
}

TEST(WindowScorerRandom, SeededPatternsAndLinesOfEveryLengthAgree) {
  std::mt19937 random(20240605);
  CAgreementCheck check;
  for (int nPattern = 0; nPattern < 150; ++nPattern) {
    const std::string strPattern = RandomText(random, random() % 40);
    std::vector<std::string> lines;
    for (int nLine = 0; nLine < 60; ++nLine) lines.push_back(RandomText(random, random() % 260));
    // Lines made of pieces of the pattern, so that many windows are found.
    for (int nLine = 0; nLine < 20 && !strPattern.empty(); ++nLine) {
      std::string strLine;
      while (strLine.size() < 120) {
        const std::size_t nFrom = random() % strPattern.size();
        strLine += strPattern.substr(nFrom, 1 + random() % 6) + RandomText(random, random() % 3);
      }
      lines.push_back(strLine);
    }
    check.Check(strPattern, lines);
  }
  EXPECT_EQ(check.Failures(), 0);
}

TEST(WindowScorerRandom, LongPatternsBeyondTheTablesStillAgree) {
  std::mt19937 random(7);
  CAgreementCheck check;
  int nSearched = 0;
  for (int nPattern = 0; nPattern < 40; ++nPattern) {
    // Many distinct letters give more than 63 distinct pairs.
    std::string strPattern;
    const std::size_t nLength = 60 + random() % 200;
    while (strPattern.size() < nLength) strPattern += static_cast<char>('a' + random() % 26);
    CWindowScorer form;
    form.Prepare(strPattern, 5);
    if (!form.IsTableDriven()) ++nSearched;
    std::vector<std::string> lines;
    for (int nLine = 0; nLine < 50; ++nLine) {
      const std::size_t nFrom = random() % strPattern.size();
      lines.push_back(strPattern.substr(nFrom, 1 + random() % 253) + RandomText(random, random() % 20));
    }
    check.Check(strPattern, lines);
  }
  EXPECT_GT(nSearched, 10) << "the searched form must be exercised";
  EXPECT_EQ(check.Failures(), 0);
}

// Pseudo-words of a few letters: in a text of kilobytes most 3- and 5-byte
// windows recur many times, and a line of it finds many of them, some more
// than once.
std::string RandomWords(std::mt19937& random, std::size_t nLength) {
  std::string text;
  while (text.size() < nLength) {
    for (unsigned n = 2 + random() % 6; n > 0 && text.size() < nLength; --n) {
      text += static_cast<char>("eatonishrdlucmfw"[random() % 16]);
    }
    if (text.size() < nLength) text += random() % 9 == 0 ? ", " : " ";
  }
  return text.substr(0, nLength);
}

TEST(WindowScorerRandom, PatternsOfKilobytesAgree) {
  std::mt19937 random(1048576);
  CAgreementCheck check;
  for (const std::size_t nLength : {1000u, 4096u, 16384u}) {
    const std::string strPattern = RandomWords(random, nLength);
    CWindowScorer form;
    form.Prepare(strPattern, 5);
    ASSERT_FALSE(form.IsTableDriven()) << "the looked-up form must be exercised";
    std::vector<std::string> lines;
    for (int nLine = 0; nLine < 20; ++nLine) {
      const std::size_t nFrom = random() % (strPattern.size() - 260);
      std::string strPiece = strPattern.substr(nFrom, 1 + random() % 200);
      lines.push_back(strPiece);
      lines.push_back(strPiece + strPiece.substr(0, 40));  // windows found twice
      lines.push_back(RandomWords(random, 1 + random() % 253));
      lines.push_back(RandomText(random, 1 + random() % 253));
    }
    // The first byte stands twice in the scored text, raw and normalised.
    lines.push_back(std::string(1, static_cast<char>(std::toupper(strPattern[0]))) + strPattern.substr(0, 30));
    check.Check(strPattern, lines);
  }
  EXPECT_EQ(check.Failures(), 0);
}

TEST(WindowScorerHitRule, TheLeastHitWeightOfALongPatternIsFoundAsByCountingUp) {
  std::mt19937 random(5);
  CFuzzyMatcher matcher;
  matcher.SetPattern(RandomWords(random, 50000));
  // The counted weight, as the plain count gives it.
  const std::string& strPattern = matcher.Pattern();
  int nCounted1 = 0;
  int nCounted2 = 0;
  CFuzzyMatcher::CountHits("", strPattern.c_str(), matcher.PatternLength(), 3, nCounted1);
  CFuzzyMatcher::CountHits("", strPattern.c_str(), matcher.PatternLength(), 5, nCounted2);
  const int nCounted = nCounted1 + nCounted2;
  for (const double dThreshold : {-3.0, 0.0, 0.001, 12.5, 33.33333333333333, 50.0, 99.999, 100.0}) {
    int nLeast = nCounted + 1;
    for (int nWeight = 0; nWeight <= nCounted; ++nWeight) {
      if (static_cast<double>(nWeight) / static_cast<double>(nCounted) * 100.0 > dThreshold) {
        nLeast = nWeight;
        break;
      }
    }
    EXPECT_EQ(matcher.MakeHitRule(dThreshold).nMinFoundWeight, nLeast) << dThreshold;
  }
}

TEST(WindowScorerBatches, ReadsAcrossSlicesAndReadsLongerThanASliceAgree) {
  // A batch is scored a slice of bytes, and a bounded number of reads, at
  // a time: a read may begin a slice, end one, or be longer than one (and
  // then is not scored, a hit only below 0.0).
  std::vector<std::string> lines = {std::string(5000, 'a') + "hello", "hello", "help"};
  for (int i = 0; i < 300; ++i) lines.push_back(i % 7 == 0 ? "yellow" : "");
  for (std::size_t nLength = 1; nLength < 260; nLength += 17) lines.push_back(std::string(nLength, 'l') + "lo");
  lines.push_back(std::string(4090, 'h') + "ello");
  lines.push_back("hallo");
  CAgreementCheck check;
  for (const char* pszPattern : {"hello", "lo", "ll o"}) check.Check(pszPattern, lines);
  EXPECT_EQ(check.Failures(), 0);
}

TEST(WindowScorerForms, TheTablesHoldUpToSixtyThreeDistinctPairs) {
  // 64 bytes of distinct letter pairs: "abcd..." walks 63 distinct pairs.
  std::string strPattern;
  for (int i = 0; i < 26; ++i) strPattern += static_cast<char>('a' + i);
  for (int i = 0; i < 10; ++i) strPattern += static_cast<char>('0' + i);
  for (int i = 0; i < 28; ++i) strPattern += static_cast<char>(0xA0 + i);
  CWindowScorer tables;
  tables.Prepare(strPattern, 5);
  EXPECT_TRUE(tables.IsTableDriven());
  CWindowScorer searched;
  searched.Prepare(strPattern + "\xF0", 5);
  EXPECT_FALSE(searched.IsTableDriven());

  CAgreementCheck check;
  const std::vector<std::string> lines = {strPattern, strPattern.substr(10, 40), "abc 123", strPattern.substr(60)};
  check.Check(strPattern, lines);
  check.Check(strPattern + "\xF0", lines);
  EXPECT_EQ(check.Failures(), 0);
}

TEST(WindowScorerForms, EachPatternGetsTheFormItsLengthAndPairsCallFor) {
  // Up to 6 bytes: the short form, on any processor. Longer, with up to 63
  // distinct pairs (all the tables hold): the pair prefilter, where the
  // processor has AVX2. Both do their vector work for a batch of reads at
  // once. More pairs than that: the looked-up form. Where the processor
  // has AVX2, every form but the table walk takes the pairs the reader
  // marks. Without vector scans, no vector form, and reads are scored one
  // by one.
#if defined(__x86_64__)
  const bool bAvx2 = __builtin_cpu_supports("avx2");
#else
  const bool bAvx2 = false;
#endif
  std::string strSixtyThreePairs;  // 64 distinct bytes walk 63 distinct pairs
  for (int i = 0; i < 26; ++i) strSixtyThreePairs += static_cast<char>('a' + i);
  for (int i = 0; i < 10; ++i) strSixtyThreePairs += static_cast<char>('0' + i);
  for (int i = 0; i < 28; ++i) strSixtyThreePairs += static_cast<char>(0xA0 + i);
  const struct {
    std::string strPattern;
    int nGramSize2;
    bool bShort;
    bool bPrefiltered;
    bool bTableDriven;
  } kCases[] = {
      {"search", 2, true, false, true},
      {"ab", 2, true, false, true},
      {"hello world", 5, false, bAvx2, true},                   // 10 pairs: one group of buckets
      {"configuration file not found", 5, false, bAvx2, true},  // 24 pairs: three groups
      {"memroy alocation failed", 5, false, bAvx2, true},
      {strSixtyThreePairs, 5, false, bAvx2, true},            // all eight groups
      {strSixtyThreePairs + "\xF0", 5, false, false, false},  // 64 pairs: searched
  };
  for (const auto& testCase : kCases) {
    const std::string& strPattern = testCase.strPattern;
    CWindowScorer form;
    form.Prepare(strPattern, testCase.nGramSize2);
    EXPECT_EQ(form.IsShortForm(), testCase.bShort) << strPattern;
    // The looked-up form scores batches where the reader marks their pairs;
    // the reader marks pairs for every vector form.
    EXPECT_EQ(form.ScoresBatches(), testCase.bShort || testCase.bPrefiltered || (!testCase.bTableDriven && bAvx2))
        << strPattern;
    EXPECT_EQ(form.PairMarks() != nullptr, bAvx2) << strPattern;
    EXPECT_EQ(form.IsPrefiltered(), testCase.bPrefiltered) << strPattern;
    EXPECT_EQ(form.IsTableDriven(), testCase.bTableDriven) << strPattern;
    CWindowScorer tableWalk;
    tableWalk.Prepare(strPattern, testCase.nGramSize2, false);
    EXPECT_FALSE(tableWalk.IsShortForm()) << strPattern;
    EXPECT_FALSE(tableWalk.ScoresBatches()) << strPattern;
    EXPECT_FALSE(tableWalk.IsPrefiltered()) << strPattern;
    EXPECT_EQ(tableWalk.PairMarks(), nullptr) << strPattern;
  }
}

// The lines made of `strPattern` that a bound could wrongly rule out: its
// pieces of up to nMaxPiece bytes from every nStride-th place (a piece that
// begins at the second of two equal bytes finds a window at every place of
// its scored text, as many as its length allows), the pattern with one byte
// changed at every place, and pieces of it put together.
std::vector<std::string> LinesOfPieces(const std::string& strPattern, std::mt19937& random, std::size_t nMaxPiece,
                                       std::size_t nStride) {
  std::vector<std::string> lines;
  for (std::size_t nFrom = 0; nFrom < strPattern.size(); nFrom += nStride) {
    for (std::size_t nLength = 1; nLength <= nMaxPiece && nFrom + nLength <= strPattern.size(); ++nLength) {
      lines.push_back(strPattern.substr(nFrom, nLength));
    }
  }
  for (std::size_t i = 0; i < strPattern.size(); ++i) {
    std::string strChanged = strPattern.substr(i < 200 ? 0 : i - 200, 253);
    strChanged[i < 200 ? i : 200] = strChanged[i < 200 ? i : 200] == 'q' ? 'z' : 'q';
    lines.push_back(strChanged);
  }
  for (int n = 0; n < 40; ++n) {
    const std::size_t nFrom = random() % strPattern.size();
    lines.push_back(strPattern.substr(nFrom, 1 + random() % 20) + " " +
                    strPattern.substr(random() % strPattern.size(), 8));
  }
  return lines;
}

// Checks for each line that scores above 0.0 that FindHits (with its
// bounds) calls it a hit just below its own score and not at it: at a
// threshold just below a line's score the least hit weight is the line's
// own, so a bound below it anywhere would lose the hit. Returns the lines
// checked.
int CheckHitsAtEachLinesOwnScore(const std::string& strPattern, const std::vector<std::string>& lines) {
  CFuzzyMatcher matcher;
  matcher.SetPattern(strPattern);
  std::string strSpan;
  std::vector<CFuzzyMatcher::BatchHit> hits;
  int nChecked = 0;
  for (const std::string& strLine : lines) {
    const double dScore = matcher.ReferenceScore(strLine);
    if (!(dScore > 0.0)) continue;
    const ReadBatch batch = BatchOf({strLine}, {"\n"}, strSpan);
    matcher.FindHits(batch, matcher.MakeHitRule(std::nextafter(dScore, 0.0)), hits);
    EXPECT_EQ(hits.size(), 1u) << "'" << strPattern << "', line '" << strLine << "', score " << dScore;
    if (hits.size() != 1) return nChecked;
    EXPECT_TRUE(SameScore(hits[0].dScore, dScore)) << strLine;
    matcher.FindHits(batch, matcher.MakeHitRule(dScore), hits);
    EXPECT_TRUE(hits.empty()) << "'" << strPattern << "', line '" << strLine << "'";
    ++nChecked;
  }
  return nChecked;
}

std::string SixtyThreeDistinctPairs() {  // 64 distinct bytes walk 63 distinct pairs
  std::string strPattern;
  for (int i = 0; i < 26; ++i) strPattern += static_cast<char>('a' + i);
  for (int i = 0; i < 10; ++i) strPattern += static_cast<char>('0' + i);
  for (int i = 0; i < 28; ++i) strPattern += static_cast<char>(0xA0 + i);
  return strPattern;
}

TEST(WindowScorerBounds, EveryLineIsAHitJustBelowItsOwnScoreAndNoneAtIt) {
  // The hit test rules lines out by bounds of their weight (the line's
  // length, the pairs of the prefilter's first group, all its pairs, the
  // windows those allow). Patterns of one to eight groups of pairs.
  std::mt19937 random(63);
  int nChecked = 0;
  for (const std::string& strPattern :
       {std::string("hello world"), std::string("memroy alocation failed"),
        std::string("could not allocate memory for the buffer"), std::string("abcdefghij klmnopqrstu"),
        SixtyThreeDistinctPairs(), RandomWords(random, 60)}) {
    nChecked += CheckHitsAtEachLinesOwnScore(strPattern, LinesOfPieces(strPattern, random, strPattern.size(), 1));
  }
  EXPECT_GT(nChecked, 3000);
}

TEST(WindowScorerBounds, TheLookedUpFormsBoundsNeverLoseAHit) {
  // Beyond the tables the hit test bounds a line by its length, by the
  // pattern's pairs at its even places and at all of them, and by the
  // 3-byte windows those leave (a hashed bitmap): each must stay at or
  // above the line's weight. Patterns of 64 distinct pairs, of English
  // words with repeated windows, and of a kilobyte; lines up to the
  // longest that is scored, and lines whose raw first byte differs from
  // its normalised self (the scored text's first pair and window).
  std::mt19937 random(253);
  const std::string strWords =
      "the queue is drained first, then every pending transfer is completed with a status that tells "
      "the upper layer to try again";
  const struct {
    std::string strPattern;
    std::size_t nStride;
  } kCases[] = {
      {SixtyThreeDistinctPairs() + "\xF0", 1},
      {strWords, 1},
      {RandomWords(random, 300), 7},
      {RandomWords(random, 1000), 61},
  };
  int nChecked = 0;
  for (const auto& testCase : kCases) {
    const std::string& strPattern = testCase.strPattern;
    CWindowScorer form;
    form.Prepare(strPattern, 5);
    ASSERT_FALSE(form.IsTableDriven()) << "'" << strPattern << "' must take the looked-up form";
    std::vector<std::string> lines =
        LinesOfPieces(strPattern, random, CFuzzyMatcher::kMaxScoredLineLength, testCase.nStride);
    for (std::size_t nFrom = 0; nFrom + 40 < strPattern.size(); nFrom += 13) {
      const std::string strPiece = strPattern.substr(nFrom, 40 + random() % 200);
      lines.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(strPiece[0]))) + strPiece.substr(1));
      lines.push_back(strPiece.substr(0, 1) + strPiece);  // the first byte twice, as in the scored text
    }
    nChecked += CheckHitsAtEachLinesOwnScore(strPattern, lines);
  }
  EXPECT_GT(nChecked, 20000);
}

TEST(WindowScorerHitRule, TheLeastHitWeightIsTheFirstAboveTheThreshold) {
  CFuzzyMatcher matcher;
  matcher.SetPattern("hello");  // 17 counted: 3 x 3 + 4 x 2
  // 7 / 17 is 41.17...: a hit at 41, not at 41.17647058823529 itself.
  EXPECT_EQ(matcher.MakeHitRule(41.0).nMinFoundWeight, 7);
  EXPECT_EQ(matcher.MakeHitRule(41.17647058823529).nMinFoundWeight, 8);
  EXPECT_EQ(matcher.MakeHitRule(-0.5).nMinFoundWeight, 0);
  EXPECT_TRUE(matcher.MakeHitRule(-0.5).bZeroIsHit);
  EXPECT_FALSE(matcher.MakeHitRule(0.0).bZeroIsHit);
  EXPECT_EQ(matcher.MakeHitRule(100.0).nMinFoundWeight, 18) << "nothing is above 100";
}

}  // namespace
}  // namespace wendax
