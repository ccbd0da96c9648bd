// The text-mode line reading of the search.

#include "match/text_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wendax {

namespace {
constexpr unsigned char kDosEndOfFile = 0x1A;
}

CTextReader::CTextReader(int nFd) : m_nFd(nFd), m_pBuffer(new unsigned char[kBufferSize]) {}

bool CTextReader::Refill() {
  if (m_bEndOfText) return false;
  for (;;) {
    const ssize_t nRead = ::read(m_nFd, m_pBuffer.get(), kBufferSize);
    if (nRead > 0) {
      m_nPos = 0;
      m_nEnd = static_cast<std::size_t>(nRead);
      return true;
    }
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0) m_nErrno = errno;
    m_bEndOfText = true;
    return false;
  }
}

int CTextReader::NextByte() {
  if (m_nPos == m_nEnd && !Refill()) return kEndOfText;
  const unsigned char byte = m_pBuffer[m_nPos++];
  if (byte == kDosEndOfFile) {
    m_bEndOfText = true;
    return kEndOfText;
  }
  if (byte != '\r') return byte;
  // A carriage return: look at the byte behind it, which may be in the next
  // buffer, and fold CR LF into LF.
  if (m_nPos == m_nEnd && !Refill()) return '\r';
  if (m_pBuffer[m_nPos] == '\n') {
    ++m_nPos;
    return '\n';
  }
  return '\r';
}

bool CTextReader::NextRead(std::string& strText) {
  strText.clear();
  if (m_bFinished) return false;
  while (strText.size() < kMaxReadLength) {
    const int nByte = NextByte();
    if (nByte == kEndOfText) {
      m_bFinished = true;
      break;
    }
    if (nByte == '\n') break;
    strText.push_back(static_cast<char>(nByte));
  }
  if (m_nErrno != 0) return false;
  const std::size_t nul = strText.find('\0');
  if (nul != std::string::npos) strText.resize(nul);
  return true;
}

}  // namespace wendax
