// The resizable layout: the 27 controls enrolled with their anchors, the
// worked example of a dialog 40 pixels wider and 30 taller, the refusal of a
// client area below the initial size, every flag on its own, minimising,
// maximising and restoring.

#include <QLabel>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

#include "platform/dialog_builder.h"
#include "platform/list_view_widget.h"
#include "ui/layout_manager.h"
#include "ui/resource_ids.h"
#include "ui/result_list.h"
#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

using namespace wendax;

namespace {

// Checks the layout manager in two settings: inside the real dialog, which lays itself out when it
// is resized, and on a plain widget, where the test calls Reposition() itself. In both,
// InitLayout() records the owner's size, AddControl() enrols a child with its move and grow flags,
// and a later layout shifts the child by the difference between the new size and the last one laid
// out. The dialog tests share the members set up by init() and taken down by cleanup(). Expected
// positions are mostly given as changes, so they do not depend on the font or the platform.
QLabel* SearchTextLabel(const CWendaxDlg& dlg) {
  for (QLabel* pLabel : dlg.findChildren<QLabel*>()) {
    if (pLabel->text() == QStringLiteral("Enter Searchstring here:")) return pLabel;
  }
  return nullptr;
}

// Where the controls of `dlg` stand, the unnumbered label last.
std::vector<QRect> ControlRects(const CWendaxDlg& dlg, const std::vector<int>& ids) {
  // The rectangles come in the order of the ids, so a caller can pick one by its position in that
  // list.
  std::vector<QRect> rects;
  for (int nId : ids) rects.push_back(dlg.GetDlgItem(nId)->geometry());
  rects.push_back(SearchTextLabel(dlg)->geometry());
  return rects;
}

}  // namespace

// QTest calls init() before and cleanup() after each test function, and for a table before and
// after each row, so a resized dialog never reaches the next case.
class TestLayoutManager : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void enrolsTheControlsInOrder();
  void followsAWiderAndTallerDialog_data();
  void followsAWiderAndTallerDialog();
  void keepsTheDialogAtLeastItsInitialSize();
  void refusesAClientAreaBelowTheInitialSize();
  void appliesEachFlag_data();
  void appliesEachFlag();
  void doesNothingBeforeInitLayout();
  void maximisingLaysOutAndRestoringLaysBack();

 private:
  // The dialog is constructed with a reference to the platform services, so these come first and
  // go last, both in this order of members and in cleanup().
  std::unique_ptr<CPlatformServices> m_pPlatform;
  std::unique_ptr<CWendaxDlg> m_pDlg;
};

void TestLayoutManager::init() {
  m_pPlatform = std::make_unique<CPlatformServices>(LoadWendaxResources());
  m_pPlatform->SetScripted(true);
  m_pDlg = std::make_unique<CWendaxDlg>(*m_pPlatform);
  QVERIFY(m_pDlg->Create());
  m_pDlg->show();
  // Showing a window can still change its size; the tests measure only after it is on screen.
  QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
}

void TestLayoutManager::cleanup() {
  m_pDlg.reset();
  m_pPlatform.reset();
}

void TestLayoutManager::enrolsTheControlsInOrder() {
  // Each entry is control id, move flags, grow flags. As plain numbers they also fix the flag
  // values: move 1 is down, 2 right, 3 both; grow 1 is right and 9 is right and down. The whole
  // list is compared, so an added control must be entered at its place.
  const std::vector<std::array<int, 3>> expected = {
      {IDOK, 3, 0},
      {IDCANCEL, 3, 0},
      {IDC_FOUND, 3, 0},
      {IDC_CHECK_TYPE, 3, 0},
      {IDC_FOUND_LABEL, 3, 0},
      {IDC_DELETE, 3, 0},
      {IDC_DELETE_ALL, 3, 0},
      {IDC_FILES, 3, 0},
      {IDC_SEARCH_LIST, 1, 1},
      {IDC_RESULT_LIST, 0, 9},
      {IDC_GO, 2, 0},
      {IDC_PERCENT_LABEL, 2, 0},
      {IDC_THRESHOLD_LABEL, 2, 0},
      {IDC_THRESHOLD, 2, 0},
      {IDC_SEARCH_TEXT, 0, 1},
      {IDC_FILE_PATH, 1, 1},
      {IDC_FILES_LABEL, 3, 0},
      {IDC_FILE_PATH_LABEL, 1, 0},
      {IDC_ADD, 3, 0},
      {IDC_MASK, 3, 0},
      {IDC_MASK_LABEL, 3, 0},
      {IDC_LEVELS, 3, 0},
      {IDC_LEVELS_LABEL, 3, 0},
      {IDC_STATIC_FILES, 3, 0},
      {IDC_CHECK_GROUP, 3, 0},
      {IDC_BROWSE, 3, 0},
      {IDC_OEM_CONVERT, 3, 0},
  };
  std::vector<std::array<int, 3>> enrolled;
  for (const LayoutEntry& entry : m_pDlg->Layout().Entries()) {
    QVERIFY(entry.pControl != nullptr);
    // The id is read from the property on the widget, which ties the entry to the actual control
    // and not just to its position in the list.
    enrolled.push_back({entry.pControl->property(kControlIdProperty).toInt(), entry.nMove, entry.nGrow});
  }
  QCOMPARE(enrolled, expected);
}

void TestLayoutManager::followsAWiderAndTallerDialog_data() {
  QTest::addColumn<int>("id");
  // A QRect serves here as four differences and not as a place: QRect(0, 30, 40, 0) means 30 lower
  // and 40 wider.
  QTest::addColumn<QRect>("change");  // of x, y, width, height

  QTest::newRow("&GO moves right") << IDC_GO << QRect(40, 0, 0, 0);
  QTest::newRow("result list grows") << IDC_RESULT_LIST << QRect(0, 0, 40, 30);
  QTest::newRow("search list moves down and widens") << IDC_SEARCH_LIST << QRect(0, 30, 40, 0);
  QTest::newRow("Just EX&IT follows the corner") << IDOK << QRect(40, 30, 0, 0);
  QTest::newRow("File/Path: moves down") << IDC_FILE_PATH_LABEL << QRect(0, 30, 0, 0);
  QTest::newRow("search text widens") << IDC_SEARCH_TEXT << QRect(0, 0, 40, 0);
  QTest::newRow("file path moves down and widens") << IDC_FILE_PATH << QRect(0, 30, 40, 0);
  QTest::newRow("threshold moves right") << IDC_THRESHOLD << QRect(40, 0, 0, 0);
  QTest::newRow("group box follows the corner") << IDC_CHECK_GROUP << QRect(40, 30, 0, 0);
  // This label cannot be fetched by its id, so IDC_STATIC only tells the test to look it up by its
  // text.
  QTest::newRow("unnumbered label stays") << IDC_STATIC << QRect(0, 0, 0, 0);
}

void TestLayoutManager::followsAWiderAndTallerDialog() {
  QFETCH(int, id);
  QFETCH(QRect, change);
  CWendaxDlg& dlg = *m_pDlg;
  QWidget* pControl = id == IDC_STATIC ? SearchTextLabel(dlg) : dlg.GetDlgItem(id);
  const QRect before = pControl->geometry();
  const int nContentBefore = dlg.m_resultList.GetColumnWidth(RESULT_COLUMN_CONTENT);

  // No call to Reposition() follows: the dialog has to lay out its controls on its own when its
  // size changes.
  dlg.resize(dlg.width() + 40, dlg.height() + 30);

  const QRect after = pControl->geometry();
  QCOMPARE(QRect(after.x() - before.x(), after.y() - before.y(), after.width() - before.width(),
                 after.height() - before.height()),
           change);
  // The result list's Content column takes the extra width.
  QCOMPARE(dlg.m_resultList.GetColumnWidth(RESULT_COLUMN_CONTENT), nContentBefore + 40);
}

void TestLayoutManager::keepsTheDialogAtLeastItsInitialSize() {
  CWendaxDlg& dlg = *m_pDlg;
  const QSize initial(dlg.Layout().InitialRect().Width(), dlg.Layout().InitialRect().Height());
  QCOMPARE(dlg.minimumSize(), initial);
  dlg.resize(initial.width() - 50, initial.height() - 20);
  // Qt holds a resize to the minimum size, so asking for 50 less and 20 less leaves the dialog as
  // it was.
  QCOMPARE(dlg.size(), initial);
}

void TestLayoutManager::refusesAClientAreaBelowTheInitialSize() {
  // On a plain owner, which unlike the dialog may become smaller.
  QWidget owner;
  owner.resize(300, 200);
  QWidget corner(&owner);
  // Right edge 290 and bottom edge 190, so 10 pixels are left to either side of the owner's
  // corner.
  corner.setGeometry(250, 170, 40, 20);
  QWidget stretched(&owner);
  stretched.setGeometry(10, 10, 200, 100);
  owner.show();
  QVERIFY(QTest::qWaitForWindowExposed(&owner));
  CLayoutManager layout;
  // Records 300 x 200 as the initial size. It has to come before AddControl(), which enrols
  // nothing without an owner.
  layout.InitLayout(&owner);
  layout.AddControl(&corner, LAYOUT_MOVE_DOWN | LAYOUT_MOVE_RIGHT, 0);
  layout.AddControl(&stretched, 0, LAYOUT_GROW_RIGHT | LAYOUT_GROW_DOWN);

  // One pixel narrower, though taller: nothing moves, the size stays stored.
  owner.resize(299, 260);
  // 0 means that no layout was done. One side below its initial size is enough for that, even with
  // the height up by 60.
  QCOMPARE(layout.Reposition(), 0);
  QCOMPARE(corner.geometry(), QRect(250, 170, 40, 20));
  QCOMPARE(stretched.geometry(), QRect(10, 10, 200, 100));
  // The refused size must not be stored, or the next shift would be measured from it and the
  // controls would drift.
  QCOMPARE(layout.CurrentRect(), (WindowRect{0, 0, 300, 200}));
  // A client area of nothing, as a minimised window has, moves nothing either.
  owner.resize(0, 0);
  QCOMPARE(layout.Reposition(), 0);
  QCOMPARE(corner.geometry(), QRect(250, 170, 40, 20));

  // Enlarged again: shifted by the change from the last completed layout,
  // just where a direct enlargement puts them.
  owner.resize(340, 230);
  // From 300 x 200 to 340 x 230 is 40 and 30 more: the corner goes from 250, 170 to 290, 200, and
  // the stretched control grows from 200 x 100 to 240 x 130.
  QCOMPARE(layout.Reposition(), 1);
  QCOMPARE(corner.geometry(), QRect(290, 200, 40, 20));
  QCOMPARE(stretched.geometry(), QRect(10, 10, 240, 130));
  QCOMPARE(layout.CurrentRect(), (WindowRect{0, 0, 340, 230}));
  // Back to the initial size is allowed and lays out back.
  owner.resize(300, 200);
  // The shift is now -40 and -30 from the last layout, which brings both controls back exactly.
  QCOMPARE(layout.Reposition(), 1);
  QCOMPARE(corner.geometry(), QRect(250, 170, 40, 20));
  QCOMPARE(stretched.geometry(), QRect(10, 10, 200, 100));
}

void TestLayoutManager::appliesEachFlag_data() {
  QTest::addColumn<int>("move");
  QTest::addColumn<int>("grow");
  QTest::addColumn<QRect>("after");  // left, top, right, bottom after 40 wider and 30 taller

  // The control starts at left 100, top 50, right 160, bottom 70.
  QTest::newRow("none") << 0 << 0 << QRect(QPoint(100, 50), QPoint(160, 70));
  QTest::newRow("move down") << LAYOUT_MOVE_DOWN << 0 << QRect(QPoint(100, 80), QPoint(160, 100));
  QTest::newRow("move right") << LAYOUT_MOVE_RIGHT << 0 << QRect(QPoint(140, 50), QPoint(200, 70));
  QTest::newRow("grow right") << 0 << LAYOUT_GROW_RIGHT << QRect(QPoint(100, 50), QPoint(200, 70));
  // Growing left or up moves only the near edge, here from 100 to 60, while the far edge stays at
  // 160.
  QTest::newRow("grow left") << 0 << LAYOUT_GROW_LEFT << QRect(QPoint(60, 50), QPoint(160, 70));
  QTest::newRow("grow up") << 0 << LAYOUT_GROW_UP << QRect(QPoint(100, 20), QPoint(160, 70));
  QTest::newRow("grow down") << 0 << LAYOUT_GROW_DOWN << QRect(QPoint(100, 50), QPoint(160, 100));
  // The left edge goes 40 right with the move and 40 back with the growth, so it stays at 100. The
  // right edge goes from 160 to 200 and on to 240, and the top from 50 to 20.
  QTest::newRow("effects add up") << LAYOUT_MOVE_RIGHT << (LAYOUT_GROW_RIGHT | LAYOUT_GROW_LEFT | LAYOUT_GROW_UP)
                                  << QRect(QPoint(100, 20), QPoint(240, 70));
}

void TestLayoutManager::appliesEachFlag() {
  QFETCH(int, move);
  QFETCH(int, grow);
  QFETCH(QRect, after);  // its right() and bottom() hold the edges themselves
  QWidget owner;
  owner.resize(300, 200);
  QWidget control(&owner);
  control.setGeometry(100, 50, 60, 20);
  CLayoutManager layout;
  layout.InitLayout(&owner);
  QCOMPARE(layout.AddControl(&control, move, grow), 1);
  owner.resize(340, 230);
  QCOMPARE(layout.Reposition(), 1);
  // This rectangle's right and bottom lie one past the last pixel, 160 and 70 at the start, where
  // QRect::right() of the geometry would give 159. Building the QRect from two points carries the
  // edges over unchanged, as the table does.
  const WindowRect rc = GetNormalPlacement(control);
  QCOMPARE(QRect(QPoint(rc.nLeft, rc.nTop), QPoint(rc.nRight, rc.nBottom)), after);
}

void TestLayoutManager::doesNothingBeforeInitLayout() {
  QWidget owner;
  QWidget control(&owner);
  CLayoutManager layout;
  // Without an owner the control is refused with 0 and not kept for later, and Reposition() has
  // nothing to measure and returns 0 as well.
  QCOMPARE(layout.AddControl(&control, LAYOUT_MOVE_RIGHT, 0), 0);
  QVERIFY(layout.Entries().empty());
  QCOMPARE(layout.Reposition(), 0);
}

void TestLayoutManager::maximisingLaysOutAndRestoringLaysBack() {
  CWendaxDlg& dlg = *m_pDlg;
  // The checks below use positions in this list: before[0] is &GO, before[1] the result list and
  // before[3] "Just EX&IT".
  const std::vector<int> ids = {IDC_GO, IDC_RESULT_LIST, IDC_SEARCH_LIST, IDOK, IDC_SEARCH_TEXT};
  const std::vector<QRect> before = ControlRects(dlg, ids);
  const QSize normal = dlg.size();

  dlg.showMinimized();
  // Changes of the window state arrive as events, so they have to be handled before the controls
  // are measured.
  QCoreApplication::processEvents();
  QCOMPARE(ControlRects(dlg, ids), before);

  dlg.showMaximized();
  QCoreApplication::processEvents();
  // With an unchanged size both differences would be 0 and the checks would prove nothing, so the
  // rest of the test, restoring included, is skipped.
  if (dlg.size() == normal) QSKIP("this platform does not resize a maximised window");
  const int dW = dlg.width() - normal.width();
  const int dH = dlg.height() - normal.height();
  QCOMPARE(dlg.GetDlgItem(IDC_GO)->geometry(), before[0].translated(dW, 0));
  // adjusted() shifts only the right and bottom edges, so the top left corner must stay where it
  // was.
  QCOMPARE(dlg.GetDlgItem(IDC_RESULT_LIST)->geometry(), before[1].adjusted(0, 0, dW, dH));
  QCOMPARE(dlg.GetDlgItem(IDOK)->geometry(), before[3].translated(dW, dH));

  dlg.showNormal();
  QCoreApplication::processEvents();
  QCOMPARE(dlg.size(), normal);
  // Compares all five controls and the label: a rounding or a layout done twice would show here as
  // a control that is not back in place.
  QCOMPARE(ControlRects(dlg, ids), before);
}

QTEST_MAIN(TestLayoutManager)
#include "tst_layout_manager.moc"
