// The exact-string comparison of the list box.

#include "platform/list_box.h"

namespace wendax {

namespace {

char LowerAscii(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; }

}  // namespace

bool EqualsIgnoringCase(std::string_view first, std::string_view second) {
  if (first.size() != second.size()) return false;
  for (std::size_t n = 0; n < first.size(); ++n) {
    if (LowerAscii(first[n]) != LowerAscii(second[n])) return false;
  }
  return true;
}

}  // namespace wendax
