// libFuzzer target: the table-driven scorer must give the plain scorer's
// score, bit for bit, for any pattern and line, and the hit test must agree
// with the plain score at any threshold.
//
// Input layout: byte 0 is the pattern's length (modulo 96), byte 1 picks
// the threshold, then come the pattern's bytes, then lines separated by
// line feeds. NUL bytes stay in: both scorers stop at the first one.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "match/fuzzy_matcher.h"

namespace {

bool SameScore(double dFirst, double dSecond) {
  if (std::isnan(dFirst) && std::isnan(dSecond)) return true;
  return std::memcmp(&dFirst, &dSecond, sizeof dFirst) == 0;
}

[[noreturn]] void Disagree(const char* pszWhat, std::string_view line, double dFast, double dPlain) {
  std::fprintf(stderr, "%s disagrees on a line of %zu bytes: %.17g, plain %.17g\n", pszWhat, line.size(),
               dFast, dPlain);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
  if (nSize < 2) return 0;
  const std::size_t nPatternLength = std::min<std::size_t>(pData[0] % 96, nSize - 2);
  // Thresholds from -1 to 101 in steps that hit round and odd values.
  const double dThreshold = -1.0 + pData[1] * (102.0 / 255.0);
  const std::string_view input(reinterpret_cast<const char*>(pData) + 2, nSize - 2);

  wendax::CFuzzyMatcher matcher;
  matcher.SetPattern(input.substr(0, nPatternLength));
  const wendax::HitRule rule = matcher.MakeHitRule(dThreshold);

  std::string_view rest = input.substr(nPatternLength);
  while (!rest.empty()) {
    const std::size_t nEnd = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, nEnd);
    rest.remove_prefix(std::min(nEnd + 1, rest.size()));

    const double dPlain = matcher.ReferenceScore(line);
    const double dFast = matcher.Score(line);
    if (!SameScore(dFast, dPlain)) Disagree("Score", line, dFast, dPlain);
    double dHit = 0.0;
    const bool bHit = matcher.IsHit(line, rule, dHit);
    if (bHit != (dPlain > dThreshold) || (bHit && !SameScore(dHit, dPlain))) {
      Disagree("IsHit", line, bHit ? dHit : -1.0, dPlain);
    }
  }
  return 0;
}
