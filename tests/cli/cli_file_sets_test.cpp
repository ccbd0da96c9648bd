// The files wendax-cli searches for the options by which grep and ripgrep
// users choose files, each checked against the set that rg, grep or find
// gives for the same tree: globs with every operator, depth, links, hidden
// directories, types, sizes and grep's --include/--exclude/--exclude-dir.
// Every set is taken from --files (the walker of one thread) and from a
// search of every line on one thread and on four (the listing in steps),
// which must all agree with the reference.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli_test_support.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CTempDir;
using testing::Lines;
using testing::ProgramResult;
using testing::RunProgram;
using Names = std::vector<std::string>;

// Each file holds one line, so that a search of every line lists it.
constexpr const char* kFiles[] = {
    "a.c",
    "b.h",
    "c.cc",
    "d.py",
    "e.rs",
    "f.go",
    "g.txt",
    "h.md",
    "i.yml",
    "j.json",
    "k.html",
    "A.C",
    "Makefile",
    "README",
    "Kconfig",
    "Kconfig.debug",
    "noext",
    "x.tar.gz",
    "we{ir}d.c",
    "sp ace.txt",
    ".hidden.c",
    ".dotdir/in.c",
    ".dotdir/in.txt",
    "src/main.c",
    "src/util.h",
    "src/lib.rs",
    "src/deep/z.py",
    "src/deep/q.txt",
    "src/deep/deeper/z.c",
    "src/vendor/v.c",
    "docs/guide.md",
    "docs/notes.txt",
    "docs/api/ref.md",
    "build/out.txt",
};

struct SetCase {
  std::vector<std::string> options;    // wendax-cli's, with -a and -r
  std::vector<std::string> reference;  // the command that gives the same set
  bool bNone = false;                  // the set is empty
};

class CliFileSets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* pszFile : kFiles)
      m_dir.WriteFile(std::string("tree/") + pszFile, std::string("ab ") + pszFile + "\n");
    m_dir.WriteFile("tree/big.txt", std::string(5000, 'x') + " ab\n");
    // What rg reads outside a repository, and --ignore-vcs too.
    m_dir.WriteFile("tree/.ignore", "build/\n");
    // Links to a file and to a directory, a dangling link and a FIFO: the
    // walk lists none of the last two, whatever the options.
    ASSERT_EQ(::symlink("a.c", Tree("link_file.c").c_str()), 0);
    ASSERT_EQ(::symlink("src", Tree("link_dir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", Tree("dangling.c").c_str()), 0);
    ASSERT_EQ(::mkfifo(Tree("fifo.c").c_str(), 0644), 0);
  }

  std::string Tree(const std::string& strRelative = "") const {
    return strRelative.empty() ? m_dir / "tree" : m_dir / ("tree/" + strRelative);
  }

  // The names a program printed, one a line, each without a leading "./"
  // or `strPrefix`, sorted.
  static Names NamesOf(const std::string& strOut, const std::string& strPrefix = "./") {
    Names names = Lines(strOut);
    for (std::string& strName : names) {
      if (strName.rfind(strPrefix, 0) == 0) strName.erase(0, strPrefix.size());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The reference's set: the program run in the tree, found on PATH, with
  // no configuration of ripgrep's own.
  Names Reference(std::vector<std::string> command) const {
    command.insert(command.begin(), {"/usr/bin/env", "-u", "RIPGREP_CONFIG_PATH"});
    const ProgramResult result = RunProgram(command, "", Tree());
    EXPECT_NE(result.nExitStatus, 127) << command[3] << " is not installed: " << result.strErr;
    return NamesOf(result.strOut);
  }

  // wendax-cli's sets for `options`: --files, and the files a search of
  // every line on one thread and on four lists, run in the tree with -r.
  void ExpectSameSets(const SetCase& testCase) const {
    const std::vector<std::string>& options = testCase.options;
    const Names expected = Reference(testCase.reference);
    std::string strOptions;
    for (const std::string& option : options) strOptions += " '" + option + "'";
    // A reference that failed to list anything would prove nothing.
    EXPECT_EQ(expected.empty(), testCase.bNone) << strOptions;
    std::vector<std::string> listing = {"--files", "-r"};
    listing.insert(listing.end(), options.begin(), options.end());
    EXPECT_EQ(NamesOf(testing::Cli(listing, "", Tree()).strOut), expected) << "--files" << strOptions;
    for (const char* pszJobs : {"1", "4"}) {
      std::vector<std::string> search = {"-l", "-t", "-1", "-j", pszJobs, "-r"};
      search.insert(search.end(), options.begin(), options.end());
      search.push_back("ab");
      EXPECT_EQ(NamesOf(testing::Cli(search, "", Tree()).strOut), expected) << "-j " << pszJobs << strOptions;
    }
  }

  CTempDir m_dir;
};

// ripgrep, with hidden files and links as wendax-cli is given them, and
// without its ignore files unless a case is about them.
std::vector<std::string> Rg(std::vector<std::string> args) {
  args.insert(args.begin(), {"rg", "--files", "--hidden", "-L", "--no-ignore"});
  return args;
}

TEST_F(CliFileSets, GlobsTypesSizesAndDepthsChooseWhatRipgrepChooses) {
  const std::vector<std::string> kSame = {"-a", "--hidden", "-L"};
  const auto same = [&](std::vector<std::string> options) {
    options.insert(options.begin(), kSame.begin(), kSame.end());
    return options;
  };
  const SetCase cases[] = {
      {same({}), Rg({})},
      // Globs: each operator, on names and on paths below the directory.
      {same({"-g", "*.c"}), Rg({"-g", "*.c"})},
      {same({"-g", "*.[ch]"}), Rg({"-g", "*.[ch]"})},
      {same({"-g", "[!a]*.c"}), Rg({"-g", "[!a]*.c"})},
      {same({"-g", "?.c"}), Rg({"-g", "?.c"})},
      {same({"-g", "*.{c,h,md}"}), Rg({"-g", "*.{c,h,md}"})},
      {same({"-g", "Kconfig*"}), Rg({"-g", "Kconfig*"})},
      {same({"-g", "*"}), Rg({"-g", "*"})},
      {same({"-g", "!*.c"}), Rg({"-g", "!*.c"})},
      {same({"-g", "we\\{ir\\}d.c"}), Rg({"-g", "we\\{ir\\}d.c"})},
      {same({"-g", "src/*.c"}), Rg({"-g", "src/*.c"})},
      {same({"-g", "/a.c"}), Rg({"-g", "/a.c"})},
      {same({"-g", "src/**"}), Rg({"-g", "src/**"})},
      {same({"-g", "**/deep/**"}), Rg({"-g", "**/deep/**"})},
      {same({"-g", "**/deep/*.py"}), Rg({"-g", "**/deep/*.py"})},
      {same({"-g", "deep/*"}), Rg({"-g", "deep/*"}), true},  // anchored: no deep/ at the top
      {same({"-g", "!src"}), Rg({"-g", "!src"})},
      {same({"-g", "!vendor/"}), Rg({"-g", "!vendor/"})},
      {same({"-g", "src/"}), Rg({"-g", "src/"}), true},  // a directory, which holds no file of that name
      // Repeated: the last glob that matches decides.
      {same({"-g", "*.c", "-g", "!src/**"}), Rg({"-g", "*.c", "-g", "!src/**"})},
      {same({"-g", "!src/**", "-g", "*.c"}), Rg({"-g", "!src/**", "-g", "*.c"})},
      {same({"-g", "*.c", "-g", "*.md", "-g", "!docs/**"}), Rg({"-g", "*.c", "-g", "*.md", "-g", "!docs/**"})},
      // Case.
      {same({"-g", "*.C"}), Rg({"-g", "*.C"})},
      {same({"--iglob", "*.C"}), Rg({"--iglob", "*.C"})},
      // Types, and a glob outranking them.
      {same({"-T", "c"}), Rg({"-t", "c"})},
      {same({"-T", "py", "-T", "rust"}), Rg({"-t", "py", "-t", "rust"})},
      {same({"--type-not", "c"}), Rg({"-T", "c"})},
      {same({"-T", "c", "-g", "*.txt"}), Rg({"-t", "c", "-g", "*.txt"})},
      // Size and depth.
      {same({"--max-filesize", "1K"}), Rg({"--max-filesize", "1K"})},
      {same({"-d", "1"}), Rg({"--max-depth", "1"})},
      {same({"-d", "2", "-g", "*.c"}), Rg({"--max-depth", "2", "-g", "*.c"})},
      // Ignore files, and -u, which undoes them.
      {same({"--ignore-vcs"}), {"rg", "--files", "--hidden", "-L"}},
      {same({"--ignore-vcs", "-u"}), {"rg", "--files", "--hidden", "-L", "-u"}},
  };
  for (const SetCase& testCase : cases) ExpectSameSets(testCase);
}

TEST_F(CliFileSets, GrepsIncludeAndExcludeChooseWhatGrepChooses) {
  // grep -R walks hidden directories and follows every link; -D skip
  // passes over the FIFO.
  const auto grep = [](std::vector<std::string> options) {
    options.insert(options.begin(), {"grep", "-RlsD", "skip", ""});
    options.push_back(".");
    return options;
  };
  const auto same = [](std::vector<std::string> options) {
    options.insert(options.begin(), {"-a", "--hidden", "-L"});
    return options;
  };
  const SetCase cases[] = {
      {same({"--include=*.c"}), grep({"--include=*.c"})},
      {same({"--exclude=*.c"}), grep({"--exclude=*.c"})},
      {same({"--include=*.c", "--exclude=a*"}), grep({"--include=*.c", "--exclude=a*"})},
      {same({"--exclude=a*", "--include=*.c"}), grep({"--exclude=a*", "--include=*.c"})},
      {same({"--include=*.c", "--include=*.md"}), grep({"--include=*.c", "--include=*.md"})},
      {same({"--exclude-dir=src"}), grep({"--exclude-dir=src"})},
      {same({"--exclude-dir=d*", "--include=*.md"}), grep({"--exclude-dir=d*", "--include=*.md"})},
  };
  for (const SetCase& testCase : cases) ExpectSameSets(testCase);
}

TEST_F(CliFileSets, HiddenDirectoriesLinksAndDepthWalkAsFindWalks) {
  // By default files whose names begin with '.' are searched, directories
  // so named are not entered, links to files are followed and links to
  // directories not; --hidden (or -uu) enters them, -L follows them.
  const std::vector<std::string> kFileTests = {"(", "-type", "f", "-o", "-xtype", "f", ")", "-print"};
  const auto find = [&](std::vector<std::string> before, bool bPruneHidden) {
    before.insert(before.begin(), "find");
    if (bPruneHidden) before.insert(before.end(), {"-name", ".?*", "-type", "d", "-prune", "-o"});
    before.insert(before.end(), kFileTests.begin(), kFileTests.end());
    return before;
  };
  const SetCase cases[] = {
      {{"-a"}, find({"."}, true)},
      {{"-a", "--hidden"}, find({"."}, false)},
      {{"-a", "-uu"}, find({"."}, false)},
      {{"-a", "-L"}, find({"-L", "."}, true)},
      {{"-uuu", "-L"}, find({"-L", "."}, false)},
      {{"-a", "-d", "1"}, find({".", "-maxdepth", "1"}, true)},
      {{"-a", "--levels", "1"}, find({".", "-maxdepth", "2"}, true)},
      {{"-a", "-d", "3", "--hidden"}, find({".", "-maxdepth", "3"}, false)},
  };
  for (const SetCase& testCase : cases) ExpectSameSets(testCase);
}

TEST_F(CliFileSets, GlobsAreMatchedBelowEachDirectoryNamed) {
  // A glob holding a '/' is matched against the path below the DIR, for a
  // DIR named on the line as for the current directory.
  const Names expected = Reference(Rg({"-g", "src/**/*.c", "-g", "!**/vendor/**"}));
  const ProgramResult result = testing::Cli(
      {"--files", "-a", "--hidden", "-L", "-g", "src/**/*.c", "-g", "!**/vendor/**", "tree"}, "", m_dir.Path());
  EXPECT_EQ(NamesOf(result.strOut, "tree/"), expected);
  EXPECT_EQ(expected, (Names{"src/deep/deeper/z.c", "src/main.c"}));
}

}  // namespace
}  // namespace wendax
