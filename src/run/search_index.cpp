// Which index serves a search, loading and updating it.

#include "run/search_index.h"

#include "index/index_files.h"
#include "match/fuzzy_matcher.h"
#include "text/path_names.h"
#include "walk/walk_path.h"

namespace wendax {

// The mode both picks the index directory and goes along with the load or update, so a search
// looks only at an index kept for the same three settings; a change to any other option leaves the
// choice of directory alone.
IndexMode IndexModeOf(const SearchOptions& options) {
  return IndexMode{options.bCheckType, options.bOemConvert, options.bSkipBinaryFiles};
}

// The result can be shorter than `rows`, so positions in the two lists need not match.
std::vector<SearchListRow> AbsoluteRows(const std::vector<SearchListRow>& rows) {
  const std::string strCurrent = CurrentDirectory();
  std::vector<SearchListRow> absolute;
  for (const SearchListRow& row : rows) {
    // Only a "-" that is not a path row is dropped; a path row "-" stays and is made absolute like
    // any other name.
    if (row.strText == "-" && !row.IsPathRow()) continue;
    SearchListRow& copy = absolute.emplace_back(row);
    // With no current directory to build on, the name stays as it was given.
    copy.strText = strCurrent.empty() ? row.strText : LexicalAbsolutePath(row.strText, strCurrent);
  }
  return absolute;
}

// Hands over `pIndex` only with the status kUsed; both early returns come before any index is
// opened.
LoadedIndex LoadSearchIndex(const std::string& strBase, const std::string& strSearch,
                            const std::vector<SearchListRow>& rows, const SearchOptions& options) {
  LoadedIndex loaded;
  if (strBase.empty()) {
    loaded.bNoBase = true;
    return loaded;
  }
  if (options.bWholeLines) {
    loaded.bWholeLines = true;
    return loaded;
  }
  std::vector<std::string> names;
  for (const SearchListRow& row : AbsoluteRows(rows)) names.push_back(row.strText);
  CFuzzyMatcher matcher;
  matcher.SetPattern(strSearch);
  auto pIndex = std::make_unique<CIndexedSearch>();
  loaded.status = pIndex->Load(IndexDirectory(strBase, IndexModeOf(options)), IndexModeOf(options), matcher,
                               static_cast<double>(options.fThreshold), names);
  // Read before the move below, which empties the local pointer.
  loaded.strProblem = pIndex->Problem();
  if (loaded.status == CIndexedSearch::Status::kUsed) loaded.pIndex = std::move(pIndex);
  return loaded;
}

std::string IndexUseText(const LoadedIndex& loaded) {
  // Asked before the status, which LoadSearchIndex does not set when lines are read whole.
  if (loaded.bWholeLines) return "index: not used: lines read whole (--whole-lines) have no index";
  switch (loaded.status) {
    case CIndexedSearch::Status::kMissing:
      return loaded.bNoBase ? std::string() : "index: none for these settings ('wendax-cli --index' makes one)";
    case CIndexedSearch::Status::kUnusable:
      return "index: not used: it " + loaded.strProblem + "; 'wendax-cli --index' makes it anew";
    case CIndexedSearch::Status::kNotCovering: return "index: not used: it covers none of the names searched";
    case CIndexedSearch::Status::kNothingToSkip: return "index: not used: below a threshold of 0 every line is listed";
    case CIndexedSearch::Status::kUsed: break;
  }
  // Only kUsed comes this far, the one status with which LoadSearchIndex fills `pIndex`, so it can
  // be dereferenced here.
  return "index: used: " + std::to_string(loaded.pIndex->CandidateCount()) + " of " +
         std::to_string(loaded.pIndex->BlockCount()) + " blocks of " + std::to_string(loaded.pIndex->FileCount()) +
         " files may hold a hit";
}

IndexUpdateReport UpdateSearchIndex(const std::string& strBase, const std::vector<SearchListRow>& rows,
                                    const SearchOptions& options) {
  IndexUpdateRequest request;
  request.mode = IndexModeOf(options);
  request.strIndexDir = IndexDirectory(strBase, request.mode);
  // Absolute names, made as LoadSearchIndex makes them, let a later search from another directory
  // ask for the same files.
  request.rows = AbsoluteRows(rows);
  request.walk = options.walk;
  request.nThreads = options.nThreads;
  return UpdateIndex(request);
}

}  // namespace wendax
