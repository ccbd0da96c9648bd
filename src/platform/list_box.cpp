// The list box over rows kept by its owner.

#include "platform/list_box.h"

#include <algorithm>

#include "desktop/text_codec.h"

namespace wendax {

// Only announced rows count, so a view never asks for a row the owner has added but not yet
// reported. A valid parent has no children because the list is flat.
int CListBoxModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nShown; }

QVariant CListBoxModel::data(const QModelIndex& index, int nRole) const {
  if (!IsRow(index.row()) || nRole != Qt::DisplayRole) return {};
  return BytesToDisplay(RowText(index.row()));
}

Qt::ItemFlags CListBoxModel::flags(const QModelIndex& index) const {
  return IsRow(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// With 3 rows shown and 5 kept, this announces rows 3 to 4 in one insertion. When nothing was
// appended it returns early, since the range would end before it starts.
void CListBoxModel::ShowAppendedRows() {
  const int nCount = KeptRowCount();
  if (nCount <= m_nShown) return;
  beginInsertRows(QModelIndex(), m_nShown, nCount - 1);
  m_nShown = nCount;
  endInsertRows();
}

void CListBoxModel::BeginRemoveRows(int nFirst, int nLast) { beginRemoveRows(QModelIndex(), nFirst, nLast); }

// The owner must have dropped the rows between BeginRemoveRows and this call, because the new
// count is read from what it keeps. Appended rows need announcing before a removal starts, or they
// would be counted here without an insertion.
void CListBoxModel::EndRemoveRows() {
  m_nShown = KeptRowCount();
  endRemoveRows();
}

void CListBoxModel::BeginReset() { beginResetModel(); }

void CListBoxModel::EndReset() {
  m_nShown = KeptRowCount();
  endResetModel();
}

// Quiet before the views (whose selection models connect to the model
// later, in Attach) hear of a removal or reset, and again after they have
// (see Attach).
CListBox::CListBox(CListBoxModel& model)
    : m_model(model),
      m_beforeRemoval(
          QObject::connect(&m_model, &QAbstractItemModel::rowsAboutToBeRemoved, &m_model, [this] { BeQuiet(); })),
      m_beforeReset(
          QObject::connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, &m_model, [this] { BeQuiet(); })) {}

// The model outlives this object, so connections that capture this must not stay behind on it.
CListBox::~CListBox() {
  Detach();
  QObject::disconnect(m_beforeRemoval);
  QObject::disconnect(m_beforeReset);
}

// There is one saved value, so a removal or reset has to end before the next begins.
void CListBox::BeQuiet() {
  m_bWasQuiet = m_bQuiet;
  m_bQuiet = true;
}

void CListBox::EndQuiet() { m_bQuiet = m_bWasQuiet; }

bool CListBox::Attach(QWidget* pWindow) {
  auto* pList = qobject_cast<CListBoxWidget*>(pWindow);
  if (pList == nullptr) return false;
  Detach();
  m_pWindow = pList;
  m_pWindow->setModel(&m_model);
  // Qt calls slots in the order they were connected. Connecting after setModel makes these run
  // once the view and its selection model have handled the change.
  QObject::connect(&m_model, &QAbstractItemModel::rowsRemoved, m_pWindow, [this] { EndQuiet(); });
  QObject::connect(&m_model, &QAbstractItemModel::modelReset, m_pWindow, [this] { EndQuiet(); });
  QObject::connect(m_pWindow->selectionModel(), &QItemSelectionModel::selectionChanged, m_pWindow, [this] {
    if (!m_bQuiet) m_pWindow->SendNotify(LBN_SELCHANGE);
  });
  QObject::connect(m_pWindow, &QAbstractItemView::doubleClicked, m_pWindow,
                   [this] { m_pWindow->SendNotify(LBN_DBLCLK); });
  return true;
}

void CListBox::Detach() {
  if (m_pWindow == nullptr) return;
  // The window is the receiver of the connections made in Attach, so this leaves the constructor's
  // two, whose receiver is the model, in place.
  QObject::disconnect(&m_model, nullptr, m_pWindow, nullptr);
  // This comes before setModel, which gives the view a different selection model.
  QObject::disconnect(m_pWindow->selectionModel(), nullptr, m_pWindow, nullptr);
  QObject::disconnect(m_pWindow, &QAbstractItemView::doubleClicked, m_pWindow, nullptr);
  m_pWindow->setModel(nullptr);
  m_pWindow = nullptr;
}

std::string CListBox::GetText(int nIndex) const {
  return m_model.IsRow(nIndex) ? std::string(m_model.RowText(nIndex)) : std::string();
}

int CListBox::GetSelCount() const {
  return IsAttached() ? static_cast<int>(m_pWindow->selectionModel()->selectedRows().size()) : 0;
}

std::vector<int> CListBox::GetSelItems() const {
  std::vector<int> rows;
  if (!IsAttached()) return rows;
  // The selection's rows, not a test of every row: a list may be long.
  for (const QModelIndex& index : m_pWindow->selectionModel()->selectedRows()) {
    if (m_model.IsRow(index.row())) rows.push_back(index.row());
  }
  // The selection lists its rows in no promised order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool CListBox::GetSel(int nIndex) const {
  return IsAttached() && m_model.IsRow(nIndex) && m_pWindow->selectionModel()->isRowSelected(nIndex, QModelIndex());
}

int CListBox::GetCurSel() const {
  if (!IsAttached()) return LB_ERR;
  const QModelIndex current = m_pWindow->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : LB_ERR;
}

bool CListBox::SetSel(int nIndex, bool bSelect) {
  if (!IsAttached() || (nIndex != -1 && !m_model.IsRow(nIndex))) return false;
  // Restoring the earlier value rather than false keeps an enclosing quiet period in force.
  const bool bWasQuiet = m_bQuiet;
  m_bQuiet = true;
  const auto flags = bSelect ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
  if (nIndex == -1) {
    // An empty list has no first or last index to span, yet selecting every row of it still
    // succeeds.
    if (GetCount() > 0) {
      m_pWindow->selectionModel()->select(QItemSelection(m_model.index(0), m_model.index(GetCount() - 1)), flags);
    }
  } else {
    m_pWindow->selectionModel()->select(m_model.index(nIndex), flags);
  }
  m_bQuiet = bWasQuiet;
  return true;
}

bool CListBox::SetCaretIndex(int nIndex) {
  if (!IsAttached() || !m_model.IsRow(nIndex)) return false;
  const bool bWasQuiet = m_bQuiet;
  m_bQuiet = true;
  // NoUpdate moves the current row alone; the selected rows stay as they are.
  m_pWindow->selectionModel()->setCurrentIndex(m_model.index(nIndex), QItemSelectionModel::NoUpdate);
  m_bQuiet = bWasQuiet;
  return true;
}

}  // namespace wendax
