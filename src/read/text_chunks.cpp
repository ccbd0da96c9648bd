// Reading a file's text chunk by chunk, converting UTF-16.

#include "read/text_chunks.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wendax {

ssize_t CTextChunks::ReadRaw(int nFd, unsigned char* pOut, std::size_t nWanted) {
  if (m_nSize != 0 && m_nOffset >= m_nSize) return 0;
  const ssize_t nRead = ::read(nFd, pOut, nWanted);
  if (nRead > 0) m_nOffset += static_cast<std::uint64_t>(nRead);
  return nRead;
}

ssize_t CTextChunks::Read(int nFd, unsigned char* pOut) {
  if (!m_bOrderDecided) {
    // A whole chunk, so that a caller can look at the file's start (the
    // binary probe) in it. A pipe may hand out one byte first: a mark
    // takes two.
    ssize_t nRead = ReadRaw(nFd, pOut, m_nChunkSize);
    while (nRead == 1) {
      const ssize_t nMore = ReadRaw(nFd, pOut + 1, m_nChunkSize - 1);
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
    // Converted, the chunk may not fit where it was read: it is converted
    // from a copy, a part that fits at a time.
    if (!m_pRaw) m_pRaw = std::make_unique<unsigned char[]>(m_nChunkSize);
    m_nPending = static_cast<std::size_t>(nRead) - 2;
    m_nPendingAt = 0;
    std::memcpy(m_pRaw.get(), pOut + 2, m_nPending);
  }
  if (!m_bTranscoded) return ReadRaw(nFd, pOut, m_nChunkSize);
  for (;;) {
    std::size_t nRaw = 0;
    const unsigned char* pRaw = m_pRaw.get();
    if (m_nPending > 0) {
      nRaw = std::min(m_nPending, m_nRawChunkSize);
      pRaw += m_nPendingAt;
      m_nPendingAt += nRaw;
      m_nPending -= nRaw;
    } else {
      const ssize_t nRead = ReadRaw(nFd, m_pRaw.get(), m_nRawChunkSize);
      if (nRead < 0) return nRead;
      if (nRead == 0) return static_cast<ssize_t>(m_decoder.Finish(pOut));
      nRaw = static_cast<std::size_t>(nRead);
    }
    const std::size_t nOut = m_decoder.Decode(pRaw, nRaw, pOut);
    // A chunk of one byte completes no character yet.
    if (nOut > 0) return static_cast<ssize_t>(nOut);
  }
}

}  // namespace wendax
