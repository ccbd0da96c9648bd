// ClassifyFile: "*.txt" is text, "*.htm" and "*.html" are HTML, the rest is
// not searched while Check type is on.

#include "text/file_type.h"

#include <iterator>

#include "text/ascii_case.h"
#include "text/mask_matcher.h"

namespace wendax {

namespace {

std::string_view LastComponent(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) return name.substr(separator + 1);
  // A bare "C:name" keeps no drive either.
  const bool bHasDrive = name.size() >= 2 && name[1] == ':' && IsAsciiLetter(static_cast<unsigned char>(name[0]));
  return bHasDrive ? name.substr(2) : name;
}

}  // namespace

int ClassifyFile(std::string_view name) {
  const std::string_view fileName = LastComponent(name);
  CMaskMatcher matcher;
  for (const TypeMask& typeMask : kTypeMasks) {
    matcher.SetMask(typeMask.pszMask);
    if (matcher.Matches(fileName)) return typeMask.type;
  }
  return FILETYPE_NONE;
}

std::string SearchedTypesText(std::string_view strConjunction, bool bAsMasks) {
  std::string strText;
  const std::size_t nTypes = std::size(kTypeMasks);
  for (std::size_t i = 0; i < nTypes; ++i) {
    if (i > 0 && i + 1 == nTypes) {
      strText.append(" ").append(strConjunction).append(" ");
    } else if (i > 0) {
      strText.append(", ");
    }
    const std::string_view mask = kTypeMasks[i].pszMask;
    strText.append(bAsMasks ? mask : mask.substr(1));
  }
  return strText;
}

}  // namespace wendax
