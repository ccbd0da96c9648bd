// Reading the rules of an ignore file and matching paths against them.

#include "vcs/ignore_rules.h"

namespace wendax {

namespace {

// `pattern` without its trailing blanks, unless a backslash quotes them.
std::string_view TrimTrailingBlanks(std::string_view pattern) {
  // Holds where the current run of unquoted blanks began, and any other byte resets it. For "a b"
  // followed by two blanks it is 1, is reset at 'b', then stays 3, so the first three bytes
  // remain.
  std::size_t nLastBlank = std::string_view::npos;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == ' ') {
      if (nLastBlank == std::string_view::npos) nLastBlank = i;
    } else if (pattern[i] == '\\') {
      // Stepping over the quoted byte keeps a quoted blank from starting a run.
      if (++i == pattern.size()) return pattern;  // a '\' at the end keeps everything
      nLastBlank = std::string_view::npos;
    } else {
      nLastBlank = std::string_view::npos;
    }
  }
  return nLastBlank == std::string_view::npos ? pattern : pattern.substr(0, nLastBlank);
}

}  // namespace

CIgnoreRules::CIgnoreRules(std::string_view rules, bool bIgnoreCase) {
  constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
  if (rules.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) rules.remove_prefix(kUtf8ByteOrderMark.size());
  while (!rules.empty()) {
    const std::size_t nEnd = rules.find('\n');
    std::string_view line = rules.substr(0, nEnd);
    // Without the npos case, nEnd + 1 would wrap to 0 on a last line that has no line feed, and
    // the loop would never end.
    rules.remove_prefix(nEnd == std::string_view::npos ? rules.size() : nEnd + 1);
    // Must come before the blanks are trimmed, since a carriage return left at the end would end
    // their run.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    m_rules.Add(TrimTrailingBlanks(line), bIgnoreCase, CGlobRules::Braces::kLiteral);
  }
}

IgnoreDecision CIgnoreRules::Decide(std::string_view path, bool bDirectory) const {
  const std::size_t nSlash = path.rfind('/');
  const std::string_view lastName = nSlash == std::string_view::npos ? path : path.substr(nSlash + 1);
  switch (m_rules.Judge(path, lastName, bDirectory)) {
    case CGlobRules::Verdict::kTake: return IgnoreDecision::kIgnored;
    case CGlobRules::Verdict::kLeave: return IgnoreDecision::kKept;
    case CGlobRules::Verdict::kNone: break;
  }
  // Lets the caller go on to the next lower-ranking set of rules.
  return IgnoreDecision::kUndecided;
}

}  // namespace wendax
