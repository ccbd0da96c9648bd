#pragma once
// CMaskMatcher: does one file name (no directory part) match a wildcard mask
// such as "*.*", "*.txt" or "*.htm*"?
//
// This is the program's own matcher with its own rules, not fnmatch(3): the
// first pass compares the whole mask with the start of the name position by
// position until the first '*'; a second pass compares the extension parts
// (what follows the last '.') the same way; a final test sets the mask's
// extension length against the name's. So "*.*" matches names without a dot,
// while "*" alone matches only names whose extension part is at most one
// byte long. Only ASCII letters fold case; every other byte matches itself.

#include <optional>
#include <string>
#include <string_view>

namespace wendax {

class CMaskMatcher {
 public:
  CMaskMatcher() = default;  // no mask: matches nothing
  explicit CMaskMatcher(std::string_view mask) : m_strMask(std::string(mask)) {}

  void SetMask(std::string_view mask) { m_strMask = std::string(mask); }
  void ClearMask() { m_strMask.reset(); }

  // 1 if the name matches the mask, else 0; always 0 without a mask.
  int Matches(std::string_view name) const;

 private:
  std::optional<std::string> m_strMask;
};

}  // namespace wendax
