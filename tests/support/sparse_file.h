#pragma once
// A sparse file for tests of line numbers: a hole of NUL bytes that the file
// system does not store, then some bytes.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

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

// 1200 GiB of NUL bytes, then a line feed and "hello world": each 511 NUL
// bytes are a read, so the line is read 2,521,507,220th, beyond the 2^31
// that an int counts to.
inline constexpr long long kBeyondIntHole = 1200LL << 30;
inline constexpr char kBeyondIntTail[] = "\nhello world\n";
inline constexpr long long kBeyondIntLine = 2521507220LL;

}  // namespace wendax::testing
