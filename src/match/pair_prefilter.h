#pragma once
// CPairPrefilter: which of a pattern's byte pairs may occur in a line,
// found for 32 line bytes at a time; a superset of those that do.
//
// The hit test of a pattern with 5-byte windows needs, before anything
// exact, an upper bound of a line's found weight: a window can occur only
// where all of its byte pairs do. Here every pattern pair is given one of
// up to 64 buckets (one bit of a byte; each byte a group of eight buckets),
// and for each group four tables of 16 entries hold, for each value of a
// byte's low and of its high half, the buckets whose first (or second) byte
// has that half in any of the line bytes that normalise to it. One table
// lookup per half of each line byte (the vector byte shuffle does 32 of
// them in one instruction) and an AND give, per line position, the buckets
// whose first byte may stand there; the same for the second byte one
// position further, another AND, and the line's buckets are OR-ed
// together. Each group of eight pairs costs four shuffles per 32 bytes,
// so a pattern of many pairs (a long or misspelt one) costs more, but is
// still bounded 32 bytes at a time. A pair that occurs always passes, so the
// pairs of the buckets found are a superset of the pairs present, and the
// bound taken from them is a true bound. Every pair has a bucket of its own;
// what slips through (a byte whose halves each belong to some byte of the
// pair) only makes the bound less tight: those lines are scored exactly
// anyway.
//
// The scored text's first pair (the line's raw first byte, then its
// normalised self) is not looked at here; the caller adds it. The tables
// need AVX2; without it (or off x86-64) Prepare declines and the caller
// walks its pair tables instead.
//
// The first group may be looked at on its own, and the others after it:
// a caller that can rule most lines out by the pairs of one group (its
// most telling ones, which it puts there) pays for the other groups only
// for the lines that the first one lets through.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "read/pair_marks.h"
#include "read/read_batch.h"

namespace wendax {

class CPairPrefilter {
 public:
  // Eight groups of eight buckets, the most the vector code keeps in
  // registers.
  static constexpr std::size_t kBuckets = 64;
  // Pair sets are 64 bits, and bit 0 stands for "none": so at most 63
  // pairs, each in a bucket of its own (one bucket stays unused).
  static constexpr std::size_t kMaxPairs = 63;

  // `pairs[k]` are the two normalised bytes of the pattern's pair with
  // index k + 1 (index 0 standing for "none"); the pairs whose bits are in
  // `firstGroup` (eight at most) take the first group's buckets, the
  // others the next ones in order. False, and nothing to use, without AVX2,
  // without pairs or with more than kMaxPairs of them.
  bool Prepare(const std::vector<std::array<unsigned char, 2>>& pairs, std::uint64_t firstGroup = 0);

  // Bit k + 1 for each pair that may occur as two adjacent bytes of the
  // normalised `line` (1 to 253 bytes); every pair that occurs is in it.
  std::uint64_t PossiblePairs(std::string_view line) const;

  // PossiblePairs of the read nRead of `batch`, whose bytes are read where
  // they stand wherever the span lets 32 be read at once.
  std::uint64_t PossiblePairsOfRead(const ReadBatch& batch, std::size_t nRead) const;
  // The same for the first group's pairs only, and for the other groups'.
  std::uint64_t PossibleFirstGroupPairsOfRead(const ReadBatch& batch, std::size_t nRead) const;
  std::uint64_t PossibleLaterGroupPairsOfRead(const ReadBatch& batch, std::size_t nRead) const;
  // The groups in use, and the pairs of the first one.
  std::size_t Groups() const { return m_plan.nGroups; }
  std::uint64_t FirstGroupPairs() const { return m_plan.pairsOfBuckets[0][0xFF]; }

  // What the vector code reads.
  static constexpr std::size_t kGroups = kBuckets / 8;
  using Table = PairMarkTables::Table;
  using GroupTables = PairMarkTables::Group;  // as the reader's pair marks take them
  struct Plan {
    alignas(32) std::array<GroupTables, kGroups> tables{};
    std::array<std::array<std::uint64_t, 256>, kGroups> pairsOfBuckets{};  // bucket bits -> pair set
    std::size_t nGroups = 0;  // groups in use: a group of buckets for every 8 pairs
  };

 private:
  Plan m_plan;
};

// Tables for the reader to mark `pairs` (normalised) with: a bucket of its
// own for each pair while there are at most 64 of them, else a bucket for
// all the pairs that begin with the same byte (and, beyond 64 such bytes,
// for those whose first bytes fall together). False, and no tables,
// without AVX2 or without pairs.
bool MakePairMarkTables(const std::vector<std::array<unsigned char, 2>>& pairs, bool bBucketEach,
                        PairMarkTables& tables);

}  // namespace wendax
