// The lexical absolute paths that the walker reports.

#include "walk/walk_path.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace wendax {
namespace {

// Each row is one run of LexicalPath: strPath is resolved against strBase and must give exactly
// strExpected, whether or not such directories exist on the machine. JoinPath is checked apart,
// with fixed pairs.
struct PathCase {
  std::string strPath;
  std::string strBase;
  std::string strExpected;
};

// Must stay in PathCase's namespace, where gtest finds it by argument-dependent lookup.
void PrintTo(const PathCase& pathCase, std::ostream* pOut) {
  *pOut << "'" << pathCase.strPath << "' from '" << pathCase.strBase << "'";
}

class LexicalPath : public testing::TestWithParam<PathCase> {};

TEST_P(LexicalPath, IsAbsoluteAndTidy) {
  EXPECT_EQ(LexicalAbsolutePath(GetParam().strPath, GetParam().strBase), GetParam().strExpected);
}

// An absolute path ignores its base. In "/a/b/../../.." the first two ".." remove b and a, and the
// third stays at "/". Names such as "..." and "..x" are kept, since only exactly "." and ".." are
// special.
INSTANTIATE_TEST_SUITE_P(Paths, LexicalPath,
                         testing::Values(PathCase{"/", "/ignored", "/"}, PathCase{"//", "/ignored", "/"},
                                         PathCase{"/a/b", "/ignored", "/a/b"}, PathCase{"/a//b/./c/", "/x", "/a/b/c"},
                                         PathCase{"/a/../b", "/x", "/b"}, PathCase{"/../..", "/x", "/"},
                                         PathCase{"/a/b/../../..", "/x", "/"},
                                         PathCase{"sub", "/home/u", "/home/u/sub"},
                                         PathCase{"./sub/", "/home/u", "/home/u/sub"},
                                         PathCase{".", "/home/u", "/home/u"}, PathCase{"..", "/home/u", "/home"},
                                         PathCase{"../../..", "/home/u", "/"}, PathCase{"sub", "/", "/sub"},
                                         PathCase{"...", "/d", "/d/..."}, PathCase{"..x/.y", "/d", "/d/..x/.y"}));

TEST(JoinPath, AddsOneSeparatorOnly) {
  EXPECT_EQ(JoinPath("/", "f"), "/f");
  EXPECT_EQ(JoinPath("/a", "f"), "/a/f");
  EXPECT_EQ(JoinPath("/a/", "f"), "/a/f");
  // An empty directory adds no separator, so the name stays relative instead of becoming "/f".
  EXPECT_EQ(JoinPath("", "f"), "f");
}

}  // namespace
}  // namespace wendax
