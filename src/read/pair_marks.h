#pragma once
// PairMarkTables: the byte pairs a scorer looks for, as tables the reader
// applies to every byte of a chunk in the vector pass that marks its line
// ends, so that each byte is gone over once before lines are scored.
//
// A pair of adjacent bytes (a, b) is marked where some bucket holds a's
// low and high half among its first bytes' and b's among its second
// bytes': four tables of 16 entries per group of eight buckets, a bit per
// bucket, looked up 32 bytes at a time with the vector byte shuffle (as
// CPairPrefilter does per line). Which pairs share a bucket is the
// scorer's choice; a pair it looks for is always marked, and what else is
// (a byte whose halves each belong to some byte of a bucket) only lets
// more lines through to its exact tests. The reader marks a position only
// where neither byte of its pair is a line end or a byte that needs a
// closer look (line feed, carriage return, 0x1A, NUL): no read of a batch
// holds such a byte, so no pair that spans two reads is ever marked.

#include <array>
#include <cstddef>

namespace wendax {

struct PairMarkTables {
  static constexpr std::size_t kGroups = 8;
  using Table = std::array<unsigned char, 32>;  // 16 entries, twice (both halves of a vector)
  struct Group {
    Table firstLow;
    Table firstHigh;
    Table secondLow;
    Table secondHigh;
  };
  alignas(32) std::array<Group, kGroups> groups{};
  std::size_t nGroups = 0;  // in use
};

}  // namespace wendax
