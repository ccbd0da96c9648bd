#pragma once
// Where a large plain-text file is cut so that several threads can search
// it: just after line feeds, which is where reads begin anyway, so that the
// pieces read as the whole file does.

#include <cstdint>
#include <vector>

namespace wendax {

// The bounds of the pieces of the open file `nFd` of nSize bytes: 0, then
// for each k the offset just after the first line feed at or after
// k * nPieceSize - 1 (looked for up to nMaxLineFeedScan bytes on; a longer
// line is not cut), then nSize, ascending. Fewer than three bounds when the
// file is not to be cut: too few line feeds, or a sparse file, which the
// reader passes over the holes of while pieces (read by range) would read
// them byte by byte. The file's offset is left at its start.
std::vector<std::uint64_t> PieceBounds(int nFd, std::uint64_t nSize, std::uint64_t nPieceSize,
                                       std::uint64_t nMaxLineFeedScan);

}  // namespace wendax
