#pragma once
// CIgnoreRules: the rules of one ignore file, in gitignore syntax, and what
// they say about a path below the file's directory.
//
// One rule a line; a line feed ends a line, a carriage return before it is
// dropped, and a UTF-8 byte order mark at the start is passed over. Empty
// lines and lines beginning with '#' hold no rule; trailing blanks are
// dropped unless a '\' quotes them. Each rule is read and matched as the
// rules of -g are (CGlobRules, with braces standing for themselves): a
// leading '!' makes the rule keep what it matches ('\!' and '\#' begin a
// pattern with those bytes); a trailing '/' makes it match directories
// only. A pattern without any other '/' is matched against a path's last
// name, at any depth; one with a '/' (a leading one is dropped) against the
// whole path below the file's directory. The patterns are CGlobPattern's;
// the last rule that matches decides.

#include <string_view>

#include "walk/glob_rules.h"

namespace wendax {

enum class IgnoreDecision {
  kUndecided,  // no rule matches
  kIgnored,
  kKept,  // a negated rule matches
};

class CIgnoreRules {
 public:
  CIgnoreRules() = default;
  // The rules of the file text `rules`; with `bIgnoreCase`, ASCII letters
  // match in either case (git's core.ignoreCase).
  CIgnoreRules(std::string_view rules, bool bIgnoreCase);

  // What the last rule that matches `path` says: a path below the file's
  // directory, without a leading or trailing '/', naming a directory when
  // `bDirectory`.
  IgnoreDecision Decide(std::string_view path, bool bDirectory) const;

  bool Empty() const { return m_rules.Empty(); }

 private:
  CGlobRules m_rules;  // a rule that "takes" is one that ignores
};

}  // namespace wendax
