// Leaving out of a walk what git ignores, through libgit2.

#include "vcs/vcs_ignore.h"

#include <fcntl.h>
#include <git2.h>
#include <git2/sys/repository.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "vcs/ignore_rules.h"

namespace wendax {

namespace {

// The directories of version control systems, never entered.
bool IsVcsDirectory(const std::string& strName) { return strName == ".git" || strName == ".hg" || strName == ".svn"; }

struct FreeRepository {
  void operator()(git_repository* pRepo) const { git_repository_free(pRepo); }
};
using Repository = std::shared_ptr<git_repository>;

// The repository `strDir` (absolute, resolved) belongs to; with bSearchUp
// also one found above it, as git finds it.
Repository OpenRepository(const std::string& strDir, bool bSearchUp) {
  git_repository* pRepo = nullptr;
  const unsigned nFlags = bSearchUp ? 0u : static_cast<unsigned>(GIT_REPOSITORY_OPEN_NO_SEARCH);
  if (git_repository_open_ext(&pRepo, strDir.c_str(), nFlags, nullptr) != 0) return nullptr;
  Repository repo(pRepo, FreeRepository());
  if (git_repository_workdir(pRepo) == nullptr) return nullptr;  // bare: no files of its own
  return repo;
}

// A repository object without a repository, whose work tree is `strDir`:
// it reads the ".gitignore" files there, and takes rules of ".ignore" files.
Repository RepositoryWithoutRepository(const std::string& strDir) {
  git_repository* pRepo = nullptr;
  if (git_repository_new(&pRepo) != 0) return nullptr;
  Repository repo(pRepo, FreeRepository());
  if (git_repository_set_workdir(pRepo, strDir.c_str(), 0) != 0) return nullptr;
  return repo;
}

// How an ignore file is opened: one in a work tree is not followed when it
// is a symbolic link, as git does not follow it; the files named by the
// configuration and the repository are.
enum class LinkRule { kFollow, kDoNotFollow };

// The text of the file `name` in the directory open as `nDirFd`, if there is
// such a regular file.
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

// The user's core.excludesFile, as `repo` (or, without one, the user's
// configuration) sets it.
std::string ExcludesFile(git_repository* pRepo) {
  git_config* pConfig = nullptr;
  const int nOpened =
      pRepo != nullptr ? git_repository_config_snapshot(&pConfig, pRepo) : git_config_open_default(&pConfig);
  std::string strFile = DefaultExcludesFile();
  if (nOpened == 0) {
    git_buf path{};
    if (git_config_get_path(&path, pConfig, "core.excludesfile") == 0) strFile = path.ptr;
    git_buf_dispose(&path);
    git_config_free(pConfig);
  }
  return strFile;
}

// Adds the rules of an ignore file found `strDirInRepo` below the top. A
// repository (or a tree outside any) holds all its rules in git's order of
// precedence, lowest first, as libgit2's internal rules, where the last rule
// that matches decides: core.excludesFile, the repository's
// info/exclude, then directory by directory from the top down the
// ".gitignore" file and the ".ignore" file, each moved to the top (see
// RebaseIgnoreRules). Every rule is in that one list: libgit2 reads the
// files of a work tree one by one and throws away a negation that undoes
// no rule of its own file, where git lets a deeper file's negation undo a
// higher file's rule.
void AddRules(git_repository* pRepo, const std::string& strRules, const std::string& strDirInRepo) {
  const std::string strRebased = RebaseIgnoreRules(strRules, strDirInRepo);
  if (!strRebased.empty()) git_ignore_add_rule(pRepo, strRebased.c_str());
}

// The ".gitignore" and ".ignore" files of the directory open as `nDirFd`,
// `strDirInRepo` below the top.
void AddDirectoryRules(git_repository* pRepo, int nDirFd, const std::string& strDirInRepo) {
  for (const char* pszName : {".gitignore", ".ignore"}) {
    std::string strRules;
    if (ReadSmallFile(nDirFd, pszName, strRules, LinkRule::kDoNotFollow)) AddRules(pRepo, strRules, strDirInRepo);
  }
}

// The rules that hold in the whole repository (`bRepository`) or tree.
void AddRepositoryWideRules(git_repository* pRepo, bool bRepository) {
  std::string strRules;
  const std::string strExcludes = ExcludesFile(bRepository ? pRepo : nullptr);
  if (!strExcludes.empty() && ReadSmallFile(AT_FDCWD, strExcludes.c_str(), strRules, LinkRule::kFollow)) {
    AddRules(pRepo, strRules, "");
  }
  const std::string strInfoExclude = bRepository ? std::string(git_repository_commondir(pRepo)) + "info/exclude" : "";
  if (bRepository && ReadSmallFile(AT_FDCWD, strInfoExclude.c_str(), strRules, LinkRule::kFollow)) {
    AddRules(pRepo, strRules, "");
  }
}

class CVcsIgnoreFilter final : public CWalkFilter {
 public:
  explicit CVcsIgnoreFilter(std::string strStartDir) : m_strStartDir(std::move(strStartDir)) {}

  void EnterDirectory(int nDepth, int nDirFd, const std::string& strName) override {
    m_levels.resize(static_cast<std::size_t>(nDepth));
    if (nDepth == 0) {
      m_levels.push_back(StartLevel());
    } else {
      const Level& parent = m_levels.back();
      Level level{parent.repo, parent.strDirInRepo + strName + "/", parent.strPath + "/" + strName};
      struct stat status {};
      if (parent.repo && ::fstatat(nDirFd, ".git", &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (Repository nested = OpenRepository(level.strPath, false)) {
          level.repo = std::move(nested);
          level.strDirInRepo.clear();
          AddRepositoryWideRules(level.repo.get(), true);
        }
      }
      m_levels.push_back(std::move(level));
    }
    if (m_levels.back().repo) AddDirectoryRules(m_levels.back().repo.get(), nDirFd, m_levels.back().strDirInRepo);
  }

  bool Excludes(int nDepth, const std::string& strName, bool bDirectory) override {
    if (bDirectory && IsVcsDirectory(strName)) return true;
    if (static_cast<std::size_t>(nDepth) >= m_levels.size()) return false;
    const Level& level = m_levels[static_cast<std::size_t>(nDepth)];
    if (!level.repo) return false;
    const std::string strPath = level.strDirInRepo + strName;
    int nIgnored = 0;
    return git_ignore_path_is_ignored(&nIgnored, level.repo.get(), strPath.c_str()) == 0 && nIgnored == 1;
  }

 private:
  struct Level {
    Repository repo;           // holds the rules that decide here; null: none
    std::string strDirInRepo;  // this directory below the repository's top: "" or ending in '/'
    std::string strPath;       // this directory's absolute, resolved path
  };

  // The start directory: in the repository found from it upwards, whose
  // directories above it give their rules first; else in a repository
  // object of its own, whose top it is.
  Level StartLevel() const {
    Level level;
    char* pszResolved = ::realpath(m_strStartDir.c_str(), nullptr);
    if (pszResolved == nullptr) return level;
    level.strPath = pszResolved;
    std::free(pszResolved);
    if (Repository repo = OpenRepository(level.strPath, true)) {
      const std::string strTop = git_repository_workdir(repo.get());  // ends in '/'
      const std::string strWithSlash = level.strPath == "/" ? level.strPath : level.strPath + "/";
      if (strWithSlash.compare(0, strTop.size(), strTop) == 0) {
        level.repo = std::move(repo);
        level.strDirInRepo = strWithSlash.substr(strTop.size());
        AddRepositoryWideRules(level.repo.get(), true);
        AddRulesAbove(level, strTop);
        return level;
      }
    }
    level.repo = RepositoryWithoutRepository(level.strPath);
    if (level.repo) AddRepositoryWideRules(level.repo.get(), false);
    return level;
  }

  // The rules of the directories from the top of the start directory's
  // repository (`strTop`, ending in '/') down to the start's parent.
  static void AddRulesAbove(const Level& start, const std::string& strTop) {
    for (std::size_t nEnd = 0; nEnd < start.strDirInRepo.size(); nEnd = start.strDirInRepo.find('/', nEnd) + 1) {
      const std::string strDirInRepo = start.strDirInRepo.substr(0, nEnd);
      const int nDirFd = ::open((strTop + strDirInRepo).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (nDirFd < 0) continue;
      AddDirectoryRules(start.repo.get(), nDirFd, strDirInRepo);
      ::close(nDirFd);
    }
  }

  std::string m_strStartDir;
  std::vector<Level> m_levels;  // the directories the walk stands in, by depth
};

}  // namespace

CVcsIgnoreFilters::CVcsIgnoreFilters() { git_libgit2_init(); }

CVcsIgnoreFilters::~CVcsIgnoreFilters() { git_libgit2_shutdown(); }

std::unique_ptr<CWalkFilter> CVcsIgnoreFilters::ForStartDirectory(const std::string& strStartDir) const {
  return std::make_unique<CVcsIgnoreFilter>(strStartDir);
}

}  // namespace wendax
