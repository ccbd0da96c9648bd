#pragma once
// The tag stripping's check: StripHtmlTags over a sequence of lines, with
// the in-tag flag carried from one line to the next, against a stripper
// written here from the rules; and its invariants: no '<', CR or LF is left,
// and an empty line changes nothing, the flag included.
//
// Input layout: the lines, separated by NUL bytes (a read never holds one).
// The lines are stripped once starting outside a tag, as a new file starts,
// and once starting inside one.

#include <string>
#include <string_view>

#include "checks/fuzz_check.h"

namespace wendax::fuzz {

// `line` stripped by the rules; `bInTag` says on entry and on return whether
// the text is inside a tag.
std::string ReferenceStripHtmlTags(std::string_view line, bool& bInTag);

CheckFinding CheckHtmlStrip(std::string_view input);

}  // namespace wendax::fuzz
