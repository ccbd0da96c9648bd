#pragma once
// CFileIndexer: reads one file exactly as the search reads it (the text
// reader's 511-byte reads, CR LF, 0x1A, NUL; each read prepared by the
// file's type) and cuts its reads into blocks of kReadsPerBlock, noting
// where each block begins and the reader's state there, and the distinct
// window keys of each block's lines. A file converted from UTF-16, or one
// whose holes the reader passed over, has offsets that are no place to
// start a read at: it is one block, read whole by a search that needs it.

#include <cstdint>
#include <vector>

#include "index/index_catalogue.h"
#include "index/window_keys.h"
#include "read/line_preparer.h"
#include "read/open_file.h"
#include "read/text_reader.h"

namespace wendax {

// The time (in nanoseconds of CLOCK_REALTIME) from which a file of
// `identity`, read before it, can be believed to be as it was read: once
// its times lie further back than the file system's clock steps, any later
// change gives it other times. Times in whole seconds are taken as those of
// a file system that keeps no finer ones.
std::int64_t TrustedFromNs(const FileIdentity& identity);

class CFileIndexer {
 public:
  static constexpr std::uint64_t kReadsPerBlock = 16;

  explicit CFileIndexer(const IndexMode& mode) : m_mode(mode) {}

  // Indexes `opened` (a regular file open for reading), of type `nType`:
  // fills file's type, flags, reads and bytes and nBlockCount, the blocks
  // into `blocks`, and appends (key << 32 | block) for the distinct keys of
  // each block to `pairs`, the file's blocks numbered from nFirstBlock on.
  // False, with the errno, when reading failed.
  bool Index(const OpenedFile& opened, int nType, CatalogueFile& file, std::vector<IndexedBlock>& blocks,
             std::uint32_t nFirstBlock, std::vector<std::uint64_t>& pairs, int& nErrno);

 private:
  // Appends the distinct keys of m_keys as pairs for block nBlock.
  void FlushBlock(std::uint32_t nBlock, std::vector<std::uint64_t>& pairs);

  IndexMode m_mode;
  CTextReader m_reader{-1};
  CLinePreparer m_preparer;
  std::vector<WindowKey> m_keys;
};

}  // namespace wendax
