// The vector pass over a chunk of the reader's buffer, and passing over
// the reads its marks rule out.

#include "read/chunk_marks.h"

#include <emmintrin.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <bit>

namespace wendax {

namespace {

constexpr char kDosEndOfFile = 0x1A;

// The stops of the bytes [nBegin, nEnd), 16 at a time with SSE2.
void MarkStopsSse2(const unsigned char* pBuffer, std::size_t nBegin, std::size_t nEnd, std::uint64_t* pStops) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i endOfFile = _mm_set1_epi8(kDosEndOfFile);
  const __m128i zero = _mm_setzero_si128();
  const auto stopsIn16 = [&](std::size_t nAt) {
    const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(pBuffer + nAt));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lineFeed), _mm_cmpeq_epi8(block, carriageReturn)),
                     _mm_or_si128(_mm_cmpeq_epi8(block, endOfFile), _mm_cmpeq_epi8(block, zero)));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops)));
  };
  for (std::size_t nWord = nBegin / 64; nWord * 64 < nEnd; ++nWord) {
    const std::size_t nAt = nWord * 64;
    pStops[nWord] = stopsIn16(nAt) | stopsIn16(nAt + 16) << 16 | stopsIn16(nAt + 32) << 32 | stopsIn16(nAt + 48) << 48;
  }
}

#if defined(__x86_64__)

#define WENDAX_AVX2 __attribute__((target("avx2"), always_inline)) inline

WENDAX_AVX2 std::uint64_t MaskOf(__m256i bytes) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes)); }

// The stops among the 32 bytes at pBytes (aligned), as bits.
WENDAX_AVX2 std::uint64_t StopsIn32(const unsigned char* pBytes) {
  const __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(pBytes));
  return MaskOf(_mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n')),
                                                _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\r'))),
                                _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8(kDosEndOfFile)),
                                                _mm256_cmpeq_epi8(block, _mm256_setzero_si256()))));
}

__attribute__((target("avx2"))) void MarkStopsAvx2(const unsigned char* pBuffer, std::size_t nBegin, std::size_t nEnd,
                                                   std::uint64_t* pStops) {
  for (std::size_t nWord = nBegin / 64; nWord * 64 < nEnd; ++nWord) {
    pStops[nWord] = StopsIn32(pBuffer + nWord * 64) | StopsIn32(pBuffer + nWord * 64 + 32) << 32;
  }
}

WENDAX_AVX2 __m256i LoadTable(const PairMarkTables::Table& table) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(table.data()));
}

// The marks of 32 bytes.
struct Marks32 {
  std::uint64_t nStops;
  std::uint64_t nLineFeeds;
  std::uint64_t nIrregular;
  std::uint64_t nPairs;  // before the stops are taken out
};

// The marks of the 32 positions from pBytes (aligned; 33 bytes readable):
// the pair of each is the byte there and the next.
template <std::size_t kGroupCount>
WENDAX_AVX2 Marks32 MarksIn32(const PairMarkTables& tables, const unsigned char* pBytes) {
  const __m256i here = _mm256_load_si256(reinterpret_cast<const __m256i*>(pBytes));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBytes + 1));
  const __m256i lineFeed = _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\n'));
  const __m256i carriageReturn = _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\r'));
  const __m256i other = _mm256_or_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8(kDosEndOfFile)),
                                        _mm256_cmpeq_epi8(here, _mm256_setzero_si256()));
  const __m256i lineFeedNext = _mm256_cmpeq_epi8(next, _mm256_set1_epi8('\n'));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i hereLow = _mm256_and_si256(here, nibble);
  const __m256i hereHigh = _mm256_and_si256(_mm256_srli_epi16(here, 4), nibble);
  const __m256i nextLow = _mm256_and_si256(next, nibble);
  const __m256i nextHigh = _mm256_and_si256(_mm256_srli_epi16(next, 4), nibble);
  __m256i any = _mm256_setzero_si256();
  for (std::size_t g = 0; g < kGroupCount; ++g) {
    const PairMarkTables::Group& group = tables.groups[g];
    const __m256i first = _mm256_and_si256(_mm256_shuffle_epi8(LoadTable(group.firstLow), hereLow),
                                           _mm256_shuffle_epi8(LoadTable(group.firstHigh), hereHigh));
    const __m256i second = _mm256_and_si256(_mm256_shuffle_epi8(LoadTable(group.secondLow), nextLow),
                                            _mm256_shuffle_epi8(LoadTable(group.secondHigh), nextHigh));
    any = _mm256_or_si256(any, _mm256_and_si256(first, second));
  }
  Marks32 marks;
  marks.nStops = MaskOf(_mm256_or_si256(_mm256_or_si256(lineFeed, carriageReturn), other));
  marks.nLineFeeds = MaskOf(lineFeed);
  marks.nIrregular = MaskOf(_mm256_or_si256(other, _mm256_andnot_si256(lineFeedNext, carriageReturn)));
  marks.nPairs = ~MaskOf(_mm256_cmpeq_epi8(any, _mm256_setzero_si256())) & 0xFFFFFFFFu;
  return marks;
}

template <std::size_t kGroupCount>
__attribute__((target("avx2"))) void MarkChunkOfGroups(const PairMarkTables& tables, const unsigned char* pBuffer,
                                                       std::size_t nBegin, std::size_t nEnd,
                                                       const ChunkMarkWords& words) {
  const std::size_t nFirstWord = nBegin / 64;
  const std::size_t nEndWord = (nEnd + 63) / 64;
  for (std::size_t nWord = nFirstWord; nWord < nEndWord; ++nWord) {
    const unsigned char* pBytes = pBuffer + nWord * 64;
    const Marks32 low = MarksIn32<kGroupCount>(tables, pBytes);
    const Marks32 high = MarksIn32<kGroupCount>(tables, pBytes + 32);
    const std::uint64_t nStops = low.nStops | high.nStops << 32;
    words.pStops[nWord] = nStops;
    words.pLineFeeds[nWord] = low.nLineFeeds | high.nLineFeeds << 32;
    words.pIrregular[nWord] = low.nIrregular | high.nIrregular << 32;
    // A pair is marked only where neither of its bytes is a stop. The pair
    // of the word's last byte ends in the next word: its stop comes with
    // that word (or, after the last, from the byte itself).
    words.pPairs[nWord] = (low.nPairs | high.nPairs << 32) & ~nStops & ~(nStops >> 1);
    if (nWord > nFirstWord) words.pPairs[nWord - 1] &= ~(nStops << 63);
  }
  if (nEndWord == nFirstWord) return;
  const unsigned char after = pBuffer[nEndWord * 64];
  if (after == '\n' || after == '\r' || after == kDosEndOfFile || after == '\0') {
    words.pPairs[nEndWord - 1] &= ~(std::uint64_t{1} << 63);
  }
}

__attribute__((target("avx2"))) void MarkChunkAvx2(const PairMarkTables& tables, const unsigned char* pBuffer,
                                                   std::size_t nBegin, std::size_t nEnd, const ChunkMarkWords& words) {
  switch (tables.nGroups) {
    case 1: return MarkChunkOfGroups<1>(tables, pBuffer, nBegin, nEnd, words);
    case 2: return MarkChunkOfGroups<2>(tables, pBuffer, nBegin, nEnd, words);
    case 3: return MarkChunkOfGroups<3>(tables, pBuffer, nBegin, nEnd, words);
    case 4: return MarkChunkOfGroups<4>(tables, pBuffer, nBegin, nEnd, words);
    case 5: return MarkChunkOfGroups<5>(tables, pBuffer, nBegin, nEnd, words);
    case 6: return MarkChunkOfGroups<6>(tables, pBuffer, nBegin, nEnd, words);
    case 7: return MarkChunkOfGroups<7>(tables, pBuffer, nBegin, nEnd, words);
    default: return MarkChunkOfGroups<8>(tables, pBuffer, nBegin, nEnd, words);
  }
}

#undef WENDAX_AVX2

// Pair marks are made only where the processor has AVX2, and every such
// processor has these instructions too.
#define WENDAX_BITS __attribute__((target("popcnt,bmi,bmi2")))
#else
#define WENDAX_BITS
#endif

WENDAX_BITS inline std::size_t CountBits(std::uint64_t nBits) {
  return static_cast<std::size_t>(__builtin_popcountll(nBits));
}

// The places of word nWord whose pair and the next are both marked.
WENDAX_BITS inline std::uint64_t AdjacentInWord(const std::uint64_t* pPairs, std::size_t nWord) {
  return pPairs[nWord] & (pPairs[nWord] >> 1 | pPairs[nWord + 1] << 63);
}

// The places of word nWord that the rule's second count counts: of those
// of two adjacent marked pairs (`adjacent`, followed by `next`'s), those
// whose place two further is one too; or the marked pairs.
WENDAX_BITS inline std::uint64_t SecondInWord(const PassOverRule& rule, const std::uint64_t* pPairs, std::size_t nWord,
                                              std::uint64_t adjacent, std::uint64_t next) {
  return rule.bSecondIsPairs ? pPairs[nWord] : adjacent & (adjacent >> 2 | next << 62);
}

WENDAX_BITS bool PassesOverRead(const PassOverRule& rule, const std::uint64_t* pPairs, std::size_t nBegin,
                                std::size_t nEnd) {
  std::size_t c = 0;
  std::size_t d = 0;
  std::uint64_t adjacent = AdjacentInWord(pPairs, nBegin / 64);
  for (std::size_t nWord = nBegin / 64; nWord * 64 < nEnd; ++nWord) {
    const std::uint64_t next = AdjacentInWord(pPairs, nWord + 1);
    std::uint64_t nKeep = ~std::uint64_t{0};
    if (nWord == nBegin / 64) nKeep <<= nBegin % 64;
    if ((nWord + 1) * 64 > nEnd) nKeep &= ~(~std::uint64_t{0} << (nEnd % 64));
    c += CountBits(adjacent & nKeep);
    d += CountBits(SecondInWord(rule, pPairs, nWord, adjacent, next) & nKeep);
    adjacent = next;
  }
  return rule.PassesOver(c, d);
}

WENDAX_BITS std::size_t PassOver(const ChunkMarkWords& words, const unsigned char* pBuffer, std::size_t nPos,
                                 std::size_t nEnd, const PassOverRule& rule, std::size_t nMaxReadLength,
                                 std::uint64_t& nPassedOver) {
  std::uint64_t nReads = 0;
  std::size_t nLineStart = nPos;
  // The places of the current read in the words before this one.
  std::size_t nAdjacent = 0;
  std::size_t nApart = 0;
  // The bytes before a line feed that belong to the read it ends: all but
  // the CR of a CR LF.
  const auto lengthBefore = [&](std::size_t nLineFeed) {
    return nLineFeed - nLineStart - (nLineFeed > nLineStart && pBuffer[nLineFeed - 1] == '\r' ? 1 : 0);
  };
  std::uint64_t nextAdjacent = AdjacentInWord(words.pPairs, nPos / 64);
  for (std::size_t nWord = nPos / 64; nWord * 64 < nEnd; ++nWord) {
    const std::size_t nWordBegin = nWord * 64;
    std::uint64_t nKeep = ~std::uint64_t{0} << (nLineStart > nWordBegin ? nLineStart - nWordBegin : 0);
    if (nEnd - nWordBegin < 64) nKeep &= ~(~std::uint64_t{0} << (nEnd - nWordBegin));
    std::uint64_t nLineFeeds = words.pLineFeeds[nWord] & nKeep;
    const std::uint64_t nIrregular = words.pIrregular[nWord] & nKeep;
    const std::uint64_t thisAdjacent = nextAdjacent;
    nextAdjacent = AdjacentInWord(words.pPairs, nWord + 1);
    std::uint64_t adjacent = thisAdjacent & nKeep;
    std::uint64_t apart = SecondInWord(rule, words.pPairs, nWord, thisAdjacent, nextAdjacent) & nKeep;
    // Only the reads before the first byte that needs a closer look.
    if (nIrregular != 0) nLineFeeds &= (nIrregular & (0 - nIrregular)) - 1;
    if ((adjacent | apart) == 0) {
      // No place here: every read that ends here holds what the current
      // one held before (which the rule passes over), the others nothing,
      // and those after the first are shorter than a word.
      if (nLineFeeds != 0) {
        if (lengthBefore(nWordBegin + static_cast<std::size_t>(std::countr_zero(nLineFeeds))) >= nMaxReadLength) {
          break;
        }
        nReads += CountBits(nLineFeeds);
        nLineStart = nWordBegin + 64 - static_cast<std::size_t>(std::countl_zero(nLineFeeds));
        nAdjacent = 0;
        nApart = 0;
      }
      if (nIrregular != 0) break;
      continue;
    }
    bool bDone = false;
    while (nLineFeeds != 0) {
      const auto nBit = static_cast<unsigned>(std::countr_zero(nLineFeeds));
      const std::size_t nLineFeed = nWordBegin + nBit;
      const std::uint64_t nBelow = (std::uint64_t{1} << nBit) - 1;
      if (lengthBefore(nLineFeed) >= nMaxReadLength ||
          !rule.PassesOver(nAdjacent + CountBits(adjacent & nBelow), nApart + CountBits(apart & nBelow))) {
        bDone = true;
        break;
      }
      ++nReads;
      nLineStart = nLineFeed + 1;
      nAdjacent = 0;
      nApart = 0;
      adjacent &= ~((std::uint64_t{2} << nBit) - 1);
      apart &= ~((std::uint64_t{2} << nBit) - 1);
      nLineFeeds &= nLineFeeds - 1;
    }
    if (bDone || nIrregular != 0) break;
    // The rest of the word is the current read's.
    nAdjacent += CountBits(adjacent);
    nApart += CountBits(apart);
    if (!rule.PassesOver(nAdjacent, nApart)) break;
  }
  nPassedOver += nReads;
  return nLineStart;
}

#undef WENDAX_BITS

}  // namespace

bool CanMarkPairs() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

void MarkChunk(const PairMarkTables* pTables, const unsigned char* pBuffer, std::size_t nBegin, std::size_t nEnd,
               const ChunkMarkWords& words) {
#if defined(__x86_64__)
  if (CanMarkPairs()) {
    if (pTables != nullptr && pTables->nGroups != 0) return MarkChunkAvx2(*pTables, pBuffer, nBegin, nEnd, words);
    return MarkStopsAvx2(pBuffer, nBegin, nEnd, words.pStops);
  }
#endif
  MarkStopsSse2(pBuffer, nBegin, nEnd, words.pStops);
}

bool RulePassesOver(const PassOverRule& rule, const std::uint64_t* pPairs, std::size_t nBegin, std::size_t nEnd) {
  return PassesOverRead(rule, pPairs, nBegin, nEnd);
}

std::size_t PassOverReads(const ChunkMarkWords& words, const unsigned char* pBuffer, std::size_t nPos, std::size_t nEnd,
                          const PassOverRule& rule, std::size_t nMaxReadLength, std::uint64_t& nPassedOver) {
  // A rule that lets through a read without any place passes over none.
  if (!rule.PassesOver(0, 0) || nPos >= nEnd) return nPos;
  return PassOver(words, pBuffer, nPos, nEnd, rule, nMaxReadLength, nPassedOver);
}

}  // namespace wendax
