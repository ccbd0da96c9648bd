#pragma once
// CSearchList: the rows of a search list and the rules by which rows get in.
//
// A row is a file row or a path row (see SearchListRow). Rows keep the order
// they were added in. No two rows have the same text, where texts are
// compared byte for byte: on Linux two names are one file only when they
// are equal, so "A.txt" and "a.txt" are two rows. An index of the rows by
// their text makes the test for a repeat constant time, so that filling a list with a hundred thousand rows costs
// no more than a hundred thousand appends. A row's text is never empty and
// never holds a byte that the default file cannot keep in one line (line
// feed, 0x1A, NUL; see WhyNotOneTextModeLine).
//
// An observer (the dialog's list box) hears of every change; appends made
// inside a CBatch are announced once, when the batch ends.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "searchlist/path_entry.h"
#include "text/ascii_case.h"

namespace wendax {

// Is told of the changes of a search list, after appends and around removals.
class CSearchListObserver {
 public:
  virtual ~CSearchListObserver() = default;
  // Rows [nFirst, nFirst + nCount) are new at the end.
  virtual void OnRowsAppended(int nFirst, int nCount) = 0;
  // Rows [nFirst, nLast] are about to go; then they have gone.
  virtual void OnRowsAboutToBeRemoved(int nFirst, int nLast) = 0;
  virtual void OnRowsRemoved() = 0;
  // Every row is about to be replaced; then it has been.
  virtual void OnAboutToReset() = 0;
  virtual void OnReset() = 0;
};

// Why Add added no row, or that it did.
enum class AddOutcome {
  kAdded,
  kRefusedByType,  // Check type is on and the name is of no searchable type
  kEmpty,
  kNotStorable,    // the name holds a byte the default file cannot keep
  kAlreadyListed,  // a row has the same text (a path row may have been updated)
};

struct AddResult {
  AddOutcome outcome = AddOutcome::kEmpty;
  int nIndex = -1;  // the new row's index when added
};

// How Add treats a name.
struct AddRules {
  bool bCheckType = true;  // only names that ClassifyFile gives a type get in
  // A name already listed as a path row takes this Mask and Levels (the
  // "&Add" of an existing path row's text); null leaves the row alone.
  const PathEntry* pUpdate = nullptr;
};

// True when a path row among `rows` has an empty Mask, which matches no
// file.
bool HasPathRowWithEmptyMask(const std::vector<SearchListRow>& rows);

class CSearchList {
 public:
  CSearchList() = default;
  // The list of `rows` as the default file's reader takes them (AddStored).
  // Not explicit: a list may be written as its rows.
  CSearchList(std::vector<SearchListRow> rows);
  CSearchList(const CSearchList& other) : m_rows(other.m_rows), m_nAnnounced(other.Count()) { RebuildIndex(); }
  CSearchList& operator=(const CSearchList& other);
  CSearchList(CSearchList&& other) noexcept;
  CSearchList& operator=(CSearchList&& other) noexcept;

  int Count() const { return static_cast<int>(m_rows.size()); }
  const SearchListRow& Row(int nIndex) const { return m_rows[static_cast<std::size_t>(nIndex)]; }
  const std::vector<SearchListRow>& Rows() const { return m_rows; }

  // The index of the row whose text is `strText`, byte for byte, or -1.
  int Find(std::string_view strText) const;

  // The PathEntry of row `nIndex`; null for a file row or no such row.
  const PathEntry* PathEntryOf(int nIndex) const;

  // The Mask and Levels that selecting row `nIndex` puts in the settings:
  // a path row's own; a file row has none, so they become empty and 0.
  PathEntry SettingsWhenSelected(int nIndex) const;

  // The rows a search takes: those at `selected` (ascending, each a row),
  // or every row when none is selected.
  std::vector<SearchListRow> RowsToSearch(const std::vector<int>& selected) const;

  // Adds `strText` by the rules of the search list, in this order: Check
  // type, an empty name, a name the default file cannot keep, a repeat
  // (which may update a path row, see AddRules). A new row goes to the end,
  // a path row when `entry` is given.
  AddResult Add(std::string_view strText, const AddRules& rules, std::optional<PathEntry> entry = std::nullopt);

  // Appends `row` as the default file's reader takes rows: without the type
  // test; an empty text, one the file cannot keep, or a repeat is passed
  // over. True when it was appended.
  bool AddStored(SearchListRow row);

  // Removes the rows at `indexes` (ascending, each a row).
  void Remove(const std::vector<int>& indexes);

  // Removes every row.
  void Clear();

  // Replaces every row with those of `other`.
  void Assign(CSearchList other);

  // The observer, or null; it is not owned and must outlive the list or be
  // taken away first. It starts out knowing the rows there are now.
  void SetObserver(CSearchListObserver* pObserver) {
    m_pObserver = pObserver;
    m_nAnnounced = Count();
  }

  // While a batch lives, rows appended are announced once, when it ends.
  class CBatch {
   public:
    explicit CBatch(CSearchList& list);
    ~CBatch();
    CBatch(const CBatch&) = delete;
    CBatch& operator=(const CBatch&) = delete;

   private:
    CSearchList& m_list;
  };

 private:
  static std::size_t TextHash(std::string_view text);
  void Append(SearchListRow row);
  void RebuildIndex();
  void AnnounceAppended();

  std::vector<SearchListRow> m_rows;
  // Row indexes by the hash of their text; rows with the same hash are told
  // apart by their bytes.
  std::unordered_multimap<std::size_t, int> m_index;
  CSearchListObserver* m_pObserver = nullptr;
  int m_nAnnounced = 0;  // rows the observer has heard of
  int m_nBatches = 0;
};

}  // namespace wendax
