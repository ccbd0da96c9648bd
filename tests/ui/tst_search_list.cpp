// The search list as a user builds it: "&Add" of files and directories with
// the type test, path rows and static expansion; repeats refused byte for
// byte, case twins kept; the "not valid" question; updating a path row;
// selecting rows; "&Del" and "ALL" with the "Files:" counter; "..." with its
// filters; dropped names with the "could not be set" question.

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "desktop/file_dialogs.h"
#include "desktop/file_opener.h"
#include "desktop/text_codec.h"
#include "dialog_fixture.h"
#include "hits/hit_record.h"
#include "searchlist/default_file.h"

#include "search_list_steps.h"

using namespace wendax;
using namespace wendax::testing;

// Each test builds its own fixture, works the dialog through typed fields, ticks, button presses,
// drops or scripted file dialogs, and then compares the rows, the shown fields and the message
// boxes that came up. A path row reads "name|mask|levels" and a file row is the bare name, so one
// vector of strings describes a whole list. Answers for message boxes and file dialogs are queued
// before the action that asks for them. Relative names resolve against the process's current
// directory, which "..." moves, so the order of steps inside a test matters. The declaration here
// lets Qt Test carry a vector of strings in a data column.
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestSearchList : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs a slot ending in _data with the slot of the same name without the ending and
  // runs that one once per data row. Renaming only one of the pair leaves the test fetching
  // columns that nobody filled.
  void addsTypedNames_data();
  void addsTypedNames();
  void keepsCaseTwinsAndRefusesRepeats();
  void keepsRelativeNamesWhereTheyMeanTheSameFile_data();
  void keepsRelativeNamesWhereTheyMeanTheSameFile();
  void asksAboutANameThatIsNeither_data();
  void asksAboutANameThatIsNeither();
  void selectingARowShowsItsValues();
  void addUpdatesAnExistingPathRow();
  void deletesRows();
  void browseAddsTheChosenFilesInOrder();
  void asksWhenADroppedNameFails_data();
  void asksWhenADroppedNameFails();
  void takesNamesDroppedFromAFileManager();
};

// Each row gives the state of the option fields before one press of "&Add" and the list expected
// after it. The cases differ from a neighbour in one or two inputs, so that a failure points to
// the type test, the mask or the levels.
void TestSearchList::addsTypedNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("checkType");
  QTest::addColumn<bool>("staticFiles");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("levels");
  QTest::addColumn<std::vector<std::string>>("rows");  // "@" stands for the start directory
  QTest::addColumn<QString>("maskShown");

  QTest::newRow("relative text file stays relative") << "docs/a.txt" << true << false << "*.*"
                                                     << "99" << std::vector<std::string>{"docs/a.txt"} << "*.*";
  QTest::newRow("type refuses a csv file") << "docs/d.csv" << true << false << "*.*"
                                           << "99" << std::vector<std::string>{} << "*.*";
  QTest::newRow("csv file without type test") << "docs/d.csv" << false << false << "*.*"
                                              << "99" << std::vector<std::string>{"docs/d.csv"} << "*.*";
  // The type test goes by the name even for a directory: "docs" has no text ending and gives no
  // row, while "docs.htm" further down passes and becomes a path row.
  QTest::newRow("type refuses a plain directory") << "docs" << true << false << "*.*"
                                                  << "99" << std::vector<std::string>{} << "*.*";
  QTest::newRow("directory as a path row") << "docs" << false << false << "*.txt"
                                           << "3" << std::vector<std::string>{"docs|*.txt|3"} << "*.txt";
  // A path row stores the empty mask as it is, giving "docs||1". Static expansion treats the same
  // input differently: there the field turns to "*.*", as the later empty mask case expects.
  QTest::newRow("path row keeps an empty mask") << "docs" << false << false << ""
                                                << "1" << std::vector<std::string>{"docs||1"} << "";
  QTest::newRow("directory with a text name passes the type test")
      << "docs.htm" << true << false << "*.*"
      << "2" << std::vector<std::string>{"docs.htm|*.*|2"} << "*.*";
  // The type test still filters under the mask "*.*": README and d.csv are left out, and b.HTM
  // passes in spite of its capitals.
  QTest::newRow("static files with the type test")
      << "docs" << true << true << "*.*"
      << "99" << std::vector<std::string>{"@/docs/a.txt", "@/docs/b.HTM", "@/docs/sub/c.html", "@/docs/sub/deep/e.txt"}
      << "*.*";
  // Levels counts the steps below the named directory: sub/c.html is one step down and listed,
  // sub/deep/e.txt is two steps down and left out. With 0, only the files directly in docs are
  // taken.
  QTest::newRow("static files one level down")
      << "docs" << true << true << "*.*"
      << "1" << std::vector<std::string>{"@/docs/a.txt", "@/docs/b.HTM", "@/docs/sub/c.html"} << "*.*";
  // The slash typed after "docs" must not show up twice in the expanded names.
  QTest::newRow("static files by mask") << "docs/" << false << true << "*.txt"
                                        << "99" << std::vector<std::string>{"@/docs/a.txt", "@/docs/sub/deep/e.txt"}
                                        << "*.txt";
  QTest::newRow("static files with an empty mask take every file")
      << "docs" << false << true << ""
      << "0" << std::vector<std::string>{"@/docs/README", "@/docs/a.txt", "@/docs/b.HTM", "@/docs/d.csv"} << "*.*";
  QTest::newRow("static files that match nothing") << "docs" << false << true << "*.pdf"
                                                   << "99" << std::vector<std::string>{} << "*.pdf";
}

// Without static expansion a case expects one row at most, which is why unsorted rows can be
// compared with the sorted expectation. A case that expects several rows from a plain add would
// have to list them in sorted order.
void TestSearchList::addsTypedNames() {
  QFETCH(QString, name);
  QFETCH(bool, checkType);
  QFETCH(bool, staticFiles);
  QFETCH(QString, mask);
  QFETCH(QString, levels);
  QFETCH(std::vector<std::string>, rows);
  QFETCH(QString, maskShown);

  CDialogFixture fixture;
  MakeDocs(fixture);
  // Made for every case but needed by one. It lies beside docs, so the expansions of docs do not
  // pick it up.
  fixture.Dir().MakeDir("docs.htm");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, checkType);
  fixture.Tick(IDC_STATIC_FILES, staticFiles);
  fixture.Type(IDC_MASK, mask.toStdString());
  fixture.Type(IDC_LEVELS, levels.toStdString());
  fixture.Add(name.toStdString());

  // The temporary directory's path is known only at run time, so "@/docs/a.txt" is turned into
  // that path followed by "/docs/a.txt" here. front() needs a string that is not empty, so an
  // expected row must never be "".
  for (std::string& strRow : rows) {
    if (strRow.front() == '@') strRow = fixture.Dir().Path() + strRow.substr(1);
  }
  // A static expansion adds in the walker's order, which follows the
  // directory listing; the set of rows is what counts.
  QCOMPARE(staticFiles ? Sorted(fixture.Rows()) : fixture.Rows(), Sorted(rows));
  // A refusal by the type test and an expansion that finds nothing are both silent, so this holds
  // for the cases with no rows too.
  QVERIFY(fixture.Boxes().empty());
  QCOMPARE(fixture.Shown(IDC_FILES), QString::number(rows.size()));  // "0" since the default file was read
  QCOMPARE(fixture.Shown(IDC_MASK), maskShown);
  // Adding opens directories without entering them.
  QCOMPARE(CurrentDirectory(), fixture.Dir().Path());
  QCOMPARE(dlg.m_searchList.GetCount(), static_cast<int>(rows.size()));
}

void TestSearchList::keepsCaseTwinsAndRefusesRepeats() {
  // Names that differ only in letter case are two files on Linux, and two
  // rows however they come: typed, dropped, chosen with "...", found by a
  // static expansion. A name listed byte for byte is refused.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("notes.txt", "x\n");
  fixture.Dir().WriteFile("NOTES.TXT", "y\n");
  fixture.Dir().WriteFile("tree/a.txt", "x\n");
  fixture.Dir().WriteFile("tree/A.txt", "y\n");
  CWendaxDlg& dlg = fixture.Start();
  // The third add repeats the first byte for byte and must leave two rows; the second differs in
  // case only and must stay.
  fixture.Add("notes.txt");
  fixture.Add("NOTES.TXT");
  fixture.Add("notes.txt");
  // NOTES.TXT is listed already and is dropped from the batch without a box, so the single box
  // counted at the end belongs to Notes.txt.
  dlg.OnDropFiles({"NOTES.TXT", "Notes.txt"});  // the second is no file: asked about
  fixture.Platform().FileDialogs().QueueAnswer(
      std::vector<std::string>{fixture.Dir() / "tree/a.txt", fixture.Dir() / "tree/A.txt"});
  fixture.Press(IDC_BROWSE);
  QVERIFY(::chdir(fixture.Dir().Path().c_str()) == 0);  // "..." entered the chosen files' folder
  fixture.Tick(IDC_STATIC_FILES, true);
  // The expansion finds the two absolute names that "..." has just added, so both are repeats and
  // the list stays at four rows.
  fixture.Add(fixture.Dir() / "tree");
  QCOMPARE(fixture.Rows(), std::vector<std::string>(
                               {"notes.txt", "NOTES.TXT", fixture.Dir() / "tree/a.txt", fixture.Dir() / "tree/A.txt"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("4"));
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string("Notes.txt"));
}

void TestSearchList::keepsRelativeNamesWhereTheyMeanTheSameFile_data() {
  QTest::addColumn<bool>("configDir");
  QTest::newRow("default file in the start directory: as typed") << false;
  QTest::newRow("default file in the configuration folder: made absolute") << true;
}

// One sequence of names runs against both places of the default file, and only the expected
// spelling changes. Every way in is covered: a start argument, typing, a drop, a directory, and a
// missing file accepted with Yes.
void TestSearchList::keepsRelativeNamesWhereTheyMeanTheSameFile() {
  // The configuration folder's default file is read from any start
  // directory, so a relative name there would mean another file tomorrow.
  QFETCH(bool, configDir);
  CDialogFixture fixture(configDir ? DefaultFilePlace::kConfigDir : DefaultFilePlace::kStartDir);
  // The leading slash in "/abs.txt" only marks the name in this loop: it is cut off for writing,
  // and the file is later dropped under its full path.
  for (const char* pszName : {"typed.txt", "dropped.txt", "started.txt", "/abs.txt"}) {
    fixture.Dir().WriteFile(pszName[0] == '/' ? pszName + 1 : pszName, "x\n");
  }
  fixture.Dir().MakeDir("docs");
  const std::string strAbsolute = fixture.Dir() / "abs.txt";
  CWendaxDlg& dlg = fixture.Start({"started.txt"});
  fixture.Add("typed.txt");
  dlg.OnDropFiles({"dropped.txt", strAbsolute});
  // The type test would refuse "docs" by its name, so it has to be off before the path row can be
  // added.
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("docs");
  fixture.Platform().MessageBoxes().QueueAnswers({IDYES});
  fixture.Add("later.txt");  // no such file yet: added as typed on Yes
  // With the configuration folder "typed.txt" is expected as the start directory's path plus
  // "/typed.txt", otherwise as "typed.txt". The name that is already absolute bypasses this and is
  // the same in both cases.
  const auto kept = [&](const std::string& strName) { return configDir ? fixture.Dir() / strName : strName; };
  QCOMPARE(fixture.Rows(), std::vector<std::string>({kept("started.txt"), kept("typed.txt"), kept("dropped.txt"),
                                                     strAbsolute, kept("docs") + "|*.*|99", kept("later.txt")}));
}

void TestSearchList::asksAboutANameThatIsNeither_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("answer");
  QTest::addColumn<std::vector<std::string>>("rows");

  QTest::newRow("Yes adds a file row as typed")
      << "later/notes.txt" << int(IDYES) << std::vector<std::string>{"later/notes.txt"};
  QTest::newRow("No adds nothing") << "later/notes.txt" << int(IDNO) << std::vector<std::string>{};
  // The box still comes up, so the question is asked before the type test: Yes accepts the missing
  // file, and then "later/notes" fails for lack of a text ending.
  QTest::newRow("Yes still tests the type") << "later/notes" << int(IDYES) << std::vector<std::string>{};
}

void TestSearchList::asksAboutANameThatIsNeither() {
  QFETCH(QString, name);
  QFETCH(int, answer);
  QFETCH(std::vector<std::string>, rows);

  CDialogFixture fixture;
  fixture.Start();
  // The answer has to be waiting before Add, which opens the box and needs the reply within the
  // same call.
  fixture.Platform().MessageBoxes().QueueAnswers({answer});
  fixture.Add(name.toStdString());
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string(kNotValidText));
  QCOMPARE(fixture.Boxes()[0].strCaption, std::string("Warning"));
  QCOMPARE(fixture.Boxes()[0].style, MB_YESNO | MB_ICONERROR);
  QCOMPARE(fixture.Rows(), rows);

  // An empty File/Path asks nothing and adds nothing.
  fixture.Add("");
  // The count is still the one from the first add, so the empty name has opened no second box.
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
}

// Selecting a row writes into the same fields that the next add reads, so a selection changes what
// a later directory is stored with. The test follows that path from the row to the fields and back
// into a new row.
void TestSearchList::selectingARowShowsItsValues() {
  CDialogFixture fixture;
  MakeDocs(fixture);
  fixture.Dir().MakeDir("more");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_MASK, "*.htm");
  fixture.Type(IDC_LEVELS, "4");
  fixture.Add("docs");
  // Mask still holds "*.htm" and Levels "4" here, but a file row stores neither, which is what
  // makes the second selection below show blanks.
  fixture.Add("docs/a.txt");

  fixture.SelectRows({0});
  QCOMPARE(fixture.Shown(IDC_FILE_PATH), QStringLiteral("docs"));
  QCOMPARE(fixture.Shown(IDC_MASK), QStringLiteral("*.htm"));
  QCOMPARE(fixture.Shown(IDC_LEVELS), QStringLiteral("4"));

  // A file row empties Mask and sets Levels to 0, and a directory added
  // right after gets exactly that.
  fixture.SelectRows({1});
  QCOMPARE(fixture.Shown(IDC_FILE_PATH), QStringLiteral("docs/a.txt"));
  QCOMPARE(fixture.Shown(IDC_MASK), QString());
  QCOMPARE(fixture.Shown(IDC_LEVELS), QStringLiteral("0"));
  fixture.Add("more");
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"docs|*.htm|4", "docs/a.txt", "more||0"}));

  // A selection change with no current row leaves the fields alone.
  dlg.m_searchList.GetWindow()->selectionModel()->clearCurrentIndex();
  // The current row is cleared first, so that the change signalled by clearing the selection meets
  // a list without one. File/Path must then still show "more", the name added last.
  dlg.m_searchList.GetWindow()->selectionModel()->clearSelection();
  QCOMPARE(dlg.m_searchList.GetCurSel(), LB_ERR);
  QCOMPARE(fixture.Shown(IDC_FILE_PATH), QStringLiteral("more"));
}

// A second add of a listed directory is not refused as a repeat: it rewrites the row's mask and
// levels in place, from "docs|*.*|5" to "docs|*.txt|7", and the count stays at one.
void TestSearchList::addUpdatesAnExistingPathRow() {
  CDialogFixture fixture;
  MakeDocs(fixture);
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_LEVELS, "5");
  fixture.Add("docs");
  fixture.Type(IDC_LEVELS, "7");
  fixture.Type(IDC_MASK, "*.txt");
  fixture.Add("docs");
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"docs|*.txt|7"}));

  // Dropping the same directory again changes nothing.
  fixture.Type(IDC_LEVELS, "9");
  // Levels holds 9 by now, so a drop that updated the row as "&Add" does would give
  // "docs|*.txt|9".
  dlg.OnDropFiles({"docs"});
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"docs|*.txt|7"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("1"));
}

void TestSearchList::deletesRows() {
  CDialogFixture fixture;
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  for (const char* pszDir : {"r0", "r1", "r2", "r3", "r4"}) {
    // The directory must exist before it is added, or the "not valid" question would come up
    // instead of a path row.
    fixture.Dir().MakeDir(pszDir);
    fixture.Add(pszDir);
  }
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("5"));
  // The selection has a gap and two neighbours on purpose. Removing row 1 moves r3 from index 3 to
  // 2, so deleting upwards by the old indexes would hit the wrong rows; exactly r0 and r2 must
  // remain.
  fixture.SelectRows({1, 3, 4});
  fixture.Press(IDC_DELETE);
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"r0|*.*|99", "r2|*.*|99"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("2"));
  // No selection may carry over to the rows that moved up, or the next press would delete them.
  QCOMPARE(dlg.m_searchList.GetSelCount(), 0);

  // Nothing selected: the rows stay, the counter is written again.
  dlg.m_strFiles = "stale";
  // The counter must come from the number of rows and not from the old text, so "stale" gives way
  // to "2".
  fixture.Press(IDC_DELETE);
  QCOMPARE(fixture.Rows().size(), std::size_t{2});
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("2"));

  fixture.Press(IDC_DELETE_ALL);
  QVERIFY(fixture.Rows().empty());
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("0"));
  // A second press on the empty list must be harmless and leave "0".
  fixture.Press(IDC_DELETE_ALL);
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("0"));
}

void TestSearchList::browseAddsTheChosenFilesInOrder() {
  CDialogFixture fixture;
  MakeDocs(fixture);
  fixture.Start();
  const std::string strDocs = fixture.Dir() / "docs";
  // The order is deliberately not alphabetical. d.csv falls to the type test, which is on at the
  // start, and the other two keep the order in which they were chosen.
  fixture.Platform().FileDialogs().QueueAnswer(
      std::vector<std::string>{strDocs + "/b.HTM", strDocs + "/d.csv", strDocs + "/a.txt"});
  fixture.Press(IDC_BROWSE);
  QCOMPARE(fixture.Rows(), std::vector<std::string>({strDocs + "/b.HTM", strDocs + "/a.txt"}));
  // "..." leaves the whole process in the chosen files' folder, which changes what every relative
  // name means afterwards.
  QCOMPARE(CurrentDirectory(), strDocs);
  const std::vector<FileDialogRecord>& requests = fixture.Platform().FileDialogs().Records();
  QCOMPARE(requests.size(), std::size_t{1});
  // The filter is a run of label and pattern pairs parted by bars, with a double bar at the end.
  // The patterns decide what is listed: the first label names only TXT and HTM, but its pattern
  // takes *.html as well.
  QCOMPARE(requests[0].strFilter, std::string("All types (*.TXT;*.HTM)|*.htm;*.html;*.txt|Text files (*.TXT)|*.txt|"
                                              "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||"));
  QCOMPARE(requests[0].nFlags, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);

  // A relative name typed now is found in the chosen files' folder.
  fixture.Add("sub/c.html");
  // The row keeps the name as typed, although it was found relative to docs and not to the start
  // directory.
  QCOMPARE(fixture.Rows().back(), std::string("sub/c.html"));
  QVERIFY(fixture.Boxes().empty());

  // Cancelled: nothing happens.
  fixture.Platform().FileDialogs().QueueAnswer(std::nullopt);
  fixture.Press(IDC_BROWSE);
  // Two chosen files and the typed one: the cancelled dialog has added nothing.
  QCOMPARE(fixture.Rows().size(), std::size_t{3});
}

void TestSearchList::asksWhenADroppedNameFails_data() {
  QTest::addColumn<int>("failing");  // index of the name that cannot be added
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<std::vector<std::string>>("rows");

  // The caption depends on whether more names follow. Only then is there a next file to proceed
  // to, so a failure of the last name gets the short form.
  const QString kProceed = QStringLiteral("File/Path could not be set ! Proceed next file ?");
  const QString kAlone = QStringLiteral("File/Path could not be set !");
  QTest::newRow("first fails, Yes") << 0 << int(IDYES) << kProceed << std::vector<std::string>{"one.txt", "two.txt"};
  // No ends the whole batch: one.txt and two.txt come after the failing name and are never tried.
  QTest::newRow("first fails, No") << 0 << int(IDNO) << kProceed << std::vector<std::string>{};
  // No cannot undo anything: the two names added before the failing one stay listed.
  QTest::newRow("last fails, No") << 2 << int(IDNO) << kAlone << std::vector<std::string>{"one.txt", "two.txt"};
}

void TestSearchList::asksWhenADroppedNameFails() {
  QFETCH(int, failing);
  QFETCH(int, answer);
  QFETCH(QString, caption);
  QFETCH(std::vector<std::string>, rows);

  CDialogFixture fixture;
  fixture.Dir().WriteFile("one.txt", "1\n");
  fixture.Dir().WriteFile("two.txt", "2\n");
  CWendaxDlg& dlg = fixture.Start();
  std::vector<std::string> names = {"one.txt", "two.txt"};
  // With 0 the missing name goes in front of one.txt; with 2 the position equals end(), which
  // insert accepts, and the name becomes the last.
  names.insert(names.begin() + failing, "gone/away.txt");
  fixture.Platform().MessageBoxes().QueueAnswers({answer});
  dlg.OnDropFiles(names);

  QCOMPARE(fixture.Rows(), rows);
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string("gone/away.txt"));
  QCOMPARE(QString::fromStdString(fixture.Boxes()[0].strCaption), caption);
  // Only the caption changes for the last name; the buttons and the icon are the same in each
  // case.
  QCOMPARE(fixture.Boxes()[0].style, MB_YESNO | MB_ICONERROR);
}

void TestSearchList::takesNamesDroppedFromAFileManager() {
  // A real drop on the dialog: a directory, a file and a web address, which
  // names no local file and is reported by its text.
  CDialogFixture fixture;
  MakeDocs(fixture);
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  QMimeData dropped;
  // A text/uri-list holds one address per line, each ended by a carriage return and a line feed.
  // The web address stands in the middle, so names both before and after the failure are tested.
  dropped.setData(
      QStringLiteral("text/uri-list"),
      QByteArray::fromStdString("file://" + fixture.Dir().Path() + "/docs\r\n" + "https://example.org/page.htm\r\n" +
                                "file://" + fixture.Dir().Path() + "/docs/sub/c.html\r\n"));
  const QPoint point = dlg.m_searchList.GetWindow()->geometry().center();
  QDragEnterEvent enter(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &enter);
  // In a real drag a widget that refuses the enter event gets no drop. sendEvent would deliver the
  // drop regardless, so acceptance has to be checked by itself.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(point), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &drop);

  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string("https://example.org/page.htm"));
  QCOMPARE(fixture.Boxes()[0].strCaption, std::string("File/Path could not be set ! Proceed next file ?"));
  // The file after the web address is listed, so the failure did not end the batch. Names from
  // file: addresses arrive absolute, which is why the path row starts with the temporary
  // directory.
  QCOMPARE(fixture.Rows(),
           std::vector<std::string>({fixture.Dir() / "docs|*.*|99", fixture.Dir() / "docs/sub/c.html"}));
}

// QTEST_MAIN supplies main(), so this file builds into a program of its own. The .moc file is
// included below because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestSearchList)
#include "tst_search_list.moc"
