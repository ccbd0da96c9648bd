#pragma once
// File types by name: which files are searched, and how.

#include <string>
#include <string_view>

namespace wendax {

enum FileType : int {
  FILETYPE_NONE = 0,  // not searched while Check type is on
  FILETYPE_TEXT = 1,  // "*.txt": text, converted from DOS when OemConvert is on
  FILETYPE_HTML = 2,  // "*.htm", "*.html": text with the tags stripped
};

// The masks that give a file its type, in the order they are tried.
struct TypeMask {
  const char* pszMask;
  FileType type;
};
inline constexpr TypeMask kTypeMasks[] = {
    {"*.txt", FILETYPE_TEXT}, {"*.htm", FILETYPE_HTML}, {"*.html", FILETYPE_HTML}};

// The searched types as messages name them, from kTypeMasks: "*.txt, *.htm
// and *.html" with `strConjunction` "and" (or "or"); without the stars
// (".txt, .htm and .html") when bAsMasks is false.
std::string SearchedTypesText(std::string_view strConjunction, bool bAsMasks = true);

// The type of a file by the last component of its name or path (what follows
// the last '/' or '\\', with a leading drive letter and colon dropped), as the
// mask matcher sees it: case does not matter, the extension must match whole.
int ClassifyFile(std::string_view name);

// The type a search gives a file by its name: with Check type on, its
// ClassifyFile (FILETYPE_NONE: handed over but never opened); with it off,
// every file is read as text.
inline int SearchedFileType(std::string_view name, bool bCheckType) {
  return bCheckType ? ClassifyFile(name) : FILETYPE_TEXT;
}

// Whether a search with Check type as given opens the file of that name.
inline bool IsSearchedByType(std::string_view name, bool bCheckType) {
  return SearchedFileType(name, bCheckType) != FILETYPE_NONE;
}

}  // namespace wendax
