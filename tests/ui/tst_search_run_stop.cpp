// Stopping a search run: by the button, Alt+G and Esc, at once, while it
// asks about a path row and after its first rows; GO right after a Stop;
// Enter during a run; closing the window during a run.

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "search_run_fixture.h"
#include "searchlist/default_file.h"

using namespace wendax;
using namespace wendax::testing;

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestSearchRunStop : public QObject {
  Q_OBJECT

 private slots:
  void stops_data();
  void stops();
  void startsAnewRightAfterAStop();
  void anEscapeRightAfterTheStoppingOneClosesNothing_data();
  void anEscapeRightAfterTheStoppingOneClosesNothing();
  void enterDuringARunStartsNothing();
  void closingDuringARunSavesOnce();
};

void TestSearchRunStop::stops_data() {
  QTest::addColumn<QString>("when");
  QTest::addColumn<QString>("how");
  QTest::newRow("at once, by the button") << "at once"
                                          << "button";
  QTest::newRow("at once, by Alt+G") << "at once"
                                     << "shortcut";
  QTest::newRow("while asking, by the button") << "asking"
                                               << "button";
  QTest::newRow("while asking, by Esc") << "asking"
                                        << "escape";
  QTest::newRow("after the first rows, by Esc") << "rows"
                                                << "escape";
}

void TestSearchRunStop::stops() {
  QFETCH(QString, when);
  QFETCH(QString, how);
  // The default file is written only by the end, not by the Esc that stops.
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  // Enough files that a run is still going after its first rows.
  for (int n = 0; n < 400; ++n) {
    std::string text;
    for (int nLine = 0; nLine < 300; ++nLine)
      text += nLine % 10 == 0 ? "hello world " + std::to_string(n) + "\n" : "some other line\n";
    fixture.Dir().WriteFile("tree/f" + std::to_string(n) + ".txt", text);
  }
  fixture.Dir().WriteFile("first.txt", "hello world\n");
  fixture.Dir().WriteFile("last.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  dlg.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  // The run waits before the tree when stopped while asking, else after
  // it: it goes on at least until its first rows are in, and never gets
  // to last.txt.
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("first.txt");
  if (when == "asking") AddGonePath(fixture, "gone before");
  fixture.Add("tree");
  AddGonePath(fixture, "gone after");
  fixture.Add("last.txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");

  // The whole run, for comparison, going on after each gone path row.
  fixture.Platform().MessageBoxes().QueueAnswers(when == "asking" ? std::vector<int>{IDYES, IDYES}
                                                                  : std::vector<int>{IDYES});
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  const std::vector<std::string> whole = ResultRows(dlg);
  QCOMPARE(whole.size(), std::size_t{2 + 400 * 30});

  fixture.Platform().MessageBoxes().QueueAnswers({IDNOANSWERYET});
  fixture.Press(IDC_GO);
  QVERIFY(dlg.IsRunning());
  if (when == "asking") QVERIFY(WaitForQuestion(fixture));
  if (when == "rows") QVERIFY(QTest::qWaitFor([&dlg] { return dlg.m_resultList.GetItemCount() > 0; }, 60000));
  QVERIFY(dlg.IsRunning());
  if (how == "button") fixture.Press(IDC_GO);
  if (how == "shortcut") QTest::keyClick(dlg.focusWidget(), Qt::Key_G, Qt::AltModifier);
  if (how == "escape") QTest::keyClick(dlg.focusWidget(), Qt::Key_Escape);

  // Idle at once, the rows so far sorted by score, the box taken away.
  QVERIFY(!dlg.IsRunning());
  QVERIFY(dlg.isVisible());
  QVERIFY(fixture.Platform().MessageBoxes().OpenAsked().empty());
  const std::vector<std::string> stopped = ResultRows(dlg);
  QVERIFY(stopped.size() < whole.size());
  if (when == "asking")
    QCOMPARE(stopped, std::vector<std::string>({"100.0|" + fixture.Dir() / "first.txt" + "|hello world|1"}));
  QVERIFY(IsInOrderWithin(stopped, whole));
  QCOMPARE(fixture.Shown(IDC_FOUND), QString::number(stopped.size()) + " STOPPED");
  QCOMPARE(GoText(dlg), QStringLiteral("&GO"));
  QVERIFY(AllEnabled(dlg, true));
  QVERIFY(dlg.RunStatus()->text().startsWith(QStringLiteral("Stopped after ")));
  // Whatever the run's threads find after the stop never reaches the list.
  QVERIFY(fixture.WaitForRunThreads());
  QCOMPARE(ResultRows(dlg), stopped);
  QVERIFY(!QFile::exists(QString::fromStdString(dlg.DefaultFilePath())));

  // After the end, once half a second has gone since an Esc that stopped,
  // Esc has its meaning again: "Save && E&XIT".
  PressEscapeAt(dlg.focusWidget(), 600);
  QVERIFY(!dlg.isVisible());
  QVERIFY(QFile::exists(QString::fromStdString(dlg.DefaultFilePath())));
}

void TestSearchRunStop::startsAnewRightAfterAStop() {
  CDialogFixture fixture;
  for (int n = 0; n < 200; ++n) {
    fixture.Dir().WriteFile("tree/f" + std::to_string(n) + ".txt",
                            "hello world\nnot this\nhello, world " + std::to_string(n) + "\n");
  }
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("tree");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  const std::vector<std::string> whole = ResultRows(dlg);

  // Stop and GO in one go, twice: the last run lists all rows, once each.
  QSignalSpy ended(&dlg, &CWendaxDlg::RunEnded);
  for (int nTime = 0; nTime < 2; ++nTime) {
    fixture.Press(IDC_GO);
    fixture.Press(IDC_GO);
  }
  fixture.Press(IDC_GO);
  QVERIFY(dlg.IsRunning());
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ended.count(), 3);
  QCOMPARE(ResultRows(dlg), whole);
  QCOMPARE(fixture.Shown(IDC_FOUND), QString::number(whole.size()));
}

void TestSearchRunStop::anEscapeRightAfterTheStoppingOneClosesNothing_data() {
  QTest::addColumn<int>("after");  // milliseconds after the Esc that stopped
  QTest::addColumn<bool>("repeat");
  QTest::addColumn<bool>("closes");
  QTest::newRow("pressed again 0.2 s later") << 200 << false << false;
  QTest::newRow("pressed again just under 0.5 s later") << 499 << false << false;
  QTest::newRow("held down, repeating 0.8 s later") << 800 << true << false;
  QTest::newRow("pressed again 0.5 s later") << 500 << false << true;
}

void TestSearchRunStop::anEscapeRightAfterTheStoppingOneClosesNothing() {
  // A double press or the key's repeat would end the dialog right after
  // the stop and lose the rows it kept.
  QFETCH(int, after);
  QFETCH(bool, repeat);
  QFETCH(bool, closes);
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  CWendaxDlg& dlg = StartHeld(fixture, {"a.txt", "gone"});
  fixture.Press(IDC_GO);
  QVERIFY(WaitForQuestion(fixture));
  const std::uint64_t nStopTime = 100000;
  PressEscapeAt(dlg.focusWidget(), nStopTime);
  QVERIFY(!dlg.IsRunning());
  QCOMPARE(dlg.m_resultList.GetItemCount(), 1);
  PressEscapeAt(dlg.focusWidget(), nStopTime + static_cast<std::uint64_t>(after), repeat);
  QCOMPARE(dlg.isVisible(), !closes);
  if (!closes) QCOMPARE(dlg.m_resultList.GetItemCount(), 1);
}

void TestSearchRunStop::enterDuringARunStartsNothing() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  fixture.Dir().WriteFile("b.txt", "hello world\n");
  CWendaxDlg& dlg = StartHeld(fixture, {"a.txt", "gone", "b.txt"});
  dlg.GetDlgItem(IDC_SEARCH_TEXT)->setFocus();
  QSignalSpy ended(&dlg, &CWendaxDlg::RunEnded);
  QTest::keyClick(dlg.GetDlgItem(IDC_SEARCH_TEXT), Qt::Key_Return);
  QVERIFY(WaitForQuestion(fixture));
  // Enter, wherever the focus is, neither stops the run nor queues one.
  for (int nId : {IDC_RESULT_LIST, IDC_GO}) {
    dlg.GetDlgItem(nId)->setFocus();
    QTest::keyClick(dlg.GetDlgItem(nId), Qt::Key_Return);
    QTest::keyClick(dlg.GetDlgItem(nId), Qt::Key_Enter);
  }
  QVERIFY(dlg.IsRunning());
  Answer(fixture, IDYES);
  QVERIFY(fixture.WaitForRunThreads());
  QCOMPARE(ended.count(), 1);
  QVERIFY(!dlg.IsRunning());
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({"a.txt", "b.txt"}));
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
}

void TestSearchRunStop::closingDuringARunSavesOnce() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  CWendaxDlg& dlg = StartHeld(fixture, {"a.txt", "gone"});
  fixture.Press(IDC_GO);
  QVERIFY(WaitForQuestion(fixture));

  // The caption's close button while the question is up: the run stops,
  // the box goes, the default file is written and the dialog ends.
  const QString strDefaultFile = QString::fromStdString(dlg.DefaultFilePath());
  dlg.close();
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(IDOK));
  QVERIFY(!dlg.IsRunning());
  QVERIFY(fixture.Platform().MessageBoxes().OpenAsked().empty());
  const DefaultFileLoad saved = ReadDefaultFile(dlg.DefaultFilePath());
  QVERIFY(saved.status == DefaultFileStatus::kLoaded);
  QCOMPARE(saved.contents.settings.strSearch, std::string("hello world"));
  // Written once: nothing writes it again as the run's threads end.
  QVERIFY(QFile::remove(strDefaultFile));
  QVERIFY(fixture.WaitForRunThreads());
  QVERIFY(!QFile::exists(strDefaultFile));
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
}

QTEST_MAIN(TestSearchRunStop)
#include "tst_search_run_stop.moc"
