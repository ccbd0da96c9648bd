#pragma once
// The number fields of a dialog: how the text of a field is read as a float
// or an unsigned integer, and how those values are shown.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendax {

// A number field is read into a 32-byte buffer: only its first 31 bytes count.
inline constexpr std::size_t kNumberFieldBytes = 31;

// Significant digits with which a float field shows its value ("%.*g").
inline constexpr int kFloatFieldDigits = 6;

// Reads a decimal number (optional sign, digits with an optional fraction,
// optional exponent) with blanks or tabs around it from the first 31 bytes of
// `text`. Refused (nothing) when no number is there, when anything but blanks
// or tabs follows it, or when the value read is 0 and the first character
// after the leading blanks is not the digit 0 (so ".0" and "-0" are refused).
std::optional<double> ParseFloatField(std::string_view text);

// Reads an unsigned decimal integer (an optional plus sign, digits) with
// blanks or tabs around it from the first 31 bytes of `text`; a minus sign is
// refused. Values above 4294967295 read as 4294967295. Refused under the same
// rules as a float field.
std::optional<std::uint32_t> ParseUnsignedField(std::string_view text);

// `value` with up to 6 significant digits in the manner of "%.*g": 50 shows
// as "50", 12.25 as "12.25".
std::string FormatFloatField(float value);

// `value` in the manner of "%u".
std::string FormatUnsignedField(std::uint32_t value);

}  // namespace wendax
