#pragma once
// CGlobRules: a list of globs over the paths below a directory, read as
// ignore files read their rules, the last one that matches deciding: the
// rules of -g options, and those of an ignore file.
//
// Each rule is a glob in the syntax of CGlobPattern, with these additions:
//
//   {a,b}    either alternative (nested braces too; "\{" is a brace), when
//            the rule is added with Braces::kAlternatives
//   !glob    a leading '!' makes the rule say kLeave of what the glob
//            matches; without it the rule says kTake ("\!" begins a glob
//            with a '!')
//   glob/    a trailing '/' matches directories only
//   a/b      a glob holding a '/' (besides a trailing one) is matched
//            against the path below the directory ("src/x.c"), a leading
//            '/' only anchoring it there; any other glob against the last
//            name of the path, at any depth
//
// What an entry that no rule matches means is the user's to say (see
// AnyRuleTakes). Matching one rule is linear in the path times the glob
// (see CGlobPattern); braces are expanded when a rule is added, into at
// most kMaxAlternatives globs.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/glob_pattern.h"

namespace wendax {

// Expands the braces of `glob` into `alternatives` (appended, in order:
// "a{b,c}d" gives "abd", "acd"); braces inside a "[...]" set, or after a
// '\', stand for themselves and are kept as written. Returns "" or what is
// wrong: an unclosed or unopened brace, or more than kMaxAlternatives
// alternatives.
inline constexpr std::size_t kMaxAlternatives = 1024;
std::string ExpandBraces(std::string_view glob, std::vector<std::string>& alternatives);

class CGlobRules {
 public:
  // What the rules say of one entry.
  enum class Verdict {
    kNone,   // no rule matches it
    kTake,   // the last rule that matches it takes it
    kLeave,  // the last rule that matches it leaves it out
  };

  // Whether braces in a rule are alternatives (as in -g) or stand for
  // themselves (as in ignore files).
  enum class Braces { kAlternatives, kLiteral };

  // Adds a rule; with bIgnoreCase its ASCII letters match either case.
  // Returns "" or what is wrong with it (see ExpandBraces); a rule that is
  // wrong is not added, nor one that is empty once its '!' and trailing '/'
  // are taken off (it matches no name).
  std::string Add(std::string_view glob, bool bIgnoreCase, Braces braces = Braces::kAlternatives);

  bool Empty() const { return m_rules.empty(); }
  // Whether a rule takes (has no '!'): the rules of -g then list what is
  // wanted, and a file that none matches is not.
  bool AnyRuleTakes() const { return m_bAnyRuleTakes; }

  // What the last rule that matches says of the entry `name` whose path
  // below the directory is `relativePath` (the name itself in the
  // directory), or kNone.
  Verdict Judge(std::string_view relativePath, std::string_view name, bool bDirectory) const;

 private:
  struct Rule {
    std::vector<CGlobPattern> alternatives;
    bool bTakes = true;
    bool bDirectoriesOnly = false;
    bool bAnchored = false;  // matched against the path, not the name
  };
  std::vector<Rule> m_rules;
  bool m_bAnyRuleTakes = false;
};

}  // namespace wendax
