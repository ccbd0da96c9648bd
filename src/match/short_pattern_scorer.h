#pragma once
// CShortPatternScorer: the found weight of a pattern of 2 to 6 bytes, whose
// windows are of 3 and 2 bytes, computed 32 line bytes at a time.
//
// For 32 positions of the line at once, one comparison per pattern byte
// says where the normalised line holds that byte (normalising is
// lower-casing ASCII, plus the few bytes that map to an umlaut or to a
// blank, so the line itself is never rewritten). The pattern's 2-byte
// window at j occurs where "byte j here" and "byte j + 1 one further" both
// hold, its 3-byte window at j where that pair occurs and "byte j + 2 two
// further" holds. These masks are OR-ed over the line; at its end each
// window is found or not, and the found weight is n for each counted window
// of size n that was found: exactly the plain count, which also weighs a
// window once for every place it has in the pattern, since a window occurs
// somewhere in the line exactly when it occurs at one of the positions
// looked at.
//
// Only the scored text's first window of each size involves the line's raw
// first byte (the scored text is that byte, then the normalised line); they
// are compared one by one.
//
// For the reads of a batch (ReadBatch), the same masks are computed once
// over the bytes they lie in, a slice at a time (see batch_slice.h),
// and kept a byte per position: bit j of the pair byte at p says that the
// pattern's 2-byte window at j occurs at p, and so for the triple byte. A
// read then ORs the bytes of the positions where a window lies wholly
// within it, eight at a time, and pays no set-up of its own: the vector work
// is per slice, not per line.
//
// Every window is looked for at every position, so there is no bound to
// fall back on; for the common letters of short patterns, whose pairs are
// found in most lines, this costs less than the walk over a table of pairs
// that the bound would let through. The vector code is plain C++ over the
// compiler's vector types; where the processor has AVX2 (checked when the
// program starts), a copy compiled for it runs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "read/read_batch.h"

namespace wendax {

class CShortPatternScorer {
 public:
  static constexpr std::size_t kMaxPatternLength = 6;
  static constexpr std::size_t kWidth = 32;  // line bytes compared at once

  // Prepares `pattern` (normalised, windows of 3 and 2 bytes); false when it
  // is shorter than 2 or longer than 6 bytes.
  bool Prepare(std::string_view pattern);

  // n times the number of counted windows of both sizes found in the scored
  // text of `line`, which holds 1 to 253 bytes and no NUL.
  int FoundWeight(std::string_view line) const;

  // The found weights of the reads of `batch` from nFirst on, into
  // pnWeights, for as many reads (at least one, at most nCapacity) as lie
  // within one slice; returns how many. A read that is empty or longer
  // than 253 bytes gets the weight 0 (it is not scored).
  std::size_t FoundWeights(const ReadBatch& batch, std::size_t nFirst, int* pnWeights, std::size_t nCapacity) const;

  // What the vector code reads: for each pattern byte, the line bytes that
  // normalise to it, as bytes repeated over a vector. Places beyond the
  // pattern's end repeat its last byte; what is found there weighs nothing.
  struct Plan {
    using Repeated = std::array<unsigned char, kWidth>;
    alignas(kWidth) std::array<Repeated, kMaxPatternLength> byte{};    // the byte itself (lower case)
    alignas(kWidth) std::array<Repeated, kMaxPatternLength> umlaut{};  // the one other byte, else itself
    alignas(kWidth) std::array<Repeated, kMaxPatternLength> blank{};   // all ones where the byte is the blank
    bool bAnyUmlaut = false;
    bool bAnyBlank = false;
  };

 private:
  Plan m_plan;
  std::string_view::size_type m_nLength = 0;
  std::array<unsigned char, kMaxPatternLength> m_abPattern{};
  unsigned m_countedPairs = 0;    // bit j: the 2-byte window at j is counted
  unsigned m_countedTriples = 0;  // bit j: the 3-byte window at j is counted
  // The windows that begin with the scored text's first byte, by that byte:
  // bit j where the pattern holds it at j and its normalised self at j + 1.
  std::array<std::uint8_t, 256> m_firstPairsOfByte{};
  // By a line byte: bit j where the pattern holds its normalised self at
  // j + 2 (for the first triple).
  std::array<std::uint8_t, 256> m_thirdBytesOfByte{};
  // The weight of a set of found pairs, and of found triples.
  std::array<std::uint8_t, 32> m_anPairWeights{};
  std::array<std::uint8_t, 16> m_anTripleWeights{};
};

}  // namespace wendax
