#pragma once
// CSearchListModel: the rows of a CSearchList as Qt's views see them, a
// list model whose rows are the rows' texts. It hears of every change the
// search list makes and tells the views; appends made in one
// CSearchList::CBatch come as one update.

#include <string_view>

#include "platform/list_box.h"
#include "searchlist/search_list.h"

namespace wendax {

class CSearchListModel final : public CListBoxModel, private CSearchListObserver {
 public:
  // Shows `rows`, which outlive the model, from the rows they hold now on.
  explicit CSearchListModel(CSearchList& rows);
  ~CSearchListModel() override;
  CSearchListModel(const CSearchListModel&) = delete;
  CSearchListModel& operator=(const CSearchListModel&) = delete;

  std::string_view RowText(int nRow) const override { return m_rows.Row(nRow).strText; }

 protected:
  int KeptRowCount() const override { return m_rows.Count(); }

 private:
  void OnRowsAppended(int /*nFirst*/, int /*nCount*/) override { ShowAppendedRows(); }
  void OnRowsAboutToBeRemoved(int nFirst, int nLast) override { BeginRemoveRows(nFirst, nLast); }
  void OnRowsRemoved() override { EndRemoveRows(); }
  void OnAboutToReset() override { BeginReset(); }
  void OnReset() override { EndReset(); }

  CSearchList& m_rows;
};

}  // namespace wendax
