// The windows of a long pattern in a hash table, and the bounds that spare
// most lines the look-ups.

#include "match/long_pattern_scorer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <utility>

#include "match/fuzzy_matcher.h"
#include "match/window_places.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wendax {

namespace {

constexpr std::size_t kByteValues = 256;

bool TestBit(const std::vector<std::uint64_t>& bits, std::size_t nBit) {
  return (bits[nBit / 64] >> (nBit % 64) & 1U) != 0;
}

void SetBit(std::vector<std::uint64_t>& bits, std::size_t nBit) { bits[nBit / 64] |= std::uint64_t{1} << (nBit % 64); }

// A byte of a table of marks that says yes: its top bit, which the vector
// code gathers 16 bytes at a time.
constexpr std::uint8_t kMark = 0x80;

// The index of the raw line bytes first, second in m_rawPairMarks: the two
// bytes as one 16-bit load gives them, the first in the low half.
std::size_t RawPairKey(unsigned char first, unsigned char second) { return first | std::size_t{second} << 8; }

std::size_t RawPairKey(const unsigned char* pBytes) {
  std::uint16_t nKey = 0;
  std::memcpy(&nKey, pBytes, sizeof nKey);
  if constexpr (std::endian::native == std::endian::big) nKey = static_cast<std::uint16_t>(nKey << 8 | nKey >> 8);
  return nKey;
}

}  // namespace

std::uint64_t CLongPatternScorer::WindowKey(const unsigned char* pBytes, int n) {
  std::uint64_t nKey = static_cast<std::uint64_t>(n) << 56;
  for (int i = 0; i < n; ++i) nKey |= static_cast<std::uint64_t>(pBytes[i]) << (8 * i);
  return nKey;
}

std::size_t CLongPatternScorer::FindSlot(std::uint64_t nKey) const {
  const std::size_t nMask = m_windowKeys.size() - 1;
  // A multiplicative hash spreads the packed bytes over the table.
  std::size_t nSlot = static_cast<std::size_t>((nKey * 0x9E3779B97F4A7C15ull) >> 20) & nMask;
  while (m_windowKeys[nSlot] != 0 && m_windowKeys[nSlot] != nKey) nSlot = (nSlot + 1) & nMask;
  return nSlot;
}

std::size_t CLongPatternScorer::TripleHash(const unsigned char* pBytes) {
  const std::uint32_t nKey =
      pBytes[0] | static_cast<std::uint32_t>(pBytes[1]) << 8 | static_cast<std::uint32_t>(pBytes[2]) << 16;
  return static_cast<std::size_t>((nKey * 0x9E3779B1u) >> (32 - kTripleHashBits));
}

void CLongPatternScorer::Prepare(std::string_view pattern, int nGramSize2) {
  m_nGramSize2 = nGramSize2;
  const auto* pPattern = reinterpret_cast<const unsigned char*>(pattern.data());
  const int nLength = static_cast<int>(pattern.size());

  std::vector<std::pair<int, int>> counted;  // (size, start) of each counted window
  for (const int n : {3, nGramSize2}) {
    CFuzzyMatcher::VisitWindows(pattern.data(), nLength, n, [&counted, n](int i, CFuzzyMatcher::WindowUse use) {
      if (use == CFuzzyMatcher::WindowUse::kCounted) counted.emplace_back(n, i);
    });
  }
  // At most half the slots are taken, so a look-up ends soon.
  std::size_t nSlots = 16;
  while (nSlots < 2 * counted.size()) nSlots *= 2;
  m_windowKeys.assign(nSlots, 0);
  m_windowWeights.assign(nSlots, 0);
  for (const auto& [n, i] : counted) {
    const std::uint64_t nKey = WindowKey(pPattern + i, n);
    const std::size_t nSlot = FindSlot(nKey);
    m_windowKeys[nSlot] = nKey;
    m_windowWeights[nSlot] += n;
  }

  // The heaviest distinct windows of each size first, summed.
  std::vector<int> thirds;
  std::vector<int> seconds;
  for (std::size_t nSlot = 0; nSlot < nSlots; ++nSlot) {
    if (m_windowKeys[nSlot] == 0) continue;
    (m_windowKeys[nSlot] >> 56 == 3 ? thirds : seconds).push_back(m_windowWeights[nSlot]);
  }
  m_heaviest.Set(std::move(thirds), std::move(seconds));

  // The pattern's pairs, by the raw bytes that normalise to them.
  std::array<std::vector<unsigned char>, kByteValues> preimages;
  for (std::size_t byte = 1; byte < kByteValues; ++byte) {
    preimages[CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(byte))].push_back(
        static_cast<unsigned char>(byte));
  }
  std::vector<std::uint64_t> normalPairs(kByteValues * kByteValues / 64, 0);
  m_rawPairMarks.assign(kByteValues * kByteValues, 0);
  m_pairs.clear();
  for (int i = 0; i + 1 < nLength; ++i) {
    const std::size_t nPair = std::size_t{pPattern[i]} << 8 | pPattern[i + 1];
    if (TestBit(normalPairs, nPair)) continue;
    SetBit(normalPairs, nPair);
    m_pairs.push_back({pPattern[i], pPattern[i + 1]});
    for (const unsigned char first : preimages[pPattern[i]]) {
      for (const unsigned char second : preimages[pPattern[i + 1]]) {
        m_rawPairMarks[RawPairKey(first, second)] = kMark;
      }
    }
  }
  for (std::size_t byte = 0; byte < kByteValues; ++byte) {
    const std::size_t nPair = byte << 8 | CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(byte));
    m_abFirstPair[byte] = TestBit(normalPairs, nPair) ? kMark : 0;
  }

  m_tripleBits.assign((std::size_t{1} << kTripleHashBits) / 64, 0);
  for (int i = 0; i + 2 < nLength; ++i) SetBit(m_tripleBits, TripleHash(pPattern + i));
}

namespace {

// The places [0, nPlaces) whose bytes of `pMarks` are marked; pMarks is
// aligned to 16 bytes and holds zeros from nPlaces to the next multiple
// of 16.
PlaceSet PlacesMarked(const std::uint8_t* pMarks, std::size_t nPlaces) {
  PlaceSet places;
  for (std::size_t j = 0; j < nPlaces; j += 16) {
#if defined(__SSE2__)
    const __m128i marks = _mm_load_si128(reinterpret_cast<const __m128i*>(pMarks + j));
    const auto nBits = static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(marks)));
#else
    std::uint64_t nBits = 0;
    for (std::size_t k = 0; k < 16; ++k) nBits |= std::uint64_t{pMarks[j + k] >> 7} << k;
#endif
    places.words[j / 64] |= nBits << (j % 64);
  }
  return places;
}

}  // namespace

int CLongPatternScorer::FoundWeightFrom(std::string_view line, int nFloor) const {
  if (m_windowKeys.empty()) return 0;
  const auto* pLine = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t nLength = line.size();  // the scored text has nLength + 1 bytes, nLength pairs

  // 1. What the line's length allows.
  int nBound = m_heaviest.BoundOfLength(nLength, m_nGramSize2);
  if (nBound < nFloor) return nBound;

  // 2. The pairs at even places alone, for half the look-ups. A 3-byte
  // window covers two adjacent pairs, one of them even, so each even pair
  // held allows two places (the one it begins and the one before); a
  // 5-byte window covers two adjacent even pairs, so each two held allow
  // two places.
  if (m_nGramSize2 == 5) {
    const std::uint8_t* pPairMarks = m_rawPairMarks.data();
    alignas(16) std::uint8_t marks[kMaxPlaces + 16];
    marks[0] = m_abFirstPair[pLine[0]];
    const std::size_t nEven = (nLength + 1) / 2;
    for (std::size_t i = 1; i < nEven; ++i) marks[i] = pPairMarks[RawPairKey(pLine + 2 * i - 1)];
    std::memset(marks + nEven, 0, 16);
    const PlaceSet even = PlacesMarked(marks, nEven);
    const std::size_t nEvenWords = (nEven + 63) / 64;
    const std::size_t nThirdPlaces = nLength >= 2 ? nLength - 1 : 0;
    const std::size_t nSecondPlaces = nLength >= 3 ? nLength - 3 : 0;
    nBound = m_heaviest.Bound(std::min(nThirdPlaces, 2 * even.Count(nEvenWords)),
                              std::min(nSecondPlaces, 2 * even.AndApart(1, nEvenWords).Count(nEvenWords)));
    if (nBound < nFloor) return nBound;
  }
  return WeightOfPairs(line, nFloor);
}

int CLongPatternScorer::WeightOfPairs(std::string_view line, int nFloor) const {
  const auto* pLine = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t nLength = line.size();

  // 3. The places whose pairs are all the pattern's. Pair j of the scored
  // text, for j from 1 on, is made of the line's bytes j - 1 and j. Places
  // past the text's end hold no pair, so no window either.
  const std::size_t nWords = (nLength + 63) / 64;
  const std::uint8_t* pPairMarks = m_rawPairMarks.data();
  alignas(16) std::uint8_t marks[kMaxPlaces + 16];
  marks[0] = m_abFirstPair[pLine[0]];
  for (std::size_t j = 1; j < nLength; ++j) marks[j] = pPairMarks[RawPairKey(pLine + j - 1)];
  std::memset(marks + nLength, 0, 16);
  const PlaceSet pairs = PlacesMarked(marks, nLength);
  int nBound = BoundOfPairPlaces(pairs, nWords, m_nGramSize2, m_heaviest);
  if (nBound < nFloor) return nBound;

  // 4. Of those, the places whose 3-byte windows may be the pattern's.
  // Windows of the second size: of four pairs (3-byte windows two apart),
  // or of one.
  unsigned char scored[kMaxPlaces + 1];
  scored[0] = pLine[0];
  for (std::size_t i = 0; i < nLength; ++i) scored[i + 1] = CFuzzyMatcher::NormaliseByte(pLine[i]);
  PlaceSet thirds;
  pairs.AndApart(1, nWords).ForEach(nWords, [&](std::size_t j) {
    if (TestBit(m_tripleBits, TripleHash(scored + j))) thirds.Set(j);
  });
  const PlaceSet seconds = m_nGramSize2 == 5 ? thirds.AndApart(2, nWords) : pairs;
  nBound = m_heaviest.Bound(thirds.Count(nWords), seconds.Count(nWords));
  if (nBound < nFloor) return nBound;

  // The places left are looked up; a window found twice counts once.
  std::size_t found[2 * kMaxPlaces];
  std::size_t nFound = 0;
  const auto lookUp = [&](const PlaceSet& places, int n) {
    places.ForEach(nWords, [&](std::size_t j) {
      const std::size_t nSlot = FindSlot(WindowKey(scored + j, n));
      if (m_windowKeys[nSlot] != 0) found[nFound++] = nSlot;
    });
  };
  lookUp(thirds, 3);
  lookUp(seconds, m_nGramSize2);
  std::sort(found, found + nFound);
  int nWeight = 0;
  for (std::size_t k = 0; k < nFound; ++k) {
    if (k == 0 || found[k] != found[k - 1]) nWeight += m_windowWeights[found[k]];
  }
  return nWeight;
}

}  // namespace wendax
