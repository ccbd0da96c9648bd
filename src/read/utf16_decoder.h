#pragma once
// CUtf16Decoder: UTF-16 text, as it comes from a file piece by piece,
// turned into UTF-8. A surrogate pair split between pieces, or a byte of a
// code unit, waits for the next piece; an unpaired surrogate becomes U+FFFD,
// as a byte left over at the end does.

#include <cstddef>

namespace wendax {

enum class ByteOrder { kLittleEndian, kBigEndian };

// The byte order that a UTF-16 byte order mark at the start of `pBytes`
// tells (FF FE little-endian, FE FF big-endian); false when there is none.
bool Utf16ByteOrderOf(const unsigned char* pBytes, std::size_t nLength, ByteOrder& order);

class CUtf16Decoder {
 public:
  static constexpr std::size_t kMaxOutputPerInputByte = 2;  // 3 UTF-8 bytes for 2 input bytes, rounded up

  explicit CUtf16Decoder(ByteOrder order) : m_order(order) {}

  // Decodes `nLength` bytes into `pOut`, which holds at least
  // kMaxOutputPerInputByte * nLength + 8 bytes; returns the bytes written.
  std::size_t Decode(const unsigned char* pIn, std::size_t nLength, unsigned char* pOut);

  // Ends the text: a high surrogate left over becomes U+FFFD, and so does a
  // byte left over. `pOut` holds 8 bytes.
  std::size_t Finish(unsigned char* pOut);

 private:
  std::size_t Emit(unsigned nCodeUnit, unsigned char* pOut);

  ByteOrder m_order;
  int m_nPendingByte = -1;        // the first byte of a code unit, or -1
  unsigned m_nHighSurrogate = 0;  // a high surrogate waiting for its low half, or 0
};

}  // namespace wendax
