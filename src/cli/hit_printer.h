#pragma once
// Writing wendax-cli's results: tab-separated lines, or JSON lines.

#include <string>
#include <string_view>

#include "match/search_sink.h"

namespace wendax {

enum class OutputFormat { kPlain, kJson };

struct PrintStyle {
  OutputFormat format = OutputFormat::kPlain;
  bool bPrecise = false;         // score with all 17 significant digits
  bool bEscapeControls = false;  // plain output to a terminal
  bool bColor = false;           // highlight the score and the file name
};

// SGR sequences of the highlighting, as grep uses them: the file name in
// magenta, the score in bold green.
inline constexpr char kColorScore[] = "\x1B[1;32m";
inline constexpr char kColorFile[] = "\x1B[35m";
inline constexpr char kColorEnd[] = "\x1B[m";

// What a result line shows of one hit.
struct HitFields {
  std::string_view strFile;
  int nLine = 0;
  double dScore = 0.0;
  std::string_view strScoreText;
  std::string_view strText;
};

// One result line, with its line end.
std::string FormatHit(const SearchHit& hit, const PrintStyle& style);

// The same line, appended to `out`.
void AppendHit(std::string& out, const HitFields& hit, const PrintStyle& style);

// `bytes` as the contents of a JSON string (without the quotes): valid UTF-8
// stays, '"', '\\' and control characters are escaped, and each byte that is
// not part of valid UTF-8 becomes \udc80 to \udcff (0xDC00 plus the byte).
std::string JsonEscape(std::string_view bytes);

// `bytes` with control bytes (below 0x20, and 0x7F) written as \xHH, so that
// printing a name or a line to a terminal cannot move the cursor or change
// colours; everything else stays.
std::string EscapeControlBytes(std::string_view bytes);

}  // namespace wendax
