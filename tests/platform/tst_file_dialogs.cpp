// The Open dialog: its filter string turned into Qt's name filters, and the
// current directory that choosing files leaves behind.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include <string>

#include "platform/file_dialogs.h"

using namespace wendax;

namespace {

// Checks the filter conversion through a table, and GetOpenFileNames through answers queued
// beforehand, so that no user is needed. CurrentDirectory reads the process's working directory
// before and after the call, since entering the chosen folder is a side effect on the whole
// process. The records kept by CFileDialogs then show which flags and filter the call was given.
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
  void choosingFilesEntersTheirFolder_data();
  void choosingFilesEntersTheirFolder();
};

void TestFileDialogs::convertsFilters_data() {
  QTest::addColumn<QByteArray>("filter");
  QTest::addColumn<QStringList>("nameFilters");

  // The filter is a list of description and pattern pairs split by bars. Semicolons between
  // patterns become spaces inside new parentheses, while a description keeps the parentheses it
  // already has.
  QTest::newRow("search list filter")
      << QByteArray("All types (*.TXT;*.HTM)|*.htm;*.html;*.txt|Text files (*.TXT)|*.txt|"
                    "HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*||")
      << QStringList({"All types (*.TXT;*.HTM) (*.htm *.html *.txt)", "Text files (*.TXT) (*.txt)",
                      "HTML Files (*.htm;*.html) (*.htm *.html)", "All Files (*.*) (*.*)"});
  QTest::newRow("without closing bars") << QByteArray("Text|*.txt") << QStringList({"Text (*.txt)"});
  QTest::newRow("empty") << QByteArray("") << QStringList();
}

void TestFileDialogs::convertsFilters() {
  QFETCH(QByteArray, filter);
  QFETCH(QStringList, nameFilters);
  QCOMPARE(ConvertFileFilter(filter.toStdString()), nameFilters);
}

void TestFileDialogs::choosingFilesEntersTheirFolder_data() {
  QTest::addColumn<bool>("chosen");
  QTest::addColumn<uint>("flags");
  QTest::addColumn<bool>("entersFolder");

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
  // These files are never created; only their folder has to exist for the directory change.
  const std::vector<std::string> files = {strFolder + "/a.txt", strFolder + "/b.htm"};
  // An empty optional stands for a cancelled dialog.
  dialogs.QueueAnswer(chosen ? FileDialogAnswer(files) : std::nullopt);

  const FileDialogAnswer answer = dialogs.GetOpenFileNames(nullptr, "Text|*.txt||", flags);
  const std::string strAfter = CurrentDirectory();
  // Goes back before any comparison, because a failing QCOMPARE returns at once and would leave
  // the process in a folder that QTemporaryDir removes.
  QVERIFY(::chdir(strBefore.c_str()) == 0);

  QCOMPARE(answer.has_value(), chosen);
  if (chosen) QCOMPARE(*answer, files);
  // getcwd gives a path with links resolved, so the folder must be made canonical in case the
  // temporary path leads through a link.
  const std::string strCanonical = QFile::encodeName(QDir(dir.path()).canonicalPath()).toStdString();
  QCOMPARE(strAfter, entersFolder ? strCanonical : strBefore);
  // A cancelled call is recorded as well.
  QCOMPARE(dialogs.Records().size(), std::size_t{1});
  QCOMPARE(dialogs.Records()[0].nFlags, flags);
  QCOMPARE(dialogs.Records()[0].strFilter, std::string("Text|*.txt||"));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
