// Base64 encoding and decoding.

#include "output/base64.h"

#include <array>
#include <cstdint>

namespace wendax {

namespace {

// Encoding and decoding both work on 24-bit groups, three bytes against four 6-bit digits, first
// byte highest. The decoder's lookup table is built from the encoder's alphabet at compile time,
// so the two directions cannot drift apart.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet keep -1, and so does '=', which is how misplaced padding gets
// rejected. The bound of 64 leaves out the literal's terminating NUL.
constexpr std::array<std::int8_t, 256> MakeValues() {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}

constexpr std::array<std::int8_t, 256> kValues = MakeValues();

}  // namespace

void AppendBase64(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  // Going through unsigned char stops a byte of 0x80 or more from sign-extending into the group's
  // higher bits.
  const auto byte = [&bytes](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
  };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t nGroup = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    const char quad[4] = {kAlphabet[nGroup >> 18], kAlphabet[(nGroup >> 12) & 63], kAlphabet[(nGroup >> 6) & 63],
                          kAlphabet[nGroup & 63]};
    out.append(quad, 4);
  }
  if (i + 1 == bytes.size()) {
    const std::uint32_t nGroup = byte(i) << 16;
    const char quad[4] = {kAlphabet[nGroup >> 18], kAlphabet[(nGroup >> 12) & 63], '=', '='};
    out.append(quad, 4);
  } else if (i + 2 == bytes.size()) {
    // The missing third byte counts as zero bits: "Ma" gives 0x4D6100, digits 19, 22, 4, hence
    // "TWE=".
    const std::uint32_t nGroup = byte(i) << 16 | byte(i + 1) << 8;
    const char quad[4] = {kAlphabet[nGroup >> 18], kAlphabet[(nGroup >> 12) & 63], kAlphabet[(nGroup >> 6) & 63], '='};
    out.append(quad, 4);
  }
}

// Empty text decodes to an empty string, not to nullopt.
std::optional<std::string> DecodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool bLast = i + 4 == text.size();
    // Padding only at the very end: "xx==" or "xxx=".
    const int nPadding = bLast ? (text[i + 3] == '=') + (text[i + 3] == '=' && text[i + 2] == '=') : 0;
    std::uint32_t nGroup = 0;
    for (int k = 0; k < 4; ++k) {
      const char ch = text[i + static_cast<std::size_t>(k)];
      // Padding positions add zero bits without a lookup; in "xx=y" nothing counts as padding, so
      // its '=' fails here.
      const std::int8_t nValue = k >= 4 - nPadding ? std::int8_t{0} : kValues[static_cast<unsigned char>(ch)];
      if (nValue < 0) return std::nullopt;
      nGroup = nGroup << 6 | static_cast<std::uint32_t>(nValue);
    }
    bytes.push_back(static_cast<char>(nGroup >> 16));
    if (nPadding < 2) bytes.push_back(static_cast<char>((nGroup >> 8) & 0xFF));
    if (nPadding < 1) bytes.push_back(static_cast<char>(nGroup & 0xFF));
  }
  return bytes;
}

}  // namespace wendax
