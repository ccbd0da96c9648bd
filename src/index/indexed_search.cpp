// What the index tells a search.

#include "index/indexed_search.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "index/segment_file.h"
#include "index/window_keys.h"

namespace wendax {

bool IsPathCoveredBy(const std::string& strPath, const std::string& strRoot) {
  if (strPath == strRoot) return true;
  // "/" already ends in its slash, so the test below, which looks for one after the root, would
  // fail for it.
  if (strRoot == "/") return strPath.starts_with('/');
  // The slash test keeps "/src/app" from covering "/src/apple".
  return strPath.size() > strRoot.size() && strPath.starts_with(strRoot) && strPath[strRoot.size()] == '/';
}

// Works out which blocks can hold a hit, then turns them into a plan for each file, which PlanFor
// hands out later. Statuses other than kUsed leave this call without plans of its own.
CIndexedSearch::Status CIndexedSearch::Load(const std::string& strIndexDir, const IndexMode& mode,
                                            const CFuzzyMatcher& matcher, double dThreshold,
                                            const std::vector<std::string>& searched) {
  const HitRule rule = matcher.MakeHitRule(dThreshold);
  // When a score of zero is a hit, a line sharing nothing with the pattern counts too, so no block
  // could be left out. Decided before the catalogue is opened.
  if (rule.bZeroIsHit) return Status::kNothingToSkip;
  CIndexCatalogue catalogue;
  switch (catalogue.OpenForReading(strIndexDir, mode, m_strProblem)) {
    case CIndexCatalogue::Opened::kMissing: return Status::kMissing;
    case CIndexCatalogue::Opened::kUnusable: return Status::kUnusable;
    case CIndexCatalogue::Opened::kOpened: break;
  }
  std::vector<std::string> roots;
  if (!catalogue.LoadRoots(roots)) {
    m_strProblem = "cannot be read (" + catalogue.Error() + ")";
    return Status::kUnusable;
  }
  // One covered name is enough to load the index. Files it does not know get no plan from PlanFor.
  const bool bCovers = std::any_of(searched.begin(), searched.end(), [&](const std::string& strName) {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& strRoot) { return IsPathCoveredBy(strName, strRoot); });
  });
  if (!bCovers) return Status::kNotCovering;
  std::vector<std::uint32_t> candidates;
  if (!FindCandidates(catalogue, strIndexDir, matcher, rule, candidates) || !MakePlans(catalogue, candidates)) {
    // Plans may be half made by now; emptied, they cannot be handed out.
    m_plans.clear();
    m_known.clear();
    return Status::kUnusable;
  }
  // The read transaction lasts until here so that segments, files and blocks come from one state
  // of the catalogue, even while an update commits.
  catalogue.EndReading();
  return Status::kUsed;
}

// Keeps the blocks whose share of the pattern's keys weighs at least nMinFoundWeight. It first
// narrows them by the rarer keys, then adds up exact weights. It returns false only when the index
// cannot be read; finding no candidates is a success.
bool CIndexedSearch::FindCandidates(CIndexCatalogue& catalogue, const std::string& strIndexDir,
                                    const CFuzzyMatcher& matcher, const HitRule& rule,
                                    std::vector<std::uint32_t>& candidates) {
  std::vector<CatalogueSegment> segments;
  if (!catalogue.LoadSegments(segments)) {
    m_strProblem = "cannot be read (" + catalogue.Error() + ")";
    return false;
  }
  std::vector<std::unique_ptr<CSegmentReader>> readers;
  for (const CatalogueSegment& segment : segments) {
    m_nBlocks += segment.nEndBlock - segment.nFirstBlock;
    auto pReader = std::make_unique<CSegmentReader>();
    // One bad segment rules out the whole index: its blocks would otherwise look as if they held
    // no keys, and hits in them would be missed.
    if (!pReader->Open(strIndexDir + "/" + segment.strName, segment.nSize)) {
      m_strProblem = "a segment (" + segment.strName + ") is missing or damaged";
      return false;
    }
    readers.push_back(std::move(pReader));
  }
  // A pattern that counts no window scores nothing: no block is a candidate.
  const std::vector<WeightedKey> keys = PatternKeys(matcher);
  int nWeight = 0;
  for (const WeightedKey& key : keys) nWeight += key.nWeight;
  // If all the keys together weigh too little, no block can reach the least weight. With 5 in all
  // and 6 needed, the search is over.
  if (nWeight == 0 || rule.nMinFoundWeight > nWeight) return true;

  // Each key's blocks, from every segment.
  struct KeyBlocks {
    int nWeight;
    Roaring blocks;
  };
  std::vector<KeyBlocks> found;
  for (const WeightedKey& key : keys) {
    KeyBlocks& entry = found.emplace_back(KeyBlocks{key.nWeight, Roaring()});
    for (const auto& pReader : readers) {
      std::optional<Roaring> bitmap;
      if (!pReader->Find(key.key, bitmap)) {
        m_strProblem = "a segment is damaged";
        return false;
      }
      // No bitmap means the segment does not hold the key, which is not an error.
      if (bitmap) entry.blocks |= *bitmap;
    }
  }
  // The commonest keys while their weight cannot reach the least found
  // weight: a hit holds one of the others.
  std::sort(found.begin(), found.end(),
            [](const KeyBlocks& a, const KeyBlocks& b) { return a.blocks.cardinality() > b.blocks.cardinality(); });
  // With weights 2, 3 and 4, commonest first, and 6 needed, the first two are set aside (5 is
  // below 6) and the third is not (9). A block holding only those two reaches 5 at most, so the
  // third key's blocks are all that need counting.
  std::size_t nCommon = 0;
  for (int nCommonWeight = 0; nCommon < found.size() && nCommonWeight + found[nCommon].nWeight < rule.nMinFoundWeight;
       ++nCommon) {
    nCommonWeight += found[nCommon].nWeight;
  }
  Roaring possible;
  for (std::size_t i = nCommon; i < found.size(); ++i) possible |= found[i].blocks;
  // An empty set has no lowest or highest block for the array below.
  if (possible.isEmpty()) return true;
  // The exact U of each, summed in an array over the blocks' span: the
  // weight of every key it holds.
  const std::uint32_t nLowest = possible.minimum();
  // Indexed from the lowest block: blocks 1000 to 1009 take 10 entries, however high their ids
  // are.
  std::vector<int> weights(static_cast<std::size_t>(possible.maximum() - nLowest) + 1, 0);
  std::vector<std::uint32_t> held;
  for (const KeyBlocks& key : found) {
    // The keys set aside count here too, but only within the possible blocks. Leaving them out
    // would make the sums too low and lose hits.
    const Roaring both = key.blocks & possible;
    held.resize(both.cardinality());
    both.toUint32Array(held.data());
    for (const std::uint32_t nBlock : held) weights[nBlock - nLowest] += key.nWeight;
  }
  // A Roaring bitmap is walked in ascending order, so the candidates come out sorted, as MakePlans
  // needs.
  for (const std::uint32_t nBlock : possible) {
    if (weights[nBlock - nLowest] >= rule.nMinFoundWeight) candidates.push_back(nBlock);
  }
  m_nCandidates = candidates.size();
  return true;
}

// Goes through files and candidates side by side, both in block order, so `next` only moves
// forward.
bool CIndexedSearch::MakePlans(CIndexCatalogue& catalogue, const std::vector<std::uint32_t>& candidates) {
  std::vector<CatalogueFile> files;
  if (!catalogue.LoadFiles(files, false)) {
    m_strProblem = "cannot be read (" + catalogue.Error() + ")";
    return false;
  }
  m_plans.reserve(files.size());
  m_known.reserve(files.size());
  auto next = candidates.begin();
  std::vector<std::uint64_t> chosen;  // a file's candidate blocks, counted from its first
  std::string strBlocks;
  for (const CatalogueFile& file : files) {
    FilePlan& plan = m_plans.emplace_back();
    // The plan is kept by its index, because m_known is sorted by inode at the end while m_plans
    // stays in block order.
    m_known.push_back(Known{file.identity, file.nType, m_plans.size() - 1, (file.nFlags & kIndexedRacy) != 0});
    plan.nReads = file.nReads;
    plan.nBytes = file.nBytes;
    plan.kind = (file.nFlags & kIndexedBinary) != 0      ? FilePlan::Kind::kBinary
                : (file.nFlags & kIndexedReadWhole) != 0 ? FilePlan::Kind::kReadWhole
                                                         : FilePlan::Kind::kRanges;
    const std::uint64_t nEndBlock = static_cast<std::uint64_t>(file.nFirstBlock) + file.nBlockCount;
    // Skips candidates that lie between files: segments still hold the blocks of files since
    // dropped or read anew, and no file claims those ids.
    next = std::lower_bound(next, candidates.end(), file.nFirstBlock);
    chosen.clear();
    // For a file starting at block 40, candidates 41, 42 and 45 become 1, 2 and 5, the places in
    // its own block table.
    for (; next != candidates.end() && *next < nEndBlock; ++next) chosen.push_back(*next - file.nFirstBlock);
    plan.bCandidate = !chosen.empty();
    // The table is loaded only where ranges are needed; a file without candidates, a binary one or
    // one read whole does without.
    if (!plan.bCandidate || plan.kind != FilePlan::Kind::kRanges) continue;
    if (!catalogue.LoadBlocks(file.nRowId, strBlocks)) {
      m_strProblem = "cannot be read (" + catalogue.Error() + ")";
      return false;
    }
    const std::optional<std::vector<IndexedBlock>> blocks = DecodeBlocks(strBlocks, file.nBytes, file.nReads);
    // The size must match because the numbers in `chosen`, all below nBlockCount, index the table
    // unchecked from here on.
    if (!blocks || blocks->size() != file.nBlockCount) {
      m_strProblem = "is damaged (the blocks of a file)";
      return false;
    }
    // Runs of candidate blocks, each read from its first block's start to
    // where the block after its last begins.
    for (std::size_t i = 0; i < chosen.size();) {
      // In a file of 6 blocks, 1, 2 and 5 make two ranges: from the start of block 1 to the start
      // of block 3, and from the start of block 5 to the end of the file.
      std::size_t nLast = i;
      while (nLast + 1 < chosen.size() && chosen[nLast + 1] == chosen[nLast] + 1) ++nLast;
      const IndexedBlock& first = (*blocks)[chosen[i]];
      const bool bEndsFile = chosen[nLast] + 1 == blocks->size();
      IndexedRange range;
      range.nBegin = first.nOffset;
      // The last block has no successor whose offset could end it, so the file's size does.
      range.nEnd = bEndsFile ? file.identity.nSize : (*blocks)[chosen[nLast] + 1].nOffset;
      // Only the first block's state is needed: a reader starting there carries it through the
      // rest of the run.
      range.nFirstRead = first.nFirstRead;
      range.nCutReadsBefore = first.nCutReadsBefore;
      range.nCutReadsAtLineStart = first.nCutReadsAtLineStart;
      range.bInTag = first.bInTag;
      range.bEndsFile = bEndsFile;
      plan.nBytesToRead += range.nEnd - range.nBegin;
      plan.ranges.push_back(range);
      i = nLast + 1;
    }
  }
  // Sorted for the binary search in PlanFor, which must not run before this.
  std::sort(m_known.begin(), m_known.end(),
            [](const Known& a, const Known& b) { return a.identity.nInode < b.identity.nInode; });
  return true;
}

const FilePlan* CIndexedSearch::PlanFor(const FileIdentity& identity, int nType) const {
  auto at = std::lower_bound(m_known.begin(), m_known.end(), identity.nInode,
                             [](const Known& known, std::uint64_t nInode) { return known.identity.nInode < nInode; });
  // Files on different devices can share an inode number, and so can hard links, so each entry
  // with this number is compared in full.
  for (; at != m_known.end() && at->identity.nInode == identity.nInode; ++at) {
    // A changed file, another type or a racy entry gets no plan. The pointer leads into m_plans
    // and holds only until the plans are changed.
    if (at->identity == identity && at->nType == nType && !at->bRacy) return &m_plans[at->nPlan];
  }
  return nullptr;
}

}  // namespace wendax
