// Normalisation and n-gram scoring of lines against the search text.

#include "match/fuzzy_matcher.h"

#include <array>
#include <cstring>
#include <iterator>

#include "text/ascii_case.h"

namespace wendax {

namespace {

// The normalisation as a table over all 256 byte values, built once at
// compile time from the rules, so that scoring a line is one lookup a byte.
constexpr unsigned char NormaliseByteRule(unsigned char byte) {
  if (byte < 0x30) return 0x20;  // control bytes, blank and !"#$%&'()*+,-./
  const unsigned char lower = LowerAscii(byte);
  if ((lower >= 0x3A && lower <= 0x3F) || lower == 0x5B || lower == 0x5D) return 0x20;
  switch (lower) {
    case 0x8E: return 0x84;  // A umlaut, code page 437
    case 0x99: return 0x94;  // O umlaut, code page 437
    case 0x9A: return 0x81;  // U umlaut, code page 437
    case 0xC4: return 0xE4;  // A umlaut, code page 1252
    case 0xD6: return 0xF6;  // O umlaut, code page 1252
    case 0xDC: return 0xFC;  // U umlaut, code page 1252
    default: return lower;
  }
}

constexpr std::array<unsigned char, 256> MakeNormaliseTable() {
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    table[static_cast<std::size_t>(byte)] = NormaliseByteRule(static_cast<unsigned char>(byte));
  }
  return table;
}

constexpr std::array<unsigned char, 256> kNormaliseTable = MakeNormaliseTable();

std::string_view UpToNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

unsigned char CFuzzyMatcher::NormaliseByte(unsigned char byte) { return kNormaliseTable[byte]; }

int CFuzzyMatcher::Normalise(char* output, const char* input) {
  int nCount = 0;
  for (; input[nCount] != '\0'; ++nCount) {
    output[nCount] = static_cast<char>(NormaliseByte(static_cast<unsigned char>(input[nCount])));
  }
  output[nCount] = '\0';
  return nCount;
}

int CFuzzyMatcher::CountHits(const char* scored, const char* pattern, int nPatternLen, int n, int& nCounted) {
  nCounted = 0;
  int nHits = 0;
  char window[8];  // n is 2, 3 or 5
  VisitWindows(pattern, nPatternLen, n, [&](int i, WindowUse use) {
    if (use != WindowUse::kCounted) return;
    nCounted += n;
    std::memcpy(window, pattern + i, static_cast<std::size_t>(n));
    window[n] = '\0';
    if (std::strstr(scored, window) != nullptr) ++nHits;
  });
  return n * nHits;
}

void CFuzzyMatcher::BuildScoredText(std::string_view line, std::string& strScored) {
  // The line's first byte stands twice: once as it is, once normalised.
  strScored.resize(line.size() + (line.empty() ? 0 : 1));
  if (line.empty()) return;
  strScored[0] = line[0];
  for (std::size_t i = 0; i < line.size(); ++i) {
    strScored[i + 1] = static_cast<char>(NormaliseByte(static_cast<unsigned char>(line[i])));
  }
}

void CFuzzyMatcher::Clear() {
  m_strPattern.clear();
  m_nPatternLen = 0;
  m_scorer.Prepare(m_strPattern, m_nGramSize2);
}

void CFuzzyMatcher::SetPattern(std::string_view search, bool bVectorScans) {
  Clear();
  m_strPattern.assign(UpToNul(search));
  m_nPatternLen = Normalise(m_strPattern.data(), m_strPattern.c_str());
  m_nGramSize1 = 3;
  m_nGramSize2 = m_nPatternLen >= 7 ? 5 : 2;
  m_scorer.Prepare(m_strPattern, m_nGramSize2, bVectorScans);
}

double CFuzzyMatcher::ScoreOfWeight(int nFoundWeight) const {
  // With no counted window this is 0.0 / 0.0: not-a-number, deliberately.
  return ScoreOfWeights(nFoundWeight, m_scorer.CountedWeight());
}

double CFuzzyMatcher::Score(std::string_view line) const {
  line = UpToNul(line);
  if (line.size() < 1 || line.size() > kMaxScoredLineLength) return 0.0;
  if (m_scorer.CountedWeight() == 0) return ScoreOfWeight(0);
  return ScoreOfWeight(m_scorer.FoundWeight(line));
}

HitRule CFuzzyMatcher::MakeHitRule(double dThreshold) const {
  HitRule rule;
  rule.bZeroIsHit = 0.0 > dThreshold;
  // The score grows with the found weight (each rounding step is monotonic),
  // so the hits are exactly the weights from the least one above.
  // A binary search for the least weight above: the weight of a long
  // pattern runs into the millions.
  int nLow = 0;
  int nHigh = m_scorer.CountedWeight() + 1;  // no weight up to here is above: nHigh means none
  while (nLow < nHigh) {
    const int nMiddle = nLow + (nHigh - nLow) / 2;
    if (ScoreOfWeight(nMiddle) > dThreshold) {
      nHigh = nMiddle;
    } else {
      nLow = nMiddle + 1;
    }
  }
  rule.nMinFoundWeight = nLow;
  return rule;
}

bool CFuzzyMatcher::IsHit(std::string_view line, const HitRule& rule, double& dScore) const {
  return IsHitWithoutNul(UpToNul(line), rule, dScore);
}

bool CFuzzyMatcher::IsHitWithoutNul(std::string_view line, const HitRule& rule, double& dScore) const {
  if (line.size() < 1 || line.size() > kMaxScoredLineLength) {
    dScore = 0.0;
    return rule.bZeroIsHit;
  }
  // No counted window: every scored line is not-a-number, never a hit.
  if (m_scorer.CountedWeight() == 0) return false;
  const int nWeight = m_scorer.FoundWeightFrom(line, rule.nMinFoundWeight);
  if (nWeight < rule.nMinFoundWeight) return false;
  dScore = ScoreOfWeight(nWeight);
  return true;
}

int CFuzzyMatcher::LongLineWeight(std::string_view line, std::string& strScored) const {
  BuildScoredText(line, strScored);
  int nCounted = 0;
  return CountHits(strScored.c_str(), m_strPattern.c_str(), m_nPatternLen, m_nGramSize1, nCounted) +
         CountHits(strScored.c_str(), m_strPattern.c_str(), m_nPatternLen, m_nGramSize2, nCounted);
}

double CFuzzyMatcher::ScoreAnyLength(std::string_view line) const {
  line = UpToNul(line);
  if (line.size() <= kMaxScoredLineLength) return Score(line);
  std::string strScored;
  return ScoreOfWeight(LongLineWeight(line, strScored));
}

bool CFuzzyMatcher::IsHitAnyLength(std::string_view line, const HitRule& rule, double& dScore,
                                   std::string& strScored) const {
  if (line.size() <= kMaxScoredLineLength) return IsHitWithoutNul(line, rule, dScore);
  if (m_scorer.CountedWeight() == 0) return false;
  const int nWeight = LongLineWeight(line, strScored);
  if (nWeight < rule.nMinFoundWeight) return false;
  dScore = ScoreOfWeight(nWeight);
  return true;
}

void CFuzzyMatcher::FindHits(const ReadBatch& batch, const HitRule& rule, std::vector<BatchHit>& hits) const {
  hits.clear();
  double dScore = 0.0;
  if (!m_scorer.ScoresBatches()) {
    for (std::size_t k = 0; k < batch.Size(); ++k) {
      if (IsHitWithoutNul(batch.Text(k), rule, dScore)) hits.push_back({k, dScore});
    }
    return;
  }
  int anWeights[CWindowScorer::kMaxBatchReads];
  for (std::size_t k = 0; k < batch.Size();) {
    const std::size_t nDone = m_scorer.FoundWeights(batch, k, rule.nMinFoundWeight, anWeights, std::size(anWeights));
    for (std::size_t i = 0; i < nDone; ++i) {
      const std::size_t nLength = batch.reads[k + i].nLength;
      if (nLength < 1 || nLength > kMaxScoredLineLength) {
        if (rule.bZeroIsHit) hits.push_back({k + i, 0.0});
      } else if (anWeights[i] >= rule.nMinFoundWeight) {
        hits.push_back({k + i, ScoreOfWeight(anWeights[i])});
      }
    }
    k += nDone;
  }
}

double CFuzzyMatcher::ReferenceScore(std::string_view line) const {
  line = UpToNul(line);
  const std::size_t nLength = line.size();
  if (nLength < 1 || nLength > kMaxScoredLineLength) return 0.0;

  // The line's first byte stands twice: once as it is, once normalised.
  char scored[256];
  scored[0] = line[0];
  for (std::size_t i = 0; i < nLength; ++i) {
    scored[i + 1] = static_cast<char>(NormaliseByte(static_cast<unsigned char>(line[i])));
  }
  scored[nLength + 1] = '\0';

  int nCounted1 = 0;
  int nCounted2 = 0;
  const int nFound1 = CountHits(scored, m_strPattern.c_str(), m_nPatternLen, m_nGramSize1, nCounted1);
  const int nFound2 = CountHits(scored, m_strPattern.c_str(), m_nPatternLen, m_nGramSize2, nCounted2);
  // With no counted window this is 0.0 / 0.0: not-a-number, deliberately.
  return ScoreOfWeights(nFound1 + nFound2, nCounted1 + nCounted2);
}

}  // namespace wendax
