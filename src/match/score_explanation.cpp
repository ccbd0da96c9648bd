// The explanation of a score, worked out the plain way.

#include "match/score_explanation.h"

#include <charconv>

#include "match/search_sink.h"

namespace wendax {

namespace {

// The shortest text that reads back as `dValue`; "nan" for not-a-number.
std::string ShortestText(double dValue) {
  char text[40];
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, dValue);
  return std::string(text, result.ptr);
}

std::string Bracketed(std::string_view bytes, const std::function<std::string(std::string_view)>& fnShow) {
  return "[" + fnShow(bytes) + "]";
}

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
  const bool bScored = explanation.outcome == ScoreExplanation::Outcome::kScored;

  const std::string& strPattern = explanation.strPattern;
  for (const int nSize : {explanation.nGramSize1, explanation.nGramSize2}) {
    int& nCounted = nSize == explanation.nGramSize1 ? explanation.nCounted1 : explanation.nCounted2;
    int& nFound = nSize == explanation.nGramSize1 ? explanation.nFound1 : explanation.nFound2;
    CFuzzyMatcher::VisitWindows(
        strPattern.c_str(), matcher.PatternLength(), nSize, [&](int nStart, CFuzzyMatcher::WindowUse use) {
          ExplainedWindow window;
          window.nSize = nSize;
          window.nStart = nStart;
          window.strBytes = strPattern.substr(static_cast<std::size_t>(nStart), static_cast<std::size_t>(nSize));
          window.use = use;
          if (use == CFuzzyMatcher::WindowUse::kCounted) {
            ++nCounted;
            window.bFound = bScored && explanation.strScoredText.find(window.strBytes) != std::string::npos;
            if (window.bFound) ++nFound;
          }
          explanation.windows.push_back(std::move(window));
        });
  }

  if (!bScored) {
    explanation.dScore = 0.0;
    return explanation;
  }
  if (explanation.CountedWeight() == 0) explanation.outcome = ScoreExplanation::Outcome::kNoWindow;
  explanation.dScore = CFuzzyMatcher::ScoreOfWeights(explanation.FoundWeight(), explanation.CountedWeight());
  return explanation;
}

std::string FormatScoreExplanation(const ScoreExplanation& explanation,
                                   const std::function<std::string(std::string_view)>& fnShow) {
  const std::string strSize1 = std::to_string(explanation.nGramSize1);
  const std::string strSize2 = std::to_string(explanation.nGramSize2);
  using Outcome = ScoreExplanation::Outcome;
  std::string out;
  out += "Search text as scored: " + Bracketed(explanation.strPattern, fnShow) + " (" +
         std::to_string(explanation.strPattern.size()) + " bytes, normalised)\n";
  out += "Line as scored: " + Bracketed(explanation.strLine, fnShow) + " (" +
         std::to_string(explanation.strLine.size()) + " bytes)\n";
  if (explanation.outcome == Outcome::kEmptyLine || explanation.outcome == Outcome::kTooLong) {
    out += explanation.outcome == Outcome::kEmptyLine
               ? std::string("The line is empty")
               : "The line is longer than the " + std::to_string(CFuzzyMatcher::kMaxScoredLineLength) +
                     " bytes that are scored";
    out += ": it scores 0.0 without a look at the search text.\n";
  } else {
    out += "Scored text: " + Bracketed(explanation.strScoredText, fnShow) +
           " (the line's first byte as it is, then the whole line normalised)\n";
  }
  out += "\n";

  // The sum first, the windows it counts after it.
  if (explanation.outcome == Outcome::kNoWindow) {
    out += "The search text counts no window (it is shorter than two bytes):\n"
           "every line scores not-a-number, and no line is listed.\n";
  } else if (explanation.outcome == Outcome::kScored) {
    const std::string strK1 = "K" + strSize1;
    const std::string strK2 = "K" + strSize2;
    const std::string strF1 = "F" + strSize1;
    const std::string strF2 = "F" + strSize2;
    out += strK1 + " = " + std::to_string(explanation.nCounted1) + " counted, " + strF1 + " = " +
           std::to_string(explanation.nFound1) + " found; " + strK2 + " = " + std::to_string(explanation.nCounted2) +
           " counted, " + strF2 + " = " + std::to_string(explanation.nFound2) + " found\n";
    out += "score = (" + strSize1 + " * " + strF1 + " + " + strSize2 + " * " + strF2 + ") / (" + strSize1 + " * " +
           strK1 + " + " + strSize2 + " * " + strK2 + ") * 100\n";
    out += "      = (" + strSize1 + " * " + std::to_string(explanation.nFound1) + " + " + strSize2 + " * " +
           std::to_string(explanation.nFound2) + ") / (" + strSize1 + " * " + std::to_string(explanation.nCounted1) +
           " + " + strSize2 + " * " + std::to_string(explanation.nCounted2) + ") * 100\n";
    out += "      = " + std::to_string(explanation.FoundWeight()) + " / " +
           std::to_string(explanation.CountedWeight()) + " * 100\n";
    out += "      = " + ShortestText(explanation.dScore) + "\n";
  }
  out += "Shown as " + FormatScoreText(static_cast<float>(explanation.dScore)) + "\n\n";

  out += "The windows of the search text, " + strSize1 + " and " + strSize2 +
         " bytes long; one whose second-last byte\nis a blank and whose first is not is left out:\n";
  int nSize = 0;
  for (const ExplainedWindow& window : explanation.windows) {
    if (window.nSize != nSize) {
      nSize = window.nSize;
      out += "\n" + std::to_string(nSize) + "-byte windows:\n";
    }
    out += "  " + Bracketed(window.strBytes, fnShow) + "  " +
           (explanation.outcome == Outcome::kScored || window.use != CFuzzyMatcher::WindowUse::kCounted
                ? UseText(window)
                : "counted") +
           "\n";
  }
  return out;
}

}  // namespace wendax
