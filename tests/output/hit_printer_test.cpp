// JSON escaping and terminal-safe output of names and lines.

#include "output/hit_printer.h"

#include "output/base64.h"

#include <gtest/gtest.h>

namespace wendax {
namespace {

// Compares the JSON, Base64 and terminal output code with exact byte strings, first the escaping
// functions alone and then whole lines from FormatHit. Tables hold raw input beside the expected
// output, so a new case is one more row. The tests of FormatHit change one PrintStyle between
// calls on the same hit, so a difference in the output comes from the style alone.
TEST(JsonEscape, ValidUtf8StaysAndEveryOtherByteBecomesAReplacementCharacter) {
  const std::string kFffd = "\xEF\xBF\xBD";
  const struct {
    std::string input;
    std::string expected;
    // Validity is judged on the input, apart from escaping: control characters are rewritten and
    // still count as valid.
    bool bValid;
  } cases[] = {
      {"plain", "plain", true},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true},            // UTF-8 e acute
      {"caf\xE9", "caf" + kFffd, false},                           // Windows-1252 e acute
      {"\xE2\x82\xAC", "\xE2\x82\xAC", true},                      // euro sign
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},              // four bytes
      {"\xC0\xAF", kFffd + kFffd, false},                          // overlong '/'
      {"\xED\xA0\x80", kFffd + kFffd + kFffd, false},              // encoded surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd, false},  // above U+10FFFF
      {"\xE2\x82", kFffd + kFffd, false},                          // cut short
      {"q\"b\\s", "q\\\"b\\\\s", true},
      {std::string("\x01\x1B[31m\x7F", 7), "\\u0001\\u001b[31m\\u007f", true},
      {"\t\r\n", "\\t\\r\\n", true},
      {"\xC2\x9B"
       "31m\xC2\xA0",
       "\\u009b31m\xC2\xA0", true},  // U+009B (CSI) escaped, U+00A0 not
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(JsonEscape(testCase.input), testCase.expected) << testCase.input;
    EXPECT_EQ(IsValidUtf8(testCase.input), testCase.bValid) << testCase.input;
  }
}

// Replacement loses the byte FF, so file_bytes carries the name's own bytes in Base64. The text is
// valid UTF-8 and gets no such field.
TEST(JsonOutput, ExactBytesGoBesideTheTextOnlyWhenItIsNotUtf8) {
  SearchHit hit;
  hit.record = HitRecord{7, 10000, "a\xFF.txt"};
  hit.dScore = 100.0;
  hit.strText = "ok \xC3\xA9";
  PrintStyle style;
  style.format = OutputFormat::kJson;
  EXPECT_EQ(FormatHit(hit, style),
            "{\"score\":100.0,\"file\":\"a\xEF\xBF\xBD.txt\",\"file_bytes\":\"Yf8udHh0\",\"line\":7,"
            "\"text\":\"ok \xC3\xA9\"}\n");
  // Without the file name both file and file_bytes go, and the count below leaves its name out
  // too.
  style.bWithFileName = false;
  EXPECT_EQ(FormatHit(hit, style), "{\"score\":100.0,\"line\":7,\"text\":\"ok \xC3\xA9\"}\n");
  std::string strCount;
  AppendFileCount(strCount, "a\xFF.txt", 3, style);
  EXPECT_EQ(strCount, "{\"count\":3}\n");
}

TEST(Base64, EncodesAsRfc4648AndDecodesBackEveryByte) {
  // Lengths 0 to 6 cover each remainder modulo 3: one byte left over ends in two padding signs,
  // two bytes in one.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [bytes, text] : vectors) {
    std::string encoded;
    AppendBase64(encoded, bytes);
    EXPECT_EQ(encoded, text);
    EXPECT_EQ(DecodeBase64(text), bytes);
  }
  std::string all;
  // The counter is an int because a char could not reach 256 to end the loop.
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  // Steps of 85 give lengths 0, 85, 170 and 255, whose remainders modulo 3 are 0, 1, 2 and 0.
  for (std::size_t nLength = 0; nLength <= all.size(); nLength += 85) {
    std::string encoded;
    AppendBase64(encoded, all.substr(0, nLength));
    EXPECT_EQ(DecodeBase64(encoded), all.substr(0, nLength));
  }
  // Refused are a group of three characters, too much padding, a character outside the alphabet
  // and padding at the front.
  for (const char* pszBad : {"Zg=", "Z===", "Zm9v!A==", "=Zm9"}) EXPECT_FALSE(DecodeBase64(pszBad)) << pszBad;
}

TEST(EscapeControlBytes, WhatATerminalTakesAsControlsDependsOnItsCharset) {
  const struct {
    const char* pszBytes;
    // Here each byte is judged alone: 80 to 9F are controls, so the euro sign E2 82 AC has its
    // middle byte escaped.
    const char* pszEightBit;
    // Here whole sequences count: the euro sign passes, while a sequence for a C1 control and
    // bytes outside valid UTF-8 are escaped byte by byte.
    const char* pszUtf8;
  } kCases[] = {
      {"plain", "plain", "plain"},
      {"\x1B[2J\x7F", "\\x1B[2J\\x7F", "\\x1B[2J\\x7F"},                 // C0 and DEL always
      {"\tif (a)\x0B\x0D", "\tif (a)\\x0B\\x0D", "\tif (a)\\x0B\\x0D"},  // but the tab
      {"\x9B"
       "31m",
       "\\x9B31m", "\\x9B31m"},  // C1 byte; no UTF-8 either
      {"\xC2\x9B"
       "31m",
       "\xC2\\x9B31m", "\\xC2\\x9B31m"},                                                      // U+009B in UTF-8
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // valid UTF-8
      {"caf\xE9", "caf\xE9", "caf\\xE9"},                                                     // Latin-1: no UTF-8
      {"\xED\xA0\x80", "\xED\xA0\\x80", "\\xED\\xA0\\x80"},                                   // an encoded surrogate
  };
  for (const auto& testCase : kCases) {
    EXPECT_EQ(EscapeControlBytes(testCase.pszBytes, TerminalCharset::kEightBit), testCase.pszEightBit);
    EXPECT_EQ(EscapeControlBytes(testCase.pszBytes, TerminalCharset::kUtf8), testCase.pszUtf8);
  }
}

TEST(EscapeControlBytes, ControlBytesCannotReachATerminal) {
  EXPECT_EQ(EscapeControlBytes("a\x1B[2Jb\x07\x7F\xE9", TerminalCharset::kEightBit), "a\\x1B[2Jb\\x07\\x7F\xE9");
  SearchHit hit;
  hit.record = HitRecord{3, 5000, "evil\x1B]0;title\x07.txt"};
  hit.dScore = 50.0;
  hit.strText = "line\x1B[31m";
  PrintStyle style;
  // Escaping is off by default, so the raw control bytes pass through.
  EXPECT_EQ(FormatHit(hit, style), "50.0\tevil\x1B]0;title\x07.txt\t3\tline\x1B[31m\n");
  style.bEscapeControls = true;
  // Only the fields are escaped; the tabs between them and the closing line feed stay.
  EXPECT_EQ(FormatHit(hit, style), "50.0\tevil\\x1B]0;title\\x07.txt\t3\tline\\x1B[31m\n");
}

}  // namespace
}  // namespace wendax
