// JSON escaping and terminal-safe output of names and lines.

#include "cli/hit_printer.h"

#include <gtest/gtest.h>

namespace wendax {
namespace {

TEST(JsonEscape, ValidUtf8StaysAndEveryOtherByteBecomesALoneSurrogate) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},       // UTF-8 e acute
      {"caf\xE9", "caf\\udce9"},                        // Windows-1252 e acute
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},                 // euro sign
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},         // four bytes
      {"\xC0\xAF", "\\udcc0\\udcaf"},                   // overlong '/'
      {"\xED\xA0\x80", "\\udced\\udca0\\udc80"},        // encoded surrogate
      {"\xE2\x82", "\\udce2\\udc82"},                   // cut short
      {"q\"b\\s", "q\\\"b\\\\s"},
      {std::string("\x01\x1B[31m\x7F", 7), "\\u0001\\u001b[31m\\u007f"},
      {"\t\r\n", "\\t\\r\\n"},
      {"\xC2\x9B" "31m\xC2\xA0", "\\u009b31m\xC2\xA0"},  // U+009B (CSI) escaped, U+00A0 not
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(JsonEscape(input), expected) << input;
}

TEST(EscapeControlBytes, WhatATerminalTakesAsControlsDependsOnItsCharset) {
  const struct {
    const char* pszBytes;
    const char* pszEightBit;
    const char* pszUtf8;
  } kCases[] = {
      {"plain", "plain", "plain"},
      {"\x1B[2J\x7F", "\\x1B[2J\\x7F", "\\x1B[2J\\x7F"},                       // C0 and DEL always
      {"\x9B" "31m", "\\x9B31m", "\\x9B31m"},                                     // C1 byte; no UTF-8 either
      {"\xC2\x9B" "31m", "\xC2\\x9B31m", "\\xC2\\x9B31m"},                      // U+009B in UTF-8
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // valid UTF-8
      {"caf\xE9", "caf\xE9", "caf\\xE9"},                                          // Latin-1: no UTF-8
      {"\xED\xA0\x80", "\xED\xA0\\x80", "\\xED\\xA0\\x80"},                   // an encoded surrogate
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
  hit.strScoreText = "50.0";
  hit.strText = "line\x1B[31m";
  PrintStyle style;
  EXPECT_EQ(FormatHit(hit, style), "50.0\tevil\x1B]0;title\x07.txt\t3\tline\x1B[31m\n");
  style.bEscapeControls = true;
  EXPECT_EQ(FormatHit(hit, style), "50.0\tevil\\x1B]0;title\\x07.txt\t3\tline\\x1B[31m\n");
}

}  // namespace
}  // namespace wendax
