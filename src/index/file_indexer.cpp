// Indexing one file.

#include "index/file_indexer.h"

#include <time.h>

#include <algorithm>

#include "read/binary_probe.h"

namespace wendax {

std::int64_t TrustedFromNs(const FileIdentity& identity) {
  constexpr std::int64_t kSecond = 1000000000;
  const std::int64_t nNewest = std::max(identity.nModifiedNs, identity.nChangedNs);
  const bool bWholeSeconds = identity.nModifiedNs % kSecond == 0 && identity.nChangedNs % kSecond == 0;
  // The kernel stamps files with a clock that steps every few milliseconds.
  return nNewest + (bWholeSeconds ? 5 * kSecond / 2 : 50000000);
}

namespace {

std::int64_t NowNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

void CFileIndexer::FlushBlock(std::uint32_t nBlock, std::vector<std::uint64_t>& pairs) {
  std::sort(m_keys.begin(), m_keys.end());
  m_keys.erase(std::unique(m_keys.begin(), m_keys.end()), m_keys.end());
  for (const WindowKey key : m_keys) pairs.push_back(static_cast<std::uint64_t>(key) << 32 | nBlock);
  m_keys.clear();
}

bool CFileIndexer::Index(const OpenedFile& opened, int nType, CatalogueFile& file, std::vector<IndexedBlock>& blocks,
                         std::uint32_t nFirstBlock, std::vector<std::uint64_t>& pairs, int& nErrno) {
  nErrno = 0;
  blocks.clear();
  file.identity = opened.identity;
  file.nType = nType;
  file.nFlags = 0;
  file.nReads = 0;
  file.nBytes = 0;
  file.nBlockCount = 0;
  if (m_mode.bSkipBinaryFiles && IsBinaryFile(opened.nFd, opened.nSize)) {
    file.nFlags = kIndexedBinary;
    if (NowNs() < TrustedFromNs(opened.identity)) file.nFlags |= kIndexedRacy;
    return true;
  }
  const std::size_t nPairsBefore = pairs.size();
  m_reader.Restart(opened.nFd);
  // As the search reads a whole file: holes are passed over unless an
  // empty read could be a hit, which it cannot be where an index is used.
  m_reader.SetSkipHoles(true);
  m_preparer.Start(nType, m_mode.bOemConvert);
  m_keys.clear();
  bool bWhole = false;
  std::uint64_t nReads = 0;
  std::uint64_t nCutsAtLineStart = 0;  // cut reads before the first read of the next read's line
  std::string_view read;
  for (;;) {
    const std::uint64_t nOffset = m_reader.BytesTaken();
    const std::uint64_t nCutReads = m_reader.CutReads();
    const bool bInTag = m_preparer.InTag();
    if (!m_reader.NextRead(read)) break;
    const std::uint64_t nSkipped = m_reader.TakeSkippedReads();
    // Offsets of converted text, or after a hole, are no file offsets.
    if (nSkipped > 0 || m_reader.IsTranscoded()) bWhole = true;
    nReads += nSkipped;
    if (!bWhole && nReads % kReadsPerBlock == 0) {
      if (!blocks.empty()) FlushBlock(nFirstBlock + static_cast<std::uint32_t>(blocks.size() - 1), pairs);
      blocks.push_back({nOffset, nReads, nCutReads, nCutsAtLineStart, bInTag});
    }
    ++nReads;
    // A read that was not cut ends its line: the next one begins a line.
    if (m_reader.CutReads() == nCutReads) nCutsAtLineStart = m_reader.CutReads();
    AppendLineKeys(m_preparer.Prepare(read, m_reader.IsTranscoded()), m_keys);
  }
  if (m_reader.Errno() != 0) {
    nErrno = m_reader.Errno();
    pairs.resize(nPairsBefore);
    return false;
  }
  if (bWhole) {
    // One block: every key of the file under the first block's id.
    for (std::size_t i = nPairsBefore; i < pairs.size(); ++i) m_keys.push_back(static_cast<WindowKey>(pairs[i] >> 32));
    pairs.resize(nPairsBefore);
    blocks.assign(1, IndexedBlock{});
    file.nFlags = kIndexedReadWhole;
  }
  if (!blocks.empty()) FlushBlock(nFirstBlock + static_cast<std::uint32_t>(blocks.size() - 1), pairs);
  file.nReads = nReads;
  file.nBytes = m_reader.BytesTaken();
  // Read now, after the file's identity was taken at its open.
  if (NowNs() < TrustedFromNs(opened.identity)) file.nFlags |= kIndexedRacy;
  file.nBlockCount = static_cast<std::uint32_t>(blocks.size());
  return true;
}

}  // namespace wendax
