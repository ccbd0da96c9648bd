// The score text of a hit.

#include "match/score_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace wendax {

void AppendScoreText(std::string& out, float fScore) {
  const double dScore = fScore;
  // The common case, every score from 0 to 100 among them: ten times a
  // float is exact in a double (24 bits of mantissa and 4 more), and
  // rounding that to an integer in the default rounding mode, halves to
  // even, gives the tenths that "%.1f" writes, as printf rounds. Adding and
  // taking away 2^52 is that rounding for numbers below 2^52; a hit's
  // score text is made this way in a few dozen instructions instead of the
  // hundreds of a general conversion.
  if (!std::signbit(dScore) && dScore < 1e14) {
    const double dTenths = (dScore * 10.0 + 0x1p52) - 0x1p52;
    auto nUnits = static_cast<std::uint64_t>(dTenths);
    const auto digit = [](std::uint64_t nDigit) { return static_cast<char>('0' + nDigit); };
    char text[24];  // the digits, backwards from the end
    char* pBegin = text + sizeof text;
    *--pBegin = digit(nUnits % 10);
    *--pBegin = '.';
    nUnits /= 10;
    do {
      *--pBegin = digit(nUnits % 10);
      nUnits /= 10;
    } while (nUnits != 0);
    out.append(pBegin, text + sizeof text);
    return;
  }
  // What "%.1f" writes, exactly rounded as printf does, without its cost of
  // parsing a format and converting through arbitrary precision.
  char text[64];  // the widest float written this way takes 41 bytes
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, dScore, std::chars_format::fixed, 1);
  out.append(text, result.ptr);
}

std::string FormatScoreText(float fScore) {
  std::string strText;
  AppendScoreText(strText, fScore);
  return strText;
}

}  // namespace wendax
