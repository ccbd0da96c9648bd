// The search list's model: finding a row by its text, byte for byte (case
// twins are two rows), the rules and their order when a row is added, stored rows, removing
// rows, what an observer hears, the rows a search takes and the settings a
// selected row gives, and the static expansion of a directory.

#include "searchlist/search_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "searchlist/search_list_files.h"
#include "support/temp_dir.h"

namespace wendax {
namespace {

// The rows as "text" or "text|mask|levels".
std::vector<std::string> Shown(const CSearchList& list) {
  std::vector<std::string> rows;
  for (const SearchListRow& row : list.Rows()) {
    rows.push_back(row.IsPathRow()
                       ? row.strText + "|" + row.pathEntry->strMask + "|" + std::to_string(row.pathEntry->nLevels)
                       : row.strText);
  }
  return rows;
}

// Writes down what an observer is told, and checks that appends come with
// the rows already there.
class CRecordingObserver final : public CSearchListObserver {
 public:
  explicit CRecordingObserver(const CSearchList& list) : m_list(list) {}
  void OnRowsAppended(int nFirst, int nCount) override {
    EXPECT_EQ(nFirst + nCount, m_list.Count());
    calls.push_back("append " + std::to_string(nFirst) + "+" + std::to_string(nCount));
  }
  void OnRowsAboutToBeRemoved(int nFirst, int nLast) override {
    calls.push_back("remove " + std::to_string(nFirst) + "-" + std::to_string(nLast));
  }
  void OnRowsRemoved() override { calls.push_back("removed"); }
  void OnAboutToReset() override { calls.push_back("reset"); }
  void OnReset() override { calls.push_back("reset done " + std::to_string(m_list.Count())); }

  std::vector<std::string> calls;

 private:
  const CSearchList& m_list;
};

TEST(SearchListFind, ComparesWholeTextsByteForByte) {
  // Names that differ only in letter case are two files on Linux, so two rows.
  const CSearchList list(std::vector<SearchListRow>{{"Docs/A.TXT", std::nullopt},
                                                    {"docs", PathEntry{}},
                                                    {"\xC4rger", std::nullopt},
                                                    {"docs/a.txt", std::nullopt},
                                                    {"xt_CONNMARK.h", std::nullopt},
                                                    {"xt_connmark.h", std::nullopt}});
  EXPECT_EQ(list.Count(), 6);
  const struct {
    const char* pszText;
    int nFound;
  } kCases[] = {
      {"Docs/A.TXT", 0}, {"docs/a.txt", 3}, {"DOCS", -1},     {"docs", 1},          {"doc", -1},          {"docs/", -1},
      {"\xC4rger", 2},   {"\xE4rger", -1},  {"\xC4RGER", -1}, {"xt_CONNMARK.h", 4}, {"xt_connmark.h", 5},
  };
  for (const auto& testCase : kCases) EXPECT_EQ(list.Find(testCase.pszText), testCase.nFound) << testCase.pszText;
}

struct AddCase {
  const char* pszTitle;
  std::string strName;
  bool bCheckType;
  bool bUpdate;
  AddOutcome outcome;
  std::vector<std::string> rows;  // after the add; the list starts as "notes.txt", "Docs.htm|*.*|3"
};

void PrintTo(const AddCase& addCase, std::ostream* pOut) { *pOut << addCase.pszTitle; }

class SearchListAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(SearchListAdd, AppliesTheRulesInTheirOrder) {
  const AddCase& addCase = GetParam();
  CSearchList list;
  ASSERT_EQ(list.Add("notes.txt", AddRules{}).nIndex, 0);
  ASSERT_EQ(list.Add("Docs.htm", AddRules{}, PathEntry{3, "*.*"}).nIndex, 1);
  const PathEntry update{7, "*.txt"};
  const AddResult result = list.Add(addCase.strName, AddRules{addCase.bCheckType, addCase.bUpdate ? &update : nullptr});
  EXPECT_EQ(result.outcome, addCase.outcome);
  EXPECT_EQ(result.nIndex, addCase.outcome == AddOutcome::kAdded ? 2 : -1);
  EXPECT_EQ(Shown(list), addCase.rows);
}

const std::vector<std::string> kStart = {"notes.txt", "Docs.htm|*.*|3"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchListAdd,
    ::testing::Values(
        AddCase{"new name", "b.txt", true, false, AddOutcome::kAdded, {"notes.txt", "Docs.htm|*.*|3", "b.txt"}},
        AddCase{"no type", "README", true, false, AddOutcome::kRefusedByType, kStart},
        AddCase{"no type without the test",
                "README",
                false,
                false,
                AddOutcome::kAdded,
                {"notes.txt", "Docs.htm|*.*|3", "README"}},
        AddCase{"empty", "", false, false, AddOutcome::kEmpty, kStart},
        AddCase{"line feed", "one\ntwo.txt", true, false, AddOutcome::kNotStorable, kStart},
        AddCase{"ctrl-z", "one\x1Atwo.txt", true, false, AddOutcome::kNotStorable, kStart},
        AddCase{"NUL", std::string("one\0two.txt", 11), false, false, AddOutcome::kNotStorable, kStart},
        // The type test comes first: a name of no type is refused silently.
        AddCase{"line feed and no type", "one\ntwo", true, false, AddOutcome::kRefusedByType, kStart},
        AddCase{"repeat", "notes.txt", true, true, AddOutcome::kAlreadyListed, kStart},
        AddCase{"case twin", "NOTES.TXT", true, true, AddOutcome::kAdded, {"notes.txt", "Docs.htm|*.*|3", "NOTES.TXT"}},
        AddCase{
            "path row updated", "Docs.htm", true, true, AddOutcome::kAlreadyListed, {"notes.txt", "Docs.htm|*.txt|7"}},
        AddCase{"path row left alone", "Docs.htm", true, false, AddOutcome::kAlreadyListed, kStart},
        AddCase{"path row's case twin",
                "docs.HTM",
                true,
                true,
                AddOutcome::kAdded,
                {"notes.txt", "Docs.htm|*.*|3", "docs.HTM"}}));

TEST(SearchListStored, TakesRowsAsTheDefaultFileHoldsThem) {
  CSearchList list;
  EXPECT_TRUE(list.AddStored({"README", PathEntry{150, "*"}}));  // no type test, levels as they are
  EXPECT_FALSE(list.AddStored({"README", std::nullopt}));
  EXPECT_TRUE(list.AddStored({"readme", std::nullopt}));  // a case twin
  EXPECT_FALSE(list.AddStored({"", std::nullopt}));
  EXPECT_FALSE(list.AddStored({"a\nb.txt", std::nullopt}));
  EXPECT_TRUE(list.AddStored({"b.txt", std::nullopt}));
  EXPECT_EQ(Shown(list), (std::vector<std::string>{"README|*|150", "readme", "b.txt"}));
}

TEST(SearchListSelection, GivesTheRowsToSearchAndTheSettingsOfARow) {
  const CSearchList list(std::vector<SearchListRow>{
      {"a.txt", std::nullopt}, {"docs", PathEntry{3, "*.htm"}}, {"web", PathEntry{0, ""}}, {"b.txt", std::nullopt}});
  // No selection is every row; a selection is its rows, in the list's order.
  EXPECT_EQ(Shown(CSearchList(list.RowsToSearch({}))), Shown(list));
  EXPECT_EQ(Shown(CSearchList(list.RowsToSearch({1, 3}))), (std::vector<std::string>{"docs|*.htm|3", "b.txt"}));
  // A path row with an empty Mask matches no file; a file row has no Mask.
  EXPECT_FALSE(HasPathRowWithEmptyMask(list.RowsToSearch({0, 1, 3})));
  EXPECT_TRUE(HasPathRowWithEmptyMask(list.RowsToSearch({2})));
  EXPECT_TRUE(HasPathRowWithEmptyMask(list.Rows()));
  // A path row's own Mask and Levels; a file row or no row leaves them
  // empty and 0.
  const struct {
    int nIndex;
    bool bPathRow;
    const char* pszMask;
    std::uint32_t nLevels;
  } kCases[] = {{0, false, "", 0}, {1, true, "*.htm", 3}, {2, true, "", 0},
                {3, false, "", 0}, {4, false, "", 0},     {-1, false, "", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nIndex);
    EXPECT_EQ(list.PathEntryOf(c.nIndex) != nullptr, c.bPathRow);
    const PathEntry settings = list.SettingsWhenSelected(c.nIndex);
    EXPECT_EQ(settings.strMask, c.pszMask);
    EXPECT_EQ(settings.nLevels, c.nLevels);
  }
  EXPECT_EQ(list.PathEntryOf(1), &*list.Row(1).pathEntry);
}

TEST(SearchListRemove, RemovesTheRowsAndFindsTheRestWhereTheyAreNow) {
  for (const int nStep : {1, 2}) {  // stretches of rows, or every other row (many stretches)
    SCOPED_TRACE(nStep == 1 ? "stretches" : "scattered");
    CSearchList list;
    for (int n = 0; n < 200; ++n) list.Add("row" + std::to_string(n) + ".txt", AddRules{});
    CRecordingObserver observer(list);
    list.SetObserver(&observer);
    std::vector<int> gone;
    for (int n = nStep == 1 ? 10 : 0; n < 200; n += nStep) {
      if (nStep == 2 || n < 20 || (n >= 50 && n < 53)) gone.push_back(n);
    }
    list.Remove(gone);
    EXPECT_EQ(list.Count(), 200 - static_cast<int>(gone.size()));
    for (int n = 0; n < 200; ++n) {
      const std::string strName = "row" + std::to_string(n) + ".txt";
      const bool bGone = std::binary_search(gone.begin(), gone.end(), n);
      const int nFound = list.Find(strName);
      if (bGone) {
        EXPECT_EQ(nFound, -1) << strName;
      } else {
        ASSERT_GE(nFound, 0) << strName;
        EXPECT_EQ(list.Row(nFound).strText, strName);
      }
    }
    // Two stretches go one by one, the last first; a hundred as one reset.
    if (nStep == 1) {
      EXPECT_EQ(observer.calls, (std::vector<std::string>{"remove 50-52", "removed", "remove 10-19", "removed"}));
    } else {
      EXPECT_EQ(observer.calls, (std::vector<std::string>{"reset", "reset done 100"}));
    }
    list.SetObserver(nullptr);
  }
}

TEST(SearchListObserver, HearsOfAppendsOnceABatchAndOfResets) {
  CSearchList list;
  CRecordingObserver observer(list);
  list.SetObserver(&observer);
  list.Add("a.txt", AddRules{});
  {
    const CSearchList::CBatch batch(list);
    list.Add("b.txt", AddRules{});
    list.Add("c.txt", AddRules{});
    list.Add("c.txt", AddRules{});  // a repeat adds nothing
    {
      const CSearchList::CBatch inner(list);
      list.Add("d.txt", AddRules{});
    }
    EXPECT_EQ(observer.calls, std::vector<std::string>{"append 0+1"});
  }
  list.Remove({0});
  list.Assign(CSearchList(std::vector<SearchListRow>{{"x.txt", std::nullopt}}));
  list.Clear();
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"append 0+1", "append 1+3", "remove 0-0", "removed", "reset",
                                                      "reset done 1", "reset", "reset done 0"}));
  list.SetObserver(nullptr);
}

TEST(SearchListExpansion, AddsTheFilesBelowAndNamesThoseTheFileCannotKeep) {
  const testing::CTempDir dir;
  dir.WriteFile("docs/ok.txt", "x\n");
  dir.WriteFile("docs/sub/deep.txt", "x\n");
  dir.WriteFile("docs/x\ny.txt", "x\n");
  dir.WriteFile("docs/sub/z\x1A.txt", "x\n");
  dir.WriteFile("docs/plain", "x\n");  // no type
  CSearchList list;
  list.Add(dir / "docs/ok.txt", AddRules{});  // already listed
  CRecordingObserver observer(list);
  list.SetObserver(&observer);
  const ExpansionResult result = ExpandDirectory(list, dir / "docs", PathEntry{99, "*.*"}, AddRules{}, false);
  EXPECT_TRUE(result.bOpened);
  EXPECT_EQ(result.nAdded, 1);
  std::vector<std::string> notStorable = result.notStorable;
  std::sort(notStorable.begin(), notStorable.end());
  EXPECT_EQ(notStorable, (std::vector<std::string>{dir / "docs/sub/z\x1A.txt", dir / "docs/x\ny.txt"}));
  EXPECT_EQ(Shown(list), (std::vector<std::string>{dir / "docs/ok.txt", dir / "docs/sub/deep.txt"}));
  EXPECT_EQ(observer.calls, std::vector<std::string>{"append 1+1"});  // one batch

  const ExpansionResult missing = ExpandDirectory(list, dir / "gone", PathEntry{}, AddRules{}, false);
  EXPECT_FALSE(missing.bOpened);
  EXPECT_EQ(missing.nErrno, ENOENT);
  list.SetObserver(nullptr);
}

}  // namespace
}  // namespace wendax
