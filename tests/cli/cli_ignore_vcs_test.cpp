// wendax-cli --ignore-vcs against git itself: on real repositories made
// here, the files a walk keeps are exactly those `git check-ignore` does not
// name, from the top or from a directory below it, and rules in .ignore
// files mean what they would in .gitignore files. An ignore file that is a
// FIFO is passed over.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::ProgramResult;
using testing::RunProgram;

std::vector<std::string> SplitAtNul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t nStart = 0;
  for (std::size_t nEnd = text.find('\0'); nEnd != std::string::npos; nEnd = text.find('\0', nStart)) {
    parts.push_back(text.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  return parts;
}

// Whether a directory on the way to `strFile` has a name beginning with a
// dot: the walk never enters one.
bool IsUnderDotDirectory(const std::string& strFile) {
  std::size_t nStart = 0;
  for (std::size_t nSlash = strFile.find('/'); nSlash != std::string::npos; nSlash = strFile.find('/', nStart)) {
    if (strFile[nStart] == '.') return true;
    nStart = nSlash + 1;
  }
  return false;
}

class CliIgnoreVcs : public ::testing::Test {
 protected:
  void SetUp() override {
    // git and libgit2 read the user's configuration: give them none, so that
    // only what the test writes counts.
    ::setenv("HOME", m_dir.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_dir / "xdg").c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  }

  void Git(const std::string& strWorkDir, std::vector<std::string> args) const {
    args.insert(args.begin(), "/usr/bin/git");
    const ProgramResult result = RunProgram(args, "", strWorkDir);
    ASSERT_EQ(result.nExitStatus, 0) << args[1] << ": " << result.strErr;
  }

  void Write(const std::string& strRelative, const std::string& strText = "hello world\n") const {
    m_dir.WriteFile(strRelative, strText);
  }

  // Every file below `strTop`, relative to it, that git (asked in
  // `strTop`) does not ignore, but those below a directory whose name begins
  // with a dot, which the walk never enters, and those below `strSkip`.
  std::set<std::string> FilesGitKeeps(const std::string& strTop, const std::string& strSkip = "-") const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(strTop)) {
      const std::string strRelative = std::filesystem::relative(entry.path(), strTop).string();
      if (entry.is_regular_file() && !IsUnderDotDirectory(strRelative) && strRelative.rfind(strSkip, 0) != 0) {
        files.push_back(strRelative);
      }
    }
    std::string strInput;
    for (const std::string& strFile : files) strInput += strFile + '\0';
    const ProgramResult ignored =
        RunProgram({"/usr/bin/git", "check-ignore", "--no-index", "--stdin", "-z"}, strInput, strTop);
    EXPECT_TRUE(ignored.nExitStatus == 0 || ignored.nExitStatus == 1) << ignored.strErr;
    const std::vector<std::string> ignoredFiles = SplitAtNul(ignored.strOut);
    std::set<std::string> kept;
    for (const std::string& strFile : files) {
      if (std::find(ignoredFiles.begin(), ignoredFiles.end(), strFile) == ignoredFiles.end()) kept.insert(strFile);
    }
    return kept;
  }

  // The files wendax-cli --ignore-vcs lists below `strDir`, run in
  // `strWorkDir`, without the prefix `strPrefix` of their names.
  std::set<std::string> FilesTheWalkKeeps(const std::string& strWorkDir, const std::string& strDir,
                                          const std::string& strPrefix) const {
    const ProgramResult listed =
        RunProgram({WENDAX_CLI_PATH, "--files", "-0", "-a", "--ignore-vcs", strDir}, "", strWorkDir);
    // A directory that yields no file says so, with status 1.
    EXPECT_EQ(listed.nExitStatus, listed.strOut.empty() ? 1 : 0) << listed.strErr;
    std::set<std::string> kept;
    for (const std::string& strFile : SplitAtNul(listed.strOut)) {
      EXPECT_EQ(strFile.rfind(strPrefix, 0), 0u) << strFile;
      kept.insert(strFile.substr(strPrefix.size()));
    }
    return kept;
  }

  CTempDir m_dir;
};

// Rules of many kinds, spread over the levels of a tree.
const char kTopRules[] =
    "# a comment\n"
    "*.log\n"
    "!keep.log\n"
    "build/\n"
    "/rootonly.txt\n"
    "doc/*.tmp\n"
    "**/cache\n"
    "!/x/cache\n"
    "foo/**/bar.txt\n"
    "\\#hash.txt\n"
    "trailing.txt   \n"
    "spaces\\ .txt\n"
    "*.[oa]\n"
    "!important.o\n"
    "odd[*].txt\n"
    "\r\n";
const char kSubRules[] =
    "*.txt\n"
    "!keep.txt\n"
    "/anchored.dat\n"
    "nested/\n"
    "deeper/**\n"
    "!deeper/again.txt\n"
    "!keep.log\n";  // undoes a rule of the file above
const char* const kFiles[] = {
    "a.txt",
    "x.log",
    "keep.log",
    "build/b.txt",
    "sub/build/c.txt",
    "rootonly.txt",
    "sub/x/rootonly.txt",
    "doc/a.tmp",
    "doc/x/a.tmp",
    "cache/f.txt",
    "x/cache/g.txt",
    "foo/bar.txt",
    "foo/a/b/bar.txt",
    "#hash.txt",
    "trailing.txt",
    "spaces .txt",
    "spaces.txt",
    "m.o",
    "n.a",
    "important.o",
    "odd*.txt",
    "oddx.txt",
    "sub/s.txt",
    "sub/keep.txt",
    "sub/anchored.dat",
    "sub/y/anchored.dat",
    "sub/nested/n.dat",
    "sub/deeper/z.dat",
    "sub/deeper/again.txt",
    "sub/o.dat",
    "sub/keep.log",
    "sub/x.log",
    "y/cache/h.txt",
    "info.dat",
    "user.global",
    "keep.global",
    "plain.md",
    ".hidden/h.txt",
    "we*rd[1]/a.txt",
    "we*rd[1]/b.dat",
    "we*rd[1]/c.dat",
    "we*rd[1]/d/b.dat",
    "weXrd1/a.txt",
    "weXrd1/b.dat",
};
// Rules in a directory whose name holds wildcard bytes.
const char kWeirdDir[] = "we*rd[1]/";
const char kWeirdRules[] = "*.txt\n/b.dat\n";

TEST_F(CliIgnoreVcs, KeepsExactlyWhatGitCheckIgnoreDoesNotName) {
  const std::string strRepo = m_dir / "repo";
  for (const char* pszFile : kFiles) Write("repo/" + std::string(pszFile));
  Write("repo/.gitignore", kTopRules);
  Write("repo/sub/.gitignore", kSubRules);
  Write("repo/" + std::string(kWeirdDir) + ".gitignore", kWeirdRules);
  Git(m_dir.Path(), {"init", "-q", strRepo});
  Write("repo/.git/info/exclude", "info.dat\n!keep.global\n");
  Write("repo/excludes", "*.global\n");
  Git(strRepo, {"config", "core.excludesFile", strRepo + "/excludes"});
  // A repository of its own inside: its rules, not the outer ones, count.
  Write("repo/inner/a.log");
  Write("repo/inner/b.dat");
  Write("repo/inner/.gitignore", "*.dat\n");
  Git(strRepo + "/inner", {"init", "-q"});

  std::set<std::string> expected = FilesGitKeeps(strRepo, "inner/");
  for (const std::string& strFile : FilesGitKeeps(strRepo + "/inner")) expected.insert("inner/" + strFile);
  ASSERT_GT(expected.size(), 10u);
  // Negations that undo a rule of another file are among them.
  for (const char* pszFile : {"keep.log", "sub/keep.txt", "sub/keep.log", "keep.global", "x/cache/g.txt"}) {
    ASSERT_TRUE(expected.count(pszFile)) << pszFile;
  }
  ASSERT_FALSE(expected.count("x.log") || expected.count("sub/x.log") || expected.count("y/cache/h.txt"));

  EXPECT_EQ(FilesTheWalkKeeps(strRepo, ".", "./"), expected);
  // Started below the top, the rules above still count.
  std::set<std::string> expectedBelow;
  for (const std::string& strFile : expected) {
    if (strFile.rfind("sub/", 0) == 0) expectedBelow.insert(strFile);
  }
  EXPECT_EQ(FilesTheWalkKeeps(strRepo, "sub", ""), expectedBelow);
  // Without the option nothing is left out but what the walk never enters.
  const ProgramResult all = RunProgram({WENDAX_CLI_PATH, "--files", "-a", "."}, "", strRepo);
  EXPECT_NE(all.strOut.find("./x.log\n"), std::string::npos);
}

TEST_F(CliIgnoreVcs, RulesOfIgnoreFilesMeanWhatTheyWouldInGitignoreFiles) {
  // The same tree twice: with the rules in .ignore files, and in .gitignore
  // files, where git itself says what they mean.
  for (const char* pszTree : {"ignore", "git"}) {
    for (const char* pszFile : kFiles) Write(std::string(pszTree) + "/" + pszFile);
    const std::string strName = std::string(pszTree) == "git" ? ".gitignore" : ".ignore";
    Write(std::string(pszTree) + "/" + strName, kTopRules);
    Write(std::string(pszTree) + "/sub/" + strName, kSubRules);
    Write(std::string(pszTree) + "/" + kWeirdDir + strName, kWeirdRules);
    Git(m_dir / pszTree, {"init", "-q"});
  }
  const std::set<std::string> expected = FilesGitKeeps(m_dir / "git");
  std::set<std::string> kept = FilesTheWalkKeeps(m_dir / "ignore", ".", "./");
  // Each tree holds its own rule files.
  for (const std::string strDir : {"", "sub/", kWeirdDir}) {
    EXPECT_EQ(kept.erase(strDir + ".ignore"), 1u) << strDir;
    kept.insert(strDir + ".gitignore");
  }
  EXPECT_EQ(kept, expected);
}

TEST_F(CliIgnoreVcs, IgnoreFilesComeBeforeGitignoreFilesAndCountOutsideRepositories) {
  Write("repo/a.txt");
  Write("repo/keep.txt");
  Write("repo/.gitignore", "*.txt\n");
  Write("repo/.ignore", "!keep.txt\n");
  Git(m_dir.Path(), {"init", "-q", m_dir / "repo"});
  EXPECT_EQ(FilesTheWalkKeeps(m_dir / "repo", ".", "./"), (std::set<std::string>{".gitignore", ".ignore", "keep.txt"}));

  Write("plain/a.log");
  Write("plain/b.txt");
  Write("plain/sub/c.log");
  Write("plain/sub/.ignore", "*.txt\n");
  Write("plain/.ignore", "*.log\n");
  Write("plain/sub/d.txt");
  EXPECT_EQ(FilesTheWalkKeeps(m_dir / "plain", ".", "./"), (std::set<std::string>{".ignore", "b.txt", "sub/.ignore"}));
}

TEST_F(CliIgnoreVcs, RulesAboveTheStartDirectoryCountAsGitCountsThem) {
  const std::string strRepo = m_dir / "repo";
  for (const char* pszFile : {"a/b/x.txt", "a/b/keep.txt", "a/b/c.txt", "a/b/d/e.txt", "a/b/f.dat", "a/x/d/g.txt",
                              "a/x/h.txt", "m/n/o.txt", "p/q/r.txt", "s/t/u.txt", "s/t/v.dat"}) {
    Write("repo/" + std::string(pszFile));
  }
  Write("repo/.gitignore",
        "*.txt\n"
        "/a/b/c.txt\n"
        "a/**/d/\n"
        "m/\n"  // an ignored directory: nothing below it comes back
        "!m/n/\n"
        "/p/*\n"  // a directory ignored, and kept again
        "!/p/q/\n"
        "t/\n");  // the start directory itself, at any depth
  Write("repo/a/.gitignore", "!keep.txt\n!h.txt\n");
  Write("repo/a/b/.gitignore", "*.dat\n");
  Write("repo/s/.ignore", "!v.dat\n");
  Git(m_dir.Path(), {"init", "-q", strRepo});
  const std::set<std::string> kept = FilesGitKeeps(strRepo);
  ASSERT_TRUE(kept.count("a/b/keep.txt") && kept.count("a/x/h.txt") && !kept.count("m/n/o.txt"));
  for (const std::string strStart : {"a", "a/b", "a/x", "a/x/d", "m/n", "p/q", "s/t"}) {
    std::set<std::string> expected;
    for (const std::string& strFile : kept) {
      if (strFile.rfind(strStart + "/", 0) == 0) expected.insert(strFile);
    }
    EXPECT_EQ(FilesTheWalkKeeps(strRepo, strStart, ""), expected) << strStart;
  }
}

TEST_F(CliIgnoreVcs, IgnoreFilesThatAreFifosArePassedOver) {
  const std::string strRepo = m_dir / "repo";
  Write("repo/sub/b.txt");
  Git(m_dir.Path(), {"init", "-q", strRepo});
  ASSERT_EQ(::mkfifo((strRepo + "/sub/.gitignore").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((strRepo + "/sub/.ignore").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((m_dir / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink((m_dir / "fifo").c_str(), (strRepo + "/.gitignore").c_str()), 0);
  ASSERT_EQ(::mkfifo((strRepo + "/.git/info/exclude").c_str(), 0644) == 0 ||
                (::unlink((strRepo + "/.git/info/exclude").c_str()) == 0 &&
                 ::mkfifo((strRepo + "/.git/info/exclude").c_str(), 0644) == 0),
            true);
  Git(strRepo, {"config", "core.excludesFile", m_dir / "fifo"});
  const ProgramResult result = RunProgram({WENDAX_CLI_PATH, "--ignore-vcs", "hello", "."}, "", strRepo);
  EXPECT_EQ(result.nExitStatus, 0) << result.strErr;
  EXPECT_EQ(result.strOut, "100.0\t./sub/b.txt\t1\thello world\n");
  // Outside a repository as well.
  Write("plain/b.txt");
  ASSERT_EQ(::mkfifo((m_dir / "plain/.gitignore").c_str(), 0644), 0);
  EXPECT_EQ(RunProgram({WENDAX_CLI_PATH, "--ignore-vcs", "hello", "plain"}, "", m_dir.Path()).strOut,
            "100.0\tplain/b.txt\t1\thello world\n");
}

}  // namespace
}  // namespace wendax
