// The fuzz checks' reference versions against the worked examples of the
// rules they are written from, so that a reference that went wrong in the
// same way as the engine cannot hide the engine's fault.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "checks/default_file_check.h"
#include "checks/html_strip_check.h"
#include "checks/line_reader_check.h"
#include "checks/mask_matcher_check.h"
#include "checks/scorer_check.h"
#include "support/mask_examples.h"

namespace wendax::fuzz {
namespace {

using namespace std::string_literals;

TEST(ReferenceScorer, NormalisesBytesByTheTable) {
  EXPECT_EQ(ReferenceNormaliseByte('A'), 'a');
  EXPECT_EQ(ReferenceNormaliseByte('z'), 'z');
  EXPECT_EQ(ReferenceNormaliseByte('7'), '7');
  for (const unsigned char byte : {0x01, 0x09, 0x20, 0x21, 0x2F, 0x3A, 0x3C, 0x3F, 0x5B, 0x5D}) {
    EXPECT_EQ(ReferenceNormaliseByte(byte), ' ') << static_cast<int>(byte);
  }
  for (const unsigned char byte : {0x40, 0x5C, 0x5E, 0x5F, 0x60, 0x7B, 0x7F, 0x80, 0xDF, 0xE4, 0xFF}) {
    EXPECT_EQ(ReferenceNormaliseByte(byte), byte) << static_cast<int>(byte);
  }
  EXPECT_EQ(ReferenceNormaliseByte(0x8E), 0x84);
  EXPECT_EQ(ReferenceNormaliseByte(0x99), 0x94);
  EXPECT_EQ(ReferenceNormaliseByte(0x9A), 0x81);
  EXPECT_EQ(ReferenceNormaliseByte(0xC4), 0xE4);
  EXPECT_EQ(ReferenceNormaliseByte(0xD6), 0xF6);
  EXPECT_EQ(ReferenceNormaliseByte(0xDC), 0xFC);
}

TEST(ReferenceScorer, GivesTheWorkedExamples) {
  EXPECT_EQ(ReferenceScore("hello", "Hello World"), 100.0);
  EXPECT_DOUBLE_EQ(ReferenceScore("hello", "help"), 41.17647058823529);
  EXPECT_DOUBLE_EQ(ReferenceScore("hello", "yellow"), 70.58823529411765);
  EXPECT_DOUBLE_EQ(ReferenceScore("hello", "hallo"), 41.17647058823529);
  EXPECT_EQ(ReferenceScore("hello", "HELLO!"), 100.0);
  EXPECT_EQ(ReferenceScore("hello", "h e l l o"), 0.0);
  EXPECT_DOUBLE_EQ(ReferenceScore("hello world", "world, hello"), 63.63636363636363);
  EXPECT_DOUBLE_EQ(ReferenceScore("hello world", "hello"), 31.818181818181817);
  EXPECT_EQ(ReferenceScore("hello world", "Hello, wonderful world"), 100.0);
  EXPECT_EQ(ReferenceScore("\xC4rger", "\xE4rger"), 100.0);
  EXPECT_EQ(ReferenceScore("\xC4rger", "\xC4RGER"), 100.0);
}

TEST(ReferenceScorer, GivesTheEdgeCases) {
  // The line's first byte stands twice in the scored text.
  EXPECT_EQ(ReferenceScore("oo", "o"), 100.0);
  EXPECT_EQ(ReferenceScore("oo", "Oo"), 100.0);
  EXPECT_EQ(ReferenceScore("ab", "xab"), 100.0);
  EXPECT_EQ(ReferenceScore("ab", "ba"), 0.0);
  // A one-byte pattern counts no window; an empty line scores 0.0 first.
  EXPECT_TRUE(std::isnan(ReferenceScore("a", "a")));
  EXPECT_EQ(ReferenceScore("a", ""), 0.0);
  // 253 bytes are scored, 254 are not.
  EXPECT_EQ(ReferenceScore("abc", "abc" + std::string(250, 'x')), 100.0);
  EXPECT_EQ(ReferenceScore("abc", "abc" + std::string(251, 'x')), 0.0);
  // The skip rule: 'b c' is passed over, 'ab cd' and 'b cde' are counted.
  EXPECT_DOUBLE_EQ(ReferenceScore("ab cdefg", "b cde"), (3.0 * 2 + 5.0 * 1) / (3.0 * 5 + 5.0 * 4) * 100.0);
  EXPECT_EQ(ReferenceScore("a,b", "xa b"), ReferenceScore("a b", "xa b"));
  // A line that begins with a blank starts its scored text with two blanks;
  // one that begins with a tab, with the tab and a blank.
  EXPECT_EQ(ReferenceScore("  a", " a"), 100.0);
  EXPECT_DOUBLE_EQ(ReferenceScore("  a", "\ta"), 2.0 / 7.0 * 100.0);
  // Everything from a NUL on is not there.
  EXPECT_EQ(ReferenceScore("hel\0zzz"s, "help\0hello"s), ReferenceScore("hel", "help"));
}

struct MaskRow {
  const char* szMask;
  const char* szName;
  int nExpected;
};

TEST(ReferenceMaskMatcher, GivesTheExampleTable) {
  for (const test_tables::MaskExample& example : test_tables::kMaskExamples) {
    EXPECT_EQ(ReferenceMaskMatches(example.pszMask, example.pszName), example.nExpected)
        << "mask '" << example.pszMask << "' name '" << example.pszName << "'";
  }
  const MaskRow rows[] = {
      {"*.txt", "A.TXT", 1},
      {"*.*", "*abc", 0},
      {"*.\xE4", "a.\xC4", 0},
      {"*.\xE4", "a.\xE4", 1},
  };
  for (const MaskRow& row : rows) {
    EXPECT_EQ(ReferenceMaskMatches(row.szMask, row.szName), row.nExpected)
        << "mask '" << row.szMask << "' name '" << row.szName << "'";
  }
}

std::vector<std::string> ReferenceTexts(std::string_view bytes) {
  std::vector<std::string> texts;
  for (const ReferenceRead& read : ReferenceReadFile(bytes).reads) texts.emplace_back(read.Text());
  return texts;
}

using Texts = std::vector<std::string>;

TEST(ReferenceReader, CutsLongLinesInto511BytePieces) {
  const std::string strLong(1100, 'x');
  EXPECT_EQ(ReferenceTexts(strLong + "\nend"),
            (Texts{strLong.substr(0, 511), strLong.substr(0, 511), strLong.substr(0, 78), "end"}));
  // A line feed right after the 511th byte gives one further, empty read.
  const std::string str511(511, 'y');
  EXPECT_EQ(ReferenceTexts(str511 + "\nend"), (Texts{str511, "", "end"}));
  EXPECT_EQ(ReferenceTexts(std::string(510, 'y') + "\r\nend"), (Texts{std::string(510, 'y'), "end"}));
  EXPECT_EQ(ReferenceTexts(str511 + "\r\nend"), (Texts{str511, "", "end"}));
}

TEST(ReferenceReader, ReadsLineEndsAsATextModeStream) {
  // The read that meets the end is a line too.
  EXPECT_EQ(ReferenceTexts(""), (Texts{""}));
  EXPECT_EQ(ReferenceTexts("a\n"), (Texts{"a", ""}));
  EXPECT_EQ(ReferenceTexts("a\r\nb\rc\r\r\nd"), (Texts{"a", "b\rc\r", "d"}));
  EXPECT_EQ(ReferenceTexts("a\nb\x1A"
                           "c\nd"),
            (Texts{"a", "b"}));
  EXPECT_TRUE(ReferenceReadFile("a\x1A").bEndedAtCtrlZ);
  EXPECT_FALSE(ReferenceReadFile("a\r\n").bEndedAtCtrlZ);
  EXPECT_EQ(ReferenceTexts("ab\0cd\nef"s), (Texts{"ab", "ef"}));
  EXPECT_EQ(ReferenceReadFile("ab\0cd\nef"s).reads[0].strRaw, "ab\0cd"s);
}

TEST(ReferenceStripper, GivesTheExamples) {
  bool bInTag = false;
  EXPECT_EQ(ReferenceStripHtmlTags("<p>Hello <b>World</b></p>", bInTag), " Hello  World  ");
  EXPECT_FALSE(bInTag);
  EXPECT_EQ(ReferenceStripHtmlTags("a > b", bInTag), "a >  b");
  EXPECT_EQ(ReferenceStripHtmlTags("<a href=x.htm", bInTag), "");
  EXPECT_TRUE(bInTag);
  EXPECT_EQ(ReferenceStripHtmlTags("", bInTag), "");
  EXPECT_TRUE(bInTag);
  EXPECT_EQ(ReferenceStripHtmlTags("title=t>Link</a> text", bInTag), " Link  text");
  EXPECT_FALSE(bInTag);
  EXPECT_EQ(ReferenceStripHtmlTags("a\rb\n", bInTag), "ab");
}

TEST(ReferenceDefaultFile, TakesTheFirstLineAsAStreamReadsIt) {
  EXPECT_EQ(ReferenceFirstLine("Wendax 0.21 Defaultfile\r\nx"), "Wendax 0.21 Defaultfile");
  EXPECT_EQ(ReferenceFirstLine("Wendax 0.21 Defaultfile"), "Wendax 0.21 Defaultfile");
  EXPECT_EQ(ReferenceFirstLine("Wendax 0.21 Defaultfile \r\n"), "Wendax 0.21 Defaultfile ");
  EXPECT_EQ(ReferenceFirstLine("Wendax 0.21 Defaultfile\r\r\n"), "Wendax 0.21 Defaultfile\r");
  EXPECT_EQ(ReferenceFirstLine("Wendax\x1A 0.21 Defaultfile"), "Wendax");
  EXPECT_EQ(ReferenceFirstLine("Wendax 0.21 Defaultfile\0junk\n"s), "Wendax 0.21 Defaultfile");
}

}  // namespace
}  // namespace wendax::fuzz
