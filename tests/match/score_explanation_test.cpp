// The explanation of a score: its windows, counts and score are the
// scorer's own, on the worked example, on the lines scored without a look
// at the pattern, and on many random lines against CFuzzyMatcher::Score.

#include "match/score_explanation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hits/search_sink.h"

namespace wendax {
namespace {

using Use = CFuzzyMatcher::WindowUse;

// Passed to FormatScoreExplanation as its text converter. It hands the bytes back unchanged, so
// the expected strings can be looked up in the output byte for byte.
std::string AsIs(std::string_view bytes) { return std::string(bytes); }

// NaN never equals itself, so two NaNs are matched by isnan, whatever their bits. Other values
// must agree in every bit: a difference in the last digit fails, and so does 0.0 against -0.0.
bool SameScore(double dFirst, double dSecond) {
  return (std::isnan(dFirst) && std::isnan(dSecond)) || std::memcmp(&dFirst, &dSecond, sizeof dFirst) == 0;
}

TEST(ScoreExplanation, ShowsTheWorkedExampleWindowByWindow) {
  CFuzzyMatcher matcher;
  matcher.SetPattern("Hello World");
  // The line is 12 bytes but the scored text has 13: its first byte stands twice and the comma has
  // become a blank. That is why " wo" is missing below: the w that begins "world" follows another
  // w, not a blank.
  const ScoreExplanation explanation = ExplainScore(matcher, "world, hello");
  EXPECT_EQ(explanation.strPattern, "hello world");
  EXPECT_EQ(explanation.strScoredText, "wworld  hello");
  EXPECT_EQ(explanation.nGramSize2, 5);

  struct Expected {
    int nSize;
    const char* pszBytes;
    Use use;
    bool bFound;
  };
  // The 11 pattern bytes give 9 windows of three and 7 of five, listed by size and then from left
  // to right. A blank at either end of a window still counts, as in "lo " and " wo"; one inside
  // takes the window out. For size five, "llo w" also takes the next two windows with it, while
  // for size three " wo" counts again right after "o w".
  const Expected expected[] = {
      {3, "hel", Use::kCounted, true},       {3, "ell", Use::kCounted, true},
      {3, "llo", Use::kCounted, true},       {3, "lo ", Use::kCounted, false},
      {3, "o w", Use::kSpansBlank, false},   {3, " wo", Use::kCounted, false},
      {3, "wor", Use::kCounted, true},       {3, "orl", Use::kCounted, true},
      {3, "rld", Use::kCounted, true},       {5, "hello", Use::kCounted, true},
      {5, "ello ", Use::kCounted, false},    {5, "llo w", Use::kSpansBlank, false},
      {5, "lo wo", Use::kPassedOver, false}, {5, "o wor", Use::kPassedOver, false},
      {5, " worl", Use::kCounted, false},    {5, "world", Use::kCounted, true},
  };
  // An assertion that ends the test, since the loop indexes the windows by the length of the
  // expected table and would read past the end of a shorter result.
  ASSERT_EQ(explanation.windows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ExplainedWindow& window = explanation.windows[i];
    EXPECT_EQ(window.nSize, expected[i].nSize) << i;
    EXPECT_EQ(window.strBytes, expected[i].pszBytes) << i;
    EXPECT_EQ(window.use, expected[i].use) << i;
    EXPECT_EQ(window.bFound, expected[i].bFound) << i;
  }
  // Of the 9 windows of three, one spans a blank, which leaves 8, and "lo " and " wo" are missing,
  // which leaves 6 found. Of the 7 windows of five, three are left out, and 2 of the other 4 are
  // found.
  EXPECT_EQ(explanation.nCounted1, 8);
  EXPECT_EQ(explanation.nFound1, 6);
  EXPECT_EQ(explanation.nCounted2, 4);
  EXPECT_EQ(explanation.nFound2, 2);
  // Compared exactly, without a tolerance, so a reordering of the arithmetic that changes the last
  // digit shows up here.
  EXPECT_EQ(explanation.dScore, 63.63636363636363);

  const std::string strText = FormatScoreExplanation(explanation, AsIs);
  // Most of these pieces end in a newline, so nothing may follow them on their line. The line is
  // shown as given, with its comma and 12 bytes, not as the 13-byte scored text.
  for (const char* pszLine :
       {"Search text as scored: [hello world] (11 bytes, normalised)\n", "Line as scored: [world, hello] (12 bytes)\n",
        "  [o w]  left out: it spans a blank\n", "  [lo wo]  left out with the window before\n", "  [lo ]  missing\n",
        "  [world]  found\n", "K3 = 8 counted, F3 = 6 found; K5 = 4 counted, F5 = 2 found\n",
        "      = (3 * 6 + 5 * 2) / (3 * 8 + 5 * 4) * 100\n", "      = 28 / 44 * 100\n", "      = 63.63636363636363\n",
        "Shown as 63.6\n"}) {
    EXPECT_NE(strText.find(pszLine), std::string::npos) << pszLine << "in:\n" << strText;
  }
}

TEST(ScoreExplanation, SaysWhyALineScoresWithoutTheFormula) {
  // One case for each way past the formula: nothing to score, one byte more than the 253 that are
  // scored, and a pattern too short to count a window.
  const struct {
    const char* pszPattern;
    std::string strLine;
    ScoreExplanation::Outcome outcome;
    const char* pszSaid;
  } cases[] = {
      {"hello", "", ScoreExplanation::Outcome::kEmptyLine, "The line is empty: it scores 0.0"},
      {"hello", std::string(254, 'h'), ScoreExplanation::Outcome::kTooLong,
       "longer than the 253 bytes that are scored: it scores 0.0"},
      {"a", "a", ScoreExplanation::Outcome::kNoWindow, "counts no window"},
  };
  for (const auto& testCase : cases) {
    CFuzzyMatcher matcher;
    matcher.SetPattern(testCase.pszPattern);
    const ScoreExplanation explanation = ExplainScore(matcher, testCase.strLine);
    EXPECT_EQ(explanation.outcome, testCase.outcome) << testCase.pszSaid;
    EXPECT_TRUE(SameScore(explanation.dScore, matcher.Score(testCase.strLine))) << testCase.pszSaid;
    const std::string strText = FormatScoreExplanation(explanation, AsIs);
    EXPECT_NE(strText.find(testCase.pszSaid), std::string::npos) << strText;
    // The formula must not be printed when it did not produce the score.
    EXPECT_EQ(strText.find("score = "), std::string::npos) << strText;
  }
  // A 253-byte line is scored by the formula.
  CFuzzyMatcher matcher;
  // The greatest length still scored, one byte below the 254 of the case above. Each window of a
  // pattern of h's occurs in a line of h's, so found equals counted and the score is exactly 100.
  matcher.SetPattern("hhh");
  EXPECT_EQ(ExplainScore(matcher, std::string(253, 'h')).dScore, 100.0);
}

// The line with each span of WindowSpansInLine in brackets.
std::string Bracketed(const CFuzzyMatcher& matcher, std::string_view line, bool bAnyLength = false) {
  std::string strOut;
  std::size_t nAt = 0;
  for (const LineSpan& span : WindowSpansInLine(matcher, line, bAnyLength)) {
    strOut.append(line.substr(nAt, span.nBegin - nAt))
        .append("[")
        .append(line.substr(span.nBegin, span.nEnd - span.nBegin));
    strOut += ']';
    nAt = span.nEnd;
  }
  return strOut.append(line.substr(nAt));
}

TEST(WindowSpansInLine, MarkEveryPlaceOfEveryWindowFound) {
  const struct {
    const char* pszPattern;
    std::string line;
    std::string strMarked;
  } kCases[] = {
      // hel, ell, llo and he, el, ll, lo: each place where one occurs.
      {"hello", "help yellow", "[hel]p y[ello]w"},
      // Case and punctuation do not matter; windows that touch are joined.
      {"hello world", "Say HELLO, wide world!", "Say [HELLO,] wide[ world]!"},
      // The scored text's first byte is the line's own: a window there
      // covers the line's first bytes.
      {"aa", "a", "[a]"},
      {"hello", "xyz", "xyz"},
      {"hello", "", ""},
      // The text ends at a NUL, and an unscored long line holds no window.
      {"hello", std::string("hello\0hello", 11), std::string("[hello]\0hello", 13)},
      {"hello", std::string(300, 'x') + "hello", std::string(300, 'x') + "hello"},
  };
  for (const auto& testCase : kCases) {
    CFuzzyMatcher matcher;
    matcher.SetPattern(testCase.pszPattern);
    EXPECT_EQ(Bracketed(matcher, testCase.line), testCase.strMarked) << testCase.pszPattern << " / " << testCase.line;
  }
  // Lines of any length are scored with --whole-lines, and marked so.
  CFuzzyMatcher matcher;
  matcher.SetPattern("hello");
  EXPECT_EQ(Bracketed(matcher, std::string(300, 'x') + "hello", true), std::string(300, 'x') + "[hello]");
}

TEST(ScoreExplanation, ListsTheFirstWindowsOfALongSearchTextAndCountsThemAll) {
  // Half a megabyte of words: a million windows, of which the explanation
  // lists a thousand of each size; its sums and score are still the
  // scorer's.
  std::mt19937 random(5);
  static const char* const kWords[] = {"disk", "full", "error", "while", "writing", "the", "log", "file"};
  std::string strPattern;
  while (strPattern.size() < 512 * 1024) strPattern += std::string(kWords[random() % 8]) + " ";
  CFuzzyMatcher matcher;
  matcher.SetPattern(strPattern);
  const std::string strLine = "error: the disk is full, writing stopped";
  const ScoreExplanation explanation = ExplainScore(matcher, strLine);
  EXPECT_TRUE(SameScore(explanation.dScore, matcher.Score(strLine)));
  EXPECT_EQ(explanation.windows.size(), 2u * ScoreExplanation::kMaxListedWindows);
  EXPECT_EQ(explanation.windows.size() + static_cast<std::size_t>(explanation.nUnlisted1 + explanation.nUnlisted2),
            2 * explanation.strPattern.size() - 6);  // every window of 3 and of 5 bytes of the normalised text
  EXPECT_GT(explanation.nCounted1, ScoreExplanation::kMaxListedWindows);

  const std::string strText = FormatScoreExplanation(explanation, AsIs);
  EXPECT_LT(strText.size(), std::size_t{100 * 1024});
  EXPECT_NE(strText.find(" bytes more"), std::string::npos);
  EXPECT_NE(strText.find("  ... and " + std::to_string(explanation.nUnlisted1) + " more 3-byte windows, not listed"),
            std::string::npos);
  EXPECT_NE(strText.find("  ... and " + std::to_string(explanation.nUnlisted2) + " more 5-byte windows, not listed"),
            std::string::npos);
}

TEST(ScoreExplanation, AgreesWithTheScorerOnRandomLines) {
  // Bytes that normalise in every way: letters of both cases, digits,
  // blanks and punctuation, the umlauts that fold, and bytes that stay.
  const std::string kAlphabet = std::string("abcAB ,.;:[]x0\t") + "\xC4\xE4\x8E\x84\xDF\xFF";
  std::mt19937 random(20240611);
  const auto randomText = [&](std::size_t nLength) {
    std::string strText;
    for (std::size_t i = 0; i < nLength; ++i) {
      strText.push_back(kAlphabet[std::uniform_int_distribution<std::size_t>(0, kAlphabet.size() - 1)(random)]);
    }
    return strText;
  };
  CFuzzyMatcher matcher;
  for (int nPattern = 0; nPattern < 200; ++nPattern) {
    // Short patterns, those of 6 and 7 bytes where the second size changes,
    // and long ones with more distinct windows than the scorer's tables.
    const std::size_t nLength = nPattern % 10 == 9 ? 90 : static_cast<std::size_t>(nPattern % 12);
    const std::string strPattern = randomText(nLength);
    matcher.SetPattern(strPattern);
    for (int nLine = 0; nLine < 50; ++nLine) {
      const std::string strLine = randomText(std::uniform_int_distribution<std::size_t>(0, 40)(random));
      const ScoreExplanation explanation = ExplainScore(matcher, strLine);
      ASSERT_TRUE(SameScore(explanation.dScore, matcher.Score(strLine)))
          << "pattern [" << strPattern << "] line [" << strLine << "]: " << explanation.dScore << " against "
          << matcher.Score(strLine);
      // A line holds marked parts exactly when it holds a window found.
      ASSERT_EQ(WindowSpansInLine(matcher, strLine).empty(), explanation.FoundWeight() == 0)
          << "pattern [" << strPattern << "] line [" << strLine << "]";
      if (strLine.empty()) continue;
      // The counts are those of the plain count over the same scored text.
      int nCounted1 = 0;
      int nCounted2 = 0;
      const int nFound1 = CFuzzyMatcher::CountHits(explanation.strScoredText.c_str(), matcher.Pattern().c_str(),
                                                   matcher.PatternLength(), matcher.GramSize1(), nCounted1);
      const int nFound2 = CFuzzyMatcher::CountHits(explanation.strScoredText.c_str(), matcher.Pattern().c_str(),
                                                   matcher.PatternLength(), matcher.GramSize2(), nCounted2);
      ASSERT_EQ(explanation.nGramSize1 * explanation.nCounted1, nCounted1);
      ASSERT_EQ(explanation.nGramSize2 * explanation.nCounted2, nCounted2);
      ASSERT_EQ(explanation.nGramSize1 * explanation.nFound1, nFound1);
      ASSERT_EQ(explanation.nGramSize2 * explanation.nFound2, nFound2);
      const std::string strText = FormatScoreExplanation(explanation, AsIs);
      ASSERT_NE(strText.find("Shown as " + FormatScoreText(static_cast<float>(matcher.Score(strLine))) + "\n"),
                std::string::npos)
          << strText;
    }
  }
}

}  // namespace
}  // namespace wendax
