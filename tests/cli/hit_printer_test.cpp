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
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(JsonEscape(input), expected) << input;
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
