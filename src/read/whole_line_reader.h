#pragma once
// CWholeLineReader: the lines of a file read whole, however long they are.
//
// The bytes are read in text mode as CTextReader reads them (a carriage
// return directly followed by a line feed is read as the line feed alone, a
// lone carriage return is kept, a byte 0x1A ends the text, and a line's text
// ends at its first NUL byte), but a line is everything up to its line feed:
// there is no limit of 511 bytes, so line numbers are the file's real line
// numbers. The bytes after the last line feed are a line when there are
// any; a file that ends with a line feed has no empty line after it, and an
// empty file has no line at all. A file that begins with a UTF-16 byte
// order mark is converted to UTF-8 first, as CTextReader converts it.
//
// A line is held whole in memory (bytes after a NUL are passed over, not
// kept). A hole of a sparse file holds no line end, so a long one met after
// a NUL is passed over without being read: the line it lies in is the same.
// CTextReader, with its bounded reads, is the reader of the ordinary
// search; this one serves the search of whole lines.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "read/file_holes.h"
#include "read/text_chunks.h"

namespace wendax {

class CWholeLineReader {
 public:
  CWholeLineReader();
  CWholeLineReader(const CWholeLineReader&) = delete;
  CWholeLineReader& operator=(const CWholeLineReader&) = delete;

  // Starts on `nFd`, which stays open and owned by the caller;
  // `nSizeWhenOpened` as for CTextReader::Restart.
  void Restart(int nFd, std::uint64_t nSizeWhenOpened = 0);

  // The next line's text in `line`, valid until the next call; false when
  // the file is finished or a read from it failed (see Errno()).
  bool NextLine(std::string_view& line);

  // The errno of a failed read from the file, or 0.
  int Errno() const { return m_nErrno; }

  // Bytes of the text (of UTF-8, when converted) taken by the lines so far,
  // holes passed over included.
  std::uint64_t BytesTaken() const { return m_nBytesRead - (m_nEnd - m_nPos); }

  // Bytes of holes passed over without being read, in this file so far.
  std::uint64_t HoleBytesPassedOver() const { return m_nHoleBytes; }

  // Holes shorter than `nMinHole` are read like any other bytes.
  void SetMinHole(std::uint64_t nMinHole) { m_holes.SetMinHole(nMinHole); }

  // Whether the text is converted from UTF-16 (known once the first line is
  // in).
  bool IsTranscoded() const { return m_chunks.IsTranscoded(); }

 private:
  static constexpr std::size_t kChunkSize = 128 * 1024;
  // A line longer than this gives its room back when the next file starts.
  static constexpr std::size_t kKeptLineCapacity = 1024 * 1024;

  bool Fill();          // the next chunk; false at the end of the data or on an error
  void PassOverHole();  // at the buffer's end, after a NUL: a long hole is not read

  int m_nFd = -1;
  std::unique_ptr<char[]> m_pBuffer;
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
  bool m_bFinished = false;
  int m_nErrno = 0;
  std::uint64_t m_nBytesRead = 0;  // also the file offset, unless converted
  std::uint64_t m_nHoleBytes = 0;
  CHoleFinder m_holes;
  std::string m_strLine;
  CTextChunks m_chunks{kChunkSize};  // the file's text, converted when UTF-16
};

}  // namespace wendax
