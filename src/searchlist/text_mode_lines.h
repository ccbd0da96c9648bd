#pragma once
// Splits the bytes of a file into lines the way a C stream opened in text
// mode delivers them: LF ends a line, a CR directly before the LF is dropped,
// a lone CR stays in the line, and a byte 0x1A ends the text. The bytes come
// from memory, or from an open file read piece by piece, so that a file is
// never held whole and never read beyond a limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wendax {

// Why `text`, written as one line, would not read back as itself: it holds
// a line feed (two lines), a 0x1A (the end of the text) or a NUL (the end of
// the line's text). Null when it would.
const char* WhyNotOneTextModeLine(std::string_view text);

class CTextModeLineReader {
 public:
  // Lines of `bytes`, which must outlive the reader.
  explicit CTextModeLineReader(std::string_view bytes);

  // Lines of the file open as `nFd` (it stays open and the caller's), read
  // in pieces from where it stands; no more than `nMaxBytes` bytes of text
  // are taken, after which the text counts as ended (see TooLarge).
  CTextModeLineReader(int nFd, std::uint64_t nMaxBytes);

  CTextModeLineReader(const CTextModeLineReader&) = delete;
  CTextModeLineReader& operator=(const CTextModeLineReader&) = delete;

  // True once every line of the text has been taken.
  bool AtEnd();

  // The next line without its line end, cut at its first NUL byte (the rest
  // of the line up to its line end is consumed all the same). Lines are
  // returned whole whatever their length. Past the end every line is empty.
  std::string ReadLine();

  // Whether the file's text goes on beyond nMaxBytes.
  bool TooLarge() const { return m_bTooLarge; }
  // The errno of a failed read, or 0; the text ends there.
  int Errno() const { return m_nErrno; }

 private:
  // Reads the next piece of the file behind the bytes not yet taken; false
  // when there is no more text.
  bool ReadMore();

  int m_nFd = -1;  // -1: the bytes are all in m_strText
  std::uint64_t m_nMaxBytes = 0;
  std::uint64_t m_nBytesRead = 0;
  bool m_bEndOfText = true;  // nothing more to read
  bool m_bTooLarge = false;
  int m_nErrno = 0;
  std::string m_strBuffer;     // the file's bytes read and not yet taken (from a file)
  std::string_view m_strText;  // the bytes at hand: from memory, or m_strBuffer
  std::size_t m_nPos = 0;      // start of the next line in m_strText
};

}  // namespace wendax
