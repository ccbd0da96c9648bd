#pragma once
// Rows of the search list: a file row names one file to search; a path row
// names a directory that is walked to a depth, searching each file whose name
// matches a mask.

#include <cstdint>
#include <optional>
#include <string>

namespace wendax {

// What a path row carries: how deep its directory is walked and which file
// names are searched there.
struct PathEntry {
  std::uint32_t nLevels = 99;   // depth below the directory (the walker's meaning)
  std::string strMask = "*.*";  // wildcard mask a file name must match; may be empty
};

struct SearchListRow {
  std::string strText;                 // the file or directory name as added (bytes)
  std::optional<PathEntry> pathEntry;  // empty for a file row

  bool IsPathRow() const { return pathEntry.has_value(); }
};

}  // namespace wendax
