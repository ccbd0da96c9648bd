// Window keys of lines and of the search text.

#include "index/window_keys.h"

#include <algorithm>

namespace wendax {

// Cuts lines and the search text into windows and keys both through KeyOfWindow, so equal bytes
// meet under equal keys. Lines are cut in all three sizes because a pattern uses 3 and, depending
// on its length, 5 or 2.
void AppendLineKeys(std::string_view line, std::vector<WindowKey>& keys) {
  if (line.empty() || line.size() > CFuzzyMatcher::kMaxScoredLineLength) return;
  unsigned char scored[CFuzzyMatcher::kMaxScoredLineLength + 1];
  scored[0] = static_cast<unsigned char>(line[0]);
  for (std::size_t i = 0; i < line.size(); ++i) {
    scored[i + 1] = CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(line[i]));
  }
  const std::size_t nLength = line.size() + 1;
  for (const int n : {2, 3, 5}) {
    const auto nSize = static_cast<std::size_t>(n);
    // Adding to i, not subtracting from nLength, keeps the unsigned arithmetic from wrapping: a
    // one-byte line has two scored bytes and yields one 2-byte key.
    for (std::size_t i = 0; i + nSize <= nLength; ++i) keys.push_back(KeyOfWindow(scored + i, n));
  }
}

std::vector<WeightedKey> PatternKeys(const CFuzzyMatcher& matcher) {
  std::vector<WeightedKey> keys;
  const std::string& strPattern = matcher.Pattern();
  const auto* pPattern = reinterpret_cast<const unsigned char*>(strPattern.c_str());
  for (const int n : {matcher.GramSize1(), matcher.GramSize2()}) {
    CFuzzyMatcher::VisitWindows(strPattern.c_str(), matcher.PatternLength(), n,
                                [&](int nStart, CFuzzyMatcher::WindowUse use) {
                                  if (use != CFuzzyMatcher::WindowUse::kCounted) return;
                                  keys.push_back({KeyOfWindow(pPattern + nStart, n), n});
                                });
  }
  // The merge below compares only with the last entry, so equal keys must be adjacent.
  std::sort(keys.begin(), keys.end(), [](const WeightedKey& a, const WeightedKey& b) { return a.key < b.key; });
  std::vector<WeightedKey> merged;
  for (const WeightedKey& key : keys) {
    if (!merged.empty() && merged.back().key == key.key) {
      // Pattern "aaaa" counts "aaa" twice and "aa" three times: two entries, each of weight 6.
      merged.back().nWeight += key.nWeight;
    } else {
      merged.push_back(key);
    }
  }
  return merged;
}

}  // namespace wendax
