#pragma once
// The dialog's search list: the rows (a CSearchList, with its rules) shown
// in list box 1005. Every change made to Rows() shows in the list box;
// appends made in one CSearchList::CBatch show as one update.

#include <string_view>

#include "platform/list_box.h"
#include "searchlist/search_list.h"

namespace wendax {

class CSearchListBox final : private CListBoxRows, private CSearchListObserver, public CListBox {
 public:
  CSearchListBox();
  ~CSearchListBox() override;
  CSearchListBox(const CSearchListBox&) = delete;
  CSearchListBox& operator=(const CSearchListBox&) = delete;

  CSearchList& Rows() { return m_rows; }
  const CSearchList& Rows() const { return m_rows; }

 private:
  int RowCount() const override { return m_rows.Count(); }
  std::string_view RowText(int nRow) const override { return m_rows.Row(nRow).strText; }

  void OnRowsAppended(int nFirst, int nCount) override;
  void OnRowsAboutToBeRemoved(int nFirst, int nLast) override { BeginRemoveRows(nFirst, nLast); }
  void OnRowsRemoved() override { EndRemoveRows(); }
  void OnAboutToReset() override { BeginReset(); }
  void OnReset() override { EndReset(); }

  CSearchList m_rows;
};

}  // namespace wendax
