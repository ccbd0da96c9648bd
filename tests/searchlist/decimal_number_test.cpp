// The atoi-style number reader: white space, sign, digits and the 32-bit
// wraparound that lets "%u" values come back unchanged.
#include "searchlist/decimal_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace wendax {
namespace {

// Runs two readers, one for signed and one for unsigned results, over one table of texts. For a
// given text both expected values are the same 32 bits, so -5 pairs with 4294967291, and a new row
// has to keep that pairing.
struct NumberCase {
  const char* szName;
  std::string strText;
  std::int32_t nSigned;
  std::uint32_t nBits;
};

// Shows a case by its name in test listings and failure messages.
void PrintTo(const NumberCase& c, std::ostream* pOut) { *pOut << c.szName; }

class DecimalNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DecimalNumberTest, ReadsAsAtoiWithWraparound) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(ReadDecimalNumber(c.strText), c.nSigned);
  EXPECT_EQ(ReadDecimalNumberBits(c.strText), c.nBits);
}

// Values wrap modulo 2^32: 99999999999 less 23 times 4294967296 leaves 1215752191, and -4294967295
// wraps to 1. A text without a digit right after the white space and at most one sign gives 0.
const NumberCase kNumberCases[] = {
    {"LeadingBlankAndTrailingText", " 12x", 12, 12u},
    {"Negative", "-5", -5, 4294967291u},
    {"ExplicitPlus", "+7", 7, 7u},
    {"Empty", "", 0, 0u},
    {"NoDigits", "abc", 0, 0u},
    {"SignWithoutDigits", "-", 0, 0u},
    {"TwoSigns", "+-3", 0, 0u},
    {"BlankAfterSign", "- 3", 0, 0u},
    {"AllCLocaleSpaces", " \t\n\v\f\r42", 42, 42u},
    {"NonBreakingSpaceIsNotSpace",
     "\xA0"
     "5",
     0, 0u},
    {"LeadingZeros", "007", 7, 7u},
    {"StopsAtFirstNonDigit", "37.5", 37, 37u},
    {"StopsAtInnerBlank", "12 34", 12, 12u},
    {"Uint32Max", "4294967295", -1, 4294967295u},
    {"WrapsToZero", "4294967296", 0, 0u},
    {"PastInt32Max", "2147483648", INT32_MIN, 2147483648u},
    {"Int32Min", "-2147483648", INT32_MIN, 2147483648u},
    {"ManyDigitsWrap", "99999999999", 1215752191, 1215752191u},
    {"NegatedWrap", "-4294967295", 1, 1u},
};

INSTANTIATE_TEST_SUITE_P(Cases, DecimalNumberTest, ::testing::ValuesIn(kNumberCases),
                         [](const ::testing::TestParamInfo<NumberCase>& paramInfo) {
                           // GoogleTest makes this part of the test's name, so it must be unique
                           // and hold only letters, digits or underscores.
                           return std::string(paramInfo.param.szName);
                         });

}  // namespace
}  // namespace wendax
