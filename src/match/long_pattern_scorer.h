#pragma once
// CLongPatternScorer: the found weight of a pattern with more distinct byte
// pairs or windows than the 64-bit sets of CWindowScorer hold (patterns of
// about 65 bytes and more), by looking its windows up in a hash table.
//
// The pattern's distinct counted windows go into an open-addressing table
// with their weights; a line is scored by looking up each window of its
// scored text, each distinct one found counting once: exact, since a window
// occurs in the scored text exactly when it is one of the text's windows.
// Preparing is linear in the pattern's length, a line in its own.
//
// A hit test needs less than the score, and most lines are far from a long
// pattern's threshold, so bounds of the found weight come first, each
// cheaper than the next, and a line whose bound is below the weight the
// threshold asks for goes no further:
//
//   1. its length: the scored text has a window of each size at so many
//      places, each place finds one distinct window at most, so at most
//      that many of the heaviest ones;
//   2. the pattern's pairs it holds: a window can only stand where all its
//      pairs do, so only the places whose pairs are all the pattern's can
//      find one (one bit per raw byte pair, in a bitmap of 8 KiB);
//   3. the pattern's 3-byte windows it may hold: of those places, only the
//      ones whose 3-byte windows (both 3-byte windows of a 5-byte one) are
//      in a bitmap of the pattern's 3-byte windows by a hash of their
//      bytes. A bit shared with another window only lets more through.
//
// Each bound is a count of places turned into the weight of that many of
// the heaviest windows, so it never falls below the found weight; only the
// places left after the third are looked up in the table.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "match/window_places.h"
#include "read/read_batch.h"

namespace wendax {

class CLongPatternScorer {
 public:
  // The longest line that is scored (CFuzzyMatcher::kMaxScoredLineLength).
  static constexpr std::size_t kMaxLineLength = 253;

  // Prepares the counted windows of `pattern` (already normalised) for the
  // window sizes 3 and `nGramSize2` (2 or 5).
  void Prepare(std::string_view pattern, int nGramSize2);

  // n times the number of counted windows of both sizes found in the scored
  // text of `line`, which holds 1 to 253 bytes and no NUL.
  int FoundWeight(std::string_view line) const { return FoundWeightFrom(line, 0); }

  // The found weight of `line` when it is at least `nFloor`; otherwise some
  // value below `nFloor` (a bound), mostly computed with far less work.
  int FoundWeightFrom(std::string_view line, int nFloor) const;

  // FoundWeightFrom for a line that the bounds of its length and of the
  // pairs a reader marked (BoundMarkedReads, with tables made from
  // Pairs()) have let through: the bounds from its exact pairs on.
  int FoundWeightOfMarked(std::string_view line, int nFloor) const { return WeightOfPairs(line, nFloor); }

  // What BoundMarkedReads needs of the pattern.
  const CHeaviestWindows& Heaviest() const { return m_heaviest; }
  const std::uint8_t* FirstPairMarks() const { return m_abFirstPair.data(); }

  // The pattern's distinct pairs, in order of first occurrence.
  const std::vector<std::array<unsigned char, 2>>& Pairs() const { return m_pairs; }

 private:
  // The bounds from the line's pairs on, and the exact weight.
  int WeightOfPairs(std::string_view line, int nFloor) const;

  static constexpr std::size_t kMaxPlaces = kMaxLineLength + 1;  // pairs of the longest scored text
  static constexpr unsigned kTripleHashBits = 16;

  static std::uint64_t WindowKey(const unsigned char* pBytes, int n);
  std::size_t FindSlot(std::uint64_t nKey) const;  // its slot, or that of the empty slot where it would go
  static std::size_t TripleHash(const unsigned char* pBytes);

  int m_nGramSize2 = 5;
  // The distinct counted windows, each packed with its size into a key
  // (never 0), in a table of a power of two slots, with their weights.
  std::vector<std::uint64_t> m_windowKeys;  // 0: empty
  std::vector<int> m_windowWeights;
  CHeaviestWindows m_heaviest;
  std::vector<std::array<unsigned char, 2>> m_pairs;  // the distinct pairs, in order of first occurrence
  // By the raw line bytes a, b (a | b << 8), marked (0x80) where their
  // normalised pair is one of the pattern's, else 0.
  std::vector<std::uint8_t> m_rawPairMarks;
  // By a line's first byte: the scored text's first pair (the byte raw,
  // then normalised) is one of the pattern's: marked as above.
  std::array<std::uint8_t, 256> m_abFirstPair{};
  // Bit TripleHash of every 3-byte window of the pattern, counted or not.
  std::vector<std::uint64_t> m_tripleBits;
};

}  // namespace wendax
