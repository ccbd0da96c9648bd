#pragma once
// The display order of hits: how a finished run lists them, best first,
// compared one by one or put in order in bulk (over hits, keys or batches).

#include <cstdint>
#include <string_view>
#include <vector>

#include "hits/hit_record.h"
#include "hits/search_sink.h"

namespace wendax {

// Sorts hits as a finished run shows them: by score, highest first, equal
// scores by file name byte-wise ascending, then by line number; hits equal in
// all three keep the order they were found in.
void SortHitsForDisplay(std::vector<SearchHit>& hits);

// Negative when the hit `first` comes before `second` in the order
// SortHitsForDisplay gives (score highest first, file name byte-wise
// ascending, line ascending), positive when after, 0 when the two tie (and
// keep the order they were found in). Only nScore, strFile and nLine are
// read. For those that order hits one by one as they come; the sorts below
// compare the same keys in bulk.
int CompareDisplayPlaces(const Hit& first, const Hit& second);

// The order SortHitsForDisplay gives, as indices into `keys` (which are in
// the order found): the names are ranked once, so that only integers are
// compared. Every nFile must index `files`; equal names may appear more
// than once there.
std::vector<std::uint32_t> DisplayOrder(const std::vector<DisplaySortKey>& keys,
                                        const std::vector<std::string_view>& files);

// A hit of a list of batches: its batch and its place there.
struct BatchedHitPlace {
  std::uint32_t nBatch = 0;
  std::uint32_t nHit = 0;
};

// The order SortHitsForDisplay gives the hits of `batches`, which are in
// the order found (each batch's file name in strFile; one name may have
// several batches): DisplayOrder over the batches' hits.
std::vector<BatchedHitPlace> DisplayOrderOfBatches(const std::vector<HitBatch>& batches);

}  // namespace wendax
