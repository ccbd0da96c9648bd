// CDirWalker on its own: which directories NextDir enters, at what depth and
// path, and where the walk stands when it is over.

#include "walk/dir_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace wendax::test {
namespace {

// Builds small trees on disk, walks them and compares where the walker goes with hand-written
// expectations. The first test drains NextDir at several depth limits and records each step as a
// Visit, built from the returned name and the walker's Depth and CurrentDirPath right after the
// call. The second moves by hand with ChangeDir and shows that NextDir carries on from the level
// it reached.
struct Visit {
  std::string strName;
  int nDepth;
  std::string strPath;
  bool operator==(const Visit&) const = default;
  // Ordering by path alone is enough for a set, since a path names one directory; comparing two
  // sets still goes through operator==, so a wrong name or depth is caught too.
  bool operator<(const Visit& other) const { return strPath < other.strPath; }
};

void PrintTo(const Visit& visit, std::ostream* pOut) {
  *pOut << visit.strName << " at depth " << visit.nDepth << " (" << visit.strPath << ")";
}

TEST(DirWalker, EntersEachDirectoryOnceDownToTheDepth) {
  const CTempTree tree;
  for (const char* pszDir : {"S/X/Y/Z", "S/W", "S/.git/hooks"}) {
    tree.MakeDir(pszDir);
  }
  tree.MakeFile("S/a1");
  // Neither this link nor .git appears in the expected sets: links to directories and dot
  // directories are not entered.
  tree.MakeSymlink("S/to_x", "X");
  const std::string strS = tree.Path("S");
  const Visit kX{"X", 1, strS + "/X"};
  const Visit kY{"Y", 2, strS + "/X/Y"};
  const Visit kZ{"Z", 3, strS + "/X/Y/Z"};
  const Visit kW{"W", 1, strS + "/W"};

  struct DepthCase {
    int nDepth;
    std::set<Visit> expected;
  };
  // Negative limits act as 0 and 99 is cut to 29; the tree ends at depth 3, so 3 and 99 give the
  // same visits.
  const std::vector<DepthCase> cases = {
      {0, {}}, {-5, {}}, {1, {kX, kW}}, {2, {kX, kY, kW}}, {3, {kX, kY, kZ, kW}}, {99, {kX, kY, kZ, kW}},
  };
  for (const DepthCase& depthCase : cases) {
    SCOPED_TRACE("depth " + std::to_string(depthCase.nDepth));
    CDirWalker walker;
    ASSERT_EQ(walker.SetStartDirectory(strS), 1);
    walker.Init("*", depthCase.nDepth);
    EXPECT_EQ(walker.EffectiveMaxDepth(), std::max(0, std::min(depthCase.nDepth, 29)));

    std::vector<Visit> visits;
    std::string strName;
    while (walker.NextDir(strName) == 1 && visits.size() < 100) {
      visits.push_back({strName, walker.Depth(), walker.CurrentDirPath()});
    }
    EXPECT_EQ(std::set<Visit>(visits.begin(), visits.end()), depthCase.expected);
    // A set hides repeats, so the count is what shows a directory entered twice.
    EXPECT_EQ(visits.size(), depthCase.expected.size());
    // Depth first: Y right after X, Z right after Y.
    for (std::size_t i = 0; i + 1 < visits.size(); ++i) {
      if (visits[i] == kX && depthCase.nDepth >= 2) {
        EXPECT_EQ(visits[i + 1], kY);
      }
      if (visits[i] == kY && depthCase.nDepth >= 3) {
        EXPECT_EQ(visits[i + 1], kZ);
      }
    }
    EXPECT_EQ(walker.Depth(), 0);
    EXPECT_EQ(walker.CurrentDirPath(), strS);
    EXPECT_EQ(walker.NextDir(strName), 0);
  }
}

TEST(DirWalker, ChangeDirGoesOneLevelAtATime) {
  const CTempTree tree;
  tree.MakeDir("S/X/Y");
  CDirWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(tree.Path("S")), 1);
  walker.Init("*", 99);

  std::vector<std::string> reported;
  walker.SetErrorHandler([&reported](const std::string& strPath, int) { reported.push_back(strPath); });

  EXPECT_EQ(walker.ChangeDir(".."), 0) << "never above the start directory";
  EXPECT_EQ(walker.ChangeDir("X/Y"), 0);
  EXPECT_EQ(walker.ChangeDir("missing"), 0);
  // Only the name that does not exist reaches the handler; the refused ".." and "X/Y" are not
  // reported.
  EXPECT_EQ(reported, std::vector<std::string>{tree.Path("S/missing")});
  EXPECT_EQ(walker.Depth(), 0);

  ASSERT_EQ(walker.ChangeDir("X"), 1);
  EXPECT_EQ(walker.Depth(), 1);
  EXPECT_EQ(walker.CurrentDirPath(), tree.Path("S/X"));
  std::string strName;
  ASSERT_EQ(walker.NextDir(strName), 1);  // the new level lists X's subdirectories
  EXPECT_EQ(strName, "Y");
  EXPECT_EQ(walker.CurrentDirPath(), tree.Path("S/X/Y"));
  EXPECT_EQ(walker.ChangeDir(".."), 1);
  EXPECT_EQ(walker.CurrentDirPath(), tree.Path("S/X"));
}

}  // namespace
}  // namespace wendax::test
