#pragma once
// CTextChunks: the text of a file read chunk by chunk, as both line readers
// take it: the file's bytes as they stand or, when the file begins with a
// UTF-16 byte order mark, converted to UTF-8 (the mark itself left out).

#include <sys/types.h>

#include <cstddef>
#include <memory>

#include "read/utf16_decoder.h"

namespace wendax {

class CTextChunks {
 public:
  // Chunks of text are at most `nChunkSize` bytes; raw UTF-16 is read in
  // pieces whose conversion fits that.
  explicit CTextChunks(std::size_t nChunkSize)
      : m_nChunkSize(nChunkSize), m_nRawChunkSize((nChunkSize - 16) / CUtf16Decoder::kMaxOutputPerInputByte) {}

  // Starts on a new file; whether it is UTF-16 is decided at its first read.
  void Restart() {
    m_bOrderDecided = false;
    m_bTranscoded = false;
  }

  // Reads the next chunk of the text of `nFd` into `pOut`, which holds the
  // chunk size: returns the bytes written, 0 at the end of the text, or -1
  // with errno set (EINTR too, for the caller to read again).
  ssize_t Read(int nFd, unsigned char* pOut);

  // Whether the text is converted from UTF-16 (known after the first Read).
  bool IsTranscoded() const { return m_bTranscoded; }

 private:
  std::size_t m_nChunkSize;
  std::size_t m_nRawChunkSize;
  bool m_bOrderDecided = false;  // the start of the file has been looked at
  bool m_bTranscoded = false;
  CUtf16Decoder m_decoder{ByteOrder::kLittleEndian};
  std::unique_ptr<unsigned char[]> m_pRaw;  // the raw bytes of UTF-16 text
};

}  // namespace wendax
