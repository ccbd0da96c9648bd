// Rewriting ignore rules for the top of their repository.

#include "vcs/ignore_rules.h"

namespace wendax {

namespace {

// `pattern` without its trailing blanks, unless a backslash quotes them.
std::string_view TrimTrailingBlanks(std::string_view pattern) {
  std::size_t nEnd = pattern.size();
  std::size_t nLastBlank = std::string_view::npos;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == ' ') {
      if (nLastBlank == std::string_view::npos) nLastBlank = i;
    } else if (pattern[i] == '\\') {
      ++i;  // the quoted byte stays, whatever it is
      nLastBlank = std::string_view::npos;
    } else {
      nLastBlank = std::string_view::npos;
    }
  }
  if (nLastBlank != std::string_view::npos) nEnd = nLastBlank;
  return pattern.substr(0, nEnd);
}

// `strDir` as the literal start of a pattern: wildcard bytes quoted.
std::string QuotedDirectory(std::string_view strDir) {
  std::string strQuoted;
  for (const char ch : strDir) {
    if (ch == '\\' || ch == '*' || ch == '?' || ch == '[') strQuoted.push_back('\\');
    strQuoted.push_back(ch);
  }
  return strQuoted;
}

}  // namespace

std::string RebaseIgnoreRules(std::string_view rules, std::string_view strDir) {
  if (strDir.find('\n') != std::string_view::npos) return std::string();
  const std::string strPrefix = QuotedDirectory(strDir);
  std::string strRebased;
  while (!rules.empty()) {
    const std::size_t nEnd = rules.find('\n');
    std::string_view line = rules.substr(0, nEnd);
    rules.remove_prefix(nEnd == std::string_view::npos ? rules.size() : nEnd + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const bool bNegated = line.front() == '!';
    std::string_view pattern = TrimTrailingBlanks(bNegated ? line.substr(1) : line);
    if (pattern.empty() || pattern == "/") continue;

    // A '/' anywhere but at the end ties the pattern to its directory.
    const std::string_view withoutEnd = pattern.back() == '/' ? pattern.substr(0, pattern.size() - 1) : pattern;
    const bool bAnchored = withoutEnd.find('/') != std::string_view::npos;
    std::string strRule;
    if (bNegated) {
      strRule.push_back('!');
    } else if (!strPrefix.empty() && (strPrefix.front() == '#' || strPrefix.front() == '!')) {
      strRule.push_back('\\');  // not a comment, nor a negation
    }
    strRule.append(strPrefix);
    if (!bAnchored) {
      strRule.append("**/");
    } else if (!strPrefix.empty() && pattern.front() == '/') {
      pattern.remove_prefix(1);  // the prefix keeps it anchored
    }
    strRule.append(pattern);
    strRebased.append(strRule);
    strRebased.push_back('\n');
  }
  return strRebased;
}

}  // namespace wendax
