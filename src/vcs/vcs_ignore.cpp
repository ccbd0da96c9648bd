// Leaving out of a walk what git ignores: the repositories found through
// libgit2, the rules read and matched here.

#include "vcs/vcs_ignore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "vcs/ignore_rules.h"
#include "vcs/libgit2_library.h"

namespace wendax {

namespace {

// The directories of version control systems, never entered.
bool IsVcsDirectory(std::string_view name) { return name == ".git" || name == ".hg" || name == ".svn"; }

using Git = Libgit2Functions;

struct FreeRepository {
  decltype(Git::pfnRepositoryFree) pfnFree = nullptr;
  void operator()(git_repository* pRepo) const { pfnFree(pRepo); }
};
using Repository = std::unique_ptr<git_repository, FreeRepository>;

// The repository `strDir` (absolute, resolved) belongs to; with bSearchUp
// also one found above it, as git finds it. None for a bare one.
Repository OpenRepository(const Git& git, const std::string& strDir, bool bSearchUp) {
  git_repository* pRepo = nullptr;
  const unsigned nFlags = bSearchUp ? 0u : static_cast<unsigned>(GIT_REPOSITORY_OPEN_NO_SEARCH);
  if (git.pfnRepositoryOpenExt(&pRepo, strDir.c_str(), nFlags, nullptr) != 0) return nullptr;
  Repository repo(pRepo, FreeRepository{git.pfnRepositoryFree});
  if (git.pfnRepositoryWorkdir(pRepo) == nullptr) return nullptr;  // bare: no files of its own
  return repo;
}

// How an ignore file is opened: one in a work tree is not followed when it
// is a symbolic link, as git does not follow it; the files named by the
// configuration and the repository are.
enum class LinkRule { kFollow, kDoNotFollow };

// The text of the file `name` in the directory open as `nDirFd`, if there is
// such a regular file. It is opened without blocking and read only once it
// is known to be a regular file, so that a FIFO by that name never holds
// the walk up.
bool ReadSmallFile(int nDirFd, const char* name, std::string& strText, LinkRule links) {
  const int nFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == LinkRule::kDoNotFollow ? O_NOFOLLOW : 0);
  const int nFd = ::openat(nDirFd, name, nFlags);
  if (nFd < 0) return false;
  struct stat status {};
  // An ignore file is small; anything else by that name is passed over.
  constexpr off_t kMaxIgnoreFileSize = 16 * 1024 * 1024;
  bool bRead = ::fstat(nFd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxIgnoreFileSize;
  strText.clear();
  char buffer[65536];
  while (bRead) {
    const ssize_t nRead = ::read(nFd, buffer, sizeof buffer);
    if (nRead == 0) break;
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0) {
      bRead = false;
      break;
    }
    strText.append(buffer, static_cast<std::size_t>(nRead));
  }
  ::close(nFd);
  return bRead;
}

// git's default for core.excludesFile: $XDG_CONFIG_HOME/git/ignore, or
// ~/.config/git/ignore.
std::string DefaultExcludesFile() {
  const char* pszConfigHome = std::getenv("XDG_CONFIG_HOME");
  if (pszConfigHome != nullptr && *pszConfigHome != '\0') return std::string(pszConfigHome) + "/git/ignore";
  const char* pszHome = std::getenv("HOME");
  return pszHome != nullptr ? std::string(pszHome) + "/.config/git/ignore" : std::string();
}

// The rules that hold in a whole repository, or in a tree outside any, as
// git ranks them: below those of every ignore file in the tree, the
// repository's info/exclude, then the user's core.excludesFile.
struct WideRules {
  bool bIgnoreCase = false;  // core.ignoreCase
  CIgnoreRules infoExclude;
  CIgnoreRules excludesFile;
};

// The wide rules of `pRepo`, or, without one, those the user's
// configuration gives.
std::shared_ptr<const WideRules> ReadWideRules(const Git& git, git_repository* pRepo) {
  auto rules = std::make_shared<WideRules>();
  git_config* pConfig = nullptr;
  const int nOpened =
      pRepo != nullptr ? git.pfnRepositoryConfigSnapshot(&pConfig, pRepo) : git.pfnConfigOpenDefault(&pConfig);
  std::string strExcludes = DefaultExcludesFile();
  if (nOpened == 0) {
    git_buf path{};
    if (git.pfnConfigGetPath(&path, pConfig, "core.excludesfile") == 0) strExcludes = path.ptr;
    git.pfnBufDispose(&path);
    int nIgnoreCase = 0;
    if (pRepo != nullptr && git.pfnConfigGetBool(&nIgnoreCase, pConfig, "core.ignorecase") == 0) {
      rules->bIgnoreCase = nIgnoreCase != 0;
    }
    git.pfnConfigFree(pConfig);
  }
  std::string strText;
  if (!strExcludes.empty() && ReadSmallFile(AT_FDCWD, strExcludes.c_str(), strText, LinkRule::kFollow)) {
    rules->excludesFile = CIgnoreRules(strText, rules->bIgnoreCase);
  }
  if (pRepo != nullptr) {
    const std::string strInfoExclude = std::string(git.pfnRepositoryCommondir(pRepo)) + "info/exclude";
    if (ReadSmallFile(AT_FDCWD, strInfoExclude.c_str(), strText, LinkRule::kFollow)) {
      rules->infoExclude = CIgnoreRules(strText, rules->bIgnoreCase);
    }
  }
  return rules;
}

// The rules of one directory's ignore files, which hold for the paths below
// it: its ".ignore" file ranks above its ".gitignore".
struct DirectoryRules {
  std::size_t nDirLength;  // of the directory's path below the top, "" or ending in '/'
  CIgnoreRules ignore;
  CIgnoreRules gitignore;
};

// The rules of the directory open as `nDirFd`, `nDirLength` bytes below the
// top; none when it has no ignore file.
std::shared_ptr<const DirectoryRules> ReadDirectoryRules(int nDirFd, std::size_t nDirLength, bool bIgnoreCase) {
  auto rules = std::make_shared<DirectoryRules>();
  rules->nDirLength = nDirLength;
  std::string strText;
  if (ReadSmallFile(nDirFd, ".ignore", strText, LinkRule::kDoNotFollow)) {
    rules->ignore = CIgnoreRules(strText, bIgnoreCase);
  }
  if (ReadSmallFile(nDirFd, ".gitignore", strText, LinkRule::kDoNotFollow)) {
    rules->gitignore = CIgnoreRules(strText, bIgnoreCase);
  }
  if (rules->ignore.Empty() && rules->gitignore.Empty()) return nullptr;
  return rules;
}

// Where the walk stands, for one directory: the rules that decide there.
struct Level {
  std::shared_ptr<const WideRules> wide;  // null: nothing is left out (the start could not be resolved)
  // The ignore files of the directories from the top down to this one, as
  // far as they hold any rule: a path is checked against these only, the
  // deepest first, as git checks it.
  std::vector<std::shared_ptr<const DirectoryRules>> chain;
  std::string strDirInRepo;  // this directory below the top: "" or ending in '/'
  std::string strPath;       // this directory's absolute, resolved path
  bool bAllIgnored = false;  // the start lies in a directory git ignores
};

// What the rules of `level` say of `path` (below the top).
IgnoreDecision Decide(const Level& level, std::string_view path, bool bDirectory) {
  for (auto it = level.chain.rbegin(); it != level.chain.rend(); ++it) {
    const std::string_view below = path.substr((*it)->nDirLength);
    for (const CIgnoreRules* pRules : {&(*it)->ignore, &(*it)->gitignore}) {
      const IgnoreDecision decision = pRules->Decide(below, bDirectory);
      if (decision != IgnoreDecision::kUndecided) return decision;
    }
  }
  const IgnoreDecision decision = level.wide->infoExclude.Decide(path, bDirectory);
  if (decision != IgnoreDecision::kUndecided) return decision;
  return level.wide->excludesFile.Decide(path, bDirectory);
}

class CVcsIgnoreFilter final : public CWalkFilter {
 public:
  CVcsIgnoreFilter(const Git& git, std::string strStartDir) : m_git(git), m_strStartDir(std::move(strStartDir)) {}

  void EnterDirectory(int nDepth, int nDirFd, const std::string& strName) override {
    m_levels.resize(static_cast<std::size_t>(nDepth));
    if (nDepth == 0) {
      m_levels.push_back(StartLevel());
    } else {
      const Level& parent = m_levels.back();
      Level level{parent.wide, parent.chain, parent.strDirInRepo + strName + "/", parent.strPath + "/" + strName};
      struct stat status {};
      if (parent.wide && ::fstatat(nDirFd, ".git", &status, AT_SYMLINK_NOFOLLOW) == 0) {
        // A repository of its own (nested, or a submodule): its rules, not
        // the outer ones, decide below it.
        if (Repository nested = OpenRepository(m_git, level.strPath, false)) {
          level.wide = ReadWideRules(m_git, nested.get());
          level.chain.clear();
          level.strDirInRepo.clear();
        }
      }
      m_levels.push_back(std::move(level));
    }
    Level& level = m_levels.back();
    if (!level.wide) return;
    if (auto rules = ReadDirectoryRules(nDirFd, level.strDirInRepo.size(), level.wide->bIgnoreCase)) {
      level.chain.push_back(std::move(rules));
    }
  }

  bool Excludes(int nDepth, const std::string& strName, bool bDirectory) override {
    if (bDirectory && IsVcsDirectory(strName)) return true;
    if (static_cast<std::size_t>(nDepth) >= m_levels.size()) return false;
    const Level& level = m_levels[static_cast<std::size_t>(nDepth)];
    if (!level.wide) return false;
    if (level.bAllIgnored) return true;
    m_strPath.assign(level.strDirInRepo).append(strName);
    return Decide(level, m_strPath, bDirectory) == IgnoreDecision::kIgnored;
  }

 private:
  // The start directory: in the repository found from it upwards, whose
  // directories above it give their rules first (and leave it out whole
  // when they ignore it or a directory on the way down to it); else in a
  // tree of its own, whose top it is.
  Level StartLevel() const {
    Level level;
    char* pszResolved = ::realpath(m_strStartDir.c_str(), nullptr);
    if (pszResolved == nullptr) return level;
    level.strPath = pszResolved;
    std::free(pszResolved);
    if (Repository repo = OpenRepository(m_git, level.strPath, true)) {
      const std::string strTop = m_git.pfnRepositoryWorkdir(repo.get());  // ends in '/'
      const std::string strWithSlash = level.strPath == "/" ? level.strPath : level.strPath + "/";
      if (strWithSlash.compare(0, strTop.size(), strTop) == 0) {
        level.wide = ReadWideRules(m_git, repo.get());
        level.strDirInRepo = strWithSlash.substr(strTop.size());
        AddRulesAbove(level, strTop);
        return level;
      }
    }
    level.wide = ReadWideRules(m_git, nullptr);
    return level;
  }

  // The rules of the directories from the top of the start directory's
  // repository (`strTop`, ending in '/') down to the start's parent, each
  // directory on the way checked against the rules above it.
  static void AddRulesAbove(Level& start, const std::string& strTop) {
    const std::string& strBelow = start.strDirInRepo;
    for (std::size_t nEnd = 0; nEnd < strBelow.size(); nEnd = strBelow.find('/', nEnd) + 1) {
      const std::string strDir = strBelow.substr(0, nEnd);
      const int nDirFd = ::open((strTop + strDir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (nDirFd >= 0) {
        if (auto rules = ReadDirectoryRules(nDirFd, strDir.size(), start.wide->bIgnoreCase)) {
          start.chain.push_back(std::move(rules));
        }
        ::close(nDirFd);
      }
      // The next directory down, as the walk would have met it here.
      const std::size_t nNext = strBelow.find('/', nEnd);
      const std::string_view next = std::string_view(strBelow).substr(nEnd, nNext - nEnd);
      if (IsVcsDirectory(next) || Decide(start, strBelow.substr(0, nNext), true) == IgnoreDecision::kIgnored) {
        start.bAllIgnored = true;
        return;
      }
    }
  }

  const Git& m_git;
  std::string m_strStartDir;
  std::vector<Level> m_levels;  // the directories the walk stands in, by depth
  std::string m_strPath;        // the path asked about, kept for its room
};

}  // namespace

std::unique_ptr<CVcsIgnoreFilters> CVcsIgnoreFilters::Load(std::string& strError) {
  std::unique_ptr<CLibgit2> pLibrary = CLibgit2::Load(strError);
  if (!pLibrary) return nullptr;
  return std::unique_ptr<CVcsIgnoreFilters>(new CVcsIgnoreFilters(std::move(pLibrary)));
}

CVcsIgnoreFilters::CVcsIgnoreFilters(std::unique_ptr<CLibgit2> pLibrary) : m_pLibrary(std::move(pLibrary)) {}

CVcsIgnoreFilters::~CVcsIgnoreFilters() = default;

std::unique_ptr<CWalkFilter> CVcsIgnoreFilters::ForStartDirectory(const std::string& strStartDir) const {
  return std::make_unique<CVcsIgnoreFilter>(m_pLibrary->Functions(), strStartDir);
}

}  // namespace wendax
