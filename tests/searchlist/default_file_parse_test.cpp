// Reading the default file: numbers, limits, row groups, duplicates, refused
// headers, files that end early, and the text-mode rules for line ends, NUL
// bytes and 0x1A.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "default_file_test_support.h"
#include "searchlist/default_file.h"

namespace wendax {
namespace {

using fixtures::CrLfLines;
using fixtures::ExampleSettings;
using fixtures::FileRow;
using fixtures::MissingLineSettings;
using fixtures::PathRow;

// The bytes are a std::string and not a C string because some cases hold NUL bytes, which must
// reach the parser.
struct ParseCase {
  const char* szName;
  std::string strBytes;
  std::optional<DefaultFileContents> expected;  // nothing: the file is refused
};

// Shows a case by its name in test listings and failure messages.
void PrintTo(const ParseCase& c, std::ostream* pOut) { *pOut << c.szName; }

class DefaultFileParseTest : public ::testing::TestWithParam<ParseCase> {};

// The ASSERT ends the test when only one side has contents, so neither optional is read while
// empty. For a refused file the check ends there.
TEST_P(DefaultFileParseTest, ReadsAsExpected) {
  const ParseCase& c = GetParam();
  const std::optional<DefaultFileContents> contents = ParseDefaultFile(c.strBytes);
  ASSERT_EQ(contents.has_value(), c.expected.has_value());
  if (c.expected) fixtures::ExpectSameContents(*contents, *c.expected);
}

// The header and the seven setting lines with the given threshold, flags,
// mask and levels lines, each ending in CR LF.
std::string SettingLines(std::string_view search, std::string_view threshold, std::string_view levels = "99",
                         std::string_view mask = "*.*", std::string_view checkType = "1") {
  // The lines stand in the order of the file, which is not that of the parameters: the type check
  // comes right after the threshold, then two flags fixed at "0", then mask and levels. A changed
  // order here would shift the values in nearly every case.
  return CrLfLines({"Wendax 0.21 Defaultfile", search, threshold, checkType, "0", "0", mask, levels});
}

// The setting lines without any rows. Row cases append their groups of three lines (text, mask,
// levels) straight to it, which works because its last line already ends in CR LF.
const std::string kExampleLines = SettingLines("fuzzy search", "5000");

// Sets only what the cases vary. The other flags keep the defaults of DefaultFileSettings, which
// must therefore match what the two fixed "0" lines, or missing ones, are read as.
DefaultFileSettings Settings(std::string strSearch, float fThreshold, std::uint32_t nLevels = 99,
                             std::string strMask = "*.*", bool bCheckType = true) {
  DefaultFileSettings settings;
  settings.strSearch = std::move(strSearch);
  settings.fThreshold = fThreshold;
  settings.nLevels = nLevels;
  settings.strMask = std::move(strMask);
  settings.bCheckType = bCheckType;
  return settings;
}

// Without rows it stands for a file that ends after its settings, or before them.
DefaultFileContents Contents(DefaultFileSettings settings, std::vector<SearchListRow> rows = {}) {
  return {std::move(settings), std::move(rows)};
}

// Drops each CR, not just those before an LF, so it suits only input without a lone CR in its
// text.
std::string LfOnly(std::string strBytes) {
  std::string strOut;
  for (const char c : strBytes)
    if (c != '\r') strOut += c;
  return strOut;
}

std::vector<ParseCase> ParseCases() {
  // Well over 255 bytes, and used for the search text, a mask and a row's text. If a long line
  // were read in pieces, the rest would be taken for the next line and every later value would
  // shift.
  const std::string strLong(1000, 'x');
  // The closing "2" has no line end, so the end of the file ends the last line. Cases that swap
  // the header cut this string with substr(25): the header has 23 characters, and CR LF makes 25.
  const std::string strExample = kExampleLines + CrLfLines({"D:\\texts\\notes.txt", "", "", "D:\\web", "*.htm"}) + "2";
  // Shared by the CR LF and the LF-only case, which must give the same contents.
  const DefaultFileContents example =
      Contents(ExampleSettings(), {FileRow("D:\\texts\\notes.txt"), PathRow("D:\\web", "*.htm", 2)});

  // Numbers are read up to the first character that does not fit: "37.5" gives 37, times 0.01 is
  // 0.37, and "fifty" gives 0. A levels line of "-1" becomes 99 in the settings but wraps to
  // 4294967295 in a row. Repeats go by the row's text alone, so the second "D:\Web" is dropped
  // although its mask differs. Literals with a NUL inside carry their length, such as 30 for the
  // header with "junk" (23 + 1 + 4 + 2), since they would otherwise end at the NUL. Keep these
  // lengths in step when editing a text.
  return {
      // Threshold: hundredths times 0.01; a percentage typed in reads as hundredths.
      {"ThresholdHundredths", SettingLines("s", "3750"), Contents(Settings("s", 37.5f))},
      {"ThresholdFifty", SettingLines("s", "5000"), Contents(Settings("s", 50.0f))},
      {"ThresholdPercentTextReadsAsHundredths", SettingLines("s", "37.5"), Contents(Settings("s", 0.37f))},
      {"ThresholdNegative", SettingLines("s", "-3750"), Contents(Settings("s", -37.5f))},
      {"ThresholdWithBlanksSignAndTrailingText", SettingLines("s", " \t+5000abc"), Contents(Settings("s", 50.0f))},
      {"ThresholdWithoutDigitsIsZero", SettingLines("s", "fifty"), Contents(Settings("s", 0.0f))},

      // Levels of the settings are limited to 99, a row's are not.
      {"Levels99Kept", SettingLines("s", "0", "99"), Contents(Settings("s", 0.0f, 99))},
      {"Levels0Kept", SettingLines("s", "0", "0"), Contents(Settings("s", 0.0f, 0))},
      {"Levels150BecomesNinetyNine", SettingLines("s", "0", "150"), Contents(Settings("s", 0.0f, 99))},
      {"LevelsNegativeBecomesNinetyNine", SettingLines("s", "0", "-1"), Contents(Settings("s", 0.0f, 99))},
      {"RowLevels150Kept", kExampleLines + CrLfLines({"D:\\web", "*.htm"}) + "150",
       Contents(ExampleSettings(), {PathRow("D:\\web", "*.htm", 150)})},
      {"RowLevelsNegativeAsUnsigned", kExampleLines + CrLfLines({"D:\\web", "*.htm"}) + "-1",
       Contents(ExampleSettings(), {PathRow("D:\\web", "*.htm", 4294967295u)})},

      // Flags: any nonzero number is on.
      {"FlagNonzeroIsOn", SettingLines("s", "0", "99", "*.*", " 7x"), Contents(Settings("s", 0.0f, 99, "*.*", true))},
      {"FlagNegativeIsOn", SettingLines("s", "0", "99", "*.*", "-1"), Contents(Settings("s", 0.0f, 99, "*.*", true))},
      {"FlagWordIsOff", SettingLines("s", "0", "99", "*.*", "yes"), Contents(Settings("s", 0.0f, 99, "*.*", false))},

      // Row groups.
      {"Example", strExample, example},
      {"PathRowWithEmptyMaskIsFileRow", kExampleLines + CrLfLines({"D:\\web", ""}) + "2",
       Contents(ExampleSettings(), {FileRow("D:\\web")})},
      {"FileRowLevelsLineIgnored", kExampleLines + CrLfLines({"a.txt", "", "junk 7"}),
       Contents(ExampleSettings(), {FileRow("a.txt")})},
      {"MaskOfBlanksMakesPathRow", kExampleLines + CrLfLines({"D:\\web", " ", "3"}),
       Contents(ExampleSettings(), {PathRow("D:\\web", " ", 3)})},
      {"EmptyTextGroupSkipped", kExampleLines + CrLfLines({"", "*.txt", "3", "b.txt", "", ""}),
       Contents(ExampleSettings(), {FileRow("b.txt")})},
      {"RepeatSkippedCaseTwinKept",
       kExampleLines + CrLfLines({"D:\\Web", "*.htm", "2", "d:\\wEB", "", "", "D:\\Web", "*", "5"}),
       Contents(ExampleSettings(), {PathRow("D:\\Web", "*.htm", 2), FileRow("d:\\wEB")})},
      {"NonAsciiLettersAreNotCaseFolded", kExampleLines + CrLfLines({"\xC9t\xE9", "", "", "\xE9t\xE9", "", ""}),
       Contents(ExampleSettings(), {FileRow("\xC9t\xE9"), FileRow("\xE9t\xE9")})},

      // Headers that are not exactly the header refuse the file.
      {"HeaderWithTrailingBlank", "Wendax 0.21 Defaultfile \r\n" + strExample.substr(25), std::nullopt},
      {"HeaderInOtherCase", "wendax 0.21 defaultfile\r\n" + strExample.substr(25), std::nullopt},
      {"HeaderWithByteOrderMark", "\xEF\xBB\xBF" + strExample, std::nullopt},
      {"HeaderWithLeadingBlank", " " + strExample, std::nullopt},
      {"HeaderCutShort", "Wendax 0.21 Defaultfil\r\n", std::nullopt},
      {"EmptyInput", "", std::nullopt},
      {"Garbage", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), std::nullopt},
      {"HeaderAfterEmptyLine", "\r\n" + strExample, std::nullopt},

      // A file that ends early reads its missing lines as empty.
      {"OnlyHeaderWithoutLineEnd", "Wendax 0.21 Defaultfile", Contents(MissingLineSettings())},
      {"OnlyHeaderWithLineEnd", "Wendax 0.21 Defaultfile\r\n", Contents(MissingLineSettings())},
      {"EndsAfterThreshold", "Wendax 0.21 Defaultfile\r\nabc\r\n3750", Contents(Settings("abc", 37.5f, 0, "", false))},
      {"GroupEndsAfterMask", kExampleLines + "D:\\web\r\n*.htm",
       Contents(ExampleSettings(), {PathRow("D:\\web", "*.htm", 0)})},
      {"GroupEndsAfterText", kExampleLines + "a.txt", Contents(ExampleSettings(), {FileRow("a.txt")})},

      // Text-mode line ends.
      {"LfOnlyLineEnds", LfOnly(strExample), example},
      {"LoneCrStaysInText", SettingLines("a\rb", "5000"), Contents(Settings("a\rb", 50.0f))},
      {"CrCrLfKeepsOneCr", SettingLines("a\r", "5000"), Contents(Settings("a\r", 50.0f))},
      {"LoneCrDoesNotEndLine", "Wendax 0.21 Defaultfile\rfuzzy\r\n", std::nullopt},

      // A NUL byte ends a text; the rest of its line is still consumed.
      {"NulEndsText", SettingLines(std::string_view("ab\0cd", 5), "5000"), Contents(Settings("ab", 50.0f))},
      {"NulInRowText", kExampleLines + CrLfLines({std::string_view("a.txt\0b", 7), std::string_view("\0*", 2), "4"}),
       Contents(ExampleSettings(), {FileRow("a.txt")})},
      {"NulEndsHeader", std::string("Wendax 0.21 Defaultfile\0junk\r\n", 30) + "s\r\n",
       Contents(Settings("s", 0.0f, 0, "", false))},

      // 0x1A ends the text.
      {"CtrlZEndsRows", kExampleLines + CrLfLines({"a.txt", "", ""}) + "\x1A" + CrLfLines({"b.txt", "", ""}),
       Contents(ExampleSettings(), {FileRow("a.txt")})},
      {"CtrlZInsideSearchLine", "Wendax 0.21 Defaultfile\r\nfuz\x1Azy\r\n5000\r\n",
       Contents(Settings("fuz", 0.0f, 0, "", false))},
      {"CtrlZBeforeHeaderEnds", "Wendax 0.21\x1A Defaultfile\r\n", std::nullopt},

      // Lines longer than 255 bytes are read whole and later lines stay put.
      {"LongLinesReadWhole", SettingLines(strLong, "5000", "99", strLong) + CrLfLines({strLong, strLong}) + "8",
       Contents(Settings(strLong, 50.0f, 99, strLong), {PathRow(strLong, strLong, 8)})},
  };
}

// ValuesIn copies the cases, so the temporary vector may go away afterwards. Googletest needs each
// name in a suite to be unique and made of letters, digits and underscores, so a new case should
// get a szName of that kind.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultFileParseTest, ::testing::ValuesIn(ParseCases()), fixtures::CaseName());

}  // namespace
}  // namespace wendax
