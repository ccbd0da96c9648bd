// The list view control: rows inserted at the top or in between, cell
// texts, a sort by item data that keeps the selection with its row, item
// data owned by the rows, column widths and header clicks.

#include <QHeaderView>
#include <QTest>

#include <memory>
#include <vector>

#include "platform/list_ctrl.h"
#include "platform/list_view_widget.h"

using namespace wendax;

namespace {

// Item data that counts how many of its kind are alive.
struct TrackedRecord {
  // The counter is kept as a pointer, so it has to outlive the record. The tests pass m_nAlive, a
  // member of the fixture.
  TrackedRecord(int nKeyValue, int& nAliveCount) : nKey(nKeyValue), pnAlive(&nAliveCount) { ++*pnAlive; }
  ~TrackedRecord() { --*pnAlive; }
  // A copy would not raise the count but its destructor would lower it, so copying is ruled out to
  // keep the count exact.
  TrackedRecord(const TrackedRecord&) = delete;
  TrackedRecord& operator=(const TrackedRecord&) = delete;

  int nKey;
  int* pnAlive;
};

class CTestList : public CListCtrl<TrackedRecord> {
 public:
  // Nothing is painted here; the tests read rows back through the list and the window's model.
  void DrawItem(const DrawItemStruct& /*item*/) override {}
  // Keeps the order of the clicks as well as their columns.
  void OnColumnClick(int nColumn) override { m_clicks.push_back(nColumn); }

  std::vector<int> m_clicks;
};

// The first cells of all rows, top to bottom.
QStringList FirstCells(const CTestList& list) {
  QStringList cells;
  for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
    cells.append(QString::fromStdString(list.GetItemText(nRow, 0)));
  }
  return cells;
}

}  // namespace

// Qt Test calls init before and cleanup after each test slot, so every test starts with an empty
// list of two columns attached to a window of its own. The tests change rows through the list and
// partly read them back through the window's model. Item data reports to m_nAlive, which cleanup
// expects back at 0.
class TestListCtrl : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void insertsRowsAtTheGivenIndex();
  void setsCellsOfExistingRows();
  void sortsByItemDataKeepingEqualRowsInOrder();
  void selectionStaysWithItsRowWhenSorted();
  void rowsOwnTheirItemData();
  void setsColumnWidths();
  void headerClicksReachTheList();

 private:
  std::unique_ptr<CListViewWidget> m_pWindow;
  // Declared after the window, so member destruction also takes the list down before the window it
  // is attached to.
  std::unique_ptr<CTestList> m_pList;
  int m_nAlive = 0;
};

void TestListCtrl::init() {
  m_nAlive = 0;
  m_pWindow = std::make_unique<CListViewWidget>();
  m_pWindow->resize(400, 200);
  m_pList = std::make_unique<CTestList>();
  // A failed QVERIFY returns from init, so columns are only added to a list that is attached.
  QVERIFY(m_pList->Attach(m_pWindow.get()));
  m_pList->InsertColumn(0, "Name", 100);
  m_pList->InsertColumn(1, "Value", 80);
}

void TestListCtrl::cleanup() {
  // The list goes first because it is attached to the window. Both are gone before the count is
  // compared, so a record that outlived its row shows up as a count above 0.
  m_pList.reset();
  m_pWindow.reset();
  QCOMPARE(m_nAlive, 0);
}

void TestListCtrl::insertsRowsAtTheGivenIndex() {
  CTestList& list = *m_pList;
  // InsertItem returns the index the row really got. Each insertion at 0 pushes the earlier rows
  // down, so a, b, c read c, b, a.
  QCOMPARE(list.InsertItem(0, "a"), 0);
  QCOMPARE(list.InsertItem(0, "b"), 0);
  QCOMPARE(list.InsertItem(0, "c"), 0);
  QCOMPARE(FirstCells(list), QStringList({"c", "b", "a"}));
  QCOMPARE(list.InsertItem(1, "x"), 1);
  QCOMPARE(FirstCells(list), QStringList({"c", "x", "b", "a"}));
  // With four rows, index 99 lies past the end: the row is appended and its real index 4 comes
  // back, not the one asked for.
  QCOMPARE(list.InsertItem(99, "end"), 4);
  QCOMPARE(FirstCells(list), QStringList({"c", "x", "b", "a", "end"}));
  // The view sees the same rows.
  QCOMPARE(m_pWindow->model()->rowCount(), 5);
  QCOMPARE(m_pWindow->model()->index(1, 0).data().toString(), QStringLiteral("x"));
}

void TestListCtrl::setsCellsOfExistingRows() {
  CTestList& list = *m_pList;
  list.InsertItem(0, "first");
  list.InsertItem(0, "second");
  // "first" was pushed down to row 1 by the second insertion at 0.
  QVERIFY(list.SetItemText(1, 1, "of first"));
  // Two rows mean indexes 0 and 1; setting a cell of row 2 fails and creates no row.
  QVERIFY(!list.SetItemText(2, 1, "no such row"));
  QCOMPARE(list.GetItemText(1, 1), std::string("of first"));
  // A cell that was never set and a row that does not exist both read as an empty string, so the
  // text alone cannot tell them apart.
  QCOMPARE(list.GetItemText(0, 1), std::string());
  QCOMPARE(list.GetItemText(5, 0), std::string());
  QCOMPARE(m_pWindow->model()->index(1, 1).data().toString(), QStringLiteral("of first"));
}

void TestListCtrl::sortsByItemDataKeepingEqualRowsInOrder() {
  CTestList& list = *m_pList;
  // Rows top to bottom: k3, k1a, k2, k1b; the texts never decide.
  const std::vector<std::pair<const char*, int>> rows = {{"k3", 3}, {"k1a", 1}, {"k2", 2}, {"k1b", 1}};
  for (int nRow = 0; nRow < static_cast<int>(rows.size()); ++nRow) {
    list.InsertItem(nRow, rows[static_cast<std::size_t>(nRow)].first);
    list.SetItemData(nRow, std::make_unique<TrackedRecord>(rows[static_cast<std::size_t>(nRow)].second, m_nAlive));
  }
  // A positive result puts the second record first: k3 against k1a gives 3 - 1 = 2, so k1a moves
  // up. k1a against k1b gives 0, and they keep their order from before the sort.
  list.SortItems(
      [](const TrackedRecord* pFirst, const TrackedRecord* pSecond) { return pFirst->nKey - pSecond->nKey; });
  QCOMPARE(FirstCells(list), QStringList({"k1a", "k1b", "k2", "k3"}));
  // The records have to move together with the texts, or row 0 would still hold key 3.
  QCOMPARE(list.GetItemData(0)->nKey, 1);
  QCOMPARE(list.GetItemData(3)->nKey, 3);
  // A comparison that finds every pair equal leaves the order alone.
  list.SortItems([](const TrackedRecord*, const TrackedRecord*) { return 0; });
  QCOMPARE(FirstCells(list), QStringList({"k1a", "k1b", "k2", "k3"}));
}

void TestListCtrl::selectionStaysWithItsRowWhenSorted() {
  CTestList& list = *m_pList;
  for (int nKey : {5, 9, 1, 7}) {
    // The record is set at once at index 0, before the next insertion pushes this row down.
    list.InsertItem(0, std::to_string(nKey));
    list.SetItemData(0, std::make_unique<TrackedRecord>(nKey, m_nAlive));
  }
  // Rows: 7, 1, 9, 5. Select and focus the row of 9.
  QVERIFY(list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  // The operands are swapped, which sorts downwards and takes the row of 9 from index 2 to index
  // 0.
  list.SortItems(
      [](const TrackedRecord* pFirst, const TrackedRecord* pSecond) { return pSecond->nKey - pFirst->nKey; });
  QCOMPARE(FirstCells(list), QStringList({"9", "7", "5", "1"}));
  QCOMPARE(list.GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  // The flags must not stay behind at index 2, where they were set.
  for (int nRow = 1; nRow < 4; ++nRow) QCOMPARE(list.GetItemState(nRow, LVIS_SELECTED), 0u);
}

void TestListCtrl::rowsOwnTheirItemData() {
  CTestList& list = *m_pList;
  list.InsertItem(0, "a");
  list.InsertItem(0, "b");
  list.SetItemData(0, std::make_unique<TrackedRecord>(1, m_nAlive));
  list.SetItemData(1, std::make_unique<TrackedRecord>(2, m_nAlive));
  QCOMPARE(m_nAlive, 2);
  // The new record is built before the call, so the count goes from 2 to 3 and back to 2.
  list.SetItemData(0, std::make_unique<TrackedRecord>(3, m_nAlive));  // replaces and frees 1
  QCOMPARE(m_nAlive, 2);
  QCOMPARE(list.GetItemData(0)->nKey, 3);
  // A null pointer frees the row's record without putting another in its place; only record 3 is
  // left.
  list.SetItemData(1, nullptr);
  QCOMPARE(m_nAlive, 1);
  QVERIFY(list.GetItemData(1) == nullptr);
  list.DeleteAllItems();
  QCOMPARE(m_nAlive, 0);
  QCOMPARE(list.GetItemCount(), 0);
  // Rows still holding records when the list goes free them with it.
  list.InsertItem(0, "c");
  list.SetItemData(0, std::make_unique<TrackedRecord>(4, m_nAlive));
  // Resetting here checks the count right after the list is gone; the reset in cleanup then finds
  // an empty pointer and does nothing.
  m_pList.reset();
  QCOMPARE(m_nAlive, 0);
}

void TestListCtrl::setsColumnWidths() {
  CTestList& list = *m_pList;
  QCOMPARE(list.GetColumnWidth(0), 100);
  QCOMPARE(list.GetColumnWidth(1), 80);
  QVERIFY(list.SetColumnWidth(1, 7));
  QCOMPARE(list.GetColumnWidth(1), 7);
  // A negative width is accepted and stored as 0, whereas a column that does not exist is refused
  // below.
  QVERIFY(list.SetColumnWidth(1, -30));
  QCOMPARE(list.GetColumnWidth(1), 0);
  QVERIFY(!list.SetColumnWidth(2, 10));
}

void TestListCtrl::headerClicksReachTheList() {
  m_pWindow->show();
  // The section positions are read and the clicks sent only once the window is on screen.
  QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
  QHeaderView* pHeader = m_pWindow->header();
  // Clicking column 1 before column 0 shows that the clicks arrive in their own order, not in that
  // of the columns.
  for (int nColumn : {1, 0}) {
    // Aims at the middle of the section, away from the edges where a header takes a press as
    // resizing. A section that starts at 100 and is 80 wide is clicked at x = 140.
    const QPoint center(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                        pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, center);
  }
  QCOMPARE(m_pList->m_clicks, std::vector<int>({1, 0}));
}

QTEST_MAIN(TestListCtrl)
#include "tst_list_ctrl.moc"
