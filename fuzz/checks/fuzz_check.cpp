// Helpers of the fuzz checks: bytes written out readably for a finding.

#include "checks/fuzz_check.h"

#include <cstdio>

namespace wendax::fuzz {

std::string Escaped(std::string_view bytes, std::size_t nMaxBytes) {
  std::string strOut = "'";
  // The limit counts input bytes; the text can grow to four characters for each.
  const std::size_t nShown = bytes.size() < nMaxBytes ? bytes.size() : nMaxBytes;
  for (std::size_t i = 0; i < nShown; ++i) {
    // Without the unsigned cast, a byte above 0x7F could be negative and print as more than two
    // hex digits.
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // Backslash and quote are escaped too, which keeps the result unambiguous.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '\'') {
      strOut += static_cast<char>(byte);
      continue;
    }
    char szHex[8];
    std::snprintf(szHex, sizeof szHex, "\\x%02X", static_cast<unsigned>(byte));
    strOut += szHex;
  }
  strOut += "'";
  if (nShown < bytes.size()) strOut += "... (" + std::to_string(bytes.size()) + " bytes)";
  return strOut;
}

}  // namespace wendax::fuzz
