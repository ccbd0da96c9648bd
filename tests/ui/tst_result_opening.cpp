// Opening a result row, with the message boxes scripted: at its line by
// Enter and by a double click, as one argument vector for names with any
// bytes and for each way of naming the line (the launcher scripted); the
// default without an open command; and, with the launcher for real, a
// command that cannot start and a desktop opener that fails after it has
// started.

#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "../support/search_path.h"
#include "desktop/file_opener.h"
#include "dialog_fixture.h"
#include "result_actions_fixture.h"
#include "ui/result_actions.h"

using namespace wendax;
using namespace wendax::testing;

Q_DECLARE_METATYPE(Words)

class TestResultOpening : public QObject {
  Q_OBJECT

 private slots:
  void opensTheRowAtItsLine_data();
  void opensTheRowAtItsLine();
  void opensAfterALongLineAtTheLineAnEditorCounts();
  void opensWithoutAnOpenCommand_data();
  void opensWithoutAnOpenCommand();
  void saysWhyTheCommandCannotStart();
  void saysWhenTheDesktopOpenerFails_data();
  void saysWhenTheDesktopOpenerFails();
};

void TestResultOpening::opensTheRowAtItsLine_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("command");
  QTest::addColumn<Words>("started");  // "@" stands for the file's absolute path
  // A name with a line feed can only be found below a path row; the
  // others are typed, relative, as file rows: "-n.txt" among them.
  const QByteArray kNames[] = {"with space.txt", "it's \"q\".txt", "$(touch pwned).txt", "-n.txt", "docs/a\nb.txt"};
  for (const QByteArray& name : kNames) {
    const QByteArray tag = name.toPercentEncoding();
    QTest::addRow("gedit, %s", tag.constData()) << name << "gedit +%l %f" << Words{"gedit", "+2", "@"};
    QTest::addRow("kate, %s", tag.constData()) << name << "kate --line %l %f" << Words{"kate", "--line", "2", "@"};
    QTest::addRow("code, %s", tag.constData()) << name << "code --goto %f:%l" << Words{"code", "--goto", "@:2"};
    QTest::addRow("xterm, %s", tag.constData())
        << name << "xterm -e vim +%l %f" << Words{"xterm", "-e", "vim", "+2", "@"};
  }
  // Quotes and commas are the command's own, not the settings file's.
  QTest::addRow("quotes") << QByteArray("a.txt") << "rec \"a b\" '+%l' %f" << Words{"rec", "a b", "+2", "@"};
  QTest::addRow("a comma") << QByteArray("a.txt") << "rec a,b %f" << Words{"rec", "a,b", "@"};
}

void TestResultOpening::opensTheRowAtItsLine() {
  QFETCH(QByteArray, name);
  QFETCH(QString, command);
  QFETCH(Words, started);
  CDialogFixture fixture;
  const std::string strName = name.toStdString();
  const std::string strPath = fixture.Dir().WriteFile(strName, "nothing here\nhello world\n");
  CWendaxDlg& dlg = fixture.Start();
  dlg.UserSettings().SetOpenCommand(command.toStdString());
  if (strName.find('\n') != std::string::npos) {
    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Add("docs");
  } else {
    fixture.Add(strName);
  }
  QCOMPARE(dlg.m_searchList.GetCount(), 1);
  QVERIFY(Search(fixture, "hello world"));
  QCOMPARE(dlg.m_resultList.GetItemCount(), 1);

  // Enter on the row, then a double click on it: the same program with
  // the same arguments, the file's absolute path whole in its word.
  ClickRow(dlg, 0);
  QTest::keyClick(&ListOf(dlg), Qt::Key_Return);
  QVERIFY(!dlg.IsRunning());  // Enter on a row starts no search
  QTest::mouseDClick(ListOf(dlg).viewport(), Qt::LeftButton, {}, ListOf(dlg).RowBounds(0).center());
  const std::vector<OpenRecord>& records = fixture.Platform().FileOpener().Records();
  QCOMPARE(records.size(), std::size_t{2});
  for (const OpenRecord& record : records) {
    QVERIFY(record.kind == OpenKind::kOpenCommand);
    QCOMPARE(record.nLine, std::int64_t{2});
    QCOMPARE(Started(record), WithPath(started, strPath));
  }
  QVERIFY(fixture.Boxes().empty());
  QVERIFY(dlg.RunStatus()->text().startsWith(QStringLiteral("Opened: ") + QString::fromStdString(started.front())));
}

void TestResultOpening::opensAfterALongLineAtTheLineAnEditorCounts() {
  // A line of 1,200 bytes is three reads: the hit after it is read 4, on
  // the file's line 2.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("long.txt", std::string(1200, 'x') + "\nhello world\n");
  fixture.Dir().WriteFile("short.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  dlg.UserSettings().SetOpenCommand("gedit +%l %f");
  fixture.Add("long.txt");
  fixture.Add("short.txt");
  QVERIFY(Search(fixture, "hello world"));
  QCOMPARE(dlg.m_resultList.GetItemCount(), 2);
  QCOMPARE(dlg.m_resultList.GetItemText(0, RESULT_COLUMN_FILE), std::string("long.txt"));
  QCOMPARE(dlg.m_resultList.GetItemText(0, RESULT_COLUMN_LINE), std::string("4"));

  ClickRow(dlg, 0);
  QTest::keyClick(&ListOf(dlg), Qt::Key_Return);
  const std::vector<OpenRecord>& records = fixture.Platform().FileOpener().Records();
  QCOMPARE(records.size(), std::size_t{1});
  QCOMPARE(records[0].nLine, std::int64_t{2});
  QCOMPARE(Started(records[0]), (Words{"gedit", "+2", fixture.Dir() / "long.txt"}));

  // Said where the two numbers differ, and only there.
  const QAbstractItemModel& model = *ListOf(dlg).model();
  for (int nCol = 0; nCol < model.columnCount(); ++nCol) {
    QCOMPARE(model.index(0, nCol).data(Qt::ToolTipRole).toString(),
             QStringLiteral("long.txt\nLine 2 in the file, as an editor counts; the Line column counts reads of at "
                            "most 511 bytes"));
    QCOMPARE(model.index(1, nCol).data(Qt::ToolTipRole).toString(), QStringLiteral("short.txt"));
  }
  QCOMPARE(dlg.ResultActions()->ExplainTitle(0), std::string("Explain score: 100.0 % in long.txt, line 4 (line 2 in "
                                                             "the file)"));
  QCOMPARE(dlg.ResultActions()->ExplainTitle(1), std::string("Explain score: 100.0 % in short.txt, line 1"));
}

void TestResultOpening::opensWithoutAnOpenCommand_data() {
  QTest::addColumn<QString>("desktopId");  // the desktop's default for plain text
  QTest::addColumn<bool>("editorOnPath");  // whether its program is on the search path
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("command");  // the open command
  QTest::addColumn<int>("kind");
  QTest::addColumn<Words>("started");
  const int kLine = static_cast<int>(OpenKind::kLineEditor);
  const int kDesktop = static_cast<int>(OpenKind::kDesktop);
  QTest::newRow("the desktop's editor, told the line") << "org.gnome.gedit.desktop" << true << "a.txt"
                                                       << "" << kLine << Words{"gedit", "+2", "@"};
  QTest::newRow("the desktop's editor, not installed") << "org.gnome.gedit.desktop" << false << "a.txt"
                                                       << "" << kDesktop << Words{"xdg-open", "@"};
  QTest::newRow("an editor whose line syntax is not known") << "org.xfce.mousepad.desktop" << true << "a.txt"
                                                            << "" << kDesktop << Words{"xdg-open", "@"};
  QTest::newRow("no default editor") << "" << false << "a.txt"
                                     << "" << kDesktop << Words{"xdg-open", "@"};
  QTest::newRow("HTML in the browser, open command or not") << "org.gnome.gedit.desktop" << true << "page.htm"
                                                            << "gedit +%l %f" << kDesktop << Words{"xdg-open", "@"};
}

void TestResultOpening::opensWithoutAnOpenCommand() {
  QFETCH(QString, desktopId);
  QFETCH(bool, editorOnPath);
  QFETCH(QString, file);
  QFETCH(QString, command);
  QFETCH(int, kind);
  QFETCH(Words, started);
  CDialogFixture fixture;
  const std::string strPath = fixture.Dir().WriteFile(file.toStdString(), "nothing here\nhello world\n");
  // The programs on the search path: the editor, when it is installed.
  const std::string strBin = fixture.Dir().MakeDir("bin");
  for (const char* pszEditor : {"gedit", "mousepad"}) {
    if (!editorOnPath) break;
    const std::string strEditor = fixture.Dir().WriteFile(std::string("bin/") + pszEditor, "#!/bin/sh\n");
    QVERIFY(::chmod(strEditor.c_str(), 0755) == 0);
  }
  const wendax::testing::CSearchPath searchPath(strBin);
  fixture.Platform().FileOpener().SetDefaultTextApplication(desktopId.toStdString());
  CWendaxDlg& dlg = fixture.Start();
  dlg.UserSettings().SetOpenCommand(command.toStdString());
  fixture.Add(file.toStdString());
  QVERIFY(Search(fixture, "hello world"));
  ClickRow(dlg, 0);
  dlg.ResultActions()->OnOpen();
  const std::vector<OpenRecord>& records = fixture.Platform().FileOpener().Records();
  QCOMPARE(records.size(), std::size_t{1});
  QCOMPARE(static_cast<int>(records[0].kind), kind);
  QCOMPARE(Started(records[0]), WithPath(started, strPath));
}

void TestResultOpening::saysWhyTheCommandCannotStart() {
  // The launcher for real: the command's program is not there.
  CDialogFixture fixture;
  const std::string strPath = fixture.Dir().WriteFile("a.txt", "hello world\n");
  fixture.Platform().FileOpener().SetScripted(false);
  CWendaxDlg& dlg = fixture.Start();
  dlg.UserSettings().SetOpenCommand("wendax-no-such-editor +%l %f");
  fixture.Add("a.txt");
  QVERIFY(Search(fixture, "hello world"));
  ClickRow(dlg, 0);
  QTest::keyClick(&ListOf(dlg), Qt::Key_Enter);
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, "The file could not be opened:\nwendax-no-such-editor +1 " + strPath +
                                           "\nno executable program of that name was found");
  QCOMPARE(fixture.Boxes()[0].strCaption, std::string("Open"));
  QCOMPARE(fixture.Boxes()[0].style, MB_OK | MB_ICONERROR);
  QCOMPARE(dlg.RunStatus()->text(), QStringLiteral("Not opened: a.txt"));
}

void TestResultOpening::saysWhenTheDesktopOpenerFails_data() {
  QTest::addColumn<QString>("what");   // "folder": Open containing folder; "file": Open, with no editor known
  QTest::addColumn<int>("status");     // the stand-in opener's exit status
  QTest::addColumn<bool>("watching");  // whether its status still counts as the opener's when it comes
  QTest::addColumn<QString>("box");    // "" for none
  QTest::newRow("folder, the program failed") << "folder" << 4 << true
                                              << "The folder could not be opened:\nxdg-open @docs\nxdg-open ended with "
                                                 "status 4: the program that was to open it failed";
  QTest::newRow("file, the program failed")
      << "file" << 4 << true
      << "The file could not be opened:\nxdg-open @docs/a.txt\nxdg-open ended with status 4: the program that "
         "was to open it failed";
  QTest::newRow("folder, no program for it")
      << "folder" << 3 << true
      << "The folder could not be opened:\nxdg-open @docs\nxdg-open ended with status 3: no program to open it with "
         "was found";
  QTest::newRow("folder, opened") << "folder" << 0 << true << "";
  QTest::newRow("folder, a late status is the application's") << "folder" << 4 << false << "";
}

void TestResultOpening::saysWhenTheDesktopOpenerFails() {
  // A real opener program, the only one on the search path: it notes its
  // arguments and ends with the status of the row. Its failure comes after
  // it has started, and is said then.
  QFETCH(QString, what);
  QFETCH(int, status);
  QFETCH(bool, watching);
  QFETCH(QString, box);
  CDialogFixture fixture;
  fixture.Dir().WriteFile("docs/a.txt", "hello world\n");
  const std::string strBin = fixture.Dir() / "bin";
  const std::string strOpener =
      fixture.Dir().WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + fixture.Dir() / "opened" +
                                                  "\"\nexit " + std::to_string(status) + "\n");
  QVERIFY(::chmod(strOpener.c_str(), 0755) == 0);
  const wendax::testing::CSearchPath path(strBin);
  CFileOpener& opener = fixture.Platform().FileOpener();
  opener.SetScripted(false);
  opener.SetOpenerWatchedFor(watching ? std::chrono::steady_clock::duration(std::chrono::hours(1))
                                      : std::chrono::steady_clock::duration::zero());
  CWendaxDlg& dlg = fixture.Start();
  fixture.Add("docs/a.txt");
  QVERIFY(Search(fixture, "hello world"));
  ClickRow(dlg, 0);
  const std::string strTarget = what == "folder" ? fixture.Dir() / "docs" : fixture.Dir() / "docs/a.txt";
  if (what == "folder") {
    dlg.ResultActions()->OnOpenFolder();
  } else {
    dlg.ResultActions()->OnOpen();
  }
  // Started: nothing to say yet, until the opener has ended.
  QVERIFY(fixture.Boxes().empty());
  QCOMPARE(dlg.RunStatus()->text(), QString::fromStdString("Opened: xdg-open " + strTarget));
  QVERIFY(QTest::qWaitFor([&opener] { return !opener.IsWatching(); }, 60000));
  QCOMPARE(ReadBytes(fixture.Dir() / "opened"), strTarget + "\n");
  if (box.isEmpty()) {
    QVERIFY(fixture.Boxes().empty());
    QCOMPARE(dlg.RunStatus()->text(), QString::fromStdString("Opened: xdg-open " + strTarget));
    return;
  }
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(QString::fromStdString(fixture.Boxes()[0].strText),
           QString(box).replace(QLatin1Char('@'), QString::fromStdString(fixture.Dir().Path() + "/")));
  QCOMPARE(fixture.Boxes()[0].style, MB_OK | MB_ICONERROR);
  QCOMPARE(dlg.RunStatus()->text(),
           QString::fromStdString("Not opened: " + (what == "folder" ? strTarget : std::string("docs/a.txt"))));
}

QTEST_MAIN(TestResultOpening)
#include "tst_result_opening.moc"
