// Replacing a file through a temporary file and a rename: new files, old
// files with their permissions, symbolic links that stay links, failed
// writes that leave the old file as it was and no temporary file behind,
// saves killed at random moments that leave the old or the new file whole
// and at most the killed save's temporary file; and, as an unprivileged
// user, files that user may not write, and other users' links in a shared
// folder, neither followed nor replaced.

#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../support/file_size_limit.h"
#include "../support/temp_dir.h"
#include "../support/unprivileged_user.h"
#include "desktop/atomic_file.h"

using namespace wendax;
using wendax::testing::CFileSizeLimit;
using wendax::testing::CTempDir;
using wendax::testing::CUnprivilegedScope;

namespace {

std::string ReadBytes(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

int CountEntries(const std::string& strDir) {
  int nCount = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(strDir)) ++nCount;
  return nCount;
}

// A default file with `nRows` file rows, each naming `chTag` files, so that
// two of them differ in every row.
std::string DefaultFileOfRows(int nRows, char chTag) {
  std::string strBytes = "Wendax 0.21 Defaultfile\r\nfuzzy search\r\n5000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n";
  for (int nRow = 0; nRow < nRows; ++nRow) {
    strBytes += "/home/user/texts/" + std::string(8, chTag) + "-" + std::to_string(nRow) + ".txt\r\n\r\n\r\n";
  }
  return strBytes;
}

// A fresh folder in memory (/dev/shm) when the system has one, else in the
// temporary directory; removed with what it holds. A killed process leaves
// in a file exactly what it wrote on any file system, and without a disk's
// fsync a child completes many saves between two kills.
class CMemoryFolder {
 public:
  CMemoryFolder() {
    const bool bInMemory = ::access("/dev/shm", W_OK) == 0;
    std::string strTemplate =
        (bInMemory ? std::string("/dev/shm") : std::filesystem::temp_directory_path().string()) + "/wendax-test-XXXXXX";
    if (::mkdtemp(strTemplate.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
  }
  ~CMemoryFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_strPath, error);
  }
  CMemoryFolder(const CMemoryFolder&) = delete;
  CMemoryFolder& operator=(const CMemoryFolder&) = delete;

  const std::string& Path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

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
  void survivesBeingKilledWhileSaving();
  void removesOnlyAbandonedTemporaries();
  void refusesAFileTheUserMayNotWrite_data();
  void refusesAFileTheUserMayNotWrite();
  void followsLinksOnlyWhereTheKernelWould_data();
  void followsLinksOnlyWhereTheKernelWould();
};

void TestAtomicFile::createsAndReplaces() {
  const CTempDir dir;
  const std::string strPath = dir / "wendxl02.txt";
  AtomicWriteError error;
  QVERIFY(WriteFileAtomically(strPath, std::string("first\r\n\0x", 9), error));
  QCOMPARE(ReadBytes(strPath), std::string("first\r\n\0x", 9));
  QVERIFY(WriteFileAtomically(strPath, "second", error));
  QCOMPARE(ReadBytes(strPath), std::string("second"));
  QVERIFY(WriteFileAtomically(strPath, "", error));
  QCOMPARE(ReadBytes(strPath), std::string());
  QCOMPARE(CountEntries(dir.Path()), 1);

  const mode_t nMask = ::umask(027);
  QVERIFY(WriteFileAtomically(dir / "new.txt", "x", error));
  ::umask(nMask);
  struct stat info {};
  QVERIFY(::stat((dir / "new.txt").c_str(), &info) == 0);
  QCOMPARE(info.st_mode & 07777, mode_t{0640});
}

void TestAtomicFile::keepsThePermissions() {
  const CTempDir dir;
  const std::string strPath = dir.WriteFile("wendxl02.txt", "old");
  QVERIFY(::chmod(strPath.c_str(), 0604) == 0);
  AtomicWriteError error;
  QVERIFY(WriteFileAtomically(strPath, "new", error));
  struct stat info {};
  QVERIFY(::stat(strPath.c_str(), &info) == 0);
  QCOMPARE(info.st_mode & 07777, mode_t{0604});
}

void TestAtomicFile::writesThroughSymbolicLinks_data() {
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
  QVERIFY(::symlink("keep/real.txt", (dir / "hop").c_str()) == 0);
  const std::string strLink = dir / "wendxl02.txt";
  QVERIFY(::symlink(linkText.constData(), strLink.c_str()) == 0);

  QCOMPARE(ResolveSymbolicLinks(strLink), dir / target.toStdString());
  AtomicWriteError error;
  QVERIFY(WriteFileAtomically(strLink, "new", error));
  QVERIFY(std::filesystem::is_symlink(strLink));
  QCOMPARE(std::filesystem::read_symlink(strLink).string(), linkText.toStdString());
  QCOMPARE(ReadBytes(dir / target.toStdString()), std::string("new"));
  QCOMPARE(CountEntries(dir / "keep"), 1);
}

void TestAtomicFile::keepsTheOldFileWhenAWriteFails() {
  const CTempDir dir;
  const std::string strOld = "Wendax 0.21 Defaultfile\r\nold\r\n";
  const std::string strPath = dir.WriteFile("wendxl02.txt", strOld);
  AtomicWriteError error;
  bool bWritten = true;
  {
    const CFileSizeLimit limit(8);
    bWritten = WriteFileAtomically(strPath, std::string(4096, 'n'), error);
  }
  QVERIFY(!bWritten);
  QVERIFY2(error.strReason.find("File too large") != std::string::npos, error.strReason.c_str());
  QCOMPARE(ReadBytes(strPath), strOld);
  QCOMPARE(CountEntries(dir.Path()), 1);
}

void TestAtomicFile::keepsTheOldFileInAReadOnlyFolder() {
  // Saved by a user whom the folder's permissions stop (root they do not),
  // who may write the file itself.
  const CTempDir dir;
  QVERIFY(::chmod(dir.Path().c_str(), 0755) == 0);
  const std::string strFolder = dir.MakeDir("ro");
  const std::string strPath = dir.WriteFile("ro/wendxl02.txt", "old");
  if (::geteuid() == 0) QVERIFY(::chown(strPath.c_str(), CUnprivilegedScope::kNobody, 0) == 0);
  QVERIFY(::chmod(strFolder.c_str(), 0555) == 0);
  CUnprivilegedScope unprivileged;
  if (!unprivileged.Ready()) QSKIP(unprivileged.Reason().c_str());
  AtomicWriteError error;
  const bool bWritten = WriteFileAtomically(strPath, "new", error);
  unprivileged.Restore();
  QVERIFY(!bWritten);
  QVERIFY2(error.strReason.find("Permission denied") != std::string::npos, error.strReason.c_str());
  QCOMPARE(ReadBytes(strPath), std::string("old"));
  QCOMPARE(CountEntries(strFolder), 1);
}

// A user other than root and nobody, for links that neither made.
constexpr uid_t kSomeoneElse = 12345;

void TestAtomicFile::refusesAFileTheUserMayNotWrite_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("usersOwn");  // else root's, which needs the test to run as root
  QTest::newRow("the user's, read-only") << 0444 << true;
  QTest::newRow("root's, readable by all") << 0644 << false;
}

void TestAtomicFile::refusesAFileTheUserMayNotWrite() {
  // The folder lets the user make files and rename them, so only the file's
  // own permissions stand in the way, as they do for `echo >`.
  QFETCH(int, mode);
  QFETCH(bool, usersOwn);
  if (!usersOwn && ::geteuid() != 0) QSKIP("a file of root's is made by root only");
  const CTempDir dir;
  QVERIFY(::chmod(dir.Path().c_str(), 0777) == 0);
  const std::string strPath = dir.WriteFile("wendxl02.txt", "old");
  QVERIFY(::chmod(strPath.c_str(), static_cast<mode_t>(mode)) == 0);
  if (usersOwn && ::geteuid() == 0) {
    QVERIFY(::chown(strPath.c_str(), CUnprivilegedScope::kNobody, CUnprivilegedScope::kNobody) == 0);
  }
  CUnprivilegedScope unprivileged;
  if (!unprivileged.Ready()) QSKIP(unprivileged.Reason().c_str());
  AtomicWriteError error;
  const bool bWritten = WriteFileAtomically(strPath, "new", error);
  unprivileged.Restore();
  QVERIFY(!bWritten);
  QCOMPARE(error.strReason, std::string("you may not write it: Permission denied"));
  QCOMPARE(ReadBytes(strPath), std::string("old"));
  QCOMPARE(CountEntries(dir.Path()), 1);
}

void TestAtomicFile::followsLinksOnlyWhereTheKernelWould_data() {
  QTest::addColumn<QString>("owner");  // of the link in the shared folder
  QTest::addColumn<bool>("followed");
  QTest::newRow("the user's own link") << "user" << true;
  QTest::newRow("the folder owner's link") << "folder owner" << true;
  QTest::newRow("another user's link") << "someone else" << false;
}

void TestAtomicFile::followsLinksOnlyWhereTheKernelWould() {
  // A folder like /tmp, sticky and writable by all, that root owns, holds a
  // link by the name the user saves to; it leads to a file of the user's
  // that the user may write. Run as root, the test saves as nobody.
  QFETCH(QString, owner);
  QFETCH(bool, followed);
  if (::geteuid() != 0) QSKIP("links of other users, and a folder of root's, are made by root only");
  const CTempDir dir;
  QVERIFY(::chmod(dir.Path().c_str(), 0755) == 0);
  const std::string strShared = dir.MakeDir("shared");
  QVERIFY(::chmod(strShared.c_str(), 01777) == 0);
  const std::string strOwn = dir.MakeDir("own");
  const std::string strTarget = dir.WriteFile("own/notes.txt", "the user's notes");
  for (const std::string& strPath : {strOwn, strTarget}) {
    QVERIFY(::chown(strPath.c_str(), CUnprivilegedScope::kNobody, CUnprivilegedScope::kNobody) == 0);
  }
  const std::string strLink = strShared + "/wendxl02.txt";
  QVERIFY(::symlink(strTarget.c_str(), strLink.c_str()) == 0);
  const uid_t nOwner = owner == "user" ? CUnprivilegedScope::kNobody : owner == "folder owner" ? 0 : kSomeoneElse;
  QVERIFY(::lchown(strLink.c_str(), nOwner, nOwner) == 0);

  CUnprivilegedScope unprivileged;
  if (!unprivileged.Ready()) QSKIP(unprivileged.Reason().c_str());
  AtomicWriteError error;
  const bool bWritten = WriteFileAtomically(strLink, "new", error);
  unprivileged.Restore();
  QCOMPARE(bWritten, followed);
  QCOMPARE(ReadBytes(strTarget), std::string(followed ? "new" : "the user's notes"));
  QVERIFY(std::filesystem::is_symlink(strLink));
  if (!followed) {
    QVERIFY2(error.strReason.find("symbolic link (" + strLink + ") that the system does not follow for you") !=
                 std::string::npos,
             error.strReason.c_str());
  }
}

void TestAtomicFile::survivesBeingKilledWhileSaving() {
  // A child saves the two contents in turn until it is killed a random
  // short time after it started; children are started until 1,000 saves
  // have been completed or cut short.
  const CMemoryFolder dir;
  const std::string strPath = dir.Path() + "/wendxl02.txt";
  const std::string strSmall = DefaultFileOfRows(120, 's');
  const std::string strLarge = DefaultFileOfRows(8000, 'L');
  QVERIFY(strSmall.size() > 4000 && strLarge.size() > 300000);
  AtomicWriteError error;
  QVERIFY(WriteFileAtomically(strPath, strSmall, error));

  const unsigned nSeed = std::random_device{}();
  std::mt19937 random(nSeed);
  std::uniform_int_distribution<int> delayMicroseconds(0, 2000);
  int nCompleted = 0;
  int nKills = 0;
  int nKillsDuringASave = 0;
  while (nCompleted + nKills < 1000) {
    int pipeFds[2] = {-1, -1};
    QVERIFY(::pipe2(pipeFds, O_CLOEXEC) == 0);
    const int nFirst = nCompleted + nKills;
    const pid_t nChild = ::fork();
    if (nChild == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(pipeFds[0]);
      const char chStarted = '>';
      if (::write(pipeFds[1], &chStarted, 1) != 1) ::_exit(3);
      for (int nSave = nFirst;; ++nSave) {
        AtomicWriteError childError;
        if (!WriteFileAtomically(strPath, nSave % 2 == 0 ? strLarge : strSmall, childError)) ::_exit(2);
        const char chDone = '+';
        if (::write(pipeFds[1], &chDone, 1) != 1) ::_exit(3);
      }
    }
    ::close(pipeFds[1]);
    QVERIFY(nChild > 0);
    // The delay counts from the start of the child's first save.
    char chStarted = 0;
    QCOMPARE(::read(pipeFds[0], &chStarted, 1), ssize_t{1});
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
    ::kill(nChild, SIGKILL);
    int nStatus = 0;
    QCOMPARE(::waitpid(nChild, &nStatus, 0), nChild);
    QVERIFY2(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL, "a save in the child failed");
    char buffer[256];
    ssize_t nRead = 0;
    while ((nRead = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) nCompleted += static_cast<int>(nRead);
    ::close(pipeFds[0]);
    ++nKills;

    const std::string strContents = ReadBytes(strPath);
    const std::string strWhere = "kill " + std::to_string(nKills) + ", seed " + std::to_string(nSeed);
    QVERIFY2(strContents == strSmall || strContents == strLarge,
             ("damaged: " + std::to_string(strContents.size()) + " bytes after " + strWhere).c_str());
    // Beside the file, at most the temporary file of the save just killed.
    const int nTemporaries = CountEntries(dir.Path()) - 1;
    QVERIFY2(nTemporaries <= 1, (std::to_string(nTemporaries) + " temporary files after " + strWhere).c_str());
    nKillsDuringASave += nTemporaries;
  }
  qInfo("%d saves completed, %d killed, %d of them while the temporary file existed", nCompleted, nKills,
        nKillsDuringASave);
  // Both outcomes were seen: saves that ended and saves that were cut off.
  QVERIFY(nCompleted > 0);
  QVERIFY(nKillsDuringASave > 0);

  // The next save takes the leftover away with it.
  QVERIFY(WriteFileAtomically(strPath, strSmall, error));
  QCOMPARE(ReadBytes(strPath), strSmall);
  QCOMPARE(CountEntries(dir.Path()), 1);
}

void TestAtomicFile::removesOnlyAbandonedTemporaries() {
  // Left by a killed save: no one holds its lock. Being written by another
  // save: locked. The rest only look alike.
  const CTempDir dir;
  const std::string strPath = dir.WriteFile("wendxl02.txt", "old");
  dir.WriteFile(".wendxl02.txt.k1ll3d", "half a fi");
  const std::string strBusy = dir.WriteFile(".wendxl02.txt.bUsY42", "in prog");
  const std::vector<std::string> kLookalikes = {".wendxl02.txt.bak", ".wendxl02.txt.abc-12", ".other.txt.abc123",
                                                "wendxl02.txt.abc123"};
  for (const std::string& strName : kLookalikes) dir.WriteFile(strName, "keep");
  const int nBusyFd = ::open(strBusy.c_str(), O_RDONLY | O_CLOEXEC);
  QVERIFY(nBusyFd >= 0);
  QVERIFY(::flock(nBusyFd, LOCK_EX) == 0);

  AtomicWriteError error;
  QVERIFY(WriteFileAtomically(strPath, "new", error));
  ::close(nBusyFd);
  QCOMPARE(ReadBytes(strPath), std::string("new"));
  QVERIFY(!std::filesystem::exists(dir / ".wendxl02.txt.k1ll3d"));
  QCOMPARE(ReadBytes(strBusy), std::string("in prog"));
  for (const std::string& strName : kLookalikes) QCOMPARE(ReadBytes(dir / strName), std::string("keep"));
  QCOMPARE(CountEntries(dir.Path()), 2 + static_cast<int>(kLookalikes.size()));
}

QTEST_APPLESS_MAIN(TestAtomicFile)
#include "tst_atomic_file.moc"
