// The cuts of a large file into pieces.

#include "read/file_pieces.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace wendax {

std::vector<std::uint64_t> PieceBounds(int nFd, std::uint64_t nSize, std::uint64_t nPieceSize,
                                       std::uint64_t nMaxLineFeedScan) {
  // A sparse file is searched whole: the reader passes over its holes, which
  // pieces (read by range) would read byte by byte.
  // (SEEK_HOLE moves the file offset; a file that is not split is then read
  // from the start.)
  const off_t nFirstHole = ::lseek(nFd, 0, SEEK_HOLE);
  ::lseek(nFd, 0, SEEK_SET);
  if (nFirstHole >= 0 && static_cast<std::uint64_t>(nFirstHole) < nSize) return {};
  std::vector<std::uint64_t> bounds{0};
  char window[4096];
  for (std::uint64_t nNominal = nPieceSize; nNominal < nSize; nNominal += nPieceSize) {
    std::uint64_t nAt = std::max(nNominal - 1, bounds.back());
    std::uint64_t nBound = nSize;
    // A line feed is looked for a few pieces far at most: beyond that the
    // rest of the file, one long line, is the last piece.
    const std::uint64_t nScanEnd = std::min(nSize, nAt + nMaxLineFeedScan);
    while (nAt < nScanEnd) {
      const ssize_t nRead = ::pread(nFd, window, sizeof window, static_cast<off_t>(nAt));
      if (nRead <= 0) break;
      const void* pFeed = std::memchr(window, '\n', static_cast<std::size_t>(nRead));
      if (pFeed != nullptr) {
        nBound = nAt + static_cast<std::uint64_t>(static_cast<const char*>(pFeed) - window) + 1;
        break;
      }
      nAt += static_cast<std::uint64_t>(nRead);
    }
    if (nBound >= nSize) break;
    if (nBound > bounds.back()) bounds.push_back(nBound);
    // A line longer than a piece: go on from the piece it ends in.
    nNominal = std::max(nNominal, nBound - 1) / nPieceSize * nPieceSize;
  }
  bounds.push_back(nSize);
  return bounds;
}

}  // namespace wendax
