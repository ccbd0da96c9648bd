// Text-mode line splitting for the default file.
#include "searchlist/text_mode_lines.h"

#include <unistd.h>

#include <cerrno>

namespace wendax {

namespace {

// Splits a text into lines, from memory or from a descriptor read in 64 KiB pieces. AtEnd and
// ReadLine call ReadMore when the bytes at hand run out; it moves an unfinished line to the front
// of m_strBuffer, so positions in m_strText do not survive the call. A text from memory starts
// with m_bEndOfText set, so ReadMore returns at once and leaves it alone.
constexpr char kEndOfText = '\x1A';
constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

const char* WhyNotOneTextModeLine(std::string_view text) {
  if (text.find('\n') != std::string_view::npos) return "holds a line feed";
  if (text.find(kEndOfText) != std::string_view::npos) return "holds the byte 0x1A";
  if (text.find('\0') != std::string_view::npos) return "holds a NUL byte";
  return nullptr;
}

CTextModeLineReader::CTextModeLineReader(std::string_view bytes) : m_strText(bytes.substr(0, bytes.find(kEndOfText))) {}

CTextModeLineReader::CTextModeLineReader(int nFd, std::uint64_t nMaxBytes)
    : m_nFd(nFd), m_nMaxBytes(nMaxBytes), m_bEndOfText(false) {}

bool CTextModeLineReader::ReadMore() {
  if (m_bEndOfText) return false;
  // What was taken goes; the rest of a line moves to the front.
  m_strBuffer.erase(0, m_nPos);
  m_nPos = 0;
  const std::size_t nKept = m_strBuffer.size();
  m_strBuffer.resize(nKept + kPieceSize);
  ssize_t nRead = 0;
  do {
    nRead = ::read(m_nFd, m_strBuffer.data() + nKept, kPieceSize);
  } while (nRead < 0 && errno == EINTR);
  if (nRead <= 0) {
    if (nRead < 0) m_nErrno = errno;
    m_strBuffer.resize(nKept);
    m_strText = m_strBuffer;
    m_bEndOfText = true;
    return false;
  }
  m_strBuffer.resize(nKept + static_cast<std::size_t>(nRead));
  // The kept bytes were searched when they were read, so the search starts behind them.
  const std::size_t nEnd = m_strBuffer.find(kEndOfText, nKept);
  if (nEnd != std::string::npos) {
    m_strBuffer.resize(nEnd);
    m_bEndOfText = true;
  }
  m_nBytesRead += m_strBuffer.size() - nKept;
  if (m_nBytesRead > m_nMaxBytes) {
    m_bTooLarge = true;
    m_bEndOfText = true;
  }
  // The view is set again after each read because resizing may have moved the buffer.
  m_strText = m_strBuffer;
  return true;
}

bool CTextModeLineReader::AtEnd() {
  // A loop, since ReadMore may succeed without adding text, as when a piece begins with 0x1A.
  while (m_nPos >= m_strText.size()) {
    if (!ReadMore()) return true;
  }
  return false;
}

std::string CTextModeLineReader::ReadLine() {
  if (AtEnd()) return {};

  std::size_t nLineFeed = m_strText.find('\n', m_nPos);
  while (nLineFeed == std::string_view::npos) {
    const std::size_t nSearched = m_strText.size() - m_nPos;
    if (!ReadMore()) break;
    // Only new bytes are searched: with "abc" kept and "d\n" read, the search starts at 3 and
    // finds 4.
    nLineFeed = m_strText.find('\n', m_nPos + nSearched);
  }
  std::string_view line;
  if (nLineFeed == std::string_view::npos) {
    line = m_strText.substr(m_nPos);
    m_nPos = m_strText.size();
  } else {
    line = m_strText.substr(m_nPos, nLineFeed - m_nPos);
    m_nPos = nLineFeed + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }

  // Texts are C strings once read: a NUL byte ends them.
  const std::size_t nNul = line.find('\0');
  if (nNul != std::string_view::npos) line = line.substr(0, nNul);
  return std::string(line);
}

}  // namespace wendax
