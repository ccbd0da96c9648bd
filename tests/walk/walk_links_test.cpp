// The walker and symbolic links: the start directory named through a link
// and "..", links to directories followed only when asked, loops back up the
// tree reported instead of walked, and what each listed file is opened by.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "temp_tree.h"
#include "walk/file_walker.h"
#include "walk_test_support.h"

namespace wendax::test {
namespace {

using PathSet = std::set<std::string>;

PathSet AsSetOf(const std::vector<std::string>& paths) { return PathSet(paths.begin(), paths.end()); }

// r/real holds same.txt, only.txt and sub/; r holds same.txt too, and deep,
// a link to real/sub. "deep/.." is real, not r.
void MakeDotDotTree(const CTempTree& tree) {
  tree.MakeFile("r/real/same.txt");
  tree.MakeFile("r/real/only.txt");
  tree.MakeDir("r/real/sub");
  tree.MakeFile("r/same.txt");
  tree.MakeSymlink("r/deep", "real/sub");
  tree.MakeSymlink("r/link", "real");
}

struct StartCase {
  const char* pszTitle;
  const char* pszStart;  // relative to the tree's root, or absolute with ROOT
  const char* pszNamed;  // the directory the paths begin with, relative to the root
};

void PrintTo(const StartCase& startCase, std::ostream* pOut) { *pOut << startCase.pszTitle; }

class StartThroughLink : public testing::TestWithParam<StartCase> {};

TEST_P(StartThroughLink, NamesTheFilesOfTheDirectoryThatWasOpened) {
  const CTempTree tree;
  MakeDotDotTree(tree);
  const CCurrentDirGuard guard(tree.Root());
  std::string strStart = GetParam().pszStart;
  if (strStart.rfind("ROOT", 0) == 0) strStart = tree.Root() + strStart.substr(4);

  CFileWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(strStart), 1);
  const WalkOutcome outcome = WalkAllFiles(walker, 0);
  const std::string strNamed = tree.Path(GetParam().pszNamed);
  EXPECT_EQ(walker.CurrentDirPath(), strNamed);
  EXPECT_EQ(AsSetOf(outcome.filePaths), (PathSet{strNamed + "/same.txt", strNamed + "/only.txt"}));
  EXPECT_TRUE(outcome.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Starts, StartThroughLink,
                         testing::Values(StartCase{"absolute, dotdot after a link", "ROOT/r/deep/..", "r/real"},
                                         StartCase{"relative, dotdot after a link", "r/deep/..", "r/real"},
                                         StartCase{"dotdot after a link, then a name", "r/deep/../../real", "r/real"},
                                         // A link the user named keeps its name.
                                         StartCase{"a link to the directory", "r/link", "r/link"},
                                         StartCase{"dotdot without a link", "r/real/sub/..", "r/real"}));

// A tree with links to directories: one beside the tree's own, one out of
// it, and two back up the tree (a loop).
void MakeLinkedTree(const CTempTree& tree) {
  tree.MakeFile("top/dir/in");
  tree.MakeSymlink("top/link_to_dir", "dir");
  tree.MakeFile("outside/far");
  tree.MakeSymlink("top/link_out", "../outside");
  tree.MakeFile("top/a/fa");
  tree.MakeSymlink("top/a/up", "..");
  tree.MakeSymlink("top/self", ".");
}

TEST(WalkLinks, LinksToDirectoriesAreWalkedOnlyWhenFollowed) {
  const CTempTree tree;
  MakeLinkedTree(tree);
  const std::string strTop = tree.Path("top");

  const WalkOutcome plain = WalkAllFiles(strTop, 99);
  EXPECT_EQ(AsSetOf(RelativeTo(strTop, plain.filePaths)), (PathSet{"dir/in", "a/fa"}));
  EXPECT_TRUE(plain.errors.empty());

  CFileWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(strTop), 1);
  walker.SetFollowLinks(true);
  const WalkOutcome followed = WalkAllFiles(walker, 99);
  const std::vector<std::string> relative = RelativeTo(strTop, followed.filePaths);
  EXPECT_EQ(AsSetOf(relative), (PathSet{"dir/in", "link_to_dir/in", "link_out/far", "a/fa"}));
  EXPECT_TRUE(IsDepthFirstFilesFirst(relative));
  // The two links back up the tree are reported as loops, once each.
  using Error = std::pair<std::string, int>;
  EXPECT_EQ(std::set<Error>(followed.errors.begin(), followed.errors.end()),
            (std::set<Error>{{strTop + "/a/up", ELOOP}, {strTop + "/self", ELOOP}}));
  EXPECT_EQ(followed.errors.size(), 2U);
}

TEST(WalkLinks, ListedFilesOpenRelativeToTheirDirectoryAfterItMoved) {
  const CTempTree tree;
  tree.MakeFile("tree/sub/a.txt");
  tree.MakeFile("outside/a.txt");
  CFileWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(tree.Path("tree")), 1);
  walker.Init("*.*", 99);
  std::string strName;
  ASSERT_EQ(walker.NextFile(strName), 1);
  const WalkedFile file = walker.CurrentFile();
  EXPECT_EQ(file.strName, "a.txt");
  EXPECT_EQ(file.strRelative, "sub/a.txt");
  EXPECT_EQ(walker.CurrentFilePath(), tree.Path("tree/sub/a.txt"));
  EXPECT_EQ(walker.NextFile(strName), 0);  // the walk is over and has left sub

  // The directory swapped for a link to another after the listing: the
  // handle still leads to the file that was listed.
  ASSERT_EQ(::rename(tree.Path("tree/sub").c_str(), tree.Path("tree/old").c_str()), 0);
  tree.MakeSymlink("tree/sub", tree.Path("outside"));
  ASSERT_TRUE(file.dir);
  struct stat listed {};
  struct stat original {};
  ASSERT_EQ(::fstatat(file.dir->Fd(), file.strName.c_str(), &listed, 0), 0);
  ASSERT_EQ(::stat(tree.Path("tree/old/a.txt").c_str(), &original), 0);
  EXPECT_EQ(listed.st_ino, original.st_ino);
}

}  // namespace
}  // namespace wendax::test
