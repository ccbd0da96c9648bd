// What the search list's names lead to: double clicks that hand the
// absolute path to the launcher and the real editor; names that are not
// UTF-8, kept byte for byte from adding through the search and the default
// file to the next start; and names that the default file could not keep (a
// line feed, a 0x1A), refused with a message however they come.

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

// Names are handled here as raw bytes: the data columns use QByteArray, and expected values are
// compared as std::string, while the text on screen is checked separately as QString. The tests
// put a file or directory with an awkward name into a temporary directory, add it by a direct
// call, through File/Path, by a drop or with "...", and follow it to where it is used. That is the
// launcher's record, the argument list of a real process, the result list or the saved default
// file. Where a name is refused, the tests check instead that no row appears and that one message
// shows the name in readable form.
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestSearchListNames : public QObject {
  Q_OBJECT

 private slots:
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

void TestSearchListNames::opensDoubleClickedRows_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<bool>("directory");
  QTest::addColumn<bool>("checkType");
  QTest::addColumn<int>("opened");  // -1 nothing, else the OpenKind

  // The kinds are cast to int so that -1 can stand in the same column for a double click that
  // opens nothing.
  const int kEditor = static_cast<int>(OpenKind::kTextEditor);
  const int kDesktop = static_cast<int>(OpenKind::kDesktop);
  QTest::newRow("command substitution") << QByteArray("$(touch pwned).txt") << false << true << kEditor;
  QTest::newRow("semicolon") << QByteArray("a;b.txt") << false << true << kEditor;
  QTest::newRow("leading dash") << QByteArray("-n.txt") << false << true << kEditor;
  QTest::newRow("tab") << QByteArray("one\ttwo.txt") << false << true << kEditor;
  QTest::newRow("blanks and quotes") << QByteArray("it's a \"page\".htm") << false << true << kDesktop;
  QTest::newRow("HTML page") << QByteArray("index.HTML") << false << true << kDesktop;
  QTest::newRow("csv without type test") << QByteArray("--help.csv") << false << false << kEditor;
  // Without the type test even an HTML page goes to the editor; with it, as in the index.HTML
  // case, the page goes to the desktop.
  QTest::newRow("HTML page without type test") << QByteArray("page.htm") << false << false << kEditor;
  QTest::newRow("path row without type test") << QByteArray("docs") << true << false << kEditor;
  // The same path row that is handed to the editor without the type test opens nothing with it.
  QTest::newRow("path row with type test") << QByteArray("docs") << true << true << -1;
}

void TestSearchListNames::opensDoubleClickedRows() {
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
  // The click position below comes from the row's rectangle on screen, so the window has to be up
  // and laid out first.
  QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  // The type test is off while adding, so that "docs" and "--help.csv" get into the list at all.
  // The value under test is set afterwards, because here it must act on opening and not on adding.
  fixture.Tick(IDC_CHECK_TYPE, false);
  QVERIFY(dlg.AddFileOrPath(strName, true));  // the relative name as a drop would give it
  QCOMPARE(fixture.Rows().size(), std::size_t{1});
  fixture.Tick(IDC_CHECK_TYPE, checkType);

  CListBoxWidget* pList = dlg.m_searchList.GetWindow();
  // visualRect() answers in the viewport's coordinates, so the clicks have to go to the viewport
  // and not to the list widget itself.
  const QPoint point = pList->visualRect(pList->model()->index(0, 0)).center();
  // A user's double click begins with an ordinary click, so one is sent first.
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

void TestSearchListNames::startsTheRealEditorWithTheNameAsOneArgument_data() {
  QTest::addColumn<QByteArray>("name");
  // The names all end in .txt, so they pass the type test and are opened in the editor. What
  // varies is the characters that a shell or an option parser would act on.
  QTest::newRow("short option") << QByteArray("-n.txt");
  QTest::newRow("long option") << QByteArray("--help.txt");
  QTest::newRow("command substitution") << QByteArray("$(touch pwned).txt");
  QTest::newRow("back quotes") << QByteArray("`id`.txt");
  QTest::newRow("semicolon") << QByteArray("a;b.txt");
  QTest::newRow("quotes") << QByteArray("a'b\"c.txt");
  QTest::newRow("comment and wildcard") << QByteArray("#x?y.txt");
  QTest::newRow("tab and carriage return") << QByteArray("tab\tand\rreturn.txt");
}

void TestSearchListNames::startsTheRealEditorWithTheNameAsOneArgument() {
  // The first editor the launcher looks for is a script that writes how
  // many arguments it got and each of them, NUL-separated.
  QFETCH(QByteArray, name);
  const wendax::testing::CTempDir bin;
  const std::string strOut = bin / "arguments";
  // The script writes to a ".part" file and renames it at the end, so the output file appears only
  // when it is complete. Without the rename the wait below could end on a half-written file.
  const std::string strEditor =
      bin.WriteFile(CFileOpener::TextEditors().front(), "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" > '" + strOut +
                                                            ".part' && mv '" + strOut + ".part' '" + strOut + "'\n");
  // Without the execute bit the script could not be started as a program.
  QVERIFY(::chmod(strEditor.c_str(), 0755) == 0);
  const CSearchPathFirst path(bin.Path());

  CDialogFixture fixture;
  const std::string strName = name.toStdString();
  fixture.Dir().WriteFile(strName, "x\n");
  // From here the launcher really starts the program, and still keeps the record that is checked
  // below.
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

  // The editor runs as a separate process and may finish after the double click has returned, so
  // its output is polled for, up to ten seconds.
  QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(strOut), 10000);
  // For "-n.txt" the bytes are "1", NUL, the absolute path, NUL. A name split at blanks or quotes
  // would change the count, and since the path starts with a slash, the leading dash cannot pass
  // for an option.
  QCOMPARE(ReadBytes(strOut), std::string("1") + '\0' + (fixture.Dir() / strName) + '\0');
  // Had a shell evaluated "$(touch pwned).txt", a file of that name would now exist. Both
  // directories are searched for it.
  QVERIFY(!HoldsAFileNamed(fixture.Dir().Path(), "pwned"));
  QVERIFY(!HoldsAFileNamed(bin.Path(), "pwned"));
}

void TestSearchListNames::keepsTheBytesOfNames() {
  // A name that is not UTF-8 shows in Windows-1252 and keeps its bytes for
  // opening and in File/Path.
  CDialogFixture fixture;
  // In UTF-8 the byte 0xE9 must be followed by continuation bytes, and a full stop is none, so the
  // name is not valid UTF-8.
  const std::string strName = "caf\xE9.txt";
  fixture.Dir().WriteFile(strName, "x\n");
  CWendaxDlg& dlg = fixture.Start();
  QVERIFY(dlg.AddFileOrPath(strName, false));
  QCOMPARE(dlg.m_searchList.GetWindow()->model()->index(0, 0).data().toString(), QStringLiteral(u"caf\u00E9.txt"));
  fixture.SelectRows({0});
  QCOMPARE(dlg.m_strFilePath, strName);
  // This reads the field back into the member. The field shows "é", which plain UTF-8 encoding
  // would turn into the two bytes C3 A9; the single byte E9 has to come back.
  dlg.UpdateData(true);
  QCOMPARE(dlg.m_strFilePath, strName);
  fixture.Press(IDC_ADD);  // the same bytes again: already listed
  QCOMPARE(fixture.Rows(), std::vector<std::string>({strName}));
  dlg.OnDblClkSearchList();
  QCOMPARE(fixture.Platform().FileOpener().Records().at(0).arguments,
           std::vector<std::string>({fixture.Dir() / strName}));
}

void TestSearchListNames::keepsNamesThatAreNotUtf8FromAddToNextStart_data() {
  QTest::addColumn<bool>("dropped");
  QTest::newRow("standing in File/Path, added") << false;
  QTest::newRow("dropped as file: URLs") << true;
}

void TestSearchListNames::keepsNamesThatAreNotUtf8FromAddToNextStart() {
  // A file named in Windows-1252 and a directory whose name is the byte
  // 0xFF: shown readably, searched, saved and read back with their bytes.
  QFETCH(bool, dropped);
  CDialogFixture fixture;
  const std::string strFile = fixture.Dir().WriteFile("caf\xE9.txt", "a fuzzy search\n");
  // The byte 0xFF occurs nowhere in valid UTF-8; in Windows-1252 it shows as "ÿ", which is the
  // text expected further down.
  const std::string strDir = fixture.Dir() / "\xFF";
  const std::string strInner = fixture.Dir().WriteFile("\xFF/inner.txt", "fuzzy search\n");
  const QString dir = QString::fromStdString(fixture.Dir().Path());
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_MASK, "*.txt");
  if (dropped) {
    // %E9 and %FF stand for single raw bytes. Decoding them as UTF-8 text would lose them.
    DropUris(dlg, "file://" + fixture.Dir().Path() + "/caf%E9.txt\r\nfile://" + fixture.Dir().Path() + "/%FF\r\n");
  } else {
    // No keyboard types these bytes; File/Path holds them as selecting a
    // row puts them there.
    for (const std::string& strName : {strFile, strDir}) {
      // UpdateData moves all fields at once, so the typed mask is read into the members first.
      // Otherwise writing them back for the new name could overwrite it with an old value.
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
    // The record must hold the file's own bytes, while column 1 of the same row holds the readable
    // text, so the two are collected and compared apart.
    hitFiles.push_back(dlg.m_resultList.GetHitRecord(nRow).strFile);
    shownHitFiles << dlg.m_resultList.GetWindow()->model()->index(nRow, 1).data().toString();
  }
  // The directory's hit is the file inside it, found through a path that contains the byte 0xFF.
  // Both sides are sorted, as the order of hits is not under test.
  QCOMPARE(Sorted(hitFiles), Sorted({strFile, strInner}));
  shownHitFiles.sort();
  QCOMPARE(shownHitFiles, QStringList({kShown[0], kShown[1] + QStringLiteral("/inner.txt")}));

  fixture.Press(IDCANCEL);
  // Closing with Cancel has written the default file. Each listed name takes three lines: the file
  // has its name and two empty lines, the directory has its name, "*.txt" and "99". The last line
  // has no line end.
  QCOMPARE(ReadBytes(dlg.DefaultFilePath()),
           "Wendax 0.21 Defaultfile\r\nfuzzy search\r\n5000\r\n0\r\n0\r\n0\r\n*.txt\r\n99\r\n" + strFile +
               "\r\n\r\n\r\n" + strDir + "\r\n*.txt\r\n99");

  fixture.EndDialog();
  CWendaxDlg& next = fixture.Start();
  // The second start reads its rows from the saved file alone, so equal rows show that the bytes
  // survived both writing and reading.
  QCOMPARE(fixture.Rows(), kRows);
  QCOMPARE(ShownRows(next), kShown);
}

void TestSearchListNames::refusesNamesTheDefaultFileCannotKeep_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QByteArray>("name");
  for (const char* pszHow : {"typed", "dropped", "chosen"}) {
    QTest::addRow("%s, line feed", pszHow) << pszHow << QByteArray("x\ny.txt");
    // The hex escape ends at "y" because that is no hex digit; a letter from a to f in its place
    // would become part of the escape.
    QTest::addRow("%s, 0x1A", pszHow) << pszHow << QByteArray("x\x1Ay.txt");
  }
}

void TestSearchListNames::refusesNamesTheDefaultFileCannotKeep() {
  // Saved, the name would be two lines (the second read back as a mask),
  // or the end of the file's text and of every later row.
  QFETCH(QString, how);
  QFETCH(QByteArray, name);
  CDialogFixture fixture;
  // The file really exists, so the refusal can only come from the name and not from the question
  // about missing files.
  const std::string strFile = fixture.Dir().WriteFile(name.toStdString(), "x\n");
  CWendaxDlg& dlg = fixture.Start();
  if (how == "typed") {
    fixture.Add(strFile);
  } else if (how == "dropped") {
    // Percent-encoding turns the line feed into %0A; left raw, it would split the address into two
    // lines of the list. The slash is exempt so that the path keeps its parts.
    DropUris(dlg, "file://" + QUrl::toPercentEncoding(QString::fromStdString(strFile), "/").toStdString() + "\r\n");
  } else {
    fixture.Platform().FileDialogs().QueueAnswer(std::vector<std::string>{strFile});
    fixture.Press(IDC_BROWSE);
  }
  QVERIFY(fixture.Rows().empty());
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  const MessageBoxRecord& box = fixture.Boxes()[0];
  QCOMPARE(box.strCaption, std::string("File/Path could not be set !"));
  // There is nothing to decide here, so the box has only an OK button, unlike the Yes and No of a
  // dropped name that is missing.
  QCOMPARE(box.style, MB_OK | MB_ICONERROR);
  std::string strShown = strFile;
  // The message spells the byte out in four visible characters: the line feed in "x\ny.txt" is
  // shown as \x0A between "x" and "y.txt".
  strShown.replace(strShown.find(name.contains('\n') ? '\n' : '\x1A'), 1, name.contains('\n') ? "\\x0A" : "\\x1A");
  QCOMPARE(box.strText,
           "This name cannot be kept in the defaultfile (a line feed or the byte 0x1A in a name would "
           "change the file's lines), so it was not added:\n" +
               strShown);
}

void TestSearchListNames::expandsWithoutTheNamesTheDefaultFileCannotKeep() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("docs/a.txt", "x\n");
  fixture.Dir().WriteFile("docs/b\nc.txt", "x\n");
  // Twelve names with 0x1A, z0 to z11, and the one with a line feed make the 13 that the message
  // counts. That is three more than it lists.
  for (int n = 0; n < 12; ++n) fixture.Dir().WriteFile("docs/sub/z" + std::to_string(n) + "\x1A.txt", "x\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_STATIC_FILES, true);
  QVERIFY(dlg.AddFileOrPath("docs", true));
  // The refused names do not stop the expansion: a.txt is still added.
  QCOMPARE(fixture.Rows(), std::vector<std::string>({fixture.Dir() / "docs/a.txt"}));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("1"));
  // One message for all of them, naming the first ten.
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  const std::string& strText = fixture.Boxes()[0].strText;
  QVERIFY2(strText.rfind("13 names cannot be kept in the defaultfile", 0) == 0, strText.c_str());
  QVERIFY2(strText.find("\n... and 3 more") != std::string::npos, strText.c_str());
  // Ten names and the closing "... and 3 more" each start a new line, which makes 11 line feeds.
  // The sum holds for any listing order only if the line feed inside "b\nc.txt" is spelled out.
  QCOMPARE(std::count(strText.begin(), strText.end(), '\n'), std::ptrdiff_t{11});
}

QTEST_MAIN(TestSearchListNames)
#include "tst_search_list_names.moc"
