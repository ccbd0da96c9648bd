// Which pattern pairs a line may hold, by nibble tables and byte shuffles.

#include "match/pair_prefilter.h"

#include <array>
#include <cstring>

#include "match/fuzzy_matcher.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wendax {

namespace {

constexpr std::size_t kMaxPairMarkGroups = 8;

// The line bytes that normalise to each byte value.
std::array<std::vector<unsigned char>, 256> Preimages() {
  std::array<std::vector<unsigned char>, 256> preimages;
  for (int byte = 1; byte < 256; ++byte) {
    preimages[CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(byte))].push_back(
        static_cast<unsigned char>(byte));
  }
  return preimages;
}

// Puts the pair `pair` (normalised) into the bucket `bit` of `tables`: the
// halves of every line byte that normalises to its first byte, and to its
// second.
void EnterPair(PairMarkTables::Group& tables, const std::array<std::vector<unsigned char>, 256>& preimages,
               const std::array<unsigned char, 2>& pair, unsigned char bit) {
  const auto enter = [bit](PairMarkTables::Table& low, PairMarkTables::Table& high,
                           const std::vector<unsigned char>& bytes) {
    for (const unsigned char byte : bytes) {
      for (std::size_t half = 0; half < 2; ++half) {
        low[16 * half + (byte & 0x0F)] |= bit;
        high[16 * half + (byte >> 4)] |= bit;
      }
    }
  };
  enter(tables.firstLow, tables.firstHigh, preimages[pair[0]]);
  enter(tables.secondLow, tables.secondHigh, preimages[pair[1]]);
}

bool HasAvx2() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

}  // namespace

bool CPairPrefilter::Prepare(const std::vector<std::array<unsigned char, 2>>& pairs, std::uint64_t firstGroup) {
  // Two pairs sharing a bucket let through what lies between them too;
  // with common letters that soon lets through almost every line, and the
  // bound is worth nothing. So every pair gets a bucket of its own.
  if (pairs.empty() || pairs.size() > kMaxPairs || !HasAvx2()) return false;
  m_plan = Plan{};
  m_plan.nGroups = (pairs.size() + 7) / 8;
  const std::array<std::vector<unsigned char>, 256> preimages = Preimages();
  // The first group's pairs first, then the others in order.
  std::vector<std::size_t> order;
  for (const bool bFirst : {true, false}) {
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      if (((firstGroup >> (k + 1) & 1U) != 0) == bFirst) order.push_back(k);
    }
  }
  std::array<std::array<std::uint64_t, 8>, kGroups> pairsOfBucket{};
  for (std::size_t nBucket = 0; nBucket < order.size(); ++nBucket) {
    const std::size_t k = order[nBucket];
    const std::size_t nGroup = nBucket / 8;
    EnterPair(m_plan.tables[nGroup], preimages, pairs[k], static_cast<unsigned char>(1U << (nBucket % 8)));
    pairsOfBucket[nGroup][nBucket % 8] |= std::uint64_t{1} << (k + 1);
  }
  for (std::size_t nGroup = 0; nGroup < kGroups; ++nGroup) {
    for (unsigned nBits = 0; nBits < 256; ++nBits) {
      for (unsigned nBit = 0; nBit < 8; ++nBit) {
        if ((nBits >> nBit & 1U) != 0) m_plan.pairsOfBuckets[nGroup][nBits] |= pairsOfBucket[nGroup][nBit];
      }
    }
  }
  return true;
}

bool MakePairMarkTables(const std::vector<std::array<unsigned char, 2>>& pairs, bool bBucketEach,
                        PairMarkTables& tables) {
  tables = PairMarkTables{};
  if (pairs.empty() || !HasAvx2()) return false;
  const std::size_t nMaxBuckets = 8 * std::min<std::size_t>(kMaxPairMarkGroups, PairMarkTables::kGroups);
  // The bucket of each pair: its own while they fit, else one for the
  // pairs of each first byte, and beyond that the first bytes share.
  std::vector<std::size_t> buckets(pairs.size());
  std::size_t nBuckets = 0;
  if (bBucketEach && pairs.size() <= nMaxBuckets) {
    for (std::size_t k = 0; k < pairs.size(); ++k) buckets[k] = k;
    nBuckets = pairs.size();
  } else {
    std::array<std::size_t, 256> bucketOfFirst{};
    bucketOfFirst.fill(nMaxBuckets);  // none yet
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      std::size_t& nBucket = bucketOfFirst[pairs[k][0]];
      if (nBucket == nMaxBuckets) nBucket = nBuckets++ % nMaxBuckets;
      buckets[k] = nBucket;
    }
    nBuckets = std::min(nBuckets, nMaxBuckets);
  }
  tables.nGroups = (nBuckets + 7) / 8;
  const std::array<std::vector<unsigned char>, 256> preimages = Preimages();
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    EnterPair(tables.groups[buckets[k] / 8], preimages, pairs[k], static_cast<unsigned char>(1U << (buckets[k] % 8)));
  }
  return true;
}

#if defined(__x86_64__)

namespace {

#define WENDAX_AVX2 __attribute__((target("avx2"), always_inline)) inline

WENDAX_AVX2 __m256i LoadTable(const std::array<unsigned char, 32>& table) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(table.data()));
}

// The halves of the 32 bytes at each of the 32 positions from pBytes (33
// bytes readable) and one further, as shuffle indices.
struct Nibbles {
  __m256i hereLow;
  __m256i hereHigh;
  __m256i nextLow;
  __m256i nextHigh;
};

WENDAX_AVX2 Nibbles NibblesAt(const unsigned char* pBytes) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBytes));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBytes + 1));
  return {_mm256_and_si256(here, nibble), _mm256_and_si256(_mm256_srli_epi16(here, 4), nibble),
          _mm256_and_si256(next, nibble), _mm256_and_si256(_mm256_srli_epi16(next, 4), nibble)};
}

// The buckets of one group that pass at each of the 32 positions: first
// byte here, second one further.
WENDAX_AVX2 __m256i BucketsAt(const Nibbles& nibbles, const CPairPrefilter::GroupTables& tables) {
  const __m256i first = _mm256_and_si256(_mm256_shuffle_epi8(LoadTable(tables.firstLow), nibbles.hereLow),
                                         _mm256_shuffle_epi8(LoadTable(tables.firstHigh), nibbles.hereHigh));
  const __m256i second = _mm256_and_si256(_mm256_shuffle_epi8(LoadTable(tables.secondLow), nibbles.nextLow),
                                          _mm256_shuffle_epi8(LoadTable(tables.secondHigh), nibbles.nextHigh));
  return _mm256_and_si256(first, second);
}

// The OR of the 32 bytes.
WENDAX_AVX2 unsigned OrOfVectorBytes(__m256i bytes) {
  __m128i folded = _mm_or_si128(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 8));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 4));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 2));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 1));
  return static_cast<unsigned>(_mm_cvtsi128_si32(folded)) & 0xFFU;
}

// A mask whose first nCount bytes (0 to 32) are all ones.
WENDAX_AVX2 __m256i FirstBytes(std::size_t nCount) {
  static constexpr std::array<unsigned char, 64> kOnesThenZeros = [] {
    std::array<unsigned char, 64> bytes{};
    for (std::size_t i = 0; i < 32; ++i) bytes[i] = 0xFF;
    return bytes;
  }();
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kOnesThenZeros.data() + 32 - nCount));
}

// The found buckets of the groups from nFirstGroup on, OR-ed over the
// line, whose bytes may be read up to nReadable; a template on the number
// of groups, so that the found vectors stay in registers.
template <std::size_t kGroupCount>
__attribute__((target("avx2"))) std::uint64_t PossiblePairsOfGroups(const CPairPrefilter::Plan& plan,
                                                                    std::size_t nFirstGroup, const unsigned char* pLine,
                                                                    std::size_t nLength, std::size_t nReadable) {
  const CPairPrefilter::GroupTables* pTables = plan.tables.data() + nFirstGroup;
  constexpr std::size_t kWidth = 32;
  __m256i found[kGroupCount];
  for (std::size_t g = 0; g < kGroupCount; ++g) found[g] = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + kWidth + 1 <= nLength; i += kWidth) {
    const Nibbles nibbles = NibblesAt(pLine + i);
    for (std::size_t g = 0; g < kGroupCount; ++g) found[g] = _mm256_or_si256(found[g], BucketsAt(nibbles, pTables[g]));
  }
  if (i + 1 < nLength) {
    // The last bytes: only the positions where a pair begins inside the
    // line count. They are read where they stand when 33 bytes may be
    // read from there (as in a batch of reads), else copied.
    alignas(kWidth) unsigned char tail[2 * kWidth];
    const unsigned char* pTail = pLine + i;
    if (i + kWidth + 1 > nReadable) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(tail), _mm256_setzero_si256());
      _mm256_store_si256(reinterpret_cast<__m256i*>(tail + kWidth), _mm256_setzero_si256());
      std::memcpy(tail, pTail, nLength - i);
      pTail = tail;
    }
    const __m256i valid = FirstBytes(nLength - i - 1);
    const Nibbles nibbles = NibblesAt(pTail);
    for (std::size_t g = 0; g < kGroupCount; ++g) {
      found[g] = _mm256_or_si256(found[g], _mm256_and_si256(valid, BucketsAt(nibbles, pTables[g])));
    }
  }
  std::uint64_t pairs = 0;
  for (std::size_t g = 0; g < kGroupCount; ++g)
    pairs |= plan.pairsOfBuckets[nFirstGroup + g][OrOfVectorBytes(found[g])];
  return pairs;
}

// The pairs of nGroupCount groups from nFirstGroup on.
std::uint64_t PossiblePairsAvx2(const CPairPrefilter::Plan& plan, std::size_t nFirstGroup, std::size_t nGroupCount,
                                const unsigned char* pLine, std::size_t nLength, std::size_t nReadable) {
  switch (nGroupCount) {
    case 0: return 0;
    case 1: return PossiblePairsOfGroups<1>(plan, nFirstGroup, pLine, nLength, nReadable);
    case 2: return PossiblePairsOfGroups<2>(plan, nFirstGroup, pLine, nLength, nReadable);
    case 3: return PossiblePairsOfGroups<3>(plan, nFirstGroup, pLine, nLength, nReadable);
    case 4: return PossiblePairsOfGroups<4>(plan, nFirstGroup, pLine, nLength, nReadable);
    case 5: return PossiblePairsOfGroups<5>(plan, nFirstGroup, pLine, nLength, nReadable);
    case 6: return PossiblePairsOfGroups<6>(plan, nFirstGroup, pLine, nLength, nReadable);
    case 7: return PossiblePairsOfGroups<7>(plan, nFirstGroup, pLine, nLength, nReadable);
    default: return PossiblePairsOfGroups<8>(plan, nFirstGroup, pLine, nLength, nReadable);
  }
}

}  // namespace

#undef WENDAX_AVX2

#endif

namespace {

// The pairs of nGroupCount groups from nFirstGroup on in the read nRead of
// `batch`.
std::uint64_t PossiblePairsOfGroupsOfRead(const CPairPrefilter::Plan& plan, std::size_t nFirstGroup,
                                          std::size_t nGroupCount, const ReadBatch& batch, std::size_t nRead) {
#if defined(__x86_64__)
  const ReadBatch::Range& read = batch.reads[nRead];
  return PossiblePairsAvx2(plan, nFirstGroup, nGroupCount,
                           reinterpret_cast<const unsigned char*>(batch.pSpan) + read.nBegin, read.nLength,
                           batch.nSpan - read.nBegin);
#else
  static_cast<void>(plan);
  static_cast<void>(nFirstGroup);
  static_cast<void>(nGroupCount);
  static_cast<void>(batch);
  static_cast<void>(nRead);
  return ~std::uint64_t{0};  // never prepared here
#endif
}

}  // namespace

std::uint64_t CPairPrefilter::PossiblePairsOfRead(const ReadBatch& batch, std::size_t nRead) const {
  return PossiblePairsOfGroupsOfRead(m_plan, 0, m_plan.nGroups, batch, nRead);
}

std::uint64_t CPairPrefilter::PossibleFirstGroupPairsOfRead(const ReadBatch& batch, std::size_t nRead) const {
  return PossiblePairsOfGroupsOfRead(m_plan, 0, 1, batch, nRead);
}

std::uint64_t CPairPrefilter::PossibleLaterGroupPairsOfRead(const ReadBatch& batch, std::size_t nRead) const {
  return PossiblePairsOfGroupsOfRead(m_plan, 1, m_plan.nGroups - 1, batch, nRead);
}

std::uint64_t CPairPrefilter::PossiblePairs(std::string_view line) const {
#if defined(__x86_64__)
  return PossiblePairsAvx2(m_plan, 0, m_plan.nGroups, reinterpret_cast<const unsigned char*>(line.data()), line.size(),
                           line.size());
#else
  static_cast<void>(line);
  return ~std::uint64_t{0};  // never prepared here
#endif
}

}  // namespace wendax
