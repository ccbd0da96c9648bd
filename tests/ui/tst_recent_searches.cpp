// The recent search texts' popup under the mouse: while it is open it holds
// the mouse, so a click anywhere reaches it first. A click on one of its
// texts chooses that text; a click beside it closes it and does what it
// points at, as with no popup open.
//
// The clicks go through the window, as the window system delivers them
// (QTEST_QPA_MOUSE_HANDLING), so that Qt routes them to the open popup.
#define QTEST_QPA_MOUSE_HANDLING

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

#include "dialog_fixture.h"
#include "ui/user_settings.h"

using namespace wendax;
using wendax::testing::CDialogFixture;

class TestRecentSearches : public QObject {
  Q_OBJECT

 private slots:
  void oneClickDoesWhatItPointsAt_data();
  void oneClickDoesWhatItPointsAt();
};

void TestRecentSearches::oneClickDoesWhatItPointsAt_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("GO") << "go";
  QTest::newRow("another field") << "field";
  QTest::newRow("a text offered") << "offered";
}

void TestRecentSearches::oneClickDoesWhatItPointsAt() {
  QFETCH(QString, target);
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "return 0;\nreturn 1;\n");
  {
    CUserSettings settings(CUserSettings::DefaultFilePath());
    settings.AddRecentSearch("retry");
    settings.AddRecentSearch("return");
  }
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  fixture.Add("a.txt");
  auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_SEARCH_TEXT));
  pEdit->setFocus();
  QTest::keyClicks(pEdit, "retur");
  QAbstractItemView* pPopup = pEdit->completer()->popup();
  QVERIFY(QTest::qWaitFor([pPopup] { return pPopup->isVisible(); }));

  if (target == "go") {
    QTest::mouseClick(dlg.GetDlgItem(IDC_GO), Qt::LeftButton);
    QVERIFY(!pPopup->isVisible());
    QVERIFY(fixture.WaitForRunEnd());
    QCOMPARE(dlg.m_strSearch, std::string("retur"));
    QCOMPARE(dlg.m_resultList.GetItemCount(), 2);
  } else if (target == "field") {
    QWidget* pLevels = dlg.GetDlgItem(IDC_LEVELS);
    QTest::mouseClick(pLevels, Qt::LeftButton);
    QVERIFY(!pPopup->isVisible());
    QCOMPARE(QApplication::focusWidget(), pLevels);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QCOMPARE(fixture.Shown(IDC_LEVELS), QStringLiteral("94"));
    QCOMPARE(pEdit->text(), QStringLiteral("retur"));
    QVERIFY(!dlg.IsRunning());
  } else {
    // The popup's own click still chooses the text under it.
    const QModelIndex offered = pPopup->model()->index(0, 0);
    QCOMPARE(offered.data().toString(), QStringLiteral("return"));
    QTest::mouseClick(pPopup->viewport(), Qt::LeftButton, {}, pPopup->visualRect(offered).center());
    QVERIFY(!pPopup->isVisible());
    QCOMPARE(pEdit->text(), QStringLiteral("return"));
    QVERIFY(!dlg.IsRunning());
  }
  QVERIFY(fixture.Boxes().empty());
}

QTEST_MAIN(TestRecentSearches)
#include "tst_recent_searches.moc"
