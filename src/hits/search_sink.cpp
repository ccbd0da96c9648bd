// Hit batches, and a sink's default handling of a batch.

#include "hits/search_sink.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace wendax {

// Packs the hits of one file into 40-byte entries whose texts lie end to end in one string, and by
// default hands a batch on hit by hit. Entries find their text by begin and size, and the rare
// line offsets sit in a side list keyed by entry index, so entries, texts and offsets must change
// together. KeepBest only picks indices and leaves the rebuilding to KeepOnly.
static_assert(sizeof(HitBatch::Entry) == 40, "an entry is five words");

void HitBatch::Add(std::int64_t nLine, std::int64_t nFileLine, int nScore, double dScore, std::string_view text) {
  Entry& entry = hits.emplace_back();
  entry.nLine = nLine;
  entry.nFileLine = nFileLine;
  entry.dScore = dScore;
  entry.nTextBegin = strTexts.size();
  entry.nTextSize = text.size() & ((std::uint64_t{1} << 48) - 1);
  entry.nScore = static_cast<std::int16_t>(nScore);
  strTexts.append(text);
}

void HitBatch::Add(const Hit& hit) {
  // Before the entry is added, hits.size() is the index it will get; appending keeps lineOffsets
  // ascending for the binary search in LineOffset.
  if (hit.nLineOffset != 0) lineOffsets.emplace_back(hits.size(), hit.nLineOffset);
  Add(hit.nLine, hit.nFileLine, hit.nScore, hit.dScore, hit.strText);
}

std::uint64_t HitBatch::LineOffset(std::size_t nIndex) const {
  if (lineOffsets.empty()) return 0;
  const auto found = std::lower_bound(lineOffsets.begin(), lineOffsets.end(), nIndex,
                                      [](const auto& offset, std::size_t nAt) { return offset.first < nAt; });
  return found != lineOffsets.end() && found->first == nIndex ? found->second : 0;
}

void HitBatch::KeepBest(std::size_t nCount) {
  if (hits.size() <= nCount) return;
  std::vector<std::size_t> order(hits.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto better = [this](std::size_t nFirst, std::size_t nSecond) {
    const Entry& first = hits[nFirst];
    const Entry& second = hits[nSecond];
    if (first.nScore != second.nScore) return first.nScore > second.nScore;
    if (first.nLine != second.nLine) return first.nLine < second.nLine;
    return nFirst < nSecond;
  };
  std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(nCount), order.end(), better);
  order.resize(nCount);
  std::sort(order.begin(), order.end());
  KeepOnly(order);
}

void HitBatch::KeepOnly(const std::vector<std::size_t>& indices) {
  std::vector<Entry> kept;
  std::string strKeptTexts;
  std::vector<std::pair<std::size_t, std::uint64_t>> keptOffsets;
  kept.reserve(indices.size());
  for (const std::size_t nIndex : indices) {
    if (const std::uint64_t nOffset = LineOffset(nIndex); nOffset != 0) keptOffsets.emplace_back(kept.size(), nOffset);
    Entry entry = hits[nIndex];
    // Taken while nTextBegin still points into the old strTexts; the next line moves it to the new
    // string.
    const std::string_view text = Text(entry);
    entry.nTextBegin = strKeptTexts.size();
    strKeptTexts.append(text);
    kept.push_back(entry);
  }
  nDropped += hits.size() - indices.size();
  hits = std::move(kept);
  strTexts = std::move(strKeptTexts);
  lineOffsets = std::move(keptOffsets);
}

void AppendToBatches(std::vector<HitBatch>& batches, const Hit& hit) {
  if (batches.empty() || batches.back().strFile != hit.strFile) batches.emplace_back().strFile = hit.strFile;
  batches.back().Add(hit);
}

void CSearchSink::OnHitBatch(HitBatch&& batch, int nRowsBefore, int nFilesHandedOver) {
  int nRows = nRowsBefore;
  // By reference, since HitOf works out the index from the entry's address in hits.
  for (const HitBatch::Entry& entry : batch.hits) {
    OnHit(batch.HitOf(entry));
    OnProgress(++nRows, nFilesHandedOver);
  }
}

}  // namespace wendax
