#pragma once
// The places of a line's scored text where the pattern's windows may stand,
// and the bound of the found weight that a count of such places gives.
//
// A window of 3 bytes stands on two adjacent byte pairs of the scored text,
// one of 5 bytes on four (two 3-byte windows two apart), one of 2 bytes on
// one: it can only occur at a place where all of its pairs are pairs of the
// pattern. Each place finds one distinct window at most, so a line with k3
// places for 3-byte windows and k2 for the second size finds at most the
// weight of the k3 heaviest distinct 3-byte windows and the k2 heaviest of
// the second size (HeaviestWindows::Bound): never less than its found
// weight, whichever pairs a scorer takes for the pattern's, as long as
// every pair of the pattern is among them.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "read/chunk_marks.h"
#include "read/read_batch.h"

namespace wendax {

// std::popcount, written out: without a processor option it becomes a
// library call.
inline std::size_t BitCount(std::uint64_t nBits) {
  nBits -= nBits >> 1 & 0x5555555555555555ull;
  nBits = (nBits & 0x3333333333333333ull) + (nBits >> 2 & 0x3333333333333333ull);
  nBits = (nBits + (nBits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<std::size_t>((nBits * 0x0101010101010101ull) >> 56);
}

// A set of places of a scored text (up to 256), a bit each.
struct PlaceSet {
  static constexpr std::size_t kWords = 4;
  std::uint64_t words[kWords] = {};

  void Set(std::size_t j) { words[j / 64] |= std::uint64_t{1} << (j % 64); }
  // The places j of this set where j + nApart is in it too.
  PlaceSet AndApart(unsigned nApart, std::size_t nWords) const {
    PlaceSet result;
    for (std::size_t w = 0; w < nWords; ++w) {
      const std::uint64_t next = w + 1 < kWords ? words[w + 1] : 0;
      result.words[w] = words[w] & (words[w] >> nApart | next << (64 - nApart));
    }
    return result;
  }
  std::size_t Count(std::size_t nWords) const {
    std::size_t nCount = 0;
    for (std::size_t w = 0; w < nWords; ++w) nCount += BitCount(words[w]);
    return nCount;
  }
  // Calls fnPlace(j) for each place, in order.
  template <class Visit>
  void ForEach(std::size_t nWords, Visit fnPlace) const {
    for (std::size_t w = 0; w < nWords; ++w) {
      for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        fnPlace(64 * w + static_cast<std::size_t>(std::countr_zero(bits)));
      }
    }
  }
};

// The weight of the k heaviest distinct counted windows of each size.
class CHeaviestWindows {
 public:
  static constexpr std::size_t kMaxPlaces = 254;  // pairs of the longest scored text

  // From the weights of the distinct counted windows of each size.
  void Set(std::vector<int> thirds, std::vector<int> seconds) {
    for (auto [pWeights, pSums] : {std::pair{&thirds, &m_anThirds}, std::pair{&seconds, &m_anSeconds}}) {
      std::sort(pWeights->begin(), pWeights->end(), std::greater<>());
      (*pSums)[0] = 0;
      for (std::size_t k = 1; k < pSums->size(); ++k) {
        (*pSums)[k] = (*pSums)[k - 1] + (k <= pWeights->size() ? (*pWeights)[k - 1] : 0);
      }
    }
  }

  // The most nThirds places of 3-byte windows and nSeconds of the second
  // size can find.
  int Bound(std::size_t nThirds, std::size_t nSeconds) const { return m_anThirds[nThirds] + m_anSeconds[nSeconds]; }

  // The rule by which a reader may pass over the reads that cannot find
  // nWeight: a line with c places of two adjacent marked pairs has its
  // 3-byte windows at those or at its first; with d of those places that
  // have another two further, its 5-byte windows (a 3-byte one and another
  // two further) stand at those d or at its first; with d marked pairs,
  // its 2-byte windows at those or at its first. So it finds at most
  // Bound(c + 1, d + 1). False when a line without any such place may find
  // that much.
  bool MakePassOverRule(int nWeight, int nGramSize2, PassOverRule& rule) const {
    rule.bSecondIsPairs = nGramSize2 == 2;
    for (std::size_t c = 0; c < PassOverRule::kCounts; ++c) {
      const std::size_t nMostThirds = std::min(c + 1, kMaxPlaces);
      // Pairs stand at least wherever two adjacent marked ones do.
      const std::size_t nMostSeconds = rule.bSecondIsPairs ? kMaxPlaces : nMostThirds;
      std::size_t d = 0;
      while (d < nMostSeconds && Bound(nMostThirds, d + 1) < nWeight) ++d;
      rule.anLeastSecond[c] = d < nMostSeconds ? static_cast<std::uint16_t>(d) : PassOverRule::kNever;
    }
    return rule.anLeastSecond[0] != 0;
  }

  // The most a line of nLength bytes can find: its scored text, a byte
  // longer, has so many places of each size.
  int BoundOfLength(std::size_t nLength, int nGramSize2) const {
    const auto nSecondSize = static_cast<std::size_t>(nGramSize2);
    return Bound(nLength >= 2 ? nLength - 1 : 0, nLength + 2 >= nSecondSize ? nLength + 2 - nSecondSize : 0);
  }

 private:
  std::array<int, kMaxPlaces + 1> m_anThirds{};
  std::array<int, kMaxPlaces + 1> m_anSeconds{};
};

// The bound of a line whose scored text holds the pattern's pairs (or
// pairs taken for them) at the places of `pairs` (nWords words of them).
inline int BoundOfPairPlaces(const PlaceSet& pairs, std::size_t nWords, int nGramSize2,
                             const CHeaviestWindows& heaviest) {
  const PlaceSet thirds = pairs.AndApart(1, nWords);
  if (nGramSize2 != 5) return heaviest.Bound(thirds.Count(nWords), pairs.Count(nWords));
  return heaviest.Bound(thirds.Count(nWords), thirds.AndApart(2, nWords).Count(nWords));
}

// The bound of read nRead of a batch with pair marks (which hold every pair
// of the pattern), whose scored text's first pair (the raw first byte,
// then its normalised self) is the pattern's when bFirstPair: the scored
// text's pair j, from 1 on, is the line's bytes j - 1 and j. Most lines are
// shorter than 64 bytes, and take one word. `count` counts the bits of a
// word (std::popcount, or an instruction where the caller's code has it).
template <class Count>
__attribute__((always_inline)) inline int BoundOfMarkedRead(const ReadBatch& batch, std::size_t nRead, bool bFirstPair,
                                                            int nGramSize2, const CHeaviestWindows& heaviest,
                                                            Count count) {
  const ReadBatch::Range& read = batch.reads[nRead];
  const std::size_t nLength = read.nLength;  // 1 to 253: pairs 0 to nLength - 1
  const std::size_t nStart = batch.nMarkBase + read.nBegin;
  const std::uint64_t* pMarks = batch.pPairMarks + nStart / 64;
  const unsigned nShift = nStart % 64;
  // Word w of the marks from nStart on.
  const auto marksFrom = [pMarks, nShift](std::size_t w) {
    return nShift == 0 ? pMarks[w] : pMarks[w] >> nShift | pMarks[w + 1] << (64 - nShift);
  };
  const std::uint64_t first = bFirstPair ? 1 : 0;
  if (nLength <= 64) {
    // Pairs 1 to nLength - 1: marks 0 to nLength - 2.
    const std::uint64_t pairs = (marksFrom(0) << 1 & (~std::uint64_t{0} >> (64 - nLength))) | first;
    const std::uint64_t thirds = pairs & pairs >> 1;
    if (nGramSize2 != 5) return heaviest.Bound(count(thirds), count(pairs));
    if (thirds == 0) return 0;  // no window of 3 bytes, so none of 5 either
    return heaviest.Bound(count(thirds), count(thirds & thirds >> 2));
  }
  PlaceSet pairs;
  const std::size_t nWords = (nLength + 63) / 64;
  std::uint64_t carry = first;
  for (std::size_t w = 0; w < nWords; ++w) {
    const std::uint64_t marks = marksFrom(w);
    pairs.words[w] = marks << 1 | carry;
    carry = marks >> 63;
  }
  // Only the line's own pairs.
  if (nLength % 64 != 0) pairs.words[nWords - 1] &= ~std::uint64_t{0} >> (64 - nLength % 64);
  return BoundOfPairPlaces(pairs, nWords, nGramSize2, heaviest);
}

// Bounds the reads [nFirst, nFirst + nCount) of a batch with pair marks
// made from the pattern's pairs by their lengths and marks: a read whose
// bound is below nFloor gets it in pnWeights[k - nFirst] (a read that is
// not scored gets 0), and the others (which need a closer look) go to
// pnLeft, in order; returns how many those are. `abFirstPair[b]` is not
// zero where the scored text of a line beginning with b begins with a
// pair of the pattern. Where the processor has them, with its bit-count
// and shift instructions.
std::size_t BoundMarkedReads(const ReadBatch& batch, std::size_t nFirst, std::size_t nCount, int nFloor,
                             const std::uint8_t* abFirstPair, int nGramSize2, const CHeaviestWindows& heaviest,
                             int* pnWeights, std::uint16_t* pnLeft);

}  // namespace wendax
