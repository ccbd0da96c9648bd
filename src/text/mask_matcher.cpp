// CMaskMatcher::Matches: the program's wildcard rules, a pass over the whole
// mask from the start of the name, a pass over the extension parts, and a
// length test of the extension parts.

#include "text/mask_matcher.h"

#include <cstddef>

#include "text/ascii_case.h"

namespace wendax {

namespace {

// Index just behind the last '.', or 0 when there is no '.'.
std::size_t ExtensionStart(std::string_view text) {
  const std::size_t nDot = text.rfind('.');
  return nDot == std::string_view::npos ? 0 : nDot + 1;
}

}  // namespace

int CMaskMatcher::Matches(std::string_view name) const {
  if (!m_strMask) {
    return 0;
  }
  const std::string_view mask = *m_strMask;
  const std::size_t nMaskLen = mask.size();
  const std::size_t nNameLen = name.size();
  const std::size_t nMaskExt = ExtensionStart(mask);
  const std::size_t nNameExt = ExtensionStart(name);

  // The whole mask against the start of the name, up to the first '*'.
  for (std::size_t j = 0; j < nMaskLen; ++j) {
    if (j >= nNameLen) {
      return 0;
    }
    if (LowerAscii(mask[j]) == LowerAscii(name[j]) || mask[j] == '?') {
      continue;
    }
    if (mask[j] == '*') {
      break;
    }
    return 0;
  }

  if (nMaskExt != 0) {
    if (nNameExt == 0) {
      return mask.substr(nMaskExt) == "*" ? 1 : 0;
    }
    // The mask's extension part against the name's, up to the first '*'.
    for (std::size_t j = nMaskExt; j < nMaskLen; ++j) {
      const std::size_t k = nNameExt + (j - nMaskExt);
      if (k >= nNameLen) {
        return 0;
      }
      if (LowerAscii(mask[j]) == LowerAscii(name[k]) || mask[j] == '?') {
        continue;
      }
      return mask[j] == '*' ? 1 : 0;
    }
  }

  // The mask's extension part must be at least as long as the name's.
  return (nMaskLen - nMaskExt) >= (nNameLen - nNameExt) ? 1 : 0;
}

}  // namespace wendax
