// The scorer's check: the fast Score (with and without its vector forms), the engine's plain scorer and
// a scorer written here from the rules must give the same score, bit for bit,
// and the hit test must agree with that score at the input's threshold.

#include "checks/scorer_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "match/fuzzy_matcher.h"
#include "read/read_batch.h"

namespace wendax::fuzz {

namespace {

constexpr std::size_t kMaxPatternLength = 96;
constexpr std::size_t kLongestScoredLine = 253;

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string Normalised(std::string_view text) {
  std::string strOut;
  for (const char c : text) strOut += static_cast<char>(ReferenceNormaliseByte(static_cast<unsigned char>(c)));
  return strOut;
}

// The weights of the windows of size n of `pattern` that are counted, and of
// those among them that occur in `scored`.
struct WindowWeights {
  int nCounted = 0;
  int nFound = 0;
};

WindowWeights WeighWindows(const std::string& pattern, const std::string& scored, int n) {
  WindowWeights weights;
  const int nWindows = static_cast<int>(pattern.size()) - n + 1;
  int i = 0;
  while (i < nWindows) {
    const std::string window = pattern.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n));
    // A window whose second-last byte is a blank and whose first is not is
    // passed over, and so are the windows up to the one that begins with
    // that blank.
    if (window[static_cast<std::size_t>(n - 2)] == ' ' && window[0] != ' ') {
      i += n - 2;
      continue;
    }
    weights.nCounted += n;
    if (scored.find(window) != std::string::npos) weights.nFound += n;
    ++i;
  }
  return weights;
}

bool SameScore(double dFirst, double dSecond) {
  if (std::isnan(dFirst) || std::isnan(dSecond)) return std::isnan(dFirst) && std::isnan(dSecond);
  return std::memcmp(&dFirst, &dSecond, sizeof dFirst) == 0;
}

std::string ScoreText(double dScore) {
  char szScore[40];
  std::snprintf(szScore, sizeof szScore, "%.17g", dScore);
  return szScore;
}

CheckFinding Disagreement(const char* pszWhat, std::string_view pattern, std::string_view line, double dEngine,
                          double dExpected) {
  return std::string(pszWhat) + " disagrees for the pattern " + Escaped(pattern) + " and the line " + Escaped(line) +
         ": " + ScoreText(dEngine) + ", expected " + ScoreText(dExpected);
}

// Every way the engine scores `line` against the reference score.
CheckFinding CheckLine(const CFuzzyMatcher& matcher, std::string_view pattern, std::string_view line, double dThreshold,
                       const HitRule& rule) {
  const double dExpected = ReferenceScore(pattern, line);
  const double dPlain = matcher.ReferenceScore(line);
  if (!SameScore(dPlain, dExpected)) return Disagreement("ReferenceScore", pattern, line, dPlain, dExpected);
  const double dFast = matcher.Score(line);
  if (!SameScore(dFast, dExpected)) return Disagreement("Score", pattern, line, dFast, dExpected);

  const bool bExpectedHit = dExpected > dThreshold;
  double dHit = 0.0;
  const bool bHit = matcher.IsHit(line, rule, dHit);
  if (bHit != bExpectedHit || (bHit && !SameScore(dHit, dExpected))) {
    return Disagreement("IsHit", pattern, line, bHit ? dHit : -1.0, bExpectedHit ? dExpected : -1.0) +
           " at the threshold " + ScoreText(dThreshold);
  }
  if (line.find('\0') == std::string_view::npos) {
    dHit = 0.0;
    const bool bHitWithoutNul = matcher.IsHitWithoutNul(line, rule, dHit);
    if (bHitWithoutNul != bExpectedHit || (bHitWithoutNul && !SameScore(dHit, dExpected))) {
      return Disagreement("IsHitWithoutNul", pattern, line, bHitWithoutNul ? dHit : -1.0,
                          bExpectedHit ? dExpected : -1.0) +
             " at the threshold " + ScoreText(dThreshold);
    }
  }
  return {};
}

// FindHits over the lines as the reader would hand them out as one batch:
// each read the bytes up to its line feed and cut at its first NUL, the
// line feeds and the bytes after a NUL still standing between the reads.
CheckFinding CheckBatch(const CFuzzyMatcher& matcher, std::string_view pattern, std::string_view lines,
                        double dThreshold, const HitRule& rule) {
  ReadBatch batch;
  batch.pSpan = lines.data();
  batch.nSpan = lines.size();
  for (std::size_t nBegin = 0; nBegin <= lines.size();) {
    const std::size_t nEnd = std::min(lines.find('\n', nBegin), lines.size());
    const std::size_t nLength = UpToNul(lines.substr(nBegin, nEnd - nBegin)).size();
    batch.reads.push_back({static_cast<std::uint32_t>(nBegin), static_cast<std::uint32_t>(nLength)});
    nBegin = nEnd + 1;
  }
  std::vector<CFuzzyMatcher::BatchHit> hits;
  matcher.FindHits(batch, rule, hits);
  std::size_t nHit = 0;
  for (std::size_t k = 0; k < batch.Size(); ++k) {
    const std::string_view line = batch.Text(k);
    const double dExpected = ReferenceScore(pattern, line);
    const bool bExpectedHit = dExpected > dThreshold;
    const bool bHit = nHit < hits.size() && hits[nHit].nRead == k;
    const double dHit = bHit ? hits[nHit++].dScore : -1.0;
    if (bHit != bExpectedHit || (bHit && !SameScore(dHit, dExpected))) {
      return Disagreement("FindHits", pattern, line, dHit, bExpectedHit ? dExpected : -1.0) + " at the threshold " +
             ScoreText(dThreshold) + " (read " + std::to_string(k + 1) + " of a batch)";
    }
  }
  if (nHit != hits.size()) return "FindHits reports hits out of order or twice for the pattern " + Escaped(pattern);
  return {};
}

}  // namespace

unsigned char ReferenceNormaliseByte(unsigned char byte) {
  // Control bytes, the blank and the punctuation up to '/' are blanks.
  if (byte < 0x30) return ' ';
  unsigned char lower = byte;
  if (lower >= 'A' && lower <= 'Z') lower = static_cast<unsigned char>(lower - 'A' + 'a');
  if ((lower >= 0x3A && lower <= 0x3F) || lower == 0x5B || lower == 0x5D) return ' ';
  // The upper-case umlauts of code pages 437 and 1252 and their lower case.
  constexpr unsigned char kUmlauts[][2] = {{0x8E, 0x84}, {0x99, 0x94}, {0x9A, 0x81},
                                           {0xC4, 0xE4}, {0xD6, 0xF6}, {0xDC, 0xFC}};
  for (const auto& umlaut : kUmlauts) {
    if (lower == umlaut[0]) return umlaut[1];
  }
  return lower;
}

double ReferenceScore(std::string_view search, std::string_view line) {
  const std::string_view text = UpToNul(line);
  if (text.empty() || text.size() > kLongestScoredLine) return 0.0;
  const std::string pattern = Normalised(UpToNul(search));
  // The line's first byte as it is, then the whole line normalised.
  const std::string scored = text[0] + Normalised(text);

  const int nSecondSize = pattern.size() >= 7 ? 5 : 2;
  const WindowWeights first = WeighWindows(pattern, scored, 3);
  const WindowWeights second = WeighWindows(pattern, scored, nSecondSize);
  const int nCounted = first.nCounted + second.nCounted;
  if (nCounted == 0) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(first.nFound + second.nFound) / static_cast<double>(nCounted) * 100.0;
}

CheckFinding CheckScorer(std::string_view input) {
  if (input.size() < 2) return {};
  const std::size_t nPatternLength =
      std::min<std::size_t>(static_cast<unsigned char>(input[0]) % kMaxPatternLength, input.size() - 2);
  // Thresholds from -1 to 101 in steps that hit round and odd values.
  const double dThreshold = -1.0 + static_cast<unsigned char>(input[1]) * (102.0 / 255.0);
  const std::string_view pattern = input.substr(2, nPatternLength);

  // Both the fastest forms this processor allows and the table walk alone.
  for (const bool bVectorScans : {true, false}) {
    CFuzzyMatcher matcher;
    matcher.SetPattern(pattern, bVectorScans);
    const HitRule rule = matcher.MakeHitRule(dThreshold);

    const std::string_view lines = input.substr(2 + nPatternLength);
    std::string_view rest = lines;
    while (!rest.empty()) {
      const std::size_t nEnd = std::min(rest.find('\n'), rest.size());
      CheckFinding finding = CheckLine(matcher, pattern, rest.substr(0, nEnd), dThreshold, rule);
      if (!finding.empty()) return finding + (bVectorScans ? "" : " (table walk)");
      rest.remove_prefix(std::min(nEnd + 1, rest.size()));
    }
    CheckFinding finding = CheckLine(matcher, pattern, lines, dThreshold, rule);
    if (finding.empty()) finding = CheckBatch(matcher, pattern, lines, dThreshold, rule);
    if (!finding.empty()) return finding + (bVectorScans ? "" : " (table walk)");
  }
  return {};
}

}  // namespace wendax::fuzz
