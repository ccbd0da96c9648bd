#pragma once
// A search run: every row of a search list, in order, against one pattern.
//
// A file row is searched by its text as given (relative names against the
// process's current directory). A path row's directory is walked with
// "*.*" to the row's depth, and every file whose bare name matches the row's
// mask is searched under its full path (or under the row's text and the
// path below it, options.walk), opened relative to the directory that
// listed it (see VisitRunFiles). Every file handed to the search is
// counted, also one that its type keeps from being opened. A path row whose
// directory cannot be opened is reported to the sink, which decides whether
// the run goes on with the next row. The run never changes the process's
// current directory. With options.nThreads above 1 the files are read and
// scored on that many threads (see CParallelSearch), while the sink hears
// exactly what one thread would tell it, on the caller's thread. A run
// asked to stop through options.stopToken begins no further file, and the
// sink hears of no further hit; what it heard before is a beginning of what
// the whole run would have told it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "match/search_options.h"
#include "match/search_sink.h"
#include "searchlist/path_entry.h"
#include "searchlist/search_list_files.h"

namespace wendax {

struct SearchRunSummary {
  int nRows = 0;             // hits reported
  int nFilesHandedOver = 0;  // files handed to the search
  bool bStopped = false;     // the sink or a stop ended the work on rows early
  bool bInterrupted = false; // a stop was asked for before the run's end
};

// Searches `rows` (the selected rows of a search list, or all of them) for
// lines similar to `strSearch`. Hits go to the sink as they are found; the
// caller sorts them when the run is over (see SortHitsForDisplay).
SearchRunSummary RunSearch(const std::string& strSearch, const std::vector<SearchListRow>& rows,
                           const SearchOptions& options, CSearchSink& sink);

// Sorts hits as a finished run shows them: by score, highest first, equal
// scores by file name byte-wise ascending, then by line number; hits equal in
// all three keep the order they were found in.
void SortHitsForDisplay(std::vector<SearchHit>& hits);

// What the display order reads of a hit: its score in hundredths, its file
// name and its line.
struct DisplayPlace {
  int nScore = 0;
  std::string_view strFile;
  std::int64_t nLine = 0;
};

// Negative when a hit at `first` comes before one at `second` in the order
// SortHitsForDisplay gives (score highest first, file name byte-wise
// ascending, line ascending), positive when after, 0 when the two tie (and
// keep the order they were found in). For those that order hits one by one
// as they come; the sorts below compare the same keys in bulk.
int CompareDisplayPlaces(const DisplayPlace& first, const DisplayPlace& second);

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
// several batches). Works on the batches as they are: the names are ranked,
// each name's hits taken in line order (which is mostly the order found),
// and a counting pass by score, which keeps that order, does the rest.
std::vector<BatchedHitPlace> DisplayOrderOfBatches(const std::vector<HitBatch>& batches);

}  // namespace wendax
