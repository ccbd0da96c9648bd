// The walk of path rows, for the search, the file listing and the static
// expansion.

#include "searchlist/search_list_files.h"

#include <cerrno>
#include <memory>

#include "text/file_type.h"
#include "text/path_names.h"
#include "walk/walk_filter.h"

namespace wendax {

// Turns the rows of a search list into files: a file row is passed on as its own text, a path
// row's directory is walked and each name tested against the row's mask. WalkPathRow sets up the
// walker and runs the loop; VisitRunFiles and ExpandDirectory call it with their own callbacks,
// one feeding a visitor, the other adding file rows to a list. A file is counted as it is
// accepted, before the callback sees it. A directory that cannot be opened shows as a false return
// with the reason in errno, which both callers read before doing anything else.
bool CPathRowFiles::Takes(std::string_view name, PathRowWalk& walked) const {
  if (!m_mask.Matches(name)) return false;
  ++walked.nFiles;
  if (ClassifyFile(name) != FILETYPE_NONE) ++walked.nTypedFiles;
  return true;
}

bool WalkPathRow(const std::string& strDir, const PathEntry& entry, const WalkOptions& walk,
                 const std::function<bool(const CFileWalker&)>& onFile, const WalkErrorHandler& onError,
                 const PassedOverPathHandler& onPassedOver, PathRowWalk* pWalked) {
  CFileWalker walker;
  if (!walker.SetStartDirectory(strDir, walk.naming)) {
    return false;
  }
  walker.SetFollowLinks(walk.bFollowLinks);
  walker.SetEnterHidden(walk.bEnterHidden);
  walker.SetSelection(walk.pSelection);
  walker.SetErrorHandler(onError);
  std::unique_ptr<CWalkFilter> filter;
  // The walker gets a bare pointer, so the filter stays owned here while the loop runs.
  if (walk.pFilters != nullptr) filter = walk.pFilters->ForStartDirectory(strDir);
  walker.SetFilter(filter.get());
  walker.Init("*.*", PathRowDepth(entry));
  const CPathRowFiles rowFiles(entry);
  if (onPassedOver) {
    walker.SetPassedOverHandler([&](const std::string& strName, PassedOver why) {
      // Uses Matches, not Takes, so that entries passed over do not add to the file counts.
      if (rowFiles.Matches(strName)) onPassedOver(JoinPath(walker.CurrentDirPath(), strName), why);
    });
  }
  PathRowWalk walked;
  std::string strName;
  while (walker.NextFile(strName)) {
    if (!rowFiles.Takes(strName, walked)) continue;
    if (!onFile(walker)) break;
  }
  // Also filled in when onFile ended the walk early; the file it stopped at is included.
  if (pWalked != nullptr) *pWalked = walked;
  return true;
}

bool VisitRunFiles(const std::vector<SearchListRow>& rows, CRunFileVisitor& visitor, const WalkOptions& walk) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SearchListRow& row = rows[i];
    const int nRow = static_cast<int>(i);
    if (visitor.Stopped()) return false;  // stopped before the run, even
    if (!row.IsPathRow()) {
      visitor.OnFile(ListedFile{row.strText, WalkedFile{}, nRow});
    } else {
      PathRowWalk walked;
      const bool bOpened = WalkPathRow(
          row.strText, *row.pathEntry, walk,
          [&visitor, nRow](const CFileWalker& walker) {
            visitor.OnFile(ListedFile{walker.CurrentFilePath(), walker.CurrentFile(), nRow});
            return !visitor.Stopped();
          },
          [&visitor](const std::string& strPath, int nErrno) { visitor.OnDirectoryError(strPath, nErrno); },
          [&visitor](const std::string& strPath, PassedOver why) { visitor.OnPassedOver(strPath, why); }, &walked);
      // A failed open ends the run only if the visitor says so; otherwise the next row follows,
      // without OnPathRowWalked for this one.
      if (!bOpened && !visitor.OnPathUnavailable(row.strText, errno)) return false;
      if (bOpened) visitor.OnPathRowWalked(row.strText, walked);
    }
    if (visitor.Stopped()) return false;
  }
  return true;
}

ExpansionResult ExpandDirectory(CSearchList& list, const std::string& strDir, const PathEntry& entry,
                                const AddRules& rules, bool bFollowLinks) {
  ExpansionResult result;
  // Lives until the function returns, so the observer hears of the new files as one range instead
  // of one call per file.
  const CSearchList::CBatch batch(list);
  WalkOptions walk;
  walk.bFollowLinks = bFollowLinks;
  result.bOpened = WalkPathRow(
      strDir, entry, walk,
      [&](const CFileWalker& walker) {
        const std::string strPath = walker.CurrentFilePath();
        // No entry is passed, so what gets in is a file row. Repeats and names refused by type
        // leave no trace in the result.
        const AddResult added = list.Add(strPath, rules);
        if (added.outcome == AddOutcome::kAdded) ++result.nAdded;
        if (added.outcome == AddOutcome::kNotStorable) result.notStorable.push_back(strPath);
        return true;
      },
      nullptr);
  if (!result.bOpened) result.nErrno = errno;
  return result;
}

}  // namespace wendax
