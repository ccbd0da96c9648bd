// A search with the index tells its sink exactly what a search of every
// byte tells it: on random trees, for random texts at random thresholds
// (and at the thresholds just below, at and above a row's own score), in
// every reading mode, on one thread and on several, before and after the
// files change under the index, and after the index is brought up to date.

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "index_fixture.h"
#include "run/search_index.h"

namespace wendax {
namespace {

using testing::CLoggingSink;
using testing::CTempDir;

// The thresholds a text is searched at: some at random, and those just
// below, at and just above the score of a row of the full scan.
std::vector<float> ThresholdsFor(const std::vector<SearchListRow>& rows, const std::string& strText,
                                 const SearchOptions& options, std::mt19937& random) {
  std::vector<float> thresholds{0.0f, static_cast<float>(random() % 100), static_cast<float>(random() % 1000) / 10.0f};
  SearchOptions all = options;
  all.fThreshold = -1.0f;
  const CLoggingSink sink = testing::SearchLog(rows, strText, all, "");
  const std::vector<double>& scores = sink.scores;
  if (!scores.empty()) {
    const auto fScore = static_cast<float>(scores[random() % scores.size()]);
    thresholds.push_back(fScore);
    thresholds.push_back(std::nextafter(fScore, -1.0f));
    thresholds.push_back(std::nextafter(fScore, 200.0f));
  }
  return thresholds;
}

// Compares, for random texts and thresholds, the search with the index and
// the search without it; returns how many searches the index served.
int ExpectSameAsFullScan(const std::vector<SearchListRow>& rows, const SearchOptions& options,
                         const std::string& strIndexBase, std::mt19937& random, const std::string& strWhen) {
  int nServed = 0;
  for (int nText = 0; nText < 6; ++nText) {
    const std::string strText = testing::RandomSearchText(random);
    SearchOptions searched = options;
    for (const float fThreshold : ThresholdsFor(rows, strText, options, random)) {
      searched.fThreshold = fThreshold;
      for (const int nThreads : {1, 3}) {
        searched.nThreads = nThreads;
        CIndexedSearch::Status status = CIndexedSearch::Status::kMissing;
        const CLoggingSink withIndex = testing::SearchLog(rows, strText, searched, strIndexBase, &status);
        const CLoggingSink without = testing::SearchLog(rows, strText, searched, "");
        EXPECT_EQ(withIndex.log, without.log)
            << strWhen << ": '" << strText << "' at " << fThreshold << " on " << nThreads << " threads";
        if (status == CIndexedSearch::Status::kUsed) ++nServed;
      }
    }
  }
  return nServed;
}

// The edits a file can go through while the index holds it.
void EditAtRandom(const CTempDir& dir, const std::string& strPath, std::mt19937& random) {
  struct stat before {};
  ASSERT_EQ(::stat(strPath.c_str(), &before), 0);
  switch (random() % 7) {
    case 0:  // a line changed: the same size, another text
    {
      std::string strText = testing::RandomText(random, 20);
      dir.WriteFile(strPath.substr(dir.Path().size() + 1), strText);
      break;
    }
    case 1:  // appended to
    {
      const int nFd = ::open(strPath.c_str(), O_WRONLY | O_APPEND);
      const std::string strMore = "hello world appended\nLinus Torvalds\n";
      ASSERT_EQ(::write(nFd, strMore.data(), strMore.size()), static_cast<ssize_t>(strMore.size()));
      ::close(nFd);
      break;
    }
    case 2:  // renamed away, another file in its place
      ASSERT_EQ(::rename(strPath.c_str(), (strPath + ".moved.txt").c_str()), 0);
      dir.WriteFile(strPath.substr(dir.Path().size() + 1), "memory allocation failed\n");
      break;
    case 3:  // truncated
      ASSERT_EQ(::truncate(strPath.c_str(), before.st_size / 2), 0);
      break;
    case 4:  // replaced by a FIFO
      ASSERT_EQ(::unlink(strPath.c_str()), 0);
      ASSERT_EQ(::mkfifo(strPath.c_str(), 0644), 0);
      break;
    case 5:  // replaced by a link to another file
      ASSERT_EQ(::unlink(strPath.c_str()), 0);
      ASSERT_EQ(::symlink((dir / "d2").c_str(), strPath.c_str()), 0);
      break;
    default:  // the same size and modification time, other bytes: only the change time tells
    {
      std::string strText;
      while (strText.size() < static_cast<std::size_t>(before.st_size)) strText += "hello world\n";
      strText.resize(static_cast<std::size_t>(before.st_size));
      dir.WriteFile(strPath.substr(dir.Path().size() + 1), strText);
      const struct timespec times[2] = {before.st_atim, before.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, strPath.c_str(), times, 0), 0);
      break;
    }
  }
}

class IndexedSearchTest : public ::testing::TestWithParam<int> {};

TEST_P(IndexedSearchTest, GivesTheRowsOfAFullScanBeforeAndAfterEdits) {
  std::mt19937 random(static_cast<unsigned>(GetParam()));
  const CTempDir tree;
  const CTempDir cache;
  testing::MakeRandomTree(tree, random, 24);
  testing::WaitUntilTrusted(tree);
  const std::vector<SearchListRow> rows{{tree.Path(), PathEntry{99, "*.*"}}, {tree / "d1/f1.txt", std::nullopt}};
  // The reading modes: typed or all text, OEM conversion, binary files passed over.
  const bool abModes[][3] = {{true, false, false}, {false, true, true}, {false, false, false}};
  const auto& mode = abModes[GetParam() % 3];
  SearchOptions options;
  options.bCheckType = mode[0];
  options.bOemConvert = mode[1];
  options.bSkipBinaryFiles = mode[2];
  options.nThreads = 2;

  const IndexUpdateReport built = UpdateSearchIndex(cache.Path(), rows, options);
  ASSERT_TRUE(built.bDone) << built.strProblem;
  EXPECT_GT(built.nRead, 0u);
  EXPECT_GT(ExpectSameAsFullScan(rows, options, cache.Path(), random, "fresh index"), 0);

  // Some files change under the index: a stale entry is never believed.
  std::vector<std::string> edited;
  for (int i = 0; i < 24; i += 5) {
    const std::string strPath = tree / ("d" + std::to_string(i % 3) + "/f" + std::to_string(i));
    for (const char* pszExt : {".txt", ".htm", ".html", ".c", ".TXT"}) {
      if (::access((strPath + pszExt).c_str(), F_OK) == 0) edited.push_back(strPath + pszExt);
    }
  }
  for (const std::string& strPath : edited) EditAtRandom(tree, strPath, random);
  ExpectSameAsFullScan(rows, options, cache.Path(), random, "after edits");
  testing::WaitUntilTrusted(tree);

  // The update reads only what changed.
  const IndexUpdateReport updated = UpdateSearchIndex(cache.Path(), rows, options);
  ASSERT_TRUE(updated.bDone) << updated.strProblem;
  EXPECT_LE(updated.nRead, edited.size() * 2);
  EXPECT_GT(updated.nUnchanged, 0u);
  ExpectSameAsFullScan(rows, options, cache.Path(), random, "after the update");
}

// Files whose one block with a hit begins where the reader's state is not
// that of a file's start: in the middle of a long line, inside an HTML tag,
// after CR LF ends; the rest of each file is lines no search text is near.
TEST(IndexedSearchFixtureTest, ABlockReadAloneGivesTheRowsOfTheWholeFile) {
  std::string strLines;
  for (int i = 0; i < 47; ++i) strLines += "zzzz\n";
  std::string strCrLfLines;
  for (int i = 0; i < 46; ++i) strCrLfLines += "zzzz\r\n";
  std::string strTail;
  for (int i = 0; i < 300; ++i) strTail += "qqqq qqq\n";
  struct Fixture {
    const char* pszName;
    std::string strText;
  };
  const Fixture kFixtures[] = {
      // Read 48 (the first of the fourth block) is the second piece of a long line.
      {"long.txt", strLines + std::string(511, 'y') + " hello world\n" + strTail},
      // The tag opened on read 46 closes on read 49: reads 47 and 48 are tag.
      {"tag.htm", strLines.substr(5) + "<a\nhello world\nhello world\n title=x>hello world\n" + strTail},
      // CR LF ends, and a line of exactly 511 bytes: its CR LF is an empty
      // read of its own, the last before the block.
      {"crlf.txt", strCrLfLines + std::string(511, 'x') + "\r\nhello world\r\n" + strTail},
  };
  const CTempDir tree;
  const CTempDir cache;
  for (const Fixture& fixture : kFixtures) tree.WriteFile(fixture.pszName, fixture.strText);
  testing::WaitUntilTrusted(tree);
  const std::vector<SearchListRow> rows{{tree.Path(), PathEntry{99, "*.*"}}};
  SearchOptions options;
  ASSERT_TRUE(UpdateSearchIndex(cache.Path(), rows, options).bDone);
  for (const int nThreads : {1, 2}) {
    options.nThreads = nThreads;
    CIndexedSearch::Status status = CIndexedSearch::Status::kMissing;
    const CLoggingSink withIndex = testing::SearchLog(rows, "hello world", options, cache.Path(), &status);
    const CLoggingSink without = testing::SearchLog(rows, "hello world", options, "");
    EXPECT_EQ(status, CIndexedSearch::Status::kUsed);
    EXPECT_EQ(withIndex.log, without.log);
    // Each file was read by its blocks, not whole.
    EXPECT_EQ(withIndex.nFromIndex, 3);
    EXPECT_GT(withIndex.nBytesSpared, 0u);
  }
}

// A file whose times are not yet behind the clock (here: a modification
// time in the future) could change again without its identity changing:
// the index keeps it, but no search believes it and every update reads it
// again, until its times lie in the past.
TEST(IndexedSearchFixtureTest, AFileChangedTooRecentlyIsNeverBelieved) {
  const CTempDir tree;
  const CTempDir cache;
  std::string strText;
  for (int i = 0; i < 300; ++i) strText += "qqqq qqq\n";
  tree.WriteFile("recent.txt", strText + "hello world\n");
  tree.WriteFile("settled.txt", strText + "hello world\n");
  testing::WaitUntilTrusted(tree);
  struct timespec times[2] = {{0, UTIME_OMIT}, {0, 0}};
  ::clock_gettime(CLOCK_REALTIME, &times[1]);
  times[1].tv_sec += 3600;
  ASSERT_EQ(::utimensat(AT_FDCWD, (tree / "recent.txt").c_str(), times, 0), 0);
  const std::vector<SearchListRow> rows{{tree.Path(), PathEntry{99, "*.*"}}};
  SearchOptions options;
  const IndexUpdateReport built = UpdateSearchIndex(cache.Path(), rows, options);
  ASSERT_TRUE(built.bDone) << built.strProblem;
  EXPECT_EQ(built.nRead, 2u);
  const CLoggingSink withIndex = testing::SearchLog(rows, "hello world", options, cache.Path());
  EXPECT_EQ(withIndex.log, testing::SearchLog(rows, "hello world", options, "").log);
  EXPECT_EQ(withIndex.nFromIndex, 1);  // settled.txt by its blocks, recent.txt whole
  const IndexUpdateReport again = UpdateSearchIndex(cache.Path(), rows, options);
  ASSERT_TRUE(again.bDone) << again.strProblem;
  EXPECT_EQ(again.nRead, 1u);
  EXPECT_EQ(again.nUnchanged, 1u);
}

INSTANTIATE_TEST_SUITE_P(RandomTrees, IndexedSearchTest, ::testing::Range(1, 7));

}  // namespace
}  // namespace wendax
