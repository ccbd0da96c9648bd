// Windows of short patterns found 32 line bytes at a time.

#include "match/short_pattern_scorer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "match/fuzzy_matcher.h"
#include "read/batch_slice.h"
#include "text/ascii_case.h"

// Every helper below that takes or gives a vector is always inlined, so that
// it is compiled as part of the AVX2 or the plain copy of WindowsInLine: a
// call between the two would pass 32-byte vectors in different ways. The
// compilers' note on that difference therefore does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace wendax {

namespace {

// 32 bytes; a comparison gives all ones (true) or zero per byte.
using ByteVector = unsigned char __attribute__((vector_size(CShortPatternScorer::kWidth)));
using MaskVector = signed char __attribute__((vector_size(CShortPatternScorer::kWidth)));
using WordVector = unsigned long long __attribute__((vector_size(CShortPatternScorer::kWidth)));

constexpr std::size_t kWidth = CShortPatternScorer::kWidth;
constexpr std::size_t kPlaces = CShortPatternScorer::kMaxPatternLength;
constexpr std::size_t kPairs = kPlaces - 1;
constexpr std::size_t kTriples = kPlaces - 2;
constexpr unsigned kTripleBit = 8;  // found triples are bits 8 on, found pairs bits 0 on

using Plan = CShortPatternScorer::Plan;

// The set bits of a mask of up to 5 windows. A table, since without a
// processor option std::popcount becomes a library call.
int BitCount(unsigned nBits) {
  static constexpr std::array<std::uint8_t, 32> kCounts = [] {
    std::array<std::uint8_t, 32> counts{};
    for (unsigned n = 0; n < counts.size(); ++n) counts[n] = static_cast<std::uint8_t>(std::popcount(n));
    return counts;
  }();
  return kCounts[nBits];
}

bool IsBlankClass(unsigned char byte) {
  return byte < 0x30 || (byte >= 0x3A && byte <= 0x3F) || byte == 0x5B || byte == 0x5D;
}

// The bytes of one vector as another type. (std::bit_cast would do, but
// GCC 12's undefined-behaviour checks take it for a null load on vectors.)
template <typename To, typename From>
__attribute__((always_inline)) inline To BitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

__attribute__((always_inline)) inline ByteVector Load(const unsigned char* pBytes) {
  ByteVector bytes;
  std::memcpy(&bytes, pBytes, sizeof bytes);
  return bytes;
}

__attribute__((always_inline)) inline MaskVector LoadMask(const unsigned char* pBytes) {
  return BitCast<MaskVector>(Load(pBytes));
}

// A constant repeated over a vector; only ever called with constants, which
// the compiler folds.
__attribute__((always_inline)) inline ByteVector Splat(unsigned char byte) { return ByteVector{} + byte; }

__attribute__((always_inline)) inline bool Any(MaskVector mask) {
  const auto words = BitCast<WordVector>(mask);
  return (words[0] | words[1] | words[2] | words[3]) != 0;
}

// The 32 line bytes at one offset, ready to be compared with pattern bytes.
struct LineBytes {
  ByteVector raw;
  ByteVector lower;
  MaskVector blank;
};

template <bool kBlank>
__attribute__((always_inline)) inline LineBytes Prepared(ByteVector bytes) {
  LineBytes line;
  line.raw = bytes;
  const auto upper = BitCast<ByteVector>(bytes - Splat('A') < Splat(26));
  line.lower = bytes | (upper & Splat(0x20));  // LowerAscii of every byte
  if constexpr (kBlank) {
    line.blank =
        (bytes < Splat(0x30)) | (bytes - Splat(0x3A) < Splat(6)) | (bytes == Splat(0x5B)) | (bytes == Splat(0x5D));
  }
  return line;
}

// Where the line bytes normalise to the pattern's byte at place j.
template <bool kUmlaut, bool kBlank>
__attribute__((always_inline)) inline MaskVector Holds(const Plan& plan, std::size_t j, const LineBytes& line) {
  MaskVector mask = line.lower == Load(plan.byte[j].data());
  if constexpr (kUmlaut) mask |= line.raw == Load(plan.umlaut[j].data());
  if constexpr (kBlank) mask |= line.blank & LoadMask(plan.blank[j].data());
  return mask;
}

// The windows that start at the 32 positions from pBytes (which holds 34
// readable bytes), OR-ed into the found masks; with kLast, only those that
// start at the positions where pairStarts and tripleStarts hold.
template <bool kUmlaut, bool kBlank, bool kLast>
__attribute__((always_inline)) inline void ScanBlock(const Plan& plan, const unsigned char* pBytes,
                                                     MaskVector (&pairsFound)[kPairs],
                                                     MaskVector (&triplesFound)[kTriples], MaskVector pairStarts,
                                                     MaskVector tripleStarts) {
  const LineBytes here = Prepared<kBlank>(Load(pBytes));
  const LineBytes next = Prepared<kBlank>(Load(pBytes + 1));
  const LineBytes afterNext = Prepared<kBlank>(Load(pBytes + 2));
#pragma GCC unroll 8
  for (std::size_t j = 0; j < kPairs; ++j) {
    const MaskVector pair = Holds<kUmlaut, kBlank>(plan, j, here) & Holds<kUmlaut, kBlank>(plan, j + 1, next);
    pairsFound[j] |= kLast ? pair & pairStarts : pair;
    if (j < kTriples) {
      const MaskVector triple = pair & Holds<kUmlaut, kBlank>(plan, j + 2, afterNext);
      triplesFound[j] |= kLast ? triple & tripleStarts : triple;
    }
  }
}

// A mask whose first nCount bytes (0 to 32) are true.
__attribute__((always_inline)) inline MaskVector FirstBytes(std::size_t nCount) {
  static constexpr std::array<unsigned char, 2 * kWidth> kTrueThenFalse = [] {
    std::array<unsigned char, 2 * kWidth> bytes{};
    for (std::size_t i = 0; i < kWidth; ++i) bytes[i] = 0xFF;
    return bytes;
  }();
  return LoadMask(kTrueThenFalse.data() + kWidth - nCount);
}

// Bits of the windows found at the line's own positions: the pair at
// pattern place j (against bytes i and i + 1 of the normalised line) as bit
// j, the triple at j as bit 8 + j.
template <bool kUmlaut, bool kBlank>
__attribute__((always_inline)) inline unsigned ScanLine(const Plan& plan, const unsigned char* pLine,
                                                        std::size_t nLength) {
  MaskVector pairsFound[kPairs];
  MaskVector triplesFound[kTriples];
#pragma GCC unroll 8
  for (std::size_t j = 0; j < kPairs; ++j) pairsFound[j] = MaskVector{};
#pragma GCC unroll 8
  for (std::size_t j = 0; j < kTriples; ++j) triplesFound[j] = MaskVector{};
  std::size_t i = 0;
  for (; i + kWidth + 2 <= nLength; i += kWidth) {
    ScanBlock<kUmlaut, kBlank, false>(plan, pLine + i, pairsFound, triplesFound, MaskVector{}, MaskVector{});
  }
  if (i + 1 < nLength) {
    // The last bytes, copied where 34 may be read.
    unsigned char tail[2 * kWidth];
    const ByteVector zero{};
    std::memcpy(tail, &zero, sizeof zero);
    std::memcpy(tail + kWidth, &zero, sizeof zero);
    const std::size_t nLeft = nLength - i;
    std::memcpy(tail, pLine + i, nLeft);
    ScanBlock<kUmlaut, kBlank, true>(plan, tail, pairsFound, triplesFound, FirstBytes(nLeft - 1),
                                     FirstBytes(nLeft >= 2 ? nLeft - 2 : 0));
  }
  unsigned found = 0;
#pragma GCC unroll 8
  for (std::size_t j = 0; j < kPairs; ++j) found |= static_cast<unsigned>(Any(pairsFound[j])) << j;
#pragma GCC unroll 8
  for (std::size_t j = 0; j < kTriples; ++j) {
    found |= static_cast<unsigned>(Any(triplesFound[j])) << (kTripleBit + j);
  }
  return found;
}

// On x86-64, one copy for processors with AVX2 and one for any other; the
// program's loader picks one when it starts. Not under ThreadSanitizer: the
// loader runs the picking code before the sanitizer's runtime is set up,
// and the instrumented code then crashes.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define WENDAX_WITH_AVX2_COPY __attribute__((target_clones("avx2", "default")))
#else
#define WENDAX_WITH_AVX2_COPY
#endif
WENDAX_WITH_AVX2_COPY unsigned WindowsInLine(const Plan& plan, const unsigned char* pLine, std::size_t nLength) {
  if (plan.bAnyUmlaut) {
    return plan.bAnyBlank ? ScanLine<true, true>(plan, pLine, nLength) : ScanLine<true, false>(plan, pLine, nLength);
  }
  return plan.bAnyBlank ? ScanLine<false, true>(plan, pLine, nLength) : ScanLine<false, false>(plan, pLine, nLength);
}
// The pair and triple bytes of the 32 positions from pBytes (which holds 34
// readable bytes): bit j where the pattern's window at place j begins.
template <bool kUmlaut, bool kBlank>
__attribute__((always_inline)) inline void MarkBlock(const Plan& plan, const unsigned char* pBytes,
                                                     unsigned char* pPairs, unsigned char* pTriples) {
  const LineBytes here = Prepared<kBlank>(Load(pBytes));
  const LineBytes next = Prepared<kBlank>(Load(pBytes + 1));
  const LineBytes afterNext = Prepared<kBlank>(Load(pBytes + 2));
  ByteVector pairs{};
  ByteVector triples{};
#pragma GCC unroll 8
  for (std::size_t j = 0; j < kPairs; ++j) {
    const MaskVector pair = Holds<kUmlaut, kBlank>(plan, j, here) & Holds<kUmlaut, kBlank>(plan, j + 1, next);
    pairs |= BitCast<ByteVector>(pair) & Splat(static_cast<unsigned char>(1U << j));
    if (j < kTriples) {
      const MaskVector triple = pair & Holds<kUmlaut, kBlank>(plan, j + 2, afterNext);
      triples |= BitCast<ByteVector>(triple) & Splat(static_cast<unsigned char>(1U << j));
    }
  }
  std::memcpy(pPairs, &pairs, sizeof pairs);
  std::memcpy(pTriples, &triples, sizeof triples);
}

template <bool kUmlaut, bool kBlank>
__attribute__((always_inline)) inline void MarkSpanWith(const Plan& plan, const unsigned char* pSpan, std::size_t nSpan,
                                                        unsigned char* pPairs, unsigned char* pTriples) {
  std::size_t i = 0;
  for (; i + kWidth + 2 <= nSpan; i += kWidth) MarkBlock<kUmlaut, kBlank>(plan, pSpan + i, pPairs + i, pTriples + i);
  for (; i < nSpan; i += kWidth) {
    // The last bytes, copied where 34 may be read.
    unsigned char tail[2 * kWidth];
    const ByteVector zero{};
    std::memcpy(tail, &zero, sizeof zero);
    std::memcpy(tail + kWidth, &zero, sizeof zero);
    std::memcpy(tail, pSpan + i, std::min(nSpan - i, 2 * kWidth));
    MarkBlock<kUmlaut, kBlank>(plan, tail, pPairs + i, pTriples + i);
  }
}

// The pair and triple bytes of the positions [0, nSpan) of pSpan, written
// in whole blocks of 32.
WENDAX_WITH_AVX2_COPY void MarkSpan(const Plan& plan, const unsigned char* pSpan, std::size_t nSpan,
                                    unsigned char* pPairs, unsigned char* pTriples) {
  if (plan.bAnyUmlaut) {
    if (plan.bAnyBlank) return MarkSpanWith<true, true>(plan, pSpan, nSpan, pPairs, pTriples);
    return MarkSpanWith<true, false>(plan, pSpan, nSpan, pPairs, pTriples);
  }
  if (plan.bAnyBlank) return MarkSpanWith<false, true>(plan, pSpan, nSpan, pPairs, pTriples);
  return MarkSpanWith<false, false>(plan, pSpan, nSpan, pPairs, pTriples);
}
#undef WENDAX_WITH_AVX2_COPY

}  // namespace

bool CShortPatternScorer::Prepare(std::string_view pattern) {
  if (pattern.size() < 2 || pattern.size() > kMaxPatternLength) return false;
  m_plan = Plan{};
  m_nLength = pattern.size();
  m_countedPairs = (1U << (m_nLength - 1)) - 1;  // the skip rule never holds for 2 bytes
  m_countedTriples = 0;
  for (std::size_t j = 0; j < kPlaces; ++j) {
    // Places beyond the end repeat the last byte.
    m_abPattern[j] = static_cast<unsigned char>(pattern[j < m_nLength ? j : m_nLength - 1]);
  }
  // The 3-byte windows the plain count visits: one whose middle byte is a
  // blank while its first is not is skipped.
  for (std::size_t j = 0; j + 3 <= m_nLength; ++j) {
    if (!(m_abPattern[j + 1] == ' ' && m_abPattern[j] != ' ')) m_countedTriples |= 1U << j;
  }

  for (std::size_t j = 0; j < kPlaces; ++j) {
    const unsigned char target = m_abPattern[j];
    if (CFuzzyMatcher::NormaliseByte(target) != target) return false;  // not a normalised pattern
    unsigned char other = target;
    bool bBlank = false;
    if (target == ' ') {
      bBlank = true;
    } else {
      // Besides the byte and its upper case, at most one byte normalises to
      // it: an umlaut's upper case.
      for (int byte = 1; byte < 256; ++byte) {
        const auto lineByte = static_cast<unsigned char>(byte);
        const bool bUpperCase = IsAsciiUpper(lineByte) && LowerAscii(lineByte) == target;
        if (lineByte == target || bUpperCase || CFuzzyMatcher::NormaliseByte(lineByte) != target) continue;
        if (other != target) return false;
        other = lineByte;
      }
    }
    // The masks must hold exactly where normalisation gives the byte.
    for (int byte = 1; byte < 256; ++byte) {
      const auto lineByte = static_cast<unsigned char>(byte);
      const unsigned char lower = LowerAscii(lineByte);
      const bool bHolds = lower == target || lineByte == other || (bBlank && IsBlankClass(lineByte));
      if (bHolds != (CFuzzyMatcher::NormaliseByte(lineByte) == target)) return false;
    }
    m_plan.byte[j].fill(target);
    m_plan.umlaut[j].fill(other);
    m_plan.blank[j].fill(bBlank ? 0xFF : 0x00);
    m_plan.bAnyUmlaut |= other != target;
    m_plan.bAnyBlank |= bBlank;
  }

  m_firstPairsOfByte.fill(0);
  m_thirdBytesOfByte.fill(0);
  // A pattern of at most 6 bytes has at most 5 windows: bit j fits a byte.
  const auto windowBit = [](std::size_t j) { return static_cast<std::uint8_t>(1U << j); };
  for (int byte = 1; byte < 256; ++byte) {
    const auto first = static_cast<unsigned char>(byte);
    const unsigned char firstNormalised = CFuzzyMatcher::NormaliseByte(first);
    for (std::size_t j = 0; j + 1 < m_nLength; ++j) {
      if (m_abPattern[j] == first && m_abPattern[j + 1] == firstNormalised) m_firstPairsOfByte[first] |= windowBit(j);
    }
    for (std::size_t j = 0; j + 2 < m_nLength; ++j) {
      if (m_abPattern[j + 2] == firstNormalised) m_thirdBytesOfByte[first] |= windowBit(j);
    }
  }
  for (unsigned nBits = 0; nBits < m_anPairWeights.size(); ++nBits) {
    m_anPairWeights[nBits] = static_cast<std::uint8_t>(2 * BitCount(nBits & m_countedPairs));
  }
  for (unsigned nBits = 0; nBits < m_anTripleWeights.size(); ++nBits) {
    m_anTripleWeights[nBits] = static_cast<std::uint8_t>(3 * BitCount(nBits & m_countedTriples));
  }
  return true;
}

std::size_t CShortPatternScorer::FoundWeights(const ReadBatch& batch, std::size_t nFirst, int* pnWeights,
                                              std::size_t nCapacity) const {
  const ReadBatch::Range* pReads = batch.reads.data();
  const std::size_t nBase = pReads[nFirst].nBegin;
  std::size_t nSpanEnd = 0;
  const std::size_t nEnd = nFirst + SliceOfBatch(batch, nFirst, nCapacity, nSpanEnd);
  if (nEnd == nFirst) {  // a read longer than a slice, so not scored
    pnWeights[0] = 0;
    return 1;
  }

  alignas(kWidth) unsigned char pairs[kMaxSliceSpan + 2 * kWidth];
  alignas(kWidth) unsigned char triples[kMaxSliceSpan + 2 * kWidth];
  const auto* pSpan = reinterpret_cast<const unsigned char*>(batch.pSpan) + nBase;
  const std::size_t nSpan = nSpanEnd - nBase;
  MarkSpan(m_plan, pSpan, nSpan, pairs, triples);
  // OrOfBytes may read a few bytes past the blocks written.
  const std::size_t nMarked = (nSpan + kWidth - 1) / kWidth * kWidth;
  std::memset(pairs + nMarked, 0, kWidth);
  std::memset(triples + nMarked, 0, kWidth);

  for (std::size_t k = nFirst; k < nEnd; ++k) {
    const std::size_t nBegin = pReads[k].nBegin - nBase;
    const std::size_t nLength = pReads[k].nLength;
    if (nLength < 1 || nLength > CFuzzyMatcher::kMaxScoredLineLength) {
      pnWeights[k - nFirst] = 0;
      continue;
    }
    // Windows wholly within the line: a pair may begin up to its
    // second-last byte, a triple up to its third-last.
    unsigned foundPairs = OrOfBytes(pairs, nBegin, nBegin + nLength - 1);
    unsigned foundTriples = nLength >= 3 ? OrOfBytes(triples, nBegin, nBegin + nLength - 2) : 0;
    // The scored text's first pair and triple begin with the raw first byte.
    const unsigned firstPairs = m_firstPairsOfByte[pSpan[nBegin]];
    foundPairs |= firstPairs;
    if (nLength >= 2) foundTriples |= firstPairs & m_thirdBytesOfByte[pSpan[nBegin + 1]];
    pnWeights[k - nFirst] = m_anPairWeights[foundPairs] + m_anTripleWeights[foundTriples & 0x0F];
  }
  return nEnd - nFirst;
}

int CShortPatternScorer::FoundWeight(std::string_view line) const {
  const auto* pLine = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t nLength = line.size();
  unsigned found = WindowsInLine(m_plan, pLine, nLength);

  // The scored text's first pair and triple begin with the raw first byte.
  const unsigned char first = pLine[0];
  const unsigned char firstNormalised = CFuzzyMatcher::NormaliseByte(first);
  const unsigned char second = nLength >= 2 ? CFuzzyMatcher::NormaliseByte(pLine[1]) : 0;
  for (std::size_t j = 0; j + 1 < m_nLength; ++j) {
    if (m_abPattern[j] != first || m_abPattern[j + 1] != firstNormalised) continue;
    found |= 1U << j;
    if (nLength >= 2 && j + 2 < m_nLength && m_abPattern[j + 2] == second) found |= 1U << (kTripleBit + j);
  }
  return 2 * BitCount(found & m_countedPairs) + 3 * BitCount(found >> kTripleBit & m_countedTriples);
}

}  // namespace wendax
