// Reading whole lines in text mode.

#include "match/whole_line_reader.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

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

}  // namespace

CWholeLineReader::CWholeLineReader() : m_pBuffer(new char[kChunkSize]) {}

void CWholeLineReader::Restart(int nFd) {
  m_nFd = nFd;
  m_nPos = 0;
  m_nEnd = 0;
  m_bFinished = false;
  m_nErrno = 0;
  m_nBytesRead = 0;
  m_bOrderDecided = false;
  m_bTranscoded = false;
  if (m_strLine.capacity() > kKeptLineCapacity) std::string().swap(m_strLine);
}

ssize_t CWholeLineReader::ReadChunk() {
  auto* pOut = reinterpret_cast<unsigned char*>(m_pBuffer.get());
  if (!m_bOrderDecided) {
    // The first chunk is small enough to be converted in place of itself.
    // A pipe may hand out one byte first: a mark takes two.
    ssize_t nRead = ::read(m_nFd, pOut, kRawChunkSize);
    while (nRead == 1) {
      const ssize_t nMore = ::read(m_nFd, pOut + 1, kRawChunkSize - 1);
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
    if (!m_pRaw) m_pRaw = std::make_unique<unsigned char[]>(kRawChunkSize);
    const std::size_t nAfterMark = static_cast<std::size_t>(nRead) - 2;
    std::memcpy(m_pRaw.get(), pOut + 2, nAfterMark);
    const std::size_t nOut = m_decoder.Decode(m_pRaw.get(), nAfterMark, pOut);
    if (nOut > 0) return static_cast<ssize_t>(nOut);
  }
  if (!m_bTranscoded) return ::read(m_nFd, pOut, kChunkSize);
  for (;;) {
    const ssize_t nRead = ::read(m_nFd, m_pRaw.get(), kRawChunkSize);
    if (nRead < 0) return nRead;
    if (nRead == 0) return static_cast<ssize_t>(m_decoder.Finish(pOut));
    const std::size_t nOut = m_decoder.Decode(m_pRaw.get(), static_cast<std::size_t>(nRead), pOut);
    // A chunk of one byte completes no character yet.
    if (nOut > 0) return static_cast<ssize_t>(nOut);
  }
}

bool CWholeLineReader::Fill() {
  for (;;) {
    const ssize_t nRead = ReadChunk();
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
    if (m_nPos == m_nEnd && !Fill()) return finish();
    const char* pBytes = m_pBuffer.get() + m_nPos;
    const std::size_t nPlain = PlainBytes(pBytes, m_nEnd - m_nPos);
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
