#pragma once
// wendax-cli's messages on stderr: "wendax-cli: TEXT", with names in them
// shown safely on a terminal, where a name could hold an escape sequence
// that retitles the window or rewrites the screen.

#include <cstdio>
#include <string>

#include "output/hit_printer.h"

namespace wendax {

inline constexpr char kProgram[] = "wendax-cli";

// Where messages go, and whether names in them must be shown safely.
struct MessageStream {
  std::FILE* pFile;
  bool bTerminal;
  TerminalCharset charset;
};

MessageStream MessageStreamOf(std::FILE* pFile);

// "wendax-cli: TEXT" and a line end, TEXT shown safely on a terminal.
void ReportMessage(const MessageStream& err, const std::string& strText);

// "wendax-cli: NAME: REASON".
void ReportError(const MessageStream& err, const std::string& strName, const std::string& strReason);

}  // namespace wendax
