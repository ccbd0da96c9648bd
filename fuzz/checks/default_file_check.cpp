// The default file's check: parsing arbitrary bytes, and the round trip of
// what was parsed through the writer and the reader.

#include "checks/default_file_check.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "searchlist/default_file.h"

namespace wendax::fuzz {

namespace {

// The threshold as the writer puts it in the file: its third line.
std::string WrittenThreshold(const DefaultFileSettings& settings) {
  // No rows are passed, because the line wanted lies among the settings that come before them.
  const std::string strBytes = FormatDefaultFile(settings, {}).value_or(std::string());
  std::size_t nBegin = 0;
  // Each pass moves nBegin past one CR LF, so two passes skip the header and the search text. For
  // "H\r\nx\r\n5000\r\n" it goes 0, 3, 6, and the text from 6 to the next CR LF is "5000". This
  // counts on the search text holding no CR LF of its own.
  for (int nLine = 1; nLine < 3; ++nLine) nBegin = strBytes.find("\r\n", nBegin) + 2;
  return strBytes.substr(nBegin, strBytes.find("\r\n", nBegin) - nBegin);
}

std::string FlagText(bool bFlag) { return bFlag ? "1" : "0"; }

// Both values go through Escaped, so control bytes and trailing blanks show up in the message.
CheckFinding Differs(const std::string& strWhat, const std::string& strFirst, const std::string& strAgain) {
  return strWhat + " is " + Escaped(strFirst) + " when parsed, " + Escaped(strAgain) + " when written and parsed again";
}

// Returns at the first difference, settings before rows, and an empty finding when nothing
// differs.
CheckFinding CompareContents(const DefaultFileContents& first, const DefaultFileContents& again) {
  const DefaultFileSettings& s1 = first.settings;
  const DefaultFileSettings& s2 = again.settings;
  if (s1.strSearch != s2.strSearch) return Differs("The search text", s1.strSearch, s2.strSearch);
  // The file keeps the threshold only as hundredths, so the parsed numbers themselves may differ
  // after a round trip without anything being wrong. Comparing the written text allows for that
  // rounding.
  const std::string strThreshold1 = WrittenThreshold(s1);
  const std::string strThreshold2 = WrittenThreshold(s2);
  if (strThreshold1 != strThreshold2) return Differs("The threshold's hundredths", strThreshold1, strThreshold2);
  if (s1.bCheckType != s2.bCheckType) {
    return Differs("Check type", FlagText(s1.bCheckType), FlagText(s2.bCheckType));
  }
  if (s1.bOemConvert != s2.bOemConvert) {
    return Differs("OemConvert", FlagText(s1.bOemConvert), FlagText(s2.bOemConvert));
  }
  if (s1.bStaticFiles != s2.bStaticFiles) {
    return Differs("Static files", FlagText(s1.bStaticFiles), FlagText(s2.bStaticFiles));
  }
  if (s1.strMask != s2.strMask) return Differs("The mask", s1.strMask, s2.strMask);
  if (s1.nLevels != s2.nLevels) return Differs("Levels", std::to_string(s1.nLevels), std::to_string(s2.nLevels));

  const std::vector<SearchListRow>& rows1 = first.list.Rows();
  const std::vector<SearchListRow>& rows2 = again.list.Rows();
  // Has to come before the loop, which indexes rows2 with positions counted from rows1.
  if (rows1.size() != rows2.size()) {
    return Differs("The number of rows", std::to_string(rows1.size()), std::to_string(rows2.size()));
  }
  for (std::size_t i = 0; i < rows1.size(); ++i) {
    const SearchListRow& r1 = rows1[i];
    const SearchListRow& r2 = rows2[i];
    const std::string strRow = "Row " + std::to_string(i + 1);
    if (r1.strText != r2.strText) return Differs(strRow + "'s text", r1.strText, r2.strText);
    // Settles that both rows are of the same kind, so that past the next check pathEntry can be
    // dereferenced in both.
    if (r1.IsPathRow() != r2.IsPathRow()) {
      return Differs(strRow + "'s kind", r1.IsPathRow() ? "path" : "file", r2.IsPathRow() ? "path" : "file");
    }
    if (!r1.IsPathRow()) continue;
    if (r1.pathEntry->strMask != r2.pathEntry->strMask) {
      return Differs(strRow + "'s mask", r1.pathEntry->strMask, r2.pathEntry->strMask);
    }
    if (r1.pathEntry->nLevels != r2.pathEntry->nLevels) {
      return Differs(strRow + "'s levels", std::to_string(r1.pathEntry->nLevels),
                     std::to_string(r2.pathEntry->nLevels));
    }
  }
  return {};
}

}  // namespace

// Kept apart from the parser so that the two can disagree. "ab\r\ncd" gives "ab", while "a\rb\n"
// keeps its CR and gives "a\rb".
std::string ReferenceFirstLine(std::string_view bytes) {
  std::string strLine;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\x1A'; ++i) {
    // A CR before any other byte, or as the last byte of the input, is part of the line.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') break;
    strLine += bytes[i];
  }
  // The NUL cuts the line only after its end was found, so "a\0b\nc" gives "a". Without a NUL,
  // find returns npos and substr keeps the whole line.
  return strLine.substr(0, strLine.find('\0'));
}

CheckFinding CheckDefaultFile(std::string_view input) {
  const std::optional<DefaultFileContents> parsed = ParseDefaultFile(input);
  const bool bHeader = ReferenceFirstLine(input) == kDefaultFileHeader;
  // Fails in both directions: a header that was refused, and another first line that was accepted.
  if (parsed.has_value() != bHeader) {
    return std::string(bHeader ? "Refused a file whose first line is the header: "
                               : "Parsed a file whose first line is not the header: ") +
           Escaped(input);
  }
  // A rightly refused input has no contents to send through the writer.
  if (!parsed) return {};

  // What was read holds no text the file cannot keep, so it is written.
  std::string strProblem;
  const std::optional<std::string> written = FormatDefaultFile(parsed->settings, parsed->list.Rows(), &strProblem);
  if (!written) return "What was read cannot be written (" + strProblem + "): " + Escaped(input, 400);
  const std::string& strWritten = *written;
  const std::optional<DefaultFileContents> again = ParseDefaultFile(strWritten);
  if (!again) return "The written file is refused: " + Escaped(strWritten);
  CheckFinding finding = CompareContents(*parsed, *again);
  if (!finding.empty()) return finding + ", for the file " + Escaped(input, 400);

  // Writing a second time also catches what CompareContents does not look at. The result is held
  // against strWritten and not against the input, whose bytes need not be in the writer's own
  // form.
  const std::string strRewritten = FormatDefaultFile(again->settings, again->list.Rows()).value_or(std::string());
  if (strRewritten != strWritten) {
    return "Writing what was read back gives " + Escaped(strRewritten, 400) + ", not " + Escaped(strWritten, 400);
  }
  return {};
}

}  // namespace wendax::fuzz
