// Opening files of the search list: the program is started without a shell
// and gets the name as one argument, whatever bytes it holds; a name that
// begins with '-' is never taken for an option; the scripted opener records
// what would run.

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "desktop/file_opener.h"

using namespace wendax;
using wendax::testing::CTempDir;

class TestFileOpener : public QObject {
  Q_OBJECT

 private slots:
  void passesHostileNamesAsOneArgument_data();
  void passesHostileNamesAsOneArgument();
  void neverPassesAnOption();
  void recordsWhatWouldRun();
  void findsProgramsOnTheSearchPath();
  void reportsAProgramThatIsMissing();
};

void TestFileOpener::passesHostileNamesAsOneArgument_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::newRow("command substitution") << QByteArray("$(touch pwned)");
  QTest::newRow("back quotes") << QByteArray("`touch pwned`");
  QTest::newRow("semicolon") << QByteArray("a;touch pwned");
  QTest::newRow("quotes and blanks") << QByteArray("it's \"a\" file.txt");
  QTest::newRow("newline") << QByteArray("first\ntouch pwned");
  QTest::newRow("not UTF-8") << QByteArray("caf\xE9.txt");
}

void TestFileOpener::passesHostileNamesAsOneArgument() {
  // touch(1) stands in for the editor: it makes exactly the file it is
  // given, so the file's name shows what the program received.
  QFETCH(QByteArray, name);
  const CTempDir dir;
  const std::string strPath = dir / name.toStdString();
  QVERIFY(CFileOpener::StartDetached("touch", CFileOpener::ArgumentsFor(strPath)));
  QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(strPath), 10000);
  int nEntries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++nEntries;
  QCOMPARE(nEntries, 1);
  QVERIFY(!std::filesystem::exists(dir / "pwned"));
}

void TestFileOpener::neverPassesAnOption() {
  const CTempDir dir;
  QCOMPARE(CFileOpener::ArgumentsFor("-n"), std::vector<std::string>({"./-n"}));
  QCOMPARE(CFileOpener::ArgumentsFor("/abs/-n"), std::vector<std::string>({"/abs/-n"}));
  QCOMPARE(CFileOpener::ArgumentsFor("--help"), std::vector<std::string>({"./--help"}));
  // Run in the fixture folder, "touch ./-r" makes a file named "-r"
  // instead of taking an option.
  const std::string strPrevious = std::filesystem::current_path().string();
  std::filesystem::current_path(dir.Path());
  const bool bStarted = CFileOpener::StartDetached("touch", CFileOpener::ArgumentsFor("-r"));
  std::filesystem::current_path(strPrevious);
  QVERIFY(bStarted);
  QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(dir / "-r"), 10000);
}

void TestFileOpener::recordsWhatWouldRun() {
  CFileOpener opener;
  opener.SetScripted(true);
  QVERIFY(opener.OpenWithDesktop("/srv/a b;c.htm"));
  QVERIFY(opener.OpenInTextEditor("-notes.txt"));
  QCOMPARE(opener.Records().size(), std::size_t{2});
  QVERIFY(opener.Records()[0].kind == OpenKind::kDesktop);
  QCOMPARE(opener.Records()[0].strProgram, std::string("xdg-open"));
  QCOMPARE(opener.Records()[0].arguments, std::vector<std::string>({"/srv/a b;c.htm"}));
  QVERIFY(opener.Records()[1].kind == OpenKind::kTextEditor);
  QCOMPARE(opener.Records()[1].strName, std::string("-notes.txt"));
  QCOMPARE(opener.Records()[1].arguments, std::vector<std::string>({"./-notes.txt"}));
}

void TestFileOpener::findsProgramsOnTheSearchPath() {
  const CTempDir dir;
  const std::string strFirst = dir.MakeDir("first");
  const std::string strSecond = dir.MakeDir("second");
  const std::string strKate = dir.WriteFile("second/kate", "#!/bin/sh\n");
  dir.WriteFile("first/gedit", "not executable");
  QVERIFY(::chmod(strKate.c_str(), 0755) == 0);
  const std::string strSearchPath = strFirst + "::" + strSecond;
  QCOMPARE(CFileOpener::FindOnSearchPath("kate", strSearchPath), strKate);
  QCOMPARE(CFileOpener::FindOnSearchPath("gedit", strSearchPath), std::string());
  QCOMPARE(CFileOpener::FindTextEditor(strSearchPath), std::string("kate"));
  QCOMPARE(CFileOpener::FindTextEditor(strFirst), std::string("xdg-open"));
}

void TestFileOpener::reportsAProgramThatIsMissing() {
  QVERIFY(!CFileOpener::StartDetached("wendax-no-such-program", {"/tmp/x.txt"}));
  // A file that exists but cannot run: the failed start is reported too.
  const CTempDir dir;
  const std::string strScript = dir.WriteFile("broken",
                                              "\x7F"
                                              "ELF garbage");
  QVERIFY(::chmod(strScript.c_str(), 0755) == 0);
  QVERIFY(!CFileOpener::StartDetached(strScript, {"/tmp/x.txt"}));
}

QTEST_APPLESS_MAIN(TestFileOpener)
#include "tst_file_opener.moc"
