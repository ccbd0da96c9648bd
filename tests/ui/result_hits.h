#pragma once
// A result list shown in a window of its own, for tests, with ways to add
// hits as a run hands them over, read its rows and widths, and click its
// header as a user does.

#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "hits/search_sink.h"
#include "platform/list_view_widget.h"
#include "ui/result_list.h"

namespace wendax::testing {

struct Hit {
  int nScore;
  const char* pszFile;
  const char* pszContent;
  int nLine;
};

// Adds `hit` as a run hands it over: a batch of one file's hits.
inline void AddHit(CResultList& list, const Hit& hit) {
  std::vector<HitBatch> batches(1);
  batches[0].strFile = hit.pszFile;
  batches[0].Add(hit.nLine, hit.nScore, hit.nScore / 100.0, hit.pszContent);
  list.AppendHits(std::move(batches));
}

// The Content cells of all rows, top to bottom: each hit's name.
inline QStringList Contents(const CResultList& list) {
  QStringList contents;
  for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) {
    contents.append(QString::fromStdString(list.GetItemText(nRow, RESULT_COLUMN_CONTENT)));
  }
  return contents;
}

inline std::vector<int> ColumnWidths(const CResultList& list) {
  std::vector<int> widths;
  for (int nCol = 0; nCol < 4; ++nCol) widths.push_back(list.GetColumnWidth(nCol));
  return widths;
}

inline int SumOf(const std::vector<int>& widths, std::size_t nCount) {
  int nSum = 0;
  for (std::size_t n = 0; n < nCount; ++n) nSum += widths[n];
  return nSum;
}

// A list of 640 by 240 pixels, shown, its columns set up.
inline void ShowResultList(std::unique_ptr<CListViewWidget>& pWindow, std::unique_ptr<CResultList>& pList) {
  pWindow = std::make_unique<CListViewWidget>();
  pWindow->resize(640, 240);
  pList = std::make_unique<CResultList>();
  QVERIFY(pList->Attach(pWindow.get()));
  pWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(pWindow.get()));
  pList->SetupColumns();
}

// A click in the middle of column `nColumn`'s header.
inline void ClickHeader(CListViewWidget& window, int nColumn) {
  QHeaderView* pHeader = window.header();
  const int nWidth = pHeader->sectionSize(nColumn);
  QVERIFY(nWidth > 0);
  const QPoint center(pHeader->sectionViewportPosition(nColumn) + nWidth / 2, pHeader->height() / 2);
  QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, center);
}

// Drags the right edge of column `nColumn`'s header `nDx` pixels, as a
// user widens (or with a negative `nDx` narrows) the column.
inline void DragHeaderEdge(CListViewWidget& window, int nColumn, int nDx) {
  QHeaderView* pHeader = window.header();
  const int nEdge = pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) - 1;
  const int nY = pHeader->height() / 2;
  QTest::mousePress(pHeader->viewport(), Qt::LeftButton, {}, QPoint(nEdge, nY));
  QTest::mouseMove(pHeader->viewport(), QPoint(nEdge + nDx / 2, nY));
  QTest::mouseMove(pHeader->viewport(), QPoint(nEdge + nDx, nY));
  QTest::mouseRelease(pHeader->viewport(), Qt::LeftButton, {}, QPoint(nEdge + nDx, nY));
}

// Double-clicks the right edge of column `nColumn`'s header: a press and a
// release, then the second press and its release.
inline void DoubleClickHeaderEdge(CListViewWidget& window, int nColumn) {
  QHeaderView* pHeader = window.header();
  const QPoint edge(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) - 1,
                    pHeader->height() / 2);
  QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, edge);
  QTest::mouseDClick(pHeader->viewport(), Qt::LeftButton, {}, edge);
  QTest::mouseRelease(pHeader->viewport(), Qt::LeftButton, {}, edge);
}

// Whether the header of column `nColumn` shows its title whole beside a
// sort arrow: the title's text ends left of the arrow, with the header's
// margin twice between them, as the header's style places them.
inline bool ArrowClearsTitle(CListViewWidget& window, int nColumn) {
  QHeaderView* pHeader = window.header();
  QStyleOptionHeader option;
  option.initFrom(pHeader);
  option.orientation = Qt::Horizontal;
  option.state |= QStyle::State_Horizontal;
  option.section = nColumn;
  option.rect = QRect(pHeader->sectionViewportPosition(nColumn), 0, pHeader->sectionSize(nColumn), pHeader->height());
  option.text = window.model()->headerData(nColumn, Qt::Horizontal).toString();
  option.sortIndicator = QStyleOptionHeader::SortDown;
  const QRect arrow = pHeader->style()->subElementRect(QStyle::SE_HeaderArrow, &option, pHeader);
  const QRect label = pHeader->style()->subElementRect(QStyle::SE_HeaderLabel, &option, pHeader);
  const int nMargin = pHeader->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, pHeader);
  return arrow.isValid() &&
         label.left() + pHeader->fontMetrics().horizontalAdvance(option.text) + 2 * nMargin <= arrow.left();
}

}  // namespace wendax::testing
