#pragma once
// The mask matcher's check: CMaskMatcher::Matches against a matcher written
// here from the mask rules, over every pairing of a few masks and names, with
// the invariants that ASCII letter case on either side changes nothing, that
// a matcher given a new mask answers as a new matcher would, and that a
// matcher without a mask matches nothing.
//
// Input layout: texts separated by NUL bytes (names never hold one); each of
// the first kMaxTexts texts is tried as the mask against each as the name.

#include <cstddef>
#include <string_view>

#include "checks/fuzz_check.h"

namespace wendax::fuzz {

inline constexpr std::size_t kMaxMaskTexts = 12;

// 1 if `name` matches `mask` by the rules, else 0.
int ReferenceMaskMatches(std::string_view mask, std::string_view name);

CheckFinding CheckMaskMatcher(std::string_view input);

}  // namespace wendax::fuzz
