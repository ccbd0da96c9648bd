// The search run as "&GO" starts it, beside the window: the early returns
// and a refused field that keeps GO from starting, the selected rows only or
// all of them in list order, hits arriving while the run goes on with the
// counts so far and the controls locked, the final order by score and file
// name (the very rows wendax-cli prints), a path row that cannot be opened
// with the user's Yes or No, a header click during the run, a file reached
// through two rows listed twice, and line numbers beyond 2^31. Stopping a
// run is tst_search_run_stop's, the files a run reaches
// tst_search_run_files'.

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/run_program.h"
#include "../support/sparse_file.h"
#include "dialog_fixture.h"
#include "hits/hit_record.h"
#include "platform/data_exchange.h"
#include "search_run_fixture.h"
#include "searchlist/default_file.h"

using namespace wendax;
using namespace wendax::testing;

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestSearchRun : public QObject {
  Q_OBJECT

 private slots:
  void doesNothingWithoutRowsOrText();
  void aRefusedFieldKeepsGoFromStarting_data();
  void aRefusedFieldKeepsGoFromStarting();
  void showsRowsAndCountsWhileRunning();
  void searchesTheSelectedRowsInListOrder_data();
  void searchesTheSelectedRowsInListOrder();
  void asksAboutAPathThatIsGone_data();
  void asksAboutAPathThatIsGone();
  void listsAFileReachedTwiceTwice();
  void sortsByScoreThenFileName();
  void showsTheRowsWendaxCliPrints();
  void keepsAHeaderClickOrderForRowsThatFollow();
  void showsFoundWithoutCuttingItOff();
  void showsLineNumbersBeyondTwoToTheThirtyFirst();
};

void TestSearchRun::doesNothingWithoutRowsOrText() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();

  // No rows: the controls are not even read, so the refused threshold
  // shows no message.
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Type(IDC_THRESHOLD, "abc");
  fixture.Press(IDC_GO);
  QVERIFY(!dlg.IsRunning());
  QVERIFY(fixture.Boxes().empty());
  QCOMPARE(dlg.m_strSearch, std::string());

  fixture.Type(IDC_THRESHOLD, "50");
  fixture.Add("a.txt");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|a.txt|hello world|1"}));
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("1"));

  // An empty search text keeps the previous results and "Found:".
  fixture.Type(IDC_SEARCH_TEXT, "");
  fixture.Press(IDC_GO);
  QVERIFY(!dlg.IsRunning());
  QCOMPARE(dlg.m_resultList.GetItemCount(), 1);
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("1"));

  // A one-character text clears the list and finds nothing.
  fixture.Type(IDC_SEARCH_TEXT, "h");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(dlg.m_resultList.GetItemCount(), 0);
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("0"));
  QVERIFY(fixture.Boxes().empty());
}

void TestSearchRun::aRefusedFieldKeepsGoFromStarting_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::newRow("decimal comma") << int(IDC_THRESHOLD) << "12,5" << QString(kRefusedFloatMessage);
  QTest::newRow("negative levels") << int(IDC_LEVELS) << "-1" << QString(kRefusedUnsignedMessage);
}

void TestSearchRun::aRefusedFieldKeepsGoFromStarting() {
  QFETCH(int, field);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\nhello\n");
  CWendaxDlg& dlg = fixture.Start();
  dlg.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  fixture.Add("a.txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  const std::vector<std::string> before = ResultRows(dlg);
  QCOMPARE(before.size(), std::size_t{1});

  // Threshold 30 would find the second line too: no search runs.
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Type(IDC_THRESHOLD, field == IDC_THRESHOLD ? typed.toStdString() : "30");
  if (field == IDC_LEVELS) fixture.Type(IDC_LEVELS, typed.toStdString());
  fixture.Press(IDC_GO);
  QVERIFY(!dlg.IsRunning());
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(fixture.Boxes()[0].strText), message);
  QCOMPARE(ResultRows(dlg), before);
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("1"));
  // The field keeps what was typed, selected, with the focus.
  auto* pField = qobject_cast<QLineEdit*>(dlg.GetDlgItem(field));
  QCOMPARE(pField->text(), typed);
  QCOMPARE(pField->selectedText(), typed);
  QCOMPARE(dlg.focusWidget(), pField);
}

void TestSearchRun::showsRowsAndCountsWhileRunning() {
  // Two file rows, the first with three hits and the second with none, a
  // gone path row where the run waits, and one more file.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("three.txt", "hello world\nnothing here\nhello wrld\nhello, world!\n");
  fixture.Dir().WriteFile("none.txt", "quite different\n");
  fixture.Dir().WriteFile("later.txt", "hello world!\n");
  CWendaxDlg& dlg = StartHeld(fixture, {"three.txt", "none.txt", "gone", "later.txt"});
  QSignalSpy ended(&dlg, &CWendaxDlg::RunEnded);
  fixture.Press(IDC_GO);

  QVERIFY(WaitForQuestion(fixture));
  // The hits so far, newest first as the run hands them over, and the rows
  // and files so far; the controls that would change the run are locked.
  QVERIFY(dlg.IsRunning());
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|three.txt|hello, world!|4", "56.8|three.txt|hello wrld|3",
                                                      "100.0|three.txt|hello world|1"}));
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("3/2"));
  QCOMPARE(GoText(dlg), QStringLiteral("Stop"));
  QVERIFY(AllEnabled(dlg, false));
  QVERIFY(dlg.GetDlgItem(IDC_RESULT_LIST)->isEnabled());
  QVERIFY(dlg.RunStatus()->text().startsWith(QStringLiteral("Searching: 2 files, ")));
  QCOMPARE(ended.count(), 0);

  Answer(fixture, IDYES);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ended.count(), 1);
  QCOMPARE(ResultRows(dlg),
           std::vector<std::string>({"100.0|later.txt|hello world!|1", "100.0|three.txt|hello world|1",
                                     "100.0|three.txt|hello, world!|4", "56.8|three.txt|hello wrld|3"}));
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("4"));
  QCOMPARE(GoText(dlg), QStringLiteral("&GO"));
  QVERIFY(AllEnabled(dlg, true));
  QVERIFY(dlg.RunStatus()->text().startsWith(QStringLiteral("3 files searched in ")));
}

void TestSearchRun::searchesTheSelectedRowsInListOrder_data() {
  QTest::addColumn<std::vector<int>>("selected");
  QTest::addColumn<std::vector<std::string>>("searched");

  // Row 5 is a gone path row, selected each time, at which the run waits.
  QTest::newRow("two of five, selected from the bottom")
      << std::vector<int>{5, 3, 1} << std::vector<std::string>{"r1.txt", "r3.txt"};
  QTest::newRow("none selected: all five")
      << std::vector<int>{} << std::vector<std::string>{"r0.txt", "r1.txt", "r2.txt", "r3.txt", "r4.txt"};
}

void TestSearchRun::searchesTheSelectedRowsInListOrder() {
  QFETCH(std::vector<int>, selected);
  QFETCH(std::vector<std::string>, searched);

  CDialogFixture fixture;
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  fixture.Tick(IDC_CHECK_TYPE, false);
  for (int nRow = 0; nRow < 5; ++nRow) {
    const std::string strName = "r" + std::to_string(nRow) + ".txt";
    fixture.Dir().WriteFile(strName, "hello world\n");
    fixture.Add(strName);
  }
  AddGonePath(fixture, "gone");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.SelectRows(selected);
  fixture.Platform().MessageBoxes().QueueAnswers({IDNOANSWERYET});
  fixture.Press(IDC_GO);

  // Waiting at the last row, the list shows the hits newest first: the
  // reverse of the order searched.
  QVERIFY(WaitForQuestion(fixture));
  std::vector<std::string> order = ResultFiles(dlg);
  std::reverse(order.begin(), order.end());
  QCOMPARE(order, searched);
  Answer(fixture, IDNO);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultFiles(dlg), searched);  // equal scores: by file name
  QCOMPARE(fixture.Shown(IDC_FOUND), QString::number(searched.size()));
}

void TestSearchRun::asksAboutAPathThatIsGone_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<std::vector<std::string>>("files");
  // Both lines score 100: by file name, the full path beginning with '/' first.
  QTest::newRow("Yes goes on") << int(IDYES) << std::vector<std::string>{"@/first/a.txt", "later.txt"};
  QTest::newRow("No ends the rows") << int(IDNO) << std::vector<std::string>{"@/first/a.txt"};
}

void TestSearchRun::asksAboutAPathThatIsGone() {
  QFETCH(int, answer);
  QFETCH(std::vector<std::string>, files);

  CDialogFixture fixture;
  fixture.Dir().WriteFile("first/a.txt", "hello world\n");
  fixture.Dir().WriteFile("gone/b.txt", "hello world\n");
  fixture.Dir().WriteFile("later.txt", "hello worlds\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("first");
  fixture.Add("gone");
  fixture.Add("later.txt");
  std::filesystem::remove_all(fixture.Dir() / "gone");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Platform().MessageBoxes().QueueAnswers({answer});
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());

  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string("Not able to search path !\n Proceed next File/Path ?"));
  QCOMPARE(fixture.Boxes()[0].strCaption, std::string("gone"));
  QCOMPARE(fixture.Boxes()[0].style, MB_YESNO | MB_ICONERROR);
  QCOMPARE(fixture.Boxes()[0].nAnswer, answer);
  for (std::string& strFile : files) {
    if (strFile.front() == '@') strFile = fixture.Dir().Path() + strFile.substr(1);
  }
  QCOMPARE(ResultFiles(dlg), files);
  QCOMPARE(fixture.Shown(IDC_FOUND), QString::number(files.size()));
  QCOMPARE(CurrentDirectory(), fixture.Dir().Path());
}

void TestSearchRun::listsAFileReachedTwiceTwice() {
  // Through a path row (as its full path) and a file row (as typed); the
  // path row's mask keeps the csv file from being searched or counted.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("docs/notes.txt", "hello world\n");
  fixture.Dir().WriteFile("docs/data.csv", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_MASK, "*.txt");
  fixture.Add("docs");
  fixture.Add("docs/notes.txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  // Equal scores sort by file name: the full path, beginning with '/', first.
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({fixture.Dir() / "docs/notes.txt", "docs/notes.txt"}));
  QVERIFY(dlg.RunStatus()->text().startsWith(QStringLiteral("2 files searched in ")));
}

void TestSearchRun::sortsByScoreThenFileName() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("b.txt", "hello world\nhello\nhelp the world\n");
  fixture.Dir().WriteFile("a.htm", "<p>hello <b>world</b></p>\n");
  fixture.Dir().WriteFile("c.csv", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  for (const char* pszName : {"b.txt", "a.htm", "c.csv"}) fixture.Add(pszName);
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"b.txt", "a.htm"}));  // Check type refuses c.csv
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Type(IDC_THRESHOLD, "30");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());

  // Highest score first, equal scores by file name; the HTML file searched
  // with each tag turned into a blank.
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|a.htm| hello  world  |1", "100.0|b.txt|hello world|1",
                                                      "56.8|b.txt|help the world|3", "31.8|b.txt|hello|2"}));
  QCOMPARE(dlg.m_resultList.GetHitRecord(3).nScore, 3181);
  QCOMPARE(dlg.m_resultList.GetHitRecord(3).nLine, 2);
}

void TestSearchRun::showsTheRowsWendaxCliPrints() {
  // Ties of score within a file and across files, names that sort by
  // their bytes (upper case, a UTF-8 umlaut), lines far apart.
  CDialogFixture fixture;
  std::string strMany;
  for (int nLine = 1; nLine <= 3000; ++nLine) {
    strMany += nLine % 7 == 0 ? "hello world\n" : nLine % 11 == 0 ? "hello, wide world\n" : "nothing at all\n";
  }
  fixture.Dir().WriteFile("tree/many.txt", strMany);
  fixture.Dir().WriteFile("tree/Z.txt", "hello world\nhelp the world\n");
  fixture.Dir().WriteFile("tree/a.txt", "world hello\nhello world\n");
  fixture.Dir().WriteFile("tree/\xC3\xA4.txt", "hello world\n");
  fixture.Dir().WriteFile("tree/sub/page.htm", "<p>hello <b>world</b></p>\nhello world\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add(fixture.Dir() / "tree");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Type(IDC_THRESHOLD, "40");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());

  const wendax::testing::ProgramResult cli =
      wendax::testing::RunProgram({WENDAX_CLI_PATH, "-a", "-t", "40", "hello world", fixture.Dir() / "tree"});
  QCOMPARE(cli.nExitStatus, 0);
  std::vector<std::string> printed;
  for (std::size_t nFrom = 0; nFrom < cli.strOut.size();) {
    const std::size_t nEnd = cli.strOut.find('\n', nFrom);
    std::string strLine = cli.strOut.substr(nFrom, nEnd - nFrom);
    // SCORE TAB FILE TAB LINE TAB TEXT, as the rows' score|file|content|line.
    const std::size_t nTab1 = strLine.find('\t');
    const std::size_t nTab2 = strLine.find('\t', nTab1 + 1);
    const std::size_t nTab3 = strLine.find('\t', nTab2 + 1);
    printed.push_back(strLine.substr(0, nTab1) + "|" + strLine.substr(nTab1 + 1, nTab2 - nTab1 - 1) + "|" +
                      strLine.substr(nTab3 + 1) + "|" + strLine.substr(nTab2 + 1, nTab3 - nTab2 - 1));
    nFrom = nEnd + 1;
  }
  QVERIFY(printed.size() > 600);
  QCOMPARE(ResultRows(dlg), printed);
  QCOMPARE(fixture.Shown(IDC_FOUND), QString::number(printed.size()));
}

void TestSearchRun::keepsAHeaderClickOrderForRowsThatFollow() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("c.txt", "hello world\n");
  fixture.Dir().WriteFile("a.txt", "hello wrld\n");
  fixture.Dir().WriteFile("b.txt", "hello, world\n");
  CWendaxDlg& dlg = StartHeld(fixture, {"c.txt", "a.txt", "gone", "b.txt"});
  fixture.Press(IDC_GO);
  QVERIFY(WaitForQuestion(fixture));

  // A click on "Filename" sorts the rows so far, and b.txt, found after,
  // goes where that order puts it.
  QHeaderView* pHeader = dlg.m_resultList.GetWindow()->header();
  const QPoint center(pHeader->sectionViewportPosition(1) + pHeader->sectionSize(1) / 2, pHeader->height() / 2);
  QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, center);
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({"a.txt", "c.txt"}));
  QSignalSpy ended(&dlg, &CWendaxDlg::RunEnded);
  Answer(fixture, IDYES);
  QVERIFY(ended.wait());
  // The run's end sorts by score all the same, and the arrow says so.
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({"b.txt", "c.txt", "a.txt"}));
  QVERIFY(pHeader->isSortIndicatorShown());
  QCOMPARE(pHeader->sortIndicatorSection(), 0);
  QCOMPARE(pHeader->sortIndicatorOrder(), Qt::DescendingOrder);

  // The next run takes the header sort chosen last for the rows that come
  // in while it goes on, and ends sorted by score again.
  fixture.Platform().MessageBoxes().QueueAnswers({IDNOANSWERYET});
  fixture.Press(IDC_GO);
  QVERIFY(WaitForQuestion(fixture));
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({"a.txt", "c.txt"}));
  QCOMPARE(pHeader->sortIndicatorSection(), 1);
  Answer(fixture, IDYES);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({"b.txt", "c.txt", "a.txt"}));

  // Without a header sort, the rows of a run come in newest first.
  dlg.m_resultList.SetLastHeaderSort({});
  fixture.Platform().MessageBoxes().QueueAnswers({IDNOANSWERYET});
  fixture.Press(IDC_GO);
  QVERIFY(WaitForQuestion(fixture));
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({"a.txt", "c.txt"}));
  QVERIFY(!pHeader->isSortIndicatorShown());
  Answer(fixture, IDYES);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({"b.txt", "c.txt", "a.txt"}));
}

void TestSearchRun::showsFoundWithoutCuttingItOff() {
  // "Found:" grows to the left, its label with it, into the search list,
  // for a text wider than its control, and gives the room back after.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  CWendaxDlg& dlg = StartHeld(fixture, {"a.txt", "gone"});
  auto* pFound = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_FOUND));
  const std::vector<int> ids = {IDC_FOUND, IDC_FOUND_LABEL, IDC_SEARCH_LIST};
  std::vector<QRect> before;
  for (const int nId : ids) before.push_back(dlg.GetDlgItem(nId)->geometry());

  fixture.Press(IDC_GO);
  QVERIFY(WaitForQuestion(fixture));
  fixture.Press(IDC_GO);  // Stop: "1 STOPPED"
  QCOMPARE(pFound->text(), QStringLiteral("1 STOPPED"));
  QVERIFY(pFound->sizeHint().width() > before[0].width());
  QCOMPARE(pFound->width(), pFound->sizeHint().width());
  QCOMPARE(pFound->geometry().right(), before[0].right());
  const int nGrown = pFound->width() - before[0].width();
  QCOMPARE(dlg.GetDlgItem(IDC_FOUND_LABEL)->geometry(), before[1].translated(-nGrown, 0));
  QCOMPARE(dlg.GetDlgItem(IDC_SEARCH_LIST)->geometry(), before[2].adjusted(0, 0, -nGrown, 0));

  // A text that fits: everything where the template puts it.
  fixture.Platform().MessageBoxes().QueueAnswers({IDYES});
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(pFound->text(), QStringLiteral("1"));
  for (std::size_t n = 0; n < ids.size(); ++n) QCOMPARE(dlg.GetDlgItem(ids[n])->geometry(), before[n]);
}

void TestSearchRun::showsLineNumbersBeyondTwoToTheThirtyFirst() {
  CDialogFixture fixture;
  std::string strError;
  if (!wendax::testing::MakeSparseFile(fixture.Dir() / "sparse.txt", wendax::testing::kBeyondIntHole,
                                       wendax::testing::kBeyondIntTail, strError)) {
    QSKIP(strError.c_str());
  }
  CWendaxDlg& dlg = fixture.Start();
  fixture.Add("sparse.txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|sparse.txt|hello world|2521507220"}));
  QCOMPARE(dlg.m_resultList.GetHitRecord(0).nLine, wendax::testing::kBeyondIntLine);
}

QTEST_MAIN(TestSearchRun)
#include "tst_search_run.moc"
