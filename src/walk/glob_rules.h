#pragma once
// CGlobRules: a list of globs that choose the files and directories of a
// walk, read as ignore files read their rules, the last one that matches
// deciding.
//
// Each rule is a glob in the syntax of CGlobPattern, with these additions:
//
//   {a,b}    either alternative (nested braces too; "\{" is a brace)
//   !glob    a leading '!' leaves out what the glob matches; without it the
//            glob takes what it matches
//   glob/    a trailing '/' matches directories only
//   a/b      a glob holding a '/' (besides a trailing one) is matched
//            against the path below the start of the walk ("src/x.c"), a
//            leading '/' only anchoring it there; any other glob against
//            the bare name, at any depth
//
// A file that no rule matches is left out as soon as one rule takes
// (without '!'): the rules then list what is wanted. A directory that no
// rule matches is always entered, so that the files below it meet the
// rules; a directory a rule leaves out is not entered at all.
//
// Matching one rule is linear in the path times the glob (see
// CGlobPattern); braces are expanded when a rule is added, into at most
// kMaxAlternatives globs.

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

  // Adds a rule; with bIgnoreCase its ASCII letters match either case.
  // Returns "" or what is wrong with it (see ExpandBraces); a rule that is
  // wrong is not added.
  std::string Add(std::string_view glob, bool bIgnoreCase);

  bool Empty() const { return m_rules.empty(); }

  // The verdict on the entry `name` whose path below the start of the walk
  // is `relativePath` (the name itself in the start directory). For a file
  // that no rule matches it is kLeave when a rule takes, else kNone.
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
