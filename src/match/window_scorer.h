#pragma once
// CWindowScorer: the windows of one pattern, prepared once, and the weighted
// count of those found in a line, computed per line instead of per window.
//
// The plain way to score a line asks, for every counted window of the
// pattern, whether it occurs in the line's scored text: a substring search
// per window, so a line costs (windows x length) byte comparisons. Here the
// question is turned round. Every window of 2, 3 or 5 bytes is a chain of
// adjacent byte pairs of the pattern, so the scored text is walked once, and
// at each position its byte pair is looked up in a table of the pattern's
// distinct pairs (the pair index, 0 for a pair the pattern does not hold).
// Two adjacent pair indices name a 3-byte window (a lookup in a small square
// table), and two 3-byte windows two positions apart name a 5-byte window.
// What the walk collects are 64-bit sets of the distinct windows present;
// each distinct window carries the summed weight (n per counted occurrence
// in the pattern) that the plain count would give it, so the found weight is
// a sum over the set bits. The result is the plain count exactly, because a
// window occurs at a position exactly when its pairs do, in order.
//
// The scored text is the line's first byte unchanged, then the normalised
// line. Normalisation is a function of one byte, so the table of raw byte
// pairs maps (a, b) straight to the index of (norm a, norm b), and the walk
// never builds the normalised text; only the first pair, (raw, normalised)
// of the line's first byte, goes through the table of normalised pairs.
//
// A hit test needs less than the score: a window can only be present when
// all of its pairs are. The pair set alone bounds the found weight from
// above, and a line whose bound stays below the weight that the threshold
// asks for is no hit; the exact walk runs only for the others. With 3- and
// 5-byte windows the bound takes half the work: it looks up only the pairs
// at even positions of the scored text. A 3-byte window covers two
// adjacent pair positions, one of them even, so where it occurs its first
// or its second pair is in that even set; a 5-byte window covers four, so
// its first and third pairs, or its second and fourth, are. Only the lines
// this bound lets through have their odd pairs looked up for the full one.
// Where CPairPrefilter finds the pairs 32 bytes at a time, a cheaper bound
// comes first: each window is credited to one of its pairs (its key pair),
// and the weights of the key pairs a line holds, a step per pair held,
// bound it too; most lines hold few of a long pattern's pairs and stop
// there, before the step per window of the full bound.
//
// Where the processor has AVX2, the reader marks the pattern's pairs (by
// tables from PairMarks) in the pass that finds its line ends, and passes
// over the reads too poor in them (MakePassOverRule); of the batches it
// hands out, each read is first bounded by the places of its marked pairs
// (window_places.h), and only the reads that this lets through meet the
// bounds below.
//
// For a batch of reads (FoundWeights), the short form marks its windows
// over the whole slice of bytes at once, and the prefiltered form reads
// each line's bytes where they stand in the batch; the table walk and the
// looked-up form score read by read.
//
// A pattern with more than 63 distinct pairs, 3- or 5-byte windows (patterns
// longer than about 65 bytes) does not fit the 64-bit sets. Its windows are
// looked up in a hash table instead, behind bounds of their own
// (CLongPatternScorer), so both the preparation (linear in the pattern's
// length) and the score of a line (linear in the line's length) stay cheap
// for a pattern of a megabyte.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/long_pattern_scorer.h"
#include "match/pair_prefilter.h"
#include "match/short_pattern_scorer.h"
#include "match/window_places.h"
#include "read/pair_marks.h"
#include "read/read_batch.h"

namespace wendax {

class CWindowScorer {
 public:
  // The longest line that is scored (CFuzzyMatcher::kMaxScoredLineLength).
  static constexpr std::size_t kMaxLineLength = 253;

  // Prepares the windows of `pattern` (already normalised) for the window
  // sizes 3 and `nGramSize2` (2 or 5). Without bVectorScans, only the
  // table walk and the looked-up form are used (so tests can check them
  // against the faster forms).
  void Prepare(std::string_view pattern, int nGramSize2, bool bVectorScans = true);

  // n times the number of counted windows of both sizes: the denominator.
  int CountedWeight() const { return m_nCountedWeight; }

  // n times the number of counted windows of both sizes found in the scored
  // text of `line`, which holds 1 to 253 bytes and no NUL.
  int FoundWeight(std::string_view line) const;

  // The found weight of `line` when it is at least `nFloor`; otherwise some
  // value below `nFloor`, often computed with less work.
  int FoundWeightFrom(std::string_view line, int nFloor) const;

  // Whether FoundWeights serves: the vector work is done for a batch of
  // reads at once (the short form, and the prefilter's bound).
  bool ScoresBatches() const { return m_bShortForm || m_bPrefiltered || (m_bMarked && !m_bTableDriven); }

  // The tables by which the reader is to mark the pairs of what it reads
  // for FoundWeights (see pair_marks.h); null when this form takes none.
  const PairMarkTables* PairMarks() const { return m_bMarked ? &m_markTables : nullptr; }

  // With PairMarks: the rule by which a reader may pass over the reads
  // that cannot find nWeight (see window_places.h); false when it would
  // pass over none.
  bool MakePassOverRule(int nWeight, PassOverRule& rule) const {
    return (m_bTableDriven ? m_heaviest : m_longForm.Heaviest()).MakePassOverRule(nWeight, m_nGramSize2, rule);
  }

  // With ScoresBatches: FoundWeightFrom of each read of `batch` from nFirst
  // on, at least one and at most nCapacity (up to kMaxBatchReads) reads,
  // into pnWeights; returns how many. Reads that are empty or longer than
  // 253 bytes get 0.
  std::size_t FoundWeights(const ReadBatch& batch, std::size_t nFirst, int nFloor, int* pnWeights,
                           std::size_t nCapacity) const;
  static constexpr std::size_t kMaxBatchReads = 256;

  // Whether the pattern fits the table-driven walk (else: the looked-up form).
  bool IsTableDriven() const { return m_bTableDriven; }

  // Whether the pattern, of up to 6 bytes, is scored by CShortPatternScorer.
  bool IsShortForm() const { return m_bShortForm; }

  // Whether the hit test's bound comes from CPairPrefilter.
  bool IsPrefiltered() const { return m_bPrefiltered; }

 private:
  static constexpr int kMaxIndex = 63;  // distinct items per 64-bit set; bit 0 means "none"

  struct CountedWindow {
    std::uint64_t neededPairs;  // the pair set a line must hold for the window to occur
    // Where the window occurs, the pairs at even positions hold one of these.
    std::uint64_t evenPairsA;
    std::uint64_t evenPairsB;
    int nWeight;  // n times the window's counted occurrences
  };

  struct WindowSets {
    std::uint64_t pairs = 0;    // pair indices present
    std::uint64_t triples = 0;  // 3-byte window indices present
    std::uint64_t quints = 0;   // 5-byte window indices present
  };

  bool PrepareTables(std::string_view pattern);
  std::uint64_t PairSet(std::string_view line) const;
  std::uint64_t AlternatePairSet(std::string_view line, std::size_t nFirst) const;  // pairs nFirst, nFirst + 2, ...
  std::uint64_t TellingPairs(std::size_t nCount) const;
  void PrepareKeyPairs(std::uint64_t firstGroup);
  int BoundOfAllPairs(std::uint64_t pairs) const;
  int PrefilteredWeightFrom(std::string_view line, std::uint64_t possiblePairs, int nFloor) const;
  int PrefilteredWeightOfRead(const ReadBatch& batch, std::size_t nRead, int nFloor) const;  // by the prefilter
  WindowSets FindWindows(std::string_view line) const;
  int WeightOf(const WindowSets& sets) const;

  int m_nGramSize2 = 2;
  int m_nCountedWeight = 0;
  bool m_bTableDriven = true;
  bool m_bShortForm = false;
  CShortPatternScorer m_shortForm;
  bool m_bPrefiltered = false;
  CPairPrefilter m_prefilter;

  // Table-driven form.
  std::vector<std::uint8_t> m_normalPairs;  // (first << 8 | second) of scored-text bytes -> pair index
  std::vector<std::uint8_t> m_rawPairs;     // (second << 8 | first) of line bytes -> index of their normalised pair
  std::vector<std::uint8_t> m_triples;      // pair index x pair index -> 3-byte window index
  std::vector<std::uint8_t> m_quints;       // triple index x triple index -> 5-byte window index
  int m_nPairCount = 0;
  int m_nTripleCount = 0;
  std::array<int, kMaxIndex + 1> m_anPairWeight{};    // counted 2-byte windows
  std::array<int, kMaxIndex + 1> m_anTripleWeight{};  // counted 3-byte windows
  std::array<int, kMaxIndex + 1> m_anQuintWeight{};   // counted 5-byte windows
  std::vector<CountedWindow> m_boundWindows;          // 3- and 5-byte windows, for the bound
  // The weight of the bound windows by one pair each must hold (the lowest
  // of its pair indices): summed over the pairs a line holds, a bound that
  // costs a step per pair held instead of one per window.
  std::array<int, kMaxIndex + 1> m_anKeyPairWeight{};
  // With more pairs than the prefilter's first group holds, that group is
  // looked at first, and holds the pairs the most weight needs (see
  // TellingPairs); every window that needs one of them is credited to it,
  // and the key weight of all other pairs counts as found until the other
  // groups have been looked at.
  bool m_bStaged = false;
  std::uint64_t m_firstGroupPairs = 0;
  int m_nKeyWeightBeyondFirstGroup = 0;
  // The most a line can find by its length, or by the places of its pairs
  // (see window_places.h).
  CHeaviestWindows m_heaviest;
  // By a line's first byte: the index of the scored text's first pair (the
  // byte raw, then normalised).
  std::array<std::uint8_t, 256> m_anFirstPair{};
  std::vector<std::array<unsigned char, 2>> m_pairBytes;  // pair index - 1 -> its two bytes

  // Looked-up form (see CLongPatternScorer).
  CLongPatternScorer m_longForm;

  // The prefiltered and the looked-up form bound a line by the pairs the
  // reader marked with these.
  bool m_bMarked = false;
  PairMarkTables m_markTables;
};

}  // namespace wendax
