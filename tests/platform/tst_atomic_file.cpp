// Replacing a file through a temporary file and a rename: new files, old
// files with their permissions, symbolic links that stay links, and failed
// writes that leave the old file as it was and no temporary file behind.

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/temp_dir.h"
#include "file_size_limit.h"
#include "platform/atomic_file.h"

using namespace wendax;
using wendax::testing::CFileSizeLimit;
using wendax::testing::CTempDir;

namespace {

// Writes files with WriteFileAtomically in a temporary directory of each test's own, then checks
// the result through plain file system calls. ReadBytes compares the exact content, and
// CountEntries shows whether a temporary file was left beside the target. Qt Test runs the private
// slots, the one for symbolic links once for each row of its _data slot.
std::string ReadBytes(const std::string& strPath) {
  // A file that cannot be opened reads as empty, so an empty result alone does not prove that the
  // file exists.
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Counts names directly in the folder, links and subfolders included, without descending.
int CountEntries(const std::string& strDir) {
  int nCount = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(strDir)) ++nCount;
  return nCount;
}

}  // namespace

class TestAtomicFile : public QObject {
  Q_OBJECT

 private slots:
  void createsAndReplaces();
  void keepsThePermissions();
  void writesThroughSymbolicLinks_data();
  void writesThroughSymbolicLinks();
  void keepsTheOldFileWhenAWriteFails();
  void keepsTheOldFileInAReadOnlyFolder();
};

void TestAtomicFile::createsAndReplaces() {
  const CTempDir dir;
  const std::string strPath = dir / "wendxl02.txt";
  AtomicWriteError error;
  // The length 9 is given because a plain literal would end at the zero byte and lose the x after
  // it.
  QVERIFY(WriteFileAtomically(strPath, std::string("first\r\n\0x", 9), error));
  QCOMPARE(ReadBytes(strPath), std::string("first\r\n\0x", 9));
  QVERIFY(WriteFileAtomically(strPath, "second", error));
  QCOMPARE(ReadBytes(strPath), std::string("second"));
  QVERIFY(WriteFileAtomically(strPath, "", error));
  QCOMPARE(ReadBytes(strPath), std::string());
  // Three writes to one name must leave one entry.
  QCOMPARE(CountEntries(dir.Path()), 1);

  // The mask belongs to the whole process, so the old one is put back after the write. A new file
  // should get the usual 0666 less 027, which is 0640.
  const mode_t nMask = ::umask(027);
  QVERIFY(WriteFileAtomically(dir / "new.txt", "x", error));
  ::umask(nMask);
  struct stat info {};
  QVERIFY(::stat((dir / "new.txt").c_str(), &info) == 0);
  // The mask 07777 drops the file type bits that st_mode also holds.
  QCOMPARE(info.st_mode & 07777, mode_t{0640});
}

void TestAtomicFile::keepsThePermissions() {
  const CTempDir dir;
  const std::string strPath = dir.WriteFile("wendxl02.txt", "old");
  // Mode 0604 is one that the common masks 022 and 027 would not give a new file, so finding it
  // afterwards shows that it was carried over.
  QVERIFY(::chmod(strPath.c_str(), 0604) == 0);
  AtomicWriteError error;
  QVERIFY(WriteFileAtomically(strPath, "new", error));
  struct stat info {};
  QVERIFY(::stat(strPath.c_str(), &info) == 0);
  QCOMPARE(info.st_mode & 07777, mode_t{0604});
}

void TestAtomicFile::writesThroughSymbolicLinks_data() {
  // The link text is relative to the link's folder, the target to the temporary directory. They
  // differ only where a second link lies between.
  QTest::addColumn<QByteArray>("linkText");
  QTest::addColumn<QByteArray>("target");
  QTest::addColumn<bool>("targetExists");

  QTest::newRow("relative, existing") << QByteArray("keep/real.txt") << QByteArray("keep/real.txt") << true;
  QTest::newRow("relative, dangling") << QByteArray("keep/new.txt") << QByteArray("keep/new.txt") << false;
  QTest::newRow("through a second link") << QByteArray("hop") << QByteArray("keep/real.txt") << true;
}

void TestAtomicFile::writesThroughSymbolicLinks() {
  QFETCH(QByteArray, linkText);
  QFETCH(QByteArray, target);
  QFETCH(bool, targetExists);

  const CTempDir dir;
  dir.MakeDir("keep");
  if (targetExists) dir.WriteFile(target.toStdString(), "old");
  // Each row gets this link, but only the last one goes through it: wendxl02.txt to hop to
  // keep/real.txt.
  QVERIFY(::symlink("keep/real.txt", (dir / "hop").c_str()) == 0);
  const std::string strLink = dir / "wendxl02.txt";
  QVERIFY(::symlink(linkText.constData(), strLink.c_str()) == 0);

  QCOMPARE(ResolveSymbolicLinks(strLink), dir / target.toStdString());
  AtomicWriteError error;
  QVERIFY(WriteFileAtomically(strLink, "new", error));
  QVERIFY(std::filesystem::is_symlink(strLink));
  // A rename onto the link's own name would replace the link, so the write has to go to the
  // resolved path.
  QCOMPARE(std::filesystem::read_symlink(strLink).string(), linkText.toStdString());
  QCOMPARE(ReadBytes(dir / target.toStdString()), std::string("new"));
  QCOMPARE(CountEntries(dir / "keep"), 1);
}

void TestAtomicFile::keepsTheOldFileWhenAWriteFails() {
  const CTempDir dir;
  const std::string strOld = "Wendax 0.21 Defaultfile\r\nold\r\n";
  const std::string strPath = dir.WriteFile("wendxl02.txt", strOld);
  AtomicWriteError error;
  // Starts as true so that the check below cannot pass on the initial value.
  bool bWritten = true;
  {
    // The limit lies far below the 4096 bytes to write, so the write must fail. The block ends the
    // limit object's life before the checks.
    const CFileSizeLimit limit(8);
    bWritten = WriteFileAtomically(strPath, std::string(4096, 'n'), error);
  }
  QVERIFY(!bWritten);
  // This is the system's English message for EFBIG.
  QVERIFY2(error.strReason.find("File too large") != std::string::npos, error.strReason.c_str());
  QCOMPARE(ReadBytes(strPath), strOld);
  QCOMPARE(CountEntries(dir.Path()), 1);
}

void TestAtomicFile::keepsTheOldFileInAReadOnlyFolder() {
  if (::geteuid() == 0) QSKIP("root may write into a read-only folder");
  const CTempDir dir;
  const std::string strFolder = dir.MakeDir("ro");
  const std::string strPath = dir.WriteFile("ro/wendxl02.txt", "old");
  // Mode 0555 forbids new names and renames in the folder, while the old file itself stays
  // writable. Its unchanged content thus also shows that it was not overwritten in place.
  QVERIFY(::chmod(strFolder.c_str(), 0555) == 0);
  AtomicWriteError error;
  QVERIFY(!WriteFileAtomically(strPath, "new", error));
  QVERIFY2(error.strReason.find("Permission denied") != std::string::npos, error.strReason.c_str());
  QCOMPARE(ReadBytes(strPath), std::string("old"));
  QCOMPARE(CountEntries(strFolder), 1);
}

// No application object is made, as these tests use no event loop or widgets.
QTEST_APPLESS_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"
