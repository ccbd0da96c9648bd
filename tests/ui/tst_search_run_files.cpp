// The files a search run reaches: the names of the directory a path row
// opens, FIFOs passed over, files that could not be read counted apart,
// and links to directories followed as the window menu says.

#include <QRegularExpression>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "search_run_fixture.h"

using namespace wendax;
using namespace wendax::testing;

Q_DECLARE_METATYPE(std::vector<std::string>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestSearchRunFiles : public QObject {
  Q_OBJECT

 private slots:
  void namesTheFilesOfTheDirectoryAPathRowOpens();
  void passesOverAFifo();
  void countsTheFilesThatCouldNotBeRead();
  void followsLinksToDirectoriesAsTheMenuSays();
};

void TestSearchRunFiles::namesTheFilesOfTheDirectoryAPathRowOpens() {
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
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultRows(dlg),
           std::vector<std::string>({"100.0|" + fixture.Dir() / "r/real/only.txt" + "|hello world ONLY|1",
                                     "100.0|" + fixture.Dir() / "r/real/same.txt" + "|hello world REAL|1"}));
  QVERIFY(fixture.Boxes().empty());
}

void TestSearchRunFiles::passesOverAFifo() {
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
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|plain.txt|hello world|1"}));
  QCOMPARE(fixture.Shown(IDC_FOUND), QStringLiteral("1"));
}

void TestSearchRunFiles::countsTheFilesThatCouldNotBeRead() {
  // Rows whose files went away after they were added, and a FIFO (not
  // read): counted apart from the file searched, the first named in the
  // status line with the reason, all of them in its tooltip.
  CDialogFixture fixture;
  fixture.Dir().WriteFile("plain.txt", "hello world\n");
  QVERIFY(::mkfifo((fixture.Dir() / "pipe.txt").c_str(), 0644) == 0);
  for (const char* pszName : {"gone1.txt", "gone2.txt", "gone3.txt"}) fixture.Dir().WriteFile(pszName, "x\n");
  CWendaxDlg& dlg = fixture.Start();
  for (const char* pszName : {"gone1.txt", "plain.txt", "pipe.txt", "gone2.txt", "gone3.txt"}) fixture.Add(pszName);
  for (const char* pszName : {"gone1.txt", "gone2.txt", "gone3.txt"}) std::filesystem::remove(fixture.Dir() / pszName);
  fixture.Type(IDC_SEARCH_TEXT, "hello world");
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultRows(dlg), std::vector<std::string>({"100.0|plain.txt|hello world|1"}));
  const QString status = dlg.RunStatus()->text();
  QVERIFY2(QRegularExpression(QStringLiteral("^1 file searched, 4 could not be read, in [0-9]+\\.[0-9][0-9] s: "
                                             "gone1\\.txt: No such file or directory; pipe\\.txt: not a regular "
                                             "file; gone2\\.txt: No such file or directory; \\.\\.\\.$"))
               .match(status)
               .hasMatch(),
           qPrintable(status));
  QCOMPARE(dlg.RunStatus()->toolTip(), status + QStringLiteral("\n\nCould not be read:\n"
                                                               "gone1.txt: No such file or directory\n"
                                                               "pipe.txt: not a regular file\n"
                                                               "gone2.txt: No such file or directory\n"
                                                               "gone3.txt: No such file or directory"));
}

void TestSearchRunFiles::followsLinksToDirectoriesAsTheMenuSays() {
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
  QVERIFY(fixture.WaitForRunEnd());
  QCOMPARE(ResultFiles(dlg), std::vector<std::string>({fixture.Dir() / "docs/dir/in.txt"}));

  // Chosen in the window menu: checked, kept in the settings file at once,
  // and the next run walks the link.
  dlg.SendSysCommand(IDM_FOLLOW_LINKS);
  QVERIFY(dlg.GetSystemMenu().IsItemChecked(IDM_FOLLOW_LINKS));
  const QString settingsFile = QString::fromStdString(fixture.ConfigDir() / "wendax/wendax.conf");
  QCOMPARE(dlg.UserSettings().FilePath(), settingsFile);
  QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("follow-links").toBool(), true);
  fixture.Press(IDC_GO);
  QVERIFY(fixture.WaitForRunEnd());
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

QTEST_MAIN(TestSearchRunFiles)
#include "tst_search_run_files.moc"
