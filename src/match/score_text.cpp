// The score text of a hit.

#include "match/score_text.h"

#include <charconv>

namespace wendax {

void AppendScoreText(std::string& out, float fScore) {
  // What "%.1f" writes, exactly rounded as printf does, without its cost of
  // parsing a format and converting through arbitrary precision.
  char text[64];  // the widest float written this way takes 41 bytes
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, static_cast<double>(fScore), std::chars_format::fixed, 1);
  out.append(text, result.ptr);
}

std::string FormatScoreText(float fScore) {
  std::string strText;
  AppendScoreText(strText, fScore);
  return strText;
}

}  // namespace wendax
