// The windows of a pattern as lookup tables, and the per-line walk over them.

#include "match/window_scorer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "match/fuzzy_matcher.h"

namespace wendax {

namespace {

constexpr std::size_t kPairTableSize = 256 * 256;
// Up to this many pairs, the reader marks them by their first bytes, a
// group of tables less for each eight of those: looser marks, but a
// cheaper pass. Beyond it, a bucket each: patterns of so many pairs hold
// most of a line's, and marks without their own buckets let most lines
// through.
constexpr std::size_t kPairsMarkedEach = 48;
constexpr char kBlank = ' ';

std::size_t PairKey(unsigned char first, unsigned char second) { return static_cast<std::size_t>(first) << 8 | second; }

// The key of the raw pair at pBytes in m_rawPairs: the two bytes as one
// 16-bit load gives them, the first in the low half, so that the walk needs
// one load per pair.
std::size_t RawPairKey(const unsigned char* pBytes) {
  std::uint16_t nKey = 0;
  std::memcpy(&nKey, pBytes, sizeof nKey);
  if constexpr (std::endian::native == std::endian::big) nKey = static_cast<std::uint16_t>(nKey << 8 | nKey >> 8);
  return nKey;
}

std::size_t RawPairKey(unsigned char first, unsigned char second) {
  return static_cast<std::size_t>(second) << 8 | first;
}

std::uint64_t Bit(unsigned nIndex) { return std::uint64_t{1} << nIndex; }

// Gives the window whose table slot is `nIndex` its number when it is new:
// windows are numbered from 1 in order of first occurrence, nCount being
// the last number given. False when all nMaxIndex numbers are taken.
bool NumberWindow(std::uint8_t& nIndex, int& nCount, int nMaxIndex) {
  if (nIndex != 0) return true;
  if (nCount == nMaxIndex) return false;
  nIndex = static_cast<std::uint8_t>(++nCount);
  return true;
}

// Bit(i) as a table: in the hot walk a load is cheaper than a variable shift.
constexpr std::array<std::uint64_t, 256> MakeBits() {
  std::array<std::uint64_t, 256> bits{};
  for (unsigned i = 0; i < 64; ++i) bits[i] = std::uint64_t{1} << i;
  return bits;
}
constexpr std::array<std::uint64_t, 256> kBits = MakeBits();

// The positions of the counted windows of size n, in the order the plain
// count visits them: a window whose second-last byte is a blank while its
// first is not is skipped, and the count goes on at that blank.
std::vector<int> CountedPositions(std::string_view pattern, int n) {
  std::vector<int> positions;
  const int nWindows = static_cast<int>(pattern.size()) - n + 1;
  for (int i = 0; i < nWindows;) {
    if (pattern[static_cast<std::size_t>(i + n - 2)] == kBlank && pattern[static_cast<std::size_t>(i)] != kBlank) {
      i += n - 2;
      continue;
    }
    positions.push_back(i);
    ++i;
  }
  return positions;
}

// The sum of `weights` over the set bits of `set` (bit 0 stands for "none"
// and weighs 0).
template <std::size_t N>
int SumOverSet(std::uint64_t set, const std::array<int, N>& weights) {
  int nSum = 0;
  for (; set != 0; set &= set - 1) nSum += weights[static_cast<std::size_t>(std::countr_zero(set))];
  return nSum;
}

}  // namespace

void CWindowScorer::Prepare(std::string_view pattern, int nGramSize2, bool bVectorScans) {
  m_nGramSize2 = nGramSize2;
  m_nCountedWeight = 0;
  for (const int n : {3, nGramSize2}) {
    m_nCountedWeight += n * static_cast<int>(CountedPositions(pattern, n).size());
  }
  // With no counted window no line is ever looked at: no tables needed.
  m_bTableDriven = m_nCountedWeight != 0 && PrepareTables(pattern);
  if (!m_bTableDriven) m_longForm.Prepare(pattern, nGramSize2);
  m_bShortForm = bVectorScans && m_bTableDriven && nGramSize2 == 2 && m_shortForm.Prepare(pattern);
  const std::uint64_t firstGroup =
      m_bTableDriven ? TellingPairs(CPairPrefilter::kBuckets / CPairPrefilter::kGroups) : 0;
  m_bPrefiltered = bVectorScans && m_bTableDriven && nGramSize2 == 5 && m_prefilter.Prepare(m_pairBytes, firstGroup);
  m_bStaged = m_bPrefiltered && m_prefilter.Groups() > 1;
  if (m_bTableDriven) PrepareKeyPairs(m_bStaged ? m_prefilter.FirstGroupPairs() : 0);
  // The reader's pair marks serve the forms that bound a line by its pairs.
  m_bMarked = bVectorScans && (m_bShortForm || m_bPrefiltered || (!m_bTableDriven && m_nCountedWeight != 0)) &&
              MakePairMarkTables(m_bTableDriven ? m_pairBytes : m_longForm.Pairs(),
                                 !m_bTableDriven || m_pairBytes.size() > kPairsMarkedEach, m_markTables);
}

// Up to nCount pairs chosen one by one, each the pair that the most weight
// of the bound windows not yet covered needs: the pairs whose absence
// rules out the most.
std::uint64_t CWindowScorer::TellingPairs(std::size_t nCount) const {
  std::uint64_t chosen = 0;
  std::vector<bool> windowCovered(m_boundWindows.size(), false);
  for (std::size_t n = 0; n < nCount && n < static_cast<std::size_t>(m_nPairCount); ++n) {
    std::array<int, kMaxIndex + 1> anGain{};
    for (std::size_t w = 0; w < m_boundWindows.size(); ++w) {
      if (windowCovered[w]) continue;
      for (std::uint64_t needed = m_boundWindows[w].neededPairs; needed != 0; needed &= needed - 1) {
        anGain[static_cast<std::size_t>(std::countr_zero(needed))] += m_boundWindows[w].nWeight;
      }
    }
    // The best pair not chosen yet; the lowest index of equal ones.
    int nBest = 0;
    for (int nPair = 1; nPair <= m_nPairCount; ++nPair) {
      if ((chosen & Bit(static_cast<unsigned>(nPair))) == 0 &&
          (nBest == 0 || anGain[static_cast<std::size_t>(nPair)] > anGain[static_cast<std::size_t>(nBest)])) {
        nBest = nPair;
      }
    }
    chosen |= Bit(static_cast<unsigned>(nBest));
    for (std::size_t w = 0; w < m_boundWindows.size(); ++w) {
      if ((m_boundWindows[w].neededPairs & Bit(static_cast<unsigned>(nBest))) != 0) windowCovered[w] = true;
    }
  }
  return chosen;
}

void CWindowScorer::PrepareKeyPairs(std::uint64_t firstGroup) {
  // Each window is credited to one of its pairs: one of the first group
  // where it needs one, so that the first group's bound is as tight as it
  // can be, else its lowest.
  m_anKeyPairWeight.fill(0);
  for (const CountedWindow& window : m_boundWindows) {
    const std::uint64_t keys =
        (window.neededPairs & firstGroup) != 0 ? window.neededPairs & firstGroup : window.neededPairs;
    m_anKeyPairWeight[static_cast<std::size_t>(std::countr_zero(keys))] += window.nWeight;
  }
  m_firstGroupPairs = firstGroup;
  m_nKeyWeightBeyondFirstGroup = SumOverSet(~firstGroup & ~Bit(0), m_anKeyPairWeight);
  // The most a line of each length can find: its scored text (one byte
  // longer) has a window of each size at so many places, and each place
  // finds one distinct window at most, so at most that many of the
  // heaviest ones.
  std::vector<int> triples;
  std::vector<int> seconds;
  for (std::size_t nIndex = 1; nIndex <= kMaxIndex; ++nIndex) {
    if (m_anTripleWeight[nIndex] != 0) triples.push_back(m_anTripleWeight[nIndex]);
    const int nSecond = m_nGramSize2 == 5 ? m_anQuintWeight[nIndex] : m_anPairWeight[nIndex];
    if (nSecond != 0) seconds.push_back(nSecond);
  }
  m_heaviest.Set(std::move(triples), std::move(seconds));
  for (int byte = 0; byte < 256; ++byte) {
    const auto first = static_cast<unsigned char>(byte);
    m_anFirstPair[first] = m_normalPairs[PairKey(first, CFuzzyMatcher::NormaliseByte(first))];
  }
}

bool CWindowScorer::PrepareTables(std::string_view pattern) {
  m_normalPairs.assign(kPairTableSize, 0);
  m_rawPairs.assign(kPairTableSize, 0);
  m_anPairWeight.fill(0);
  m_anTripleWeight.fill(0);
  m_anQuintWeight.fill(0);
  m_boundWindows.clear();
  m_pairBytes.clear();
  m_nPairCount = 0;
  m_nTripleCount = 0;
  const auto byteAt = [&pattern](int i) { return static_cast<unsigned char>(pattern[static_cast<std::size_t>(i)]); };
  const int nLength = static_cast<int>(pattern.size());

  // Distinct pairs, numbered from 1 in order of first occurrence.
  std::vector<int> pairAt(static_cast<std::size_t>(std::max(nLength - 1, 0)));
  for (int i = 0; i + 1 < nLength; ++i) {
    std::uint8_t& nIndex = m_normalPairs[PairKey(byteAt(i), byteAt(i + 1))];
    const bool bNew = nIndex == 0;
    if (!NumberWindow(nIndex, m_nPairCount, kMaxIndex)) return false;
    if (bNew) m_pairBytes.push_back({byteAt(i), byteAt(i + 1)});
    pairAt[static_cast<std::size_t>(i)] = nIndex;
  }

  // Distinct 3-byte windows as pairs of adjacent pair indices; all of them,
  // counted or not, since 5-byte windows are made of them.
  const int nPairStride = m_nPairCount + 1;
  m_triples.assign(static_cast<std::size_t>(nPairStride * nPairStride), 0);
  std::vector<int> tripleAt(static_cast<std::size_t>(std::max(nLength - 2, 0)));
  for (int i = 0; i + 2 < nLength; ++i) {
    std::uint8_t& nIndex = m_triples[static_cast<std::size_t>(pairAt[static_cast<std::size_t>(i)] * nPairStride +
                                                              pairAt[static_cast<std::size_t>(i + 1)])];
    if (!NumberWindow(nIndex, m_nTripleCount, kMaxIndex)) return false;
    tripleAt[static_cast<std::size_t>(i)] = nIndex;
  }

  // Distinct counted 5-byte windows as 3-byte windows two positions apart.
  const int nTripleStride = m_nTripleCount + 1;
  m_quints.assign(m_nGramSize2 == 5 ? static_cast<std::size_t>(nTripleStride * nTripleStride) : 0, 0);
  std::array<std::uint64_t, kMaxIndex + 1> anQuintNeeds{};
  std::array<std::uint64_t, kMaxIndex + 1> anQuintEvenA{};
  std::array<std::uint64_t, kMaxIndex + 1> anQuintEvenB{};
  if (m_nGramSize2 == 5) {
    int nQuintCount = 0;
    for (const int i : CountedPositions(pattern, 5)) {
      std::uint8_t& nIndex = m_quints[static_cast<std::size_t>(tripleAt[static_cast<std::size_t>(i)] * nTripleStride +
                                                               tripleAt[static_cast<std::size_t>(i + 2)])];
      if (!NumberWindow(nIndex, nQuintCount, kMaxIndex)) return false;
      m_anQuintWeight[nIndex] += 5;
      const auto pairBit = [&pairAt, i](int k) {
        return Bit(static_cast<unsigned>(pairAt[static_cast<std::size_t>(i + k)]));
      };
      anQuintNeeds[nIndex] = pairBit(0) | pairBit(1) | pairBit(2) | pairBit(3);
      anQuintEvenA[nIndex] = pairBit(0) | pairBit(2);
      anQuintEvenB[nIndex] = pairBit(1) | pairBit(3);
    }
  } else {
    // Every 2-byte window is counted: the skip rule never holds for n = 2.
    for (int i = 0; i + 1 < nLength; ++i)
      m_anPairWeight[static_cast<std::size_t>(pairAt[static_cast<std::size_t>(i)])] += 2;
  }

  std::array<std::uint64_t, kMaxIndex + 1> anTripleFirst{};
  std::array<std::uint64_t, kMaxIndex + 1> anTripleSecond{};
  for (const int i : CountedPositions(pattern, 3)) {
    const auto nIndex = static_cast<std::size_t>(tripleAt[static_cast<std::size_t>(i)]);
    m_anTripleWeight[nIndex] += 3;
    anTripleFirst[nIndex] = Bit(static_cast<unsigned>(pairAt[static_cast<std::size_t>(i)]));
    anTripleSecond[nIndex] = Bit(static_cast<unsigned>(pairAt[static_cast<std::size_t>(i + 1)]));
  }
  for (std::size_t nIndex = 1; nIndex <= kMaxIndex; ++nIndex) {
    if (m_anTripleWeight[nIndex] != 0) {
      m_boundWindows.push_back({anTripleFirst[nIndex] | anTripleSecond[nIndex], anTripleFirst[nIndex],
                                anTripleSecond[nIndex], m_anTripleWeight[nIndex]});
    }
    if (m_anQuintWeight[nIndex] != 0) {
      m_boundWindows.push_back(
          {anQuintNeeds[nIndex], anQuintEvenA[nIndex], anQuintEvenB[nIndex], m_anQuintWeight[nIndex]});
    }
  }

  // Raw line bytes map to the index of their normalised pair: each of the
  // pattern's pairs is entered for every pair of bytes that normalise to it.
  std::array<std::vector<unsigned char>, 256> preimages;
  for (int byte = 1; byte < 256; ++byte) {
    preimages[CFuzzyMatcher::NormaliseByte(static_cast<unsigned char>(byte))].push_back(
        static_cast<unsigned char>(byte));
  }
  std::uint64_t entered = 0;
  for (int i = 0; i + 1 < nLength; ++i) {
    const std::uint8_t nIndex = static_cast<std::uint8_t>(pairAt[static_cast<std::size_t>(i)]);
    if ((entered & Bit(nIndex)) != 0) continue;
    entered |= Bit(nIndex);
    for (const unsigned char first : preimages[byteAt(i)]) {
      for (const unsigned char second : preimages[byteAt(i + 1)]) m_rawPairs[RawPairKey(first, second)] = nIndex;
    }
  }
  return true;
}

std::uint64_t CWindowScorer::PairSet(std::string_view line) const {
  const auto* pLine = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t nLength = line.size();
  const std::uint8_t* pRaw = m_rawPairs.data();
  // The scored text's first pair: the raw first byte and its normalised self.
  std::uint64_t set = Bit(m_normalPairs[PairKey(pLine[0], CFuzzyMatcher::NormaliseByte(pLine[0]))]);
  // Four independent sets, so that the lookups do not wait for each other.
  std::uint64_t set1 = 0;
  std::uint64_t set2 = 0;
  std::uint64_t set3 = 0;
  std::size_t j = 1;
  for (; j + 3 < nLength; j += 4) {
    set |= kBits[pRaw[RawPairKey(pLine + j - 1)]];
    set1 |= kBits[pRaw[RawPairKey(pLine + j)]];
    set2 |= kBits[pRaw[RawPairKey(pLine + j + 1)]];
    set3 |= kBits[pRaw[RawPairKey(pLine + j + 2)]];
  }
  for (; j < nLength; ++j) set |= kBits[pRaw[RawPairKey(pLine + j - 1)]];
  return set | set1 | set2 | set3;
}

std::uint64_t CWindowScorer::AlternatePairSet(std::string_view line, std::size_t nFirst) const {
  const auto* pLine = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t nLength = line.size();  // pairs 0 to nLength - 1
  const std::uint8_t* pRaw = m_rawPairs.data();
  std::uint64_t set = 0;
  std::uint64_t set1 = 0;
  std::size_t j = nFirst;
  if (j == 0) {
    set = Bit(m_normalPairs[PairKey(pLine[0], CFuzzyMatcher::NormaliseByte(pLine[0]))]);
    j = 2;
  }
  // Pair j of the scored text, for j from 1 on, is the line's bytes j - 1 and j.
  for (; j + 2 < nLength; j += 4) {
    set |= kBits[pRaw[RawPairKey(pLine + j - 1)]];
    set1 |= kBits[pRaw[RawPairKey(pLine + j + 1)]];
  }
  for (; j < nLength; j += 2) set |= kBits[pRaw[RawPairKey(pLine + j - 1)]];
  return set | set1;
}

int CWindowScorer::BoundOfAllPairs(std::uint64_t pairs) const {
  int nBound = m_nGramSize2 == 2 ? SumOverSet(pairs & ~Bit(0), m_anPairWeight) : 0;
  // Without branches: whether a window counts is as good as random.
  for (const CountedWindow& window : m_boundWindows) {
    nBound += window.nWeight & -static_cast<int>((window.neededPairs & ~pairs) == 0);
  }
  return nBound;
}

CWindowScorer::WindowSets CWindowScorer::FindWindows(std::string_view line) const {
  const auto* pLine = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t nLength = line.size();  // the scored text has nLength pairs
  std::uint8_t pairs[CFuzzyMatcher::kMaxScoredLineLength + 1];
  std::uint8_t triples[CFuzzyMatcher::kMaxScoredLineLength + 1];
  WindowSets sets;

  pairs[0] = m_normalPairs[PairKey(pLine[0], CFuzzyMatcher::NormaliseByte(pLine[0]))];
  for (std::size_t j = 1; j < nLength; ++j) pairs[j] = m_rawPairs[RawPairKey(pLine + j - 1)];
  for (std::size_t j = 0; j < nLength; ++j) sets.pairs |= Bit(pairs[j]);

  const std::size_t nPairStride = static_cast<std::size_t>(m_nPairCount) + 1;
  for (std::size_t j = 0; j + 1 < nLength; ++j) {
    triples[j] = m_triples[pairs[j] * nPairStride + pairs[j + 1]];
    sets.triples |= Bit(triples[j]);
  }
  if (m_nGramSize2 == 5) {
    const std::size_t nTripleStride = static_cast<std::size_t>(m_nTripleCount) + 1;
    for (std::size_t j = 0; j + 3 < nLength; ++j) {
      sets.quints |= Bit(m_quints[triples[j] * nTripleStride + triples[j + 2]]);
    }
  }
  return sets;
}

int CWindowScorer::WeightOf(const WindowSets& sets) const {
  int nWeight = SumOverSet(sets.triples & ~Bit(0), m_anTripleWeight);
  if (m_nGramSize2 == 5) return nWeight + SumOverSet(sets.quints & ~Bit(0), m_anQuintWeight);
  return nWeight + SumOverSet(sets.pairs & ~Bit(0), m_anPairWeight);
}

int CWindowScorer::FoundWeight(std::string_view line) const {
  if (m_bShortForm) return m_shortForm.FoundWeight(line);
  if (!m_bTableDriven) return m_longForm.FoundWeight(line);
  return WeightOf(FindWindows(line));
}

// FoundWeightFrom for a line whose pairs, but for the scored text's first,
// the prefilter found to be among possiblePairs.
int CWindowScorer::PrefilteredWeightFrom(std::string_view line, std::uint64_t possiblePairs, int nFloor) const {
  const std::uint64_t pairs = kBits[m_anFirstPair[static_cast<unsigned char>(line[0])]] | possiblePairs;
  // Most lines hold few of a long pattern's pairs: a step per pair held
  // rules them out before the step per window.
  int nBound = SumOverSet(pairs & ~Bit(0), m_anKeyPairWeight);
  if (nBound < nFloor) return nBound;
  nBound = BoundOfAllPairs(pairs);
  if (nBound < nFloor) return nBound;
  return FoundWeight(line);
}

std::size_t CWindowScorer::FoundWeights(const ReadBatch& batch, std::size_t nFirst, int nFloor, int* pnWeights,
                                        std::size_t nCapacity) const {
  nCapacity = std::min(nCapacity, kMaxBatchReads);
  if (m_bShortForm) return m_shortForm.FoundWeights(batch, nFirst, pnWeights, nCapacity);
  const std::size_t nCount = std::min(nCapacity, batch.Size() - nFirst);
  // Marks made with other tables (or none) say nothing of this pattern.
  if (m_bMarked && batch.pMarkTables == &m_markTables) {
    // Most reads are ruled out by their lengths and marks; only the others
    // are looked at closer.
    std::uint16_t anLeft[kMaxBatchReads];
    const std::size_t nLeft = m_bTableDriven
                                  ? BoundMarkedReads(batch, nFirst, nCount, nFloor, m_anFirstPair.data(), m_nGramSize2,
                                                     m_heaviest, pnWeights, anLeft)
                                  : BoundMarkedReads(batch, nFirst, nCount, nFloor, m_longForm.FirstPairMarks(),
                                                     m_nGramSize2, m_longForm.Heaviest(), pnWeights, anLeft);
    for (std::size_t i = 0; i < nLeft; ++i) {
      const std::size_t k = anLeft[i];
      const std::string_view line = batch.Text(nFirst + k);
      pnWeights[k] = m_bTableDriven ? PrefilteredWeightOfRead(batch, nFirst + k, nFloor)
                                    : m_longForm.FoundWeightOfMarked(line, nFloor);
    }
    return nCount;
  }
  for (std::size_t k = 0; k < nCount; ++k) {
    const std::string_view line = batch.Text(nFirst + k);
    const bool bScored = !line.empty() && line.size() <= CFuzzyMatcher::kMaxScoredLineLength;
    if (!bScored) {
      pnWeights[k] = 0;
      continue;
    }
    if (!m_bTableDriven) {
      pnWeights[k] = m_longForm.FoundWeightFrom(line, nFloor);
      continue;
    }
    // A short line cannot hold enough windows.
    pnWeights[k] = m_heaviest.BoundOfLength(line.size(), m_nGramSize2);
    if (pnWeights[k] < nFloor) continue;
    pnWeights[k] = PrefilteredWeightOfRead(batch, nFirst + k, nFloor);
  }
  return nCount;
}

int CWindowScorer::PrefilteredWeightOfRead(const ReadBatch& batch, std::size_t nRead, int nFloor) const {
  const std::string_view line = batch.Text(nRead);
  int nWeight = 0;
  std::uint64_t pairs = 0;
  if (m_bStaged) {
    // The pairs of the first group bound the weight of the windows
    // credited to them; the others' are counted in whole.
    pairs = kBits[m_anFirstPair[static_cast<unsigned char>(line[0])]] |
            m_prefilter.PossibleFirstGroupPairsOfRead(batch, nRead);
    nWeight = SumOverSet(pairs & m_firstGroupPairs, m_anKeyPairWeight) + m_nKeyWeightBeyondFirstGroup;
    if (nWeight < nFloor) return nWeight;
    pairs |= m_prefilter.PossibleLaterGroupPairsOfRead(batch, nRead);
  } else {
    pairs = m_prefilter.PossiblePairsOfRead(batch, nRead);
  }
  return PrefilteredWeightFrom(line, pairs, nFloor);
}

int CWindowScorer::FoundWeightFrom(std::string_view line, int nFloor) const {
  // The short form computes the exact weight faster than the bound.
  if (m_bShortForm) return m_shortForm.FoundWeight(line);
  if (!m_bTableDriven) return m_longForm.FoundWeightFrom(line, nFloor);
  if (m_nGramSize2 == 2) {
    // 2-byte windows may stand at odd positions only: all pairs are needed.
    const int nBound = BoundOfAllPairs(PairSet(line));
    if (nBound < nFloor) return nBound;
    return FoundWeight(line);
  }
  // Windows of 3 and 5 bytes: with the prefilter, the bound from a superset
  // of all pairs, found 32 bytes at a time.
  if (m_bPrefiltered) return PrefilteredWeightFrom(line, m_prefilter.PossiblePairs(line), nFloor);
  // Else first the bound from the pairs at even positions, then, for the
  // lines it lets through, the bound from all.
  const std::uint64_t even = AlternatePairSet(line, 0);
  int nBound = 0;
  for (const CountedWindow& window : m_boundWindows) {
    const bool bMayOccur = ((window.evenPairsA & ~even) == 0) | ((window.evenPairsB & ~even) == 0);
    nBound += window.nWeight & -static_cast<int>(bMayOccur);
  }
  if (nBound < nFloor) return nBound;
  nBound = BoundOfAllPairs(even | AlternatePairSet(line, 1));
  if (nBound < nFloor) return nBound;
  return FoundWeight(line);
}

}  // namespace wendax
