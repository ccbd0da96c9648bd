// Finding the long holes of sparse files.

#include "read/file_holes.h"

#include <unistd.h>

#include <cerrno>

namespace wendax {

namespace {

// Where the data after `nOffset` begins: `nOffset` itself when bytes are
// stored there, the file's size when a hole runs to its end; none when the
// file cannot tell (a pipe, a file system without SEEK_DATA).
std::optional<std::uint64_t> DataAfter(int nFd, std::uint64_t nOffset) {
  const off_t nData = ::lseek(nFd, static_cast<off_t>(nOffset), SEEK_DATA);
  if (nData >= 0) return static_cast<std::uint64_t>(nData);
  if (errno != ENXIO) return std::nullopt;
  const off_t nSize = ::lseek(nFd, 0, SEEK_END);
  if (nSize < 0) return std::nullopt;
  return static_cast<std::uint64_t>(nSize);
}

}  // namespace

std::optional<std::uint64_t> CHoleFinder::LongHoleAt(int nFd, std::uint64_t nHere, std::uint64_t nReadOffset) {
  if (m_bCannotTell || nHere < m_nNextCheck) return std::nullopt;
  const std::optional<std::uint64_t> nHoleEnd = DataAfter(nFd, nHere);
  if (nHoleEnd && *nHoleEnd > nHere && *nHoleEnd - nHere >= m_nMinHole) {
    m_nNextCheck = *nHoleEnd;
    return nHoleEnd;
  }
  if (!nHoleEnd) {
    m_bCannotTell = true;
  } else if (*nHoleEnd == nHere) {
    // NUL bytes that are stored: look again where the next hole begins.
    const off_t nHole = ::lseek(nFd, static_cast<off_t>(nHere), SEEK_HOLE);
    m_nNextCheck = nHole > static_cast<off_t>(nHere) ? static_cast<std::uint64_t>(nHole) : nHere + m_nMinHole;
  } else {  // too short to be worth it
    m_nNextCheck = *nHoleEnd;
  }
  if (::lseek(nFd, static_cast<off_t>(nReadOffset), SEEK_SET) < 0) m_bCannotTell = true;
  return std::nullopt;
}

}  // namespace wendax
