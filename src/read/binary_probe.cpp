// The NUL-byte probe of a file's start.

#include "read/binary_probe.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "read/utf16_decoder.h"

namespace wendax {

// Judges a file binary by its opening bytes, which are gathered with positioned reads and then
// handed to the rule.
bool IsBinaryFile(int nFd, std::uint64_t nSizeWhenOpened) {
  const std::unique_ptr<char[]> buffer(new char[kBinaryProbeSize]);
  std::size_t nHave = 0;
  // pread may return fewer bytes than asked, so reading goes on at offset nHave.
  while (nHave < kBinaryProbeSize && (nSizeWhenOpened == 0 || nHave < nSizeWhenOpened)) {
    const ssize_t nRead = ::pread(nFd, buffer.get() + nHave, kBinaryProbeSize - nHave, static_cast<off_t>(nHave));
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead <= 0) break;
    nHave += static_cast<std::size_t>(nRead);
  }
  return IsBinaryStart(reinterpret_cast<const unsigned char*>(buffer.get()), nHave);
}

bool IsBinaryStart(const unsigned char* pBytes, std::size_t nLength) {
  ByteOrder order = ByteOrder::kLittleEndian;
  // The mark is tested first because UTF-16 text would otherwise fail the NUL search.
  if (Utf16ByteOrderOf(pBytes, nLength, order)) return false;
  return std::memchr(pBytes, '\0', nLength) != nullptr;
}

}  // namespace wendax
