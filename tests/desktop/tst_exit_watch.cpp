// Programs started with their end watched: the status each way a program
// can end comes to (an exit status, a signal), told once, on the event loop;
// a file that cannot be executed is refused at the start and never told.

#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "../support/temp_dir.h"
#include "desktop/exit_watch.h"

using namespace wendax;
using wendax::testing::CTempDir;

class TestExitWatch : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void tellsHowAProgramEnded_data();
  void tellsHowAProgramEnded();
  void refusesAFileThatCannotRun();
};

void TestExitWatch::initTestCase() {
  if (!CExitWatch::IsAvailable()) QSKIP("this system cannot watch a program's end (no pidfd_open)");
}

void TestExitWatch::tellsHowAProgramEnded_data() {
  QTest::addColumn<QString>("script");
  QTest::addColumn<int>("status");
  QTest::newRow("exits 0") << "exit 0" << 0;
  QTest::newRow("exits 4") << "exit 4" << 4;
  QTest::newRow("ended by a signal") << "kill -TERM $$" << 128 + 15;
}

void TestExitWatch::tellsHowAProgramEnded() {
  QFETCH(QString, script);
  QFETCH(int, status);
  CTempDir dir;
  const std::string strProgram = dir.WriteFile("program", "#!/bin/sh\n" + script.toStdString() + "\n");
  QVERIFY(::chmod(strProgram.c_str(), 0755) == 0);
  CExitWatch watch;
  std::vector<int> told;
  QCOMPARE(watch.Start(strProgram, {"program"},
                       [&told](int nStatus, std::chrono::steady_clock::duration ran) {
                         told.push_back(nStatus);
                         QVERIFY(ran >= std::chrono::steady_clock::duration::zero());
                       }),
           0);
  QVERIFY(watch.IsWatching());
  QVERIFY(told.empty());  // on the event loop, not during Start
  QVERIFY(QTest::qWaitFor([&watch] { return !watch.IsWatching(); }, 60000));
  QCOMPARE(told, std::vector<int>({status}));
}

void TestExitWatch::refusesAFileThatCannotRun() {
  // Executable by its mode, but neither a script nor a binary.
  CTempDir dir;
  const std::string strProgram = dir.WriteFile("junk", std::string(64, '\x01'));
  QVERIFY(::chmod(strProgram.c_str(), 0755) == 0);
  CExitWatch watch;
  bool bTold = false;
  QCOMPARE(watch.Start(strProgram, {"junk"}, [&bTold](int, std::chrono::steady_clock::duration) { bTold = true; }),
           ENOEXEC);
  QVERIFY(!watch.IsWatching());
  QCoreApplication::processEvents();
  QVERIFY(!bTold);
}

QTEST_MAIN(TestExitWatch)
#include "tst_exit_watch.moc"
