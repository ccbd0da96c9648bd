#pragma once
// How the scorers cut a batch of reads into slices whose bytes they mark in
// one vector pass, and how a read then gathers the marks of its positions.
//
// A scorer marks, for every position of a slice, a byte of bits (which of
// its windows, or buckets of pairs, begin there) and a read ORs the bytes
// of the positions where a window lies wholly within it: a few 8-byte loads
// for a short line instead of a vector pass of its own.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "read/read_batch.h"

namespace wendax {

// The most bytes a slice spans.
inline constexpr std::size_t kMaxSliceSpan = 4096;

// The reads of `batch` from nFirst on that lie within kMaxSliceSpan bytes of
// the first one's beginning, at most nCapacity of them; returns how many
// (0 when the first alone is longer) and sets nSpanEnd to the span offset
// just after the last one's text.
inline std::size_t SliceOfBatch(const ReadBatch& batch, std::size_t nFirst, std::size_t nCapacity,
                                std::size_t& nSpanEnd) {
  const ReadBatch::Range* pReads = batch.reads.data();
  const std::size_t nBase = pReads[nFirst].nBegin;
  std::size_t nEnd = nFirst;
  nSpanEnd = nBase;
  while (nEnd < batch.Size() && nEnd - nFirst < nCapacity) {
    const std::size_t nReadEnd = std::size_t{pReads[nEnd].nBegin} + pReads[nEnd].nLength;
    if (nReadEnd - nBase > kMaxSliceSpan) break;
    nSpanEnd = nReadEnd;
    ++nEnd;
  }
  return nEnd - nFirst;
}

// The OR of the bytes [nBegin, nEnd) of pBytes, which may be read up to 8
// bytes beyond nEnd. OR-ing a byte twice changes nothing, so a range of 8
// bytes or more is covered by loads that may overlap at its end.
inline unsigned OrOfBytes(const unsigned char* pBytes, std::size_t nBegin, std::size_t nEnd) {
  using Bytes16 = unsigned char __attribute__((vector_size(16)));
  const auto load8 = [pBytes](std::size_t i) {
    std::uint64_t nWord = 0;
    std::memcpy(&nWord, pBytes + i, sizeof nWord);
    return nWord;
  };
  const auto load16 = [pBytes](std::size_t i) {
    Bytes16 bytes;
    std::memcpy(&bytes, pBytes + i, sizeof bytes);
    return bytes;
  };
  if (nEnd <= nBegin) return 0;
  std::uint64_t nOr = 0;
  if (nEnd - nBegin >= 16) {
    Bytes16 bytes = load16(nBegin);
    for (std::size_t i = nBegin + 16; i + 16 < nEnd; i += 16) bytes |= load16(i);
    bytes |= load16(nEnd - 16);
    std::uint64_t anHalves[2];
    std::memcpy(anHalves, &bytes, sizeof anHalves);
    nOr = anHalves[0] | anHalves[1];
  } else if (nEnd - nBegin >= 8) {
    nOr = load8(nBegin) | load8(nEnd - 8);
  } else {
    const unsigned nBits = 8 * static_cast<unsigned>(nEnd - nBegin);  // of the first bytes, 8 to 56
    const std::uint64_t nKeep = std::endian::native == std::endian::little ? (std::uint64_t{1} << nBits) - 1
                                                                           : ~std::uint64_t{0} << (64 - nBits);
    nOr = load8(nBegin) & nKeep;
  }
  nOr |= nOr >> 32;
  nOr |= nOr >> 16;
  nOr |= nOr >> 8;
  return static_cast<unsigned>(nOr & 0xFF);
}

}  // namespace wendax
