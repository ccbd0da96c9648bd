// The dialog as people expect a Linux program to behave: Enter in
// File/Path adds and Delete removes search-list rows; the command line is
// read with "--" and its names join the search list as typed names do; the status line
// says what a rule did without a word before; and the recent search texts,
// the window's size, the column widths and the header sort are kept in
// wendax.conf for the next start.

#include <QAbstractItemView>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QStringListModel>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/list_view_widget.h"
#include "result_hits.h"
#include "searchlist/default_file.h"
#include "ui/command_line.h"
#include "ui/user_settings.h"

using namespace wendax;
using wendax::testing::CDialogFixture;
using wendax::testing::DefaultFilePlace;
using wendax::testing::DragHeaderEdge;

// QTest::addColumn and QFETCH pass table values through Qt's meta-type system, which needs this
// declaration for a type it doesn't know. It has to stand outside any namespace and before the
// first use.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// A dialog with no status line reads as an empty text here, so a missing label looks the same as a
// cleared one.
QString Status(const CWendaxDlg& dlg) { return dlg.RunStatus() != nullptr ? dlg.RunStatus()->text() : QString(); }

// Reads the completer's source model rather than its filtered one, so the result is the whole
// history in its stored order, whatever the field holds. Both casts must succeed, as neither
// result is checked.
QStringList Completions(CWendaxDlg& dlg) {
  auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_SEARCH_TEXT));
  const auto* pModel = qobject_cast<const QStringListModel*>(pEdit->completer()->model());
  return pModel->stringList();
}

}  // namespace

// Qt Test runs the private slots in order. Where a slot has a partner ending in _data, that one
// fills a table first and the test then runs once per row. Each test that needs a dialog builds
// its own CDialogFixture, so files, rows and settings are set up afresh inside the test.
class TestDialogHabits : public QObject {
  Q_OBJECT

 private slots:
  void entersAddAndDeleteRemoves();
  void readsTheCommandLine_data();
  void readsTheCommandLine();
  void addsTheNamesOfTheCommandLine_data();
  void addsTheNamesOfTheCommandLine();
  void saysWhatASilentRuleDid_data();
  void saysWhatASilentRuleDid();
  void clearsTheStatusLineWhenRowsAreDeleted_data();
  void clearsTheStatusLineWhenRowsAreDeleted();
  void keepsTheRecentSearchTexts();
  void keepsTheWindowAndTheListForTheNextStart();
};

// The search text is typed before any name, so an Enter that wrongly reached the GO button would
// have something to search for.
void TestDialogHabits::entersAddAndDeleteRemoves() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  fixture.Dir().WriteFile("b.txt", "hello world\n");
  fixture.Dir().WriteFile("c.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  for (const char* pszName : {"a.txt", "b.txt", "c.txt"}) {
    fixture.Type(IDC_FILE_PATH, pszName);
    QTest::keyClick(dlg.GetDlgItem(IDC_FILE_PATH), Qt::Key_Return);
    QVERIFY(!dlg.IsRunning());  // no search
  }
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"a.txt", "b.txt", "c.txt"}));
  // IsRunning() alone could miss a run that had already ended; an empty result list shows that
  // none took place.
  QCOMPARE(dlg.m_resultList.GetItemCount(), 0);
  // Enter elsewhere still presses "&GO".
  QTest::keyClick(dlg.GetDlgItem(IDC_MASK), Qt::Key_Return);
  QVERIFY(fixture.WaitForRunEnd());
  // Each of the three files holds one matching line, hence three rows.
  QCOMPARE(dlg.m_resultList.GetItemCount(), 3);

  // The first and last rows go together, which catches a delete that ignores shifting indexes:
  // once row 0 is gone, c.txt stands at 1, and removing index 2 would miss it.
  fixture.SelectRows({0, 2});
  QTest::keyClick(dlg.GetDlgItem(IDC_SEARCH_LIST), Qt::Key_Delete);
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"b.txt"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("1"));
}

void TestDialogHabits::readsTheCommandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("action");
  QTest::addColumn<std::vector<std::string>>("names");
  QTest::addColumn<QString>("error");
  // The enum values travel through the table as int, so the enum needs no meta-type declaration of
  // its own.
  const int kRun = static_cast<int>(CommandLine::Action::kRun);
  const int kError = static_cast<int>(CommandLine::Action::kError);
  // A lone "-" is taken as a name, not as an option.
  QTest::newRow("names") << QStringList({"a.txt", "/srv/docs", "-"}) << kRun
                         << std::vector<std::string>{"a.txt", "/srv/docs", "-"} << "";
  // --help wins over the name before it, and the unknown option after it raises no error.
  QTest::newRow("help first") << QStringList({"a.txt", "--help", "--bogus"})
                              << static_cast<int>(CommandLine::Action::kHelp) << std::vector<std::string>{} << "";
  QTest::newRow("version") << QStringList({"--version"}) << static_cast<int>(CommandLine::Action::kVersion)
                           << std::vector<std::string>{} << "";
  // The "--" itself is dropped, and what follows it becomes a name even with a leading dash.
  QTest::newRow("-- ends the options") << QStringList({"--", "--help", "-n.txt"}) << kRun
                                       << std::vector<std::string>{"--help", "-n.txt"} << "";
  // The first unknown option is the one reported, so --bogus goes unmentioned; the name read
  // before it is still returned.
  QTest::newRow("an unknown option") << QStringList({"a.txt", "-x", "--bogus"}) << kError
                                     << std::vector<std::string>{"a.txt"} << "unknown option '-x'";
}

void TestDialogHabits::readsTheCommandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(int, action);
  QFETCH(std::vector<std::string>, names);
  QFETCH(QString, error);
  // The byte arrays own the text that argv points into, so they must outlive the parse. Entry 0
  // plays the program name and must not turn up among the names.
  std::vector<QByteArray> bytes{"wendax"};
  for (const QString& strArgument : arguments) bytes.push_back(strArgument.toUtf8());
  std::vector<const char*> argv;
  for (const QByteArray& argument : bytes) argv.push_back(argument.constData());
  const CommandLine commandLine = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  QCOMPARE(static_cast<int>(commandLine.action), action);
  // For help and version the names are left unchecked; the empty vectors in those table rows only
  // fill the column.
  if (commandLine.action == CommandLine::Action::kRun || commandLine.action == CommandLine::Action::kError) {
    QCOMPARE(commandLine.names, names);
  }
  QCOMPARE(QString::fromStdString(commandLine.strError), error);
}

void TestDialogHabits::addsTheNamesOfTheCommandLine_data() {
  QTest::addColumn<bool>("checkType");
  QTest::addColumn<std::vector<std::string>>("rows");  // "@" stands for the start directory
  QTest::addColumn<QString>("status");
  // The default file's row comes first, then each name as the default
  // file's rows are taken, Check type or not (it chooses what the search
  // reads), the directory with the default file's Mask and Levels.
  for (const bool bCheckType : {true, false}) {
    // Six names are given: a.txt, docs, d.csv and the page make the 4 added rows, nope.txt is
    // refused and kept.txt is a repeat. With the default file's own row that makes five rows.
    QTest::addRow("Check type %s", bCheckType ? "on" : "off")
        << bCheckType << std::vector<std::string>{"kept.txt", "a.txt", "docs|*.txt|3", "d.csv", "@/page.htm"}
        << "From the command line: 4 rows added; Not added: nope.txt is neither a readable file nor a directory; "
           "Already in the list: kept.txt";
  }
}

void TestDialogHabits::addsTheNamesOfTheCommandLine() {
  QFETCH(bool, checkType);
  QFETCH(std::vector<std::string>, rows);
  QFETCH(QString, status);
  CDialogFixture fixture;
  // The default file must exist before Start(), which reads it. Only its fourth line varies, with
  // Check type; the *.txt and 3 further down are the Mask and Levels that the docs row is expected
  // to take over.
  fixture.Dir().WriteFile(kDefaultFileName, std::string("Wendax 0.21 Defaultfile\r\nx\r\n5000\r\n") +
                                                (checkType ? "1" : "0") +
                                                "\r\n0\r\n0\r\n*.txt\r\n3\r\nkept.txt\r\n\r\n");
  fixture.Dir().WriteFile("a.txt", "hello\n");
  fixture.Dir().WriteFile("kept.txt", "hello\n");  // the default file's row
  fixture.Dir().WriteFile("d.csv", "hello\n");
  fixture.Dir().WriteFile("docs/in.txt", "hello\n");
  const std::string strPage = fixture.Dir().WriteFile("page.htm", "hello\n");
  CWendaxDlg& dlg = fixture.Start({"a.txt", "docs", "d.csv", "nope.txt", "kept.txt", strPage});
  // The fixture's directory is known only at run time, so "@/page.htm" gets its path put in place
  // of the "@".
  for (std::string& strRow : rows) {
    if (strRow.front() == '@') strRow = fixture.Dir().Path() + strRow.substr(1);
  }
  QCOMPARE(fixture.Rows(), rows);
  QCOMPARE(Status(dlg), status);
  QVERIFY(fixture.Boxes().empty());
  // Check type still chooses the files that are read: d.csv only without it.
  fixture.Type(IDC_SEARCH_TEXT, "hello");
  // With the threshold at 0 a low score should not keep a file out of the results, so the hits
  // show which files were read.
  fixture.Type(IDC_THRESHOLD, "0");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  std::vector<std::string> found;
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow)
    found.push_back(dlg.m_resultList.GetHitRecord(nRow).strFile);
  // Both lists are sorted, because the test is about which files were read and not about the order
  // of the hits.
  std::sort(found.begin(), found.end());
  // Names given on the command line come back as they were written, while a file found below docs
  // carries the fixture's directory in front.
  std::vector<std::string> searched = {"a.txt", fixture.Dir() / "docs/in.txt", "kept.txt", strPage};
  if (!checkType) searched.push_back("d.csv");
  std::sort(searched.begin(), searched.end());
  QCOMPARE(found, searched);
}

// The first column picks the steps the test takes; the second is a piece of the status text, not
// always the whole. The "selection" entry, for one, starts at the semicolon after the run time.
void TestDialogHabits::saysWhatASilentRuleDid_data() {
  QTest::addColumn<QString>("what");
  QTest::addColumn<QString>("status");
  QTest::newRow("a directory refused by Check type")
      << "directory"
      << "Not added: docs is a directory, and Check type is on (untick it to add a directory)";
  QTest::newRow("a name already listed") << "repeat"
                                         << "Already in the list: a.txt";
  QTest::newRow("a path row updated by Add") << "update"
                                             << "Already in the list: docs; its Mask and Levels are updated";
  QTest::newRow("a directory with a selected file row's Mask and Levels")
      << "after a file row"
      << "Added: docs, but its Mask is empty and its Levels 0, as a selected file row leaves them: it matches no file";
  QTest::newRow("a directory with Levels 0") << "levels 0"
                                             << "Added: docs with Levels 0: only the files directly in it are searched";
  QTest::newRow("a static expansion that adds nothing")
      << "static"
      << "No file from docs added: none below it matches the Mask and Check type, or all are listed";
  QTest::newRow("a search of the selection") << "selection"
                                             << "; searched 1 of 2 rows: the selection";
  QTest::newRow("a run that finds no file to search")
      << "no file"
      << "No file to search was found in the rows searched; a path row's Mask is empty, which matches no file; "
         "searched 1 of 2 rows: the selection";
  QTest::newRow("GO with an empty search list")
      << "no rows"
      << "Nothing searched: the search list is empty; add files or directories with File/Path and Add, with ..., or "
         "by dropping them here";
  QTest::newRow("GO with an empty search text") << "no text"
                                                << "Nothing searched: the search text is empty";
  QTest::newRow("a search text of one character")
      << "one character"
      << "1 file searched in 0.00 s; the search text is shorter than 2 bytes, so no line gets a score (only empty and "
         "over-long lines, which score 0.0, can be listed, with a negative threshold)";
  QTest::newRow("a Mask of * that finds nothing")
      << "star mask"
      << "No file to search was found in the rows searched; a path row's Mask is *, which takes only names of one "
         "character or with a one-character extension: *.* takes every file";
}

// A fresh dialog starts with Check type on, which the "directory" case relies on; cases that need
// a directory row untick it before they add docs.
void TestDialogHabits::saysWhatASilentRuleDid() {
  QFETCH(QString, what);
  QFETCH(QString, status);
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  fixture.Dir().WriteFile("A.TXT", "hello world\n");
  fixture.Dir().WriteFile("docs/d.csv", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  if (what == "directory") fixture.Add("docs");
  if (what == "repeat") {
    fixture.Add("a.txt");
    fixture.Add("a.txt");
  }
  // The second Add finds docs already listed and changes that row instead of adding another, so a
  // single row with Levels 4 remains.
  if (what == "update") {
    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Add("docs");
    fixture.Type(IDC_LEVELS, "4");
    fixture.Add("docs");
    QCOMPARE(fixture.Rows(), std::vector<std::string>({"docs|*.*|4"}));
  }
  // Selecting the file row empties the Mask and sets Levels to 0, and the following Add takes
  // those values for docs. The selection must therefore come before the Add. The "no file" case
  // goes on from this state further down.
  if (what == "after a file row" || what == "no file") {
    fixture.Add("a.txt");
    fixture.SelectRows({0});
    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Add("docs");
  }
  if (what == "levels 0") {
    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Type(IDC_LEVELS, "0");
    fixture.Add("docs");
  }
  // Check type stays on here: with static files ticked, docs is expanded into its files instead of
  // being refused, and its only file, d.csv, doesn't pass.
  if (what == "static") {
    fixture.Tick(IDC_STATIC_FILES, true);
    fixture.Add("docs");
  }
  if (what == "selection") {
    fixture.Add("a.txt");
    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Add("docs");
    fixture.SelectRows({1});
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
    // The opening words are checked here because the table's piece covers only what follows the
    // time.
    QVERIFY2(Status(dlg).startsWith(QStringLiteral("1 file searched in ")), qPrintable(Status(dlg)));
  }
  // Row 1 is docs with its empty Mask, so the run has a row to search but finds no file in it.
  if (what == "no file") {
    fixture.SelectRows({1});
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
  }
  if (what == "no text") {
    fixture.Add("a.txt");
    fixture.Type(IDC_SEARCH_TEXT, "");
  }
  // One byte is too short to score, yet the file is still read: the line reports 1 file searched
  // while the result list stays empty.
  if (what == "one character") {
    fixture.Add("a.txt");
    fixture.Type(IDC_SEARCH_TEXT, "h");
  }
  // The only file below docs is d.csv, whose three-character extension keeps it outside what "*"
  // takes.
  if (what == "star mask") {
    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Type(IDC_MASK, "*");
    fixture.Add("docs");
  }
  // "no rows" has no setup block of its own: the search text is set and the list is still empty.
  // WaitForRunEnd() has to succeed even where GO finds nothing to start.
  if (what == "no rows" || what == "no text" || what == "one character" || what == "star mask") {
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
    QCOMPARE(dlg.m_resultList.GetItemCount(), 0);
  }
  // The time a run took is the one part that changes from run to run.
  QString shown = Status(dlg);
  // A time such as "in 0.03 s" becomes "in 0.00 s", the form used in the table.
  shown.replace(QRegularExpression(QStringLiteral("in [0-9]+\\.[0-9][0-9] s")), QStringLiteral("in 0.00 s"));
  QVERIFY2(shown.contains(status), qPrintable(shown));
  // The whole text is the line's tooltip too: the line may be narrower.
  QCOMPARE(dlg.RunStatus()->toolTip(), Status(dlg));
  QVERIFY(fixture.Boxes().empty());
}

void TestDialogHabits::clearsTheStatusLineWhenRowsAreDeleted_data() {
  QTest::addColumn<int>("button");
  QTest::newRow("Del") << int(IDC_DELETE);
  QTest::newRow("ALL") << int(IDC_DELETE_ALL);
}

void TestDialogHabits::clearsTheStatusLineWhenRowsAreDeleted() {
  // What the line said of a run no longer holds once its rows are gone.
  QFETCH(int, button);
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Add("a.txt");
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  // The line must hold a text first, or finding it empty after the delete would prove nothing.
  QVERIFY2(Status(dlg).startsWith(QStringLiteral("1 file searched in ")), qPrintable(Status(dlg)));
  // Del works on the selected rows, so it needs this step; ALL goes through the same steps.
  fixture.SelectRows({0});
  fixture.Press(button);
  QCOMPARE(fixture.Rows(), std::vector<std::string>());
  QCOMPARE(Status(dlg), QString());
  QCOMPARE(dlg.RunStatus()->toolTip(), QString());
}

void TestDialogHabits::keepsTheRecentSearchTexts() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  QCOMPARE(Completions(dlg), QStringList());
  fixture.Add("a.txt");
  // "first" is searched twice, so the later run must move it to the front rather than list it
  // again: four runs leave three texts.
  for (const char* pszSearch : {"first", "second", "w\xC3\xB6rld", "first"}) {
    fixture.Type(IDC_SEARCH_TEXT, pszSearch);
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
  }
  const QStringList expected({"first", QStringLiteral(u"w\u00F6rld"), "second"});
  QCOMPARE(Completions(dlg), expected);
  // Down in the search field offers them all.
  QTest::keyClick(dlg.GetDlgItem(IDC_SEARCH_TEXT), Qt::Key_Down);
  auto* pEdit = qobject_cast<QLineEdit*>(dlg.GetDlgItem(IDC_SEARCH_TEXT));
  // The field still holds "first" at this point, so a count of 3 shows that Down offers the whole
  // list and not just what matches the typed text.
  QCOMPARE(pEdit->completer()->completionCount(), 3);
  // The popup is closed so that the next keys start from a plain field.
  pEdit->completer()->popup()->hide();

  // Enter while texts are offered searches, for the one chosen among them
  // or for what was typed.
  pEdit->clear();
  // "ir" occurs only inside "first", so the popup appears only if texts are matched anywhere and
  // not just from their start.
  QTest::keyClicks(pEdit, "ir");
  QVERIFY(pEdit->completer()->popup()->isVisible());
  // Nothing in the popup has been chosen, so Enter searches for the typed "ir" and must not swap
  // in "first".
  QTest::keyClick(pEdit->completer()->popup(), Qt::Key_Return);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(dlg.m_strSearch, std::string("ir"));
  // The field now reads "irs", which leaves "first" as the one offer; Down chooses it and Enter
  // searches for it.
  QTest::keyClicks(pEdit, "s");
  QVERIFY(pEdit->completer()->popup()->isVisible());
  QTest::keyClick(pEdit->completer()->popup(), Qt::Key_Down);
  QTest::keyClick(pEdit->completer()->popup(), Qt::Key_Return);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(dlg.m_strSearch, std::string("first"));

  fixture.EndDialog();
  CWendaxDlg& next = fixture.Start();
  // The two searches made from the popup count as well: "ir" was added, then "first" moved ahead
  // of it.
  QCOMPARE(Completions(next), QStringList({"first", "ir", QStringLiteral(u"w\u00F6rld"), "second"}));

  // At most 20, the newest first, an earlier copy taken out; bytes that
  // are not UTF-8, a line feed and a comma kept exactly.
  CUserSettings settings(CUserSettings::DefaultFilePath());
  std::vector<std::string> added;
  // 24 texts overrun the limit of 20, which also pushes out those the dialog stored. Every third
  // holds a byte that is not valid UTF-8, the others a comma and a line feed.
  for (int n = 0; n < 24; ++n) {
    std::string strSearch = n % 3 == 0 ? "caf\xE9 " + std::to_string(n) : "a, b\nc " + std::to_string(n);
    settings.AddRecentSearch(strSearch);
    // Inserting at the front mirrors the expected order, newest first.
    added.insert(added.begin(), strSearch);
  }
  // added[5] is the text numbered 18. Adding it again must move it to the front, and the rotate
  // does the same to the expected list: 23, 22, 21, 20, 19, 18 becomes 18, 23, 22, 21, 20, 19. The
  // cut to 20 then drops numbers 3 to 0.
  settings.AddRecentSearch(added[5]);
  std::rotate(added.begin(), added.begin() + 5, added.begin() + 6);
  added.resize(CUserSettings::kMaxRecentSearches);
  // A second object reads the file path while the first still exists, so AddRecentSearch() itself
  // must have stored the list.
  const CUserSettings reread(CUserSettings::DefaultFilePath());
  QCOMPARE(reread.RecentSearches(), added);
}

void TestDialogHabits::keepsTheWindowAndTheListForTheNextStart() {
  CDialogFixture fixture;
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // The size is moved away from the one the dialog opened with; otherwise a next start that
  // restored nothing would pass too.
  dlg.resize(dlg.width() + 150, dlg.height() + 90);
  const QSize size = dlg.size();
  // The widths the user drags are kept; the list fits the others.
  CListViewWidget& window = *dlg.m_resultList.GetWindow();
  DragHeaderEdge(window, 0, 15);
  DragHeaderEdge(window, 3, 12);
  const int nScoreWidth = dlg.m_resultList.GetColumnWidth(0);
  const int nLineWidth = dlg.m_resultList.GetColumnWidth(3);
  QHeaderView* pHeader = window.header();
  // The first click sorts by column 3 and the second reverses that order, which is the state
  // expected after the restart. The position is worked out anew each time because a click can
  // refit columns, and the middle of the section keeps clear of the edges that resize it.
  for (int nClick = 0; nClick < 2; ++nClick) {
    const QPoint center(pHeader->sectionViewportPosition(3) + pHeader->sectionSize(3) / 2, pHeader->height() / 2);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, center);
  }
  const int nFileWidth = dlg.m_resultList.GetColumnWidth(1);  // the click fitted it
  // Fitting the other columns must leave a width the user dragged alone.
  QCOMPARE(dlg.m_resultList.GetColumnWidth(3), nLineWidth);
  // "Just EX&IT" keeps no default file, but the window is kept all the same.
  fixture.Press(IDOK);
  QVERIFY(!dlg.isVisible());
  // The first dialog has to end before the next Start(), so that the new one opens with what the
  // old one stored.
  fixture.EndDialog();

  CWendaxDlg& next = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&next));
  QCOMPARE(next.size(), size);
  QCOMPARE(next.m_resultList.GetColumnWidth(0), nScoreWidth);
  QCOMPARE(next.m_resultList.GetColumnWidth(1), nFileWidth);
  QCOMPARE(next.m_resultList.GetColumnWidth(3), nLineWidth);
  // Widths alone can't tell a dragged column from a fitted one. The mark has to survive the
  // restart too, or column 3 would be refitted later, or column 1 would stop being fitted.
  QVERIFY(next.m_resultList.IsSizedByUser(3));
  QVERIFY(!next.m_resultList.IsSizedByUser(1));
  QCOMPARE(next.m_resultList.LastHeaderSort().nColumn, 3);
  QVERIFY(next.m_resultList.LastHeaderSort().bReversed);
  // The arrow shows the order the next run's rows come in.
  const QHeaderView* pNextHeader = next.m_resultList.GetWindow()->header();
  QVERIFY(pNextHeader->isSortIndicatorShown());
  QCOMPARE(pNextHeader->sortIndicatorSection(), 3);
  QCOMPARE(pNextHeader->sortIndicatorOrder(), Qt::DescendingOrder);
  // The Content column is fitted to what the others leave.
  int nSum = 0;
  for (int nCol = 0; nCol < 4; ++nCol) nSum += next.m_resultList.GetColumnWidth(nCol);
  // The four widths add up to exactly the client width, with neither a gap nor a need to scroll
  // sideways.
  QCOMPARE(nSum, next.m_resultList.GetClientWidth());
  const QSettings file(CUserSettings::DefaultFilePath(), QSettings::IniFormat);
  // A 0 stands for a column the user never dragged, so only columns 0 and 3 carry a width. The
  // value must be stored as one string: QSettings reads an unquoted comma list in an INI file as a
  // string list, and toString() would then give an empty text.
  QCOMPARE(file.value("column-widths").toString(), QStringLiteral("%1,0,0,%2").arg(nScoreWidth).arg(nLineWidth));
  QCOMPARE(file.value("sort-column").toInt(), 3);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestDialogHabits)
#include "tst_dialog_habits.moc"
