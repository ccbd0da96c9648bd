#pragma once
// A search text too short to score any line: the matcher takes the text up
// to its first NUL, and one shorter than two bytes counts no window (see
// CFuzzyMatcher), so no line gets a score. Only the lines that score 0.0
// without being scored, empty and over-long ones, can then be listed, with
// a negative threshold. Both programs say so, in these words.

#include <cstddef>
#include <string_view>

namespace wendax {

inline bool ScoresNoLine(std::string_view search) {
  const std::size_t nNul = search.find('\0');
  return (nNul == std::string_view::npos ? search.size() : nNul) < 2;
}

inline constexpr char kScoresNoLineText[] =
    "the search text is shorter than 2 bytes, so no line gets a score (only empty and over-long lines, which score "
    "0.0, can be listed, with a negative threshold)";

}  // namespace wendax
