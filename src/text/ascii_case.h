#pragma once
// ASCII case, the one rule by which names, masks and lines fold: only the
// 26 capitals become their small letters; every other byte, those above
// 0x7F included, stays as it is.

#include <cstddef>
#include <string_view>

namespace wendax {

constexpr bool IsAsciiUpper(unsigned char byte) { return byte >= 'A' && byte <= 'Z'; }

constexpr bool IsAsciiLetter(unsigned char byte) { return IsAsciiUpper(byte) || (byte >= 'a' && byte <= 'z'); }

constexpr unsigned char LowerAscii(unsigned char byte) {
  return IsAsciiUpper(byte) ? static_cast<unsigned char>(byte | 0x20) : byte;
}

constexpr char LowerAscii(char ch) { return static_cast<char>(LowerAscii(static_cast<unsigned char>(ch))); }

// True when the two texts are equal with ASCII letters compared without
// case.
constexpr bool EqualsIgnoringAsciiCase(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (LowerAscii(first[i]) != LowerAscii(second[i])) return false;
  }
  return true;
}

}  // namespace wendax
