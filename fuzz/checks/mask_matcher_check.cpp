// The mask matcher's check and the reference matcher it is held against.
//
// The reference walks a part of the mask against a part of the name with one
// helper that says how the walk ended, and finds each extension start with a
// forward scan, so that it shares neither structure nor helpers with the
// engine's matcher.

#include "checks/mask_matcher_check.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "text/mask_matcher.h"

namespace wendax::fuzz {

namespace {

// The ASCII capitals and nothing else fold to lower case.
constexpr std::array<unsigned char, 256> kFolded = [] {
  std::array<unsigned char, 256> folded{};
  for (std::size_t i = 0; i < folded.size(); ++i) folded[i] = static_cast<unsigned char>(i);
  for (std::size_t c = 'A'; c <= 'Z'; ++c) folded[c] = static_cast<unsigned char>(c + ('a' - 'A'));
  return folded;
}();

unsigned char Folded(char c) { return kFolded[static_cast<unsigned char>(c)]; }

// Just behind the last '.', or 0 without one.
std::ptrdiff_t ExtensionStartOf(std::string_view text) {
  std::ptrdiff_t nStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') nStart = static_cast<std::ptrdiff_t>(i) + 1;
  }
  return nStart;
}

// How a walk of the mask from one index against the name from another ended.
enum class WalkEnd {
  kMaskDone,      // every mask byte was matched
  kNameTooShort,  // the name had no byte left at a mask byte's position
  kStar,          // a '*' that is not equal to the name's byte stopped the walk
  kMismatch,      // any other unequal byte
};

WalkEnd WalkPart(std::string_view mask, std::ptrdiff_t nMaskFrom, std::string_view name, std::ptrdiff_t nNameFrom) {
  const auto nMaskLength = static_cast<std::ptrdiff_t>(mask.size());
  const auto nNameLength = static_cast<std::ptrdiff_t>(name.size());
  for (std::ptrdiff_t j = nMaskFrom, k = nNameFrom; j < nMaskLength; ++j, ++k) {
    if (k >= nNameLength) return WalkEnd::kNameTooShort;
    const char m = mask[static_cast<std::size_t>(j)];
    if (Folded(m) == Folded(name[static_cast<std::size_t>(k)])) continue;
    if (m == '?') continue;
    return m == '*' ? WalkEnd::kStar : WalkEnd::kMismatch;
  }
  return WalkEnd::kMaskDone;
}

std::vector<std::string_view> SplitAtNul(std::string_view input, std::size_t nMaxTexts) {
  std::vector<std::string_view> texts;
  for (;;) {
    const std::size_t nNul = input.find('\0');
    texts.push_back(input.substr(0, nNul));
    if (nNul == std::string_view::npos || texts.size() == nMaxTexts) return texts;
    input.remove_prefix(nNul + 1);
  }
}

std::string WithAsciiCase(std::string_view text, bool bUpper) {
  std::string strOut(text);
  for (char& c : strOut) {
    if (bUpper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!bUpper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return strOut;
}

CheckFinding Disagreement(const char* pszWhat, std::string_view mask, std::string_view name, int nEngine,
                          int nExpected) {
  return std::string(pszWhat) + " for the mask " + Escaped(mask) + " and the name " + Escaped(name) + ": " +
         std::to_string(nEngine) + ", expected " + std::to_string(nExpected);
}

}  // namespace

int ReferenceMaskMatches(std::string_view mask, std::string_view name) {
  const auto nMaskLength = static_cast<std::ptrdiff_t>(mask.size());
  const auto nNameLength = static_cast<std::ptrdiff_t>(name.size());
  const std::ptrdiff_t nMaskExt = ExtensionStartOf(mask);
  const std::ptrdiff_t nNameExt = ExtensionStartOf(name);

  // First the whole mask from the start of the name.
  const WalkEnd first = WalkPart(mask, 0, name, 0);
  if (first == WalkEnd::kNameTooShort || first == WalkEnd::kMismatch) return 0;

  // Then the extension parts, when the mask has one.
  if (nMaskExt != 0) {
    if (nNameExt == 0) return mask.substr(static_cast<std::size_t>(nMaskExt)) == "*" ? 1 : 0;
    switch (WalkPart(mask, nMaskExt, name, nNameExt)) {
      case WalkEnd::kNameTooShort:
      case WalkEnd::kMismatch: return 0;
      case WalkEnd::kStar: return 1;
      case WalkEnd::kMaskDone: break;
    }
  }

  // The mask's extension part must be at least as long as the name's.
  return nMaskLength - nMaskExt >= nNameLength - nNameExt ? 1 : 0;
}

CheckFinding CheckMaskMatcher(std::string_view input) {
  const std::vector<std::string_view> texts = SplitAtNul(input, kMaxMaskTexts);

  // A matcher without a mask, one whose mask was taken away, and one that is
  // given every mask in turn.
  const CMaskMatcher noMask;
  CMaskMatcher cleared("*.*");
  cleared.ClearMask();
  CMaskMatcher reused("*.*");

  for (const std::string_view mask : texts) {
    const CMaskMatcher matcher(mask);
    const CMaskMatcher upperMask(WithAsciiCase(mask, true));
    const CMaskMatcher lowerMask(WithAsciiCase(mask, false));
    reused.SetMask(mask);
    for (const std::string_view name : texts) {
      const int nExpected = ReferenceMaskMatches(mask, name);
      const int nMatches = matcher.Matches(name);
      if (nMatches != nExpected) return Disagreement("Matches", mask, name, nMatches, nExpected);
      const int nReused = reused.Matches(name);
      if (nReused != nExpected) return Disagreement("Matches after SetMask", mask, name, nReused, nExpected);

      const std::string upperName = WithAsciiCase(name, true);
      const std::string lowerName = WithAsciiCase(name, false);
      const int nUpperLower = upperMask.Matches(lowerName);
      if (nUpperLower != nExpected) {
        return Disagreement("Matches of the upper-case mask and the lower-case name", mask, name, nUpperLower,
                            nExpected);
      }
      const int nLowerUpper = lowerMask.Matches(upperName);
      if (nLowerUpper != nExpected) {
        return Disagreement("Matches of the lower-case mask and the upper-case name", mask, name, nLowerUpper,
                            nExpected);
      }
    }
  }

  for (const std::string_view name : texts) {
    if (noMask.Matches(name) != 0) return "A matcher without a mask matches " + Escaped(name);
    if (cleared.Matches(name) != 0) return "A matcher whose mask was cleared matches " + Escaped(name);
  }
  return {};
}

}  // namespace wendax::fuzz
