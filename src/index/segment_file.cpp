// Writing and reading segment files.

#include "index/segment_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "index/varint.h"

namespace wendax {

namespace {

// Stores one set of blocks per window key in a file and looks it up again. CSegmentWriter encodes
// and checksums each set, appends it through a buffer and, in Finish, adds the sorted directory
// and the header before the rename. CSegmentReader maps the file, validates its frame in Open and
// finds keys by binary search over the directory. Add may run on several threads, but Finish takes
// no lock, so every Add must have returned before it is called. A lookup is meaningful only after
// Open has returned true.
constexpr char kMagic[8] = {'W', 'D', 'X', 'S', 'E', 'G', '0', '1'};
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kEntrySize = 24;
constexpr std::size_t kFlushSize = 8 << 20;
// The first byte of a block set: which form follows.
constexpr char kBitmapForm = 'R';  // a Roaring bitmap, portable form
constexpr char kGapsForm = 'G';    // the count, then the gaps between the blocks, as varints

void PutNumber(unsigned char* pOut, std::uint64_t nValue, int nBytes) {
  for (int i = 0; i < nBytes; ++i) pOut[i] = static_cast<unsigned char>(nValue >> (8 * i));
}

std::uint64_t GetNumber(const unsigned char* pIn, int nBytes) {
  std::uint64_t nValue = 0;
  for (int i = nBytes - 1; i >= 0; --i) nValue = nValue << 8 | pIn[i];
  return nValue;
}

// pwrite may write less than asked or be interrupted by a signal, so this loops until nothing is
// left. A write of 0 bytes sets no errno, so ENOSPC is put there for callers that pass errno on.
bool WriteAll(int nFd, const void* pData, std::size_t nSize, std::uint64_t nOffset) {
  const auto* pBytes = static_cast<const char*>(pData);
  while (nSize > 0) {
    const ssize_t nWritten = ::pwrite(nFd, pBytes, nSize, static_cast<off_t>(nOffset));
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten <= 0) {
      if (nWritten == 0) errno = ENOSPC;
      return false;
    }
    pBytes += nWritten;
    nSize -= static_cast<std::size_t>(nWritten);
    nOffset += static_cast<std::uint64_t>(nWritten);
  }
  return true;
}

}  // namespace

std::uint64_t ChecksumOf(std::string_view bytes) {
  // Eight bytes a step, multiplied and mixed: cheap enough to check every
  // bitmap a search reads, and any flipped or lost byte changes it.
  std::uint64_t nHash = 0x243F6A8885A308D3ull ^ bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t nWord = 0;
    std::memcpy(&nWord, bytes.data() + i, 8);
    nHash = (nHash ^ nWord) * 0x9E3779B97F4A7C15ull;
    nHash ^= nHash >> 29;
  }
  for (; i < bytes.size(); ++i) nHash = (nHash ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
  return nHash ^ (nHash >> 32);
}

std::string EncodeBlockSet(const Roaring& bitmap) {
  // A few blocks far apart take fewer bytes as the gaps between them than
  // in a bitmap's containers; many, or close ones, the other way round.
  std::string strGaps(1, kGapsForm);
  AppendVarint(strGaps, bitmap.cardinality());
  std::uint32_t nLast = 0;
  const std::size_t nBitmapSize = bitmap.getSizeInBytes();
  for (const std::uint32_t nBlock : bitmap) {
    AppendVarint(strGaps, nBlock - nLast);
    nLast = nBlock;
    // Once the gaps outgrow the bitmap the partial list is useless; its size stays above the
    // limit, so the test below picks the bitmap form.
    if (strGaps.size() > nBitmapSize) break;
  }
  // Blocks 5, 9 and 900 give the form byte, the count 3 and the gaps 5, 4 and 891. nBitmapSize
  // leaves out the bitmap's own form byte, so at equality the gaps are still one byte shorter.
  if (strGaps.size() <= nBitmapSize) return strGaps;
  std::string strBitmap(1 + nBitmapSize, kBitmapForm);
  bitmap.write(strBitmap.data() + 1);
  return strBitmap;
}

std::optional<Roaring> ParseBitmap(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  if (bytes[0] == kBitmapForm) {
    roaring_bitmap_t* pBitmap = roaring_bitmap_portable_deserialize_safe(bytes.data() + 1, bytes.size() - 1);
    if (pBitmap == nullptr) return std::nullopt;
    // The Roaring object takes over the C bitmap, so it is not freed here.
    return Roaring(pBitmap);
  }
  if (bytes[0] != kGapsForm) return std::nullopt;
  const auto* pAt = reinterpret_cast<const unsigned char*>(bytes.data()) + 1;
  const unsigned char* pEnd = pAt + bytes.size() - 1;
  std::uint64_t nCount = 0;
  // Each gap takes at least one byte, so a count above the input's size must be false; rejecting
  // it here keeps damaged bytes from reserving a huge vector.
  if (!ReadVarint(pAt, pEnd, nCount) || nCount > bytes.size()) return std::nullopt;
  std::vector<std::uint32_t> blocks;
  blocks.reserve(static_cast<std::size_t>(nCount));
  std::uint64_t nBlock = 0;
  for (std::uint64_t i = 0; i < nCount; ++i) {
    std::uint64_t nGap = 0;
    if (!ReadVarint(pAt, pEnd, nGap)) return std::nullopt;
    nBlock += nGap;
    // Only the first gap may be 0, which means block 0; a later 0 would repeat a block, which the
    // encoder never writes.
    if (nBlock > 0xFFFFFFFFu || (i > 0 && nGap == 0)) return std::nullopt;
    blocks.push_back(static_cast<std::uint32_t>(nBlock));
  }
  if (pAt != pEnd) return std::nullopt;
  Roaring bitmap;
  bitmap.addMany(blocks.size(), blocks.data());
  return bitmap;
}

CSegmentWriter::CSegmentWriter(std::string strPath) : m_strPath(std::move(strPath)) {
  m_nFd = ::open((m_strPath + ".part").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_nFd < 0) {
    m_nErrno = errno;
    return;
  }
  // Leaves room for the header, which Finish writes once the directory's place is known.
  m_nSize = kHeaderSize;
}

CSegmentWriter::~CSegmentWriter() {
  if (m_nFd >= 0) {
    ::close(m_nFd);
    ::unlink((m_strPath + ".part").c_str());
  }
}

void CSegmentWriter::Fail(int nErrno) {
  // Keeps the first error, so that a failure which merely follows from it does not hide the cause.
  if (m_nErrno == 0) m_nErrno = nErrno;
}

void CSegmentWriter::Add(WindowKey key, const Roaring& bitmap) {
  // Encoded before the lock is taken, so that threads can do this work in parallel.
  const std::string strBytes = EncodeBlockSet(bitmap);
  const std::size_t nBytes = strBytes.size();
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (m_nErrno != 0) return;
  // The offset is the end so far, buffered bytes included: a first set of 10 bytes lies at 24,
  // right behind the header, and the next at 34.
  m_entries.push_back({key, static_cast<std::uint32_t>(nBytes), m_nSize, ChecksumOf(strBytes)});
  m_nSize += nBytes;
  m_strBuffer += strBytes;
  if (m_strBuffer.size() >= kFlushSize) {
    // m_nSize already counts the buffer, so the buffer's place in the file begins its own length
    // before that.
    if (!WriteAll(m_nFd, m_strBuffer.data(), m_strBuffer.size(), m_nSize - m_strBuffer.size())) Fail(errno);
    m_strBuffer.clear();
  }
}

bool CSegmentWriter::Finish() {
  if (m_nErrno == 0 && !m_strBuffer.empty()) {
    if (!WriteAll(m_nFd, m_strBuffer.data(), m_strBuffer.size(), m_nSize - m_strBuffer.size())) Fail(errno);
    m_strBuffer.clear();
  }
  // Entries arrive in whatever order the threads add them, but the reader's binary search needs
  // ascending keys.
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  const std::uint64_t nDirectory = m_nSize;
  std::string strDirectory(m_entries.size() * kEntrySize, '\0');
  auto* pOut = reinterpret_cast<unsigned char*>(strDirectory.data());
  for (const Entry& entry : m_entries) {
    PutNumber(pOut, entry.key, 4);
    PutNumber(pOut + 4, entry.nLength, 4);
    PutNumber(pOut + 8, entry.nOffset, 8);
    PutNumber(pOut + 16, entry.nChecksum, 8);
    pOut += kEntrySize;
  }
  unsigned char header[kHeaderSize];
  std::memcpy(header, kMagic, sizeof kMagic);
  PutNumber(header + 8, nDirectory, 8);
  PutNumber(header + 16, m_entries.size(), 8);
  if (m_nErrno == 0 && !WriteAll(m_nFd, strDirectory.data(), strDirectory.size(), nDirectory)) Fail(errno);
  if (m_nErrno == 0 && !WriteAll(m_nFd, header, sizeof header, 0)) Fail(errno);
  // The sync comes before the rename, so the final name is not given to a file whose contents
  // failed to reach the disk.
  if (m_nErrno == 0 && ::fsync(m_nFd) != 0) Fail(errno);
  m_nSize = nDirectory + strDirectory.size();
  if (::close(m_nFd) != 0) Fail(errno);
  // Tells the destructor that nothing is left to close or unlink.
  m_nFd = -1;
  const std::string strPart = m_strPath + ".part";
  if (m_nErrno == 0 && ::rename(strPart.c_str(), m_strPath.c_str()) != 0) Fail(errno);
  if (m_nErrno != 0) {
    ::unlink(strPart.c_str());
    errno = m_nErrno;
    return false;
  }
  return true;
}

CSegmentReader::~CSegmentReader() {
  if (m_pData != nullptr) ::munmap(const_cast<unsigned char*>(m_pData), m_nSize);
}

bool CSegmentReader::Open(const std::string& strPath, std::uint64_t nExpectedSize) {
  const int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (nFd < 0) return false;
  struct stat status {};
  // The size must match exactly and hold at least a header, since the header fields are read
  // straight from the mapping below.
  const bool bSized = ::fstat(nFd, &status) == 0 && static_cast<std::uint64_t>(status.st_size) == nExpectedSize &&
                      nExpectedSize >= kHeaderSize;
  void* pMap = bSized ? ::mmap(nullptr, nExpectedSize, PROT_READ, MAP_SHARED, nFd, 0) : MAP_FAILED;
  ::close(nFd);
  if (pMap == MAP_FAILED) return false;
  m_pData = static_cast<const unsigned char*>(pMap);
  m_nSize = static_cast<std::size_t>(nExpectedSize);
  const std::uint64_t nDirectory = GetNumber(m_pData + 8, 8);
  const std::uint64_t nKeys = GetNumber(m_pData + 16, 8);
  // The key count is bounded by division first, so the product after it cannot overflow. A
  // directory at 34 with 2 keys must end the file at 34 + 48 = 82 bytes. On failure the mapping
  // stays in m_pData for the destructor to release.
  if (std::memcmp(m_pData, kMagic, sizeof kMagic) != 0 || nDirectory < kHeaderSize || nDirectory > m_nSize ||
      nKeys > (m_nSize - nDirectory) / kEntrySize || nDirectory + nKeys * kEntrySize != m_nSize) {
    return false;
  }
  m_nKeys = static_cast<std::size_t>(nKeys);
  m_pDirectory = m_pData + nDirectory;
  return true;
}

WindowKey CSegmentReader::KeyAt(std::size_t i) const {
  return static_cast<WindowKey>(GetNumber(m_pDirectory + i * kEntrySize, 4));
}

std::string_view CSegmentReader::BytesAt(std::size_t i) const {
  const unsigned char* pEntry = m_pDirectory + i * kEntrySize;
  const std::uint64_t nLength = GetNumber(pEntry + 4, 4);
  const std::uint64_t nOffset = GetNumber(pEntry + 8, 8);
  const auto nDirectory = static_cast<std::uint64_t>(m_pDirectory - m_pData);
  // Comparing the length with what is left before the directory avoids adding two numbers from the
  // file, whose sum could wrap.
  if (nOffset < kHeaderSize || nOffset > nDirectory || nLength > nDirectory - nOffset) return {};
  const std::string_view bytes(reinterpret_cast<const char*>(m_pData + nOffset), static_cast<std::size_t>(nLength));
  if (ChecksumOf(bytes) != GetNumber(pEntry + 16, 8)) return {};
  return bytes;
}

bool CSegmentReader::Find(WindowKey key, std::optional<Roaring>& bitmap) const {
  bitmap.reset();
  std::size_t nLow = 0;
  std::size_t nHigh = m_nKeys;
  while (nLow < nHigh) {
    const std::size_t nMiddle = nLow + (nHigh - nLow) / 2;
    if (KeyAt(nMiddle) < key) {
      nLow = nMiddle + 1;
    } else {
      nHigh = nMiddle;
    }
  }
  // A key that is not in the directory is a valid answer: true, with no bitmap.
  if (nLow == m_nKeys || KeyAt(nLow) != key) return true;
  const std::string_view bytes = BytesAt(nLow);
  // An encoded set has at least its form byte, so empty bytes can only mean that BytesAt rejected
  // them.
  if (bytes.empty()) return false;
  bitmap = ParseBitmap(bytes);
  return bitmap.has_value();
}

}  // namespace wendax
