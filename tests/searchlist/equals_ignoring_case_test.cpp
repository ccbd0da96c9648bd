// The comparison by which the search list refuses duplicate rows: ASCII
// letters match without regard to case, every other byte only itself.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "searchlist/search_list.h"

namespace wendax {
namespace {

struct EqualsCase {
  const char* szName;
  std::string strFirst;
  std::string strSecond;
  bool bEqual;
};

// Shows a case by its name in test listings and failure messages.
void PrintTo(const EqualsCase& c, std::ostream* pOut) { *pOut << c.szName; }

class EqualsIgnoringAsciiCaseTest : public ::testing::TestWithParam<EqualsCase> {};

TEST_P(EqualsIgnoringAsciiCaseTest, ComparesBothWays) {
  const EqualsCase& c = GetParam();
  EXPECT_EQ(EqualsIgnoringAsciiCase(c.strFirst, c.strSecond), c.bEqual);
  EXPECT_EQ(EqualsIgnoringAsciiCase(c.strSecond, c.strFirst), c.bEqual);
}

const EqualsCase kEqualsCases[] = {
    {"BothEmpty", "", "", true},
    {"SameText", "D:\\web", "D:\\web", true},
    {"OtherLetterCase", "D:\\Web\\Index.HTM", "d:\\wEB\\index.htm", true},
    {"LongerText", "a.txt", "a.txt ", false},
    {"EmptyAndNot", "", "a", false},
    {"OtherLetter", "a.txt", "b.txt", false},
    // Pairs that differ only in bit 0x20 but are not letters.
    {"BracketAndBrace", "[", "{", false},
    {"AtAndBacktick", "@", "`", false},
    {"CaretAndTilde", "^", "~", false},
    // Latin-1 capital and small E acute: not ASCII, so not folded.
    {"NonAsciiNotFolded", "\xC9t\xE9", "\xE9t\xE9", false},
    {"NulInside", std::string("a\0b", 3), std::string("A\0B", 3), true},
    {"NulAgainstEnd", std::string("a\0b", 3), "a", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, EqualsIgnoringAsciiCaseTest, ::testing::ValuesIn(kEqualsCases),
                         [](const ::testing::TestParamInfo<EqualsCase>& paramInfo) {
                           return std::string(paramInfo.param.szName);
                         });

}  // namespace
}  // namespace wendax
