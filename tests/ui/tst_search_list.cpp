// The search list as a user builds it: "&Add" of files and directories with
// the type test, path rows and static expansion; repeats refused byte for
// byte, case twins kept;
// the "not valid" question; updating a path row; selecting rows; "&Del" and
// "ALL" with the "Files:" counter; "..." with its filters; dropped names
// with the "could not be set" question; double clicks that hand the
// absolute path to the launcher; names that are not UTF-8, kept byte for
// byte from adding through the search and the default file to the next
// start; and names that the default file could not keep (a line feed, a
// 0x1A), refused with a message however they come.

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

using namespace wendax;
using wendax::testing::CDialogFixture;
using wendax::testing::DefaultFilePlace;

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

constexpr char kNotValidText[] = "The given File/Path is not valid\n Add it anyway ?";

// A folder of the fixture: docs/ with two levels below it.
void MakeDocs(const CDialogFixture& fixture) {
  fixture.Dir().WriteFile("docs/a.txt", "alpha\n");
  fixture.Dir().WriteFile("docs/b.HTM", "<p>beta</p>\n");
  fixture.Dir().WriteFile("docs/d.csv", "1,2\n");
  fixture.Dir().WriteFile("docs/README", "readme\n");
  fixture.Dir().WriteFile("docs/sub/c.html", "<b>gamma</b>\n");
  fixture.Dir().WriteFile("docs/sub/deep/e.txt", "epsilon\n");
}

std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::string ReadBytes(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// What the search list's rows show, top to bottom.
QStringList ShownRows(const CWendaxDlg& dlg) {
  QStringList shown;
  const QAbstractItemModel* pModel = dlg.m_searchList.GetWindow()->model();
  for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) shown << pModel->index(nRow, 0).data().toString();
  return shown;
}

// Puts a folder first on the search path while it lives.
class CSearchPathFirst {
 public:
  explicit CSearchPathFirst(const std::string& strFolder) {
    const char* pszPath = std::getenv("PATH");
    if (pszPath != nullptr) m_saved = pszPath;
    ::setenv("PATH", (strFolder + (m_saved ? ":" + *m_saved : std::string())).c_str(), 1);
  }
  ~CSearchPathFirst() {
    if (m_saved) {
      ::setenv("PATH", m_saved->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
  }
  CSearchPathFirst(const CSearchPathFirst&) = delete;
  CSearchPathFirst& operator=(const CSearchPathFirst&) = delete;

 private:
  std::optional<std::string> m_saved;
};

bool HoldsAFileNamed(const std::string& strFolder, const std::string& strName) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(strFolder)) {
    if (entry.path().filename() == strName) return true;
  }
  return false;
}

// Drops the URIs of `strUriList` on the search list as a file manager does.
void DropUris(CWendaxDlg& dlg, const std::string& strUriList) {
  QMimeData dropped;
  dropped.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(strUriList));
  const QPoint point = dlg.m_searchList.GetWindow()->geometry().center();
  QDragEnterEvent enter(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &enter);
  QDropEvent drop(QPointF(point), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &drop);
}

}  // namespace

class TestSearchList : public QObject {
  Q_OBJECT

 private slots:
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
  void opensDoubleClickedRows_data();
  void opensDoubleClickedRows();
  void startsTheRealEditorWithTheNameAsOneArgument_data();
  void startsTheRealEditorWithTheNameAsOneArgument();
  void keepsTheBytesOfNames();
  void keepsNamesThatAreNotUtf8FromAddToNextStart_data();
  void keepsNamesThatAreNotUtf8FromAddToNextStart();
  void refusesNamesTheDefaultFileCannotKeep_data();
  void refusesNamesTheDefaultFileCannotKeep();
  void expandsWithoutTheNamesTheDefaultFileCannotKeep();
};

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
  QTest::newRow("type refuses a plain directory") << "docs" << true << false << "*.*"
                                                  << "99" << std::vector<std::string>{} << "*.*";
  QTest::newRow("directory as a path row") << "docs" << false << false << "*.txt"
                                           << "3" << std::vector<std::string>{"docs|*.txt|3"} << "*.txt";
  QTest::newRow("path row keeps an empty mask") << "docs" << false << false << ""
                                                << "1" << std::vector<std::string>{"docs||1"} << "";
  QTest::newRow("directory with a text name passes the type test")
      << "docs.htm" << true << false << "*.*"
      << "2" << std::vector<std::string>{"docs.htm|*.*|2"} << "*.*";
  QTest::newRow("static files with the type test")
      << "docs" << true << true << "*.*"
      << "99" << std::vector<std::string>{"@/docs/a.txt", "@/docs/b.HTM", "@/docs/sub/c.html", "@/docs/sub/deep/e.txt"}
      << "*.*";
  QTest::newRow("static files one level down")
      << "docs" << true << true << "*.*"
      << "1" << std::vector<std::string>{"@/docs/a.txt", "@/docs/b.HTM", "@/docs/sub/c.html"} << "*.*";
  QTest::newRow("static files by mask") << "docs/" << false << true << "*.txt"
                                        << "99" << std::vector<std::string>{"@/docs/a.txt", "@/docs/sub/deep/e.txt"}
                                        << "*.txt";
  QTest::newRow("static files with an empty mask take every file")
      << "docs" << false << true << ""
      << "0" << std::vector<std::string>{"@/docs/README", "@/docs/a.txt", "@/docs/b.HTM", "@/docs/d.csv"} << "*.*";
  QTest::newRow("static files that match nothing") << "docs" << false << true << "*.pdf"
                                                   << "99" << std::vector<std::string>{} << "*.pdf";
}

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
  fixture.Dir().MakeDir("docs.htm");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, checkType);
  fixture.Tick(IDC_STATIC_FILES, staticFiles);
  fixture.Type(IDC_MASK, mask.toStdString());
  fixture.Type(IDC_LEVELS, levels.toStdString());
  fixture.Add(name.toStdString());

  for (std::string& strRow : rows) {
    if (strRow.front() == '@') strRow = fixture.Dir().Path() + strRow.substr(1);
  }
  // A static expansion adds in the walker's order, which follows the
  // directory listing; the set of rows is what counts.
  QCOMPARE(staticFiles ? Sorted(fixture.Rows()) : fixture.Rows(), Sorted(rows));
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
  fixture.Add("notes.txt");
  fixture.Add("NOTES.TXT");
  fixture.Add("notes.txt");
  dlg.OnDropFiles({"NOTES.TXT", "Notes.txt"});  // the second is no file: asked about
  fixture.Platform().FileDialogs().QueueAnswer(
      std::vector<std::string>{fixture.Dir() / "tree/a.txt", fixture.Dir() / "tree/A.txt"});
  fixture.Press(IDC_BROWSE);
  QVERIFY(::chdir(fixture.Dir().Path().c_str()) == 0);  // "..." entered the chosen files' folder
  fixture.Tick(IDC_STATIC_FILES, true);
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

void TestSearchList::keepsRelativeNamesWhereTheyMeanTheSameFile() {
  // The configuration folder's default file is read from any start
  // directory, so a relative name there would mean another file tomorrow.
  QFETCH(bool, configDir);
  CDialogFixture fixture(configDir ? DefaultFilePlace::kConfigDir : DefaultFilePlace::kStartDir);
  for (const char* pszName : {"typed.txt", "dropped.txt", "started.txt", "/abs.txt"}) {
    fixture.Dir().WriteFile(pszName[0] == '/' ? pszName + 1 : pszName, "x\n");
  }
  fixture.Dir().MakeDir("docs");
  const std::string strAbsolute = fixture.Dir() / "abs.txt";
  CWendaxDlg& dlg = fixture.Start({"started.txt"});
  fixture.Add("typed.txt");
  dlg.OnDropFiles({"dropped.txt", strAbsolute});
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add("docs");
  fixture.Platform().MessageBoxes().QueueAnswers({IDYES});
  fixture.Add("later.txt");  // no such file yet: added as typed on Yes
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
  QTest::newRow("Yes still tests the type") << "later/notes" << int(IDYES) << std::vector<std::string>{};
}

void TestSearchList::asksAboutANameThatIsNeither() {
  QFETCH(QString, name);
  QFETCH(int, answer);
  QFETCH(std::vector<std::string>, rows);

  CDialogFixture fixture;
  fixture.Start();
  fixture.Platform().MessageBoxes().QueueAnswers({answer});
  fixture.Add(name.toStdString());
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string(kNotValidText));
  QCOMPARE(fixture.Boxes()[0].strCaption, std::string("Warning"));
  QCOMPARE(fixture.Boxes()[0].style, MB_YESNO | MB_ICONERROR);
  QCOMPARE(fixture.Rows(), rows);

  // An empty File/Path asks nothing and adds nothing.
  fixture.Add("");
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
}

void TestSearchList::selectingARowShowsItsValues() {
  CDialogFixture fixture;
  MakeDocs(fixture);
  fixture.Dir().MakeDir("more");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_MASK, "*.htm");
  fixture.Type(IDC_LEVELS, "4");
  fixture.Add("docs");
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
  dlg.m_searchList.GetWindow()->selectionModel()->clearSelection();
  QCOMPARE(dlg.m_searchList.GetCurSel(), LB_ERR);
  QCOMPARE(fixture.Shown(IDC_FILE_PATH), QStringLiteral("more"));
}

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
  dlg.OnDropFiles({"docs"});
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"docs|*.txt|7"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("1"));
}

void TestSearchList::deletesRows() {
  CDialogFixture fixture;
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  for (const char* pszDir : {"r0", "r1", "r2", "r3", "r4"}) {
    fixture.Dir().MakeDir(pszDir);
    fixture.Add(pszDir);
  }
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("5"));
  fixture.SelectRows({1, 3, 4});
  fixture.Press(IDC_DELETE);
  QCOMPARE(fixture.Rows(), std::vector<std::string>({"r0|*.*|99", "r2|*.*|99"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("2"));
  QCOMPARE(dlg.m_searchList.GetSelCount(), 0);

  // Nothing selected: the rows stay, the counter is written again.
  dlg.m_strFiles = "stale";
  fixture.Press(IDC_DELETE);
  QCOMPARE(fixture.Rows().size(), std::size_t{2});
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("2"));

  fixture.Press(IDC_DELETE_ALL);
  QVERIFY(fixture.Rows().empty());
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("0"));
  fixture.Press(IDC_DELETE_ALL);
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("0"));
}

void TestSearchList::browseAddsTheChosenFilesInOrder() {
  CDialogFixture fixture;
  MakeDocs(fixture);
  fixture.Start();
  const std::string strDocs = fixture.Dir() / "docs";
  fixture.Platform().FileDialogs().QueueAnswer(
      std::vector<std::string>{strDocs + "/b.HTM", strDocs + "/d.csv", strDocs + "/a.txt"});
  fixture.Press(IDC_BROWSE);
  QCOMPARE(fixture.Rows(), std::vector<std::string>({strDocs + "/b.HTM", strDocs + "/a.txt"}));
  QCOMPARE(CurrentDirectory(), strDocs);
  const std::vector<FileDialogRecord>& requests = fixture.Platform().FileDialogs().Records();
  QCOMPARE(requests.size(), std::size_t{1});
  QCOMPARE(requests[0].strFilter, std::string("All types (*.TXT;*.HTM)|*.htm;*.html;*.txt|Text files (*.TXT)|*.txt|"
                                              "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||"));
  QCOMPARE(requests[0].nFlags, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);

  // A relative name typed now is found in the chosen files' folder.
  fixture.Add("sub/c.html");
  QCOMPARE(fixture.Rows().back(), std::string("sub/c.html"));
  QVERIFY(fixture.Boxes().empty());

  // Cancelled: nothing happens.
  fixture.Platform().FileDialogs().QueueAnswer(std::nullopt);
  fixture.Press(IDC_BROWSE);
  QCOMPARE(fixture.Rows().size(), std::size_t{3});
}

void TestSearchList::asksWhenADroppedNameFails_data() {
  QTest::addColumn<int>("failing");  // index of the name that cannot be added
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<std::vector<std::string>>("rows");

  const QString kProceed = QStringLiteral("File/Path could not be set ! Proceed next file ?");
  const QString kAlone = QStringLiteral("File/Path could not be set !");
  QTest::newRow("first fails, Yes") << 0 << int(IDYES) << kProceed << std::vector<std::string>{"one.txt", "two.txt"};
  QTest::newRow("first fails, No") << 0 << int(IDNO) << kProceed << std::vector<std::string>{};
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
  names.insert(names.begin() + failing, "gone/away.txt");
  fixture.Platform().MessageBoxes().QueueAnswers({answer});
  dlg.OnDropFiles(names);

  QCOMPARE(fixture.Rows(), rows);
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string("gone/away.txt"));
  QCOMPARE(QString::fromStdString(fixture.Boxes()[0].strCaption), caption);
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
  dropped.setData(
      QStringLiteral("text/uri-list"),
      QByteArray::fromStdString("file://" + fixture.Dir().Path() + "/docs\r\n" + "https://example.org/page.htm\r\n" +
                                "file://" + fixture.Dir().Path() + "/docs/sub/c.html\r\n"));
  const QPoint point = dlg.m_searchList.GetWindow()->geometry().center();
  QDragEnterEvent enter(point, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(point), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&dlg, &drop);

  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, std::string("https://example.org/page.htm"));
  QCOMPARE(fixture.Boxes()[0].strCaption, std::string("File/Path could not be set ! Proceed next file ?"));
  QCOMPARE(fixture.Rows(),
           std::vector<std::string>({fixture.Dir() / "docs|*.*|99", fixture.Dir() / "docs/sub/c.html"}));
}

void TestSearchList::opensDoubleClickedRows_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<bool>("directory");
  QTest::addColumn<bool>("checkType");
  QTest::addColumn<int>("opened");  // -1 nothing, else the OpenKind

  const int kEditor = static_cast<int>(OpenKind::kTextEditor);
  const int kDesktop = static_cast<int>(OpenKind::kDesktop);
  QTest::newRow("command substitution") << QByteArray("$(touch pwned).txt") << false << true << kEditor;
  QTest::newRow("semicolon") << QByteArray("a;b.txt") << false << true << kEditor;
  QTest::newRow("leading dash") << QByteArray("-n.txt") << false << true << kEditor;
  QTest::newRow("tab") << QByteArray("one\ttwo.txt") << false << true << kEditor;
  QTest::newRow("blanks and quotes") << QByteArray("it's a \"page\".htm") << false << true << kDesktop;
  QTest::newRow("HTML page") << QByteArray("index.HTML") << false << true << kDesktop;
  QTest::newRow("csv without type test") << QByteArray("--help.csv") << false << false << kEditor;
  QTest::newRow("HTML page without type test") << QByteArray("page.htm") << false << false << kEditor;
  QTest::newRow("path row without type test") << QByteArray("docs") << true << false << kEditor;
  QTest::newRow("path row with type test") << QByteArray("docs") << true << true << -1;
}

void TestSearchList::opensDoubleClickedRows() {
  QFETCH(QByteArray, name);
  QFETCH(bool, directory);
  QFETCH(bool, checkType);
  QFETCH(int, opened);

  CDialogFixture fixture;
  const std::string strName = name.toStdString();
  if (directory) {
    fixture.Dir().MakeDir(strName);
  } else {
    fixture.Dir().WriteFile(strName, "x\n");
  }
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  fixture.Tick(IDC_CHECK_TYPE, false);
  QVERIFY(dlg.AddFileOrPath(strName, true));  // the relative name as a drop would give it
  QCOMPARE(fixture.Rows().size(), std::size_t{1});
  fixture.Tick(IDC_CHECK_TYPE, checkType);

  CListBoxWidget* pList = dlg.m_searchList.GetWindow();
  const QPoint point = pList->visualRect(pList->model()->index(0, 0)).center();
  QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseDClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, point);

  const std::vector<OpenRecord>& records = fixture.Platform().FileOpener().Records();
  if (opened < 0) {
    QVERIFY(records.empty());
    return;
  }
  QCOMPARE(records.size(), std::size_t{1});
  QCOMPARE(static_cast<int>(records[0].kind), opened);
  // One argument: the absolute path, byte for byte.
  QCOMPARE(records[0].arguments, std::vector<std::string>({fixture.Dir() / strName}));
}

void TestSearchList::startsTheRealEditorWithTheNameAsOneArgument_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("short option") << QByteArray("-n.txt");
  QTest::newRow("long option") << QByteArray("--help.txt");
  QTest::newRow("command substitution") << QByteArray("$(touch pwned).txt");
  QTest::newRow("back quotes") << QByteArray("`id`.txt");
  QTest::newRow("semicolon") << QByteArray("a;b.txt");
  QTest::newRow("quotes") << QByteArray("a'b\"c.txt");
  QTest::newRow("comment and wildcard") << QByteArray("#x?y.txt");
  QTest::newRow("tab and carriage return") << QByteArray("tab\tand\rreturn.txt");
}

void TestSearchList::startsTheRealEditorWithTheNameAsOneArgument() {
  // The first editor the launcher looks for is a script that writes how
  // many arguments it got and each of them, NUL-separated.
  QFETCH(QByteArray, name);
  const wendax::testing::CTempDir bin;
  const std::string strOut = bin / "arguments";
  const std::string strEditor =
      bin.WriteFile(CFileOpener::TextEditors().front(), "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" > '" + strOut +
                                                            ".part' && mv '" + strOut + ".part' '" + strOut + "'\n");
  QVERIFY(::chmod(strEditor.c_str(), 0755) == 0);
  const CSearchPathFirst path(bin.Path());

  CDialogFixture fixture;
  const std::string strName = name.toStdString();
  fixture.Dir().WriteFile(strName, "x\n");
  fixture.Platform().FileOpener().SetScripted(false);
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  QCOMPARE(dlg.m_bCheckType, 1);
  QVERIFY(dlg.AddFileOrPath(strName, true));
  QCOMPARE(fixture.Rows(), std::vector<std::string>({strName}));

  CListBoxWidget* pList = dlg.m_searchList.GetWindow();
  const QPoint point = pList->visualRect(pList->model()->index(0, 0)).center();
  QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QTest::mouseDClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  QCOMPARE(fixture.Platform().FileOpener().Records().size(), std::size_t{1});
  QCOMPARE(fixture.Platform().FileOpener().Records()[0].strProgram, CFileOpener::TextEditors().front());

  QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(strOut), 10000);
  QCOMPARE(ReadBytes(strOut), std::string("1") + '\0' + (fixture.Dir() / strName) + '\0');
  QVERIFY(!HoldsAFileNamed(fixture.Dir().Path(), "pwned"));
  QVERIFY(!HoldsAFileNamed(bin.Path(), "pwned"));
}

void TestSearchList::keepsTheBytesOfNames() {
  // A name that is not UTF-8 shows in Windows-1252 and keeps its bytes for
  // opening and in File/Path.
  CDialogFixture fixture;
  const std::string strName = "caf\xE9.txt";
  fixture.Dir().WriteFile(strName, "x\n");
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(dlg.AddFileOrPath(strName, false));
  QCOMPARE(dlg.m_searchList.GetWindow()->model()->index(0, 0).data().toString(), QStringLiteral(u"caf\u00E9.txt"));
  fixture.SelectRows({0});
  QCOMPARE(dlg.m_strFilePath, strName);
  dlg.UpdateData(true);
  QCOMPARE(dlg.m_strFilePath, strName);
  fixture.Press(IDC_ADD);  // the same bytes again: already listed
  QCOMPARE(fixture.Rows(), std::vector<std::string>({strName}));
  dlg.OnDblClkSearchList();
  QCOMPARE(fixture.Platform().FileOpener().Records().at(0).arguments,
           std::vector<std::string>({fixture.Dir() / strName}));
}

void TestSearchList::keepsNamesThatAreNotUtf8FromAddToNextStart_data() {
  QTest::addColumn<bool>("dropped");
  QTest::newRow("standing in File/Path, added") << false;
  QTest::newRow("dropped as file: URLs") << true;
}

void TestSearchList::keepsNamesThatAreNotUtf8FromAddToNextStart() {
  // A file named in Windows-1252 and a directory whose name is the byte
  // 0xFF: shown readably, searched, saved and read back with their bytes.
  QFETCH(bool, dropped);
  CDialogFixture fixture;
  const std::string strFile = fixture.Dir().WriteFile("caf\xE9.txt", "a fuzzy search\n");
  const std::string strDir = fixture.Dir() / "\xFF";
  const std::string strInner = fixture.Dir().WriteFile("\xFF/inner.txt", "fuzzy search\n");
  const QString dir = QString::fromStdString(fixture.Dir().Path());
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_MASK, "*.txt");
  if (dropped) {
    DropUris(dlg, "file://" + fixture.Dir().Path() + "/caf%E9.txt\r\nfile://" + fixture.Dir().Path() + "/%FF\r\n");
  } else {
    // No keyboard types these bytes; File/Path holds them as selecting a
    // row puts them there.
    for (const std::string& strName : {strFile, strDir}) {
      dlg.UpdateData(true);
      dlg.m_strFilePath = strName;
      dlg.UpdateData(false);
      fixture.Press(IDC_ADD);
    }
  }
  QVERIFY(fixture.Boxes().empty());
  const std::vector<std::string> kRows = {strFile, strDir + "|*.txt|99"};
  const QStringList kShown = {dir + QStringLiteral(u"/caf\u00E9.txt"), dir + QStringLiteral(u"/\u00FF")};
  QCOMPARE(fixture.Rows(), kRows);
  QCOMPARE(ShownRows(dlg), kShown);

  fixture.Type(IDC_SEARCH_TEXT, "fuzzy search");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  std::vector<std::string> hitFiles;
  QStringList shownHitFiles;
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    hitFiles.push_back(dlg.m_resultList.GetHitRecord(nRow).strFile);
    shownHitFiles << dlg.m_resultList.GetWindow()->model()->index(nRow, 1).data().toString();
  }
  QCOMPARE(Sorted(hitFiles), Sorted({strFile, strInner}));
  shownHitFiles.sort();
  QCOMPARE(shownHitFiles, QStringList({kShown[0], kShown[1] + QStringLiteral("/inner.txt")}));

  fixture.Press(IDCANCEL);
  QCOMPARE(ReadBytes(dlg.DefaultFilePath()),
           "Wendax 0.21 Defaultfile\r\nfuzzy search\r\n5000\r\n0\r\n0\r\n0\r\n*.txt\r\n99\r\n" + strFile +
               "\r\n\r\n\r\n" + strDir + "\r\n*.txt\r\n99");

  fixture.EndDialog();
  CWendaxDlg& next = fixture.Start();
  QCOMPARE(fixture.Rows(), kRows);
  QCOMPARE(ShownRows(next), kShown);
}

void TestSearchList::refusesNamesTheDefaultFileCannotKeep_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QByteArray>("name");
  for (const char* pszHow : {"typed", "dropped", "chosen"}) {
    QTest::addRow("%s, line feed", pszHow) << pszHow << QByteArray("x\ny.txt");
    QTest::addRow("%s, 0x1A", pszHow) << pszHow << QByteArray("x\x1Ay.txt");
  }
}

void TestSearchList::refusesNamesTheDefaultFileCannotKeep() {
  // Saved, the name would be two lines (the second read back as a mask),
  // or the end of the file's text and of every later row.
  QFETCH(QString, how);
  QFETCH(QByteArray, name);
  CDialogFixture fixture;
  const std::string strFile = fixture.Dir().WriteFile(name.toStdString(), "x\n");
  CWendaxDlg& dlg = fixture.Start();
  if (how == "typed") {
    fixture.Add(strFile);
  } else if (how == "dropped") {
    DropUris(dlg, "file://" + QUrl::toPercentEncoding(QString::fromStdString(strFile), "/").toStdString() + "\r\n");
  } else {
    fixture.Platform().FileDialogs().QueueAnswer(std::vector<std::string>{strFile});
    fixture.Press(IDC_BROWSE);
  }
  QVERIFY(fixture.Rows().empty());
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  const MessageBoxRecord& box = fixture.Boxes()[0];
  QCOMPARE(box.strCaption, std::string("File/Path could not be set !"));
  QCOMPARE(box.style, MB_OK | MB_ICONERROR);
  std::string strShown = strFile;
  strShown.replace(strShown.find(name.contains('\n') ? '\n' : '\x1A'), 1, name.contains('\n') ? "\\x0A" : "\\x1A");
  QCOMPARE(box.strText,
           "This name cannot be kept in the defaultfile (a line feed or the byte 0x1A in a name would "
           "change the file's lines), so it was not added:\n" +
               strShown);
}

void TestSearchList::expandsWithoutTheNamesTheDefaultFileCannotKeep() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("docs/a.txt", "x\n");
  fixture.Dir().WriteFile("docs/b\nc.txt", "x\n");
  for (int n = 0; n < 12; ++n) fixture.Dir().WriteFile("docs/sub/z" + std::to_string(n) + "\x1A.txt", "x\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_STATIC_FILES, true);
  QVERIFY(dlg.AddFileOrPath("docs", true));
  QCOMPARE(fixture.Rows(), std::vector<std::string>({fixture.Dir() / "docs/a.txt"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("1"));
  // One message for all of them, naming the first ten.
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  const std::string& strText = fixture.Boxes()[0].strText;
  QVERIFY2(strText.rfind("13 names cannot be kept in the defaultfile", 0) == 0, strText.c_str());
  QVERIFY2(strText.find("\n... and 3 more") != std::string::npos, strText.c_str());
  QCOMPARE(std::count(strText.begin(), strText.end(), '\n'), std::ptrdiff_t{11});
}

QTEST_MAIN(TestSearchList)
#include "tst_search_list.moc"
