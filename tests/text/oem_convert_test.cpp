// The DOS code page 850 to Windows-1252 conversion.

#include "text/oem_convert.h"

#include <gtest/gtest.h>

namespace wendax {
namespace {

TEST(OemToAnsi, ConvertsLettersAndKeepsAsciiAndLength) {
  const std::pair<unsigned char, unsigned char> cases[] = {
      {'A', 'A'},   {0x00, 0x00}, {0x7F, 0x7F}, {0x84, 0xE4},  // a umlaut
      {0x8E, 0xC4}, {0x94, 0xF6}, {0x99, 0xD6}, {0x81, 0xFC},  // umlauts
      {0x9A, 0xDC}, {0xE1, 0xDF}, {0x82, 0xE9}, {0xA4, 0xF1},  // sharp s, e acute, n tilde
      {0x9C, 0xA3}, {0xD5, 'i'},  {0xB3, '|'},  {0xC4, '-'},   // pound, dotless i, box lines
      {0xC5, '+'},  {0xDB, '_'},  {0xFF, 0xA0},                // box cross, block, no-break space
  };
  for (const auto& [from, to] : cases) EXPECT_EQ(OemToAnsiByte(from), to) << int{from};

  std::string text = "K\x84se \x99l";
  OemToAnsi(text);
  EXPECT_EQ(text, "K\xE4se \xD6l");
}

}  // namespace
}  // namespace wendax
