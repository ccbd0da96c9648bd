// Which pattern pairs a line may hold, by nibble tables and byte shuffles.

#include "match/pair_prefilter.h"

#include <cstring>

#include "match/fuzzy_matcher.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace wendax {

bool CPairPrefilter::Prepare(const std::vector<std::array<unsigned char, 2>>& pairs) {
#if defined(__x86_64__)
  // Two pairs sharing a bucket let through what lies between them too;
  // with common letters that soon lets through almost every line, and the
  // bound is worth nothing. So every pair gets a bucket of its own.
  if (pairs.empty() || pairs.size() > kBuckets || !__builtin_cpu_supports("avx2")) return false;
  m_plan = Plan{};
  m_plan.bTwoGroups = pairs.size() > 8;

  // The line bytes that normalise to each byte value.
  std::array<std::vector<unsigned char>, 256> preimages;
  for (int byte = 1; byte < 256; ++byte) {
    preimages[CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(byte))].push_back(static_cast<unsigned char>(byte));
  }
  const auto enter = [](Table& low, Table& high, const std::vector<unsigned char>& bytes, unsigned char bit) {
    for (const unsigned char byte : bytes) {
      for (std::size_t half = 0; half < 2; ++half) {
        low[16 * half + (byte & 0x0F)] |= bit;
        high[16 * half + (byte >> 4)] |= bit;
      }
    }
  };
  std::array<std::array<std::uint64_t, 8>, kGroups> pairsOfBucket{};
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const std::size_t nBucket = k;
    const std::size_t nGroup = nBucket / 8;
    const auto bit = static_cast<unsigned char>(1U << (nBucket % 8));
    GroupTables& tables = m_plan.tables[nGroup];
    enter(tables.firstLow, tables.firstHigh, preimages[pairs[k][0]], bit);
    enter(tables.secondLow, tables.secondHigh, preimages[pairs[k][1]], bit);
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
#else
  static_cast<void>(pairs);
  return false;
#endif
}

#if defined(__x86_64__)

namespace {

#define WENDAX_AVX2 __attribute__((target("avx2"), always_inline)) inline

WENDAX_AVX2 __m256i LoadTable(const std::array<unsigned char, 32>& table) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(table.data()));
}

// The buckets that pass at each of the 32 positions from pBytes (33 bytes
// readable): first byte here, second one further.
WENDAX_AVX2 __m256i BucketsAt(const unsigned char* pBytes, __m256i firstLow, __m256i firstHigh, __m256i secondLow,
                              __m256i secondHigh) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBytes));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pBytes + 1));
  const __m256i first = _mm256_and_si256(
      _mm256_shuffle_epi8(firstLow, _mm256_and_si256(here, nibble)),
      _mm256_shuffle_epi8(firstHigh, _mm256_and_si256(_mm256_srli_epi16(here, 4), nibble)));
  const __m256i second = _mm256_and_si256(
      _mm256_shuffle_epi8(secondLow, _mm256_and_si256(next, nibble)),
      _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(next, 4), nibble)));
  return _mm256_and_si256(first, second);
}

// The OR of the 32 bytes.
WENDAX_AVX2 unsigned OrOfBytes(__m256i bytes) {
  __m128i folded = _mm_or_si128(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 8));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 4));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 2));
  folded = _mm_or_si128(folded, _mm_srli_si128(folded, 1));
  return static_cast<unsigned>(_mm_cvtsi128_si32(folded)) & 0xFFU;
}

#undef WENDAX_AVX2

__attribute__((target("avx2"))) std::uint64_t PossiblePairsAvx2(const CPairPrefilter::Plan& plan,
                                                                const unsigned char* pLine, std::size_t nLength) {
  constexpr std::size_t kWidth = 32;
  const CPairPrefilter::GroupTables& group0 = plan.tables[0];
  const CPairPrefilter::GroupTables& group1 = plan.tables[1];
  const __m256i firstLow0 = LoadTable(group0.firstLow);
  const __m256i firstHigh0 = LoadTable(group0.firstHigh);
  const __m256i secondLow0 = LoadTable(group0.secondLow);
  const __m256i secondHigh0 = LoadTable(group0.secondHigh);
  const __m256i firstLow1 = LoadTable(group1.firstLow);
  const __m256i firstHigh1 = LoadTable(group1.firstHigh);
  const __m256i secondLow1 = LoadTable(group1.secondLow);
  const __m256i secondHigh1 = LoadTable(group1.secondHigh);
  __m256i found0 = _mm256_setzero_si256();
  __m256i found1 = _mm256_setzero_si256();
  std::size_t i = 0;
  for (; i + kWidth + 1 <= nLength; i += kWidth) {
    found0 = _mm256_or_si256(found0, BucketsAt(pLine + i, firstLow0, firstHigh0, secondLow0, secondHigh0));
    if (plan.bTwoGroups) {
      found1 = _mm256_or_si256(found1, BucketsAt(pLine + i, firstLow1, firstHigh1, secondLow1, secondHigh1));
    }
  }
  if (i + 1 < nLength) {
    // The last bytes, copied where 33 may be read; only the positions where
    // a pair begins inside the line count.
    unsigned char tail[2 * kWidth] = {};
    const std::size_t nLeft = nLength - i;
    std::memcpy(tail, pLine + i, nLeft);
    alignas(kWidth) unsigned char starts[kWidth] = {};
    std::memset(starts, 0xFF, nLeft - 1);
    const __m256i valid = _mm256_load_si256(reinterpret_cast<const __m256i*>(starts));
    found0 = _mm256_or_si256(
        found0, _mm256_and_si256(valid, BucketsAt(tail, firstLow0, firstHigh0, secondLow0, secondHigh0)));
    if (plan.bTwoGroups) {
      found1 = _mm256_or_si256(
          found1, _mm256_and_si256(valid, BucketsAt(tail, firstLow1, firstHigh1, secondLow1, secondHigh1)));
    }
  }
  std::uint64_t pairs = plan.pairsOfBuckets[0][OrOfBytes(found0)];
  if (plan.bTwoGroups) pairs |= plan.pairsOfBuckets[1][OrOfBytes(found1)];
  return pairs;
}

}  // namespace

#endif

std::uint64_t CPairPrefilter::PossiblePairs(std::string_view line) const {
#if defined(__x86_64__)
  return PossiblePairsAvx2(m_plan, reinterpret_cast<const unsigned char*>(line.data()), line.size());
#else
  static_cast<void>(line);
  return ~std::uint64_t{0};  // never prepared here
#endif
}

}  // namespace wendax
