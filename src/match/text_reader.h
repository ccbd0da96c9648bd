#pragma once
// CTextReader: the lines of a file as the search sees them.
//
// The bytes are read the way a DOS text-mode stream reads them: a carriage
// return directly followed by a line feed is read as the line feed alone, a
// lone carriage return is kept, and a byte 0x1A ends the text. One read takes
// the bytes up to the next line feed (consumed, not stored), but at most
// kMaxReadLength of them; the rest of a longer line is the next read, so a
// line feed right after the 511th byte gives one further, empty read. The
// read that meets the end of the text is a line too, possibly empty, and the
// last: a file ending with a line feed, and an empty file, end with an empty
// read. A read's text ends at its first NUL byte.
//
// Memory is one fixed input buffer and one read, whatever the file's size.

#include <cstddef>
#include <memory>
#include <string>

namespace wendax {

class CTextReader {
 public:
  static constexpr std::size_t kMaxReadLength = 511;

  // Reads from `nFd`, which stays open and owned by the caller.
  explicit CTextReader(int nFd);
  CTextReader(const CTextReader&) = delete;
  CTextReader& operator=(const CTextReader&) = delete;

  // The next read's text in `strText`; false when the file is finished or a
  // read from the file failed (see Errno()).
  bool NextRead(std::string& strText);

  // The errno of a failed read from the file, or 0.
  int Errno() const { return m_nErrno; }

 private:
  static constexpr int kEndOfText = -1;
  static constexpr std::size_t kBufferSize = 64 * 1024;

  bool Refill();
  int NextByte();  // the next byte after the text-mode translation, or kEndOfText

  int m_nFd;
  std::unique_ptr<unsigned char[]> m_pBuffer;
  std::size_t m_nPos = 0;
  std::size_t m_nEnd = 0;
  bool m_bEndOfText = false;  // end of file or 0x1A reached
  bool m_bFinished = false;   // the last read has been handed out
  int m_nErrno = 0;
};

}  // namespace wendax
