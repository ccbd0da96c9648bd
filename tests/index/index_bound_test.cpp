// The bound that lets the index skip a block, against the scorer: the
// weight of the search text's windows whose keys a block holds is never
// below the found weight of any of its lines, so no block that holds a hit
// is ever skipped.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "index/window_keys.h"
#include "index_fixture.h"
#include "match/score_explanation.h"

namespace wendax {
namespace {

// U of the block whose lines gave `blockKeys` (sorted, distinct).
int BlockBound(const std::vector<WeightedKey>& patternKeys, const std::vector<WindowKey>& blockKeys) {
  int nBound = 0;
  for (const WeightedKey& key : patternKeys) {
    if (std::binary_search(blockKeys.begin(), blockKeys.end(), key.key)) nBound += key.nWeight;
  }
  return nBound;
}

TEST(IndexBoundTest, NeverBelowTheFoundWeightOfALineOfTheBlock) {
  std::mt19937 random(7);
  for (int nCase = 0; nCase < 300; ++nCase) {
    CFuzzyMatcher matcher;
    matcher.SetPattern(testing::RandomSearchText(random));
    const std::vector<WeightedKey> patternKeys = PatternKeys(matcher);
    int nWeight = 0;
    for (const WeightedKey& key : patternKeys) nWeight += key.nWeight;
    std::vector<std::string> lines;
    std::vector<WindowKey> blockKeys;
    for (int i = 0; i < 16; ++i) {
      std::string strLine = testing::RandomLine(random);
      strLine = strLine.substr(0, strLine.find('\0'));
      AppendLineKeys(strLine, blockKeys);
      lines.push_back(strLine);
    }
    std::sort(blockKeys.begin(), blockKeys.end());
    blockKeys.erase(std::unique(blockKeys.begin(), blockKeys.end()), blockKeys.end());
    const int nBound = BlockBound(patternKeys, blockKeys);
    const HitRule rule = matcher.MakeHitRule(static_cast<double>(random() % 100));
    for (const std::string& strLine : lines) {
      const ScoreExplanation explanation = ExplainScore(matcher, strLine);
      ASSERT_EQ(explanation.CountedWeight(), nWeight) << matcher.Pattern();
      if (explanation.outcome != ScoreExplanation::Outcome::kScored) continue;
      ASSERT_LE(explanation.FoundWeight(), nBound) << matcher.Pattern() << " in " << strLine;
      double dScore = 0.0;
      if (matcher.IsHit(strLine, rule, dScore)) {
        ASSERT_GE(nBound, rule.nMinFoundWeight) << strLine;
      }
    }
  }
}

// The windows that decide a score lie at the scored text's very start
// (the line's first byte, as it is, then normalised) and across blanks.
TEST(IndexBoundTest, KeysOfTheScoredTextHoldTheWindowsThatScore) {
  struct Case {
    const char* pszPattern;
    const char* pszLine;
  };
  const Case kCases[] = {
      {"oo", "o"},       // the first byte twice makes the only window
      {"hhe", "hello"},  // raw first byte, then normalised
      {"hello world", "world, hello"},
      {"a,b", "a b"},            // punctuation is a blank
      {"\xE4rger", "\xC4RGER"},  // umlauts fold
      {"ab cdefg", "xab cdefgx"},
  };
  for (const Case& testCase : kCases) {
    CFuzzyMatcher matcher;
    matcher.SetPattern(testCase.pszPattern);
    std::vector<WindowKey> keys;
    AppendLineKeys(testCase.pszLine, keys);
    std::sort(keys.begin(), keys.end());
    const ScoreExplanation explanation = ExplainScore(matcher, testCase.pszLine);
    ASSERT_GT(explanation.FoundWeight(), 0) << testCase.pszPattern;
    EXPECT_GE(BlockBound(PatternKeys(matcher), keys), explanation.FoundWeight()) << testCase.pszPattern;
  }
}

}  // namespace
}  // namespace wendax
