// Reading and showing the numbers of number fields. The rules are those of a
// classic dialog's data exchange, written out here without the C library's
// locale so that a desktop in German still reads "12.5" and not "12,5".

#include "platform/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace wendax {

namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::size_t SkipBlanks(std::string_view text, std::size_t nPos) {
  while (nPos < text.size() && IsBlank(text[nPos])) ++nPos;
  return nPos;
}

std::size_t SkipDigits(std::string_view text, std::size_t nPos) {
  while (nPos < text.size() && IsDigit(text[nPos])) ++nPos;
  return nPos;
}

// For an unsigned decimal number already known to be well formed (digits,
// fraction, exponent): positive when its value is 1 or more, 0 or negative
// when it is below 1. Only used to tell overflow from underflow, so the
// exponent saturates far outside the range of a double.
long LeadingDigitExponent(std::string_view number) {
  long nExponent = 0;
  bool bSeenNonZero = false;
  bool bInFraction = false;
  std::size_t nPos = 0;
  for (; nPos < number.size(); ++nPos) {
    const char ch = number[nPos];
    if (ch == '.') {
      bInFraction = true;
    } else if (IsDigit(ch)) {
      if (!bInFraction && (bSeenNonZero || ch != '0')) ++nExponent;
      if (bInFraction && !bSeenNonZero && ch == '0') --nExponent;
      if (ch != '0') bSeenNonZero = true;
    } else {
      break;
    }
  }
  if (nPos < number.size()) {  // 'e' or 'E', an optional sign, digits
    ++nPos;
    bool bNegative = false;
    if (number[nPos] == '+' || number[nPos] == '-') bNegative = number[nPos++] == '-';
    long nExplicit = 0;
    for (; nPos < number.size(); ++nPos) {
      if (nExplicit < 100000) nExplicit = nExplicit * 10 + (number[nPos] - '0');
    }
    nExponent += bNegative ? -nExplicit : nExplicit;
  }
  return nExponent;
}

// Reads the longest decimal number at the start of `text`, as strtod does in
// the C locale but without hexadecimal numbers, "inf" or "nan". Returns the
// number of bytes it took (0 when there is no number) and the value.
std::size_t ReadDecimal(std::string_view text, double& dValue) {
  dValue = 0.0;
  std::size_t nPos = 0;
  bool bNegative = false;
  if (nPos < text.size() && (text[nPos] == '+' || text[nPos] == '-')) {
    bNegative = text[nPos] == '-';
    ++nPos;
  }
  const std::size_t nStart = nPos;
  std::size_t nEnd = SkipDigits(text, nPos);
  bool bAnyDigit = nEnd > nStart;
  if (nEnd < text.size() && text[nEnd] == '.') {
    const std::size_t nFractionEnd = SkipDigits(text, nEnd + 1);
    if (bAnyDigit || nFractionEnd > nEnd + 1) {
      bAnyDigit = true;
      nEnd = nFractionEnd;
    }
  }
  if (!bAnyDigit) return 0;
  if (nEnd < text.size() && (text[nEnd] == 'e' || text[nEnd] == 'E')) {
    std::size_t nExponent = nEnd + 1;
    if (nExponent < text.size() && (text[nExponent] == '+' || text[nExponent] == '-')) ++nExponent;
    const std::size_t nExponentEnd = SkipDigits(text, nExponent);
    if (nExponentEnd > nExponent) nEnd = nExponentEnd;
  }
  const std::string_view number = text.substr(nStart, nEnd - nStart);
  double dMagnitude = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), dMagnitude);
  if (result.ec == std::errc::result_out_of_range) {
    // strtod gives HUGE_VAL on overflow and 0 on underflow.
    dMagnitude = LeadingDigitExponent(number) > 0 ? HUGE_VAL : 0.0;
  }
  dValue = bNegative ? -dMagnitude : dMagnitude;
  return nEnd;
}

}  // namespace

std::optional<double> ParseFloatField(std::string_view text) {
  text = text.substr(0, kNumberFieldBytes);
  std::size_t nPos = SkipBlanks(text, 0);
  const char chFirst = nPos < text.size() ? text[nPos] : '\0';
  double dValue = 0.0;
  nPos += ReadDecimal(text.substr(nPos), dValue);
  if (dValue == 0.0 && chFirst != '0') return std::nullopt;
  if (SkipBlanks(text, nPos) != text.size()) return std::nullopt;
  return dValue;
}

std::optional<std::uint32_t> ParseUnsignedField(std::string_view text) {
  text = text.substr(0, kNumberFieldBytes);
  std::size_t nPos = SkipBlanks(text, 0);
  const char chFirst = nPos < text.size() ? text[nPos] : '\0';
  if (chFirst == '-') return std::nullopt;
  std::size_t nDigits = nPos;
  if (nDigits < text.size() && text[nDigits] == '+') ++nDigits;
  const std::size_t nEnd = SkipDigits(text, nDigits);
  std::uint64_t nValue = 0;
  constexpr std::uint64_t nMax = std::numeric_limits<std::uint32_t>::max();
  for (std::size_t n = nDigits; n < nEnd; ++n) {
    nValue = nValue * 10 + static_cast<std::uint64_t>(text[n] - '0');
    if (nValue > nMax) nValue = nMax + 1;  // keeps saturating, never wraps
  }
  if (nValue > nMax) nValue = nMax;
  // Without digits nothing is converted and the text after the blanks is
  // what must be blank.
  if (nEnd > nDigits) nPos = nEnd;
  if (nValue == 0 && chFirst != '0') return std::nullopt;
  if (SkipBlanks(text, nPos) != text.size()) return std::nullopt;
  return static_cast<std::uint32_t>(nValue);
}

std::string FormatFloatField(float value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                    std::chars_format::general, kFloatFieldDigits);
  return std::string(buffer.data(), result.ptr);
}

std::string FormatUnsignedField(std::uint32_t value) { return std::to_string(value); }

}  // namespace wendax
