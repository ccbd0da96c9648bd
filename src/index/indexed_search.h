#pragma once
// CIndexedSearch: what the index of a reading mode tells one search: for
// each file it knows (by its identity), which of its blocks may hold a hit
// and so must be read; every other block is passed over.
//
// The bound: with W the counted weight of the search text and U(B) the
// weight of its distinct counted windows whose keys block B holds, no line
// of B can score above the threshold when U(B) is below the least found
// weight whose score (the scorer's own division) is above it
// (HitRule::nMinFoundWeight): a line's windows are among its block's, so
// its found weight is at most U(B). Where that holds a block is skipped;
// below a threshold of 0 every line is a hit and nothing is skipped.
//
// The candidates are found without touching most blocks: the windows whose
// keys most blocks hold are taken while their weight together stays below
// the least found weight, so a hit must hold one of the others; only those
// rarer keys' bitmaps give candidates, whose U is then summed over all keys.
//
// Loading reads the catalogue in one transaction and the segments it
// lists; afterwards the object is read-only and is shared by the threads of
// the search.

#include <cstdint>
#include <string>
#include <vector>

#include "index/index_catalogue.h"
#include "match/fuzzy_matcher.h"
#include "read/open_file.h"

namespace wendax {

// The bytes of a file to read for a search: a run of its blocks.
struct IndexedRange {
  std::uint64_t nBegin = 0;  // where the run's first read begins
  std::uint64_t nEnd = 0;    // where the next block begins, or the file's end
  std::uint64_t nFirstRead = 0;
  std::uint64_t nCutReadsBefore = 0;
  std::uint64_t nCutReadsAtLineStart = 0;
  bool bInTag = false;
  bool bEndsFile = false;
};

// What the search does with one file the index knows as it is now.
struct FilePlan {
  enum class Kind {
    kBinary,     // passed over as binary
    kReadWhole,  // one block: read whole when it is a candidate
    kRanges,     // read the ranges (none: nothing)
  };
  Kind kind = Kind::kRanges;
  std::uint64_t nReads = 0;  // the file's reads, as a whole read numbers them
  std::uint64_t nBytes = 0;  // the bytes a whole read takes
  bool bCandidate = false;   // some block may hold a hit
  std::vector<IndexedRange> ranges;
  std::uint64_t nBytesToRead = 0;
};

class CIndexedSearch {
 public:
  enum class Status {
    kUsed,
    kMissing,        // there is no index of this mode
    kUnusable,       // it cannot be used: Problem() says why
    kNotCovering,    // it covers none of the names searched
    kNothingToSkip,  // every line is a hit (a threshold below 0)
  };

  // Loads the index in `strIndexDir` (of `mode`) for the search of
  // matcher's pattern at dThreshold, of the names `searched` (absolute).
  Status Load(const std::string& strIndexDir, const IndexMode& mode, const CFuzzyMatcher& matcher, double dThreshold,
              const std::vector<std::string>& searched);

  const std::string& Problem() const { return m_strProblem; }

  // The plan for the file of `identity` searched as `nType`, or null when
  // the index does not know the file as it is.
  const FilePlan* PlanFor(const FileIdentity& identity, int nType) const;

  // For --stats: the blocks known, and those that may hold a hit.
  std::uint64_t BlockCount() const { return m_nBlocks; }
  std::uint64_t CandidateCount() const { return m_nCandidates; }
  std::size_t FileCount() const { return m_plans.size(); }

 private:
  struct Known {
    FileIdentity identity;
    int nType = 1;
    std::size_t nPlan = 0;
    bool bRacy = false;  // not believed: read too soon after a change
  };
  bool FindCandidates(CIndexCatalogue& catalogue, const std::string& strIndexDir, const CFuzzyMatcher& matcher,
                      const HitRule& rule, std::vector<std::uint32_t>& candidates);
  bool MakePlans(CIndexCatalogue& catalogue, const std::vector<std::uint32_t>& candidates);

  std::string m_strProblem;
  std::vector<FilePlan> m_plans;
  std::vector<Known> m_known;  // sorted by inode, for PlanFor's binary search
  std::uint64_t m_nBlocks = 0;
  std::uint64_t m_nCandidates = 0;
};

// Whether `strPath` is `strRoot` or lies below it (both absolute).
bool IsPathCoveredBy(const std::string& strPath, const std::string& strRoot);

}  // namespace wendax
