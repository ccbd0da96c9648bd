// The search run as "&GO" starts it: the early returns, the selected rows
// only or all of them in list order, hits inserted at the top and sorted by
// score at the end, the "Found:" control painted with each new count while
// the run holds the event loop, a path row that cannot be opened with the
// user's Yes or No, a file reached through two rows listed twice, the names
// of the directory a path row opens, FIFOs passed over, links to
// directories followed as the window menu says, and line numbers beyond
// 2^31.

#include <QEvent>
#include <QLabel>
#include <QSettings>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/sparse_file.h"
#include "dialog_fixture.h"
#include "match/hit_record.h"

using namespace wendax;
using wendax::testing::CDialogFixture;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Notes the text of the "Found:" control each time it is painted, with the
// file of the result list's top row at that moment. It turns the dialog's
// limit on repaints off, so that every count is painted, unless told to
// keep it.
class CFoundPaints : public QObject {
 public:
  explicit CFoundPaints(CWendaxDlg& dlg, bool bEveryCount = true)
      : m_dlg(dlg), m_pFound(qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_FOUND))) {
    if (bEveryCount) m_dlg.SetFoundRepaintInterval(std::chrono::milliseconds(0));
    m_pFound->installEventFilter(this);
  }
  ~CFoundPaints() override { m_pFound->removeEventFilter(this); }

  bool eventFilter(QObject* pObject, QEvent* pEvent) override {
    if (pObject == m_pFound && pEvent->type() == QEvent::Paint) {
      m_texts.push_back(m_pFound->text().toStdString());
      m_topFiles.push_back(m_dlg.m_resultList.GetItemCount() > 0 ? m_dlg.m_resultList.GetItemText(0, 1)
                                                                 : std::string());
    }
    return false;
  }

  void Clear() {
    m_texts.clear();
    m_topFiles.clear();
  }
  const std::vector<std::string>& Texts() const { return m_texts; }
  const std::vector<std::string>& TopFiles() const { return m_topFiles; }

 private:
  CWendaxDlg& m_dlg;
  QLabel* m_pFound;
  std::vector<std::string> m_texts;
  std::vector<std::string> m_topFiles;
};

// The result list's rows as "score|file|content|line", top to bottom.
std::vector<std::string> ResultRows(const CWendaxDlg& dlg) {
  std::vector<std::string> rows;
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    std::string strRow;
    for (int nCol = 0; nCol < 4; ++nCol) strRow += (nCol > 0 ? "|" : "") + dlg.m_resultList.GetItemText(nRow, nCol);
    rows.push_back(strRow);
  }
  return rows;
}

std::vector<std::string> ResultFiles(const CWendaxDlg& dlg) {
  std::vector<std::string> files;
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    files.push_back(dlg.m_resultList.GetItemData(nRow)->strFile);
  }
  return files;
}

}  // namespace

class TestSearchRun : public QObject {
  Q_OBJECT

 private slots:
  void doesNothingWithoutRowsOrText();
  void showsFoundWhileRunning();
  void limitedRepaintsStillShowTheFirstAndTheFinalCount();
  void searchesTheSelectedRowsInListOrder_data();
  void searchesTheSelectedRowsInListOrder();
  void asksAboutAPathThatIsGone_data();
  void asksAboutAPathThatIsGone();
  void listsAFileReachedTwiceTwice();
  void sortsByScoreThenFileName();
  void namesTheFilesOfTheDirectoryAPathRowOpens();
  void passesOverAFifo();
  void followsLinksToDirectoriesAsTheMenuSays();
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
  QVERIFY(fixture.Boxes().empty());
  QCOMPARE(dlg.m_strSearch, std::string());

  fixture.Type(IDC_THRESHOLD, "50");
  fixture.Add("a.txt");
  fixture.Press(IDC_GO);
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|a.txt|hello world|1"}));
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("1"));

  // An empty search text keeps the previous results and "Found:".
  fixture.Type(IDC_SEARCH_TEXT, "");
  fixture.Press(IDC_GO);
  QCOMPARE(dlg.m_resultList.GetItemCount(), 1);
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("1"));

  // A one-character text clears the list and finds nothing.
  fixture.Type(IDC_SEARCH_TEXT, "h");
  fixture.Press(IDC_GO);
  QCOMPARE(dlg.m_resultList.GetItemCount(), 0);
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("0"));
  QVERIFY(fixture.Boxes().empty());
}

void TestSearchRun::showsFoundWhileRunning() {
  // Two file rows, the first with three hits and the second with none.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("three.txt", "hello world\nnothing here\nhello worlds\nhello, world!\n");
  fixture.Dir().WriteFile("none.txt", "quite different\n");
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  fixture.Add("three.txt");
  fixture.Add("none.txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  QTest::qWait(0);

  CFoundPaints paints(dlg);
  fixture.Press(IDC_GO);
  // Painted during the run, without the event loop: after each hit the
  // files handed over before it, after each file the files so far.
  QCOMPARE(paints.Texts(), std::vector<std::string>({"1/0", "2/0", "3/0", "3/1", "3/2"}));
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("3"));
  QTRY_VERIFY(!paints.Texts().empty() && paints.Texts().back() == "3");
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>(3, "three.txt"));
}

void TestSearchRun::limitedRepaintsStillShowTheFirstAndTheFinalCount() {
  CDialogFixture fixture;
  for (int n = 0; n < 50; ++n) {
    fixture.Dir().WriteFile("f" + std::to_string(n) + ".txt", "hello world\n");
  }
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  for (int n = 0; n < 50; ++n) fixture.Add("f" + std::to_string(n) + ".txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  QTest::qWait(0);

  // With the repaint limit the dialog has, a run may skip
  // counts, but the first count of a run is painted at once and the final
  // one when the run is over.
  CFoundPaints paints(dlg, false);
  fixture.Press(IDC_GO);
  QVERIFY(!paints.Texts().empty());
  QCOMPARE(paints.Texts().front(), std::string("1/0"));
  QTRY_VERIFY(paints.Texts().back() == "50");
}

void TestSearchRun::searchesTheSelectedRowsInListOrder_data() {
  QTest::addColumn<std::vector<int>>("selected");
  QTest::addColumn<std::vector<std::string>>("searched");

  QTest::newRow("two of five, selected from the bottom") << std::vector<int>{3, 1}
                                                         << std::vector<std::string>{"r1.txt", "r3.txt"};
  QTest::newRow("none selected: all five") << std::vector<int>{}
                                           << std::vector<std::string>{"r0.txt", "r1.txt", "r2.txt", "r3.txt",
                                                                       "r4.txt"};
}

void TestSearchRun::searchesTheSelectedRowsInListOrder() {
  QFETCH(std::vector<int>, selected);
  QFETCH(std::vector<std::string>, searched);

  CDialogFixture fixture;
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  for (int nRow = 0; nRow < 5; ++nRow) {
    const std::string strName = "r" + std::to_string(nRow) + ".txt";
    fixture.Dir().WriteFile(strName, "hello world\n");
    fixture.Add(strName);
  }
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.SelectRows(selected);

  CFoundPaints paints(dlg);
  fixture.Press(IDC_GO);
  // Each hit is painted as the new top row, so the paints at which the row
  // count goes up show the order of the search.
  std::vector<std::string> order;
  int nRowsPainted = 0;
  for (std::size_t n = 0; n < paints.Texts().size(); ++n) {
    const int nRows = std::stoi(paints.Texts()[n]);
    if (nRows > nRowsPainted) order.push_back(paints.TopFiles()[n]);
    nRowsPainted = nRows;
  }
  QCOMPARE(order, searched);
  QCOMPARE(ResultFiles(dlg), searched);  // equal scores: by file name
  QCOMPARE(fixture.Shown(IDC_FOUND), QString::number(searched.size()));
}

void TestSearchRun::asksAboutAPathThatIsGone_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<std::vector<std::string>>("files");
  // Sorted by score: "hello world" in a.txt scores 100, above "hello worlds".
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

  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string("Not able to search path !\n Proceed next File/Path ?"));
  QCOMPARE(fixture.Boxes()[0].strCaption, std::string("gone"));
  QCOMPARE(fixture.Boxes()[0].nType, MB_YESNO | MB_ICONERROR);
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
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_MASK, "*.txt");
  fixture.Add("docs");
  fixture.Add("docs/notes.txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  CFoundPaints paints(dlg);
  fixture.Press(IDC_GO);
  // Equal scores sort by file name: the full path, beginning with '/', first.
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({fixture.Dir() / "docs/notes.txt", "docs/notes.txt"}));
  QCOMPARE(paints.Texts(), std::vector<std::string>({"1/0", "1/1", "2/1", "2/2"}));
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

  // Highest score first, equal scores by file name; the HTML file searched
  // with each tag turned into a blank.
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|a.htm| hello  world  |1", "100.0|b.txt|hello world|1",
                                                      "56.8|b.txt|help the world|3", "31.8|b.txt|hello|2"}));
  QCOMPARE(dlg.m_resultList.GetItemData(3)->nScore, 3181);
  QCOMPARE(dlg.m_resultList.GetItemData(3)->nLine, 2);
}

void TestSearchRun::namesTheFilesOfTheDirectoryAPathRowOpens() {
  // deep is a link to real/sub, so deep/.. is real, not r: r/same.txt must
  // not be listed under a name of real, and real/only.txt must be found.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("r/real/same.txt", "hello world REAL\n");
  fixture.Dir().WriteFile("r/real/only.txt", "hello world ONLY\n");
  fixture.Dir().MakeDir("r/real/sub");
  fixture.Dir().WriteFile("r/same.txt", "hello world TOP\n");
  QVERIFY(::symlink("real/sub", (fixture.Dir() / "r/deep").c_str()) == 0);
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("r/deep/..");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Type(IDC_THRESHOLD, "30");
  fixture.Press(IDC_GO);
  QCOMPARE(ResultRows(dlg),
           std::vector<std::string>({"100.0|" + fixture.Dir() / "r/real/only.txt" + "|hello world ONLY|1",
                                     "100.0|" + fixture.Dir() / "r/real/same.txt" + "|hello world REAL|1"}));
  QVERIFY(fixture.Boxes().empty());
}

void TestSearchRun::passesOverAFifo() {
  // Opening a FIFO for reading would wait for a writer for good.
  CDialogFixture fixture;
  QVERIFY(::mkfifo((fixture.Dir() / "pipe.txt").c_str(), 0644) == 0);
  fixture.Dir().WriteFile("plain.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Add("pipe.txt");
  fixture.Add("plain.txt");
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"pipe.txt", "plain.txt"}));
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|plain.txt|hello world|1"}));
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("1"));
}

void TestSearchRun::followsLinksToDirectoriesAsTheMenuSays() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("docs/dir/in.txt", "hello world\n");
  fixture.Dir().WriteFile("away/far.txt", "hello world\n");
  QVERIFY(::symlink("../away", (fixture.Dir() / "docs/link").c_str()) == 0);
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(!dlg.GetSystemMenu().IsItemChecked(IDM_FOLLOW_LINKS));
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("docs");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({fixture.Dir() / "docs/dir/in.txt"}));

  // Chosen in the window menu: checked, kept in the settings file at once,
  // and the next run walks the link.
  dlg.SendSysCommand(IDM_FOLLOW_LINKS);
  QVERIFY(dlg.GetSystemMenu().IsItemChecked(IDM_FOLLOW_LINKS));
  const QString settingsFile = QString::fromStdString(fixture.ConfigDir() / "wendax/wendax.conf");
  QCOMPARE(dlg.UserSettings().FilePath(), settingsFile);
  QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("follow-links").toBool(), true);
  fixture.Press(IDC_GO);
  QCOMPARE(ResultFiles(dlg),
           std::vector<std::string>({fixture.Dir() / "docs/dir/in.txt", fixture.Dir() / "docs/link/far.txt"}));

  // The next start begins with it on; choosing it again turns it off.
  fixture.EndDialog();
  CWendaxDlg& next = fixture.Start();
  QVERIFY(next.GetSystemMenu().IsItemChecked(IDM_FOLLOW_LINKS));
  next.SendSysCommand(IDM_FOLLOW_LINKS);
  QVERIFY(!next.GetSystemMenu().IsItemChecked(IDM_FOLLOW_LINKS));
  QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("follow-links").toBool(), false);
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
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|sparse.txt|hello world|2521507220"}));
  QCOMPARE(dlg.m_resultList.GetItemData(0)->nLine, wendax::testing::kBeyondIntLine);
}

QTEST_MAIN(TestSearchRun)
#include "tst_search_run.moc"
