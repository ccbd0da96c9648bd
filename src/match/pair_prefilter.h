#pragma once
// CPairPrefilter: which of a pattern's byte pairs may occur in a line,
// found for 32 line bytes at a time; a superset of those that do.
//
// The hit test of a pattern with 5-byte windows needs, before anything
// exact, an upper bound of a line's found weight: a window can occur only
// where all of its byte pairs do. Here every pattern pair is given one of
// 16 buckets (one bit in one of two bytes), and four tables of 16 entries
// hold, for each value of a byte's low and of its high half, the buckets
// whose first (or second) byte has that half in any of the line bytes that
// normalise to it. One table lookup per half of each line byte (the vector
// byte shuffle does 32 of them in one instruction) and an AND give, per
// line position, the buckets whose first byte may stand there; the same
// for the second byte one position further, another AND, and the line's
// buckets are OR-ed together. A pair that occurs always passes, so the
// pairs of the buckets found are a superset of the pairs present, and the
// bound taken from them is a true bound. What slips through (a byte whose
// halves each belong to some byte of the pair, two pairs sharing a bucket)
// only makes the bound less tight: those lines are scored exactly anyway.
//
// The scored text's first pair (the line's raw first byte, then its
// normalised self) is not looked at here; the caller adds it. The tables
// need AVX2; without it (or off x86-64) Prepare declines and the caller
// walks its pair tables instead.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace wendax {

class CPairPrefilter {
 public:
  static constexpr std::size_t kBuckets = 16;

  // `pairs[k]` are the two normalised bytes of the pattern's pair with
  // index k + 1 (index 0 standing for "none"). False, and nothing to use,
  // without AVX2, without pairs or with more than kBuckets of them.
  bool Prepare(const std::vector<std::array<unsigned char, 2>>& pairs);

  // Bit k + 1 for each pair that may occur as two adjacent bytes of the
  // normalised `line` (1 to 253 bytes); every pair that occurs is in it.
  std::uint64_t PossiblePairs(std::string_view line) const;

  // What the vector code reads.
  static constexpr std::size_t kGroups = kBuckets / 8;
  using Table = std::array<unsigned char, 32>;  // 16 entries, twice (both halves of a vector)
  struct GroupTables {
    Table firstLow;
    Table firstHigh;
    Table secondLow;
    Table secondHigh;
  };
  struct Plan {
    alignas(32) std::array<GroupTables, kGroups> tables{};
    std::array<std::array<std::uint64_t, 256>, kGroups> pairsOfBuckets{};  // bucket bits -> pair set
    bool bTwoGroups = false;  // more than 8 pairs
  };

 private:
  Plan m_plan;
};

}  // namespace wendax
