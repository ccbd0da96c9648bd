// ClassifyFile: "*.txt" is text, "*.htm" and "*.html" are HTML, the rest is
// not searched while Check type is on.

#include "text/file_type.h"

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
  CMaskMatcher matcher("*.txt");
  if (matcher.Matches(fileName)) return FILETYPE_TEXT;
  matcher.SetMask("*.htm");
  if (matcher.Matches(fileName)) return FILETYPE_HTML;
  matcher.SetMask("*.html");
  if (matcher.Matches(fileName)) return FILETYPE_HTML;
  return FILETYPE_NONE;
}

}  // namespace wendax
