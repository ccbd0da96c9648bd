#pragma once
// The default file's check: ParseDefaultFile takes any bytes; it parses them
// exactly when their first line, read as a text-mode stream reads it, is the
// header; and what it parsed survives writing and reading again: the same
// settings (the threshold as the hundredths it is written as) and rows, and
// writing those again gives the same bytes.
//
// Input layout: the bytes of the file.

#include <string>
#include <string_view>

#include "checks/fuzz_check.h"

namespace wendax::fuzz {

// The first line of a file holding `bytes`: up to its first line feed, the
// text ended at a 0x1A, a CR right before the line feed dropped, cut at its
// first NUL.
std::string ReferenceFirstLine(std::string_view bytes);

CheckFinding CheckDefaultFile(std::string_view input);

}  // namespace wendax::fuzz
