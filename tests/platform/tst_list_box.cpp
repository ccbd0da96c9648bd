// The list box control over rows its owner keeps: what the view shows after
// the owner's changes (appends shown at once, in one update however many),
// removals and resets, the selection and the current row, and which changes
// send notifications.

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_constants.h"
#include "platform/list_box.h"

using namespace wendax;

namespace {

// Rows kept as plain texts, as an owner keeps them, shown by a model of
// its own.
class CTextRows final : public CListBoxModel {
 public:
  // The view points into texts, so it holds only until that row's string changes or the vector
  // moves its strings. The row must be in range, as nothing is checked here.
  std::string_view RowText(int nRow) const override { return texts[static_cast<std::size_t>(nRow)]; }
  std::vector<std::string> texts;

 protected:
  // Counts the rows the owner has, which may be more than the list shows until ShowAppendedRows is
  // called.
  int KeptRowCount() const override { return static_cast<int>(texts.size()); }
};

// Reads the rows through the widget's model, so it gives what the view was told and not what texts
// holds.
QStringList Shown(const CListBoxWidget& window) {
  QStringList shown;
  for (int nRow = 0; nRow < window.model()->rowCount(); ++nRow)
    shown << window.model()->index(nRow, 0).data().toString();
  return shown;
}

}  // namespace

class TestListBox : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void showsTheRowsItIsToldOf();
  void showsManyAppendedRowsInOneUpdate();
  void removesAndResetsRows();
  void reportsSelectionAndCurrentRow();
  void onlyTheUserChangesSendNotifications();

 private:
  void Append(std::initializer_list<const char*> texts);

  // Declared in the order of creation, so that plain destruction would also take the list first
  // and the rows last.
  std::unique_ptr<CTextRows> m_pRows;
  std::unique_ptr<CListBoxWidget> m_pWindow;
  std::unique_ptr<CListBox> m_pList;
};

void TestListBox::init() {
  m_pRows = std::make_unique<CTextRows>();
  m_pWindow = std::make_unique<CListBoxWidget>();
  m_pWindow->resize(300, 200);
  m_pList = std::make_unique<CListBox>(*m_pRows);
  QVERIFY(m_pList->Attach(m_pWindow.get()));
}

// Takes things down in the reverse order of init, since the list was built on the rows and
// attached to the window.
void TestListBox::cleanup() {
  m_pList.reset();
  m_pWindow.reset();
  m_pRows.reset();
}

void TestListBox::Append(std::initializer_list<const char*> texts) {
  for (const char* pszText : texts) m_pRows->texts.emplace_back(pszText);
  // One call after the loop reports all the new rows together.
  m_pRows->ShowAppendedRows();
}

void TestListBox::showsTheRowsItIsToldOf() {
  CListBox& list = *m_pList;
  m_pRows->texts = {"/b/notes.txt"};
  QCOMPARE(list.GetCount(), 0);  // not told yet
  m_pRows->ShowAppendedRows();
  Append({"/a/web", "caf\xE9.txt"});
  QCOMPARE(list.GetCount(), 3);
  QCOMPARE(list.GetText(1), std::string("/a/web"));
  // A row past the end gives an empty string.
  QCOMPARE(list.GetText(3), std::string());
  QCOMPARE(Shown(*m_pWindow), QStringList({"/b/notes.txt", "/a/web", QStringLiteral(u"caf\u00E9.txt")}));
}

void TestListBox::showsManyAppendedRowsInOneUpdate() {
  QSignalSpy inserted(m_pWindow->model(), &QAbstractItemModel::rowsInserted);
  for (int n = 0; n < 5000; ++n) m_pRows->texts.push_back("row " + std::to_string(n));
  m_pRows->ShowAppendedRows();
  QCOMPARE(inserted.count(), 1);
  // Arguments 1 and 2 of rowsInserted are the first and last new row, both inclusive: 0 and 4999
  // for 5000 rows.
  QCOMPARE(inserted.at(0).at(1).toInt(), 0);
  QCOMPARE(inserted.at(0).at(2).toInt(), 4999);
  QCOMPARE(m_pList->GetCount(), 5000);
  QCOMPARE(m_pList->GetText(4999), std::string("row 4999"));
  m_pRows->ShowAppendedRows();  // nothing new: no update
  QCOMPARE(inserted.count(), 1);
}

void TestListBox::removesAndResetsRows() {
  CListBox& list = *m_pList;
  Append({"a", "b", "c", "d", "e"});
  QVERIFY(list.SetSel(1));
  QVERIFY(list.SetSel(4));
  // The removal must be announced before texts changes and closed after it. Rows 2 and 3 are named
  // inclusively, while erase takes an exclusive end, hence begin + 4. The selected row 4 then
  // becomes 4 - 2 = 2, and row 1 stays.
  m_pRows->BeginRemoveRows(2, 3);
  m_pRows->texts.erase(m_pRows->texts.begin() + 2, m_pRows->texts.begin() + 4);
  m_pRows->EndRemoveRows();
  QCOMPARE(Shown(*m_pWindow), QStringList({"a", "b", "e"}));
  // The selected rows that stay are still selected, where they are now.
  QCOMPARE(list.GetSelItems(), std::vector<int>({1, 2}));

  // A reset may replace all rows at once, and the selection does not survive it.
  m_pRows->BeginReset();
  m_pRows->texts = {"x"};
  m_pRows->EndReset();
  QCOMPARE(Shown(*m_pWindow), QStringList({"x"}));
  QCOMPARE(list.GetSelCount(), 0);
}

void TestListBox::reportsSelectionAndCurrentRow() {
  CListBox& list = *m_pList;
  Append({"a", "b", "c", "d", "e"});
  QCOMPARE(list.GetSelCount(), 0);
  QCOMPARE(list.GetCurSel(), LB_ERR);
  QVERIFY(list.SetSel(3));
  // Selected as 3 and then 1, but GetSelItems lists rows in ascending order.
  QVERIFY(list.SetSel(1));
  QCOMPARE(list.GetSelCount(), 2);
  QCOMPARE(list.GetSelItems(), std::vector<int>({1, 3}));
  QVERIFY(list.GetSel(3));
  QVERIFY(!list.GetSel(2));
  // Moving the current row leaves the selection as it was, so row 4 is current without being
  // selected.
  QVERIFY(list.SetCaretIndex(4));
  QCOMPARE(list.GetCurSel(), 4);
  QCOMPARE(list.GetSelItems(), std::vector<int>({1, 3}));
  // Row -1 means all rows: false clears them, and the default selects them.
  QVERIFY(list.SetSel(-1, false));
  QCOMPARE(list.GetSelCount(), 0);
  QVERIFY(list.SetSel(-1));
  QCOMPARE(list.GetSelCount(), 5);
  // Row 9 of 5 is refused.
  QVERIFY(!list.SetSel(9));
}

void TestListBox::onlyTheUserChangesSendNotifications() {
  CListBox& list = *m_pList;
  Append({"a", "b", "c"});
  m_pWindow->show();
  // The window must be on screen before its row rectangles and mouse events can be relied on.
  QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
  // Created after the setup, so only what follows is counted.
  QSignalSpy notifications(m_pWindow.get(), &CListBoxWidget::Notify);

  list.SetSel(0);
  list.SetCaretIndex(2);
  // Removing the selected row changes the selection, without a notification.
  m_pRows->BeginRemoveRows(0, 0);
  m_pRows->texts.erase(m_pRows->texts.begin());
  m_pRows->EndRemoveRows();
  m_pRows->BeginReset();
  m_pRows->EndReset();
  QCOMPARE(notifications.count(), 0);

  // After the removal b and c remain, so row 1 is c. Item views take mouse events on their
  // viewport, and visualRect is in its coordinates.
  const QRect rcRow = m_pWindow->visualRect(m_pWindow->model()->index(1, 0));
  QTest::mouseClick(m_pWindow->viewport(), Qt::LeftButton, {}, rcRow.center());
  QCOMPARE(notifications.count(), 1);
  // Taking the entry out empties the spy, so the check after the double click sees new
  // notifications only.
  QCOMPARE(notifications.takeFirst().at(0).toInt(), LBN_SELCHANGE);
  QCOMPARE(list.GetCurSel(), 1);
  QCOMPARE(list.GetSelItems(), std::vector<int>({1}));

  QTest::mouseDClick(m_pWindow->viewport(), Qt::LeftButton, {}, rcRow.center());
  QVERIFY(!notifications.isEmpty());
  // A double click may also send selection changes first, so only the last notification is
  // compared.
  QCOMPARE(notifications.last().at(0).toInt(), LBN_DBLCLK);
}

QTEST_MAIN(TestListBox)
#include "tst_list_box.moc"
