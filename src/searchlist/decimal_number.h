#pragma once
// Reads a decimal number from a line of the default file the way the C
// runtime's atoi does, with the 32-bit wraparound the file format relies on.

#include <cstdint>
#include <string_view>

namespace wendax {

// Skips leading white space (as isspace in the C locale: blank, \t, \n, \v,
// \f, \r), takes one optional '+' or '-', then the decimal digits up to the
// first byte that is not a digit; no digits give 0. The value is accumulated
// in 32 bits and wraps around without any overflow test, so "4294967295"
// gives -1 and "4294967296" gives 0, and an unsigned value written with "%u"
// comes back as the same 32-bit pattern.
std::int32_t ReadDecimalNumber(std::string_view text);

// The same number as its unsigned 32-bit pattern.
std::uint32_t ReadDecimalNumberBits(std::string_view text);

}  // namespace wendax
