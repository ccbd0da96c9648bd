// A walk's choice of the entries it lists.

#include "walk/entry_choice.h"

#include "walk/file_selection.h"
#include "walk/walk_filter.h"

namespace wendax {

std::optional<PassedOver> PassedOverAs(EntryKind kind) {
  switch (kind) {
    case EntryKind::kSpecial: return PassedOver::kSpecialFile;
    case EntryKind::kDanglingLink: return PassedOver::kDanglingLink;
    // Listing these kinds instead of using a default lets a compiler that checks enum switches
    // point here when an EntryKind is added.
    case EntryKind::kDirectory:
    case EntryKind::kRegularFile:
    case EntryKind::kOther: break;
  }
  return std::nullopt;
}

std::string RelativePathOf(std::string_view relativeDir, std::string_view name) {
  std::string strPath(relativeDir);
  // The start directory is "", so its entries get no leading '/': "" and "a.txt" give "a.txt",
  // "sub" and "a.txt" give "sub/a.txt".
  if (!strPath.empty()) strPath += '/';
  strPath += name;
  return strPath;
}

bool EntryChoice::TakesDirectory(int nDepth, std::string_view relativeDir, const std::string& strName) const {
  SelectionVerdict verdict = SelectionVerdict::kTake;
  if (pSelection != nullptr) verdict = pSelection->ForDirectory(RelativePathOf(relativeDir, strName), strName);
  if (verdict == SelectionVerdict::kLeave) return false;
  // Only a plain kTake reaches the filter; kTakeAlways ends the test before the filter is asked.
  return verdict == SelectionVerdict::kTakeAlways || pFilter == nullptr || !pFilter->Excludes(nDepth, strName, true);
}

bool EntryChoice::TakesFile(int nDepth, std::string_view relativeDir, const std::string& strName, int nDirFd) const {
  SelectionVerdict verdict = SelectionVerdict::kTake;
  // The descriptor goes to the selection alone, for its size limit; the filter judges by depth and
  // bare name.
  if (pSelection != nullptr) verdict = pSelection->ForFile(RelativePathOf(relativeDir, strName), strName, nDirFd);
  if (verdict == SelectionVerdict::kLeave) return false;
  return verdict == SelectionVerdict::kTakeAlways || pFilter == nullptr || !pFilter->Excludes(nDepth, strName, false);
}

}  // namespace wendax
