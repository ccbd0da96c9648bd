#pragma once
// ReadBatch: reads of a file that lie one after the other in memory, handed
// from the reader to the scorer together.
//
// The reader hands out, where it can, all the reads a part of its buffer
// holds at once: their bytes stay where they are, and each read is a range
// of that span. So a scorer can do its per-span work (a vector pass over the
// bytes) once for many short lines and only combine per line. Between and
// around the ranges lie the bytes a read does not keep (line feeds, the CR
// of CR LF); no range holds a NUL byte.
//
// Where the reader was given PairMarkTables, a batch from its buffer also
// carries the marks of the span's pairs (see pair_marks.h): bit
// nMarkBase + i of pPairMarks is marked when the pair that begins at span
// byte i is; the words of pPairMarks may be read a few beyond the span's.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wendax {

struct PairMarkTables;

struct ReadBatch {
  struct Range {
    std::uint32_t nBegin = 0;  // offset in the span
    std::uint32_t nLength = 0;
  };

  const char* pSpan = nullptr;  // the reads' bytes lie in [pSpan, pSpan + nSpan)
  std::size_t nSpan = 0;
  std::vector<Range> reads;  // in reading order, ascending, not overlapping
  // The pair marks made with pMarkTables, or null when there are none.
  const PairMarkTables* pMarkTables = nullptr;
  const std::uint64_t* pPairMarks = nullptr;
  std::size_t nMarkBase = 0;

  std::size_t Size() const { return reads.size(); }
  // Whether read k, which is not the last, ended at a line feed: one lies
  // between it and the next, while a read cut at the length limit is
  // followed at once by the rest of its line.
  bool EndsAtLineFeed(std::size_t k) const {
    return reads[k + 1].nBegin != std::size_t{reads[k].nBegin} + reads[k].nLength;
  }
  std::string_view Text(std::size_t k) const { return std::string_view(pSpan + reads[k].nBegin, reads[k].nLength); }
};

}  // namespace wendax
