#pragma once
// The keys under which the index files the windows of a line, and the
// windows of a search text with their weights.
//
// A line's scored text (its first byte as it is, then the whole line
// normalised: CFuzzyMatcher::BuildScoredText) holds a window of the search
// text exactly when it holds the window's bytes somewhere. The index keeps,
// for each block of lines, the keys of every 2-, 3- and 5-byte run of bytes
// of the scored texts of its lines; a window of the search text is "present"
// in a block when its key is. Keys of 2- and 3-byte runs are the bytes
// themselves; 5-byte runs are hashed into kQuintKeyBits bits, so two runs
// may share a key. That only makes a window look present where it is not:
// the bound it gives stays an upper bound, and no hit is ever lost.

#include <cstdint>
#include <string_view>
#include <vector>

#include "match/fuzzy_matcher.h"

namespace wendax {

using WindowKey = std::uint32_t;

inline constexpr int kQuintKeyBits = 22;

// The key of the n bytes at pBytes (n is 2, 3 or 5).
inline WindowKey KeyOfWindow(const unsigned char* pBytes, int n) {
  if (n == 2) return 0x01000000u | static_cast<WindowKey>(pBytes[0]) << 8 | pBytes[1];
  if (n == 3)
    return 0x02000000u | static_cast<WindowKey>(pBytes[0]) << 16 | static_cast<WindowKey>(pBytes[1]) << 8 | pBytes[2];
  std::uint64_t nBytes = 0;
  for (int i = 0; i < 5; ++i) nBytes = nBytes << 8 | pBytes[i];
  return 0x03000000u | static_cast<WindowKey>((nBytes * 0x9E3779B97F4A7C15ull) >> (64 - kQuintKeyBits));
}

// Appends the key of every 2-, 3- and 5-byte run of the scored text of
// `line` to `keys` (repeats included). Lines that are not scored (empty, or
// longer than CFuzzyMatcher::kMaxScoredLineLength) score 0.0 whatever they
// hold and add nothing. `line` holds no NUL.
void AppendLineKeys(std::string_view line, std::vector<WindowKey>& keys);

// A distinct key among the counted windows of a search text, and the weight
// that finding it adds to a line's found weight: the window's size for each
// counted window under this key.
struct WeightedKey {
  WindowKey key = 0;
  int nWeight = 0;
};

// The counted windows of `matcher`'s pattern by key, walked as the scorer
// walks them (CFuzzyMatcher::VisitWindows): their weights add up to
// matcher's counted weight. In ascending order of key.
std::vector<WeightedKey> PatternKeys(const CFuzzyMatcher& matcher);

}  // namespace wendax
