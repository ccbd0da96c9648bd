// Merging segments.

#include "index/segment_merge.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "index/index_files.h"
#include "index/index_update.h"
#include "index/segment_file.h"

namespace wendax {

namespace {

// The blocks that files of the catalogue own.
bool LiveBlocks(CIndexCatalogue& catalogue, Roaring& live) {
  std::vector<CatalogueFile> files;
  if (!catalogue.LoadFiles(files)) return false;
  for (const CatalogueFile& file : files) {
    // A file without blocks owns no ids, so its first block says nothing.
    if (file.nBlockCount > 0) {
      // The range excludes its end: first block 10 with 3 blocks adds 10, 11 and 12. Widening
      // before the addition keeps an end past the 32-bit limit from wrapping to a small number.
      live.addRange(file.nFirstBlock, static_cast<std::uint64_t>(file.nFirstBlock) + file.nBlockCount);
    }
  }
  return true;
}

// One occurrence of a key: the position of its segment's reader and the key's index in that
// segment's directory.
struct KeyPlace {
  WindowKey key;
  std::uint32_t nSegment;
  std::size_t nIndex;
};

}  // namespace

// Checks the number of segments first, which needs no reading of the files. If the live blocks
// cannot be loaded the answer is no, and no error is reported from here.
bool NeedsMerge(CIndexCatalogue& catalogue, const std::vector<CatalogueSegment>& segments) {
  if (segments.size() > kMaxSegments) return true;
  std::uint64_t nTotal = 0;
  for (const CatalogueSegment& segment : segments) nTotal += segment.nEndBlock - segment.nFirstBlock;
  Roaring live;
  if (nTotal == 0 || !LiveBlocks(catalogue, live)) return false;
  // True when fewer than half of the blocks are live: of 100 blocks, 49 live ones ask for a merge
  // and 50 do not.
  return live.cardinality() * 2 < nTotal;
}

bool MergeSegments(CIndexCatalogue& catalogue, const std::string& strDir, std::vector<CatalogueSegment>& segments,
                   int nThreads, std::string& strProblem) {
  Roaring live;
  if (!LiveBlocks(catalogue, live)) {
    strProblem = "cannot read the index in " + strDir + ": " + catalogue.Error();
    return false;
  }
  std::vector<std::unique_ptr<CSegmentReader>> readers;
  std::vector<KeyPlace> places;
  for (const CatalogueSegment& segment : segments) {
    auto pReader = std::make_unique<CSegmentReader>();
    if (!pReader->Open(strDir + "/" + segment.strName, segment.nSize)) {
      strProblem = "a segment of the index in " + strDir + " is damaged: index again after removing it";
      return false;
    }
    for (std::size_t i = 0; i < pReader->KeyCount(); ++i) {
      // readers.size() is the position this reader will get, so it must be pushed only after its
      // keys are listed.
      places.push_back({pReader->KeyAt(i), static_cast<std::uint32_t>(readers.size()), i});
    }
    readers.push_back(std::move(pReader));
  }
  // Brings a key's places from all segments together; their order within one key does not matter,
  // because the sets are united.
  std::sort(places.begin(), places.end(), [](const KeyPlace& a, const KeyPlace& b) { return a.key < b.key; });
  // Where each key's places begin.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i == 0 || places[i].key != places[i - 1].key) starts.push_back(i);
  }
  // The end marker lets the last key's run be read as starts[k] to starts[k + 1]: keys 4, 4, 9
  // give 0, 2, 3.
  starts.push_back(places.size());

  CatalogueSegment merged;
  merged.nFirstBlock = segments.empty() ? 0 : segments.front().nFirstBlock;
  for (const CatalogueSegment& segment : segments) {
    merged.nFirstBlock = std::min(merged.nFirstBlock, segment.nFirstBlock);
    merged.nEndBlock = std::max(merged.nEndBlock, segment.nEndBlock);
  }
  merged.strName = SegmentName(merged.nEndBlock);
  CSegmentWriter writer(strDir + "/" + merged.strName);
  std::atomic<std::size_t> nNext{0};
  std::atomic<bool> bDamaged{false};
  const auto work = [&] {
    constexpr std::size_t kStep = 256;
    // Threads take 256 keys at a time to touch the counter rarely. With 600 keys the batches begin
    // at 0, 256 and 512, the last one being cut to 88. With no keys starts holds only the end
    // marker, and the loop does not run.
    for (std::size_t nFirst; (nFirst = nNext.fetch_add(kStep)) + 1 < starts.size();) {
      for (std::size_t k = nFirst; k < std::min(nFirst + kStep, starts.size() - 1); ++k) {
        Roaring bitmap;
        for (std::size_t i = starts[k]; i < starts[k + 1]; ++i) {
          const std::optional<Roaring> part = ParseBitmap(readers[places[i].nSegment]->BytesAt(places[i].nIndex));
          // This also catches a failed checksum, for which BytesAt gives empty bytes. The other
          // threads carry on, but the result is dropped after the join.
          if (!part) {
            bDamaged = true;
            return;
          }
          bitmap |= *part;
        }
        // Drops blocks that no file owns any more; a key left with none gets no entry at all.
        bitmap &= live;
        if (bitmap.isEmpty()) continue;
        bitmap.runOptimize();
        writer.Add(places[starts[k]].key, bitmap);
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < nThreads; ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  if (bDamaged) {
    strProblem = "a segment of the index in " + strDir + " is damaged: index again after removing it";
    // Returning without Finish lets the writer's destructor remove the partial file; the catalogue
    // has not been touched yet.
    return false;
  }
  if (!writer.Finish()) {
    strProblem = "cannot write the index in " + strDir + ": " + std::strerror(writer.Errno());
    return false;
  }
  // Taken after Finish, which adds the directory to the size; Open later demands exactly this
  // length.
  merged.nSize = writer.Size();
  // Removing the old entries and adding the merged one share a transaction, so the catalogue never
  // lists a mixture. After the first failure the remaining steps are skipped and the transaction
  // is rolled back.
  bool bSwitched = catalogue.Begin();
  for (const CatalogueSegment& segment : segments) bSwitched = bSwitched && catalogue.DeleteSegment(segment.strName);
  bSwitched = bSwitched && catalogue.PutSegment(merged) && catalogue.Commit();
  if (!bSwitched) {
    strProblem = "cannot write the index in " + strDir + ": " + catalogue.Error();
    catalogue.Rollback();
    ::unlink((strDir + "/" + merged.strName).c_str());
    return false;
  }
  for (const CatalogueSegment& segment : segments) ::unlink((strDir + "/" + segment.strName).c_str());
  // The caller's list now matches the catalogue.
  segments.assign(1, merged);
  return true;
}

}  // namespace wendax
