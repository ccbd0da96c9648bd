#pragma once
// What the fuzz checks share. A check takes the bytes of one input, puts the
// engine through it next to a plain version written from the rules, and
// returns what disagreed, or an empty text when everything agreed. The
// libFuzzer programs abort on a finding, so that libFuzzer keeps the input;
// the regression test of the ordinary build reports it as a failure of that
// input.

#include <cstddef>
#include <string>
#include <string_view>

namespace wendax::fuzz {

// Empty when the input passed; otherwise the first disagreement, in words.
using CheckFinding = std::string;

using CheckFunction = CheckFinding (*)(std::string_view input);

// `bytes` for a message: printable ASCII as it is, everything else as \xNN,
// at most nMaxBytes of them followed by "..." and the full length.
std::string Escaped(std::string_view bytes, std::size_t nMaxBytes = 96);

}  // namespace wendax::fuzz
