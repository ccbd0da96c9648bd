// The Open dialog: its filter string turned into Qt's name filters, the
// names the real dialog lists under the first filter, and the current
// directory that choosing files leaves behind. The Save dialog, the real
// one driven by its widgets: the filter chosen and the name it gives.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <string>

#include "../support/when_shown.h"
#include "desktop/file_dialogs.h"

using namespace wendax;

namespace {

// Checks CFileDialogs at three depths: the filter conversion alone, answers queued in place of a
// dialog, and the real Open and Save dialogs worked by code that runs while the call waits for an
// answer. The current directory belongs to the whole process and is part of what is tested, so the
// tests that enter a folder or let a dialog do so note the directory first. They go back before
// their final checks, because a failing QVERIFY or QCOMPARE returns at once and would leave later
// tests in a temporary folder.
std::string CurrentDirectory() {
  char szBuffer[4096] = {};
  return ::getcwd(szBuffer, sizeof szBuffer) != nullptr ? std::string(szBuffer) : std::string();
}

}  // namespace

class TestFileDialogs : public QObject {
  Q_OBJECT

 private slots:
  void convertsFilters_data();
  void convertsFilters();
  void listsNamesInAnyCaseUnderTheFirstFilter();
  void choosingFilesEntersTheirFolder_data();
  void choosingFilesEntersTheirFolder();
  void saveDialogTellsTheFilterChosen_data();
  void saveDialogTellsTheFilterChosen();
};

void TestFileDialogs::convertsFilters_data() {
  QTest::addColumn<QByteArray>("filter");
  QTest::addColumn<QStringList>("nameFilters");

  // Each description keeps its own bracketed text and gets the patterns added in a second pair of
  // brackets, with semicolons turned into blanks: "Text files (*.TXT)|*.txt" becomes "Text files
  // (*.TXT) (*.txt)". The closing "||" adds no entry.
  QTest::newRow("search list filter") << QByteArray(
                                             "All types (*.TXT;*.HTM)|*.htm;*.html;*.txt|Text files (*.TXT)|*.txt|"
                                             "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||")
                                      << QStringList({"All types (*.TXT;*.HTM) (*.htm *.html *.txt)",
                                                      "Text files (*.TXT) (*.txt)",
                                                      "HTML Files (*.htm;*.html) (*.htm *.html)",
                                                      "All Files (*.*) (*.*)"});
  QTest::newRow("without closing bars") << QByteArray("Text|*.txt") << QStringList({"Text (*.txt)"});
  // No filter gives an empty list, not a list with one blank entry.
  QTest::newRow("empty") << QByteArray("") << QStringList();
}

void TestFileDialogs::convertsFilters() {
  QFETCH(QByteArray, filter);
  QFETCH(QStringList, nameFilters);
  QCOMPARE(ConvertFileFilter(filter.toStdString()), nameFilters);
}

void TestFileDialogs::listsNamesInAnyCaseUnderTheFirstFilter() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  // The first three match the first filter only if case is ignored or already fits; "a.txt.bak"
  // holds ".txt" but does not end in it, so it must stay hidden like "data.csv".
  for (const char* pszName : {"NOTES.TXT", "page.Htm", "index.html", "data.csv", "a.txt.bak"}) {
    QFile file(dir.filePath(QString::fromLatin1(pszName)));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  const std::string strBefore = CurrentDirectory();
  QVERIFY(QDir::setCurrent(dir.path()));

  // Once the dialog has listed the folder, note what it shows and cancel.
  QStringList listed;
  QString strFilterInEffect;
  QTimer poll;
  int nTicks = 0;
  // GetOpenFileNames does not return until the dialog closes, so the timer is started before the
  // call and its ticks run inside the dialog's event loop. Ticks that come before the dialog or
  // its list view exists do nothing.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (pDialog == nullptr) return;
    auto* pView = pDialog->findChild<QListView*>(QStringLiteral("listView"));
    if (pView == nullptr || pView->model() == nullptr) return;
    const QModelIndex root = pView->rootIndex();
    // The folder is read in the background, so rows may arrive late. After 200 ticks with too few
    // rows, about 5 seconds at 25 ms, the list is taken as it stands and the comparison below
    // fails instead of the dialog staying open.
    if (pView->model()->rowCount(root) < 3 && ++nTicks < 200) return;
    for (int nRow = 0; nRow < pView->model()->rowCount(root); ++nRow) {
      listed.append(pView->model()->index(nRow, 0, root).data().toString());
    }
    strFilterInEffect = pDialog->selectedNameFilter();
    // Stopped before the dialog closes, so that no later tick adds the names a second time.
    poll.stop();
    pDialog->reject();
  });
  poll.start(25);
  CFileDialogs dialogs;
  const FileDialogAnswer answer =
      dialogs.GetOpenFileNames(nullptr,
                               "All types (*.TXT;*.HTM)|*.htm;*.html;*.txt|Text files (*.TXT)|*.txt|"
                               "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||",
                               OFN_ALLOWMULTISELECT);
  QVERIFY(::chdir(strBefore.c_str()) == 0);

  QVERIFY(!answer.has_value());
  // Sorted here so that the view's own order does not matter; ignoring case puts "index.html"
  // before "NOTES.TXT".
  listed.sort(Qt::CaseInsensitive);
  QCOMPARE(listed, QStringList({"index.html", "NOTES.TXT", "page.Htm"}));
  // The dialog reports the description without the pattern list that the conversion added.
  QCOMPARE(strFilterInEffect, QStringLiteral("All types (*.TXT;*.HTM)"));
}

void TestFileDialogs::choosingFilesEntersTheirFolder_data() {
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<uint>("flags");
  QTest::addColumn<bool>("entersFolder");

  // The folder is entered only if files were chosen and OFN_NOCHANGEDIR is not set.
  QTest::newRow("chosen") << true << uint(OFN_ALLOWMULTISELECT) << true;
  QTest::newRow("chosen, directory kept") << true << uint(OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR) << false;
  QTest::newRow("cancelled") << false << uint(OFN_ALLOWMULTISELECT) << false;
}

void TestFileDialogs::choosingFilesEntersTheirFolder() {
  QFETCH(bool, chosen);
  QFETCH(uint, flags);
  QFETCH(bool, entersFolder);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const std::string strFolder = QFile::encodeName(dir.path()).toStdString();
  const std::string strBefore = CurrentDirectory();
  CFileDialogs dialogs;
  const std::vector<std::string> files = {strFolder + "/a.txt", strFolder + "/b.htm"};
  // The queued answer takes the place of the user's choice, and nullopt means cancelled. The two
  // files are never created; only their folder has to exist.
  dialogs.QueueAnswer(chosen ? FileDialogAnswer(files) : std::nullopt);

  const FileDialogAnswer answer = dialogs.GetOpenFileNames(nullptr, "Text|*.txt||", flags);
  const std::string strAfter = CurrentDirectory();
  QVERIFY(::chdir(strBefore.c_str()) == 0);

  QCOMPARE(answer.has_value(), chosen);
  if (chosen) QCOMPARE(*answer, files);
  // getcwd gives a path with symbolic links resolved, while the temporary folder's path may
  // contain one, so the canonical form is compared.
  const std::string strCanonical = QFile::encodeName(QDir(dir.path()).canonicalPath()).toStdString();
  QCOMPARE(strAfter, entersFolder ? strCanonical : strBefore);
  // The call is recorded with its flags and filter as passed, even when it was cancelled.
  QCOMPARE(dialogs.Records().size(), std::size_t{1});
  QCOMPARE(dialogs.Records()[0].nFlags, flags);
  QCOMPARE(dialogs.Records()[0].strFilter, std::string("Text|*.txt||"));
}

void TestFileDialogs::saveDialogTellsTheFilterChosen_data() {
  QTest::addColumn<int>("filter");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("saved");

  // An empty typed name leaves the offered "rows" in place. The chosen filter's extension is added
  // only to a name that has none: "found" becomes "found.jsonl", but "found.json" stays.
  QTest::newRow("first filter, the offered name") << 0 << QString() << QStringLiteral("rows.tsv");
  QTest::newRow("second filter, a name without extension")
      << 1 << QStringLiteral("found") << QStringLiteral("found.jsonl");
  QTest::newRow("second filter, a name with its own extension")
      << 1 << QStringLiteral("found.json") << QStringLiteral("found.json");
}

void TestFileDialogs::saveDialogTellsTheFilterChosen() {
  QFETCH(int, filter);
  QFETCH(QString, typed);
  QFETCH(QString, saved);

  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const std::string strBefore = CurrentDirectory();
  QVERIFY(QDir::setCurrent(dir.path()));
  // As a user does: the filter chosen in its box by the keyboard, a name
  // typed over the one offered, and Enter.
  bool bDriven = false;
  // Set up before GetSaveFileName, which blocks until this callback has closed the dialog.
  const wendax::testing::CWhenShown dialogWatch("QFileDialog", [&](QWidget* pWidget) {
    auto* pCombo = pWidget->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* pName = pWidget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Cancelling lets the blocked call return; bDriven stays false and the test fails on it.
    if (pCombo == nullptr || pName == nullptr) {
      static_cast<QDialog*>(pWidget)->reject();
      return;
    }
    pCombo->setFocus();
    // The box starts at the first filter, so index 1 takes one key press and index 0 none.
    for (int n = 0; n < filter; ++n) QTest::keyClick(pCombo, Qt::Key_Down);
    pName->setFocus();
    if (!typed.isEmpty()) {
      // Selects the whole offered name, so that typing replaces it instead of adding to it.
      QTest::keyClick(pName, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(pName, typed);
    }
    bDriven = true;
    QTest::keyClick(pName, Qt::Key_Return);
  });
  CFileDialogs dialogs;
  const std::optional<SaveFileAnswer> answer =
      dialogs.GetSaveFileName(nullptr, "Tab-separated|*.tsv|JSON lines|*.jsonl||", "rows");
  QVERIFY(::chdir(strBefore.c_str()) == 0);

  QVERIFY(bDriven);
  QVERIFY(answer.has_value());
  // Filters are counted from 0, so the JSON lines filter is 1.
  QCOMPARE(answer->nFilter, filter);
  const std::string strCanonical = QFile::encodeName(QDir(dir.path()).canonicalPath()).toStdString();
  QCOMPARE(answer->strPath, strCanonical + "/" + saved.toStdString());
}

// Real widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
