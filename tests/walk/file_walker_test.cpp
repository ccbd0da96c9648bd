// CFileWalker on real temporary trees: depths, order, hidden names, links and
// special files, long paths, the spelling of the start directory, and what a
// walk leaves behind (current directory, descriptors).

#include "walk/file_walker.h"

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
#include "walk/dir_listing.h"
#include "walk/walk_filter.h"
#include "walk_test_support.h"

namespace wendax::test {
namespace {

using PathSet = std::set<std::string>;

// Turning a list into a set drops its order and any repeated path. A test that must notice a file
// given twice therefore compares the list's size as well, or checks the list's order.
PathSet AsSet(const std::vector<std::string>& paths) { return PathSet(paths.begin(), paths.end()); }

// S holds a1, a2 and the directories X and W; X holds x1 and Y; Y holds y1
// and Z; Z holds z1; W holds w1.
void MakeSampleTree(const CTempTree& tree) {
  // Only files are named. MakeFile is relied on to create the missing directories above each one,
  // so S/X/Y/Z comes into being through the files inside it.
  for (const char* pszFile : {"S/a1", "S/a2", "S/X/x1", "S/X/Y/y1", "S/X/Y/Z/z1", "S/W/w1"}) {
    tree.MakeFile(pszFile);
  }
}

// The paths are relative to S, not to the temporary root. The deepest file, X/Y/Z/z1, lies three
// directories below S, so a depth limit of 3 is the smallest that yields the whole set.
const PathSet kWholeSampleTree = {"a1", "a2", "X/x1", "X/Y/y1", "X/Y/Z/z1", "W/w1"};

// ------------------------------------------------------------------ depths

struct DepthCase {
  // How many directory levels below the start may be entered. With 0 only the start's own files
  // come, with 1 also X/x1 and W/w1, and X/Y/y1 needs 2.
  int nDepth;
  PathSet expected;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter
// when a test fails. It has to stay in the namespace of DepthCase to be found.
void PrintTo(const DepthCase& depthCase, std::ostream* pOut) { *pOut << "depth " << depthCase.nDepth; }

class SampleTreeDepth : public testing::TestWithParam<DepthCase> {};

TEST_P(SampleTreeDepth, ListsEachFileOnceDepthFirst) {
  const CTempTree tree;
  MakeSampleTree(tree);
  const std::string strStart = tree.Path("S");

  const WalkOutcome outcome = WalkAllFiles(strStart, GetParam().nDepth);
  const std::vector<std::string> relativePaths = RelativeTo(strStart, outcome.filePaths);

  // The list is measured before it becomes a set, because a file listed twice would pass the set
  // comparison that follows.
  EXPECT_EQ(relativePaths.size(), GetParam().expected.size());
  EXPECT_EQ(AsSet(relativePaths), GetParam().expected);
  EXPECT_TRUE(IsDepthFirstFilesFirst(relativePaths));
  EXPECT_TRUE(outcome.errors.empty());
}

// Besides the depths 0 to 3 that each add a level, two values lie outside the tree's range: -1
// acts like 0, and 99 gives no more than 3 does.
INSTANTIATE_TEST_SUITE_P(Depths, SampleTreeDepth,
                         testing::Values(DepthCase{0, {"a1", "a2"}}, DepthCase{1, {"a1", "a2", "X/x1", "W/w1"}},
                                         DepthCase{2, {"a1", "a2", "X/x1", "X/Y/y1", "W/w1"}},
                                         DepthCase{3, kWholeSampleTree}, DepthCase{-1, {"a1", "a2"}},
                                         DepthCase{99, kWholeSampleTree}));

// The walk is asked for 99 levels in a chain of 35, yet the files stop at level 29. The limit thus
// comes from the walker itself, and reaching it merely ends the descent.
TEST(FileWalker, StopsTwentyNineLevelsBelowTheStart) {
  const CTempTree tree;
  tree.MakeFile("top");
  std::vector<std::string> chain;
  PathSet expected = {"top"};
  std::string strRelative;
  for (int nLevel = 1; nLevel <= 35; ++nLevel) {
    chain.push_back("d" + std::to_string(nLevel));
    strRelative += chain.back() + "/";
    // Levels 30 to 35 are created like the others but left out of the expectation. With the file
    // at the top, 30 paths are expected: top, d1/f, d1/d2/f and so on down to the 29th directory.
    if (nLevel <= 29) {
      expected.insert(strRelative + "f");
    }
  }
  tree.MakeDirChain(chain, "f");

  CFileWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(tree.Root()), 1);
  const WalkOutcome outcome = WalkAllFiles(walker, 99);
  const std::vector<std::string> relativePaths = RelativeTo(tree.Root(), outcome.filePaths);

  EXPECT_EQ(AsSet(relativePaths), expected);
  EXPECT_EQ(relativePaths.size(), expected.size());
  EXPECT_TRUE(IsDepthFirstFilesFirst(relativePaths));
  // Once the walk is over, the walker has climbed back out of all the levels it entered, so its
  // depth and current directory are those of the start again.
  EXPECT_EQ(walker.Depth(), 0);
  EXPECT_EQ(walker.CurrentDirPath(), tree.Root());
}

// ------------------------------------------------- what counts as a file

struct TreeCase {
  const char* pszTitle;
  // Builds the case's tree below the root it is given. The table is set up before a temporary tree
  // exists, so it holds a function to run later instead of a finished tree.
  void (*pMake)(const CTempTree& tree);
  PathSet expected;
};

void PrintTo(const TreeCase& treeCase, std::ostream* pOut) { *pOut << treeCase.pszTitle; }

class TreeContents : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeContents, ListsExactlyTheFilesItShould) {
  const CTempTree tree;
  GetParam().pMake(tree);

  // A depth of 99 is far more than these trees need, so a file missing from the result was left
  // out for what it is and not for how deep it lies.
  const WalkOutcome outcome = WalkAllFiles(tree.Root(), 99);
  const std::vector<std::string> relativePaths = RelativeTo(tree.Root(), outcome.filePaths);

  EXPECT_EQ(AsSet(relativePaths), GetParam().expected);
  EXPECT_TRUE(IsDepthFirstFilesFirst(relativePaths));  // also: no file twice
  EXPECT_TRUE(outcome.errors.empty());
}

// A leading dot hides a directory with all that is below it, at the start and further down alike,
// but does not hide a file. The name ..twodots is there because it is neither . nor .. and still
// has to be skipped as hidden.
void MakeDotTree(const CTempTree& tree) {
  tree.MakeFile(".dotfile");
  tree.MakeFile(".hidden/h1");
  tree.MakeFile("..twodots/h2");
  tree.MakeFile("sub/f");
  tree.MakeFile("sub/.x");
  tree.MakeFile("sub/.git/objects/o1");
}

// The walk has to back out of directories that yield nothing and go on with their siblings.
// Whichever order the directory is read in, the empty s2 must not keep it from reaching s3/deep,
// nor the directory named empty from zz/last.
void MakeEmptyDirTree(const CTempTree& tree) {
  tree.MakeDir("empty");
  tree.MakeDir("onlysub/s1/s2");
  tree.MakeDir("onlysub/s1/s3");
  tree.MakeFile("onlysub/s1/s3/deep");
  tree.MakeDir("zz");
  tree.MakeFile("zz/last");
}

// With no file anywhere, the first request for one has to run through all the directories and end
// the walk, without reporting an error.
void MakeNothingButDirs(const CTempTree& tree) {
  tree.MakeDir("a/b/c");
  tree.MakeDir("d");
}

// A link to a regular file is listed under its own name, beside its target. Links to directories
// are not followed, so dir/in appears once and link_to_dir/in not at all. Links that lead nowhere
// or to each other are passed over without an error.
void MakeLinkTree(const CTempTree& tree) {
  tree.MakeFile("target.txt");
  tree.MakeSymlink("link_to_file", "target.txt");
  tree.MakeFile("dir/in");
  tree.MakeSymlink("link_to_dir", "dir");
  tree.MakeSymlink("dangling", "no-such-file");
  tree.MakeSymlink("loop1", "loop2");
  tree.MakeSymlink("loop2", "loop1");
  tree.MakeFile("a/fa");
  tree.MakeFile("a/b/fb");
  // This link has an absolute target and leads back to a directory above itself. If it were
  // followed, a/fa would come again as a/b/c/fa, and so on down to the depth limit.
  tree.MakeSymlink("a/b/c", tree.Path("a"));
  tree.MakeSymlink("self", ".");
}

void MakeSpecialFileTree(const CTempTree& tree) {
  // Opening a FIFO for reading blocks until a writer comes: the walk must
  // never open it.
  tree.MakeFifo("pipe");
  tree.MakeFile("plain");
  tree.MakeFifo("sub/pipe2");
  tree.MakeFile("sub/plain2");
  // The target is relative to the link's own directory, so it resolves to sub/pipe2. What the link
  // leads to decides, and that is no regular file, so the link is left out like the FIFO.
  tree.MakeSymlink("sub/link_to_pipe", "pipe2");
}

INSTANTIATE_TEST_SUITE_P(
    Trees, TreeContents,
    testing::Values(TreeCase{"dot names", MakeDotTree, {".dotfile", "sub/f", "sub/.x"}},
                    TreeCase{"empty directories", MakeEmptyDirTree, {"onlysub/s1/s3/deep", "zz/last"}},
                    TreeCase{"directories only", MakeNothingButDirs, {}},
                    TreeCase{
                        "symbolic links", MakeLinkTree, {"target.txt", "link_to_file", "dir/in", "a/fa", "a/b/fb"}},
                    TreeCase{"FIFOs", MakeSpecialFileTree, {"plain", "sub/plain2"}}));

TEST(FileWalker, OneFileDirectoryGivesThatFile) {
  const CTempTree tree;
  tree.MakeFile("only");
  CFileWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(tree.Root()), 1);
  // The pattern *.* stands for all names, including those without a dot: the file here is called
  // only and is still found.
  walker.Init("*.*", 0);
  std::string strName;
  // NextFile returns 1 and hands back the bare name, while the full path has to be asked for
  // separately. A return of 0 means there is no further file.
  ASSERT_EQ(walker.NextFile(strName), 1);
  EXPECT_EQ(strName, "only");
  EXPECT_EQ(walker.CurrentFilePath(), tree.Path("only"));
  EXPECT_EQ(walker.NextFile(strName), 0);
  EXPECT_EQ(walker.NextFile(strName), 0) << "a finished walk stays finished until Init";
}

TEST(FileWalker, PathsLongerThanPathMaxAreKeptWhole) {
  const CTempTree tree;
  std::vector<std::string> chain;
  PathSet expected;
  const std::string strFileName(200, 'f');
  std::string strRelative;
  for (int nLevel = 0; nLevel < 20; ++nLevel) {
    // Each name is 200 bytes, below the usual limit of 255 for a single name, and differs in its
    // last letter. Twenty of them with their slashes make 4020 bytes, and the file name brings
    // that to 4220, so only the path as a whole is too long.
    chain.push_back(std::string(199, 'n') + static_cast<char>('a' + nLevel));
    strRelative += chain.back() + "/";
    expected.insert(strRelative + strFileName);
  }
  tree.MakeDirChain(chain, strFileName);

  const WalkOutcome outcome = WalkAllFiles(tree.Root(), 99);
  EXPECT_TRUE(outcome.errors.empty());
  ASSERT_EQ(outcome.filePaths.size(), 20U);
  EXPECT_EQ(AsSet(RelativeTo(tree.Root(), outcome.filePaths)), expected);
  // The directories form a single chain and files come before subdirectories, so the last path is
  // the deepest one.
  EXPECT_EQ(outcome.filePaths.back(), tree.Root() + "/" + strRelative + strFileName);
  EXPECT_GT(outcome.filePaths.back().size(), 4096U);
}

// ------------------------------------------------------ the start directory

struct StartCase {
  const char* pszTitle;
  bool bFromTreeRoot;    // the process's current directory is the tree's root
  const char* pszStart;  // relative to the current directory or absolute
  bool bSetStart;        // false: Init with no start directory, from the current one
};

void PrintTo(const StartCase& startCase, std::ostream* pOut) { *pOut << startCase.pszTitle; }

class StartSpelling : public testing::TestWithParam<StartCase> {};

TEST_P(StartSpelling, FilePathsAreAbsoluteAndTheCurrentDirectoryStays) {
  const CTempTree tree;
  MakeSampleTree(tree);
  const StartCase& startCase = GetParam();
  // A relative start needs the tree's root as current directory, and the default start needs S
  // itself. For an absolute start it is /, so that the result cannot depend on being near the
  // tree.
  const std::string strCwd = startCase.bFromTreeRoot ? tree.Root() : (startCase.bSetStart ? "/" : tree.Path("S"));
  const CCurrentDirGuard guard(strCwd);
  // Read after the guard has changed directory, so the comparison at the end shows only what the
  // walker did.
  const std::string strCwdBefore = ProcessCurrentDir();

  std::string strStart = startCase.pszStart;
  // ROOT in the table stands for the tree's root, whose path is not known until the test runs. Its
  // four characters are cut off and the rest is kept as written, so ROOT//S/./ keeps its doubled
  // slash and its dot.
  if (strStart.rfind("ROOT", 0) == 0) {
    strStart = tree.Root() + strStart.substr(4);
  }
  CFileWalker walker;
  if (startCase.bSetStart) {
    ASSERT_EQ(walker.SetStartDirectory(strStart), 1) << strStart;
  }
  const WalkOutcome outcome = WalkAllFiles(walker, 99);

  // RelativeTo fails any path that does not begin with the tidy absolute
  // start directory.
  const std::vector<std::string> relativePaths = RelativeTo(tree.Path("S"), outcome.filePaths);
  EXPECT_EQ(AsSet(relativePaths), kWholeSampleTree);
  // The walker reports the tidy path whichever spelling it was given, so S/X/Y/../../../S also
  // ends up as the root followed by /S.
  EXPECT_EQ(walker.CurrentDirPath(), tree.Path("S"));
  EXPECT_EQ(ProcessCurrentDir(), strCwdBefore);
}

INSTANTIATE_TEST_SUITE_P(Spellings, StartSpelling,
                         testing::Values(StartCase{"absolute", false, "ROOT/S", true},
                                         StartCase{"absolute with trailing slash", false, "ROOT/S/", true},
                                         StartCase{"absolute with dot and doubled slashes", false, "ROOT//S/./", true},
                                         StartCase{"absolute through dotdot", false, "ROOT/S/X/../../S", true},
                                         StartCase{"relative", true, "S", true},
                                         StartCase{"relative with dot slash and trailing slash", true, "./S/", true},
                                         StartCase{"relative through dotdot", true, "S/X/Y/../../../S", true},
                                         StartCase{"current directory by default", false, "", false}));

struct BadStartCase {
  const char* pszTitle;
  const char* pszStart;  // relative to the tree's root
  int nErrno;
};

void PrintTo(const BadStartCase& badCase, std::ostream* pOut) { *pOut << badCase.pszTitle; }

class BadStart : public testing::TestWithParam<BadStartCase> {};

TEST_P(BadStart, IsRefusedWithErrnoAndTheOldStartStays) {
  const CTempTree tree;
  MakeSampleTree(tree);
  const CCurrentDirGuard guard(tree.Root());

  CFileWalker walker;
  // A valid start comes first, so that the walk after the refusal can show that it is still in
  // force.
  ASSERT_EQ(walker.SetStartDirectory("S/W"), 1);
  // Cleared so that a value left by an earlier call cannot pass for the one the refusal sets.
  errno = 0;
  EXPECT_EQ(walker.SetStartDirectory(GetParam().pszStart), 0);
  EXPECT_EQ(errno, GetParam().nErrno);

  const WalkOutcome outcome = WalkAllFiles(walker, 99);
  EXPECT_EQ(outcome.filePaths, std::vector<std::string>{tree.Path("S/W/w1")});
}

INSTANTIATE_TEST_SUITE_P(Refusals, BadStart,
                         testing::Values(BadStartCase{"missing directory", "S/missing", ENOENT},
                                         BadStartCase{"empty name", "", ENOENT},
                                         BadStartCase{"regular file", "S/a1", ENOTDIR},
                                         BadStartCase{"below a regular file", "S/a1/x", ENOTDIR}));

TEST(FileWalker, RemovedCurrentDirectoryIsReportedAndGivesNothing) {
  const CTempTree tree;
  tree.MakeDir("gone");
  const CCurrentDirGuard guard(tree.Path("gone"));
  // The process stays in the directory after its name is gone. With no start set, the walker
  // depends on the current directory, and the failure reaches the caller as an error of the walk.
  ASSERT_EQ(rmdir(tree.Path("gone").c_str()), 0);

  CFileWalker walker;
  const WalkOutcome outcome = WalkAllFiles(walker, 99);
  EXPECT_TRUE(outcome.filePaths.empty());
  ASSERT_EQ(outcome.errors.size(), 1U);
  EXPECT_EQ(outcome.errors[0].second, ENOENT);
}

// ------------------------------------------------------- repeated walks

TEST(FileWalker, InitStartsTheSameWalkAgain) {
  const CTempTree tree;
  MakeSampleTree(tree);
  CFileWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(tree.Path("S")), 1);

  const WalkOutcome first = WalkAllFiles(walker, 99);
  // A shallow walk between two deep ones shows that neither the limit nor the position of one walk
  // carries over into the next.
  const WalkOutcome second = WalkAllFiles(walker, 1);
  const WalkOutcome third = WalkAllFiles(walker, 99);
  EXPECT_EQ(AsSet(RelativeTo(tree.Path("S"), first.filePaths)), kWholeSampleTree);
  EXPECT_EQ(AsSet(RelativeTo(tree.Path("S"), second.filePaths)), (PathSet{"a1", "a2", "X/x1", "W/w1"}));
  // Compared as lists and not as sets: over an unchanged tree, the order has to be the same as
  // well.
  EXPECT_EQ(third.filePaths, first.filePaths);
}

TEST(DirListing, ReadsTheDirectoryOnceForItsFilesAndItsSubdirectories) {
  // The subdirectories are those of the listing that gave the files: one
  // made after that listing ended is not among them. A listing read for
  // its subdirectories alone finds them too, and not its files' names.
  const CTempTree tree;
  tree.MakeFile("S/a1");
  tree.MakeDir("S/X");
  tree.MakeDir("S/.hidden");
  tree.MakeFile("S/a2");
  // The test opens this descriptor and closes it at the end. Both Restart calls use it, so reading
  // the listing through must leave it open and able to be read from the beginning again.
  const int nFd = ::open(tree.Path("S").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(nFd, 0);
  std::vector<int> errors;
  const WalkErrorHandler onError = [&errors](const std::string&, int nErrno) { errors.push_back(nErrno); };
  const auto subdirsOf = [](CDirListing& listing) {
    std::set<std::string> names;
    CDirListing::Candidate candidate;
    while (listing.NextCandidate(candidate)) names.insert(candidate.strName);
    return names;
  };
  CDirListing listing;
  listing.Restart(nFd, -1, tree.Path("S"), true, false, false);
  std::set<std::string> entries;
  while (const dirent* pEntry = listing.NextEntry(onError)) entries.insert(pEntry->d_name);
  EXPECT_EQ(entries, (std::set<std::string>{"a1", "a2", "X", ".hidden"})) << "all but . and ..";
  // The listing must have reached its end before Y is made. Otherwise a later read could still
  // pick Y up, and the next check would prove nothing.
  ASSERT_TRUE(listing.EntriesOver());
  tree.MakeDir("S/Y");
  // The directory .hidden was among the entries but is not a candidate, so hidden directories are
  // dropped on the way from entries to subdirectories.
  EXPECT_EQ(subdirsOf(listing), (std::set<std::string>{"X"}));

  listing.Restart(nFd, -1, tree.Path("S"), true, false, false);
  // No entry was asked for after this restart, so NextCandidate has to read the directory by
  // itself, and this fresh reading finds Y.
  EXPECT_EQ(subdirsOf(listing), (std::set<std::string>{"X", "Y"}));
  EXPECT_TRUE(errors.empty());
  ::close(nFd);
}

TEST(FileWalker, NoFileBeforeInit) {
  const CTempTree tree;
  MakeSampleTree(tree);
  CFileWalker walker;
  ASSERT_EQ(walker.SetStartDirectory(tree.Path("S")), 1);
  std::string strName;
  // Setting a start directory does not begin a walk. Until Init is called there is no file to give
  // and the current path is empty.
  EXPECT_EQ(walker.NextFile(strName), 0);
  EXPECT_EQ(walker.CurrentFilePath(), "");
}

TEST(FileWalker, LeavesNoDescriptorOpen) {
  const CTempTree tree;
  MakeSampleTree(tree);
  // Counted after the tree is built, so anything the tree may hold open belongs to the baseline.
  const int nBefore = OpenDescriptorCount();
  ASSERT_GT(nBefore, 0);

  {  // stopped deep inside the tree
    CFileWalker walker;
    ASSERT_EQ(walker.SetStartDirectory(tree.Path("S")), 1);
    walker.Init("*.*", 99);
    std::string strName;
    // The loop stops at the first file three levels down, which can only be X/Y/Z/z1. The walk is
    // then unfinished, and leaving the block must release what it still holds.
    while (walker.NextFile(strName) == 1 && walker.Depth() < 3) {
    }
    EXPECT_EQ(walker.Depth(), 3);
    EXPECT_GT(OpenDescriptorCount(), nBefore);
  }
  EXPECT_EQ(OpenDescriptorCount(), nBefore);

  {  // a complete walk holds nothing but its start directory at the end
    CFileWalker walker;
    ASSERT_EQ(walker.SetStartDirectory(tree.Path("S")), 1);
    WalkAllFiles(walker, 99);
    EXPECT_EQ(OpenDescriptorCount(), nBefore + 1);
  }
  EXPECT_EQ(OpenDescriptorCount(), nBefore);
}

// ------------------------------------------------------- naming and filters

// Leaves out the names it is given, and writes down what the walk tells it.
class CNamesFilter final : public CWalkFilter {
 public:
  explicit CNamesFilter(std::set<std::string> excluded) : m_excluded(std::move(excluded)) {}
  // Notes each directory as depth and name. The start is entered at depth 0 with an empty name,
  // which gives 0: and for X gives 1:X.
  void EnterDirectory(int nDepth, int nDirFd, const std::string& strName) override {
    EXPECT_GE(nDirFd, 0);
    m_entered.push_back(std::to_string(nDepth) + ":" + strName);
  }
  // The depth is that of the directory holding the entry, so X/x1 is noted as 1:x1 and the
  // directory Y inside X as 1:Y/. The answer depends on the name alone, at whatever depth and for
  // files and directories alike.
  bool Excludes(int nDepth, const std::string& strName, bool bDirectory) override {
    m_asked.insert(std::to_string(nDepth) + ":" + strName + (bDirectory ? "/" : ""));
    return m_excluded.count(strName) > 0;
  }
  std::set<std::string> m_excluded;
  std::vector<std::string> m_entered;
  std::set<std::string> m_asked;
};

TEST(FileWalker, NamesFilesAfterTheStartAsGivenAndLeavesOutWhatItsFilterExcludes) {
  const CTempTree tree;
  MakeSampleTree(tree);
  // This leads into X and back out, so it names S in an untidy way. Under kAsGiven it must come
  // back unchanged in front of each path, as in S/X/../a1.
  const std::string strGiven = tree.Path("S") + "/X/../";
  // As written, the start's name leads each path; below the start, no
  // name does.
  for (const auto& [naming, strPrefix] :
       {std::pair{WalkNaming::kAsGiven, strGiven}, std::pair{WalkNaming::kBelowStart, std::string()}}) {
    // Each naming gets a new filter, so its records start empty. It is declared before the walker,
    // which is handed a pointer to it, and therefore outlives it.
    CNamesFilter filter({"Y", "a2"});
    CFileWalker walker;
    ASSERT_EQ(walker.SetStartDirectory(strGiven, naming), 1);
    walker.SetFilter(&filter);
    walker.Init("*.*", 99);
    std::vector<std::string> files;
    std::string strName;
    while (walker.NextFile(strName) == 1) files.push_back(walker.CurrentFilePath());
    EXPECT_EQ(AsSet(files), (PathSet{strPrefix + "a1", strPrefix + "X/x1", strPrefix + "W/w1"}));
    // Y is never entered, so Z and their files are never asked about.
    EXPECT_EQ(AsSet(filter.m_entered), (PathSet{"0:", "1:X", "1:W"}));
    // Excluded names do appear here, since the filter has to be asked before it can refuse them.
    // The start itself is entered without being asked about.
    EXPECT_EQ(filter.m_asked, (PathSet{"0:a1", "0:a2", "0:X/", "0:W/", "1:x1", "1:Y/", "1:w1"}));
  }
}

}  // namespace
}  // namespace wendax::test
