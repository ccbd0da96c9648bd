// The tag stripping's check and the reference stripper it is held against.

#include "checks/html_strip_check.h"

#include <string>

#include "text/html_strip.h"

namespace wendax::fuzz {

namespace {

// Runs the engine's stripper and a character-by-character reference over the same lines and
// reports the first difference in words. Each side carries its own in-tag flag, so a wrong flag is
// caught on the line that caused it. CheckHtmlStrip repeats this for both starting states, the
// empty-line test first.
std::string FlagText(bool bInTag) { return bInTag ? "inside a tag" : "outside a tag"; }

CheckFinding CheckEmptyLine(bool bInTag) {
  std::string strLine;
  bool bFlag = bInTag;
  StripHtmlTags(strLine, bFlag);
  if (!strLine.empty() || bFlag != bInTag) {
    return "An empty line " + FlagText(bInTag) + " became " + Escaped(strLine) + ", " + FlagText(bFlag);
  }
  return {};
}

CheckFinding CheckLines(std::string_view input, bool bStartInTag) {
  bool bEngineInTag = bStartInTag;
  bool bReferenceInTag = bStartInTag;
  std::size_t nLine = 0;
  for (;;) {
    ++nLine;
    // Without a further NUL, nNul is npos and substr takes the rest, so the last line is still
    // checked; an empty input gives one empty line.
    const std::size_t nNul = input.find('\0');
    const std::string_view line = input.substr(0, nNul);
    // Saved before the call changes the flag, so that messages give the state on entry.
    const bool bWasInTag = bEngineInTag;
    std::string strStripped(line);
    StripHtmlTags(strStripped, bEngineInTag);
    const std::string strExpected = ReferenceStripHtmlTags(line, bReferenceInTag);
    const std::string strWhere = " on line " + std::to_string(nLine) + " " + Escaped(line) + " " + FlagText(bWasInTag);
    if (strStripped != strExpected) {
      return "Stripped to " + Escaped(strStripped) + ", expected " + Escaped(strExpected) + strWhere;
    }
    if (bEngineInTag != bReferenceInTag) return "Left " + FlagText(bEngineInTag) + strWhere;
    // '>' is not in this set, since one outside a tag is kept.
    if (strStripped.find_first_of("<\r\n") != std::string::npos) return "A '<', CR or LF is left" + strWhere;
    if (nNul == std::string_view::npos) return {};
    input.remove_prefix(nNul + 1);
  }
}

}  // namespace

std::string ReferenceStripHtmlTags(std::string_view line, bool& bInTag) {
  if (line.empty()) return {};
  std::string strOut;
  for (const char c : line) {
    switch (c) {
      case '<': bInTag = true; break;
      // A blank follows in either state: "a<b>c" becomes "a c", and "a>b" outside a tag becomes
      // "a> b".
      case '>':
        if (!bInTag) strOut += '>';
        strOut += ' ';
        bInTag = false;
        break;
      case '\n':
      case '\r': break;
      default:
        if (!bInTag) strOut += c;
        break;
    }
  }
  return strOut;
}

CheckFinding CheckHtmlStrip(std::string_view input) {
  for (const bool bInTag : {false, true}) {
    CheckFinding finding = CheckEmptyLine(bInTag);
    if (finding.empty()) finding = CheckLines(input, bInTag);
    if (!finding.empty()) return finding;
  }
  return {};
}

}  // namespace wendax::fuzz
