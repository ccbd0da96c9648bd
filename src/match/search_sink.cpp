// The score text, hit batches, and a sink's default handling of a batch.

#include "match/search_sink.h"

#include <charconv>
#include <utility>

namespace wendax {

std::string FormatScoreText(float fScore) {
  // What "%.1f" writes, exactly rounded as printf does, without its cost of
  // parsing a format and converting through arbitrary precision.
  char text[64];  // the widest float written this way takes 41 bytes
  const std::to_chars_result result =
      std::to_chars(text, text + sizeof text, static_cast<double>(fScore), std::chars_format::fixed, 1);
  return std::string(text, result.ptr);
}

void HitBatch::Add(std::int64_t nLine, int nScore, double dScore, std::string_view text) {
  hits.push_back(Hit{nLine, nScore, dScore, strTexts.size(), text.size()});
  strTexts.append(text);
}

SearchHit HitBatch::ToSearchHit(const Hit& hit) const {
  SearchHit searchHit;
  searchHit.record.nLine = hit.nLine;
  searchHit.record.nScore = hit.nScore;
  searchHit.record.strFile = strFile;
  searchHit.dScore = hit.dScore;
  searchHit.strScoreText = FormatScoreText(static_cast<float>(hit.dScore));
  searchHit.strText = Text(hit);
  return searchHit;
}

void CSearchSink::OnHitBatch(HitBatch&& batch, int nRowsBefore, int nFilesHandedOver) {
  int nRows = nRowsBefore;
  for (const HitBatch::Hit& hit : batch.hits) {
    OnHitMoved(batch.ToSearchHit(hit));
    OnProgress(++nRows, nFilesHandedOver);
  }
}

}  // namespace wendax
