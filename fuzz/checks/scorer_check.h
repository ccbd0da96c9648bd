#pragma once
// The scorer's check: CFuzzyMatcher::Score and its hit test against a scorer
// written plainly from the scoring rules, and against the engine's own plain
// scorer (CountHits), for one pattern and a number of lines, each line alone
// and all of them as one batch of reads (FindHits).
//
// Input layout: byte 0 is the pattern's length (modulo 96), byte 1 picks the
// threshold, then come the pattern's bytes, then lines separated by line
// feeds; all that follows the pattern is scored as one more line as well, so
// that lines holding line feeds are scored too. NUL bytes stay in: every
// scorer stops at the first one.

#include <string_view>

#include "checks/fuzz_check.h"

namespace wendax::fuzz {

// The byte that normalisation maps `byte` (not NUL) to.
unsigned char ReferenceNormaliseByte(unsigned char byte);

// The score of `line` against the search text `search`, each taken up to
// its first NUL: every window of the normalised pattern cut out as a string
// and looked for with a substring search in the scored text, the weights
// summed and divided in double. Not-a-number when no window is counted.
double ReferenceScore(std::string_view search, std::string_view line);

CheckFinding CheckScorer(std::string_view input);

}  // namespace wendax::fuzz
