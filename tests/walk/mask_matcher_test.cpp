// CMaskMatcher against the program's table of masks and names, its case
// rules and the matcher without a mask.

#include "walk/mask_matcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

const MaskCase kExampleRows[] = {
    {"*.*", "readme.txt", 1},
    {"*.*", "README", 1},
    {"*.*", "a.b.c", 1},
    {"*.*", ".profile", 1},
    {"*.*", "a.", 0},
    {"*.*", "", 0},
    {"*.txt", "a.txt", 1},
    {"*.txt", "a.TXT", 1},
    {"*.TXT", "a.txt", 1},
    {"*.txt", "a.bak.txt", 1},
    {"*.txt", "a.txt.bak", 0},
    {"*.txt", "a.text", 0},
    {"*.txt", "a.tx", 0},
    {"*.txt", "txt", 0},
    {"*.txt", ".txt", 1},
    {"*.htm", "index.htm", 1},
    {"*.htm", "index.html", 0},
    {"*.html", "index.html", 1},
    {"*.htm*", "index.html", 1},
    {"*.htm*", "index.htm", 0},
    {"*.tx?", "a.txt", 1},
    {"*.tx?", "a.tx", 0},
    {"*.tx?", "a.txta", 0},
    {"*.t*t", "a.txt", 1},
    {"*.t*", "README", 0},
    {"a*.*", "abc", 1},
    {"abc.*", "abc", 0},
    {"a.b.*", "a.b.c", 1},
    {"a.b", "a.b.c", 0},
    {"a?c.txt", "abc.txt", 1},
    {"a?c.txt", "ac.txt", 0},
    {"a?c.txt", "abc.txt.txt", 1},
    {"a*z.txt", "abc.txt", 1},
    {"abc?", "abc", 0},
    {"??", "a.b", 1},
    {"?.*", "a", 0},
    {"*", "a", 1},
    {"*", "x.y", 1},
    {"*", "README", 0},
    {"*", "readme.txt", 0},
    {"read", "read", 1},
    {"read", "readme", 0},
    {"read", "readme.txt", 1},
    {"read", "read.me.longext", 0},
    {"re*", "red", 1},
    {"re*", "re", 0},
    {"re*", "readme", 0},
    {"re*", "readme.txt", 1},
    {"re*", "readme.text", 0},
    {"*.", "abc", 0},
    {"*.", "abc.txt", 0},
    {"*.", "a.", 1},
    {"", "abc", 0},
    {"", "abc.", 1},
    {"", "", 1},
};
INSTANTIATE_TEST_SUITE_P(ExampleTable, MaskMatcherTable, testing::ValuesIn(kExampleRows));

// Only 'A' to 'Z' fold; the bytes 0x80 to 0xFF match only themselves; a
// wildcard in the name is an ordinary byte that meets the mask's byte.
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
