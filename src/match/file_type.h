#pragma once
// File types by name: which files are searched, and how.

#include <string_view>

namespace wendax {

enum FileType : int {
  FILETYPE_NONE = 0,  // not searched while Check type is on
  FILETYPE_TEXT = 1,  // "*.txt": text, converted from DOS when OemConvert is on
  FILETYPE_HTML = 2,  // "*.htm", "*.html": text with the tags stripped
};

// The type of a file by the last component of its name or path (what follows
// the last '/' or '\\', with a leading drive letter and colon dropped), as the
// mask matcher sees it: case does not matter, the extension must match whole.
int ClassifyFile(std::string_view name);

}  // namespace wendax
