// The byte rules every part shares: ASCII case folding, and the type a
// search gives a file by its name.

#include <gtest/gtest.h>

#include <string>

#include "text/ascii_case.h"
#include "text/file_type.h"

namespace wendax {
namespace {

TEST(AsciiCase, OnlyTheTwentySixCapitalsFold) {
  struct Case {
    unsigned char byte;
    unsigned char lower;
  };
  // The capitals' neighbours, the small letters and the bytes above 0x7F
  // (an umlaut in code pages 1252 and 437, a UTF-8 lead byte) stay.
  const Case kCases[] = {{'A', 'a'}, {'M', 'm'}, {'Z', 'z'},   {'@', '@'},   {'[', '['},   {'a', 'a'},   {'z', 'z'},
                         {'`', '`'}, {'{', '{'}, {0xC4, 0xC4}, {0x8E, 0x8E}, {0xC3, 0xC3}, {0x00, 0x00}, {0xFF, 0xFF}};
  for (const Case& c : kCases) {
    EXPECT_EQ(LowerAscii(c.byte), c.lower) << int{c.byte};
    EXPECT_EQ(LowerAscii(static_cast<char>(c.byte)), static_cast<char>(c.lower)) << int{c.byte};
  }
  int nFolded = 0;
  for (int byte = 0; byte < 256; ++byte) nFolded += LowerAscii(static_cast<unsigned char>(byte)) != byte;
  EXPECT_EQ(nFolded, 26);
}

TEST(AsciiCase, LettersAreTheFiftyTwoAsciiLetters) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool bLetter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    EXPECT_EQ(IsAsciiLetter(static_cast<unsigned char>(byte)), bLetter) << byte;
    EXPECT_EQ(IsAsciiUpper(static_cast<unsigned char>(byte)), byte >= 'A' && byte <= 'Z') << byte;
  }
}

TEST(SearchedFileType, CheckTypeDecidesByNameAndOffReadsEveryFileAsText) {
  struct Case {
    const char* pszName;
    int nChecked;  // the type with Check type on
  };
  const Case kCases[] = {{"notes.txt", FILETYPE_TEXT}, {"dir/PAGE.HTM", FILETYPE_HTML},
                         {"a.html", FILETYPE_HTML},    {"archive.tar", FILETYPE_NONE},
                         {"txt", FILETYPE_NONE},       {"c:readme.TXT", FILETYPE_TEXT},
                         {"-", FILETYPE_NONE}};
  for (const Case& c : kCases) {
    EXPECT_EQ(SearchedFileType(c.pszName, true), c.nChecked) << c.pszName;
    EXPECT_EQ(IsSearchedByType(c.pszName, true), c.nChecked != FILETYPE_NONE) << c.pszName;
    EXPECT_EQ(SearchedFileType(c.pszName, false), FILETYPE_TEXT) << c.pszName;
    EXPECT_TRUE(IsSearchedByType(c.pszName, false)) << c.pszName;
  }
}

}  // namespace
}  // namespace wendax
