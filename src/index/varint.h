#pragma once
// Unsigned integers as variable-length bytes: seven bits a byte, low bits
// first, the top bit set on every byte but the last. Small numbers (the
// gaps between sorted numbers, as a rule) take one byte.

#include <cstdint>
#include <string>

namespace wendax {

inline void AppendVarint(std::string& out, std::uint64_t nValue) {
  while (nValue >= 0x80) {
    out.push_back(static_cast<char>((nValue & 0x7F) | 0x80));
    nValue >>= 7;
  }
  out.push_back(static_cast<char>(nValue));
}

// Reads a number at `pAt`, which moves past it; false when the bytes end
// (at pEnd) before the number does, or it takes more than 64 bits.
inline bool ReadVarint(const unsigned char*& pAt, const unsigned char* pEnd, std::uint64_t& nValue) {
  nValue = 0;
  for (int nShift = 0; nShift < 64; nShift += 7) {
    if (pAt == pEnd) return false;
    const unsigned char byte = *pAt++;
    nValue |= static_cast<std::uint64_t>(byte & 0x7F) << nShift;
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace wendax
