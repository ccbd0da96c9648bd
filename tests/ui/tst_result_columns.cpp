// The result list's columns: their titles and starting widths with room for
// the sort arrow, the fit of the columns after a run (Filename a share of
// the width, elided in the middle; Line its widest number; Content the
// rest, so that nothing needs sideways scrolling), the widths the user
// drags, and the widths of rows added later.

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "result_hits.h"
#include "ui/result_list.h"

using namespace wendax;
using namespace wendax::testing;

class TestResultColumns : public QObject {
  Q_OBJECT

 private slots:
  void init() { ShowResultList(m_pWindow, m_pList); }
  void cleanup() {
    m_pList.reset();
    m_pWindow.reset();
  }
  void setsUpFourColumnsFillingTheList();
  void clickOnFilenameOfAnEmptyList();
  void keepsTheLineColumnInSightForWideContent();
  void measuresRowsAddedLaterToo();
  void fitsTheColumnsAfterARun();
  void elidesLongNamesInTheMiddle();
  void keepsTheWidthsTheUserDrags();
  void showsALongPathWholeAtTheDefaultSize();

 private:
  void ClickHeader(int nColumn) { wendax::testing::ClickHeader(*m_pWindow, nColumn); }

  std::unique_ptr<CListViewWidget> m_pWindow;
  std::unique_ptr<CResultList> m_pList;
};

void TestResultColumns::setsUpFourColumnsFillingTheList() {
  const CResultList& list = *m_pList;
  QCOMPARE(list.GetColumnCount(), 4);
  QStringList titles;
  for (int nCol = 0; nCol < 4; ++nCol) titles.append(m_pWindow->model()->headerData(nCol, Qt::Horizontal).toString());
  QCOMPARE(titles, QStringList({"%", "Filename", "Content", "Line"}));
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_SCORE), list.GetStringWidth("Filename"));
  // Each title stays whole when the sort arrow comes beside it.
  for (const int nCol : {RESULT_COLUMN_SCORE, RESULT_COLUMN_FILE, RESULT_COLUMN_LINE}) {
    QVERIFY2(ArrowClearsTitle(*m_pWindow, nCol), qPrintable(titles[nCol]));
  }
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());
}

void TestResultColumns::clickOnFilenameOfAnEmptyList() {
  ClickHeader(RESULT_COLUMN_FILE);
  const std::vector<int> widths = ColumnWidths(*m_pList);
  QVERIFY(ArrowClearsTitle(*m_pWindow, RESULT_COLUMN_FILE));
  QCOMPARE(SumOf(widths, 4), m_pWindow->viewport()->width());
}

void TestResultColumns::keepsTheLineColumnInSightForWideContent() {
  CResultList& list = *m_pList;
  const std::string strWide(300, 'W');
  AddHit(list, {9000, "wide.txt", strWide.c_str(), 1});
  list.FitColumnsToContents();
  const std::vector<int> widths = ColumnWidths(list);
  QVERIFY(list.GetStringWidth(strWide) > widths[RESULT_COLUMN_CONTENT]);
  // The content is cut; the Line column ends at the right edge, and
  // nothing lies beyond it to scroll to.
  QCOMPARE(SumOf(widths, 4), m_pWindow->viewport()->width());
  QCOMPARE(m_pWindow->header()->length(), m_pWindow->viewport()->width());
  QCOMPARE(m_pWindow->horizontalScrollBar()->maximum(), 0);
}

void TestResultColumns::measuresRowsAddedLaterToo() {
  // Rows are measured once; the widest text still counts every row added
  // since, ASCII or not, long or short.
  CResultList& list = *m_pList;
  AddHit(list, {5000, "a.txt", "short", 1});
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), list.GetStringWidth("short"));
  const std::string strWider = "a wider line of content";
  const std::string strAccents = "\xC3\x84rger \xC3\xBC" + std::string(30, 'W');  // UTF-8, wider still
  AddHit(list, {5000, "a.txt", strWider.c_str(), 2});
  AddHit(list, {5000, "a.txt", "tiny", 3});
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), list.GetStringWidth(strWider));
  AddHit(list, {5000, "b-with-a-longer-name.txt", strAccents.c_str(), 4});
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), list.GetStringWidth(strAccents));
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_FILE), list.GetStringWidth("b-with-a-longer-name.txt"));
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_LINE), list.GetStringWidth("4"));
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_SCORE), list.GetStringWidth("50.0"));
}

void TestResultColumns::fitsTheColumnsAfterARun() {
  CResultList& list = *m_pList;
  const int nTitledLine = list.GetColumnWidth(RESULT_COLUMN_LINE);
  // A short name: the Filename column fits it.
  AddHit(list, {5000, "a-name-longer-than-its-title.txt", "one", 1});
  list.FitColumnsToContents();
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_FILE), list.GetStringWidth("a-name-longer-than-its-title.txt") + 20);
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());
  // A very long name: no more than its share of the list. A six-digit line
  // number fits the Line column whole, beside the title's room.
  AddHit(list, {5000, std::string(300, 'n').c_str(), "two", 123456});
  list.FitColumnsToContents();
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_FILE),
           m_pWindow->viewport()->width() * CResultList::kFileSharePercent / 100);
  QVERIFY(list.GetColumnWidth(RESULT_COLUMN_LINE) > list.GetStringWidth("123456"));
  QVERIFY(ArrowClearsTitle(*m_pWindow, RESULT_COLUMN_LINE));
  // Enough rows for the vertical scroll bar: the Line column still ends at
  // the right edge of the narrower client area.
  const int nWidthBefore = m_pWindow->viewport()->width();
  std::vector<HitBatch> batches(1);
  batches[0].strFile = "many.txt";
  for (int nLine = 1; nLine <= 200; ++nLine) batches[0].Add(nLine, 5000, 50.0, "row");
  list.AppendHits(std::move(batches));
  QTRY_VERIFY(m_pWindow->viewport()->width() < nWidthBefore);
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());
  QVERIFY(list.GetColumnWidth(RESULT_COLUMN_LINE) > nTitledLine);
  // Emptied, the Line column gives the room back at the next fit.
  list.DeleteAllItems();
  list.FitColumnsToContents();
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_LINE), nTitledLine);
}

void TestResultColumns::elidesLongNamesInTheMiddle() {
  CResultList& list = *m_pList;
  const std::string strLong = "/srv/src/linux/drivers/net/ethernet/mellanox/mlx5/core/steering/" +
                              std::string(40, 'd') + "/fs_dr_rule_of_the_day.c";
  AddHit(list, {5000, strLong.c_str(), "a line", 1});
  AddHit(list, {5000, "short.txt", std::string(300, 'W').c_str(), 2});
  list.FitColumnsToContents();
  const int nLong = list.GetItemText(0, RESULT_COLUMN_FILE) == strLong ? 0 : 1;
  const QString shown = list.ShownCellText(nLong, RESULT_COLUMN_FILE);
  // Its start and its base name show, the middle gives way.
  QVERIFY2(shown.startsWith(QStringLiteral("/srv/")) && shown.endsWith(QStringLiteral("rule_of_the_day.c")),
           qPrintable(shown));
  QVERIFY(shown.contains(QChar(0x2026)));
  QVERIFY(QFontMetrics(m_pWindow->font()).horizontalAdvance(shown) <= list.GetColumnWidth(RESULT_COLUMN_FILE));
  // The row's tooltip holds the whole name.
  const QString tip = m_pWindow->model()->index(nLong, RESULT_COLUMN_CONTENT).data(Qt::ToolTipRole).toString();
  QVERIFY(tip.startsWith(QString::fromStdString(strLong)));
  // A name that fits, and a content too wide for its cell, are shown as
  // they are (the content cut at the cell's edge).
  QCOMPARE(list.ShownCellText(1 - nLong, RESULT_COLUMN_FILE), QStringLiteral("short.txt"));
  QCOMPARE(list.ShownCellText(1 - nLong, RESULT_COLUMN_CONTENT), QString(300, QChar('W')));
}

void TestResultColumns::keepsTheWidthsTheUserDrags() {
  CResultList& list = *m_pList;
  AddHit(list, {5000, "a.txt", "one", 7});
  list.FitColumnsToContents();
  const int nFitted = list.GetColumnWidth(RESULT_COLUMN_FILE);
  DragHeaderEdge(*m_pWindow, RESULT_COLUMN_FILE, 90);
  const int nDragged = list.GetColumnWidth(RESULT_COLUMN_FILE);
  QVERIFY(nDragged > nFitted + 60);
  QVERIFY(list.IsSizedByUser(RESULT_COLUMN_FILE));
  QVERIFY(!list.IsSizedByUser(RESULT_COLUMN_LINE));
  // The Content column gave up the room: the Line column stays at the edge.
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());

  // Another run's long names and wide numbers, a header click: the dragged
  // width stays, the others are fitted.
  list.DeleteAllItems();
  AddHit(list, {5000, std::string(200, 'n').c_str(), "two", 1234567});
  list.FitColumnsToContents();
  ClickHeader(RESULT_COLUMN_LINE);
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_FILE), nDragged);
  QVERIFY(list.GetColumnWidth(RESULT_COLUMN_LINE) > list.GetStringWidth("1234567"));
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());

  // A double click on the edge lets the list fit the column again.
  DoubleClickHeaderEdge(*m_pWindow, RESULT_COLUMN_FILE);
  QVERIFY(!list.IsSizedByUser(RESULT_COLUMN_FILE));
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_FILE),
           m_pWindow->viewport()->width() * CResultList::kFileSharePercent / 100);
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());
}

void TestResultColumns::showsALongPathWholeAtTheDefaultSize() {
  // A hit deep in a tree, far down a file: after the run, in the window as
  // it first opens, every column shows without scrolling sideways, the
  // name elided in the middle, the line number whole, the arrow on "%".
  CDialogFixture fixture;
  const std::string strDir = "drivers/net/ethernet/mellanox/mlx5/core/steering/" + std::string(30, 'd');
  std::string strText;
  for (int nLine = 1; nLine < 123456; ++nLine) strText += "x\n";
  strText += "return value;\n";
  fixture.Dir().WriteFile(strDir + "/fs_dr_rule.txt", strText);
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("drivers");
  fixture.Type(IDC_SEARCH_TEXT, "return value");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  const CResultList& list = dlg.m_resultList;
  QCOMPARE(list.GetItemCount(), 1);
  QCOMPARE(list.GetItemText(0, RESULT_COLUMN_LINE), std::string("123456"));

  CListViewWidget& window = *list.GetWindow();
  QCOMPARE(SumOf(ColumnWidths(list), 4), list.GetClientWidth());
  QCOMPARE(window.horizontalScrollBar()->maximum(), 0);
  QVERIFY(list.GetColumnWidth(RESULT_COLUMN_CONTENT) >= list.GetStringWidth("return value;"));
  QVERIFY(list.GetColumnWidth(RESULT_COLUMN_FILE) <= list.GetClientWidth() * CResultList::kFileSharePercent / 100);
  const QString shown = list.ShownCellText(0, RESULT_COLUMN_FILE);
  QVERIFY2(shown.contains(QChar(0x2026)) && shown.endsWith(QStringLiteral("fs_dr_rule.txt")), qPrintable(shown));
  QVERIFY(list.GetColumnWidth(RESULT_COLUMN_LINE) > list.GetStringWidth("123456"));
  QVERIFY(ArrowClearsTitle(window, RESULT_COLUMN_LINE));
  QVERIFY(window.header()->isSortIndicatorShown());
  QCOMPARE(window.header()->sortIndicatorSection(), RESULT_COLUMN_SCORE);
}

QTEST_MAIN(TestResultColumns)
#include "tst_result_columns.moc"
