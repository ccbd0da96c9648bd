// The search list's rows in their list box.

#include "ui/search_list_box.h"

namespace wendax {

// The rows are made after the list box, which starts out showing none;
// they are empty then, and the list box hears of every row from here on.
CSearchListBox::CSearchListBox() : CListBox(static_cast<const CListBoxRows&>(*this)) { m_rows.SetObserver(this); }

CSearchListBox::~CSearchListBox() { m_rows.SetObserver(nullptr); }

void CSearchListBox::OnRowsAppended(int /*nFirst*/, int /*nCount*/) { RowsAppended(); }

}  // namespace wendax
