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
//
// A text that holds a line feed, a 0x1A or a NUL cannot be one line of the
// file: the writer refuses settings and rows with such a text rather than
// write a file that reads back as something else. The reader reads the file
// piece by piece and takes at most kMaxDefaultFileBytes of it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "searchlist/path_entry.h"
#include "searchlist/search_list.h"

namespace wendax {

inline constexpr char kDefaultFileName[] = "wendxl02.txt";
inline constexpr char kDefaultFileHeader[] = "Wendax 0.21 Defaultfile";
// The largest default file that is read, and written: far more than a
// search list of a hundred thousand long names takes.
inline constexpr std::uint64_t kMaxDefaultFileBytes = 64ull << 20;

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
  CSearchList list;
};

// The bytes of a default file holding `settings` and `rows`; nothing when it
// cannot hold them, with `pstrProblem` (when given) saying why: a text that
// cannot be one line ("the search text holds a line feed"), or a file
// larger than kMaxDefaultFileBytes.
std::optional<std::string> FormatDefaultFile(const DefaultFileSettings& settings,
                                             const std::vector<SearchListRow>& rows,
                                             std::string* pstrProblem = nullptr);

// The settings and rows that `bytes` hold, or nothing when the first line is
// not exactly the header. Missing lines read as empty; rows with an empty text
// or repeating an earlier row's text byte for byte are skipped.
std::optional<DefaultFileContents> ParseDefaultFile(std::string_view bytes);

enum class DefaultFileStatus {
  kLoaded,
  kCannotOpen,  // missing or not readable (nErrno)
  kBadHeader,
  kNotAFile,  // a FIFO, a device or a directory: not read, so nothing can block
  kTooLarge,  // its text goes on beyond kMaxDefaultFileBytes
};

struct DefaultFileLoad {
  DefaultFileStatus status = DefaultFileStatus::kCannotOpen;
  DefaultFileContents contents;  // meaningful when status is kLoaded
  int nErrno = 0;                // why it could not be opened or read
};

// Reads and parses the default file at `strPath`. Only a regular file is
// read (it is opened without blocking, so a FIFO of that name cannot hang
// the reader), in pieces, up to kMaxDefaultFileBytes.
DefaultFileLoad ReadDefaultFile(const std::string& strPath);

// What a failed load says about the file, for a message: the errno text, or
// that it is no regular file, or too large; empty for kLoaded and kBadHeader.
std::string DefaultFileLoadProblem(const DefaultFileLoad& load);

// Whether saving may replace the file that `load` came from: when it was
// read, its header matching or not (one that does not match is replaced,
// as the box at the start says), and when there is none. Not when there is
// one that was not read (no regular file, too large, not readable): what
// the user never saw in the dialog is not thrown away.
bool MayReplaceAfterLoad(const DefaultFileLoad& load);

}  // namespace wendax
