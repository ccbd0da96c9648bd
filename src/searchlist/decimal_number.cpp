// The atoi-style reader of the default file's number lines.
#include "searchlist/decimal_number.h"

#include <cstddef>

namespace wendax {

namespace {

bool IsCLocaleSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::uint32_t ReadDecimalNumberBits(std::string_view text) {
  std::size_t nPos = 0;
  while (nPos < text.size() && IsCLocaleSpace(text[nPos])) ++nPos;

  bool bNegative = false;
  if (nPos < text.size() && (text[nPos] == '+' || text[nPos] == '-')) {
    bNegative = text[nPos] == '-';
    ++nPos;
  }

  // Unsigned arithmetic wraps modulo 2^32 by definition, which gives the
  // wraparound of the 32-bit accumulator without signed overflow.
  std::uint32_t nValue = 0;
  while (nPos < text.size() && text[nPos] >= '0' && text[nPos] <= '9') {
    nValue = nValue * 10u + static_cast<std::uint32_t>(text[nPos] - '0');
    ++nPos;
  }
  return bNegative ? 0u - nValue : nValue;
}

std::int32_t ReadDecimalNumber(std::string_view text) {
  // Conversion to a signed type keeps the bit pattern (modular since C++20).
  return static_cast<std::int32_t>(ReadDecimalNumberBits(text));
}

}  // namespace wendax
