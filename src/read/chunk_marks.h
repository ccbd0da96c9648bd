#pragma once
// The marks of CTextReader's buffer, made in one vector pass over each
// chunk read, and the reads they let the reader pass over unscored.
//
// Bit i of each bitmap stands for buffer byte i: `stops` where the byte is
// a line feed, a carriage return, a 0x1A or a NUL (where a read ends or
// needs a closer look); with pair tables (see pair_marks.h) also
// `lineFeeds`, `irregular` where a read needs the slow path (a NUL, a 0x1A,
// a carriage return not followed by a line feed), and `pairs` where the
// pair of the byte and the next is marked, neither of them a stop.
//
// A read that holds too few places of two adjacent marked pairs (three
// bytes whose both pairs are marked) cannot be a hit of a scorer
// (PassOverRule). Passing over such reads goes a 64-byte word at a time
// where a word holds none of those places: a line then costs a bit count,
// not a read handed out and scored.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "read/pair_marks.h"

namespace wendax {

struct ChunkMarkWords {
  std::uint64_t* pStops = nullptr;
  std::uint64_t* pLineFeeds = nullptr;  // these three only with pair tables
  std::uint64_t* pIrregular = nullptr;
  std::uint64_t* pPairs = nullptr;
};

// Which reads a scorer lets the reader pass over, by two counts of a
// read's places: c, where a pair and the next are both marked, and d,
// where that holds at a place and at the place two further (or, with
// bSecondIsPairs, where a pair is marked). A read may be a hit only when d
// reaches anLeastSecond[c] (the last entry standing for every larger c);
// kNever where no read with that c may be.
struct PassOverRule {
  static constexpr std::size_t kCounts = 256;
  static constexpr std::uint16_t kNever = 0xFFFF;
  std::array<std::uint16_t, kCounts> anLeastSecond{};
  bool bSecondIsPairs = false;

  bool PassesOver(std::size_t c, std::size_t d) const { return d < anLeastSecond[std::min(c, kCounts - 1)]; }
};

// Whether the processor can make the pair marks (it has AVX2).
bool CanMarkPairs();

// Marks the bytes [nBegin, nEnd) of pBuffer in whole words of 64 (the
// bytes of the first and last word outside the range too; pBuffer may be
// read 64 bytes beyond the last word): the stops always, the rest when
// pTables is given (and CanMarkPairs). pBuffer is aligned to 32 bytes.
void MarkChunk(const PairMarkTables* pTables, const unsigned char* pBuffer, std::size_t nBegin, std::size_t nEnd,
               const ChunkMarkWords& words);

// Whether `rule` passes over the read [nBegin, nEnd) of a batch (whose
// bytes hold no stop) by its counts. Marks may be read two words beyond
// nEnd's.
bool RulePassesOver(const PassOverRule& rule, const std::uint64_t* pPairs, std::size_t nBegin, std::size_t nEnd);

// From the start of a read at nPos, the reads before nEnd that each end at
// a line feed (or CR LF) with fewer than nMaxReadLength bytes before it,
// need no closer look and that `rule` passes over; returns where the first
// read that is not such begins, and adds how many were passed over to
// nPassedOver.
std::size_t PassOverReads(const ChunkMarkWords& words, const unsigned char* pBuffer, std::size_t nPos, std::size_t nEnd,
                          const PassOverRule& rule, std::size_t nMaxReadLength, std::uint64_t& nPassedOver);

}  // namespace wendax
