#pragma once
// The default file "wendxl02.txt": the settings and the search list kept from
// one run of the program to the next, as CR LF text lines.
//
//   line 1   "Wendax 0.21 Defaultfile"
//   line 2   search text
//   line 3   threshold in hundredths of a percent, cut toward zero
//   line 4-6 Check type, OemConvert, Static files (0 or 1)
//   line 7   mask
//   line 8   levels (read back as at most 99)
//   then three lines per search-list row: its text; the path row's mask (empty
//   for a file row); the path row's levels (empty for a file row). The last
//   path row's levels have no line end after them.
//
// Numbers are read as atoi does (leading white space, one sign, digits up to
// the first non-digit, 0 without digits) with 32-bit wraparound.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "searchlist/path_entry.h"

namespace wendax {

inline constexpr char kDefaultFileName[] = "wendxl02.txt";
inline constexpr char kDefaultFileHeader[] = "Wendax 0.21 Defaultfile";

// The settings that the default file keeps, with the built-in defaults.
struct DefaultFileSettings {
  std::string strSearch;
  float fThreshold = 50.0f;
  bool bCheckType = true;
  bool bOemConvert = false;
  bool bStaticFiles = false;
  std::string strMask = "*.*";
  std::uint32_t nLevels = 99;
};

struct DefaultFileContents {
  DefaultFileSettings settings;
  std::vector<SearchListRow> rows;
};

// The bytes of a default file holding `settings` and `rows`.
std::string FormatDefaultFile(const DefaultFileSettings& settings,
                              const std::vector<SearchListRow>& rows);

// The settings and rows that `bytes` hold, or nothing when the first line is
// not exactly the header. Missing lines read as empty; rows with an empty text
// or repeating an earlier row's text (ASCII letters compared without case)
// are skipped.
std::optional<DefaultFileContents> ParseDefaultFile(std::string_view bytes);

enum class DefaultFileStatus { kLoaded, kCannotOpen, kBadHeader };

struct DefaultFileLoad {
  DefaultFileStatus status = DefaultFileStatus::kCannotOpen;
  DefaultFileContents contents;  // meaningful when status is kLoaded
  int nErrno = 0;                // why it could not be opened or read
};

// Reads and parses the default file at `strPath`.
DefaultFileLoad ReadDefaultFile(const std::string& strPath);

// True when the two texts are equal with ASCII letters compared without case,
// the rule by which the search list refuses duplicate rows.
bool EqualsIgnoringAsciiCase(std::string_view first, std::string_view second);

}  // namespace wendax
