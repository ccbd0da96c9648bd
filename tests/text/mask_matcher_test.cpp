// CMaskMatcher against the program's table of masks and names, its case
// rules and the matcher without a mask.

#include "text/mask_matcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/mask_examples.h"

namespace wendax {
namespace {

struct MaskCase {
  std::string strMask;
  std::string strName;
  int nExpected;
};

void PrintTo(const MaskCase& maskCase, std::ostream* pOut) {
  *pOut << "mask '" << maskCase.strMask << "' name '" << maskCase.strName << "'";
}

class MaskMatcherTable : public testing::TestWithParam<MaskCase> {};

TEST_P(MaskMatcherTable, MatchesAsTheRulesSay) {
  const MaskCase& maskCase = GetParam();
  const CMaskMatcher matcher(maskCase.strMask);
  EXPECT_EQ(matcher.Matches(maskCase.strName), maskCase.nExpected);
}

std::vector<MaskCase> ExampleRows() {
  std::vector<MaskCase> rows;
  for (const test_tables::MaskExample& example : test_tables::kMaskExamples) {
    rows.push_back(MaskCase{example.pszMask, example.pszName, example.nExpected});
  }
  return rows;
}
INSTANTIATE_TEST_SUITE_P(ExampleTable, MaskMatcherTable, testing::ValuesIn(ExampleRows()));

// Only 'A' to 'Z' fold; the bytes 0x80 to 0xFF match only themselves; a
// wildcard in the name is an ordinary byte that meets the mask's byte.
// One case a line (clang-format would run them together):
// clang-format off
const MaskCase kByteRows[] = {
    {"*.txt", "A.TXT", 1},
    {"*.TxT", "B.tXt", 1},
    {"*.\xE4", "a.\xC4", 0},
    {"*.\xE4", "a.\xE4", 1},
    {"*.\xC4", "a.\xE4", 0},
    {"\xE4*.*", "\xC4x.y", 0},
    {"*.[", "a.{", 0},  // '[' and '{' differ by 0x20 but are not letters
    {"*.@", "a.`", 0},
    {"*.*", "*abc", 0},
    {"*.*", "*.abc", 1},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(CaseAndBytes, MaskMatcherTable, testing::ValuesIn(kByteRows));

TEST(MaskMatcher, WithoutAMaskMatchesNothing) {
  CMaskMatcher matcher;
  EXPECT_EQ(matcher.Matches(""), 0);
  EXPECT_EQ(matcher.Matches("a.txt"), 0);

  matcher.SetMask("");
  EXPECT_EQ(matcher.Matches(""), 1);
  matcher.ClearMask();
  EXPECT_EQ(matcher.Matches(""), 0);
}

TEST(MaskMatcher, ReplacingTheMaskTakesEffectAtOnce) {
  // The file type test replaces the mask of one matcher between its tests.
  CMaskMatcher matcher("*.txt");
  EXPECT_EQ(matcher.Matches("page.html"), 0);
  matcher.SetMask("*.htm");
  EXPECT_EQ(matcher.Matches("page.html"), 0);
  matcher.SetMask("*.html");
  EXPECT_EQ(matcher.Matches("page.html"), 1);
  EXPECT_EQ(matcher.Matches("page.html"), 1);  // matching leaves no state behind
  matcher.SetMask("*.txt");
  EXPECT_EQ(matcher.Matches("page.html"), 0);
}

}  // namespace
}  // namespace wendax
