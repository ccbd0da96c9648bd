// wendax-cli's messages.

#include "cli/messages.h"

#include <unistd.h>

namespace wendax {

// The locale's charset is looked up only for a terminal; other outputs get kEightBit.
MessageStream MessageStreamOf(std::FILE* pFile) {
  const bool bTerminal = ::isatty(::fileno(pFile)) == 1;
  return MessageStream{pFile, bTerminal, bTerminal ? CharsetOfEnvironmentLocale() : TerminalCharset::kEightBit};
}

// The whole text goes through ForTerminal, so ReportError can join the name and the reason without
// treating either first.
void ReportMessage(const MessageStream& err, const std::string& strText) {
  std::fprintf(err.pFile, "%s: %s\n", kProgram, ForTerminal(strText, err.bTerminal, err.charset).c_str());
}

void ReportError(const MessageStream& err, const std::string& strName, const std::string& strReason) {
  ReportMessage(err, strName + ": " + strReason);
}

}  // namespace wendax
