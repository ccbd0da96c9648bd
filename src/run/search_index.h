#pragma once
// The index as a search run uses it: which index serves a search with given
// options (each reading mode has its own), loading it for a search, and
// updating it for the rows of a search list. Both programs go through here.

#include <memory>
#include <string>
#include <vector>

#include "index/index_update.h"
#include "index/indexed_search.h"
#include "run/search_options.h"
#include "searchlist/search_list.h"

namespace wendax {

// The reading mode of a search with `options`.
IndexMode IndexModeOf(const SearchOptions& options);

// The rows with their texts made absolute (from the current directory) and
// tidy, as the index names them; standard input ("-") is left out.
std::vector<SearchListRow> AbsoluteRows(const std::vector<SearchListRow>& rows);

struct LoadedIndex {
  CIndexedSearch::Status status = CIndexedSearch::Status::kMissing;
  std::string strProblem;                  // with kUnusable
  std::unique_ptr<CIndexedSearch> pIndex;  // with kUsed: for SearchOptions::pIndex
  bool bWholeLines = false;                // not used: lines read whole have no index
  bool bNoBase = false;                    // no index directory is known at all
};

// Loads the index under `strBase` (see IndexDirectory) for a search of
// `rows` for `strSearch` with `options`.
LoadedIndex LoadSearchIndex(const std::string& strBase, const std::string& strSearch,
                            const std::vector<SearchListRow>& rows, const SearchOptions& options);

// One line that says what the index did for a search, or why none was used
// (for --stats and the dialog's status line); empty when no index directory
// is known.
std::string IndexUseText(const LoadedIndex& loaded);

// Updates the index under `strBase` for the files of `rows` searched with
// `options` (on options.nThreads threads).
IndexUpdateReport UpdateSearchIndex(const std::string& strBase, const std::vector<SearchListRow>& rows,
                                    const SearchOptions& options);

}  // namespace wendax
