// The search list's rows, its index for repeats, and its changes.

#include "searchlist/search_list.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "searchlist/text_mode_lines.h"
#include "text/file_type.h"

namespace wendax {

namespace {

// Removing more scattered stretches than this is announced as a reset:
// removing them one by one would move the rest of the rows each time.
constexpr std::size_t kMaxAnnouncedStretches = 32;

}  // namespace

// File rows carry no pathEntry, so that is tested before strMask is read; an empty list gives
// false.
bool HasPathRowWithEmptyMask(const std::vector<SearchListRow>& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const SearchListRow& row) { return row.pathEntry && row.pathEntry->strMask.empty(); });
}

CSearchList::CSearchList(std::vector<SearchListRow> rows) {
  // Goes through AddStored, so rows with empty, unstorable or repeated text are dropped and
  // Count() can end up below rows.size(). Of two rows with the same text the first stays.
  for (SearchListRow& row : rows) AddStored(std::move(row));
}

CSearchList& CSearchList::operator=(const CSearchList& other) {
  // Assign takes its argument by value, so the copy is complete before this list changes. The
  // observer stays this list's own and hears one reset; assigning a list to itself announces
  // nothing.
  if (this != &other) Assign(other);
  return *this;
}

// Count() in the last initializer reads this list's m_rows, which works because m_rows is
// declared, and so initialized, before m_nAnnounced. The observer is not taken over.
CSearchList::CSearchList(CSearchList&& other) noexcept
    : m_rows(std::move(other.m_rows)), m_index(std::move(other.m_index)), m_nAnnounced(Count()) {
  // A moved-from container holds unspecified contents, so rows and index are emptied together to
  // keep them in agreement.
  other.m_rows.clear();
  other.m_index.clear();
  other.m_nAnnounced = 0;
}

CSearchList& CSearchList::operator=(CSearchList&& other) noexcept {
  if (this != &other) Assign(std::move(other));
  return *this;
}

std::size_t CSearchList::TextHash(std::string_view text) { return std::hash<std::string_view>{}(text); }

int CSearchList::Find(std::string_view strText) const {
  // Keys are hashes, not views of the texts, so nothing in the index dangles when m_rows grows and
  // its strings move. Different texts may share a hash, hence the byte comparison of each
  // candidate.
  const auto [first, last] = m_index.equal_range(TextHash(strText));
  for (auto it = first; it != last; ++it) {
    if (m_rows[static_cast<std::size_t>(it->second)].strText == strText) return it->second;
  }
  return -1;
}

const PathEntry* CSearchList::PathEntryOf(int nIndex) const {
  if (nIndex < 0 || nIndex >= Count() || !Row(nIndex).pathEntry) return nullptr;
  // Points into m_rows, so it holds only until rows are next added, removed or replaced.
  return &*Row(nIndex).pathEntry;
}

PathEntry CSearchList::SettingsWhenSelected(int nIndex) const {
  const PathEntry* pEntry = PathEntryOf(nIndex);
  return pEntry != nullptr ? *pEntry : PathEntry{0, std::string()};
}

std::vector<SearchListRow> CSearchList::RowsToSearch(const std::vector<int>& selected) const {
  if (selected.empty()) return m_rows;
  std::vector<SearchListRow> rows;
  rows.reserve(selected.size());
  // Row does no range check, so the indexes must be current. The rows are copied and stay usable
  // if the list changes during the search.
  for (const int nIndex : selected) rows.push_back(Row(nIndex));
  return rows;
}

void CSearchList::Append(SearchListRow row) {
  // Must come before push_back: Count() is still the new row's index here, and row.strText has not
  // been moved away yet. Append tests nothing itself; Add and AddStored have done so.
  m_index.emplace(TextHash(row.strText), Count());
  m_rows.push_back(std::move(row));
  if (m_nBatches == 0) AnnounceAppended();
}

void CSearchList::AnnounceAppended() {
  if (m_nAnnounced == Count()) return;
  const int nFirst = m_nAnnounced;
  // Advanced even without an observer, and before the call, so a nested announcement finds nothing
  // pending. With 3 rows announced and 5 present, the observer gets OnRowsAppended(3, 2).
  m_nAnnounced = Count();
  if (m_pObserver != nullptr) m_pObserver->OnRowsAppended(nFirst, Count() - nFirst);
}

AddResult CSearchList::Add(std::string_view strText, const AddRules& rules, std::optional<PathEntry> entry) {
  AddResult result;
  // Check type applies to every name, directory names included.
  if (!IsSearchedByType(strText, rules.bCheckType)) {
    result.outcome = AddOutcome::kRefusedByType;
    return result;
  }
  // The outcome starts out as kEmpty, so nothing needs setting here.
  if (strText.empty()) return result;
  if (WhyNotOneTextModeLine(strText) != nullptr) {
    result.outcome = AddOutcome::kNotStorable;
    return result;
  }
  const int nFound = Find(strText);
  if (nFound >= 0) {
    std::optional<PathEntry>& existing = m_rows[static_cast<std::size_t>(nFound)].pathEntry;
    // A file row stays a file row even when pUpdate is given, and the `entry` argument is ignored
    // for a repeat.
    if (rules.pUpdate != nullptr && existing) *existing = *rules.pUpdate;
    result.outcome = AddOutcome::kAlreadyListed;
    return result;
  }
  result.outcome = AddOutcome::kAdded;
  result.nIndex = Count();
  Append(SearchListRow{std::string(strText), std::move(entry)});
  return result;
}

bool CSearchList::AddStored(SearchListRow row) {
  if (row.strText.empty() || WhyNotOneTextModeLine(row.strText) != nullptr || Find(row.strText) >= 0) return false;
  Append(std::move(row));
  return true;
}

void CSearchList::Remove(const std::vector<int>& indexes) {
  if (indexes.empty()) return;
  // Inside a batch some rows may still be unannounced; the observer must know of them before it is
  // told that they go.
  AnnounceAppended();
  // Stretches of consecutive rows, from the last one up, so that the
  // indexes of those still to go stay as they are.
  std::vector<std::pair<int, int>> stretches;
  // Ascending indexes {2, 3, 4, 7} become the stretches (2, 4) and (7, 7).
  for (const int nIndex : indexes) {
    if (!stretches.empty() && stretches.back().second + 1 == nIndex) {
      stretches.back().second = nIndex;
    } else {
      stretches.emplace_back(nIndex, nIndex);
    }
  }
  const bool bAsReset = stretches.size() > kMaxAnnouncedStretches;
  if (bAsReset && m_pObserver != nullptr) m_pObserver->OnAboutToReset();
  if (bAsReset) {
    std::vector<SearchListRow> kept;
    // Relies on the indexes being distinct and in range; otherwise the subtraction could wrap
    // around.
    kept.reserve(m_rows.size() - indexes.size());
    std::size_t nNext = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      if (nNext < indexes.size() && static_cast<std::size_t>(indexes[nNext]) == i) {
        ++nNext;
        continue;
      }
      kept.push_back(std::move(m_rows[i]));
    }
    m_rows = std::move(kept);
  } else {
    for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
      if (m_pObserver != nullptr) m_pObserver->OnRowsAboutToBeRemoved(it->first, it->second);
      m_rows.erase(m_rows.begin() + it->first, m_rows.begin() + it->second + 1);
      if (m_pObserver != nullptr) m_pObserver->OnRowsRemoved();
    }
  }
  // Rows behind a removed one have new numbers, so the index is rebuilt whole, before OnReset lets
  // an observer look.
  RebuildIndex();
  m_nAnnounced = Count();
  if (bAsReset && m_pObserver != nullptr) m_pObserver->OnReset();
}

void CSearchList::Clear() { Assign(CSearchList()); }

void CSearchList::Assign(CSearchList other) {
  if (m_pObserver != nullptr) m_pObserver->OnAboutToReset();
  m_rows = std::move(other.m_rows);
  m_index = std::move(other.m_index);
  // The reset covers rows appended earlier in a running batch, so the end of that batch does not
  // announce them again.
  m_nAnnounced = Count();
  if (m_pObserver != nullptr) m_pObserver->OnReset();
}

void CSearchList::RebuildIndex() {
  m_index.clear();
  m_index.reserve(m_rows.size());
  for (std::size_t i = 0; i < m_rows.size(); ++i) m_index.emplace(TextHash(m_rows[i].strText), static_cast<int>(i));
}

CSearchList::CBatch::CBatch(CSearchList& list) : m_list(list) { ++m_list.m_nBatches; }

CSearchList::CBatch::~CBatch() {
  // Batches may nest; the announcement waits for the outermost one to end. The list must outlive
  // its batches, which hold a reference to it.
  if (--m_list.m_nBatches == 0) m_list.AnnounceAppended();
}

}  // namespace wendax
