// The text-mode line reading of the search.

#include "read/text_reader.h"

#include <emmintrin.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

#include "read/binary_probe.h"
#include "read/chunk_marks.h"

namespace wendax {

namespace {

constexpr unsigned char kDosEndOfFile = 0x1A;

// The offset of the first byte in [pBytes, pBytes + nLength) that is 0x1A or
// below (line feed, carriage return, 0x1A and NUL are among them, and so are
// other control bytes, which the caller passes over), or nLength. Loads 16
// bytes at a time with SSE2 and may look up to 15 bytes past the end.
std::size_t FindLowByte(const unsigned char* pBytes, std::size_t nLength) {
  const __m128i limit = _mm_set1_epi8(static_cast<char>(kDosEndOfFile));
  for (std::size_t i = 0; i < nLength; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + i));
    // A byte is at most 0x1A exactly when min(byte, 0x1A) is the byte.
    const unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, limit), block)));
    if (nMask != 0) return std::min(nLength, i + static_cast<std::size_t>(std::countr_zero(nMask)));
  }
  return nLength;
}

// The offset of the first line feed, carriage return or 0x1A in
// [pBytes, pBytes + nLength), or nLength: what still matters in a read once
// its text has ended at a NUL byte. Loads 16 bytes at a time and may look up
// to 15 bytes past the end.
std::size_t FindLineEnd(const unsigned char* pBytes, std::size_t nLength) {
  const __m128i lineFeed = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i endOfFile = _mm_set1_epi8(static_cast<char>(kDosEndOfFile));
  for (std::size_t i = 0; i < nLength; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBytes + i));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, lineFeed), _mm_cmpeq_epi8(block, carriageReturn)),
                     _mm_cmpeq_epi8(block, endOfFile));
    const unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    if (nMask != 0) return std::min(nLength, i + static_cast<std::size_t>(std::countr_zero(nMask)));
  }
  return nLength;
}

bool NeedsCloserLook(unsigned char byte) {
  return byte == '\n' || byte == '\r' || byte == kDosEndOfFile || byte == '\0';
}

// Where in pBytes[0, nScan) the first byte that ends a read or needs a
// closer look stands, or nScan.
std::size_t FindCloserLook(const unsigned char* pBytes, std::size_t nScan) {
  std::size_t k = 0;
  for (;;) {
    k += FindLowByte(pBytes + k, nScan - k);
    if (k == nScan || NeedsCloserLook(pBytes[k])) return k;
    ++k;  // a tab or another control byte: part of the line
  }
}

}  // namespace

bool StartsWithUtf16ByteOrderMark(int nFd) {
  unsigned char mark[2];
  ByteOrder order = ByteOrder::kLittleEndian;
  return ::pread(nFd, mark, sizeof mark, 0) == static_cast<ssize_t>(sizeof mark) &&
         Utf16ByteOrderOf(mark, sizeof mark, order);
}

void CTextReader::FreeBuffer::operator()(unsigned char* pBuffer) const { std::free(pBuffer); }

CTextReader::CTextReader(int nFd) : m_nFd(nFd), m_pStops(new std::uint64_t[kStopWords]()) {
  m_markWords.pStops = m_pStops.get();
  // The padding is a whole page, as aligned_alloc wants whole multiples.
  const std::size_t nSize = kBufferSize + kPageSize;
  auto* pBuffer = static_cast<unsigned char*>(std::aligned_alloc(kPageSize, nSize));
  if (pBuffer == nullptr) throw std::bad_alloc();
  // Wide loads may look beyond the bytes read, into the padding too: give
  // every byte a defined value.
  std::memset(pBuffer, 0, nSize);
  m_pBuffer.reset(pBuffer);
}

void CTextReader::Restart(int nFd, std::uint64_t nSizeWhenOpened) {
  m_nFd = nFd;
  m_nPos = kFront;
  m_nEnd = kFront;
  m_bEndOfData = false;
  m_bFinished = false;
  m_bEndedAtCtrlZ = false;
  m_bStopped = false;
  m_nErrno = 0;
  m_bRange = false;
  m_bRangeEndsFile = true;
  m_holes.Restart();
  m_nFileOffsetAtEnd = 0;
  m_nSkippedReads = 0;
  m_nPassedOverReads = 0;
  m_nCutReads = 0;
  m_nSizeWhenOpened = nSizeWhenOpened;
  m_chunks.Restart(nSizeWhenOpened);
}

void CTextReader::SetPairMarkTables(const PairMarkTables* pTables) {
  m_pMarkTables = CanMarkPairs() && pTables != nullptr && pTables->nGroups != 0 ? pTables : nullptr;
  // A few words more, all zero, for readers of a word's next.
  if (m_pMarkTables != nullptr && !m_pPairMarks) {
    for (std::unique_ptr<std::uint64_t[]>* pWords : {&m_pLineFeeds, &m_pIrregular, &m_pPairMarks}) {
      pWords->reset(new std::uint64_t[kStopWords + kMarkPadWords]());
    }
    m_markWords.pLineFeeds = m_pLineFeeds.get();
    m_markWords.pIrregular = m_pIrregular.get();
    m_markWords.pPairs = m_pPairMarks.get();
  }
  // The buffer's marks so far were made without them.
  MarkStops(m_nPos, m_nEnd);
}

std::optional<bool> CTextReader::StartIsBinary() {
  if (m_nPos == kFront && m_nEnd == kFront && !m_bEndOfData) Fill();
  if (m_chunks.IsTranscoded()) return false;
  // Nothing is taken yet: the first chunk stands at the front.
  const std::size_t nHave = m_nEnd - kFront;
  const bool bWhole =
      m_bEndOfData || nHave >= kBinaryProbeSize || (m_nSizeWhenOpened != 0 && nHave >= m_nSizeWhenOpened);
  if (!bWhole) return std::nullopt;
  return IsBinaryStart(m_pBuffer.get() + kFront, std::min(nHave, kBinaryProbeSize));
}

void CTextReader::RestartRange(int nFd, std::uint64_t nBegin, std::uint64_t nEnd, bool bEndsFile) {
  Restart(nFd);
  m_bRange = true;  // read as the bytes stand: ranges are only of files that are not UTF-16
  m_bRangeEndsFile = bEndsFile;
  m_nOffset = nBegin;
  m_nRangeEnd = nEnd;
}

void CTextReader::Fill() {
  unsigned char* pBuffer = m_pBuffer.get();
  const std::size_t nLeft = m_nEnd - m_nPos;  // below kLookahead, so it fits the front
  std::memmove(pBuffer + kFront - nLeft, pBuffer + m_nPos, nLeft);
  m_nPos = kFront - nLeft;
  m_nEnd = kFront;
  if (m_stopToken.stop_requested()) {
    m_bStopped = true;
    m_bFinished = true;
    m_bEndOfData = true;
    return;
  }
  for (;;) {
    ssize_t nRead = 0;
    if (!m_bRange) {
      nRead = ReadChunk(pBuffer + kFront);
    } else if (m_nOffset < m_nRangeEnd) {
      const auto nWanted = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, m_nRangeEnd - m_nOffset));
      nRead = ::pread(m_nFd, pBuffer + kFront, nWanted, static_cast<off_t>(m_nOffset));
      if (nRead > 0) m_nOffset += static_cast<std::uint64_t>(nRead);
    }
    if (nRead > 0) {
      m_nEnd = kFront + static_cast<std::size_t>(nRead);
      m_nFileOffsetAtEnd += static_cast<std::uint64_t>(nRead);
      MarkStops(m_nPos, m_nEnd);
      return;
    }
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0) m_nErrno = errno;
    m_bEndOfData = true;
    MarkStops(m_nPos, m_nEnd);  // the left-over bytes have moved
    return;
  }
}

ssize_t CTextReader::ReadChunk(unsigned char* pOut) {
  const ssize_t nRead = m_chunks.Read(m_nFd, pOut);
  if (m_chunks.IsTranscoded()) m_holes.StopLooking();  // offsets in the text are no file offsets now
  return nRead;
}

void CTextReader::MarkStops(std::size_t nBegin, std::size_t nEnd) {
  MarkChunk(m_pMarkTables, m_pBuffer.get(), nBegin, nEnd, m_markWords);
}

void CTextReader::PassOverUnmarkedReads() {
  m_nPos =
      PassOverReads(m_markWords, m_pBuffer.get(), m_nPos, m_nEnd, *m_pPassOverRule, kMaxReadLength, m_nPassedOverReads);
}

bool CTextReader::NextReads(ReadBatch& batch) {
  batch.reads.clear();
  if (m_bFinished) return false;
  const bool bPassOver = m_pPassOverRule != nullptr && m_pMarkTables != nullptr;
  if (bPassOver) PassOverUnmarkedReads();
  const unsigned char* pBuffer = m_pBuffer.get();
  const std::size_t nStart = m_nPos;
  const std::size_t nLimit = std::min(m_nEnd, nStart + kMaxBatchSpan);
  if (nStart == nLimit) return NextSingleRead(batch);
  // The stops of the word that holds nPos, from nPos on.
  std::size_t nPos = nStart;
  std::size_t nWord = nPos / 64;
  std::uint64_t nBits = m_pStops[nWord] & (~std::uint64_t{0} << (nPos % 64));
  for (;;) {
    // The first stop at or after nPos, or nLimit when none comes before it.
    while (nBits == 0 && (nWord + 1) * 64 < nLimit) nBits = m_pStops[++nWord];
    const std::size_t nStop =
        nBits == 0 ? nLimit : std::min(nLimit, nWord * 64 + static_cast<std::size_t>(std::countr_zero(nBits)));
    std::size_t nNext = 0;
    if (nStop - nPos >= kMaxReadLength) {  // 511 plain bytes: the rest is the next read
      if (nPos + kMaxReadLength > nLimit) break;
      batch.reads.push_back({static_cast<std::uint32_t>(nPos - nStart), static_cast<std::uint32_t>(kMaxReadLength)});
      ++m_nCutReads;
      nPos += kMaxReadLength;
      continue;  // the same stop is the first after the new nPos
    }
    if (nStop == nLimit) break;  // the batch's bytes end first
    if (pBuffer[nStop] == '\n') {
      nNext = nStop + 1;
    } else if (pBuffer[nStop] == '\r' && nStop + 1 < nLimit && pBuffer[nStop + 1] == '\n') {
      nNext = nStop + 2;  // CR LF; the pair's LF may be the 512th byte
    } else {
      break;  // a lone CR, a 0x1A or a NUL: the slow path's
    }
    // A read that the rule passes over ends the batch: it is passed over
    // at the next call.
    if (bPassOver && !batch.reads.empty() && RulePassesOver(*m_pPassOverRule, m_markWords.pPairs, nPos, nStop)) break;
    batch.reads.push_back({static_cast<std::uint32_t>(nPos - nStart), static_cast<std::uint32_t>(nStop - nPos)});
    nPos = nNext;
    if (nPos / 64 != nWord) {
      nWord = nPos / 64;
      if (nWord * 64 >= nLimit) break;
      nBits = m_pStops[nWord];
    }
    nBits &= ~std::uint64_t{0} << (nPos % 64);
  }
  m_nPos = nPos;
  if (!batch.reads.empty()) {
    batch.pSpan = reinterpret_cast<const char*>(pBuffer + nStart);
    batch.nSpan = nPos - nStart;
    batch.pMarkTables = m_pMarkTables;
    batch.pPairMarks = m_pPairMarks.get();
    batch.nMarkBase = nStart;
    return true;
  }
  return NextSingleRead(batch);
}

bool CTextReader::NextSingleRead(ReadBatch& batch) {
  std::string_view text;
  if (!NextRead(text)) return false;
  batch.pSpan = text.data();
  batch.nSpan = text.size();
  batch.pMarkTables = nullptr;  // its text may stand apart from the buffer
  batch.pPairMarks = nullptr;
  batch.reads.push_back({0, static_cast<std::uint32_t>(text.size())});
  return true;
}

void CTextReader::EnsureLookahead() {
  while (m_nEnd - m_nPos < kLookahead && !m_bEndOfData) Fill();
}

int CTextReader::NextByte() {
  if (m_nPos == m_nEnd) {
    if (m_bEndOfData) return kEndOfData;
    Fill();
    if (m_nPos == m_nEnd) return kEndOfData;
  }
  const unsigned char* pBuffer = m_pBuffer.get();
  const unsigned char byte = pBuffer[m_nPos++];
  if (byte == kDosEndOfFile) {
    m_bEndedAtCtrlZ = true;
    return kEndOfText;
  }
  if (byte != '\r') return byte;
  // A carriage return: fold CR LF into LF, looking at the next byte, which
  // the lookahead keeps in the buffer unless the data ends.
  EnsureLookahead();
  if (m_nPos < m_nEnd && pBuffer[m_nPos] == '\n') {
    ++m_nPos;
    return '\n';
  }
  return '\r';
}

bool CTextReader::AssembleRead(std::string_view& text) {
  m_strAssembled.clear();
  bool bCut = true;  // unless a line feed or the end of the text comes first
  while (m_strAssembled.size() < kMaxReadLength) {
    const int nByte = NextByte();
    if (nByte == kEndOfData && (m_nErrno != 0 || m_bStopped)) return false;
    if (nByte == kEndOfData || nByte == kEndOfText) {
      m_bFinished = true;
      bCut = false;
      break;
    }
    if (nByte == '\n') {
      bCut = false;
      break;
    }
    m_strAssembled.push_back(static_cast<char>(nByte));
  }
  if (bCut) ++m_nCutReads;
  const std::size_t nul = m_strAssembled.find('\0');
  text = std::string_view(m_strAssembled).substr(0, nul);
  return true;
}

void CTextReader::SkipHole() {
  const std::uint64_t nHere = m_nFileOffsetAtEnd - (m_nEnd - m_nPos);
  const std::optional<std::uint64_t> nHoleEnd = m_holes.LongHoleAt(m_nFd, nHere, m_nFileOffsetAtEnd);
  if (!nHoleEnd) return;
  // Every 511 bytes of the hole are a read of NUL bytes: an empty text, not
  // the last read. What is left of the hole begins the next read.
  const std::uint64_t nReads = (*nHoleEnd - nHere) / kMaxReadLength;
  const std::uint64_t nResume = nHere + nReads * kMaxReadLength;
  if (nReads == 0 || ::lseek(m_nFd, static_cast<off_t>(nResume), SEEK_SET) < 0) {
    if (nReads != 0) m_holes.StopLooking();
    if (::lseek(m_nFd, static_cast<off_t>(m_nFileOffsetAtEnd), SEEK_SET) < 0) m_nErrno = errno;
    return;
  }
  m_nSkippedReads += nReads;
  m_nCutReads += nReads;
  m_nPos = m_nEnd = kFront;
  m_nFileOffsetAtEnd = nResume;
  m_chunks.Seeked(nResume);
  m_bEndOfData = false;
}

bool CTextReader::TakeEndedRead(std::size_t k, std::size_t nAvailable, std::string_view& text) {
  const unsigned char* pRead = m_pBuffer.get() + m_nPos;
  std::size_t nNext = 0;
  if (pRead[k] == '\n') {
    nNext = k + 1;
  } else if (pRead[k] == '\r' && k + 1 < nAvailable && pRead[k + 1] == '\n') {
    nNext = k + 2;  // CR LF; the pair's LF may be the 512th byte
  } else {
    return false;
  }
  text = std::string_view(reinterpret_cast<const char*>(pRead), k);
  m_nPos += nNext;
  return true;
}

bool CTextReader::NextRead(std::string_view& text) {
  text = {};
  if (m_bFinished) return false;
  // A read that begins with a NUL byte may begin a hole.
  if (m_bSkipHoles && !m_bRange && m_holes.IsLooking() && m_nErrno == 0 &&
      (m_nPos == m_nEnd || m_pBuffer.get()[m_nPos] == '\0')) {
    if (m_nPos == m_nEnd && !m_bEndOfData) Fill();
    // The first Fill tells whether the text is converted from UTF-16, whose
    // offsets are no file offsets: then no hole is looked for.
    if (m_holes.IsLooking() && m_nPos < m_nEnd && m_pBuffer.get()[m_nPos] == '\0') SkipHole();
  }
  if (m_nEnd - m_nPos < kLookahead && !m_bEndOfData) {
    // A read that the buffer holds up to its line end is handed out before
    // the lookahead is filled: a pipe may bring no more bytes for a long
    // while (`tail -f`), and its reader may wait for this line.
    if (m_nPos == m_nEnd) Fill();
    const std::size_t nAvailable = m_nEnd - m_nPos;
    const std::size_t nScan = std::min(nAvailable, kMaxReadLength);
    const std::size_t k = FindCloserLook(m_pBuffer.get() + m_nPos, nScan);
    if (!m_bStopped && k < nScan && TakeEndedRead(k, nAvailable, text)) return true;
  }
  EnsureLookahead();
  if (m_bStopped) return false;  // what is left in the buffer is no whole read
  const unsigned char* pRead = m_pBuffer.get() + m_nPos;
  const std::size_t nAvailable = m_nEnd - m_nPos;
  const std::size_t nScan = std::min(nAvailable, kMaxReadLength);

  const std::size_t k = FindCloserLook(pRead, nScan);
  const auto* pText = reinterpret_cast<const char*>(pRead);
  if (k < nScan) {
    if (TakeEndedRead(k, nAvailable, text)) return true;
    // A NUL ends the text, but not the read: sweep on for where the read
    // ends, so that long runs of NUL bytes (sparse files) read fast too.
    if (pRead[k] == '\0') {
      const std::size_t nEnd = k + FindLineEnd(pRead + k, nScan - k);
      if (nEnd == nScan && nScan == kMaxReadLength) {  // 511 bytes without a line end
        text = std::string_view(pText, k);
        m_nPos += nScan;
        ++m_nCutReads;
        return true;
      }
      if (nEnd < nScan && pRead[nEnd] == '\n') {
        text = std::string_view(pText, k);
        m_nPos += nEnd + 1;
        return true;
      }
      if (nEnd < nScan && pRead[nEnd] == '\r' && nEnd + 1 < nAvailable && pRead[nEnd + 1] == '\n') {
        text = std::string_view(pText, k);
        m_nPos += nEnd + 2;
        return true;
      }
    }
    return AssembleRead(text);  // a lone CR, a 0x1A, or the data's end after a NUL
  }
  if (nScan == kMaxReadLength) {  // 511 plain bytes: the rest is the next read
    text = std::string_view(pText, nScan);
    m_nPos += nScan;
    ++m_nCutReads;
    return true;
  }
  // Fewer than 511 bytes are left and the data has ended.
  if (m_nErrno != 0) return false;
  if (nScan == 0 && !m_bRangeEndsFile) {  // the next range's first read
    m_bFinished = true;
    return false;
  }
  text = std::string_view(pText, nScan);
  m_nPos += nScan;
  m_bFinished = true;
  return true;
}

bool CTextReader::NextRead(std::string& strText) {
  std::string_view text;
  const bool bRead = NextRead(text);
  strText.assign(text);
  return bRead;
}

}  // namespace wendax
