// The result list: hits inserted at the top, header clicks with their widths
// and orders, rows added to a sorted list, clearing, rows that stay in sight
// as rows come above them, and how a row is painted (grabbed into an image).
// The columns' widths are tst_result_columns'.

#include <QHeaderView>
#include <QImage>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "hits/hit_record.h"
#include "hits/search_sink.h"
#include "platform/drawing.h"
#include "platform/list_view_widget.h"
#include "result_hits.h"
#include "ui/result_list.h"

using namespace wendax;
using namespace wendax::testing;

class TestResultList : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void insertsHitsAtTheTop();
  void sortsAndFitsOnHeaderClicks_data();
  void sortsAndFitsOnHeaderClicks();
  void reversesOnASecondClick_data();
  void reversesOnASecondClick();
  void clearsTheRowsAndWhatWasMeasured();
  void mergesRowsAddedAfterASort();
  void keepsTheRowsInSightWhenRowsComeAbove();
  void paintsASelectedRowInHighlightAcrossItsWidth();
  void cutsTextsAtTheCellEdge();
  void framesTheFocusedRow();

 private:
  void ClickHeader(int nColumn);

  std::unique_ptr<CListViewWidget> m_pWindow;
  std::unique_ptr<CResultList> m_pList;
};

void TestResultList::init() { ShowResultList(m_pWindow, m_pList); }

void TestResultList::cleanup() {
  m_pList.reset();
  m_pWindow.reset();
}

void TestResultList::ClickHeader(int nColumn) { wendax::testing::ClickHeader(*m_pWindow, nColumn); }

void TestResultList::insertsHitsAtTheTop() {
  CResultList& list = *m_pList;
  AddHit(list, {5000, "a.txt", "first", 1});
  AddHit(list, {6000, "b.txt", "second", 2});
  QCOMPARE(Contents(list), QStringList({"second", "first"}));
  QCOMPARE(list.GetItemText(0, RESULT_COLUMN_SCORE), std::string("60.0"));
  QCOMPARE(list.GetItemText(0, RESULT_COLUMN_LINE), std::string("2"));
  QCOMPARE(list.GetHitRecord(0).strFile, std::string("b.txt"));
  QCOMPARE(list.GetHitRecord(1).nScore, 5000);
  // The view sees the same rows, as their texts show.
  QCOMPARE(m_pWindow->model()->index(1, RESULT_COLUMN_CONTENT).data().toString(), QStringLiteral("first"));
  QCOMPARE(m_pWindow->model()->index(0, RESULT_COLUMN_LINE).data().toString(), QStringLiteral("2"));
}

void TestResultList::sortsAndFitsOnHeaderClicks_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QStringList>("order");
  QTest::addColumn<bool>("refits");

  // Added in this order, so they stand h4, h3, h2, h1 before the click:
  //   h1 50.00 "b.txt" line 10, h2 75.00 "a.txt" line 2,
  //   h3 50.00 "B.txt" line 2,  h4 50.00 "b.txt.older-copy" line 10.
  QTest::newRow("% sorts by score, then file name") << 0 << QStringList({"h2", "h3", "h1", "h4"}) << false;
  QTest::newRow("Filename sorts by file name, byte by byte") << 1 << QStringList({"h3", "h2", "h1", "h4"}) << true;
  QTest::newRow("Content sorts nothing") << 2 << QStringList({"h4", "h3", "h2", "h1"}) << true;
  QTest::newRow("Line sorts by number, then file name") << 3 << QStringList({"h3", "h2", "h1", "h4"}) << true;
}

void TestResultList::sortsAndFitsOnHeaderClicks() {
  QFETCH(int, column);
  QFETCH(QStringList, order);
  QFETCH(bool, refits);

  CResultList& list = *m_pList;
  AddHit(list, {5000, "b.txt", "h1", 10});
  AddHit(list, {7500, "a.txt", "h2", 2});
  AddHit(list, {5000, "B.txt", "h3", 2});
  AddHit(list, {5000, "b.txt.older-copy", "h4", 10});
  const std::vector<int> before = ColumnWidths(list);

  ClickHeader(column);

  QCOMPARE(Contents(list), order);
  const std::vector<int> after = ColumnWidths(list);
  QCOMPARE(after[RESULT_COLUMN_SCORE], before[RESULT_COLUMN_SCORE]);
  QCOMPARE(after[RESULT_COLUMN_LINE], before[RESULT_COLUMN_LINE]);
  if (!refits) {
    QCOMPARE(after, before);
    return;
  }
  QCOMPARE(after[RESULT_COLUMN_FILE], list.GetStringWidth("b.txt.older-copy") + 20);
  QVERIFY(after[RESULT_COLUMN_FILE] != before[RESULT_COLUMN_FILE]);
  // The short contents fit: the Line column ends at the right edge.
  QCOMPARE(SumOf(after, 4), m_pWindow->viewport()->width());
}

void TestResultList::reversesOnASecondClick_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QStringList>("first");
  QTest::addColumn<QStringList>("second");
  QTest::addColumn<QStringList>("merged");  // after "c.txt" and "aa.txt" come in, reversed
  QTest::addColumn<int>("firstArrow");      // Qt::SortOrder of the first click

  // The hits of sortsAndFitsOnHeaderClicks: reversed, rows that compare
  // equal would keep their order; these differ in score or name.
  QTest::newRow("%") << 0 << QStringList({"h2", "h3", "h1", "h4"}) << QStringList({"h4", "h1", "h3", "h2"})
                     << QStringList({"h4", "h1", "h3", "aa1", "c1", "h2"}) << int(Qt::DescendingOrder);
  QTest::newRow("Filename") << 1 << QStringList({"h3", "h2", "h1", "h4"}) << QStringList({"h4", "h1", "h2", "h3"})
                            << QStringList({"c1", "h4", "h1", "aa1", "h2", "h3"}) << int(Qt::AscendingOrder);
  QTest::newRow("Line") << 3 << QStringList({"h3", "h2", "h1", "h4"}) << QStringList({"h4", "h1", "h2", "h3"})
                        << QStringList({"h4", "h1", "aa1", "c1", "h2", "h3"}) << int(Qt::AscendingOrder);
}

void TestResultList::reversesOnASecondClick() {
  QFETCH(int, column);
  QFETCH(QStringList, first);
  QFETCH(QStringList, second);
  QFETCH(QStringList, merged);
  QFETCH(int, firstArrow);
  const auto reversedArrow = firstArrow == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;

  CResultList& list = *m_pList;
  QHeaderView* pHeader = m_pWindow->header();
  QVERIFY(!pHeader->isSortIndicatorShown());
  AddHit(list, {5000, "b.txt", "h1", 10});
  AddHit(list, {7500, "a.txt", "h2", 2});
  AddHit(list, {5000, "B.txt", "h3", 2});
  AddHit(list, {5000, "b.txt.older-copy", "h4", 10});

  ClickHeader(column);
  QCOMPARE(Contents(list), first);
  QVERIFY(pHeader->isSortIndicatorShown());
  QCOMPARE(pHeader->sortIndicatorSection(), column);
  QCOMPARE(int(pHeader->sortIndicatorOrder()), firstArrow);
  QCOMPARE(list.LastHeaderSort().nColumn, column);
  QVERIFY(!list.LastHeaderSort().bReversed);

  ClickHeader(column);
  QCOMPARE(Contents(list), second);
  QCOMPARE(pHeader->sortIndicatorOrder(), reversedArrow);
  QVERIFY(list.LastHeaderSort().bReversed);
  // "Content" sorts nothing and leaves the arrow where it was.
  ClickHeader(RESULT_COLUMN_CONTENT);
  QCOMPARE(Contents(list), second);
  QCOMPARE(pHeader->sortIndicatorSection(), column);
  QCOMPARE(pHeader->sortIndicatorOrder(), reversedArrow);

  // Rows that come later take their places in the reversed order.
  std::vector<HitBatch> batches(2);
  batches[0].strFile = "c.txt";
  batches[0].Add(5, 6000, 60.0, "c1");
  batches[1].strFile = "aa.txt";
  batches[1].Add(7, 5500, 55.0, "aa1");
  list.AppendHits(std::move(batches));
  QCOMPARE(Contents(list), merged);

  // A third click sorts as the first did.
  ClickHeader(column);
  QCOMPARE(Contents(list).mid(0, 1), first.mid(0, 1));
  QCOMPARE(int(pHeader->sortIndicatorOrder()), firstArrow);
  // Another column's first click is no reversal.
  const int nOther = column == RESULT_COLUMN_SCORE ? RESULT_COLUMN_FILE : RESULT_COLUMN_SCORE;
  ClickHeader(nOther);
  QCOMPARE(pHeader->sortIndicatorSection(), nOther);
  QVERIFY(!list.LastHeaderSort().bReversed);
}

void TestResultList::clearsTheRowsAndWhatWasMeasured() {
  CResultList& list = *m_pList;
  AddHit(list, {5000, "a-long-file-name.txt", "a rather long line of text", 1});
  QVERIFY(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT) > 0);
  list.DeleteAllItems();
  QCOMPARE(list.GetItemCount(), 0);
  QCOMPARE(m_pWindow->model()->rowCount(), 0);
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), 0);
  QCOMPARE(list.Rows().FileCount(), std::size_t{0});
  AddHit(list, {5000, "b.txt", "new", 1});
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_CONTENT), list.GetStringWidth("new"));
  QCOMPARE(list.GetMaxTextWidth(RESULT_COLUMN_FILE), list.GetStringWidth("b.txt"));
  QCOMPARE(list.GetHitRecord(0).strFile, std::string("b.txt"));
}

void TestResultList::mergesRowsAddedAfterASort() {
  // Sorted by file name, rows that come later take their places, after the
  // rows they equal; the selected row stays selected.
  CResultList& list = *m_pList;
  AddHit(list, {5000, "c.txt", "c1", 1});
  AddHit(list, {5000, "a.txt", "a1", 1});
  list.SortHits(SORT_BY_FILE);
  QCOMPARE(Contents(list), QStringList({"a1", "c1"}));
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  std::vector<HitBatch> batches(3);
  batches[0].strFile = "b.txt";
  batches[0].Add(1, 9000, 90.0, "b1");
  batches[1].strFile = "a.txt";
  batches[1].Add(2, 1000, 10.0, "a2");
  batches[2].strFile = "d.txt";
  batches[2].Add(1, 5000, 50.0, "d1");
  list.AppendHits(std::move(batches));
  QCOMPARE(Contents(list), QStringList({"a1", "a2", "b1", "c1", "d1"}));
  QCOMPARE(list.GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  // By score, then file name: and so for those that come after.
  list.SortHits(SORT_BY_SCORE);
  AddHit(list, {5000, "b.txt", "b2", 7});
  QCOMPARE(Contents(list), QStringList({"b1", "a1", "b2", "c1", "d1", "a2"}));
  QCOMPARE(list.GetItemState(3, LVIS_SELECTED), LVIS_SELECTED);
  // The finished run's order: lines and the order found decide the rest.
  list.SortForDisplay();
  AddHit(list, {5000, "a.txt", "a0", 0});
  QCOMPARE(Contents(list), QStringList({"b1", "a1", "a0", "b2", "c1", "d1", "a2"}));
}

void TestResultList::keepsTheRowsInSightWhenRowsComeAbove() {
  CResultList& list = *m_pList;
  std::vector<HitBatch> batches(1);
  batches[0].strFile = "first.txt";
  for (int nLine = 1; nLine <= 100; ++nLine) batches[0].Add(nLine, 5000, 50.0, "line " + std::to_string(nLine));
  list.AppendHits(std::move(batches));
  // Scrolled down, a new top row does not move what is being read.
  m_pWindow->scrollTo(m_pWindow->model()->index(50, 0), QAbstractItemView::PositionAtTop);
  const QModelIndex before = m_pWindow->indexAt(QPoint(2, 2));
  const QString strTop = before.sibling(before.row(), RESULT_COLUMN_CONTENT).data().toString();
  AddHit(list, {5000, "second.txt", "newest", 1});
  const QModelIndex after = m_pWindow->indexAt(QPoint(2, 2));
  QCOMPARE(after.row(), before.row() + 1);
  QCOMPARE(after.sibling(after.row(), RESULT_COLUMN_CONTENT).data().toString(), strTop);
  // At the top, the newest row shows.
  m_pWindow->scrollToTop();
  AddHit(list, {5000, "third.txt", "newer still", 1});
  QCOMPARE(m_pWindow->indexAt(QPoint(2, 2)).sibling(0, RESULT_COLUMN_CONTENT).data().toString(),
           QStringLiteral("newer still"));
}

void TestResultList::paintsASelectedRowInHighlightAcrossItsWidth() {
  CResultList& list = *m_pList;
  for (int n = 0; n < 3; ++n) AddHit(list, {5000 + n, "x.txt", "row", n});
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  m_pWindow->clearFocus();
  const QImage image = m_pWindow->viewport()->grab().toImage();
  const QColor highlight = GetSysColor(*m_pWindow, COLOR_HIGHLIGHT);
  const QColor window = GetSysColor(*m_pWindow, COLOR_WINDOW);
  const QRect selected = list.GetItemRect(1, LVIR_BOUNDS);
  const QRect unselected = list.GetItemRect(2, LVIR_BOUNDS);
  QCOMPARE(selected.width(), m_pWindow->viewport()->width());
  // The bottom line of a row holds no text: it shows the background alone.
  for (int nX = selected.left(); nX <= selected.right(); ++nX) {
    QCOMPARE(image.pixelColor(nX, selected.bottom()), highlight);
    QCOMPARE(image.pixelColor(nX, unselected.bottom()), window);
  }
  // The text of the selected row is drawn in the highlight-text colour.
  const QColor highlightText = GetSysColor(*m_pWindow, COLOR_HIGHLIGHTTEXT);
  bool bTextSeen = false;
  for (int nY = selected.top(); nY <= selected.bottom() && !bTextSeen; ++nY) {
    for (int nX = selected.left(); nX < selected.left() + list.GetColumnWidth(0); ++nX) {
      if (image.pixelColor(nX, nY) == highlightText) bTextSeen = true;
    }
  }
  QVERIFY(bTextSeen);
}

void TestResultList::cutsTextsAtTheCellEdge() {
  // A file name far wider than its column, and no content: nothing of the
  // name shows in the Content cell.
  CResultList& list = *m_pList;
  const std::string strLong(100, 'W');
  AddHit(list, {5000, strLong.c_str(), "", 1});
  const QImage image = m_pWindow->viewport()->grab().toImage();
  const QColor window = GetSysColor(*m_pWindow, COLOR_WINDOW);
  const QRect row = list.GetItemRect(0, LVIR_BOUNDS);
  const int nFileLeft = row.left() + list.GetColumnWidth(RESULT_COLUMN_SCORE);
  const int nContentLeft = nFileLeft + list.GetColumnWidth(RESULT_COLUMN_FILE);
  int nInked = 0;
  for (int nY = row.top(); nY <= row.bottom(); ++nY) {
    for (int nX = nFileLeft; nX < nContentLeft; ++nX) nInked += image.pixelColor(nX, nY) != window;
    for (int nX = nContentLeft; nX < nContentLeft + list.GetColumnWidth(RESULT_COLUMN_CONTENT); ++nX) {
      QCOMPARE(image.pixelColor(nX, nY), window);
    }
  }
  QVERIFY(nInked > 0);
}

void TestResultList::framesTheFocusedRow() {
  CResultList& list = *m_pList;
  AddHit(list, {5000, "a.txt", "one", 1});
  AddHit(list, {5000, "b.txt", "two", 2});
  m_pWindow->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(m_pWindow.get()));
  m_pWindow->setFocus();
  QVERIFY(m_pWindow->hasFocus());
  list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  const QImage image = m_pWindow->viewport()->grab().toImage();
  const QColor highlight = GetSysColor(*m_pWindow, COLOR_HIGHLIGHT);
  const QRect focused = list.GetItemRect(0, LVIR_BOUNDS);
  const QRect other = list.GetItemRect(1, LVIR_BOUNDS);
  // A dotted line along the bottom edge of the focused row, none below the other.
  int nDots = 0;
  int nOtherDots = 0;
  const QColor window = GetSysColor(*m_pWindow, COLOR_WINDOW);
  for (int nX = focused.left() + 2; nX < focused.right() - 2; ++nX) {
    nDots += image.pixelColor(nX, focused.bottom()) != highlight;
    nOtherDots += image.pixelColor(nX, other.bottom()) != window;
  }
  QVERIFY(nDots > focused.width() / 4);
  QVERIFY(nDots < focused.width());
  QCOMPARE(nOtherDots, 0);
}

QTEST_MAIN(TestResultList)
#include "tst_result_list.moc"
