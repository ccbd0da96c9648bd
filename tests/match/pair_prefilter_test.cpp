// The pair prefilter against the pairs a line really holds: never one
// missing, and none too many where nothing can alias.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "match/fuzzy_matcher.h"
#include "match/pair_prefilter.h"

namespace wendax {
namespace {

using PairList = std::vector<std::array<unsigned char, 2>>;

// The distinct pairs of a normalised pattern, in order of first occurrence.
PairList PairsOf(const std::string& strPattern) {
  PairList pairs;
  for (std::size_t i = 0; i + 1 < strPattern.size(); ++i) {
    const std::array<unsigned char, 2> pair{static_cast<unsigned char>(strPattern[i]),
                                            static_cast<unsigned char>(strPattern[i + 1])};
    bool bKnown = false;
    for (const auto& known : pairs) bKnown = bKnown || known == pair;
    if (!bKnown) pairs.push_back(pair);
  }
  return pairs;
}

// The pairs (as bits k + 1) that occur as adjacent bytes of the normalised line.
std::uint64_t PairsPresent(const PairList& pairs, const std::string& strLine) {
  std::uint64_t present = 0;
  for (std::size_t i = 0; i + 1 < strLine.size(); ++i) {
    const unsigned char first = CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(strLine[i]));
    const unsigned char second = CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(strLine[i + 1]));
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      if (pairs[k][0] == first && pairs[k][1] == second) present |= std::uint64_t{1} << (k + 1);
    }
  }
  return present;
}

std::string RandomLine(std::mt19937& random, const std::string& strCommon) {
  std::string strLine;
  const std::size_t nLength = 1 + random() % 253;
  for (std::size_t i = 0; i < nLength; ++i) {
    strLine += random() % 4 != 0 ? strCommon[random() % strCommon.size()] : static_cast<char>(1 + random() % 255);
  }
  return strLine;
}

TEST(PairPrefilter, NeverMissesAPairAndIsExactForLettersOfTheirOwnBucket) {
  const struct {
    const char* pszPattern;  // normalised
    bool bExact;             // letters only: every byte half pins its bucket
  } kCases[] = {
      {"abcdefgh", true},          // one group of buckets
      {"hellowrdquickbzf", true},  // two groups
      {"hello world", false},      // the blank's class aliases digits and more
      {"\xE4rger mit \xFC"
       "bel",
       false},  // umlauts, whose upper case is no ASCII letter
      {"x0 9y", false},
  };
  std::mt19937 random(12345);
  for (const auto& testCase : kCases) {
    const std::string strPattern = testCase.pszPattern;
    const PairList pairs = PairsOf(strPattern);
    CPairPrefilter prefilter;
    if (!prefilter.Prepare(pairs)) GTEST_SKIP() << "this processor has no AVX2";
    const std::string strCommon = strPattern + "ABCDEFGHLOWR\xC4\xDC,.:xyz";
    for (int n = 0; n < 3000; ++n) {
      const std::string strLine = RandomLine(random, strCommon);
      const std::uint64_t present = PairsPresent(pairs, strLine);
      const std::uint64_t possible = prefilter.PossiblePairs(strLine);
      ASSERT_EQ(present & ~possible, 0U) << "pattern '" << strPattern << "' line '" << strLine << "'";
      if (testCase.bExact) {
        ASSERT_EQ(possible, present) << "pattern '" << strPattern << "' line '" << strLine << "'";
      }
    }
  }
}

TEST(PairPrefilter, APairIsFoundAtEveryPlaceOfLinesOfEveryLength) {
  // Lines are looked at in blocks of 32 bytes and the last one is copied
  // apart: a pair across a block's end or at the line's end counts, and
  // the byte after the line never pairs with its last one (a NUL would
  // pass for the blank of "a ").
  const PairList pairs = PairsOf("a bcdefghij");
  CPairPrefilter prefilter;
  if (!prefilter.Prepare(pairs)) GTEST_SKIP() << "this processor has no AVX2";
  for (std::size_t nLength = 1; nLength <= 100; ++nLength) {
    const std::string strFiller(nLength, 'x');
    EXPECT_EQ(prefilter.PossiblePairs(strFiller), 0U) << nLength;
    EXPECT_EQ(prefilter.PossiblePairs(strFiller.substr(0, nLength - 1) + "a"), 0U) << nLength;
    for (std::size_t nAt = 0; nAt + 2 <= nLength; ++nAt) {
      std::string strLine = strFiller;
      strLine.replace(nAt, 2, "IJ");  // the last pair, in upper case
      EXPECT_EQ(prefilter.PossiblePairs(strLine), std::uint64_t{1} << pairs.size()) << nLength << " at " << nAt;
    }
  }
}

// The pairs (first, second) with first from `firsts` and second from `seconds`.
PairList AllPairs(const std::string& strFirsts, const std::string& strSeconds) {
  PairList pairs;
  for (const char first : strFirsts) {
    for (const char second : strSeconds) {
      pairs.push_back({static_cast<unsigned char>(first), static_cast<unsigned char>(second)});
    }
  }
  return pairs;
}

TEST(PairPrefilter, EveryGroupOfBucketsUpToSixtyThreePairsIsExactForLetters) {
  // From one group of eight buckets to all eight groups: a pair of each
  // group must be found where it stands and nowhere else, whatever the
  // other groups hold.
  std::mt19937 random(64);
  for (const std::size_t nPairs : {1, 8, 9, 17, 25, 33, 41, 49, 57, 63}) {
    PairList pairs = AllPairs("abcdefghi", "abcdefg");  // 63 pairs of letters
    pairs.resize(nPairs);
    CPairPrefilter prefilter;
    if (!prefilter.Prepare(pairs)) GTEST_SKIP() << "this processor has no AVX2";
    for (int n = 0; n < 400; ++n) {
      const std::string strLine = RandomLine(random, "abcdefghiABCDEFGHIjz ,");
      ASSERT_EQ(prefilter.PossiblePairs(strLine), PairsPresent(pairs, strLine))
          << nPairs << " pairs, line '" << strLine << "'";
    }
    // The last pair alone, in a line of filler, at every place.
    for (std::size_t nAt = 0; nAt + 2 <= 70; ++nAt) {
      std::string strLine(70, 'z');
      strLine[nAt] = static_cast<char>(pairs.back()[0]);
      strLine[nAt + 1] = static_cast<char>(pairs.back()[1]);
      ASSERT_EQ(prefilter.PossiblePairs(strLine), std::uint64_t{1} << nPairs) << nPairs << " pairs, at " << nAt;
    }
  }
}

TEST(PairPrefilter, DeclinesMorePairsThanAPairSetHolds) {
  CPairPrefilter prefilter;
  EXPECT_FALSE(prefilter.Prepare(AllPairs("abcdefgh", "abcdefgh")));  // 64 pairs
  EXPECT_FALSE(prefilter.Prepare({}));
}

}  // namespace
}  // namespace wendax
