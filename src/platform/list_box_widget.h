#pragma once
// The window of a list box control: a list view of texts with extended
// multiple selection and a vertical scroll bar that is always shown. It
// reports the list box notifications that its CListBox lets through.

#include <QListView>

namespace wendax {

class CListBoxWidget : public QListView {
  Q_OBJECT

 public:
  explicit CListBoxWidget(QWidget* pParent = nullptr);

  // Emits Notify with `nCode` (LBN_SELCHANGE, LBN_DBLCLK).
  void SendNotify(int nCode) { emit Notify(nCode); }

 signals:
  // A notification for the owner dialog, which receives it as the command
  // of this control with the code.
  void Notify(int nCode);
};

}  // namespace wendax
