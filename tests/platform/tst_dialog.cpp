// Dialogs built from a template: the controls at their places in pixels,
// the tab order, the data exchange in both directions with its stop at the
// first refused field, the commands of buttons, Enter, Esc, closing, the
// window menu and dropped files. A small template of its own is enough.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_builder.h"
#include "platform/message_boxes.h"

using namespace wendax;

namespace {

// Builds a small dialog from a JSON template and drives it with synthetic keys, clicks, drops and
// direct calls, then compares widgets, members and logs with expected values. Before each test and
// each data row, init() creates fresh platform services and a fresh dialog on top of them. The
// fixture dialog records commands and drops, and refused fields are read back from the services'
// message box records. Tests that depend on focus first wait until the window is active.
constexpr int kFixtureId = 7;
constexpr int IDC_NAME = 10;
constexpr int IDC_VALUE = 11;
constexpr int IDC_COUNT = 12;
constexpr int IDC_FLAG = 13;
constexpr int IDC_RUN = 20;
constexpr int IDC_FRAME = 30;

// The ids repeat the constants above, and the JSON id 7 is kFixtureId. The order of the entries
// matters: the tab order test expects the controls with "tabstop" in exactly this sequence. The
// label and the frame have no "tabstop", so Tab passes them by.
constexpr char kFixtureDialogs[] = R"({"dialogs": [{
  "id": 7, "caption": "Fixture", "size": [120, 70],
  "font": {"face": "MS Sans Serif", "points": 8},
  "styles": ["popup", "caption", "sysmenu", "thickframe"],
  "controls": [
    {"id": 10, "kind": "edit", "text": "", "rect": [2, 2, 40, 12], "styles": ["border", "tabstop"]},
    {"id": 11, "kind": "edit", "text": "", "rect": [2, 16, 40, 12], "styles": ["border", "tabstop"]},
    {"id": 12, "kind": "edit", "text": "", "rect": [2, 30, 40, 12], "styles": ["border", "tabstop"]},
    {"id": 13, "kind": "checkbox", "text": "&Flag", "rect": [52, 4, 40, 10], "styles": ["auto", "tabstop"]},
    {"id": 20, "kind": "pushbutton", "text": "&Run", "rect": [52, 16, 40, 14], "styles": ["default", "tabstop"]},
    {"id": 1, "kind": "pushbutton", "text": "OK", "rect": [50, 50, 30, 14], "styles": ["tabstop"]},
    {"id": 2, "kind": "pushbutton", "text": "Cancel", "rect": [84, 50, 34, 14], "styles": ["tabstop"]},
    {"id": -1, "kind": "static", "text": "Label", "rect": [2, 46, 40, 8], "styles": ["group"]},
    {"id": 30, "kind": "groupbox", "text": "", "rect": [48, 0, 70, 34], "styles": []}
  ]}]})";

CResourceTable FixtureResources() {
  CResourceTable resources;
  resources.ParseDialogs(QByteArray(kFixtureDialogs));
  return resources;
}

// The defaulted comparison lets QCOMPARE check whole command logs, which pins the number and order
// of commands as well as their content.
struct Command {
  int nId;
  int nCode;
  bool operator==(const Command&) const = default;
};

class CFixtureDlg : public CDialog {
 public:
  explicit CFixtureDlg(CPlatformServices& platform) : CDialog(kFixtureId, platform) {}

  // These initial values differ from the texts the exchange test types, so a member that was not
  // written can be told from one that was. The expected 1.5, 3 and 0 in that test's table come
  // from here.
  std::string m_strName = "name";
  float m_fValue = 1.5f;
  std::uint32_t m_nCount = 3;
  int m_bFlag = 0;
  std::vector<Command> m_commands;
  std::vector<std::vector<std::string>> m_drops;

  // Calling the protected handler directly bypasses Qt's own check of acceptDrops(), so a drop
  // that is to be ignored has to be turned down by the dialog itself. The event keeps just a
  // pointer to the data, which must outlive the call.
  void Drop(const QMimeData& dropped) {
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    dropEvent(&event);
  }

 protected:
  // The order of these calls decides which members change before a refusal: a bad value leaves the
  // count and flag alone, while the name has already been stored.
  void DoDataExchange(CDataExchange& dx) override {
    ExchangeText(dx, IDC_NAME, m_strName);
    ExchangeFloat(dx, IDC_VALUE, m_fValue);
    ExchangeUnsigned(dx, IDC_COUNT, m_nCount);
    ExchangeCheck(dx, IDC_FLAG, m_bFlag);
  }

  bool OnCommand(int nId, int nCode) override {
    // The command is logged before the base class acts on it, so an OK that fails its exchange
    // still leaves an entry.
    m_commands.push_back({nId, nCode});
    return CDialog::OnCommand(nId, nCode);
  }

  void OnDropFiles(const std::vector<std::string>& names) override { m_drops.push_back(names); }
};

// Gives null for an unknown id or a control that is not a line edit. The callers dereference the
// result at once, so pass the id of an edit field.
QLineEdit* EditOf(const CDialog& dlg, int nId) { return qobject_cast<QLineEdit*>(dlg.GetDlgItem(nId)); }

}  // namespace

class TestDialog : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void convertsDialogUnits_data();
  void convertsDialogUnits();
  void buildsControlsAtTheirTemplatePlaces();
  void followsTheTemplateTabOrder();
  void showsTheMembersInTheControls();
  void exchangeStopsAtTheFirstRefusedField_data();
  void exchangeStopsAtTheFirstRefusedField();
  void okEndsOnlyAfterASuccessfulExchange();
  void escapeAndClosingSendTheCancelCommand();
  void enterPressesTheDefaultOrFocusedButton();
  void windowMenuSendsSystemCommands();
  void takesDroppedFilesOnlyWhenAccepting();
  void takesTheBytesOfAUriList();
  void fitsStaticTextsIntoTheirControls();

 private:
  // The dialog is built on a reference to the services, so it is declared after them and destroyed
  // first.
  std::unique_ptr<CPlatformServices> m_pPlatform;
  std::unique_ptr<CFixtureDlg> m_pDlg;
};

void TestDialog::init() {
  m_pPlatform = std::make_unique<CPlatformServices>(FixtureResources());
  // Set before the dialog exists, so that a refused field leaves a record to inspect and no box
  // waits for a user.
  m_pPlatform->SetScripted(true);
  m_pDlg = std::make_unique<CFixtureDlg>(*m_pPlatform);
  QVERIFY(m_pDlg->Create());
}

void TestDialog::cleanup() {
  // The dialog goes first because it was given a reference to the services.
  m_pDlg.reset();
  m_pPlatform.reset();
}

void TestDialog::convertsDialogUnits_data() {
  QTest::addColumn<int>("number");
  QTest::addColumn<int>("numerator");
  QTest::addColumn<int>("denominator");
  QTest::addColumn<int>("result");

  QTest::newRow("exact") << 8 << 6 << 4 << 12;
  // 77 * 7 / 4 is 134.75, and the nearest whole number is 135.
  QTest::newRow("rounds down below a half") << 77 << 7 << 4 << 135;
  // 5 * 3 / 2 is 7.5 and becomes 8; the negative row mirrors it, -7.5 becoming -8, so halves move
  // away from zero on both sides.
  QTest::newRow("rounds a half up") << 5 << 3 << 2 << 8;
  QTest::newRow("rounds a negative half away from zero") << -5 << 3 << 2 << -8;
  QTest::newRow("rounds below a half down") << 398 << 13 << 8 << 647;
  // A zero denominator yields -1 as the error result and must not reach a division.
  QTest::newRow("no denominator") << 5 << 3 << 0 << -1;
}

void TestDialog::convertsDialogUnits() {
  QFETCH(int, number);
  QFETCH(int, numerator);
  QFETCH(int, denominator);
  QFETCH(int, result);
  QCOMPARE(MulDiv(number, numerator, denominator), result);
}

void TestDialog::buildsControlsAtTheirTemplatePlaces() {
  const CFixtureDlg& dlg = *m_pDlg;
  const DialogBaseUnits& units = dlg.BaseUnits();
  QVERIFY(units.nCx > 0 && units.nCy > 0);
  // size() leaves out the window frame, so the template's 120 by 70 units describe the client
  // area.
  QCOMPARE(dlg.size(), QSize(DialogUnitsToPixelsX(units, 120), DialogUnitsToPixelsY(units, 70)));
  QCOMPARE(dlg.windowTitle(), QStringLiteral("Fixture"));
  QCOMPARE(dlg.GetDlgItem(IDC_COUNT)->geometry(), MapDialogRect(units, 2, 30, 40, 12));
  QCOMPARE(dlg.GetDlgItem(IDOK)->geometry(), MapDialogRect(units, 50, 50, 30, 14));
  QVERIFY(qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_NAME)) != nullptr);
  QVERIFY(qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_FLAG)) != nullptr);
  QVERIFY(qobject_cast<QGroupBox*>(dlg.GetDlgItem(IDC_FRAME)) != nullptr);
  auto* pRun = qobject_cast<QPushButton*>(dlg.GetDlgItem(IDC_RUN));
  QVERIFY(pRun != nullptr);
  QVERIFY(pRun->isDefault());
  QCOMPARE(pRun->text(), QStringLiteral("&Run"));
  // An id that the template does not contain gives null.
  QVERIFY(dlg.GetDlgItem(99) == nullptr);
  // The group box lies below the check box it frames, so clicks reach the box.
  QWidget* pFlag = dlg.GetDlgItem(IDC_FLAG);
  // In template units the centre of the check box is (72, 9), inside the frame's 48 to 118 by 0 to
  // 34. Both widgets cover this point, and childAt() tells which one is on top.
  QCOMPARE(dlg.childAt(pFlag->geometry().center()), pFlag);
}

void TestDialog::followsTheTemplateTabOrder() {
  CFixtureDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(IDC_NAME));
  std::vector<int> order;
  // There are seven tab stops, so the seventh press wraps round to the name field where the focus
  // began.
  for (int n = 0; n < 7; ++n) {
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Tab);
    order.push_back(dlg.focusWidget()->property(kControlIdProperty).toInt());
  }
  QCOMPARE(order, std::vector<int>({IDC_VALUE, IDC_COUNT, IDC_FLAG, IDC_RUN, IDOK, IDCANCEL, IDC_NAME}));
}

void TestDialog::showsTheMembersInTheControls() {
  CFixtureDlg& dlg = *m_pDlg;
  // The member holds the single byte E4, which the edit field must show as U+00E4.
  dlg.m_strName = "\xE4rger";
  dlg.m_fValue = 12.25f;
  // Larger than 2147483647, so a conversion through a signed 32-bit number would not show this
  // text.
  dlg.m_nCount = 4000000000u;
  dlg.m_bFlag = 1;
  QVERIFY(dlg.UpdateData(false));
  QCOMPARE(EditOf(dlg, IDC_NAME)->text(), QStringLiteral(u"\u00E4rger"));
  QCOMPARE(EditOf(dlg, IDC_VALUE)->text(), QStringLiteral("12.25"));
  QCOMPARE(EditOf(dlg, IDC_COUNT)->text(), QStringLiteral("4000000000"));
  QVERIFY(qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_FLAG))->isChecked());
  // Unchanged fields give their bytes back.
  dlg.m_strName.clear();
  // The name was cleared just before, so the byte E4 can only come from the field; reading it as
  // UTF-8 would give C3 A4.
  QVERIFY(dlg.UpdateData(true));
  QCOMPARE(dlg.m_strName, std::string("\xE4rger"));
}

void TestDialog::exchangeStopsAtTheFirstRefusedField_data() {
  QTest::addColumn<QString>("valueText");
  QTest::addColumn<QString>("countText");
  QTest::addColumn<bool>("succeeds");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("refusedId");
  QTest::addColumn<float>("value");
  QTest::addColumn<uint>("count");
  QTest::addColumn<int>("flag");

  // Before the exchange: value 1.5, count 3, flag 0; the fields hold the
  // texts below, the check box is checked and the name field says "typed".
  QTest::newRow("both read") << "2.5"
                             << "8" << true << "" << 0 << 2.5f << 8u << 1;
  // The comma is refused as a decimal separator. The count keeps 3 although "8" is valid, because
  // the exchange never gets that far.
  QTest::newRow("value refused") << "2,5"
                                 << "8" << false << QString(kRefusedFloatMessage) << IDC_VALUE << 1.5f << 3u << 0;
  // The value has already become 2.5 when the count is refused: fields read earlier are not rolled
  // back.
  QTest::newRow("count refused") << "2.5"
                                 << "-1" << false << QString(kRefusedUnsignedMessage) << IDC_COUNT << 2.5f << 3u << 0;
  // An empty text is no number either. The count's "x" produces no second message.
  QTest::newRow("both refused, the first reports")
      << ""
      << "x" << false << QString(kRefusedFloatMessage) << IDC_VALUE << 1.5f << 3u << 0;
}

void TestDialog::exchangeStopsAtTheFirstRefusedField() {
  QFETCH(QString, valueText);
  QFETCH(QString, countText);
  QFETCH(bool, succeeds);
  QFETCH(QString, message);
  QFETCH(int, refusedId);
  QFETCH(float, value);
  QFETCH(uint, count);
  QFETCH(int, flag);

  CFixtureDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  EditOf(dlg, IDC_NAME)->setText("typed");
  EditOf(dlg, IDC_VALUE)->setText(valueText);
  EditOf(dlg, IDC_COUNT)->setText(countText);
  qobject_cast<QCheckBox*>(dlg.GetDlgItem(IDC_FLAG))->setChecked(true);
  // The focus starts on a field that is not refused in any row, so finding it on the refused field
  // later proves that the exchange moved it.
  EditOf(dlg, IDC_NAME)->setFocus();

  QCOMPARE(dlg.UpdateData(true), succeeds);
  QCOMPARE(dlg.m_strName, std::string("typed"));  // before any refused field
  QCOMPARE(dlg.m_fValue, value);
  QCOMPARE(dlg.m_nCount, count);
  QCOMPARE(dlg.m_bFlag, flag);
  const std::vector<MessageBoxRecord>& boxes = m_pPlatform->MessageBoxes().Records();
  if (succeeds) {
    QVERIFY(boxes.empty());
    return;
  }
  QCOMPARE(boxes.size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(boxes[0].strText), message);
  // The mask keeps the button type and drops the other style bits, so the check does not depend on
  // the icon.
  QCOMPARE(boxes[0].style & MB_TYPEMASK, MB_OK);
  QLineEdit* pRefused = EditOf(dlg, refusedId);
  QCOMPARE(dlg.focusWidget(), pRefused);
  // The whole text is selected, so that typing replaces it. In the row with an empty value both
  // sides are empty.
  QCOMPARE(pRefused->selectedText(), pRefused->text());
}

void TestDialog::okEndsOnlyAfterASuccessfulExchange() {
  CFixtureDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // Starts from a result that is neither IDOK nor IDCANCEL, so that the 0 after the refused click
  // shows that the dialog did not end.
  dlg.setResult(0);
  EditOf(dlg, IDC_COUNT)->setText("5x");
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
  QVERIFY(dlg.isVisible());
  QCOMPARE(dlg.result(), 0);
  EditOf(dlg, IDC_COUNT)->setText("5");
  QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), IDOK);
  QCOMPARE(dlg.m_nCount, 5u);
  // Both clicks arrive as commands; the refusal happens in handling the first one, not in sending
  // it.
  QCOMPARE(dlg.m_commands, std::vector<Command>({{IDOK, BN_CLICKED}, {IDOK, BN_CLICKED}}));
}

void TestDialog::escapeAndClosingSendTheCancelCommand() {
  CFixtureDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), IDCANCEL);

  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  dlg.close();
  QVERIFY(!dlg.isVisible());
  // The log spans both halves of the test. The result is still IDCANCEL from Esc when the dialog
  // is shown again, so it is this second entry that proves closing goes through the same command.
  QCOMPARE(dlg.m_commands, std::vector<Command>({{IDCANCEL, BN_CLICKED}, {IDCANCEL, BN_CLICKED}}));
}

void TestDialog::enterPressesTheDefaultOrFocusedButton() {
  CFixtureDlg& dlg = *m_pDlg;
  dlg.show();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  // Neither an edit field nor a check box is a push button, so Enter falls to the default button
  // Run. Return and the keypad's Enter must act alike, and Run leaves the dialog open.
  QTest::keyClick(EditOf(dlg, IDC_VALUE), Qt::Key_Return);
  QTest::keyClick(dlg.GetDlgItem(IDC_FLAG), Qt::Key_Enter);
  QCOMPARE(dlg.m_commands, std::vector<Command>({{IDC_RUN, BN_CLICKED}, {IDC_RUN, BN_CLICKED}}));
  QVERIFY(dlg.isVisible());
  // A push button that has the focus is the one Enter presses.
  dlg.GetDlgItem(IDCANCEL)->setFocus();
  QTest::keyClick(dlg.GetDlgItem(IDCANCEL), Qt::Key_Return);
  QCOMPARE(dlg.m_commands.back(), (Command{IDCANCEL, BN_CLICKED}));
  QVERIFY(!dlg.isVisible());
}

void TestDialog::windowMenuSendsSystemCommands() {
  CFixtureDlg& dlg = *m_pDlg;
  QStringList items;
  for (const QAction* pAction : dlg.GetSystemMenu().Menu().actions()) {
    // Separators carry no command and are left out of the comparison.
    if (!pAction->isSeparator()) items.append(pAction->text());
  }
  QCOMPARE(items, QStringList({"&Restore", "Mi&nimize", "Ma&ximize", "&Close\tAlt+F4"}));
  // The id 0x20 has its lowest four bits clear, as system commands ignore those bits.
  dlg.GetSystemMenu().AppendItem(0x20, "&Extra");
  QCOMPARE(CSystemMenu::CommandOf(dlg.GetSystemMenu().Menu().actions().last()), 0x20u);

  dlg.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  dlg.SendSysCommand(SC_CLOSE | 0x2);  // the lowest four bits do not count
  QVERIFY(!dlg.isVisible());
  // Closing from the window menu ends in the same single Cancel command as Esc.
  QCOMPARE(dlg.m_commands, std::vector<Command>({{IDCANCEL, BN_CLICKED}}));
}

void TestDialog::takesDroppedFilesOnlyWhenAccepting() {
  CFixtureDlg& dlg = *m_pDlg;
  QMimeData dropped;
  dropped.setUrls({QUrl::fromLocalFile("/tmp/one.txt"), QUrl("https://example.org/x"),
                   QUrl::fromLocalFile(QStringLiteral(u"/tmp/\u00E4.htm"))});
  // Sent before DragAcceptFiles(true), so it must leave no entry.
  dlg.Drop(dropped);
  QVERIFY(dlg.m_drops.empty());
  dlg.DragAcceptFiles(true);
  QVERIFY(dlg.acceptDrops());
  dlg.Drop(dropped);
  // A URI that names no local file arrives as its text, so that the dialog
  // can tell the user it cannot be taken.
  QCOMPARE(dlg.m_drops.size(), std::size_t{1});
  // The names keep the order of the list, and a local name arrives as UTF-8 bytes here: U+00E4
  // becomes C3 A4.
  QCOMPARE(dlg.m_drops[0], std::vector<std::string>({"/tmp/one.txt", "https://example.org/x", "/tmp/\xC3\xA4.htm"}));
}

void TestDialog::takesTheBytesOfAUriList() {
  // A file manager's list of names that are not UTF-8, with a comment line.
  CFixtureDlg& dlg = *m_pDlg;
  dlg.DragAcceptFiles(true);
  QMimeData dropped;
  // The raw list is set as bytes because %E9 alone is not valid UTF-8.
  dropped.setData(QStringLiteral("text/uri-list"),
                  QByteArray("file:///tmp/caf%E9.txt\r\n# a comment\r\nfile://localhost/tmp/a%20b/\r\n"));
  dlg.Drop(dropped);
  QCOMPARE(dlg.m_drops.size(), std::size_t{1});
  // %E9 becomes the byte E9 and %20 a blank, the host "localhost" is dropped, the final slash
  // stays, and the comment line yields no name.
  QCOMPARE(dlg.m_drops[0], std::vector<std::string>({"/tmp/caf\xE9.txt", "/tmp/a b/"}));
}

void TestDialog::fitsStaticTextsIntoTheirControls() {
  // A text a tenth wider than its control gets its letters set closer; one
  // with room to spare keeps its font.
  QWidget parent;
  // The units come from the same font as nNatural below, so the widths computed from both can be
  // compared.
  const DialogBaseUnits units = GetDialogBaseUnits(parent.font());
  const QString text = QStringLiteral("Enter Searchstring here:");
  const int nNatural = parent.fontMetrics().horizontalAdvance(text);
  DialogTemplate dialogTemplate;
  ControlTemplate narrow;
  narrow.kind = ControlKind::kStatic;
  narrow.strText = text.toStdString();
  // Four horizontal units make one nCx. With a text of 132 pixels and nCx 6 this gives 132 * 4 *
  // 10 / 11 / 6 = 80 units, or 120 pixels, and the text is a tenth wider than that.
  narrow.nWidth = nNatural * 4 * 10 / 11 / units.nCx;
  narrow.nHeight = 8;
  ControlTemplate wide = narrow;
  // Twice the text's width: in the same example 176 units, or 264 pixels.
  wide.nWidth = nNatural * 4 * 2 / units.nCx;
  dialogTemplate.controls = {narrow, wide};
  const std::vector<BuiltControl> built = BuildControls(parent, dialogTemplate, units, CResourceTable());
  auto* pNarrow = qobject_cast<QLabel*>(built[0].pWindow);
  auto* pWide = qobject_cast<QLabel*>(built[1].pWindow);
  // Makes sure that the text really is too wide in the parent's font; otherwise the next check
  // would pass without any fitting.
  QVERIFY(nNatural > pNarrow->contentsRect().width());
  QVERIFY(pNarrow->fontMetrics().horizontalAdvance(text) <= pNarrow->contentsRect().width());
  QCOMPARE(pWide->font(), parent.font());
  // The fit comes from the font alone; the text is not shortened.
  QCOMPARE(pNarrow->text(), text);
}

// Widgets need the QApplication that this main creates.
QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
