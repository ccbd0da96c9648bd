// Writing the default file: the example file byte for byte, the layout of the
// row groups and line ends, and the threshold's hundredths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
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
using fixtures::PathRow;

// The 14 lines of the example file, each with CR LF except the last.
const std::string kExampleBytes =
    "Wendax 0.21 Defaultfile\r\n"
    "fuzzy search\r\n"
    "5000\r\n"
    "1\r\n"
    "0\r\n"
    "0\r\n"
    "*.*\r\n"
    "99\r\n"
    "D:\\texts\\notes.txt\r\n"
    "\r\n"
    "\r\n"
    "D:\\web\r\n"
    "*.htm\r\n"
    "2";

// One row of each kind: the file row has no mask or levels and is written as its name and two
// empty lines, the path row as name, mask and levels.
std::vector<SearchListRow> ExampleRows() { return {FileRow("D:\\texts\\notes.txt"), PathRow("D:\\web", "*.htm", 2)}; }

TEST(DefaultFileExample, IsWrittenByteForByte) {
  // FormatDefaultFile returns an optional, so a refusal compares unequal to the bytes and fails
  // here too.
  EXPECT_EQ(FormatDefaultFile(ExampleSettings(), ExampleRows()), kExampleBytes);
}

// The opposite direction on the same bytes, so that writer and reader cannot agree with each other
// on a layout that differs from the example.
TEST(DefaultFileExample, IsReadBack) {
  const std::optional<DefaultFileContents> contents = ParseDefaultFile(kExampleBytes);
  ASSERT_TRUE(contents.has_value());
  fixtures::ExpectSameContents(*contents, {ExampleSettings(), ExampleRows()});
}

// strExpected is the whole file, so a case also pins the settings lines and whether the last line
// has an end.
struct LayoutCase {
  const char* szName;
  DefaultFileSettings settings;
  std::vector<SearchListRow> rows;
  std::string strExpected;
};

// Shows a case by its name in test listings and failure messages.
void PrintTo(const LayoutCase& c, std::ostream* pOut) { *pOut << c.szName; }

class DefaultFileLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(DefaultFileLayoutTest, WritesExpectedBytes) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(FormatDefaultFile(c.settings, c.rows), c.strExpected);
}

DefaultFileSettings WithLevels(std::uint32_t nLevels) {
  DefaultFileSettings settings = ExampleSettings();
  settings.nLevels = nLevels;
  return settings;
}

DefaultFileSettings WithFlagsAndMask(bool bCheckType, bool bOemConvert, bool bStaticFiles, std::string strMask) {
  DefaultFileSettings settings = ExampleSettings();
  settings.bCheckType = bCheckType;
  settings.bOemConvert = bOemConvert;
  settings.bStaticFiles = bStaticFiles;
  settings.strMask = std::move(strMask);
  return settings;
}

DefaultFileSettings WithSearch(std::string strSearch) {
  DefaultFileSettings settings = ExampleSettings();
  settings.strSearch = std::move(strSearch);
  return settings;
}

const std::string kHeaderLine = "Wendax 0.21 Defaultfile\r\n";
// The eight lines that ExampleSettings() gives; the last of them ends in CR LF as well, since the
// rows start right after it.
const std::string kExampleSettingLines =
    CrLfLines({"Wendax 0.21 Defaultfile", "fuzzy search", "5000", "1", "0", "0", "*.*", "99"});

// Covers where line ends fall. Rows take three lines each, and only the levels of a path row in
// last place go without CR LF: D:\web before a.txt gives "2", "a.txt" and two empty lines, each
// ended, while a.txt before D:\web ends in a bare "2". The writer does not limit levels: 150 in
// the settings goes out as 150, although the reader turns it into 99.
std::vector<LayoutCase> LayoutCases() {
  return {
      {"NoRowsGivesEightCrLfLines", ExampleSettings(), {}, kExampleSettingLines},
      {"LastFileRowEndsWithTwoEmptyLines",
       ExampleSettings(),
       {PathRow("D:\\web", "*.htm", 2), FileRow("a.txt")},
       kExampleSettingLines + CrLfLines({"D:\\web", "*.htm", "2", "a.txt", "", ""})},
      {"LastPathRowLevelsHaveNoLineEnd",
       ExampleSettings(),
       {FileRow("a.txt"), PathRow("D:\\web", "*.htm", 2)},
       kExampleSettingLines + CrLfLines({"a.txt", "", "", "D:\\web", "*.htm"}) + "2"},
      {"PathRowWithEmptyMaskHasEmptySecondLine",
       ExampleSettings(),
       {PathRow("D:\\web", "", 7)},
       kExampleSettingLines + CrLfLines({"D:\\web", ""}) + "7"},
      {"RowLevelsAsUnsigned",
       ExampleSettings(),
       {PathRow("p", "*", 4294967295u), PathRow("q", "*", 150)},
       kExampleSettingLines + CrLfLines({"p", "*", "4294967295", "q", "*"}) + "150"},
      {"LevelsAbove99WrittenAsIs",
       WithLevels(150),
       {},
       CrLfLines({"Wendax 0.21 Defaultfile", "fuzzy search", "5000", "1", "0", "0", "*.*", "150"})},
      {"LevelsUint32Max",
       WithLevels(4294967295u),
       {},
       CrLfLines({"Wendax 0.21 Defaultfile", "fuzzy search", "5000", "1", "0", "0", "*.*", "4294967295"})},
      {"FlagsAndEmptyMask",
       WithFlagsAndMask(false, true, true, ""),
       {},
       CrLfLines({"Wendax 0.21 Defaultfile", "fuzzy search", "5000", "0", "1", "1", "", "99"})},
      {"BytesAreWrittenUnchanged",
       WithSearch("\xE4\xF6\xFC \xC3\xA9\t\r!"),
       {},
       CrLfLines({"Wendax 0.21 Defaultfile", "\xE4\xF6\xFC \xC3\xA9\t\r!", "5000", "1", "0", "0", "*.*", "99"})},
  };
}

// A text with a line feed, a 0x1A or a NUL would read back as something else
// (two lines, the end of the file, a cut text): such a file is not written.
struct RefusalCase {
  const char* szName;
  DefaultFileSettings settings;
  std::vector<SearchListRow> rows;
  std::string strProblem;
};

void PrintTo(const RefusalCase& c, std::ostream* pOut) { *pOut << c.szName; }

class DefaultFileRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DefaultFileRefusalTest, WritesNothingThatWouldReadBackOtherwise) {
  const RefusalCase& c = GetParam();
  std::string strProblem;
  EXPECT_EQ(FormatDefaultFile(c.settings, c.rows, &strProblem), std::nullopt);
  // The problem text is compared word for word, so rewording a message in the writer needs a
  // change here as well.
  EXPECT_EQ(strProblem, c.strProblem);
}

// The NUL case gives its length of 7, since a string built from the bare literal would stop after
// "one". In the last case the mask "*.txt\n2" with levels 2 would read back as row d with mask
// *.txt and levels 2, and the leftover "2" would become a file row of its own. The bad row stands
// first in one case and last in another, so the check has to look at the whole list.
std::vector<RefusalCase> RefusalCases() {
  return {
      {"LineFeedInTheSearchText", WithSearch("one\ntwo"), {}, "the search text holds a line feed"},
      {"NulInTheSearchText", WithSearch(std::string("one\0two", 7)), {}, "the search text holds a NUL byte"},
      {"CtrlZInTheMask", WithFlagsAndMask(true, false, false, "*.\x1A"), {}, "the mask holds the byte 0x1A"},
      {"LineFeedInARowName",
       ExampleSettings(),
       {FileRow("a.txt"), FileRow("x\ny.txt")},
       "a row's name holds a line feed"},
      {"CtrlZInARowName",
       ExampleSettings(),
       {PathRow("d\x1A", "*.*", 2), FileRow("b.txt")},
       "a row's name holds the byte 0x1A"},
      {"LineFeedInAPathRowsMask", ExampleSettings(), {PathRow("d", "*.txt\n2", 2)}, "a row's mask holds a line feed"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultFileRefusalTest, ::testing::ValuesIn(RefusalCases()), fixtures::CaseName());

TEST(DefaultFileSize, AFileLargerThanTheReaderTakesIsNotWritten) {
  // The name by itself already has the limit's size, so the lines around it push the file over.
  const std::vector<SearchListRow> rows = {PathRow(std::string(kMaxDefaultFileBytes, 'd'), "*.*", 2)};
  std::string strProblem;
  EXPECT_EQ(FormatDefaultFile(ExampleSettings(), rows, &strProblem), std::nullopt);
  EXPECT_EQ(strProblem, "the file would be larger than the 64 MiB that can be read back");
  // Everything but the name takes 71 bytes here, 63 for the settings lines and 8 for the row's
  // line ends, mask and levels, so a name 200 bytes shorter leaves the file 129 below the limit.
  const std::vector<SearchListRow> fitting = {PathRow(std::string(kMaxDefaultFileBytes - 200, 'd'), "*.*", 2)};
  EXPECT_NE(FormatDefaultFile(ExampleSettings(), fitting), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultFileLayoutTest, ::testing::ValuesIn(LayoutCases()), fixtures::CaseName());

struct ThresholdCase {
  const char* szName;
  float fThreshold;
  std::string strLine;
};

// Shows a case by its name in test listings and failure messages.
void PrintTo(const ThresholdCase& c, std::ostream* pOut) { *pOut << c.szName; }

class DefaultFileThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

// Writes a file without rows and cuts the threshold's line out of it: the text between the fixed
// first two lines and the next CR LF.
TEST_P(DefaultFileThresholdTest, WritesHundredthsCutTowardZero) {
  const ThresholdCase& c = GetParam();
  DefaultFileSettings settings = ExampleSettings();
  settings.fThreshold = c.fThreshold;
  const std::string strBytes = FormatDefaultFile(settings, {}).value();
  const std::string strPrefix = kHeaderLine + "fuzzy search\r\n";
  ASSERT_EQ(strBytes.substr(0, strPrefix.size()), strPrefix);
  const std::size_t nLineEnd = strBytes.find("\r\n", strPrefix.size());
  ASSERT_NE(nLineEnd, std::string::npos);
  EXPECT_EQ(strBytes.substr(strPrefix.size(), nLineEnd - strPrefix.size()), c.strLine);
}

// 37.555 times 100 is about 3755.5 and is cut to 3755, and the negative goes to -3755, not -3756.
// 20000000 gives 2000000000, still below the largest int, 2147483647. Beyond that range converting
// a float to int is undefined in C++, so the expected values are the nearest limit, and 0 for NaN.
// Negative zero has to come out without a sign.
const ThresholdCase kThresholdCases[] = {
    {"Fifty", 50.0f, "5000"},
    {"ThirtySevenAndAHalf", 37.5f, "3750"},
    {"Zero", 0.0f, "0"},
    {"NegativeZero", -0.0f, "0"},
    {"NegativeHalf", -37.5f, "-3750"},
    // 0.29f is 0.2899999916...: times 100 is just below 29, but it is the
    // float that reading 29 gives, so it is written as 29 and stays 0.29.
    {"InexactHundredthKeepsItsNumber", 0.29f, "29"},
    {"InexactNegativeHundredthKeepsItsNumber", -0.29f, "-29"},
    {"TwelvePointThree", 12.3f, "1230"},
    // A value between hundredths is cut toward zero.
    {"BetweenHundredthsIsCut", 37.555f, "3755"},
    {"NegativeBetweenHundredthsIsCut", -37.555f, "-3755"},
    {"BelowOneHundredth", 0.009f, "0"},
    {"LargeStillFits", 20000000.0f, "2000000000"},
    {"TooLargeClampsToIntMax", 1e30f, "2147483647"},
    {"TooSmallClampsToIntMin", -1e30f, "-2147483648"},
    {"InfinityClampsToIntMax", std::numeric_limits<float>::infinity(), "2147483647"},
    {"NegativeInfinityClampsToIntMin", -std::numeric_limits<float>::infinity(), "-2147483648"},
    {"NanIsZero", std::numeric_limits<float>::quiet_NaN(), "0"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DefaultFileThresholdTest, ::testing::ValuesIn(kThresholdCases), fixtures::CaseName());

// Saving what was loaded must give the same file: a threshold read from n
// hundredths is written as n again, so no save makes it drift.
TEST(DefaultFileThresholdStability, EveryHundredthReadBackIsWrittenUnchanged) {
  const std::string strBefore = kHeaderLine + "fuzzy search\r\n";
  // These lines must be spelled just as the writer spells them, because the whole file is compared
  // and a difference here would count as drift.
  const std::string strAfter = "\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n";
  int nDrifting = 0;
  for (int nHundredths = -30000; nHundredths <= 30000; ++nHundredths) {
    const std::string strFile = strBefore + std::to_string(nHundredths) + strAfter;
    const std::optional<DefaultFileContents> contents = ParseDefaultFile(strFile);
    ASSERT_TRUE(contents.has_value());
    // A refused write also counts, since an empty optional differs from the text. Counting instead
    // of failing at once gives one message with the number of hundredths affected, out of 60001.
    if (FormatDefaultFile(contents->settings, contents->list.Rows()) != strFile) ++nDrifting;
  }
  EXPECT_EQ(nDrifting, 0);
}

}  // namespace
}  // namespace wendax
