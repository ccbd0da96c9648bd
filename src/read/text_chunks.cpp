// Reading a file's text chunk by chunk, converting UTF-16.

#include "read/text_chunks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wendax {

ssize_t CTextChunks::Read(int nFd, unsigned char* pOut) {
  if (!m_bOrderDecided) {
    // The first chunk is small enough to be converted in place of itself.
    // A pipe may hand out one byte first: a mark takes two.
    ssize_t nRead = ::read(nFd, pOut, m_nRawChunkSize);
    while (nRead == 1) {
      const ssize_t nMore = ::read(nFd, pOut + 1, m_nRawChunkSize - 1);
      if (nMore < 0 && errno == EINTR) continue;
      if (nMore <= 0) break;
      nRead += nMore;
    }
    if (nRead < 0) return nRead;
    m_bOrderDecided = true;
    ByteOrder order = ByteOrder::kLittleEndian;
    if (!Utf16ByteOrderOf(pOut, static_cast<std::size_t>(nRead), order)) return nRead;
    m_bTranscoded = true;
    m_decoder = CUtf16Decoder(order);
    if (!m_pRaw) m_pRaw = std::make_unique<unsigned char[]>(m_nRawChunkSize);
    const std::size_t nAfterMark = static_cast<std::size_t>(nRead) - 2;
    std::memcpy(m_pRaw.get(), pOut + 2, nAfterMark);
    const std::size_t nOut = m_decoder.Decode(m_pRaw.get(), nAfterMark, pOut);
    if (nOut > 0) return static_cast<ssize_t>(nOut);
  }
  if (!m_bTranscoded) return ::read(nFd, pOut, m_nChunkSize);
  for (;;) {
    const ssize_t nRead = ::read(nFd, m_pRaw.get(), m_nRawChunkSize);
    if (nRead < 0) return nRead;
    if (nRead == 0) return static_cast<ssize_t>(m_decoder.Finish(pOut));
    const std::size_t nOut = m_decoder.Decode(m_pRaw.get(), static_cast<std::size_t>(nRead), pOut);
    // A chunk of one byte completes no character yet.
    if (nOut > 0) return static_cast<ssize_t>(nOut);
  }
}

}  // namespace wendax
