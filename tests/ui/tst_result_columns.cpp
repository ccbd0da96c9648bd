// The result list's columns: their titles and starting widths, the fit of
// the Content column and of the columns after a run, and the widths of rows
// added later.

#include <QHeaderView>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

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
  void pushesTheLineColumnOutForWideContent();
  void measuresRowsAddedLaterToo();
  void fitsTheColumnsAfterARun();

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
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_FILE), list.GetStringWidth("Filename") + 15);
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_LINE), list.GetStringWidth("Line") + 15);
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());
}

void TestResultColumns::clickOnFilenameOfAnEmptyList() {
  ClickHeader(RESULT_COLUMN_FILE);
  const std::vector<int> widths = ColumnWidths(*m_pList);
  QCOMPARE(widths[RESULT_COLUMN_FILE], 20);
  QCOMPARE(SumOf(widths, 4), m_pWindow->viewport()->width());
}

void TestResultColumns::pushesTheLineColumnOutForWideContent() {
  CResultList& list = *m_pList;
  const std::string strWide(300, 'W');
  AddHit(list, {9000, "wide.txt", strWide.c_str(), 1});
  list.FitContentColumn();
  const std::vector<int> widths = ColumnWidths(list);
  QVERIFY(list.GetStringWidth(strWide) > widths[RESULT_COLUMN_CONTENT]);
  // The Content column ends at the right edge; the Line column lies beyond.
  QCOMPARE(SumOf(widths, 3), m_pWindow->viewport()->width());
  QVERIFY(m_pWindow->header()->length() > m_pWindow->viewport()->width());
}

void TestResultColumns::measuresRowsAddedLaterToo() {
  // Rows are measured once; the widest text still counts every row added
  // since, ASCII or not, long or short. Asked whether a text is wider than
  // a limit, the list answers as the widest width says, before and after
  // rows come, with limits below, at and above it.
  CResultList& list = *m_pList;
  const auto checkLimits = [&list](const std::string& strWidest) {
    const int nWidest = list.GetStringWidth(strWidest);
    for (int nLimit : {nWidest + 1, nWidest, nWidest - 1, 0, nWidest + 1}) {
      QCOMPARE(list.HasTextWiderThan(RESULT_COLUMN_CONTENT, nLimit), nWidest > nLimit);
    }
  };
  QVERIFY(!list.HasTextWiderThan(RESULT_COLUMN_CONTENT, 0));
  AddHit(list, {5000, "a.txt", "short", 1});
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), list.GetStringWidth("short"));
  const std::string strWider = "a wider line of content";
  const std::string strAccents = "\xC3\x84rger \xC3\xBC" + std::string(30, 'W');  // UTF-8, wider still
  AddHit(list, {5000, "a.txt", strWider.c_str(), 2});
  checkLimits(strWider);
  AddHit(list, {5000, "a.txt", "tiny", 3});
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), list.GetStringWidth(strWider));
  AddHit(list, {5000, "b-with-a-longer-name.txt", strAccents.c_str(), 4});
  checkLimits(strAccents);
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), list.GetStringWidth(strAccents));
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_FILE), list.GetStringWidth("b-with-a-longer-name.txt"));
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_LINE), list.GetStringWidth("4"));
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_SCORE), list.GetStringWidth("50.0"));
}

void TestResultColumns::fitsTheColumnsAfterARun() {
  CResultList& list = *m_pList;
  // A short name: the Filename column fits it.
  AddHit(list, {5000, "a-name-longer-than-its-title.txt", "one", 1});
  list.FitColumnsToContents();
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_FILE), list.GetStringWidth("a-name-longer-than-its-title.txt") + 20);
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());
  // A very long name: no more than half the list.
  AddHit(list, {5000, std::string(300, 'n').c_str(), "two", 2});
  list.FitColumnsToContents();
  QCOMPARE(list.GetColumnWidth(RESULT_COLUMN_FILE), m_pWindow->viewport()->width() / 2);
  // Enough rows for the vertical scroll bar: the Line column still ends at
  // the right edge of the narrower client area.
  const int nWidthBefore = m_pWindow->viewport()->width();
  std::vector<HitBatch> batches(1);
  batches[0].strFile = "many.txt";
  for (int nLine = 1; nLine <= 200; ++nLine) batches[0].Add(nLine, 5000, 50.0, "row");
  list.AppendHits(std::move(batches));
  QTRY_VERIFY(m_pWindow->viewport()->width() < nWidthBefore);
  QCOMPARE(SumOf(ColumnWidths(list), 4), m_pWindow->viewport()->width());
}

QTEST_MAIN(TestResultColumns)
#include "tst_result_columns.moc"
