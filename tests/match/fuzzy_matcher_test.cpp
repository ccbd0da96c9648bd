// The scorer against its worked examples and the rules behind them.

#include "match/fuzzy_matcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wendax {
namespace {

struct ScoreCase {
  std::string strPattern;
  std::string strLine;
  double dExpected;  // exact: compared with ==
};

class ScoreExamples : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreExamples, ScoreIsExactToTheLastDigit) {
  const ScoreCase& example = GetParam();
  CFuzzyMatcher matcher;
  matcher.SetPattern(example.strPattern);
  EXPECT_EQ(matcher.Score(example.strLine), example.dExpected)
      << "pattern '" << example.strPattern << "', line '" << example.strLine << "'";
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, ScoreExamples,
    ::testing::Values(ScoreCase{"hello", "Hello World", 100.0}, ScoreCase{"hello", "help", 41.17647058823529},
                      ScoreCase{"hello", "yellow", 70.58823529411765}, ScoreCase{"hello", "hallo", 41.17647058823529},
                      ScoreCase{"hello", "HELLO!", 100.0}, ScoreCase{"hello", "h e l l o", 0.0},
                      ScoreCase{"hello world", "world, hello", 63.63636363636363},
                      ScoreCase{"hello world", "hello", 31.818181818181817},
                      ScoreCase{"hello world", "Hello, wonderful world", 100.0},
                      // 'Ärger' in code page 1252: upper- and lower-case A umlaut fold.
                      ScoreCase{"\xC4rger", "\xE4rger", 100.0}, ScoreCase{"\xC4rger", "\xC4RGER", 100.0},
                      // Code page 437's umlauts fold too, but sharp s only matches itself.
                      ScoreCase{"\x8E\x8E", "\x84\x84", 100.0}, ScoreCase{"\xDF\xDF", "ss", 0.0},
                      // The line's first byte stands twice, so 'o' holds the window 'oo'.
                      ScoreCase{"oo", "o", 100.0}, ScoreCase{"oo", "zoo", 100.0}, ScoreCase{"oo", "Oo", 100.0},
                      // A two-byte pattern has one 2-window: all or nothing.
                      ScoreCase{"ab", "xab", 100.0}, ScoreCase{"ab", "ba", 0.0},
                      // Punctuation is a blank in pattern and line alike.
                      ScoreCase{"a,b", "a b", 100.0}, ScoreCase{"a b", "a;b", 100.0}, ScoreCase{"a,b", "a,", 50.0},
                      // A line's first byte stands unchanged before the normalised line:
                      // a leading blank gives two blanks, a leading tab a tab and a blank.
                      ScoreCase{"  x", " x", 100.0}, ScoreCase{"  x", "\tx", 28.57142857142857}));

TEST(FuzzyMatcherLimits, LinesOfMoreThan253BytesAndEmptyLinesScoreZero) {
  CFuzzyMatcher matcher;
  matcher.SetPattern("aaa");
  EXPECT_EQ(matcher.Score(std::string(253, 'a')), 100.0);
  EXPECT_EQ(matcher.Score(std::string(254, 'a')), 0.0);
  EXPECT_EQ(matcher.Score(""), 0.0);
  // The text ends at its first NUL byte.
  EXPECT_EQ(matcher.Score(std::string("aaa\0", 4) + std::string(300, 'b')), 100.0);
}

TEST(FuzzyMatcherLimits, OneBytePatternCountsNoWindowAndScoresNotANumber) {
  CFuzzyMatcher matcher;
  matcher.SetPattern("a");
  EXPECT_TRUE(std::isnan(matcher.Score("a")));
  EXPECT_TRUE(std::isnan(matcher.Score("banana")));
  // Lines that are not scored at all keep their 0.0.
  EXPECT_EQ(matcher.Score(""), 0.0);
  EXPECT_EQ(matcher.Score(std::string(254, 'a')), 0.0);
}

TEST(FuzzyMatcherPattern, SecondWindowSizeIsFiveFromSevenBytesOn) {
  CFuzzyMatcher matcher;
  matcher.SetPattern("abcdef");
  EXPECT_EQ(matcher.GramSize1(), 3);
  EXPECT_EQ(matcher.GramSize2(), 2);
  matcher.SetPattern("abcdefg");
  EXPECT_EQ(matcher.GramSize2(), 5);
  // Normalising keeps the length: punctuation becomes blanks.
  matcher.SetPattern("A-B:C[d]");
  EXPECT_EQ(matcher.Pattern(), "a b c d ");
  EXPECT_EQ(matcher.PatternLength(), 8);
}

struct CountCase {
  std::string strPattern;  // already normalised
  int n;
  int nExpectedCounted;  // n times the counted windows
};

class CountHitsSkipRule : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountHitsSkipRule, CountsWindowsThatDoNotSpanABlank) {
  const CountCase& example = GetParam();
  int nCounted = -1;
  // Scored against the pattern itself, every counted window is found.
  const int nFound = CFuzzyMatcher::CountHits(example.strPattern.c_str(), example.strPattern.c_str(),
                                              static_cast<int>(example.strPattern.size()), example.n, nCounted);
  EXPECT_EQ(nCounted, example.nExpectedCounted);
  EXPECT_EQ(nFound, example.nExpectedCounted);
}

INSTANTIATE_TEST_SUITE_P(Windows, CountHitsSkipRule,
                         ::testing::Values(
                             // 'hello world': 'o w' skipped, 8 of 9 3-windows counted; of the
                             // 5-windows 'llo w' is skipped with the two after it, 4 counted.
                             CountCase{"hello world", 3, 24}, CountCase{"hello world", 5, 20},
                             // 'ab cdefg': 'b c' skipped; 'ab cd' and 'b cde' counted, since
                             // the rule looks only at the second-last byte.
                             CountCase{"ab cdefg", 3, 15}, CountCase{"ab cdefg", 5, 20},
                             // 'a b': its only 3-window is skipped, both 2-windows count.
                             CountCase{"a b", 3, 0}, CountCase{"a b", 2, 4},
                             // Too short for the window size: nothing counted.
                             CountCase{"ab", 3, 0}, CountCase{"a", 2, 0}));

TEST(FuzzyMatcherNormalise, ByteClassesMapAsTheTableSays) {
  struct Mapping {
    unsigned char from;
    unsigned char to;
  };
  const Mapping mappings[] = {
      {0x01, 0x20}, {0x09, 0x20}, {0x20, 0x20}, {0x21, 0x20}, {0x2F, 0x20},  // below '0'
      {'0', '0'},   {'9', '9'},   {':', 0x20},  {'?', 0x20},  {'@', '@'},   {'A', 'a'},   {'Z', 'z'},
      {'[', 0x20},  {'\\', '\\'}, {']', 0x20},  {'^', '^'},   {'`', '`'},   {'a', 'a'},   {'{', '{'},
      {0x7F, 0x7F}, {0x8E, 0x84}, {0x99, 0x94}, {0x9A, 0x81}, {0xC4, 0xE4}, {0xD6, 0xF6}, {0xDC, 0xFC},
      {0xDF, 0xDF}, {0xC9, 0xC9}, {0xE4, 0xE4}, {0xFF, 0xFF},
  };
  for (const Mapping& mapping : mappings) {
    EXPECT_EQ(CFuzzyMatcher::NormaliseByte(mapping.from), mapping.to) << "byte " << int{mapping.from};
  }
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_NE(CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(byte)), 0) << byte;
  }
}

TEST(FuzzyMatcherNormalise, WorksInPlaceAndKeepsTheLength) {
  char text[] = "Hello, World!";
  EXPECT_EQ(CFuzzyMatcher::Normalise(text, text), 13);
  EXPECT_STREQ(text, "hello  world ");
  char empty[] = "";
  EXPECT_EQ(CFuzzyMatcher::Normalise(empty, empty), 0);
}

}  // namespace
}  // namespace wendax
