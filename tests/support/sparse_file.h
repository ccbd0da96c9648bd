#pragma once
// Sparse files for tests of line numbers: holes of NUL bytes that the file
// system does not store, and bytes between them.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace wendax::testing {

// Makes `strPath` a hole of `nHoleBytes`, then `bytes`. False, with the
// reason in `strError`, when the file system takes no file that large.
inline bool MakeSparseFile(const std::string& strPath, long long nHoleBytes, const std::string& bytes,
                           std::string& strError) {
  const int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool bMade =
      nFd >= 0 && ::ftruncate(nFd, static_cast<off_t>(nHoleBytes)) == 0 &&
      ::pwrite(nFd, bytes.data(), bytes.size(), static_cast<off_t>(nHoleBytes)) == static_cast<ssize_t>(bytes.size());
  if (!bMade) strError = "this file system takes no such file: " + std::string(std::strerror(errno));
  if (nFd >= 0) ::close(nFd);
  return bMade;
}

// Makes `strPath` the `pieces` in turn, each after a hole of the size given
// with it, then a hole of `nFinalHole`. False when it cannot be written.
inline bool WriteSparseFile(const std::string& strPath, const std::vector<std::pair<off_t, std::string>>& pieces,
                            off_t nFinalHole) {
  const int nFd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (nFd < 0) return false;
  bool bWritten = true;
  off_t nAt = 0;
  for (const auto& [nHole, bytes] : pieces) {
    nAt += nHole;
    bWritten = bWritten && ::pwrite(nFd, bytes.data(), bytes.size(), nAt) == static_cast<ssize_t>(bytes.size());
    nAt += static_cast<off_t>(bytes.size());
  }
  bWritten = bWritten && ::ftruncate(nFd, nAt + nFinalHole) == 0;
  ::close(nFd);
  return bWritten;
}

// 1200 GiB of NUL bytes, then a line feed and "hello world": each 511 NUL
// bytes are a read, so the line is read 2,521,507,220th, beyond the 2^31
// that an int counts to.
inline constexpr long long kBeyondIntHole = 1200LL << 30;
inline constexpr char kBeyondIntTail[] = "\nhello world\n";
inline constexpr long long kBeyondIntLine = 2521507220LL;

}  // namespace wendax::testing
