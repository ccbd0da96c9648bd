#pragma once
// Writing wendax-cli's results: tab-separated lines, or JSON lines.

#include <cstdint>
#include <string>
#include <string_view>

#include "hits/search_sink.h"
#include "match/fuzzy_matcher.h"

namespace wendax {

enum class OutputFormat { kPlain, kJson };

// What a terminal takes as text, by the character set of the locale: in a
// UTF-8 locale valid UTF-8 is text; in any other, every byte but the
// controls is a character of its own.
enum class TerminalCharset { kUtf8, kEightBit };

// The character set of the locale the environment chooses (LC_ALL,
// LC_CTYPE, LANG), without changing the program's own locale.
TerminalCharset CharsetOfEnvironmentLocale();

struct PrintStyle {
  OutputFormat format = OutputFormat::kPlain;
  bool bPrecise = false;                                 // score with all 17 significant digits
  bool bEscapeControls = false;                          // plain output to a terminal
  TerminalCharset charset = TerminalCharset::kEightBit;  // of that terminal
  bool bColor = false;                                   // highlight the score, the file name, the windows
  bool bWithFileName = true;                             // the file name is part of a hit's line
  // Plain output as FILE:LINE:COLUMN:TEXT, with the line as an editor counts
  // it, for editors' lists of places (vim -q); JSON gains "column".
  bool bColumns = false;
  std::uint64_t nMaxColumns = 0;  // plain: a longer text is left out (0: no limit)
  bool bNullAfterName = false;    // plain: a NUL instead of what follows a file name
  // The run's matcher: with it, colours mark the parts of each line that
  // hold the search text's windows (WindowSpansInLine), and a column is
  // where the first of them begins. Without one (--merge) there are none.
  const CFuzzyMatcher* pMatcher = nullptr;
  bool bScoresAnyLength = false;  // lines of any length were scored (--whole-lines)
};

// SGR sequences of the highlighting, as grep uses them: the file name in
// magenta, the score in bold green, the parts of a line that hold the
// search text's windows in bold red.
inline constexpr char kColorScore[] = "\x1B[1;32m";
inline constexpr char kColorFile[] = "\x1B[35m";
inline constexpr char kColorMatch[] = "\x1B[1;31m";
inline constexpr char kColorEnd[] = "\x1B[m";

// The column of a hit: 1 for the first byte of its line as an editor counts
// it, and where the first part that holds a window begins (the hit's own
// beginning when there is none or no matcher).
std::uint64_t ColumnOfHit(const Hit& hit, const PrintStyle& style);

// One result line of a hit, with its line end: the score (FormatScoreText
// of dScore rounded to float, or all its digits), the file name, the line
// number and the line; nScore is not read. JSON adds "file_line", the line
// as an editor counts it, when it is known. With bColumns, plain output is
// FILE:FILE_LINE:COLUMN:TEXT instead.
std::string FormatHit(const Hit& hit, const PrintStyle& style);

// Shows a name or message for a terminal: EscapeControlBytes when
// `bTerminal`, else the bytes as they are.
std::string ForTerminal(std::string_view bytes, bool bTerminal, TerminalCharset charset);

// The same line, appended to `out`.
void AppendHit(std::string& out, const Hit& hit, const PrintStyle& style);

// The line of -l for a file with a hit: its name, or {"file":..} in JSON.
void AppendFileWithHits(std::string& out, std::string_view strFile, const PrintStyle& style);

// The line of -c for a file searched: FILE<TAB>COUNT (COUNT alone without
// the file name), or {"file":..,"count":..} in JSON.
void AppendFileCount(std::string& out, std::string_view strFile, std::uint64_t nCount, const PrintStyle& style);

// `bytes` as the contents of a JSON string (without the quotes), always
// valid UTF-8: valid UTF-8 stays, '"', '\\' and control characters (C0, DEL
// and the C1 controls U+0080 to U+009F) are escaped, and each byte that is
// not part of valid UTF-8 becomes U+FFFD.
std::string JsonEscape(std::string_view bytes);

// Whether `bytes` is valid UTF-8 throughout: if not, the JSON output gives
// the exact bytes in base64 beside the text.
bool IsValidUtf8(std::string_view bytes);

// `bytes` with the bytes a terminal could take as controls written as \xHH,
// so that printing a name or a line to a terminal cannot move the cursor
// but as text does, change colours or the window title: always the C0
// controls (below 0x20) but the tab, and DEL (0x7F); in a UTF-8 locale also every byte that is not part of
// valid UTF-8 and the C1 controls U+0080 to U+009F in their UTF-8 form
// (each of their two bytes); in another locale the C1 bytes 0x80 to 0x9F.
// Everything else stays.
std::string EscapeControlBytes(std::string_view bytes, TerminalCharset charset);

}  // namespace wendax
