// The explanation of a score, worked out the plain way.

#include "match/score_explanation.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "match/score_text.h"

namespace wendax {

namespace {

// The shortest text that reads back as `dValue`; "nan" for not-a-number.
std::string ShortestText(double dValue) {
  // The shortest form of a double needs at most 24 characters, as in -1.7976931348623157e+308, so
  // the conversion fits and its error code is not looked at. No NUL is written, which is why the
  // string is built from the end pointer.
  char text[40];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, dValue);
  return std::string(text, result.ptr);
}

// The limit counts raw bytes, before fnShow turns them into text, so the cut may fall inside a
// multi-byte character. 5000 bytes show the first 4096, then " and 904 bytes more".
std::string Bracketed(std::string_view bytes, const std::function<std::string(std::string_view)>& fnShow) {
  std::string strOut(1, '[');
  strOut += fnShow(bytes.substr(0, kMaxShownBytes));
  strOut += ']';
  if (bytes.size() > kMaxShownBytes) strOut += " and " + std::to_string(bytes.size() - kMaxShownBytes) + " bytes more";
  return strOut;
}

// Appends the pieces to `out`, one after the other.
void Append(std::string& out, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) out.append(piece);
}

// "missing" means something only if the line was scored: bFound is also false when nothing was
// looked up, so the caller must check the outcome first.
const char* UseText(const ExplainedWindow& window) {
  switch (window.use) {
    case CFuzzyMatcher::WindowUse::kCounted: return window.bFound ? "found" : "missing";
    case CFuzzyMatcher::WindowUse::kSpansBlank: return "left out: it spans a blank";
    case CFuzzyMatcher::WindowUse::kPassedOver: return "left out with the window before";
  }
  return "";
}

}  // namespace

ScoreExplanation ExplainScore(const CFuzzyMatcher& matcher, std::string_view line) {
  ScoreExplanation explanation;
  explanation.strPattern = matcher.Pattern();
  explanation.nGramSize1 = matcher.GramSize1();
  explanation.nGramSize2 = matcher.GramSize2();
  const std::size_t nNul = line.find('\0');
  // The cut comes before the length check, so a very long line with an early NUL is judged by the
  // part before it, and a line that starts with NUL counts as empty.
  if (nNul != std::string_view::npos) line = line.substr(0, nNul);
  explanation.strLine = std::string(line);

  // As Score: the length decides before the pattern is looked at.
  if (line.empty()) {
    explanation.outcome = ScoreExplanation::Outcome::kEmptyLine;
  } else if (line.size() > CFuzzyMatcher::kMaxScoredLineLength) {
    explanation.outcome = ScoreExplanation::Outcome::kTooLong;
  } else {
    CFuzzyMatcher::BuildScoredText(line, explanation.strScoredText);
  }
  // Taken before kNoWindow can be set below, so it says only that the line had a usable length and
  // strScoredText was built.
  const bool bScored = explanation.outcome == ScoreExplanation::Outcome::kScored;

  const std::string& strPattern = explanation.strPattern;
  // The counters are picked by comparing sizes, which relies on the two sizes being different;
  // equal ones would both add to the first set.
  for (const int nSize : {explanation.nGramSize1, explanation.nGramSize2}) {
    int& nCounted = nSize == explanation.nGramSize1 ? explanation.nCounted1 : explanation.nCounted2;
    int& nFound = nSize == explanation.nGramSize1 ? explanation.nFound1 : explanation.nFound2;
    int& nUnlisted = nSize == explanation.nGramSize1 ? explanation.nUnlisted1 : explanation.nUnlisted2;
    int nListed = 0;
    // The windows are visited for an unscored line too, so its explanation still lists and counts
    // them, with none found.
    CFuzzyMatcher::VisitWindows(
        strPattern.c_str(), matcher.PatternLength(), nSize, [&](int nStart, CFuzzyMatcher::WindowUse use) {
          const std::string_view bytes =
              std::string_view(strPattern).substr(static_cast<std::size_t>(nStart), static_cast<std::size_t>(nSize));
          bool bFound = false;
          if (use == CFuzzyMatcher::WindowUse::kCounted) {
            ++nCounted;
            // Each window is looked up on its own and uses nothing up: one that occurs twice in
            // the pattern is counted twice, and a single occurrence in the scored text satisfies
            // both.
            bFound = bScored && explanation.strScoredText.find(bytes) != std::string::npos;
            if (bFound) ++nFound;
          }
          // This check comes after the counting, so the sums cover unlisted windows as well.
          // Left-out windows take up places in the list too: of 1200 windows of one size, 1000 are
          // listed and 200 go to nUnlisted.
          if (nListed == ScoreExplanation::kMaxListedWindows) {
            ++nUnlisted;
            return;
          }
          ++nListed;
          explanation.windows.push_back(ExplainedWindow{nSize, nStart, std::string(bytes), use, bFound});
        });
  }

  // Returning here keeps kEmptyLine or kTooLong from being replaced by kNoWindow when the pattern
  // has no counted window either.
  if (!bScored) {
    explanation.dScore = 0.0;
    return explanation;
  }
  if (explanation.CountedWeight() == 0) explanation.outcome = ScoreExplanation::Outcome::kNoWindow;
  explanation.dScore = CFuzzyMatcher::ScoreOfWeights(explanation.FoundWeight(), explanation.CountedWeight());
  return explanation;
}

// Marks each byte that a counted window covers, then reads the runs of marked bytes off as spans.
// It visits the pattern itself instead of using ExplainScore's list, so windows beyond
// kMaxListedWindows are marked too.
std::vector<LineSpan> WindowSpansInLine(const CFuzzyMatcher& matcher, std::string_view line, bool bAnyLength) {
  std::vector<LineSpan> spans;
  line = line.substr(0, line.find('\0'));
  if (line.empty() || (!bAnyLength && line.size() > CFuzzyMatcher::kMaxScoredLineLength)) return spans;
  std::string strScored;
  CFuzzyMatcher::BuildScoredText(line, strScored);
  std::vector<bool> covered(line.size(), false);
  const std::string& strPattern = matcher.Pattern();
  for (const int nSize : {matcher.GramSize1(), matcher.GramSize2()}) {
    const auto nWindow = static_cast<std::size_t>(nSize);
    CFuzzyMatcher::VisitWindows(strPattern.c_str(), matcher.PatternLength(), nSize,
                                [&](int nStart, CFuzzyMatcher::WindowUse use) {
                                  if (use != CFuzzyMatcher::WindowUse::kCounted) return;
                                  const std::string_view window =
                                      std::string_view(strPattern).substr(static_cast<std::size_t>(nStart), nWindow);
                                  // The search resumes one byte on, not after the window, so that
                                  // overlapping occurrences are found: "aa" occurs in "aaa" at 0
                                  // and at 1.
                                  for (std::size_t nAt = strScored.find(window); nAt != std::string::npos;
                                       nAt = strScored.find(window, nAt + 1)) {
                                    // The scored text has one extra byte in front, hence the shift
                                    // by one. A 3-byte window at place 4 covers bytes [3, 6); at
                                    // place 0 it covers [0, 2), because its first two bytes both
                                    // stand for the line's byte 0. The min keeps the loop below
                                    // within `covered`.
                                    const std::size_t nBegin = nAt == 0 ? 0 : nAt - 1;
                                    const std::size_t nEnd = std::min(line.size(), nBegin + nWindow - (nAt == 0));
                                    for (std::size_t i = nBegin; i < nEnd; ++i) covered[i] = true;
                                  }
                                });
  }
  // Flags 0 1 1 0 1 give the spans [1, 3) and [4, 5). Windows that touch leave no gap in the
  // flags, so they come out as one span.
  for (std::size_t i = 0; i < covered.size(); ++i) {
    if (!covered[i]) continue;
    if (!spans.empty() && spans.back().nEnd == i) {
      spans.back().nEnd = i + 1;
    } else {
      spans.push_back(LineSpan{i, i + 1});
    }
  }
  return spans;
}

// fnShow must hold a function, since it is called for every outcome; an empty std::function would
// throw.
std::string FormatScoreExplanation(const ScoreExplanation& explanation,
                                   const std::function<std::string(std::string_view)>& fnShow) {
  const std::string strSize1 = std::to_string(explanation.nGramSize1);
  const std::string strSize2 = std::to_string(explanation.nGramSize2);
  // The strings returned here are temporaries that Append sees through views. They last until the
  // end of the full statement, so they may be passed directly but not kept in a list for later.
  const auto number = [](int nValue) { return std::to_string(nValue); };
  using Outcome = ScoreExplanation::Outcome;
  std::string out;
  Append(out, {"Search text as scored: ", Bracketed(explanation.strPattern, fnShow), " (",
               number(static_cast<int>(explanation.strPattern.size())), " bytes, normalised)\n"});
  Append(out, {"Line as scored: ", Bracketed(explanation.strLine, fnShow), " (",
               number(static_cast<int>(explanation.strLine.size())), " bytes)\n"});
  if (explanation.outcome == Outcome::kEmptyLine) {
    Append(out, {"The line is empty: it scores 0.0 without a look at the search text.\n"});
  } else if (explanation.outcome == Outcome::kTooLong) {
    Append(out, {"The line is longer than the ", number(static_cast<int>(CFuzzyMatcher::kMaxScoredLineLength)),
                 " bytes that are scored: it scores 0.0 without a look at the search text.\n"});
  } else {
    Append(out, {"Scored text: ", Bracketed(explanation.strScoredText, fnShow),
                 " (the line's first byte as it is, then the whole line normalised)\n"});
  }
  out += '\n';

  // The sum first, the windows it counts after it.
  if (explanation.outcome == Outcome::kNoWindow) {
    Append(out, {"The search text counts no window (it is shorter than two bytes):\n"
                 "every line scores not-a-number, and no line is listed.\n"});
  } else if (explanation.outcome == Outcome::kScored) {
    const std::string strCounted1 = number(explanation.nCounted1);
    const std::string strFound1 = number(explanation.nFound1);
    const std::string strCounted2 = number(explanation.nCounted2);
    const std::string strFound2 = number(explanation.nFound2);
    Append(out, {"K", strSize1, " = ", strCounted1, " counted, F", strSize1, " = ", strFound1, " found; K", strSize2,
                 " = ", strCounted2, " counted, F", strSize2, " = ", strFound2, " found\n"});
    Append(out, {"score = (", strSize1, " * F", strSize1, " + ", strSize2, " * F", strSize2, ") / (", strSize1, " * K",
                 strSize1, " + ", strSize2, " * K", strSize2, ") * 100\n"});
    Append(out, {"      = (", strSize1, " * ", strFound1, " + ", strSize2, " * ", strFound2, ") / (", strSize1, " * ",
                 strCounted1, " + ", strSize2, " * ", strCounted2, ") * 100\n"});
    // With sizes 3 and 2, 2 of 4 and 3 of 5 windows found, this reads 12 / 22 * 100: 3 * 2 + 2 * 3
    // over 3 * 4 + 2 * 5.
    Append(out,
           {"      = ", number(explanation.FoundWeight()), " / ", number(explanation.CountedWeight()), " * 100\n"});
    Append(out, {"      = ", ShortestText(explanation.dScore), "\n"});
  }
  // Written for every outcome, including the fixed 0.0 and not-a-number. The score is narrowed to
  // float here, while the line above gives the full double, so the two may differ in their digits.
  Append(out, {"Shown as ", FormatScoreText(static_cast<float>(explanation.dScore)), "\n\n"});

  Append(out, {"The windows of the search text, ", strSize1, " and ", strSize2,
               " bytes long; one whose second-last byte\nis a blank and whose first is not is left out:\n"});
  // The windows of one size, then how many more there are.
  const auto appendWindows = [&](int nSize, int nUnlisted) {
    bool bAny = false;
    for (const ExplainedWindow& window : explanation.windows) {
      // The heading waits for the first window of this size, so a size without windows gets none.
      if (window.nSize != nSize) continue;
      if (!bAny) Append(out, {"\n", number(nSize), "-byte windows:\n"});
      bAny = true;
      // For a line that was not scored, a counted window is shown as "counted", since "missing"
      // would claim a lookup that never took place. The reason for leaving a window out depends on
      // the pattern alone, so it is shown either way.
      const bool bMarked = explanation.outcome == Outcome::kScored || window.use != CFuzzyMatcher::WindowUse::kCounted;
      Append(out, {"  ", Bracketed(window.strBytes, fnShow), "  ", bMarked ? UseText(window) : "counted", "\n"});
    }
    if (nUnlisted > 0) {
      Append(out, {"  ... and ", number(nUnlisted), " more ", number(nSize),
                   "-byte windows, not listed (their counts are in the sums above)\n"});
    }
  };
  appendWindows(explanation.nGramSize1, explanation.nUnlisted1);
  appendWindows(explanation.nGramSize2, explanation.nUnlisted2);
  return out;
}

}  // namespace wendax
