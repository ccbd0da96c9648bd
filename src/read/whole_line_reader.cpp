// Reading whole lines in text mode.

#include "read/whole_line_reader.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

namespace wendax {

namespace {

constexpr unsigned char kDosEndOfFile = 0x1A;

// The bytes that end a stretch of plain line bytes.
constexpr std::array<bool, 256> MakeStops() {
  std::array<bool, 256> stops{};
  stops['\n'] = true;
  stops['\r'] = true;
  stops['\0'] = true;
  stops[kDosEndOfFile] = true;
  return stops;
}

constexpr std::array<bool, 256> kStops = MakeStops();

std::size_t PlainBytes(const char* pBytes, std::size_t nLength) {
  std::size_t k = 0;
  while (k < nLength && !kStops[static_cast<unsigned char>(pBytes[k])]) ++k;
  return k;
}

// After a NUL the text has ended and only the bytes that end the line
// matter: NUL bytes are plain there.
std::size_t BytesBeforeLineEnd(const char* pBytes, std::size_t nLength) {
  std::size_t k = 0;
  while (k < nLength && (pBytes[k] == '\0' || !kStops[static_cast<unsigned char>(pBytes[k])])) ++k;
  return k;
}

}  // namespace

CWholeLineReader::CWholeLineReader() : m_pBuffer(new char[kChunkSize]) {}

void CWholeLineReader::Restart(int nFd, std::uint64_t nSizeWhenOpened) {
  m_nFd = nFd;
  m_nPos = 0;
  m_nEnd = 0;
  m_bFinished = false;
  m_nErrno = 0;
  m_nBytesRead = 0;
  m_nHoleBytes = 0;
  m_holes.Restart();
  m_chunks.Restart(nSizeWhenOpened);
  if (m_strLine.capacity() > kKeptLineCapacity) std::string().swap(m_strLine);
}

bool CWholeLineReader::Fill() {
  for (;;) {
    const ssize_t nRead = m_chunks.Read(m_nFd, reinterpret_cast<unsigned char*>(m_pBuffer.get()));
    if (nRead > 0) {
      m_nPos = 0;
      m_nEnd = static_cast<std::size_t>(nRead);
      m_nBytesRead += static_cast<std::uint64_t>(nRead);
      return true;
    }
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0) m_nErrno = errno;
    return false;
  }
}

void CWholeLineReader::PassOverHole() {
  // Converted text has offsets of its own; holes are read there.
  if (m_chunks.IsTranscoded()) return;
  const std::optional<std::uint64_t> nHoleEnd = m_holes.LongHoleAt(m_nFd, m_nBytesRead, m_nBytesRead);
  if (!nHoleEnd) return;
  if (::lseek(m_nFd, static_cast<off_t>(*nHoleEnd), SEEK_SET) < 0) {
    m_holes.StopLooking();
    if (::lseek(m_nFd, static_cast<off_t>(m_nBytesRead), SEEK_SET) < 0) m_nErrno = errno;
    return;
  }
  m_nHoleBytes += *nHoleEnd - m_nBytesRead;
  m_nBytesRead = *nHoleEnd;
  m_chunks.Seeked(*nHoleEnd);
  m_nPos = m_nEnd = 0;
}

bool CWholeLineReader::NextLine(std::string_view& line) {
  line = {};
  if (m_bFinished) return false;
  m_strLine.clear();
  bool bTextEnded = false;  // a NUL: the rest of the line is read, not kept
  bool bAnyByte = false;    // the line holds a byte: at the end of the text it still counts
  // The end of the text: the line counts if it holds anything.
  const auto finish = [&] {
    m_bFinished = true;
    if (m_nErrno != 0 || !bAnyByte) return false;
    line = m_strLine;
    return true;
  };
  for (;;) {
    // A hole holds no line end: after a NUL, its bytes change nothing.
    if (m_nPos == m_nEnd && bTextEnded) PassOverHole();
    if (m_nPos == m_nEnd && !Fill()) return finish();
    const char* pBytes = m_pBuffer.get() + m_nPos;
    const std::size_t nPlain =
        bTextEnded ? BytesBeforeLineEnd(pBytes, m_nEnd - m_nPos) : PlainBytes(pBytes, m_nEnd - m_nPos);
    if (nPlain > 0) {
      if (!bTextEnded) m_strLine.append(pBytes, nPlain);
      bAnyByte = true;
      m_nPos += nPlain;
      if (m_nPos == m_nEnd) continue;
    }
    const unsigned char stop = static_cast<unsigned char>(m_pBuffer[m_nPos++]);
    if (stop == '\n') {
      line = m_strLine;
      return true;
    }
    if (stop == kDosEndOfFile) return finish();
    bAnyByte = true;
    if (stop == '\0') {
      bTextEnded = true;
      continue;
    }
    // A carriage return: with the line feed right after it, it ends the line.
    if (m_nPos == m_nEnd && !Fill()) {
      if (!bTextEnded) m_strLine.push_back('\r');
      return finish();
    }
    if (m_pBuffer[m_nPos] == '\n') {
      ++m_nPos;
      line = m_strLine;
      return true;
    }
    if (!bTextEnded) m_strLine.push_back('\r');
  }
}

}  // namespace wendax
