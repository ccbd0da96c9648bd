#pragma once
// Telling a binary file (an executable, an image, a compressed archive) from
// text by its start, as grep does: text holds no NUL byte.

#include <cstddef>
#include <cstdint>

namespace wendax {

inline constexpr std::size_t kBinaryProbeSize = 64 * 1024;

// Whether the first kBinaryProbeSize bytes of the file open as `nFd` (all of
// it when shorter) hold a NUL byte, unless the file begins with a UTF-16
// byte order mark: such text, which the search converts, is full of NUL
// bytes. Reads with pread(2), so the file offset stays where it is; a
// descriptor that cannot be read at an offset (a pipe) or that fails to
// read is taken for text, which the search reads and reports as it always
// does. `nSizeWhenOpened` is the file's size by fstat(2): a probe that
// has read that many bytes stops without the read that would only confirm
// the end (most files searched are shorter than the probe); 0, which the
// kernel's own files report whatever they hold, says nothing.
bool IsBinaryFile(int nFd, std::uint64_t nSizeWhenOpened);

// The rule itself, for the first bytes of a file at hand (at most
// kBinaryProbeSize of them, or all of a shorter file): a NUL byte among
// them, unless they begin with a UTF-16 byte order mark.
bool IsBinaryStart(const unsigned char* pBytes, std::size_t nLength);

}  // namespace wendax
