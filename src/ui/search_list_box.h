#pragma once
// The dialog's search list: the rows (a CSearchList, with its rules) shown
// in list box 1005 through a CSearchListModel. Every change made to Rows()
// shows in the list box; appends made in one CSearchList::CBatch show as
// one update.

#include "platform/list_box.h"
#include "searchlist/search_list.h"
#include "ui/search_list_model.h"

namespace wendax {

// The rows and their model, a base of CSearchListBox so that they are made
// before the list box that shows them and go after it.
class CSearchListRowsAndModel {
 protected:
  CSearchList m_searchRows;
  CSearchListModel m_searchModel{m_searchRows};
};

class CSearchListBox final : private CSearchListRowsAndModel, public CListBox {
 public:
  CSearchListBox() : CListBox(m_searchModel) {}

  CSearchList& Rows() { return m_searchRows; }
  const CSearchList& Rows() const { return m_searchRows; }
};

}  // namespace wendax
