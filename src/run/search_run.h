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

#include <string>
#include <vector>

#include "hits/search_sink.h"
#include "run/search_options.h"
#include "searchlist/path_entry.h"
#include "searchlist/search_list_files.h"

namespace wendax {

struct SearchRunSummary {
  int nRows = 0;              // hits reported
  int nFilesHandedOver = 0;   // files handed to the search
  bool bStopped = false;      // the sink or a stop ended the work on rows early
  bool bInterrupted = false;  // a stop was asked for before the run's end
};

// Searches `rows` (the selected rows of a search list, or all of them) for
// lines similar to `strSearch`. Hits go to the sink as they are found; the
// caller sorts them when the run is over (see match/hit_order.h).
SearchRunSummary RunSearch(const std::string& strSearch, const std::vector<SearchListRow>& rows,
                           const SearchOptions& options, CSearchSink& sink);

}  // namespace wendax
