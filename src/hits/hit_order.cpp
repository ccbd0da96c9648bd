// The display order of hits, one by one and in bulk.

#include "hits/hit_order.h"

#include <utility>

#include "hits/stable_sort_by_integer.h"

namespace wendax {

int CompareDisplayPlaces(const Hit& first, const Hit& second) {
  if (first.nScore != second.nScore) return first.nScore > second.nScore ? -1 : 1;
  // As CompareFileNames: char_traits<char> compares bytes as unsigned char.
  if (const int nNames = first.strFile.compare(second.strFile); nNames != 0) return nNames;
  if (first.nLine != second.nLine) return first.nLine < second.nLine ? -1 : 1;
  return 0;
}

namespace {

// The display order of `nCount` hits given in the order found, by their
// scores, the ranks of their names and their lines. Where the three fit
// one key of 63 bits (scores of 0 to 100 percent, fewer than 2^20 names,
// lines below 2^29), as in about every run, one stable sort by that key,
// whose keys are taken once, in the order found; else three stable sorts,
// the least telling key first, so that each later sort keeps the order of
// the ones before among its equal keys.
template <class ScoreOf, class RankOf, class LineOf>
std::vector<std::uint32_t> OrderForDisplay(std::size_t nCount, ScoreOf fnScoreOf, RankOf fnRankOf, LineOf fnLineOf) {
  std::vector<std::uint32_t> order(nCount);
  for (std::size_t i = 0; i < nCount; ++i) order[i] = static_cast<std::uint32_t>(i);
  constexpr std::int64_t kMaxScore = (1 << 14) - 1;
  constexpr std::int64_t kMaxRank = (1 << 20) - 1;
  constexpr std::int64_t kMaxLine = (std::int64_t{1} << 29) - 1;
  std::vector<std::int64_t> keys(nCount);
  bool bFits = true;
  for (std::size_t i = 0; i < nCount && bFits; ++i) {
    const auto nIndex = static_cast<std::uint32_t>(i);
    const std::int64_t nScore = fnScoreOf(nIndex);
    const auto nRank = static_cast<std::int64_t>(fnRankOf(nIndex));
    const std::int64_t nLine = fnLineOf(nIndex);
    bFits = nScore >= 0 && nScore <= kMaxScore && nRank <= kMaxRank && nLine >= 0 && nLine <= kMaxLine;
    keys[i] = (kMaxScore - nScore) << 49 | nRank << 29 | nLine;
  }
  if (bFits) {
    StableSortByInteger(order, [&keys](std::uint32_t i) { return keys[i]; });
    return order;
  }
  StableSortByInteger(order, [&](std::uint32_t i) { return fnLineOf(i); });
  StableSortByInteger(order, [&](std::uint32_t i) { return static_cast<std::int64_t>(fnRankOf(i)); });
  StableSortByInteger(order, [&](std::uint32_t i) { return -static_cast<std::int64_t>(fnScoreOf(i)); });
  return order;
}

}  // namespace

std::vector<std::uint32_t> DisplayOrder(const std::vector<DisplaySortKey>& keys,
                                        const std::vector<std::string_view>& files) {
  const std::vector<std::uint32_t> rank = RankFileNames(files);
  return OrderForDisplay(
      keys.size(), [&keys](std::uint32_t i) { return keys[i].nScore; },
      [&keys, &rank](std::uint32_t i) { return rank[keys[i].nFile]; },
      [&keys](std::uint32_t i) { return keys[i].nLine; });
}

std::vector<BatchedHitPlace> DisplayOrderOfBatches(const std::vector<HitBatch>& batches) {
  std::vector<std::string_view> files;
  std::vector<BatchedHitPlace> places;
  files.reserve(batches.size());
  for (std::uint32_t b = 0; b < batches.size(); ++b) {
    files.emplace_back(batches[b].strFile);
    for (std::uint32_t h = 0; h < batches[b].hits.size(); ++h) places.push_back(BatchedHitPlace{b, h});
  }
  const std::vector<std::uint32_t> rank = RankFileNames(files);
  const auto entryOf = [&](std::uint32_t i) -> const HitBatch::Entry& {
    return batches[places[i].nBatch].hits[places[i].nHit];
  };
  const std::vector<std::uint32_t> order = OrderForDisplay(
      places.size(), [&](std::uint32_t i) { return entryOf(i).nScore; },
      [&](std::uint32_t i) { return rank[places[i].nBatch]; }, [&](std::uint32_t i) { return entryOf(i).nLine; });
  std::vector<BatchedHitPlace> ordered;
  ordered.reserve(order.size());
  for (const std::uint32_t nIndex : order) ordered.push_back(places[nIndex]);
  return ordered;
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
