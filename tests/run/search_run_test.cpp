// Search runs over search-list rows: order, counting, path rows, failures
// and the final order of the hits.

#include "run/search_run.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hits/hit_order.h"
#include "support/recording_sink.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

using testing::CRecordingSink;
using testing::CTempDir;

// The empty second member is what makes a row a file row; a PathEntry there makes it a path row.
SearchListRow FileRow(const std::string& strText) { return SearchListRow{strText, std::nullopt}; }
SearchListRow PathRow(const std::string& strText, std::uint32_t nLevels, const std::string& strMask) {
  return SearchListRow{strText, PathEntry{nLevels, strMask}};
}

// Keeps the order of arrival and any repeats, so a test can check both the order of the search and
// how often a file was listed.
std::vector<std::string> FilesOf(const std::vector<SearchHit>& hits) {
  std::vector<std::string> files;
  for (const SearchHit& hit : hits) files.push_back(hit.record.strFile);
  return files;
}

// "HELLO" counts as a hit for "hello", so the first file gives three rows and the second none. The
// second file still raises the count of files handed over to 2.
TEST(SearchRun, FileRowsAreSearchedInOrderAndCountedWhatTheyFound) {
  const CTempDir dir;
  const std::string strFirst = dir.WriteFile("first.txt", "hello\nhello there\nHELLO\n");
  const std::string strSecond = dir.WriteFile("second.txt", "nothing\n");
  CRecordingSink sink;
  const SearchRunSummary summary = RunSearch("hello", {FileRow(strFirst), FileRow(strSecond)}, SearchOptions{}, sink);
  EXPECT_EQ(summary.nRows, 3);
  EXPECT_EQ(summary.nFilesHandedOver, 2);
  EXPECT_FALSE(summary.bStopped);
  // Three hits while the first file is searched, then "3/1" after it and
  // "3/2" after the second.
  EXPECT_EQ(sink.progress, (std::vector<std::string>{"1/0", "2/0", "3/0", "3/1", "3/2"}));
}

// The same file is given in two rows and counted twice: the count goes up per row handed over, not
// per distinct file or per file that was really searched.
TEST(SearchRun, FilesThatTheTypeCheckPassesOverAreStillCounted) {
  const CTempDir dir;
  const std::string strCsv = dir.WriteFile("data.csv", "hello\n");
  CRecordingSink sink;
  const SearchRunSummary summary = RunSearch("hello", {FileRow(strCsv), FileRow(strCsv)}, SearchOptions{}, sink);
  EXPECT_EQ(summary.nFilesHandedOver, 2);
  EXPECT_EQ(summary.nRows, 0);
}

TEST(SearchRun, PathRowsSearchMatchingNamesUnderTheirFullPaths) {
  const CTempDir dir;
  dir.WriteFile("tree/a.txt", "hello\n");
  dir.WriteFile("tree/b.htm", "hello\n");
  dir.WriteFile("tree/sub/c.txt", "hello\n");
  dir.WriteFile("tree/sub/deeper/d.txt", "hello\n");
  CRecordingSink sink;
  // One level takes in the files of tree itself and of tree/sub, but not those of tree/sub/deeper.
  const SearchRunSummary summary = RunSearch("hello", {PathRow(dir / "tree", 1, "*.txt")}, SearchOptions{}, sink);
  // b.htm does not match the mask and is not counted; d.txt is too deep.
  EXPECT_EQ(summary.nFilesHandedOver, 2);
  std::vector<std::string> files = FilesOf(sink.hits);
  EXPECT_EQ(files, (std::vector<std::string>{dir / "tree/a.txt", dir / "tree/sub/c.txt"}));
}

TEST(SearchRun, RelativeRowsAreResolvedAgainstTheCurrentDirectory) {
  const CTempDir dir;
  dir.WriteFile("rel/x.txt", "hello\n");
  dir.WriteFile("rel/sub/y.txt", "hello\n");
  // The current directory belongs to the whole process, so it is saved here and put back before
  // the expectations; later tests would otherwise run inside a temporary directory.
  char saved[4096];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  CRecordingSink sink;
  RunSearch("hello", {FileRow("rel/x.txt"), PathRow("rel/sub", 0, "*.*")}, SearchOptions{}, sink);
  // Read before changing back, since afterwards it would only show the saved directory and prove
  // nothing about the run.
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  ASSERT_EQ(::chdir(saved), 0);
  EXPECT_EQ(std::string(after), dir.Path()) << "the run leaves the current directory alone";
  // A file row keeps its text as given; a path row's files get full paths.
  EXPECT_EQ(FilesOf(sink.hits), (std::vector<std::string>{"rel/x.txt", dir / "rel/sub/y.txt"}));
}

TEST(SearchRun, AFileReachedTwiceIsListedTwiceUnderEachName) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("tree/a.txt", "hello\n");
  CRecordingSink sink;
  // The first and last rows differ only in the trailing slash. Both must give the same path as the
  // file row, without a doubled slash, and no row is dropped because an earlier one already
  // reached the file.
  RunSearch("hello", {PathRow(dir / "tree", 0, "*.*"), FileRow(strFile), PathRow(dir / "tree/", 0, "*.*")},
            SearchOptions{}, sink);
  EXPECT_EQ(FilesOf(sink.hits), (std::vector<std::string>{strFile, strFile, strFile}));
}

TEST(SearchRun, AnUnavailablePathIsReportedAndTheSinkDecidesWhetherToGoOn) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("after.txt", "hello\n");
  // Both answers run against the same rows with a fresh sink. With true the file row after the
  // missing directory is searched and gives one hit; with false the run ends there, so both counts
  // stay 0 and bStopped is set.
  for (const bool bGoOn : {true, false}) {
    CRecordingSink sink;
    sink.bGoOnAfterUnavailablePath = bGoOn;
    const SearchRunSummary summary =
        RunSearch("hello", {PathRow(dir / "gone", 99, "*.*"), FileRow(strFile)}, SearchOptions{}, sink);
    EXPECT_EQ(sink.unavailablePaths, std::vector<std::string>{dir / "gone"});
    EXPECT_EQ(sink.lastErrno, ENOENT);
    EXPECT_EQ(summary.bStopped, !bGoOn);
    EXPECT_EQ(summary.nRows, bGoOn ? 1 : 0);
    EXPECT_EQ(summary.nFilesHandedOver, bGoOn ? 1 : 0);
  }
}

TEST(SearchRun, UnreadableFilesAreReportedAndTheRunGoesOn) {
  const CTempDir dir;
  const std::string strFile = dir.WriteFile("ok.txt", "hello\n");
  CRecordingSink sink;
  // Unlike an unavailable path, a missing file does not stop the run. It is still counted as
  // handed over, so the count is 2 while only one row is found.
  const SearchRunSummary summary =
      RunSearch("hello", {FileRow(dir / "missing.txt"), FileRow(strFile)}, SearchOptions{}, sink);
  EXPECT_EQ(sink.unreadable, std::vector<std::string>{dir / "missing.txt"});
  EXPECT_EQ(summary.nFilesHandedOver, 2);
  EXPECT_EQ(summary.nRows, 1);
}

// Removes every file of a directory but the one being searched, once the
// first file has been searched: the walker has listed them already.
class CVanishingSink : public CRecordingSink {
 public:
  explicit CVanishingSink(std::vector<std::string> files) : m_files(std::move(files)) {}
  // Progress is also reported for each hit, while the file count still stands at the files
  // finished before. The count is therefore 0 during the first file, and 1 both after it and at a
  // hit in the second; m_bRemoved keeps the removal to the first of these calls.
  void OnProgress(int nRows, int nFilesHandedOver) override {
    CRecordingSink::OnProgress(nRows, nFilesHandedOver);
    if (nFilesHandedOver != 1 || m_bRemoved) return;
    m_bRemoved = true;
    for (const std::string& strFile : m_files) {
      // The first hit names the file that was just searched, whichever one the walk began with, so
      // the test does not depend on the order of the directory.
      if (hits.empty() || hits.front().record.strFile != strFile) ::unlink(strFile.c_str());
    }
  }

 private:
  std::vector<std::string> m_files;
  bool m_bRemoved = false;
};

TEST(SearchRun, FilesThatVanishAfterTheListingAreUnreadableAndTheRunGoesOn) {
  const CTempDir dir;
  std::vector<std::string> files;
  for (const char* pszName : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
    files.push_back(dir.WriteFile(std::string("tree/") + pszName, "hello\n"));
  }
  const std::string strAfter = dir.WriteFile("after.txt", "hello\n");
  // The sink gets the paths as WriteFile returned them, because it compares them as text with the
  // file names in the hits.
  CVanishingSink sink(files);
  const SearchRunSummary summary =
      RunSearch("hello", {PathRow(dir / "tree", 0, "*.*"), FileRow(strAfter)}, SearchOptions{}, sink);
  // An ASSERT, as the counts below mean nothing if the removal did not happen as planned. Six
  // files are handed over, five from the tree and one from the file row; four of the five are gone
  // when their turn comes, which leaves two hits.
  ASSERT_EQ(sink.hits.size(), 2u) << "the first file of the walk, and the file row after it";
  EXPECT_EQ(summary.nFilesHandedOver, 6);
  EXPECT_EQ(sink.unreadable.size(), 4u);
  EXPECT_EQ(sink.lastErrno, ENOENT);
}

TEST(SearchRunOrder, HitsSortByScoreThenFileNameBytewiseThenLine) {
  // Takes score, file and line, while HitRecord is filled as line, score, file.
  auto hit = [](int nScore, const std::string& strFile, int nLine) {
    SearchHit result;
    result.record = HitRecord{nLine, nScore, strFile};
    return result;
  };
  std::vector<SearchHit> hits = {hit(5000, "b", 2), hit(9000, "z", 1),    hit(5000, "B", 9),
                                 hit(5000, "b", 1), hit(5000, "\xE4", 1), hit(5000, "bb", 1)};
  SortHitsForDisplay(hits);
  std::vector<std::string> order;
  for (const SearchHit& sorted : hits) {
    order.push_back(sorted.record.strFile + ":" + std::to_string(sorted.record.nLine));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"z:1", "B:9", "b:1", "b:2", "bb:1", "\xE4:1"}));
}

// The records read line, score, file. low and lowUpper differ only in the case of the name, so
// they show what decides when the score or the line is equal.
TEST(CompareHits, KeysOrderAsTheResultListSortsThem) {
  const HitRecord high{10, 9000, "a"};
  const HitRecord low{2, 4000, "b"};
  const HitRecord lowUpper{2, 4000, "B"};
  const HitRecord sameFileLine{10, 9000, "a"};
  struct Case {
    // References, so the table copies no records; the records above must outlive it.
    const HitRecord& first;
    const HitRecord& second;
    int nKey;
    int nExpected;
  };
  // Key 0 puts the higher score first, key 1 goes by name and key 3 puts the smaller line first.
  // Equal scores or lines fall back to the name, so "B" comes before "b" under keys 0 and 3. Keys
  // 2 and 7 give 0 even for records that differ.
  const Case cases[] = {
      {high, low, 0, -1},     {low, high, 0, 1},     {low, lowUpper, 0, 1}, {high, sameFileLine, 0, 0},
      {high, low, 1, -1},     {low, lowUpper, 1, 1}, {low, high, 3, -1},    {high, low, 3, 1},
      {lowUpper, low, 3, -1}, {high, low, 2, 0},     {high, low, 7, 0},     {low, low, 1, 0},
  };
  for (const Case& test : cases) {
    const int nResult = CompareHits(test.first, test.second, test.nKey);
    // Only the sign of the result is part of the contract, so it is reduced to -1, 0 or 1: a
    // result of -5 becomes 0 - 1 = -1.
    EXPECT_EQ((nResult > 0) - (nResult < 0), test.nExpected)
        << test.first.strFile << " vs " << test.second.strFile << " key " << test.nKey;
  }
  // A name sorts before any longer name that begins with it.
  EXPECT_LT(CompareHits(HitRecord{1, 1, "ab"}, HitRecord{1, 1, "abc"}, 1), 0);
}

}  // namespace
}  // namespace wendax
