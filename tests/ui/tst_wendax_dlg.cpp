// The main dialog: its controls with their identifiers, kinds, texts,
// places and tab order; the defaults after start; the tooltips; the
// exchange of the number fields; the ways to end it; Enter pressing "&GO";
// and the About dialog from the window menu and F1. Each test starts in an
// empty directory of its own, where the dialog finds no default file, with
// an empty configuration folder of its own.

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/when_shown.h"
#include "hits/hit_record.h"
#include "hits/search_sink.h"
#include "platform/data_exchange.h"
#include "platform/dialog_builder.h"
#include "platform/list_box_widget.h"
#include "platform/list_view_widget.h"
#include "platform/message_boxes.h"
#include "platform/window_text.h"
#include "searchlist/default_file.h"
#include "ui/about_dlg.h"
#include "ui/resource_ids.h"
#include "ui/wendax_dlg.h"
#include "ui/wendax_resources.h"

using namespace wendax;
using wendax::testing::CWhenShown;

namespace {

// The cast gives null for a missing control or one of another kind, and the tests use the result
// unchecked, so the identifier has to be that of an edit field. CheckOf works the same way for
// check boxes.
QLineEdit* EditOf(const CDialog& dlg, int nId) { return qobject_cast<QLineEdit*>(dlg.GetDlgItem(nId)); }
QCheckBox* CheckOf(const CDialog& dlg, int nId) { return qobject_cast<QCheckBox*>(dlg.GetDlgItem(nId)); }

// What a modal dialog showed while a test looked at it.
struct ShownDialog {
  // The fields are copies, filled while the dialog is up and compared after it has closed, so they
  // must not point into the dialog.
  QString strTitle;
  QStringList texts;
  QSize size;
  bool bHasIcon = false;
  bool bOkIsDefault = false;
  // The dialog's own base units, kept so that a size given in dialog units can be turned into
  // pixels once the dialog is gone.
  DialogBaseUnits units;
};

// Notes what the About dialog `pWidget` shows, then presses its OK button.
void NoteAndCloseAbout(QWidget* pWidget, ShownDialog& shown) {
  // The cast is used unchecked: callers register this function for the class name
  // "wendax::CAboutDlg", so no other kind of widget is expected here.
  auto* pDialog = qobject_cast<CAboutDlg*>(pWidget);
  shown.strTitle = pDialog->windowTitle();
  shown.size = pDialog->size();
  shown.units = pDialog->BaseUnits();
  // A label with a pixmap counts as the icon. The others add their text in the order of the
  // dialog's child list, an empty text included, and VerifyAboutBox compares that order.
  for (const QLabel* pLabel : pDialog->findChildren<QLabel*>()) {
    if (!pLabel->pixmap().isNull()) {
      shown.bHasIcon = true;
    } else {
      shown.texts.append(pLabel->text());
    }
  }
  auto* pOk = qobject_cast<QPushButton*>(pDialog->GetDlgItem(IDOK));
  shown.bOkIsDefault = pOk != nullptr && pOk->isDefault();
  // The click has to come last, as it ends the dialog whose state is read above.
  QTest::mouseClick(pOk, Qt::LeftButton);
}

// `strConfig` is the configuration folder, XDG_CONFIG_HOME/wendax.
void VerifyAboutBox(const ShownDialog& shown, const QString& strConfig) {
  QCOMPARE(shown.strTitle, QStringLiteral("Info about Wendax"));
  // 207 by 112 dialog units are converted with the base units noted from the dialog, so the check
  // holds whatever font those units came from.
  QCOMPARE(shown.size, QSize(DialogUnitsToPixelsX(shown.units, 207), DialogUnitsToPixelsY(shown.units, 112)));
  QVERIFY(shown.bHasIcon);
  QVERIFY(shown.bOkIsDefault);
  // The whole list is compared, so a missing, additional or reordered label fails too. The empty
  // second entry stands for a label without text; the icon's label is not in the list.
  QCOMPARE(shown.texts,
           QStringList({"Wendax, Version 0.21 (0x01)", "",
                        "If you use this product, I would be pleased if you could send me \n"
                        "some advice for improvements. I hope that I will have the time\n"
                        "to implement them in short or long.",
                        "Free software, GNU GPL version 3 or later.", "It comes with ABSOLUTELY NO WARRANTY.",
                        "Settings: " + strConfig + "/wendax.conf\nDefault file: " + strConfig + "/wendxl02.txt"}));
}

}  // namespace

// Qt Test runs init() before and cleanup() after each test function, and again for each row of a
// function that has a _data() partner. Every row thus gets a new dialog, and no state carries over
// from one to the next.
class TestWendaxDlg : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void buildsEveryControl_data();
  void buildsEveryControl();
  void followsTheTabOrder();
  void startsWithTheDefaults();
  void showsTheThresholdWithSixDigits_data();
  void showsTheThresholdWithSixDigits();
  void showsTheToolTips_data();
  void showsTheToolTips();
  void exchangesTheNumberFields_data();
  void exchangesTheNumberFields();
  void justExitKeepsTheDialogOpenOnARefusedField();
  void cancelCommandSavesAndEnds_data();
  void cancelCommandSavesAndEnds();
  void justExitWritesNothing();
  void enterPressesGo();
  void endsHoldingRecordsInBothLists();
  void opensAboutFromTheContextMenu();
  void opensAboutOnF1();

 private:
  std::unique_ptr<QTemporaryDir> m_pStartDir;
  std::unique_ptr<QTemporaryDir> m_pConfigDir;  // XDG_CONFIG_HOME
  QByteArray m_previousConfig;
  std::string m_strPreviousDir;
  // The dialog is built on a reference to these services, so they must outlive it. Declared before
  // m_pDlg, they are also destroyed after it if cleanup() did not get to reset them.
  std::unique_ptr<CPlatformServices> m_pPlatform;
  std::unique_ptr<CWendaxDlg> m_pDlg;
};

// The working directory and XDG_CONFIG_HOME have to be in place before the dialog is created,
// since the dialog takes its start directory from the one and its configuration folder from the
// other. A failed QVERIFY returns at once, leaving the later members unset.
void TestWendaxDlg::init() {
  char szCurrent[4096] = {};
  // getcwd() gives null when the path does not fit the buffer, so a cut-off path is never kept as
  // the directory to return to.
  QVERIFY(::getcwd(szCurrent, sizeof szCurrent) != nullptr);
  m_strPreviousDir = szCurrent;
  m_pStartDir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_pStartDir->isValid());
  QVERIFY(::chdir(QFile::encodeName(m_pStartDir->path()).constData()) == 0);
  m_pConfigDir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_pConfigDir->isValid());
  m_previousConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_pConfigDir->path()));
  m_pPlatform = std::make_unique<CPlatformServices>(LoadWendaxResources());
  // Refusals are later read from MessageBoxes().Records(); no test here presses a button in a
  // message box.
  m_pPlatform->SetScripted(true);
  m_pDlg = std::make_unique<CWendaxDlg>(*m_pPlatform);
  QVERIFY(m_pDlg->Create());
}

void TestWendaxDlg::cleanup() {
  // The order mirrors init(): the dialog goes before the services it refers to, and the process
  // leaves the temporary directory before that directory is removed. The configuration folder goes
  // once the environment no longer names it.
  m_pDlg.reset();
  m_pPlatform.reset();
  QVERIFY(::chdir(m_strPreviousDir.c_str()) == 0);
  m_pStartDir.reset();
  qputenv("XDG_CONFIG_HOME", m_previousConfig);
  m_pConfigDir.reset();
}

void TestWendaxDlg::buildsEveryControl_data() {
  // The names must match the QFETCH calls in buildsEveryControl(), and the order and types must
  // match the values streamed into each row below.
  QTest::addColumn<int>("id");
  QTest::addColumn<QByteArray>("className");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QRect>("rect");

  // Texts as the controls show them after the start; rectangles in dialog
  // units.
  const struct {
    // A rectangle is left, top, width and height, not two corners: "&GO" at {370, 4, 25, 14}
    // reaches from 370 to 395 across and from 4 to 18 down.
    int nId;
    const char* pszClass;
    const char* pszText;
    QRect rect;
  } kControls[] = {
      {IDC_SEARCH_TEXT, "QLineEdit", "", {80, 4, 215, 12}},
      {IDC_THRESHOLD, "QLineEdit", "50", {335, 6, 25, 12}},
      {IDC_GO, "QPushButton", "&GO", {370, 4, 25, 14}},
      {IDC_SEARCH_LIST, "wendax::CListBoxWidget", "", {0, 104, 331, 56}},
      {IDC_FILE_PATH, "QLineEdit", "", {31, 162, 89, 12}},
      {IDC_BROWSE, "QPushButton", "...", {122, 162, 11, 12}},
      {IDC_ADD, "QPushButton", "&Add", {134, 162, 19, 12}},
      {IDC_DELETE, "QPushButton", "&Del", {154, 162, 16, 12}},
      {IDC_DELETE_ALL, "QPushButton", "ALL", {171, 162, 18, 12}},
      {IDC_LEVELS, "QLineEdit", "99", {216, 162, 20, 12}},
      {IDC_MASK, "QLineEdit", "*.*", {256, 162, 29, 12}},
      {IDC_CHECK_TYPE, "QCheckBox", "Check &type", {336, 128, 52, 10}},
      {IDC_OEM_CONVERT, "QCheckBox", "OemConvert", {336, 138, 55, 10}},
      {IDC_STATIC_FILES, "QCheckBox", "Static files", {336, 149, 48, 10}},
      {IDOK, "QPushButton", "Just EX&IT", {288, 162, 56, 12}},
      {IDCANCEL, "QPushButton", "Save && E&XIT", {347, 162, 49, 12}},
      {IDC_RESULT_LIST, "wendax::CListViewWidget", "List3", {0, 20, 395, 82}},
      {IDC_STATIC, "QLabel", "Enter Searchstring here:", {0, 6, 77, 8}},
      {IDC_THRESHOLD_LABEL, "QLabel", "Thershold:", {300, 8, 34, 8}},
      {IDC_PERCENT_LABEL, "QLabel", "%", {361, 8, 8, 8}},
      {IDC_FOUND_LABEL, "QLabel", "Found:", {334, 104, 23, 9}},
      {IDC_FILE_PATH_LABEL, "QLabel", "File/Path:", {0, 164, 32, 8}},
      {IDC_MASK_LABEL, "QLabel", "Mask:", {236, 164, 20, 8}},
      {IDC_LEVELS_LABEL, "QLabel", "Levels:", {191, 164, 24, 8}},
      {IDC_FILES_LABEL, "QLabel", "Files:", {340, 114, 17, 8}},
      {IDC_CHECK_GROUP, "QGroupBox", "", {333, 122, 62, 38}},
      {IDC_FOUND, "QLabel", "0", {358, 104, 37, 9}},
      {IDC_FILES, "QLabel", "", {358, 114, 37, 10}},
  };
  for (const auto& control : kControls) {
    // Identifier, class and text together give each row a name that tells which control failed.
    QTest::newRow(QByteArray::number(control.nId) + " " + control.pszClass + " " + control.pszText)
        << control.nId << QByteArray(control.pszClass) << QString::fromUtf8(control.pszText) << control.rect;
  }
}

void TestWendaxDlg::buildsEveryControl() {
  QFETCH(int, id);
  QFETCH(QByteArray, className);
  QFETCH(QString, text);
  QFETCH(QRect, rect);

  const CWendaxDlg& dlg = *m_pDlg;
  QWidget* pControl = dlg.GetDlgItem(id);
  // This label is found by its text instead of its identifier. If no label carries the text,
  // pControl stays what GetDlgItem() returned, and the checks below decide.
  if (id == IDC_STATIC) {
    for (QLabel* pLabel : dlg.findChildren<QLabel*>()) {
      if (pLabel->text() == text) pControl = pLabel;
    }
  }
  QVERIFY(pControl != nullptr);
  // className() is that of the object's own meta-object, with its namespace, so a plain Qt list in
  // place of wendax::CListViewWidget would fail.
  QCOMPARE(QByteArray(pControl->metaObject()->className()), className);
  QCOMPARE(QString::fromStdString(GetWindowText(*pControl)), text);
  // The expected rectangle goes through the dialog's own base units, so the comparison in pixels
  // is exact and allows no rounding slack.
  QCOMPARE(pControl->geometry(), MapDialogRect(dlg.BaseUnits(), rect.x(), rect.y(), rect.width(), rect.height()));
}

void TestWendaxDlg::followsTheTabOrder() {
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(IDC_SEARCH_TEXT));
  // The list starts with the control after the search text, which has the focus at first, and ends
  // with the search text. Seventeen Tabs therefore also show that the order closes into a ring.
  const std::vector<int> expected = {IDC_THRESHOLD,   IDC_GO,          IDC_SEARCH_LIST,  IDC_FILE_PATH, IDC_BROWSE,
                                     IDC_ADD,         IDC_DELETE,      IDC_DELETE_ALL,   IDC_LEVELS,    IDC_MASK,
                                     IDC_CHECK_TYPE,  IDC_OEM_CONVERT, IDC_STATIC_FILES, IDOK,          IDCANCEL,
                                     IDC_RESULT_LIST, IDC_SEARCH_TEXT};
  std::vector<int> order;
  for (std::size_t n = 0; n < expected.size(); ++n) {
    // Each key goes to the widget that the previous Tab focused, so one wrong step shifts the rest
    // of the order as well.
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
    // A focused widget without the property yields 0, which then shows up in the comparison
    // instead of being passed over.
    order.push_back(dlg.focusWidget()->property(kControlIdProperty).toInt());
  }
  QCOMPARE(order, expected);
}

void TestWendaxDlg::startsWithTheDefaults() {
  const CWendaxDlg& dlg = *m_pDlg;
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Wendax 0.21"));
  QCOMPARE(dlg.size(), QSize(DialogUnitsToPixelsX(dlg.BaseUnits(), 398), DialogUnitsToPixelsY(dlg.BaseUnits(), 175)));
  QVERIFY(!dlg.windowIcon().isNull());
  QVERIFY(dlg.acceptDrops());
  QCOMPARE(EditOf(dlg, IDC_THRESHOLD)->text(), QStringLiteral("50"));
  QCOMPARE(EditOf(dlg, IDC_MASK)->text(), QStringLiteral("*.*"));
  QCOMPARE(EditOf(dlg, IDC_LEVELS)->text(), QStringLiteral("99"));
  QCOMPARE(EditOf(dlg, IDC_SEARCH_TEXT)->text(), QString());
  QCOMPARE(EditOf(dlg, IDC_FILE_PATH)->text(), QString());
  QVERIFY(CheckOf(dlg, IDC_CHECK_TYPE)->isChecked());
  QVERIFY(!CheckOf(dlg, IDC_OEM_CONVERT)->isChecked());
  QVERIFY(!CheckOf(dlg, IDC_STATIC_FILES)->isChecked());
  QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_FOUND))->text(), QStringLiteral("0"));
  QCOMPARE(qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_FILES))->text(), QString());
  QVERIFY(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_GO))->isDefault());
  // The members are checked besides the fields, because UpdateData() copies between the two and
  // they could differ after the start.
  QCOMPARE(dlg.m_fThreshold, 50.0f);
  QCOMPARE(dlg.m_nLevels, 99u);
  QCOMPARE(dlg.m_bCheckType, 1);
  QCOMPARE(dlg.m_strMask, std::string("*.*"));

  // The two lists are attached to their controls, the result list with its
  // four columns.
  QCOMPARE(dlg.m_resultList.GetWindow(), dlg.GetDlgItem(IDC_RESULT_LIST));
  QCOMPARE(dlg.m_searchList.GetWindow(), dlg.GetDlgItem(IDC_SEARCH_LIST));
  QAbstractItemModel* pModel = dlg.m_resultList.GetWindow()->model();
  QStringList titles;
  for (int nCol = 0; nCol < pModel->columnCount(); ++nCol)
    titles.append(pModel->headerData(nCol, Qt::Horizontal).toString());
  QCOMPARE(titles, QStringList({"%", "Filename", "Content", "Line"}));

  char szCurrent[4096] = {};
  // The directory is asked from the system instead of taken from m_pStartDir, because getcwd()
  // resolves symbolic links that the temporary path may contain.
  QVERIFY(::getcwd(szCurrent, sizeof szCurrent) != nullptr);
  QCOMPARE(dlg.StartDir(), std::string(szCurrent) + "/");
}

void TestWendaxDlg::showsTheThresholdWithSixDigits_data() {
  QTest::addColumn<float>("threshold");
  QTest::addColumn<QString>("shown");
  QTest::newRow("whole") << 50.0f << "50";
  QTest::newRow("two decimals") << 12.25f << "12.25";
  // 100/3 is 33.33333... and six significant digits leave "33.3333". In the same form 50 has
  // neither a point nor trailing zeros.
  QTest::newRow("a third") << 100.0f / 3.0f << "33.3333";
}

void TestWendaxDlg::showsTheThresholdWithSixDigits() {
  QFETCH(float, threshold);
  QFETCH(QString, shown);
  m_pDlg->m_fThreshold = threshold;
  // False copies the members to the fields; true, as used further down, reads the fields into the
  // members.
  m_pDlg->UpdateData(false);
  QCOMPARE(EditOf(*m_pDlg, IDC_THRESHOLD)->text(), shown);
}

void TestWendaxDlg::showsTheToolTips_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("toolTip");
  QTest::newRow("search list") << IDC_SEARCH_LIST << "Drag & Drop files or DoubleClick to open.";
  QTest::newRow("result list") << IDC_RESULT_LIST << "Click columns to sort or adjust in size.";
  QTest::newRow("ALL") << IDC_DELETE_ALL << "Deletes all searchfile-references.";
  QTest::newRow("Del") << IDC_DELETE << "Deletes marked searchfile-references.";
  QTest::newRow("Add") << IDC_ADD << "Addes current entered file/path to the filesearchlist.";
  QTest::newRow("levels") << IDC_LEVELS << "Set leveldepth to be recursed in next given path.";
  QTest::newRow("mask") << IDC_MASK << "Set maskfilter for files to be searched in next given path.";
  QTest::newRow("OemConvert") << IDC_OEM_CONVERT
                              << "Converts characters in files to ANSI. (PC-DOS->WINDOWS) (only textfiles)";
  QTest::newRow("Static files") << IDC_STATIC_FILES << "Convert next given path to static files by recursing it.";
  QTest::newRow("Check type") << IDC_CHECK_TYPE << "Checks next given/searched file on type and applies conversion.";
  // An empty text means that the control must have no tooltip at all, so one added by mistake
  // fails here.
  QTest::newRow("search text has none") << IDC_SEARCH_TEXT << "";
  QTest::newRow("GO has none") << IDC_GO << "";
}

void TestWendaxDlg::showsTheToolTips() {
  QFETCH(int, id);
  QFETCH(QString, toolTip);
  QVERIFY(m_pDlg->ToolTip().IsActive());
  QCOMPARE(m_pDlg->GetDlgItem(id)->toolTip(), toolTip);
}

void TestWendaxDlg::exchangesTheNumberFields_data() {
  QTest::addColumn<QString>("thresholdText");
  QTest::addColumn<QString>("levelsText");
  QTest::addColumn<float>("threshold");
  QTest::addColumn<uint>("levels");
  QTest::addColumn<QString>("message");
  // 0 means that nothing is refused; the message is then empty and the test expects no message
  // box.
  QTest::addColumn<int>("refusedId");

  // Before each exchange the members hold threshold 50 and levels 99; the
  // search text field says "typed" and the mask field "*.txt".
  const QString kFloat = QString(kRefusedFloatMessage);
  const QString kUnsigned = QString(kRefusedUnsignedMessage);
  QTest::newRow("0") << "0"
                     << "99" << 0.0f << 99u << "" << 0;
  QTest::newRow("0.0") << "0.0"
                       << "99" << 0.0f << 99u << "" << 0;
  // Of the spellings of zero here, those beginning with the digit 0 are taken, while ".0" and "-0"
  // are refused. A refused threshold leaves the member at 50.
  QTest::newRow(".0") << ".0"
                      << "99" << 50.0f << 99u << kFloat << IDC_THRESHOLD;
  QTest::newRow("-0") << "-0"
                      << "99" << 50.0f << 99u << kFloat << IDC_THRESHOLD;
  QTest::newRow("empty threshold") << ""
                                   << "99" << 50.0f << 99u << kFloat << IDC_THRESHOLD;
  QTest::newRow("blank 12.5 blank") << " 12.5 "
                                    << "99" << 12.5f << 99u << "" << 0;
  // The text is refused as a whole, not read as 12 up to the comma.
  QTest::newRow("decimal comma") << "12,5"
                                 << "99" << 50.0f << 99u << kFloat << IDC_THRESHOLD;
  // The threshold is exchanged before the levels, so 40 has already reached its member when "-1"
  // is refused, and only the levels keep their old 99.
  QTest::newRow("levels -1") << "40"
                             << "-1" << 40.0f << 99u << kUnsigned << IDC_LEVELS;
  QTest::newRow("levels 5x") << "40"
                             << "5x" << 40.0f << 99u << kUnsigned << IDC_LEVELS;
  QTest::newRow("levels 007") << "40"
                              << "007" << 40.0f << 7u << "" << 0;
  QTest::newRow("empty levels") << "40"
                                << "" << 40.0f << 99u << kUnsigned << IDC_LEVELS;
  // The exchange stops at the first refusal: one message, about the threshold, and the levels text
  // is not reported.
  QTest::newRow("both refused") << "x"
                                << "y" << 50.0f << 99u << kFloat << IDC_THRESHOLD;
}

void TestWendaxDlg::exchangesTheNumberFields() {
  QFETCH(QString, thresholdText);
  QFETCH(QString, levelsText);
  QFETCH(float, threshold);
  QFETCH(uint, levels);
  QFETCH(QString, message);
  QFETCH(int, refusedId);

  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  EditOf(dlg, IDC_SEARCH_TEXT)->setText("typed");
  EditOf(dlg, IDC_THRESHOLD)->setText(thresholdText);
  EditOf(dlg, IDC_LEVELS)->setText(levelsText);
  EditOf(dlg, IDC_MASK)->setText("*.txt");

  QCOMPARE(dlg.UpdateData(true), refusedId == 0);
  QCOMPARE(dlg.m_strSearch, std::string("typed"));  // exchanged before both
  QCOMPARE(dlg.m_fThreshold, threshold);
  QCOMPARE(dlg.m_nLevels, levels);
  // The mask comes after the levels: a refusal of either leaves it alone.
  QCOMPARE(dlg.m_strMask, std::string(refusedId == 0 ? "*.txt" : "*.*"));
  const std::vector<MessageBoxRecord>& boxes = m_pPlatform->MessageBoxes().Records();
  if (refusedId == 0) {
    QVERIFY(boxes.empty());
    return;
  }
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(boxes[0].strText), message);
  QLineEdit* pRefused = EditOf(dlg, refusedId);
  QCOMPARE(dlg.focusWidget(), pRefused);
  // The refused text is selected in full, so that typing replaces it. For an empty field both
  // sides are empty.
  QCOMPARE(pRefused->selectedText(), pRefused->text());
}

void TestWendaxDlg::justExitKeepsTheDialogOpenOnARefusedField() {
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  // Sets a known result, so that the check after the click can tell that the dialog was not ended.
  dlg.setResult(0);
  EditOf(dlg, IDC_LEVELS)->setText("5x");
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
  QVERIFY(dlg.isVisible());
  QCOMPARE(dlg.result(), 0);
  // One click makes one exchange and so one message, whereas the cancel command in the same state
  // reports twice.
  QCOMPARE(m_pPlatform->MessageBoxes().Records().size(), std::size_t{1});
  QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(IDC_LEVELS));

  EditOf(dlg, IDC_LEVELS)->setText("5");
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), IDOK);
  QCOMPARE(dlg.m_nLevels, 5u);
}

void TestWendaxDlg::cancelCommandSavesAndEnds_data() {
  QTest::addColumn<QString>("way");
  QTest::newRow("Save && E&XIT") << "button";
  QTest::newRow("Esc") << "escape";
  QTest::newRow("close button") << "close";
  QTest::newRow("window menu") << "menu";
}

void TestWendaxDlg::cancelCommandSavesAndEnds() {
  QFETCH(QString, way);
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  // Called twice, once with a refused field and once with good ones. It reads the focus widget at
  // the time of the call, since the first refusal moves the focus.
  const auto sendCancel = [&] {
    if (way == "button") QTest::mouseClick(dlg.GetDlgItem(IDCANCEL), Qt::LeftButton);
    if (way == "escape") QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
    if (way == "close") dlg.close();
    if (way == "menu") dlg.SendSysCommand(SC_CLOSE);
  };
  // A refused field keeps it open, as it keeps "Just EX&IT" from ending it;
  // the file is written all the same, with the settings taken so far, and
  // the refusal is reported by the save's exchange and by the closing one.
  const std::string strDefaultFile = dlg.DefaultFilePath();
  dlg.setResult(0);
  EditOf(dlg, IDC_SEARCH_TEXT)->setText("first");
  EditOf(dlg, IDC_THRESHOLD)->setText("abc");
  sendCancel();
  QVERIFY(dlg.isVisible());
  QCOMPARE(m_pPlatform->MessageBoxes().Records().size(), std::size_t{2});
  DefaultFileLoad saved = ReadDefaultFile(strDefaultFile);
  QVERIFY(saved.status == DefaultFileStatus::kLoaded);
  QCOMPARE(saved.contents.settings.strSearch, std::string("first"));
  // "abc" never reached the member, so the file holds the 50 from the start, while the search
  // text, exchanged earlier, is already "first".
  QCOMPARE(saved.contents.settings.fThreshold, 50.0f);

  EditOf(dlg, IDC_THRESHOLD)->setText("60");
  EditOf(dlg, IDC_SEARCH_TEXT)->setText("kept");
  sendCancel();
  QVERIFY(!dlg.isVisible());
  // The cancel command ends the dialog with IDOK, so the result does not tell the two buttons
  // apart; only the written file does.
  QCOMPARE(dlg.result(), IDOK);
  QCOMPARE(dlg.m_fThreshold, 60.0f);
  QCOMPARE(dlg.m_strSearch, std::string("kept"));
  saved = ReadDefaultFile(strDefaultFile);
  QCOMPARE(saved.contents.settings.strSearch, std::string("kept"));
  QCOMPARE(saved.contents.settings.fThreshold, 60.0f);
}

void TestWendaxDlg::justExitWritesNothing() {
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
  QCOMPARE(dlg.result(), IDOK);
  // The directory was empty at the start, so a file at this path could only come from the dialog.
  QVERIFY(!QFile::exists(QFile::decodeName(QByteArray::fromStdString(dlg.DefaultFilePath()))));
}

void TestWendaxDlg::enterPressesGo() {
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  QSignalSpy goClicks(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_GO)), &QPushButton::clicked);
  // Two edit fields and the result list are tried, as a list might keep Return for itself. The
  // count of 3 below stands for one click from each.
  for (int nId : {IDC_SEARCH_TEXT, IDC_MASK, IDC_RESULT_LIST}) {
    dlg.GetDlgItem(nId)->setFocus();
    QTest::keyClick(dlg.GetDlgItem(nId), Qt::Key_Return);
  }
  QCOMPARE(goClicks.count(), 3);
  QVERIFY(dlg.isVisible());
}

void TestWendaxDlg::endsHoldingRecordsInBothLists() {
  // The rows own their records: ending and destroying the dialog frees
  // them (AddressSanitizer's leak check holds the asan build to it).
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  std::vector<HitBatch> batches(3);
  for (HitBatch& batch : batches) {
    batch.strFile = std::string(200, 'f');  // beyond the short-string buffer
    batch.Add(1, 5000, 50.0, std::string(300, 'x'));
  }
  // The batches are moved into the list and must not be used afterwards. Three batches with one
  // hit each make the three rows counted below.
  dlg.m_resultList.AppendHits(std::move(batches));
  dlg.m_searchList.Rows().AddStored(SearchListRow{std::string(200, 'p'), PathEntry{}});
  QCOMPARE(dlg.m_resultList.GetItemCount(), 3);
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
  QCOMPARE(dlg.result(), IDOK);
  // A QPointer turns null when its widget is destroyed, so it is taken before the reset to show
  // that the list's window went with the dialog. After the reset, dlg refers to a destroyed
  // object.
  QPointer<QWidget> pResultWindow = dlg.m_resultList.GetWindow();
  m_pDlg.reset();
  QVERIFY(pResultWindow == nullptr);
}

void TestWendaxDlg::opensAboutFromTheContextMenu() {
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  ShownDialog shown;
  // Both watches must be in place before the event is sent, because the menu and the About dialog
  // are handled while sendEvent() is still running. The strings they fill are declared before them
  // and so outlive them.
  const CWhenShown aboutWatch("wendax::CAboutDlg", [&](QWidget* pAbout) { NoteAndCloseAbout(pAbout, shown); });
  QStringList menuItems;
  const CWhenShown menuWatch("QMenu", [&](QWidget* pWidget) {
    auto* pMenu = qobject_cast<QMenu*>(pWidget);
    for (QAction* pAction : pMenu->actions()) {
      menuItems.append(pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
      // This only marks the entry; the Return below triggers it, and that opens the About dialog
      // which aboutWatch closes.
      if (pAction->text() == QStringLiteral(u"Inf&o \u00FCber Wendax...")) pMenu->setActiveAction(pAction);
    }
    QTest::keyClick(pMenu, Qt::Key_Return);
  });
  // A right click on the background between the lists and the buttons.
  const QPoint point = dlg.GetDlgItem(IDC_FOUND_LABEL)->geometry().bottomLeft() + QPoint(0, 2);
  // If a control lay at this point, a real right click would go to that control and not to the
  // dialog's background.
  QVERIFY(dlg.childAt(point) == nullptr);
  QContextMenuEvent event(QContextMenuEvent::Mouse, point, dlg.mapToGlobal(point));
  QApplication::sendEvent(&dlg, &event);

  QCOMPARE(menuItems, QStringList({"&Restore", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4", "-",
                                   QStringLiteral(u"Inf&o \u00FCber Wendax..."), "Follow links to directories",
                                   "Keep an index of the searched directories"}));
  // Checked before the contents, so that a dialog that never appeared is reported as such and not
  // as a wrong title.
  QVERIFY(aboutWatch.Seen());
  VerifyAboutBox(shown, m_pConfigDir->path() + QStringLiteral("/wendax"));
  QVERIFY(dlg.isVisible());
}

void TestWendaxDlg::opensAboutOnF1() {
  CWendaxDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  ShownDialog shown;
  const CWhenShown aboutWatch("wendax::CAboutDlg", [&](QWidget* pAbout) { NoteAndCloseAbout(pAbout, shown); });
  // The key goes to the focused control, not to the dialog, so the test also covers its way from
  // there up to the dialog.
  QTest::keyClick(dlg.focusWidget(), Qt::Key_F1);
  QVERIFY(aboutWatch.Seen());
  VerifyAboutBox(shown, m_pConfigDir->path() + QStringLiteral("/wendax"));
  QVERIFY(dlg.isVisible());
}

QTEST_MAIN(TestWendaxDlg)
#include "tst_wendax_dlg.moc"
