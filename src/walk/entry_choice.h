#pragma once
// Whether a walk takes an entry it has listed: first by its selection (the
// user's rules on names, paths and sizes, see CFileSelection), then by its
// filter (what version control ignores, see CWalkFilter), which a glob that
// chose the entry outranks. The walker (CFileWalker) and the listing in
// steps (CListedDir) ask the same, so that they walk the same tree.

#include <optional>
#include <string>
#include <string_view>

#include "walk/dir_entry.h"
#include "walk/walk_options.h"

namespace wendax {

class CFileSelection;
class CWalkFilter;

// What decides: either may be null, which takes everything.
struct EntryChoice {
  const CFileSelection* pSelection = nullptr;
  CWalkFilter* pFilter = nullptr;

  // The subdirectory `strName` of the directory at `nDepth` whose path below
  // the start is `relativeDir` ("" for the start itself).
  bool TakesDirectory(int nDepth, std::string_view relativeDir, const std::string& strName) const;
  // The file `strName` of that directory, open as `nDirFd`.
  bool TakesFile(int nDepth, std::string_view relativeDir, const std::string& strName, int nDirFd) const;
};

// Why an entry of `kind` is passed over by name (see PassedOver), or none
// for a regular file, a directory and what a walk passes over silently.
std::optional<PassedOver> PassedOverAs(EntryKind kind);

// The path below the start of the entry `name` of the directory whose path
// below the start is `relativeDir`.
std::string RelativePathOf(std::string_view relativeDir, std::string_view name);

}  // namespace wendax
