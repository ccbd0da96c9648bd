// Bounding the reads of a batch by the pairs the reader marked.

#include "match/window_places.h"

namespace wendax {

namespace {

// The loop of BoundMarkedReads, with the bit count its caller's code has.
template <class Count>
__attribute__((always_inline)) inline std::size_t BoundReads(const ReadBatch& batch, std::size_t nFirst,
                                                             std::size_t nCount, int nFloor,
                                                             const std::uint8_t* abFirstPair, int nGramSize2,
                                                             const CHeaviestWindows& heaviest, int* pnWeights,
                                                             std::uint16_t* pnLeft, Count count) {
  std::size_t nLeft = 0;
  const auto* pSpan = reinterpret_cast<const unsigned char*>(batch.pSpan);
  for (std::size_t k = 0; k < nCount; ++k) {
    const ReadBatch::Range& read = batch.reads[nFirst + k];
    // Empty and too long reads are not scored: their length less one
    // wraps round or lies beyond the longest scored line's.
    if (read.nLength - 1U >= CHeaviestWindows::kMaxPlaces - 1) {
      pnWeights[k] = 0;
      continue;
    }
    int nBound = heaviest.BoundOfLength(read.nLength, nGramSize2);
    if (nBound >= nFloor) {
      nBound = BoundOfMarkedRead(batch, nFirst + k, abFirstPair[pSpan[read.nBegin]] != 0, nGramSize2, heaviest, count);
    }
    pnWeights[k] = nBound;
    pnLeft[nLeft] = static_cast<std::uint16_t>(k);
    nLeft += nBound >= nFloor ? 1 : 0;
  }
  return nLeft;
}

#if defined(__x86_64__)
// Marks are made only where the processor has AVX2, and every processor
// with AVX2 has these too.
__attribute__((target("avx2,popcnt,bmi,bmi2"))) std::size_t BoundReadsWithInstructions(
    const ReadBatch& batch, std::size_t nFirst, std::size_t nCount, int nFloor, const std::uint8_t* abFirstPair,
    int nGramSize2, const CHeaviestWindows& heaviest, int* pnWeights, std::uint16_t* pnLeft) {
  return BoundReads(batch, nFirst, nCount, nFloor, abFirstPair, nGramSize2, heaviest, pnWeights, pnLeft,
                    [](std::uint64_t nBits) { return static_cast<std::size_t>(__builtin_popcountll(nBits)); });
}
#endif

}  // namespace

std::size_t BoundMarkedReads(const ReadBatch& batch, std::size_t nFirst, std::size_t nCount, int nFloor,
                             const std::uint8_t* abFirstPair, int nGramSize2, const CHeaviestWindows& heaviest,
                             int* pnWeights, std::uint16_t* pnLeft) {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi2")) {
    return BoundReadsWithInstructions(batch, nFirst, nCount, nFloor, abFirstPair, nGramSize2, heaviest, pnWeights,
                                      pnLeft);
  }
#endif
  return BoundReads(batch, nFirst, nCount, nFloor, abFirstPair, nGramSize2, heaviest, pnWeights, pnLeft,
                    [](std::uint64_t nBits) { return BitCount(nBits); });
}

}  // namespace wendax
