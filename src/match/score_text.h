#pragma once
// A score as the user sees it: the number a hit keeps, and its text.

#include <string>

namespace wendax {

// A hit's nScore: its score rounded to float, times 100, truncated.
inline int ScoreInHundredths(float fScore) { return static_cast<int>(static_cast<double>(fScore) * 100.0); }

// "%.1f" of a score rounded to float, the score column's text: made only
// where a score is shown (the printer, the result list, an explanation).
std::string FormatScoreText(float fScore);
// The same, appended to `out`.
void AppendScoreText(std::string& out, float fScore);

}  // namespace wendax
