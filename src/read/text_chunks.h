#pragma once
// CTextChunks: the text of a file read chunk by chunk, as both line readers
// take it: the file's bytes as they stand or, when the file begins with a
// UTF-16 byte order mark, converted to UTF-8 (the mark itself left out).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "read/utf16_decoder.h"

namespace wendax {

class CTextChunks {
 public:
  // Chunks of text are at most `nChunkSize` bytes; raw UTF-16 is read in
  // pieces whose conversion fits that.
  explicit CTextChunks(std::size_t nChunkSize)
      : m_nChunkSize(nChunkSize), m_nRawChunkSize((nChunkSize - 16) / CUtf16Decoder::kMaxOutputPerInputByte) {}

  // Starts on a new file; whether it is UTF-16 is decided at its first
  // read, which takes a whole chunk. `nSizeWhenOpened` is the file's size
  // by fstat(2): once that many bytes are read, the text ends without the
  // read that would only confirm it (a file that grows meanwhile is read to
  // that size); 0, which the kernel's own files report whatever they hold,
  // says nothing, and the file is read until a read gives nothing.
  void Restart(std::uint64_t nSizeWhenOpened = 0) {
    m_bOrderDecided = false;
    m_bTranscoded = false;
    m_nSize = nSizeWhenOpened;
    m_nOffset = 0;
    m_nPending = 0;
  }

  // Tells that the file offset of the descriptor read was moved to
  // `nOffset` (past a hole).
  void Seeked(std::uint64_t nOffset) { m_nOffset = nOffset; }

  // Reads the next chunk of the text of `nFd` into `pOut`, which holds the
  // chunk size: returns the bytes written, 0 at the end of the text, or -1
  // with errno set (EINTR too, for the caller to read again).
  ssize_t Read(int nFd, unsigned char* pOut);

  // Whether the text is converted from UTF-16 (known after the first Read).
  bool IsTranscoded() const { return m_bTranscoded; }

 private:
  // read(2) into pOut, or 0 without a read once the size is reached.
  ssize_t ReadRaw(int nFd, unsigned char* pOut, std::size_t nWanted);

  std::size_t m_nChunkSize;
  std::size_t m_nRawChunkSize;
  bool m_bOrderDecided = false;  // the start of the file has been looked at
  bool m_bTranscoded = false;
  CUtf16Decoder m_decoder{ByteOrder::kLittleEndian};
  std::unique_ptr<unsigned char[]> m_pRaw;  // the raw bytes of UTF-16 text
  std::uint64_t m_nSize = 0;                // the size when opened, or 0
  std::uint64_t m_nOffset = 0;              // of the next read
  // Raw bytes of UTF-16 text read with the first chunk and not yet
  // converted: m_nPending of them from m_nPendingAt in m_pRaw.
  std::size_t m_nPending = 0;
  std::size_t m_nPendingAt = 0;
};

}  // namespace wendax
