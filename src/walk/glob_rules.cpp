// Globs with braces, and the list of rules that the last match decides.

#include "walk/glob_rules.h"

#include <utility>

namespace wendax {

namespace {

// The index just past the "[...]" set that opens at glob[nOpen], or nOpen + 1
// when it is not closed (its '[' then stands for itself).
std::size_t EndOfSet(std::string_view glob, std::size_t nOpen) {
  std::size_t i = nOpen + 1;
  if (i < glob.size() && (glob[i] == '!' || glob[i] == '^')) ++i;
  if (i < glob.size() && glob[i] == ']') ++i;  // a ']' first is a member
  for (; i < glob.size(); ++i) {
    if (glob[i] == ']') return i + 1;
  }
  return nOpen + 1;
}

// Where the outermost brace group of `glob` opens and closes, and the commas
// directly inside it.
struct BraceGroup {
  std::size_t nOpen = std::string_view::npos;
  std::size_t nClose = std::string_view::npos;
  std::vector<std::size_t> commas;
};

// Finds the first outermost brace group; "" or what is wrong with the
// braces of the whole glob.
std::string FindFirstGroup(std::string_view glob, BraceGroup& group) {
  int nDepth = 0;
  for (std::size_t i = 0; i < glob.size(); ++i) {
    const char ch = glob[i];
    if (ch == '\\') {
      ++i;  // the next byte stands for itself
    } else if (ch == '[') {
      i = EndOfSet(glob, i) - 1;
    } else if (ch == '{') {
      if (nDepth++ == 0 && group.nOpen == std::string_view::npos) group.nOpen = i;
    } else if (ch == '}') {
      if (nDepth == 0) return "'}' without '{'";
      if (--nDepth == 0 && group.nClose == std::string_view::npos) group.nClose = i;
    } else if (ch == ',' && nDepth == 1 && group.nClose == std::string_view::npos) {
      group.commas.push_back(i);
    }
  }
  if (nDepth != 0) return "'{' without '}'";
  return std::string();
}

// Appends the expansions of `glob` to `alternatives`; false once there are
// too many.
bool Expand(std::string_view glob, std::vector<std::string>& alternatives) {
  BraceGroup group;
  FindFirstGroup(glob, group);  // the whole glob was checked before
  if (group.nOpen == std::string_view::npos) {
    if (alternatives.size() == kMaxAlternatives) return false;
    alternatives.emplace_back(glob);
    return true;
  }
  const std::string_view prefix = glob.substr(0, group.nOpen);
  const std::string_view suffix = glob.substr(group.nClose + 1);
  std::size_t nStart = group.nOpen + 1;
  group.commas.push_back(group.nClose);
  for (const std::size_t nEnd : group.commas) {
    std::string strOne(prefix);
    strOne += glob.substr(nStart, nEnd - nStart);
    strOne += suffix;
    if (!Expand(strOne, alternatives)) return false;
    nStart = nEnd + 1;
  }
  return true;
}

}  // namespace

std::string ExpandBraces(std::string_view glob, std::vector<std::string>& alternatives) {
  BraceGroup group;
  if (std::string strError = FindFirstGroup(glob, group); !strError.empty()) return strError;
  std::vector<std::string> expanded;
  if (!Expand(glob, expanded)) {
    return "its braces give more than " + std::to_string(kMaxAlternatives) + " alternatives";
  }
  for (std::string& strOne : expanded) alternatives.push_back(std::move(strOne));
  return std::string();
}

std::string CGlobRules::Add(std::string_view glob, bool bIgnoreCase, Braces braces) {
  Rule rule;
  if (!glob.empty() && glob.front() == '!') {
    rule.bTakes = false;
    glob.remove_prefix(1);
  }
  if (!glob.empty() && glob.back() == '/') {
    rule.bDirectoriesOnly = true;
    glob.remove_suffix(1);
  }
  if (glob.empty()) return std::string();  // matches no name
  rule.bAnchored = glob.find('/') != std::string_view::npos;
  if (!glob.empty() && glob.front() == '/') glob.remove_prefix(1);
  std::vector<std::string> alternatives;
  if (braces == Braces::kLiteral) {
    alternatives.emplace_back(glob);
  } else if (std::string strError = ExpandBraces(glob, alternatives); !strError.empty()) {
    return strError;
  }
  for (const std::string& strOne : alternatives) rule.alternatives.emplace_back(strOne, bIgnoreCase);
  m_bAnyRuleTakes = m_bAnyRuleTakes || rule.bTakes;
  m_rules.push_back(std::move(rule));
  return std::string();
}

CGlobRules::Verdict CGlobRules::Judge(std::string_view relativePath, std::string_view name, bool bDirectory) const {
  for (auto rule = m_rules.rbegin(); rule != m_rules.rend(); ++rule) {
    if (rule->bDirectoriesOnly && !bDirectory) continue;
    const std::string_view text = rule->bAnchored ? relativePath : name;
    for (const CGlobPattern& pattern : rule->alternatives) {
      if (pattern.Matches(text)) return rule->bTakes ? Verdict::kTake : Verdict::kLeave;
    }
  }
  return Verdict::kNone;
}

}  // namespace wendax
