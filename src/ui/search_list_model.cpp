// The search list's rows as a list model.

#include "ui/search_list_model.h"

namespace wendax {

CSearchListModel::CSearchListModel(CSearchList& rows) : m_rows(rows) {
  m_rows.SetObserver(this);
  ShowAppendedRows();
}

CSearchListModel::~CSearchListModel() { m_rows.SetObserver(nullptr); }

}  // namespace wendax
