// The walk of path rows, for the search, the file listing and the static
// expansion.

#include "searchlist/search_list_files.h"

#include <cerrno>

#include "walk/mask_matcher.h"

namespace wendax {

bool WalkPathRow(const std::string& strDir, const PathEntry& entry, bool bFollowLinks,
                 const std::function<bool(const CFileWalker&)>& onFile, const WalkErrorHandler& onError) {
  CFileWalker walker;
  if (!walker.SetStartDirectory(strDir)) return false;
  walker.SetFollowLinks(bFollowLinks);
  walker.SetErrorHandler(onError);
  // Levels are kept unsigned; the walker takes them as int, so a value above
  // INT_MAX acts as a negative depth, which is depth 0.
  walker.Init("*.*", static_cast<int>(entry.nLevels));
  const CMaskMatcher mask(entry.strMask);
  std::string strName;
  while (walker.NextFile(strName)) {
    if (mask.Matches(strName) && !onFile(walker)) break;
  }
  return true;
}

bool VisitRunFiles(const std::vector<SearchListRow>& rows, CRunFileVisitor& visitor, bool bFollowLinks) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SearchListRow& row = rows[i];
    const int nRow = static_cast<int>(i);
    if (!row.IsPathRow()) {
      visitor.OnFile(ListedFile{row.strText, WalkedFile{}, nRow});
    } else {
      const bool bOpened = WalkPathRow(
          row.strText, *row.pathEntry, bFollowLinks,
          [&visitor, nRow](const CFileWalker& walker) {
            visitor.OnFile(ListedFile{walker.CurrentFilePath(), walker.CurrentFile(), nRow});
            return !visitor.Stopped();
          },
          [&visitor](const std::string& strPath, int nErrno) { visitor.OnDirectoryError(strPath, nErrno); });
      if (!bOpened && !visitor.OnPathUnavailable(row.strText, errno)) return false;
    }
    if (visitor.Stopped()) return false;
  }
  return true;
}

ExpansionResult ExpandDirectory(CSearchList& list, const std::string& strDir, const PathEntry& entry,
                                const AddRules& rules, bool bFollowLinks) {
  ExpansionResult result;
  const CSearchList::CBatch batch(list);
  result.bOpened = WalkPathRow(
      strDir, entry, bFollowLinks,
      [&](const CFileWalker& walker) {
        const std::string strPath = walker.CurrentFilePath();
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
