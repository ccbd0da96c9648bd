#pragma once
// Why a line scored what it scored: the pattern's windows as the scorer
// counts them, each found or missing in the line's scored text, the counts,
// and the formula that gives the score. The figures are the plain
// algorithm's own (CFuzzyMatcher::VisitWindows, BuildScoredText,
// ScoreOfWeights), so the explanation's score is CFuzzyMatcher::Score's.
// A long pattern has more windows than anyone reads: the first
// kMaxListedWindows of each size are listed, the others only counted, so
// that an explanation stays small however long the search text is.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "match/fuzzy_matcher.h"

namespace wendax {

struct ExplainedWindow {
  int nSize = 0;   // 3, or the second size (2 or 5)
  int nStart = 0;  // where it begins in the normalised pattern
  std::string strBytes;
  CFuzzyMatcher::WindowUse use = CFuzzyMatcher::WindowUse::kCounted;
  bool bFound = false;  // for a counted window: whether the scored text holds it
};

struct ScoreExplanation {
  // How the line came to its score.
  enum class Outcome {
    kScored,     // by the formula
    kEmptyLine,  // 0.0 without a look at the pattern
    kTooLong,    // longer than kMaxScoredLineLength: 0.0 the same way
    kNoWindow,   // the pattern counts no window: not-a-number
  };

  Outcome outcome = Outcome::kScored;
  std::string strPattern;     // the normalised pattern
  std::string strLine;        // the line as it was scored (up to a NUL)
  std::string strScoredText;  // its first byte, then the normalised line
  int nGramSize1 = 3;
  int nGramSize2 = 2;
  // The first kMaxListedWindows of the first size, then of the second.
  static constexpr int kMaxListedWindows = 1000;
  std::vector<ExplainedWindow> windows;
  int nUnlisted1 = 0;  // windows of each size beyond those listed, counted or left out
  int nUnlisted2 = 0;
  int nCounted1 = 0;  // counted windows of each size, and those found
  int nFound1 = 0;
  int nCounted2 = 0;
  int nFound2 = 0;
  double dScore = 0.0;  // exactly what CFuzzyMatcher::Score gives

  int CountedWeight() const { return nGramSize1 * nCounted1 + nGramSize2 * nCounted2; }
  int FoundWeight() const { return nGramSize1 * nFound1 + nGramSize2 * nFound2; }
};

// The explanation of matcher.Score(line).
ScoreExplanation ExplainScore(const CFuzzyMatcher& matcher, std::string_view line);

// A part of a line: its bytes [nBegin, nEnd).
struct LineSpan {
  std::size_t nBegin = 0;
  std::size_t nEnd = 0;
  bool operator==(const LineSpan&) const = default;
};

// The parts of `line` (up to its first NUL) that hold the pattern's counted
// windows the explanation finds: every place where each of them occurs in
// the scored text, as bytes of the line, joined where they touch or
// overlap, in order. The scored text's first byte is the line's own and the
// rest its normalised copy, so a window at place p > 0 covers the line's
// bytes [p - 1, p - 1 + size) and one at place 0 those before size - 1.
// A line that is not scored (empty, or longer than kMaxScoredLineLength
// unless bAnyLength, as --whole-lines scores lines) has none.
std::vector<LineSpan> WindowSpansInLine(const CFuzzyMatcher& matcher, std::string_view line, bool bAnyLength = false);

// The explanation as lines of text. `fnShow` turns a piece of the pattern
// or the line (bytes) into the text that stands for it, so that the caller
// decides how bytes show; the rest of the text is ASCII. A pattern or line
// longer than kMaxShownBytes shows its first bytes and how many follow.
inline constexpr std::size_t kMaxShownBytes = 4096;
std::string FormatScoreExplanation(const ScoreExplanation& explanation,
                                   const std::function<std::string(std::string_view)>& fnShow);

}  // namespace wendax
