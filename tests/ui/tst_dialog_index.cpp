// The dialog's "Keep an index of the searched directories": the window
// menu's check item, kept in wendax.conf; a search builds the index of its
// directories beside it; the next search uses it, with the rows a search of
// every byte gives; and while the dialog is open a file that changes is
// read into the index again, told by inotify, so the index serves the next
// search for that file too.

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "dialog_fixture.h"
#include "ui/index_keeper.h"

using namespace wendax;
using wendax::testing::CDialogFixture;
using wendax::testing::CTempDir;

namespace {

std::vector<std::string> ResultRows(const CWendaxDlg& dlg) {
  std::vector<std::string> rows;
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    std::string strRow;
    for (int nCol = 0; nCol < 4; ++nCol) strRow += (nCol > 0 ? "|" : "") + dlg.m_resultList.GetItemText(nRow, nCol);
    rows.push_back(strRow);
  }
  return rows;
}

// Many lines that no search text here is near, so that a file with one hit
// is read by its blocks, not whole.
std::string Filler() {
  std::string strText;
  for (int i = 0; i < 200; ++i) strText += "qqqq qqq zzz\n";
  return strText;
}

}  // namespace

class TestDialogIndex : public QObject {
  Q_OBJECT

 private slots:
  void keepsTheIndexFreshWhileOpen();
  void saysOnceThatTheIndexCannotBeKept();
};

void TestDialogIndex::keepsTheIndexFreshWhileOpen() {
  const CTempDir cache;
  const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path()));
  {
    CDialogFixture fixture;
    fixture.Dir().WriteFile("docs/a.txt", Filler() + "hello world\n" + Filler());
    fixture.Dir().WriteFile("docs/sub/b.txt", Filler() + "Linus Torvalds\n");
    CWendaxDlg& dlg = fixture.Start();
    QVERIFY(!dlg.GetSystemMenu().IsItemChecked(IDM_KEEP_INDEX));
    dlg.SendSysCommand(IDM_KEEP_INDEX);
    QVERIFY(dlg.GetSystemMenu().IsItemChecked(IDM_KEEP_INDEX));
    const QString settingsFile = QString::fromStdString(fixture.ConfigDir() / "wendax/wendax.conf");
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("keep-index").toBool(), true);

    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Add("docs");
    fixture.Type(IDC_SEARCH_TEXT, "hello world");
    // The first search: no index yet; it is built beside the run.
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
    const std::vector<std::string> firstRows = ResultRows(dlg);
    QCOMPARE(firstRows.size(), std::size_t{1});
    CIndexKeeper& keeper = dlg.IndexKeeper();
    QVERIFY(QTest::qWaitFor([&] { return keeper.UpdatesDone() >= 1 && !keeper.IsUpdating(); }, 60000));
    QVERIFY(keeper.WatchCount() >= 2);

    // The next search uses it, with the same rows, and says so.
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
    QCOMPARE(ResultRows(dlg), firstRows);
    QVERIFY2(dlg.RunStatus()->text().contains("index: used"), qPrintable(dlg.RunStatus()->text()));

    // A file written while the dialog is open is read into the index again
    // once inotify tells of it.
    QVERIFY(QTest::qWaitFor([&] { return !keeper.IsUpdating(); }, 60000));
    const int nUpdatesBefore = keeper.UpdatesDone();
    fixture.Dir().WriteFile("docs/sub/b.txt", Filler() + "hello world, again\n");
    QVERIFY(QTest::qWaitFor([&] { return keeper.UpdatesDone() > nUpdatesBefore && !keeper.IsUpdating(); }, 60000));
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
    const std::vector<std::string> rows = ResultRows(dlg);
    QCOMPARE(rows.size(), std::size_t{2});
    QVERIFY2(dlg.RunStatus()->text().contains("index: used"), qPrintable(dlg.RunStatus()->text()));

    // Off again: the setting says so, and searches read every byte.
    dlg.SendSysCommand(IDM_KEEP_INDEX);
    QVERIFY(!dlg.GetSystemMenu().IsItemChecked(IDM_KEEP_INDEX));
    QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("keep-index").toBool(), false);
    fixture.Press(IDC_GO);
    QVERIFY(fixture.WaitForRunEnd());
    QCOMPARE(ResultRows(dlg), rows);
    QVERIFY(!dlg.RunStatus()->text().contains("index:"));
    QVERIFY(fixture.WaitForRunThreads());
  }
  qputenv("XDG_CACHE_HOME", previousCache);
}

// A cache that cannot be written (its place is a file): the searches go on
// as without the index, and the dialog says so once.
void TestDialogIndex::saysOnceThatTheIndexCannotBeKept() {
  const CTempDir cache;
  const std::string strNotADirectory = cache.WriteFile("a-file", "not a directory\n");
  const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(strNotADirectory));
  {
    CDialogFixture fixture;
    fixture.Dir().WriteFile("docs/a.txt", "hello world\n");
    CWendaxDlg& dlg = fixture.Start();
    dlg.SendSysCommand(IDM_KEEP_INDEX);
    CIndexKeeper& keeper = dlg.IndexKeeper();
    QSignalSpy problems(&keeper, &CIndexKeeper::Problem);
    fixture.Tick(IDC_CHECK_TYPE, false);
    fixture.Add("docs");
    fixture.Type(IDC_SEARCH_TEXT, "hello world");
    for (int nSearch = 1; nSearch <= 2; ++nSearch) {
      fixture.Press(IDC_GO);
      QVERIFY(fixture.WaitForRunEnd());
      QVERIFY(QTest::qWaitFor([&] { return keeper.UpdatesDone() >= nSearch && !keeper.IsUpdating(); }, 60000));
      const std::vector<std::string> rows = ResultRows(dlg);
      QCOMPARE(rows.size(), std::size_t{1});
      QVERIFY2(rows[0].starts_with("100.0|") && rows[0].ends_with("a.txt|hello world|1"), rows[0].c_str());
    }
    QCOMPARE(problems.count(), 1);
    QVERIFY(fixture.WaitForRunThreads());
  }
  qputenv("XDG_CACHE_HOME", previousCache);
}

QTEST_MAIN(TestDialogIndex)
#include "tst_dialog_index.moc"
