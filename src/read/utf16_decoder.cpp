// UTF-16 to UTF-8, piece by piece.

#include "read/utf16_decoder.h"

namespace wendax {

namespace {

// Turns UTF-16 bytes into UTF-8, keeping what a piece leaves incomplete for the next call. Decode
// joins bytes into code units in the decoder's byte order and passes each to Emit, which pairs
// surrogates and writes through PutUtf8. Finish must follow the last Decode, or a waiting byte or
// high surrogate is lost without a trace.
constexpr unsigned kReplacement = 0xFFFD;

// Expects a code of at most 0x10FFFF and room for up to four bytes; surrogates are not checked
// here, so Emit keeps them out.
std::size_t PutUtf8(unsigned nCode, unsigned char* pOut) {
  if (nCode < 0x80) {
    pOut[0] = static_cast<unsigned char>(nCode);
    return 1;
  }
  if (nCode < 0x800) {
    pOut[0] = static_cast<unsigned char>(0xC0 | (nCode >> 6));
    pOut[1] = static_cast<unsigned char>(0x80 | (nCode & 0x3F));
    return 2;
  }
  if (nCode < 0x10000) {
    pOut[0] = static_cast<unsigned char>(0xE0 | (nCode >> 12));
    pOut[1] = static_cast<unsigned char>(0x80 | ((nCode >> 6) & 0x3F));
    pOut[2] = static_cast<unsigned char>(0x80 | (nCode & 0x3F));
    return 3;
  }
  pOut[0] = static_cast<unsigned char>(0xF0 | (nCode >> 18));
  pOut[1] = static_cast<unsigned char>(0x80 | ((nCode >> 12) & 0x3F));
  pOut[2] = static_cast<unsigned char>(0x80 | ((nCode >> 6) & 0x3F));
  pOut[3] = static_cast<unsigned char>(0x80 | (nCode & 0x3F));
  return 4;
}

bool IsHighSurrogate(unsigned nUnit) { return nUnit >= 0xD800 && nUnit <= 0xDBFF; }
bool IsLowSurrogate(unsigned nUnit) { return nUnit >= 0xDC00 && nUnit <= 0xDFFF; }

}  // namespace

bool Utf16ByteOrderOf(const unsigned char* pBytes, std::size_t nLength, ByteOrder& order) {
  // On false, `order` is left as it was.
  if (nLength < 2) return false;
  if (pBytes[0] == 0xFF && pBytes[1] == 0xFE) {
    order = ByteOrder::kLittleEndian;
    return true;
  }
  if (pBytes[0] == 0xFE && pBytes[1] == 0xFF) {
    order = ByteOrder::kBigEndian;
    return true;
  }
  return false;
}

std::size_t CUtf16Decoder::Emit(unsigned nUnit, unsigned char* pOut) {
  std::size_t nWritten = 0;
  if (m_nHighSurrogate != 0) {
    if (IsLowSurrogate(nUnit)) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      const unsigned nCode = 0x10000 + ((m_nHighSurrogate - 0xD800) << 10) + (nUnit - 0xDC00);
      m_nHighSurrogate = 0;
      return PutUtf8(nCode, pOut);
    }
    nWritten = PutUtf8(kReplacement, pOut);  // a high surrogate without its low half
    m_nHighSurrogate = 0;
  }
  // Reached also after an unpaired high surrogate, so this unit is not lost: a second high one
  // waits in its turn, and any other can bring the output to six bytes.
  if (IsHighSurrogate(nUnit)) {
    m_nHighSurrogate = nUnit;
    return nWritten;
  }
  return nWritten + PutUtf8(IsLowSurrogate(nUnit) ? kReplacement : nUnit, pOut + nWritten);
}

std::size_t CUtf16Decoder::Decode(const unsigned char* pIn, std::size_t nLength, unsigned char* pOut) {
  std::size_t nWritten = 0;
  std::size_t i = 0;
  // The waiting byte came first in the text, so its unit must be emitted before the loop; an empty
  // piece leaves it waiting.
  if (m_nPendingByte >= 0 && nLength > 0) {
    const unsigned nFirst = static_cast<unsigned>(m_nPendingByte);
    const unsigned nSecond = pIn[0];
    nWritten += Emit(m_order == ByteOrder::kLittleEndian ? (nSecond << 8 | nFirst) : (nFirst << 8 | nSecond), pOut);
    m_nPendingByte = -1;
    i = 1;
  }
  // Written as i + 1 < nLength because nLength - 1 would wrap around for an empty piece.
  for (; i + 1 < nLength; i += 2) {
    const unsigned nUnit = m_order == ByteOrder::kLittleEndian ? (static_cast<unsigned>(pIn[i + 1]) << 8 | pIn[i])
                                                               : (static_cast<unsigned>(pIn[i]) << 8 | pIn[i + 1]);
    nWritten += Emit(nUnit, pOut + nWritten);
  }
  if (i < nLength) m_nPendingByte = pIn[i];
  return nWritten;
}

std::size_t CUtf16Decoder::Finish(unsigned char* pOut) {
  // A high surrogate without its low half and a byte without its partner
  // are each one U+FFFD.
  std::size_t nWritten = 0;
  if (m_nHighSurrogate != 0) nWritten += PutUtf8(kReplacement, pOut);
  if (m_nPendingByte >= 0) nWritten += PutUtf8(kReplacement, pOut + nWritten);
  // Clearing both lets the decoder take another text in the same byte order.
  m_nHighSurrogate = 0;
  m_nPendingByte = -1;
  return nWritten;
}

}  // namespace wendax
