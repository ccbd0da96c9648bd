// The list box control: appending rows, the exact-string search that
// ignores case, item data owned by the rows, the selection and the current
// row, and which changes send notifications.

#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "platform/dialog_constants.h"
#include "platform/list_box.h"

using namespace wendax;

namespace {

struct TrackedEntry {
  explicit TrackedEntry(int& nAliveCount) : pnAlive(&nAliveCount) { ++*pnAlive; }
  ~TrackedEntry() { --*pnAlive; }
  TrackedEntry(const TrackedEntry&) = delete;
  TrackedEntry& operator=(const TrackedEntry&) = delete;
  int* pnAlive;
};

}  // namespace

class TestListBox : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void appendsRowsInOrder();
  void findsWholeTextsIgnoringCase_data();
  void findsWholeTextsIgnoringCase();
  void rowsOwnTheirItemData();
  void reportsSelectionAndCurrentRow();
  void onlyTheUserChangesSendNotifications();

 private:
  std::unique_ptr<CListBoxWidget> m_pWindow;
  std::unique_ptr<CListBox<TrackedEntry>> m_pList;
  int m_nAlive = 0;
};

void TestListBox::init() {
  m_nAlive = 0;
  m_pWindow = std::make_unique<CListBoxWidget>();
  m_pWindow->resize(300, 200);
  m_pList = std::make_unique<CListBox<TrackedEntry>>();
  QVERIFY(m_pList->Attach(m_pWindow.get()));
}

void TestListBox::cleanup() {
  m_pList.reset();
  m_pWindow.reset();
  QCOMPARE(m_nAlive, 0);
}

void TestListBox::appendsRowsInOrder() {
  CListBox<TrackedEntry>& list = *m_pList;
  QCOMPARE(list.AddString("/b/notes.txt"), 0);
  QCOMPARE(list.AddString("/a/web"), 1);
  QCOMPARE(list.GetCount(), 2);
  QCOMPARE(list.GetText(1), std::string("/a/web"));
  QCOMPARE(list.GetText(2), std::string());
  QCOMPARE(m_pWindow->model()->index(0, 0).data().toString(), QStringLiteral("/b/notes.txt"));
  QCOMPARE(list.DeleteString(0), 1);
  QCOMPARE(list.GetText(0), std::string("/a/web"));
  QCOMPARE(list.DeleteString(5), LB_ERR);
}

void TestListBox::findsWholeTextsIgnoringCase_data() {
  QTest::addColumn<int>("startAfter");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("found");

  // Rows: 0 "Docs/A.TXT", 1 "docs", 2 "docs/a.txt", 3 "\xC4rger"
  QTest::newRow("other case") << -1 << QByteArray("DOCS") << 1;
  QTest::newRow("first of two") << -1 << QByteArray("docs/a.txt") << 0;
  QTest::newRow("after the first") << 0 << QByteArray("docs/a.txt") << 2;
  QTest::newRow("wraps round") << 2 << QByteArray("docs/a.txt") << 0;
  QTest::newRow("prefix is no match") << -1 << QByteArray("doc") << LB_ERR;
  QTest::newRow("longer is no match") << -1 << QByteArray("docs/") << LB_ERR;
  QTest::newRow("bytes beyond ascii compare exactly") << -1 << QByteArray("\xE4rger") << LB_ERR;
  QTest::newRow("same bytes beyond ascii") << -1 << QByteArray("\xC4RGER") << 3;
}

void TestListBox::findsWholeTextsIgnoringCase() {
  QFETCH(int, startAfter);
  QFETCH(QByteArray, text);
  QFETCH(int, found);
  for (const char* pszRow : {"Docs/A.TXT", "docs", "docs/a.txt", "\xC4rger"}) m_pList->AddString(pszRow);
  QCOMPARE(m_pList->FindStringExact(startAfter, text.toStdString()), found);
}

void TestListBox::rowsOwnTheirItemData() {
  CListBox<TrackedEntry>& list = *m_pList;
  for (const char* pszRow : {"file", "path 1", "path 2", "path 3"}) list.AddString(pszRow);
  for (int nRow = 1; nRow < 4; ++nRow) list.SetItemData(nRow, std::make_unique<TrackedEntry>(m_nAlive));
  QVERIFY(list.GetItemData(0) == nullptr);
  QVERIFY(list.GetItemData(1) != nullptr);
  QCOMPARE(m_nAlive, 3);
  list.DeleteString(1);
  QCOMPARE(m_nAlive, 2);
  QVERIFY(list.GetItemData(1) != nullptr);
  list.ResetContent();
  QCOMPARE(m_nAlive, 0);
  QCOMPARE(list.GetCount(), 0);
  list.AddString("kept until the list goes");
  list.SetItemData(0, std::make_unique<TrackedEntry>(m_nAlive));
  m_pList.reset();
  QCOMPARE(m_nAlive, 0);
}

void TestListBox::reportsSelectionAndCurrentRow() {
  CListBox<TrackedEntry>& list = *m_pList;
  for (const char* pszRow : {"a", "b", "c", "d", "e"}) list.AddString(pszRow);
  QCOMPARE(list.GetSelCount(), 0);
  QCOMPARE(list.GetCurSel(), LB_ERR);
  QVERIFY(list.SetSel(3));
  QVERIFY(list.SetSel(1));
  QCOMPARE(list.GetSelCount(), 2);
  QCOMPARE(list.GetSelItems(), std::vector<int>({1, 3}));
  QVERIFY(list.GetSel(3));
  QVERIFY(!list.GetSel(2));
  QVERIFY(list.SetCaretIndex(4));
  QCOMPARE(list.GetCurSel(), 4);
  QCOMPARE(list.GetSelItems(), std::vector<int>({1, 3}));
  QVERIFY(list.SetSel(-1, false));
  QCOMPARE(list.GetSelCount(), 0);
  QVERIFY(list.SetSel(-1));
  QCOMPARE(list.GetSelCount(), 5);
  QVERIFY(!list.SetSel(9));
}

void TestListBox::onlyTheUserChangesSendNotifications() {
  CListBox<TrackedEntry>& list = *m_pList;
  for (const char* pszRow : {"a", "b", "c"}) list.AddString(pszRow);
  m_pWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get()));
  QSignalSpy notifications(m_pWindow.get(), &CListBoxWidget::Notify);

  list.SetSel(0);
  list.SetCaretIndex(2);
  list.DeleteString(0);
  QCOMPARE(notifications.count(), 0);

  const QRect rcRow = m_pWindow->visualRect(m_pWindow->model()->index(1, 0));
  QTest::mouseClick(m_pWindow->viewport(), Qt::LeftButton, {}, rcRow.center());
  QCOMPARE(notifications.count(), 1);
  QCOMPARE(notifications.takeFirst().at(0).toInt(), LBN_SELCHANGE);
  QCOMPARE(list.GetCurSel(), 1);
  QCOMPARE(list.GetSelItems(), std::vector<int>({1}));

  QTest::mouseDClick(m_pWindow->viewport(), Qt::LeftButton, {}, rcRow.center());
  QVERIFY(!notifications.isEmpty());
  QCOMPARE(notifications.last().at(0).toInt(), LBN_DBLCLK);
}

QTEST_MAIN(TestListBox)
#include "tst_list_box.moc"
