#pragma once
// Merging the segments of an index into one: each key's bitmaps joined,
// and the blocks of files that are gone or changed (whose blocks no file of
// the catalogue owns any more) left out.

#include <string>
#include <vector>

#include "index/index_catalogue.h"

namespace wendax {

// Whether the segments should be merged: there are more than kMaxSegments,
// or more than half of their blocks belong to no file.
bool NeedsMerge(CIndexCatalogue& catalogue, const std::vector<CatalogueSegment>& segments);

// Merges `segments` (those of the catalogue, in `strDir`) into one new
// segment, switched to in one transaction; the old files are removed
// after. False, with strProblem, when that failed: the segments stay as
// they were.
bool MergeSegments(CIndexCatalogue& catalogue, const std::string& strDir, std::vector<CatalogueSegment>& segments,
                   int nThreads, std::string& strProblem);

}  // namespace wendax
