// The rules by which a walk chooses its files and directories.

#include "walk/file_selection.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "text/path_names.h"

namespace wendax {

namespace {

// The globs that the braces of `glob` stand for, matched with case.
std::string PatternsOf(std::string_view glob, std::vector<CGlobPattern>& patterns) {
  std::vector<std::string> alternatives;
  // Expansion goes to a local list first, so a glob with faulty braces leaves `patterns` as it
  // was.
  if (std::string strError = ExpandBraces(glob, alternatives); !strError.empty()) return strError;
  for (const std::string& strOne : alternatives) patterns.emplace_back(strOne);
  return std::string();
}

bool AnyMatches(const std::vector<CGlobPattern>& patterns, std::string_view text) {
  for (const CGlobPattern& pattern : patterns) {
    if (pattern.Matches(text)) return true;
  }
  return false;
}

}  // namespace

std::string CFileSelection::AddGlob(std::string_view glob, bool bIgnoreCase) { return m_globs.Add(glob, bIgnoreCase); }

std::string CFileSelection::AddNameRule(std::string_view glob, bool bInclude) {
  std::vector<CGlobPattern> patterns;
  if (std::string strError = PatternsOf(glob, patterns); !strError.empty()) return strError;
  // Each brace alternative becomes a rule of its own with the same bInclude, so neither the last
  // match nor the first rule's kind depends on how a glob was expanded.
  for (CGlobPattern& pattern : patterns) m_nameRules.push_back(NameRule{std::move(pattern), bInclude});
  return std::string();
}

std::string CFileSelection::AddExcludedDirectory(std::string_view glob) {
  return PatternsOf(glob, m_excludedDirectories);
}

void CFileSelection::AddType(const NameType& type, bool bWanted) {
  TypeRule rule{{}, bWanted};
  for (const std::string_view glob : type.globs) rule.patterns.emplace_back(glob);
  m_types.push_back(std::move(rule));
  // Once set, this stays set; a later left-out type does not clear it.
  m_bTypesWanted = m_bTypesWanted || bWanted;
}

bool CFileSelection::Empty() const {
  // The size test asks whether a limit is present, so a limit of 0 bytes still counts as a rule.
  return m_nameRules.empty() && m_excludedDirectories.empty() && m_globs.Empty() && m_types.empty() && !m_nMaxFileSize;
}

bool CFileSelection::NameRulesTakeFile(std::string_view name) const {
  // Searching from the back makes the last match win. With include "*.c" then exclude "test*.c",
  // "test1.c" is left out and "main.c" is taken; "notes.txt" matches neither and is left out
  // because the first rule is an include.
  for (auto rule = m_nameRules.rbegin(); rule != m_nameRules.rend(); ++rule) {
    if (rule->pattern.Matches(name)) return rule->bInclude;
  }
  return m_nameRules.empty() || !m_nameRules.front().bInclude;
}

bool CFileSelection::NameRulesTakeDirectory(std::string_view name) const {
  return !AnyMatches(m_excludedDirectories, name);
}

SelectionVerdict CFileSelection::TypesJudge(std::string_view name) const {
  bool bWanted = false;
  for (const TypeRule& rule : m_types) {
    if (!AnyMatches(rule.patterns, name)) continue;
    // A left-out type decides at once, while a wanted one is only noted, since a later rule may
    // still leave the file out. The order in which types were added therefore does not matter.
    if (!rule.bWanted) return SelectionVerdict::kLeave;
    bWanted = true;
  }
  return bWanted || !m_bTypesWanted ? SelectionVerdict::kTake : SelectionVerdict::kLeave;
}

SelectionVerdict CFileSelection::ForDirectory(std::string_view relativePath, std::string_view name) const {
  if (!NameRulesTakeDirectory(name)) return SelectionVerdict::kLeave;
  switch (m_globs.Judge(relativePath, name, true)) {
    case CGlobRules::Verdict::kTake: return SelectionVerdict::kTakeAlways;
    case CGlobRules::Verdict::kLeave: return SelectionVerdict::kLeave;
    case CGlobRules::Verdict::kNone: break;
  }
  // Unlike ForFile, this does not ask AnyRuleTakes: with only the glob "*.c", a directory "src"
  // matches nothing but must be entered to reach "src/main.c".
  return SelectionVerdict::kTake;
}

SelectionVerdict CFileSelection::ForFile(std::string_view relativePath, std::string_view name, int nDirFd) const {
  if (!NameRulesTakeFile(name)) return SelectionVerdict::kLeave;
  SelectionVerdict verdict = SelectionVerdict::kTake;
  switch (m_globs.Judge(relativePath, name, false)) {
    // This breaks instead of returning so that the size limit below still applies to a file a glob
    // took.
    case CGlobRules::Verdict::kTake: verdict = SelectionVerdict::kTakeAlways; break;
    case CGlobRules::Verdict::kLeave: return SelectionVerdict::kLeave;
    case CGlobRules::Verdict::kNone:
      // Once a glob takes files, the globs list what is wanted.
      if (m_globs.AnyRuleTakes()) return SelectionVerdict::kLeave;
      // Types are asked only when no glob matched and none takes files.
      verdict = TypesJudge(name);
      break;
  }
  if (verdict != SelectionVerdict::kLeave && m_nMaxFileSize) {
    // The size of what the name leads to, a link's target: what would be read.
    const std::string strName(name);
    struct stat status {};
    // The comparison is strict: with a limit of 100, a file of 100 bytes stays and one of 101 is
    // left out. If fstatat fails, the size is unknown and the earlier verdict stands.
    if (::fstatat(nDirFd, strName.c_str(), &status, 0) == 0 &&
        static_cast<std::uint64_t>(status.st_size) > *m_nMaxFileSize) {
      return SelectionVerdict::kLeave;
    }
  }
  return verdict;
}

bool CFileSelection::TakesNamedFile(std::string_view path) const { return NameRulesTakeFile(BaseNameOf(path)); }

bool CFileSelection::TakesNamedDirectory(std::string_view path) const {
  // "docs/" names the directory docs.
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // The loop stops at one character, so "/" stays whole, while "docs//" is judged as "docs".
  return NameRulesTakeDirectory(BaseNameOf(path));
}

}  // namespace wendax
