#pragma once
// CHoleFinder: the long holes of a sparse file, runs of NUL bytes that the
// file system does not store, found with lseek's SEEK_DATA and SEEK_HOLE.
// Both line readers pass over long holes instead of reading them, so that a
// terabyte of holes takes moments; what a hole means to their lines is
// theirs to say.

#include <cstdint>
#include <optional>

namespace wendax {

class CHoleFinder {
 public:
  // A hole shorter than this is read like any other bytes: passing over it
  // would cost more than reading it.
  static constexpr std::uint64_t kDefaultMinHole = 1024 * 1024;

  // Starts on a new file, whose holes are yet unknown.
  void Restart() {
    m_bCannotTell = false;
    m_nNextCheck = 0;
  }

  void SetMinHole(std::uint64_t nMinHole) { m_nMinHole = nMinHole; }

  // From now on no hole is looked for in this file: its offsets are not
  // the file's (converted text), or the file cannot tell.
  void StopLooking() { m_bCannotTell = true; }
  bool IsLooking() const { return !m_bCannotTell; }

  // The end of the hole of `nFd` that begins at `nHere`, when it is at
  // least the minimum long. Otherwise none, with the file offset put back
  // at `nReadOffset`, where the caller reads on; a hole found leaves the
  // file offset for the caller to set. A hole is not looked for again
  // before the end of the one found, nor where no hole is before the next
  // one could begin.
  std::optional<std::uint64_t> LongHoleAt(int nFd, std::uint64_t nHere, std::uint64_t nReadOffset);

 private:
  std::uint64_t m_nMinHole = kDefaultMinHole;
  bool m_bCannotTell = false;
  std::uint64_t m_nNextCheck = 0;  // no hole is looked for before this offset
};

}  // namespace wendax
