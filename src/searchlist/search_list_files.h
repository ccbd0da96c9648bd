#pragma once
// The files a search list stands for: a file row is its own text; a path
// row is every file below its directory, to its depth, whose bare name
// matches its mask. The one walk of a path row serves the search run, the
// file listing of wendax-cli and the static expansion of a directory.

#include <functional>
#include <string>
#include <vector>

#include "searchlist/path_entry.h"
#include "searchlist/search_list.h"
#include "text/mask_matcher.h"
#include "walk/file_walker.h"
#include "walk/walk_options.h"

namespace wendax {

// One file of a search list.
struct ListedFile {
  // The name the search knows the file by: a file row's text as given
  // (relative names from the process's current directory), or the full
  // path of a walked file (its directory's path as opened, or the row's
  // text as written, then the names below it).
  std::string strPath;
  // How a walked file is opened: relative to the directory that listed it.
  // A file row has no directory here and is opened by strPath.
  WalkedFile walked;
  int nRow = 0;  // the row it comes from, an index into the rows visited
};

// Is told of each file of the rows visited, in the run's order.
class CRunFileVisitor {
 public:
  virtual ~CRunFileVisitor() = default;
  virtual void OnFile(const ListedFile& file) = 0;
  virtual void OnDirectoryError(const std::string& strPath, int nErrno) = 0;
  // Return true to go on with the next row.
  virtual bool OnPathUnavailable(const std::string& strPath, int nErrno) = 0;
  // True once the visitor wants no more files (its output is gone, say).
  virtual bool Stopped() const { return false; }
  // After the last file of a path row, `strPath`.
  virtual void OnPathRowWalked(const std::string& strPath, const PathRowWalk& walk) {
    static_cast<void>(strPath);
    static_cast<void>(walk);
  }
  // An entry of a walk that is passed over (see PassedOver), in its place
  // among the files, under the name it would have had as a file.
  virtual void OnPassedOver(const std::string& strPath, PassedOver why) {
    static_cast<void>(strPath);
    static_cast<void>(why);
  }
};

// Goes through `rows` in order and names each file they stand for, walking
// path rows as `walk` says; false when the visitor ended the work on rows
// or stopped.
bool VisitRunFiles(const std::vector<SearchListRow>& rows, CRunFileVisitor& visitor,
                   const WalkOptions& walk = WalkOptions());

// The files of a path row's walk that are the row's: those whose bare
// names match its mask.
class CPathRowFiles {
 public:
  explicit CPathRowFiles(const PathEntry& entry) : m_mask(entry.strMask) {}

  // Whether the walked file `name` is the row's; if so, it is counted in
  // `walked`.
  bool Takes(std::string_view name, PathRowWalk& walked) const;
  // Whether the row's mask takes `name`, without counting it.
  bool Matches(std::string_view name) const { return m_mask.Matches(name) != 0; }

 private:
  CMaskMatcher m_mask;
};

// The depth the walker takes for a path row's levels: they are kept
// unsigned, the walker takes them as int, so a value above INT_MAX acts as a
// negative depth, which is depth 0.
inline int PathRowDepth(const PathEntry& entry) { return static_cast<int>(entry.nLevels); }

// Walks the directory `strDir` as a path row with `entry` is walked, as
// `walk` says: to entry.nLevels levels (as int: a value above INT_MAX acts
// as negative, so as 0), each file whose bare name matches entry.strMask
// given to `onFile` with the walker standing at it; the walk ends early when
// onFile returns false. What the walk passes over by name (see PassedOver)
// and the mask takes goes to `onPassedOver` (if given) under its path. False,
// with errno set, when the directory cannot be opened; else `pWalked`, if
// given, receives what the walk met.
using PassedOverPathHandler = std::function<void(const std::string& strPath, PassedOver why)>;
bool WalkPathRow(const std::string& strDir, const PathEntry& entry, const WalkOptions& walk,
                 const std::function<bool(const CFileWalker&)>& onFile, const WalkErrorHandler& onError,
                 const PassedOverPathHandler& onPassedOver = nullptr, PathRowWalk* pWalked = nullptr);

// What a static expansion did.
struct ExpansionResult {
  bool bOpened = false;  // the directory could be opened; else errno is in nErrno
  int nErrno = 0;
  int nAdded = 0;
  std::vector<std::string> notStorable;  // names that the default file cannot keep, not added
};

// The static expansion: each file below `strDir` that `entry` takes (see
// WalkPathRow) is added to `list` as a file row under its full path, by
// `rules`, in one batch.
ExpansionResult ExpandDirectory(CSearchList& list, const std::string& strDir, const PathEntry& entry,
                                const AddRules& rules, bool bFollowLinks);

}  // namespace wendax
