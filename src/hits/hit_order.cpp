// The display order of hits, one by one and in bulk.

#include "hits/hit_order.h"

#include <algorithm>
#include <utility>

namespace wendax {

int CompareDisplayPlaces(const Hit& first, const Hit& second) {
  if (first.nScore != second.nScore) return first.nScore > second.nScore ? -1 : 1;
  // As CompareFileNames: char_traits<char> compares bytes as unsigned char.
  if (const int nNames = first.strFile.compare(second.strFile); nNames != 0) return nNames;
  if (first.nLine != second.nLine) return first.nLine < second.nLine ? -1 : 1;
  return 0;
}

std::vector<std::uint32_t> DisplayOrder(const std::vector<DisplaySortKey>& keys,
                                        const std::vector<std::string_view>& files) {
  const std::vector<std::uint32_t> rank = RankFileNames(files);

  // Score descending, rank and line ascending, then the order found, which
  // makes every key distinct, so an unstable sort gives the stable order.
  struct Entry {
    int nScore;
    std::uint32_t nRank;
    std::int64_t nLine;
    std::uint32_t nIndex;
  };
  const auto before = [](const Entry& first, const Entry& second) {
    if (first.nScore != second.nScore) return first.nScore > second.nScore;
    if (first.nRank != second.nRank) return first.nRank < second.nRank;
    if (first.nLine != second.nLine) return first.nLine < second.nLine;
    return first.nIndex < second.nIndex;
  };
  const auto entryOf = [&keys, &rank](std::size_t i) {
    return Entry{keys[i].nScore, rank[keys[i].nFile], keys[i].nLine, static_cast<std::uint32_t>(i)};
  };
  std::vector<Entry> entries(keys.size());
  constexpr int kMaxScore = 10000;
  const bool bScoresInRange = std::all_of(
      keys.begin(), keys.end(), [](const DisplaySortKey& key) { return key.nScore >= 0 && key.nScore <= kMaxScore; });
  if (!bScoresInRange) {
    for (std::size_t i = 0; i < keys.size(); ++i) entries[i] = entryOf(i);
    std::sort(entries.begin(), entries.end(), before);
  } else {
    // A counting pass puts the scores in order, highest first; then each
    // run of one score is sorted on its own.
    std::vector<std::size_t> start(kMaxScore + 2, 0);
    for (const DisplaySortKey& key : keys) ++start[static_cast<std::size_t>(kMaxScore - key.nScore) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      entries[next[static_cast<std::size_t>(kMaxScore - keys[i].nScore)]++] = entryOf(i);
    }
    // A run finds each file's hits in ascending lines, so a score's hits
    // mostly come as stretches of one file with lines in order: those are
    // put in order by the rank alone, unless a file has two stretches.
    std::vector<Entry> sorted;
    struct Stretch {
      std::uint32_t nRank;
      std::size_t nBegin;
      std::size_t nEnd;
    };
    std::vector<Stretch> stretches;
    for (std::size_t k = 0; k + 1 < start.size(); ++k) {
      const std::size_t nBegin = start[k];
      const std::size_t nEnd = start[k + 1];
      if (nEnd - nBegin < 2) continue;
      stretches.clear();
      for (std::size_t i = nBegin; i < nEnd; ++i) {
        if (i == nBegin || entries[i].nRank != entries[i - 1].nRank || entries[i].nLine < entries[i - 1].nLine) {
          stretches.push_back(Stretch{entries[i].nRank, i, i + 1});
        } else {
          stretches.back().nEnd = i + 1;
        }
      }
      std::sort(stretches.begin(), stretches.end(),
                [](const Stretch& first, const Stretch& second) { return first.nRank < second.nRank; });
      const bool bRanksDistinct =
          std::adjacent_find(stretches.begin(), stretches.end(), [](const Stretch& first, const Stretch& second) {
            return first.nRank == second.nRank;
          }) == stretches.end();
      const auto first = entries.begin() + static_cast<std::ptrdiff_t>(nBegin);
      const auto last = entries.begin() + static_cast<std::ptrdiff_t>(nEnd);
      if (!bRanksDistinct) {
        std::sort(first, last, before);
        continue;
      }
      sorted.clear();
      for (const Stretch& stretch : stretches) {
        sorted.insert(sorted.end(), entries.begin() + static_cast<std::ptrdiff_t>(stretch.nBegin),
                      entries.begin() + static_cast<std::ptrdiff_t>(stretch.nEnd));
      }
      std::copy(sorted.begin(), sorted.end(), first);
    }
  }
  std::vector<std::uint32_t> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].nIndex;
  return order;
}

std::vector<BatchedHitPlace> DisplayOrderOfBatches(const std::vector<HitBatch>& batches) {
  std::size_t nHits = 0;
  bool bScoresInRange = true;
  for (const HitBatch& batch : batches) {
    nHits += batch.hits.size();
    for (const HitBatch::Entry& entry : batch.hits)
      bScoresInRange = bScoresInRange && entry.nScore >= 0 && entry.nScore <= 10000;
  }
  std::vector<BatchedHitPlace> places;
  places.reserve(nHits);
  if (!bScoresInRange) {
    // Unusual scores: the general order on keys.
    std::vector<DisplaySortKey> keys;
    std::vector<std::string_view> files;
    for (std::uint32_t b = 0; b < batches.size(); ++b) {
      files.emplace_back(batches[b].strFile);
      for (std::uint32_t h = 0; h < batches[b].hits.size(); ++h) {
        keys.push_back(DisplaySortKey{batches[b].hits[h].nScore, b, batches[b].hits[h].nLine});
        places.push_back(BatchedHitPlace{b, h});
      }
    }
    std::vector<BatchedHitPlace> ordered;
    ordered.reserve(nHits);
    for (const std::uint32_t nIndex : DisplayOrder(keys, files)) ordered.push_back(places[nIndex]);
    return ordered;
  }

  // The batches by name, byte-wise ascending; one name's batches stay in
  // the order found.
  std::vector<std::uint32_t> byName(batches.size());
  for (std::uint32_t b = 0; b < byName.size(); ++b) byName[b] = b;
  std::stable_sort(byName.begin(), byName.end(), [&batches](std::uint32_t nFirst, std::uint32_t nSecond) {
    return batches[nFirst].strFile < batches[nSecond].strFile;
  });

  // The hits by name, then line, then order found: one name's hits are
  // already so when their lines never fall (one file searched once, in
  // pieces or not); else that name's hits are sorted by line, stably.
  std::vector<BatchedHitPlace> byNameAndLine;
  byNameAndLine.reserve(nHits);
  for (std::size_t nFrom = 0; nFrom < byName.size();) {
    std::size_t nTo = nFrom + 1;
    while (nTo < byName.size() && batches[byName[nTo]].strFile == batches[byName[nFrom]].strFile) ++nTo;
    const std::size_t nBegin = byNameAndLine.size();
    bool bLinesInOrder = true;
    std::int64_t nLastLine = 0;
    for (std::size_t k = nFrom; k < nTo; ++k) {
      const HitBatch& batch = batches[byName[k]];
      for (std::uint32_t h = 0; h < batch.hits.size(); ++h) {
        const std::int64_t nLine = batch.hits[h].nLine;
        if (byNameAndLine.size() > nBegin && nLine < nLastLine) bLinesInOrder = false;
        nLastLine = nLine;
        byNameAndLine.push_back(BatchedHitPlace{byName[k], h});
      }
    }
    if (!bLinesInOrder) {
      std::stable_sort(byNameAndLine.begin() + static_cast<std::ptrdiff_t>(nBegin), byNameAndLine.end(),
                       [&batches](const BatchedHitPlace& first, const BatchedHitPlace& second) {
                         return batches[first.nBatch].hits[first.nHit].nLine <
                                batches[second.nBatch].hits[second.nHit].nLine;
                       });
    }
    nFrom = nTo;
  }

  // Highest score first; a counting pass keeps the order within a score.
  constexpr std::size_t kScores = 10001;
  std::vector<std::size_t> next(kScores + 1, 0);
  const auto slotOf = [&batches](const BatchedHitPlace& place) {
    return kScores - 1 - static_cast<std::size_t>(batches[place.nBatch].hits[place.nHit].nScore);
  };
  for (const BatchedHitPlace& place : byNameAndLine) ++next[slotOf(place) + 1];
  for (std::size_t k = 1; k < next.size(); ++k) next[k] += next[k - 1];
  places.resize(nHits);
  for (const BatchedHitPlace& place : byNameAndLine) places[next[slotOf(place)]++] = place;
  return places;
}

void SortHitsForDisplay(std::vector<SearchHit>& hits) {
  // Hits of one file come together, so a name is listed once per run of them.
  std::vector<std::string_view> files;
  std::vector<DisplaySortKey> keys(hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const HitRecord& record = hits[i].record;
    if (files.empty() || files.back() != record.strFile) files.emplace_back(record.strFile);
    keys[i] = DisplaySortKey{record.nScore, static_cast<std::uint32_t>(files.size() - 1), record.nLine};
  }
  const std::vector<std::uint32_t> order = DisplayOrder(keys, files);
  std::vector<SearchHit> sorted;
  sorted.reserve(hits.size());
  for (const std::uint32_t nIndex : order) sorted.push_back(std::move(hits[nIndex]));
  hits = std::move(sorted);
}

}  // namespace wendax
