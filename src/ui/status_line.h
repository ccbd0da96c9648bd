#pragma once
// CStatusLine: the line below the result rows, which says what the last
// command or search run came to, with a busy indicator while a run goes on.
// It is made the first time something is shown (until then the rows reach
// down to the list's bottom).
//
// Commands that add several names at once collect their notes (Collect):
// a single note is shown as it is; several are summed up as the number of
// rows added and the notes that are not routine (a name added as asked is
// routine; one refused or already listed is not).

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QWidget;

namespace wendax {

class CListViewWidget;
class CSearchList;

class CStatusLine {
 public:
  // Below the rows of `pRows`; the rows added are counted in `rows`.
  CStatusLine(CListViewWidget* pRows, const CSearchList& rows) : m_pRows(pRows), m_rows(rows) {}
  CStatusLine(const CStatusLine&) = delete;
  CStatusLine& operator=(const CStatusLine&) = delete;

  // Shows `strText` (bytes, control characters escaped); a routine note is
  // only counted while notes are collected.
  void Note(const std::string& strText, bool bRoutine = false);

  // Runs fnAdd, which adds names to the search list and notes what each
  // came to, and then shows the notes; `strWhat` says where the names came
  // from ("Dropped").
  void Collect(const std::string& strWhat, const std::function<void()>& fnAdd);

  // Shows `strText` as it is, with the busy indicator when `bBusy`; the
  // tooltip is `strToolTip`, or the whole text when none is given, since
  // the line may be too narrow for it.
  void Show(const std::string& strText, bool bBusy, const std::string& strToolTip = std::string());

  // Empties the line and its tooltip: what it said no longer holds.
  void Clear();

  // The text's label; null before anything was shown.
  const QLabel* Label() const { return m_pText; }

 private:
  struct Entry {
    std::string strText;
    bool bRoutine = false;
  };

  CListViewWidget* m_pRows;
  const CSearchList& m_rows;
  std::vector<Entry>* m_pCollected = nullptr;  // while Collect gathers notes
  QWidget* m_pFooter = nullptr;                // the list's footer, made at the first Show
  QProgressBar* m_pBusy = nullptr;
  QLabel* m_pText = nullptr;
};

}  // namespace wendax
