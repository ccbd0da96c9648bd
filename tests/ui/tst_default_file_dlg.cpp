// The default file as the dialog keeps it: written on "Save && E&XIT" byte
// for byte in its format and read back at the next start, in the start
// directory when it has one there and in the configuration folder
// otherwise (XDG_CONFIG_HOME set, unset or empty; a start directory that is
// read-only, removed or the root); refused headers, files that end early; a failed write that keeps
// the old file and lets the user choose, on a full or read-only file system
// too; a default file that is a symbolic link staying a link; the leftover
// of a killed save, which harms neither the next start nor the next save; a
// FIFO, an oversized or unreadable file of that name, neither read nor
// replaced; texts
// the file cannot keep, refused rather than saved otherwise; a search text
// of any length kept whole; a configuration folder that cannot be made, and
// a start directory that goes away before the save.

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../support/file_size_limit.h"
#include "../support/small_tmpfs.h"
#include "../support/unprivileged_user.h"
#include "dialog_fixture.h"
#include "searchlist/default_file.h"

using namespace wendax;
using wendax::testing::CDialogFixture;
using wendax::testing::CFileSizeLimit;
using wendax::testing::CSmallTmpfs;
using wendax::testing::DefaultFilePlace;

// Each test lays out files and permissions on disk, starts the scripted dialog, types into it and
// presses IDCANCEL, the button that saves and leaves, then checks the bytes on disk, the recorded
// message boxes and whether the dialog is still visible. Each fixture is made with kConfigDir, so
// Start() writes no default file of its own and what lies in the start directory is the test's own
// doing. Answers to boxes must be queued before the press that raises them. The working directory,
// the environment and the user rights are shared by the whole process, so they must be set before
// Start() reads them.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

// Gives the raw bytes, so line ends compare exactly. A file that is missing or cannot be opened
// gives an empty string, which several checks below use to say "nothing was written there".
std::string ReadBytes(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// QTest runs the private slots one by one and feeds a slot from the one of the same name with
// "_data", so a pair must be renamed together. A failed QCOMPARE or QVERIFY returns from its slot
// at once: the fixture's destructor still runs, but the lines after the check do not.
class TestDefaultFileDlg : public QObject {
  Q_OBJECT

 private slots:
  void savesTheExampleAndReadsItBack();
  void loadsWhatTheFileHolds_data();
  void loadsWhatTheFileHolds();
  void keepsTheOldFileWhenSavingFails_data();
  void keepsTheOldFileWhenSavingFails();
  void writesThroughASymbolicLink();
  void startsAndSavesBesideAKilledSavesLeftover();
  void savesInTheStartDirectoryAfterBrowsing();
  void neitherReadsNorReplacesWhatIsNoDefaultFile_data();
  void neitherReadsNorReplacesWhatIsNoDefaultFile();
  void savesNoTextThatWouldReadBackOtherwise_data();
  void savesNoTextThatWouldReadBackOtherwise();
  void keepsASearchTextOfAnyLengthWhole();
  void keepsTheDefaultFileWhereItLives_data();
  void keepsTheDefaultFileWhereItLives();
  void saysWhenTheConfigurationFolderCannotBeMade();
  void saysWhenTheStartDirectoryGoesAway();
};

// Saves two rows made with different settings, compares the whole file, then loads and saves it
// again to show that nothing is lost on the way round.
void TestDefaultFileDlg::savesTheExampleAndReadsItBack() {
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  const std::string strNotes = fixture.Dir().WriteFile("texts/notes.txt", "x\n");
  const std::string strWeb = fixture.Dir().MakeDir("web");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Add(strNotes);
  // Check type is off only while the folder with the plain name "web" is added. The mask and
  // levels typed before Add become part of that row; the values typed after it are the dialog's
  // own settings, saved apart from the row.
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Type(IDC_MASK, "*.htm");
  fixture.Type(IDC_LEVELS, "2");
  fixture.Add(strWeb);
  fixture.Tick(IDC_CHECK_TYPE, true);
  fixture.Type(IDC_MASK, "*.*");
  fixture.Type(IDC_LEVELS, "99");
  fixture.Type(IDC_SEARCH_TEXT, "fuzzy search");
  fixture.Type(IDC_FILE_PATH, "");
  fixture.Press(IDCANCEL);
  QVERIFY(!dlg.isVisible());
  // The button's id is IDCANCEL, yet a successful save ends the dialog with IDOK.
  QCOMPARE(dlg.result(), IDOK);

  // After the header come the settings, one to a line: the search text, the threshold times 100
  // (50 gives 5000), Check type, two further values, the mask and the levels. Each row then takes
  // three lines: name, mask, levels. A file row leaves the last two empty, hence three line ends
  // after the notes file, and the last row has no line end at all.
  const std::string strExpected =
      "Wendax 0.21 Defaultfile\r\n"
      "fuzzy search\r\n"
      "5000\r\n"
      "1\r\n"
      "0\r\n"
      "0\r\n"
      "*.*\r\n"
      "99\r\n" +
      strNotes + "\r\n\r\n\r\n" + strWeb + "\r\n*.htm\r\n2";
  // Without a default file in the start directory, it goes to the
  // configuration folder, and the start directory is left alone.
  const std::string strSaved = fixture.ConfigDir() / (std::string("wendax/") + kDefaultFileName);
  QCOMPARE(dlg.DefaultFilePath(), strSaved);
  QCOMPARE(ReadBytes(strSaved), strExpected);
  QVERIFY(!std::filesystem::exists(fixture.Dir() / kDefaultFileName));
  QVERIFY(fixture.Boxes().empty());

  // The next start takes everything over, from there.
  fixture.EndDialog();
  // The second dialog is built in the same unchanged directories, so it can only learn these
  // values from the saved file.
  fixture.Start();
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), QStringLiteral("fuzzy search"));
  QCOMPARE(fixture.Shown(IDC_THRESHOLD), QStringLiteral("50"));
  QCOMPARE(fixture.Shown(IDC_MASK), QStringLiteral("*.*"));
  QCOMPARE(fixture.Shown(IDC_LEVELS), QStringLiteral("99"));
  QCOMPARE(fixture.Shown(IDC_FILES), QStringLiteral("2"));
  QCOMPARE(fixture.Rows(), std::vector<std::string>({strNotes, strWeb + "|*.htm|2"}));

  // Saved again unchanged, it is the same file.
  fixture.Press(IDCANCEL);
  // An identical second save shows that loading neither dropped, reordered nor rewrote anything.
  QCOMPARE(ReadBytes(strSaved), strExpected);
}

// Each row gives the file's bytes and what the dialog must show. The Files field tells two cases
// apart: it stays empty when no file was taken over, and shows a count, even "0", when one was.
void TestDefaultFileDlg::loadsWhatTheFileHolds_data() {
  QTest::addColumn<bool>("exists");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("refused");
  QTest::addColumn<QString>("threshold");
  QTest::addColumn<QString>("levels");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<bool>("checkType");
  QTest::addColumn<std::vector<std::string>>("rows");
  QTest::addColumn<QString>("files");

  const std::vector<std::string> kNone;
  QTest::newRow("missing") << false << QByteArray() << false << "50"
                           << "99"
                           << "*.*" << true << kNone << "";
  // The header must match to the byte. The threshold stays at the built-in 50, so the 100 that
  // follows the refused header is not taken over.
  QTest::newRow("header with a trailing blank")
      << true << QByteArray("Wendax 0.21 Defaultfile \r\nx\r\n100\r\n") << true << "50"
      << "99"
      << "*.*" << true << kNone << "";
  QTest::newRow("header in other case") << true << QByteArray("WENDAX 0.21 DEFAULTFILE\r\nx\r\n100\r\n") << true << "50"
                                        << "99"
                                        << "*.*" << true << kNone << "";
  // A good header is enough for the file to be accepted. Settings it does not reach become 0,
  // empty or off, not the built-in 50, 99 and "*.*".
  QTest::newRow("header only") << true << QByteArray("Wendax 0.21 Defaultfile\r\n") << false << "0"
                               << "0"
                               << "" << false << kNone << "0";
  // The last line counts although it has no line end: Check type is on from the final "1", and the
  // levels after it are 0. The threshold 3750 shows as 37.5.
  QTest::newRow("ends inside the settings")
      << true << QByteArray("Wendax 0.21 Defaultfile\r\nx\r\n3750\r\n1") << false << "37.5"
      << "0"
      << "" << true << kNone << "0";
  // The threshold is read as a whole number, so "37.5" gives 37 and shows as 0.37. Levels of 150
  // show as 99 in the field but stay 150 in the row. The second "/srv/web" is dropped while
  // "/SRV/Web" stays, as names differ by case. "/srv/none" has an empty mask and so becomes a row
  // without mask and levels, its 7 ignored. The row with an empty name is skipped, which leaves
  // four.
  QTest::newRow("rows: limits, repeats, case twins and an empty mask")
      << true
      << QByteArray(
             "Wendax 0.21 Defaultfile\r\nx\r\n37.5\r\n1\r\n0\r\n0\r\n*.txt\r\n150\r\n"
             "/srv/web\r\n*.htm\r\n150\r\n/SRV/Web\r\n*.*\r\n3\r\n/srv/web\r\n*\r\n5\r\n/srv/none\r\n\r\n7\r\n"
             "\r\n*.*\r\n1\r\nrel/n.txt\r\n\r\n\r\n")
      << false << "0.37"
      << "99"
      << "*.txt" << true << std::vector<std::string>{"/srv/web|*.htm|150", "/SRV/Web|*.*|3", "/srv/none", "rel/n.txt"}
      << "4";
}

void TestDefaultFileDlg::loadsWhatTheFileHolds() {
  QFETCH(bool, exists);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, refused);
  QFETCH(QString, threshold);
  QFETCH(QString, levels);
  QFETCH(QString, mask);
  QFETCH(bool, checkType);
  QFETCH(std::vector<std::string>, rows);
  QFETCH(QString, files);

  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  // In the "missing" case nothing is written, and the ReadBytes check at the end then also shows
  // that starting created no file.
  if (exists) fixture.Dir().WriteFile(kDefaultFileName, bytes.toStdString());
  CWendaxDlg& dlg = fixture.Start();
  if (refused) {
    QCOMPARE(fixture.Boxes().size(), std::size_t{1});
    QCOMPARE(fixture.Boxes()[0].strText, std::string("The dafaultfile could not be read !"));
    QCOMPARE(fixture.Boxes()[0].strCaption, std::string("WARNING!"));
    QCOMPARE(fixture.Boxes()[0].style, MB_ICONERROR | MB_OK);
    // The refused files hold "x" as search text; an empty field shows that nothing after the bad
    // header was used.
    QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), QString());
  } else {
    QVERIFY(fixture.Boxes().empty());
  }
  QCOMPARE(fixture.Shown(IDC_THRESHOLD), threshold);
  QCOMPARE(fixture.Shown(IDC_LEVELS), levels);
  QCOMPARE(fixture.Shown(IDC_MASK), mask);
  // The member is compared as loading left it, without a transfer from the controls first.
  QCOMPARE(dlg.m_bCheckType, checkType ? 1 : 0);
  QCOMPARE(fixture.Rows(), rows);
  QCOMPARE(fixture.Shown(IDC_FILES), files);
  // Reading changes nothing on disk; a refused file is replaced only by the
  // next save.
  QCOMPARE(ReadBytes(fixture.Dir() / kDefaultFileName), bytes.toStdString());
}

void TestDefaultFileDlg::keepsTheOldFileWhenSavingFails_data() {
  QTest::addColumn<QString>("cause");
  QTest::addColumn<int>("answer");
  QTest::addColumn<QString>("reason");

  QTest::newRow("disk full, exit anyway") << "full" << int(IDYES) << "File too large";
  QTest::newRow("disk full, stay") << "full" << int(IDNO) << "File too large";
  QTest::newRow("read-only folder, stay") << "read-only" << int(IDNO) << "Permission denied";
  QTest::newRow("full file system, stay") << "full tmpfs" << int(IDNO) << "No space left on device";
  QTest::newRow("read-only file system, exit anyway") << "read-only tmpfs" << int(IDYES) << "Read-only file system";
}

// Whatever stops the save, three things must hold: the old file is unchanged, no temporary file
// stays behind, and one box names the path and the reason and lets the user choose.
void TestDefaultFileDlg::keepsTheOldFileWhenSavingFails() {
  QFETCH(QString, cause);
  QFETCH(int, answer);
  QFETCH(QString, reason);

  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  // A small file system of its own for the start directory, entered anew.
  std::optional<CSmallTmpfs> tmpfs;
  if (cause.endsWith("tmpfs")) {
    // The file system is mounted over the start directory the fixture made. As `tmpfs` is declared
    // after the fixture, it is destroyed first, before the directory beneath it is removed.
    tmpfs.emplace(fixture.Dir().Path(), "64k");
    if (!tmpfs->IsMounted()) QSKIP(tmpfs->Error().c_str());
    // The process entered this directory before the mount and would otherwise still stand in the
    // one beneath it, so the dialog would take the wrong place for its start directory.
    QVERIFY(::chdir(fixture.Dir().Path().c_str()) == 0);
  }
  const std::string strOld = "Wendax 0.21 Defaultfile\r\nold\r\n5000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n";
  const std::string strPath = fixture.Dir().WriteFile(kDefaultFileName, strOld);
  // The old file has to be written before this point: once the file system is full or read-only,
  // the test could not put it there either.
  if (cause == "full tmpfs") QVERIFY(tmpfs->Fill("filler"));
  if (cause == "read-only tmpfs") QVERIFY(tmpfs->MakeReadOnly());
  CWendaxDlg& dlg = fixture.Start();
  // The old text in the field proves that the file was read from the start directory, which makes
  // that file the target of the save.
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), QStringLiteral("old"));
  fixture.Type(IDC_SEARCH_TEXT, std::string(200, 'n'));
  fixture.Platform().MessageBoxes().QueueAnswers({answer});
  if (cause == "full") {
    // The limit ends with this block, so it covers the save alone and not the checks that follow.
    const CFileSizeLimit limit(16);
    fixture.Press(IDCANCEL);
  } else if (cause == "read-only") {
    // Saved by a user whom the folder's permissions stop (root they do
    // not), who may write the file itself.
    if (::geteuid() == 0) {
      // With the file owned by the unprivileged user, only the folder can stop the save. A save
      // that wrote into the file directly would succeed and fail this test.
      QVERIFY(::chown(strPath.c_str(), wendax::testing::CUnprivilegedScope::kNobody, 0) == 0);
    }
    // The mode is changed while the process still has the rights to do so, before the scope below
    // gives them up.
    QVERIFY(::chmod(fixture.Dir().Path().c_str(), 0555) == 0);
    wendax::testing::CUnprivilegedScope unprivileged;
    if (!unprivileged.Ready()) QSKIP(unprivileged.Reason().c_str());
    fixture.Press(IDCANCEL);
    // The rights come back first, then the folder's mode, so that the checks and the removal of
    // the directory work as usual.
    unprivileged.Restore();
    QVERIFY(::chmod(fixture.Dir().Path().c_str(), 0755) == 0);
  } else {
    fixture.Press(IDCANCEL);
  }

  QCOMPARE(ReadBytes(strPath), strOld);
  int nEntries = 0;
  // Counting the entries finds a leftover temporary file whatever its name is.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(fixture.Dir().Path())) ++nEntries;
  QCOMPARE(nEntries, cause == "full tmpfs" ? 2 : 1);  // the filler besides
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  const MessageBoxRecord& box = fixture.Boxes()[0];
  QCOMPARE(box.strCaption, std::string("WARNING!"));
  QCOMPARE(box.style, MB_YESNO | MB_ICONERROR);
  QVERIFY2(box.strText.find(strPath) != std::string::npos, box.strText.c_str());
  QVERIFY2(box.strText.find(reason.toStdString()) != std::string::npos, box.strText.c_str());
  // Yes leaves without saving and No keeps the dialog open; the answer has no effect on the file.
  QCOMPARE(dlg.isVisible(), answer == IDNO);
  if (answer == IDYES) QCOMPARE(dlg.result(), IDOK);
}

// A save that renamed a new file over the default file's name would put a regular file in place of
// the link. The save must therefore work on the file the link leads to.
void TestDefaultFileDlg::writesThroughASymbolicLink() {
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  fixture.Dir().WriteFile("keep/real.txt", "Wendax 0.21 Defaultfile\r\nlinked\r\n");
  const std::string strLink = fixture.Dir() / kDefaultFileName;
  // The target is relative to the link's folder, not to the working directory, and must still read
  // the same after the save.
  QVERIFY(::symlink("keep/real.txt", strLink.c_str()) == 0);
  fixture.Start();
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), QStringLiteral("linked"));
  fixture.Type(IDC_SEARCH_TEXT, "changed");
  fixture.Press(IDCANCEL);

  QVERIFY(std::filesystem::is_symlink(strLink));
  QCOMPARE(std::filesystem::read_symlink(strLink).string(), std::string("keep/real.txt"));
  // The target is parsed rather than compared byte for byte, since the short file had no settings
  // after the search text and the save adds them.
  const DefaultFileLoad saved = ReadDefaultFile(fixture.Dir() / "keep/real.txt");
  QVERIFY(saved.status == DefaultFileStatus::kLoaded);
  QCOMPARE(saved.contents.settings.strSearch, std::string("changed"));
}

void TestDefaultFileDlg::startsAndSavesBesideAKilledSavesLeftover() {
  // A save killed before its rename leaves its temporary file, half written:
  // the next start reads the default file itself, and the next save takes
  // the leftover away.
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  fixture.Dir().WriteFile(kDefaultFileName, "Wendax 0.21 Defaultfile\r\nkept\r\n5000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n");
  const std::string strLeftover =
      fixture.Dir().WriteFile(std::string(".") + kDefaultFileName + ".Xk3mQa", "Wendax 0.21 Defaultfile\r\nhal");
  // The leftover starts with a valid header, so a start that picked it up by mistake would show
  // "hal" and no mask; the two fields below rule that out.
  fixture.Start();
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), QStringLiteral("kept"));
  QCOMPARE(fixture.Shown(IDC_MASK), QStringLiteral("*.*"));
  QVERIFY(fixture.Boxes().empty());
  fixture.Type(IDC_SEARCH_TEXT, "saved");
  fixture.Press(IDCANCEL);

  const DefaultFileLoad saved = ReadDefaultFile(fixture.Dir() / kDefaultFileName);
  QVERIFY(saved.status == DefaultFileStatus::kLoaded);
  QCOMPARE(saved.contents.settings.strSearch, std::string("saved"));
  QVERIFY(!std::filesystem::exists(strLeftover));
  int nEntries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(fixture.Dir().Path())) ++nEntries;
  // One entry means that the old leftover is gone and that this save left none of its own.
  QCOMPARE(nEntries, 1);
}

// Picking a file in the Open dialog moves the working directory to that file's folder. The save
// must still go to the directory the dialog was started in.
void TestDefaultFileDlg::savesInTheStartDirectoryAfterBrowsing() {
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  fixture.Dir().WriteFile(kDefaultFileName, "Wendax 0.21 Defaultfile\r\nkept\r\n");
  const std::string strOther = fixture.Dir().WriteFile("other/a.txt", "x\n");
  fixture.Start();
  fixture.Platform().FileDialogs().QueueAnswer(std::vector<std::string>{strOther});
  fixture.Press(IDC_BROWSE);
  QCOMPARE(CurrentDirectory(), fixture.Dir() / "other");
  fixture.Press(IDCANCEL);
  // The file held no rows at first, so a count of 1 proves both that the picked file was added and
  // that the save came here.
  QCOMPARE(ReadDefaultFile(fixture.Dir() / kDefaultFileName).contents.list.Count(), 1);
  // A save by bare file name would have ended up in this folder.
  QVERIFY(!std::filesystem::exists(fixture.Dir() / (std::string("other/") + kDefaultFileName)));
}

void TestDefaultFileDlg::neitherReadsNorReplacesWhatIsNoDefaultFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("FIFO") << "fifo"
                        << "not a regular file";
  QTest::newRow("link to /dev/zero") << "zero"
                                     << "not a regular file";
  // The sizes are far apart on purpose: the file has 1536 MiB against the limit of 64 MiB.
  QTest::newRow("1.5 GB") << "huge"
                          << "larger than the 64 MiB a default file may have";
  // The text comes from strerror, so it agrees with what the C library gives for this error.
  QTest::newRow("not readable") << "unreadable" << QString::fromLatin1(std::strerror(EACCES));
}

// Each kind is tried twice: at the start, which must fall back to the built-in defaults, and at
// the save, which must leave the entry as it is whichever way the user answers.
void TestDefaultFileDlg::neitherReadsNorReplacesWhatIsNoDefaultFile() {
  // A FIFO would keep the window from ever appearing; /dev/zero or a huge
  // file would take all memory.
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  const std::string strPath = fixture.Dir() / kDefaultFileName;
  if (kind == "fifo") QVERIFY(::mkfifo(strPath.c_str(), 0644) == 0);
  if (kind == "zero") QVERIFY(::symlink("/dev/zero", strPath.c_str()) == 0);
  const std::string strOld = "Wendax 0.21 Defaultfile\r\nkept\r\n";
  if (kind == "huge") {
    fixture.Dir().WriteFile(kDefaultFileName, strOld);
    // Extending the file keeps its valid header and reads as null bytes after the old text, so its
    // size is the only reason to refuse it. On the usual Linux file systems the added part takes
    // no disk space.
    QVERIFY(::truncate(strPath.c_str(), 1536LL << 20) == 0);
  }
  if (kind == "unreadable") {
    fixture.Dir().WriteFile(kDefaultFileName, strOld);
    // Mode 0 keeps out even the file's owner, though not root.
    QVERIFY(::chmod(strPath.c_str(), 0) == 0);
    QVERIFY(::chmod(fixture.Dir().Path().c_str(), 0755) == 0);  // its name can be seen, the file not read
  }
  // Read as a user whom its permissions stop; as root the dialog would read it.
  wendax::testing::CUnprivilegedScope unprivileged;
  if (!unprivileged.Ready()) QSKIP(unprivileged.Reason().c_str());
  // The scope is entered for each kind, but only the unreadable file needs it during the start.
  // Restore() is called again after the start, so it has to bear a second call.
  if (kind != "unreadable") unprivileged.Restore();
  CWendaxDlg& dlg = fixture.Start();
  // From here on the process has its own rights back. Under root the save could then replace the
  // unreadable file, so the refusal below rests on the file not having been read at the start.
  unprivileged.Restore();
  // An unreadable file is passed over in silence at the start, as a missing one.
  const std::size_t nStartBoxes = kind == "unreadable" ? 0 : 1;
  QCOMPARE(fixture.Boxes().size(), nStartBoxes);
  if (nStartBoxes == 1) {
    QCOMPARE(fixture.Boxes()[0].strText,
             "The defaultfile could not be read !\n" + strPath + "\n" + reason.toStdString());
    QCOMPARE(fixture.Boxes()[0].strCaption, std::string("WARNING!"));
  }
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), QString());  // the built-in defaults
  QCOMPARE(fixture.Shown(IDC_MASK), QStringLiteral("*.*"));

  // Saving replaces nothing that was not read, and says why; the user may
  // still leave without saving.
  struct stat before {};
  // lstat looks at the entry itself: for the link to /dev/zero that is the link, not the device.
  QVERIFY(::lstat(strPath.c_str(), &before) == 0);
  fixture.Platform().MessageBoxes().QueueAnswers({IDNO});
  fixture.Press(IDCANCEL);
  QVERIFY(dlg.isVisible());
  // The unreadable file, silent at the start, gets its first box here, and that box gives the
  // reason kept since the start.
  QCOMPARE(fixture.Boxes().size(), nStartBoxes + 1);
  QCOMPARE(fixture.Boxes().back().strText, "The defaultfile was not read, so it is not replaced:\n" + strPath + "\n" +
                                               reason.toStdString() + "\n Exit without saving ?");
  struct stat after {};
  QVERIFY(::lstat(strPath.c_str(), &after) == 0);
  // A file renamed into place would have another inode number, and one written in place would most
  // likely have another size; the two checks together cover both ways of replacing it.
  QCOMPARE(after.st_ino, before.st_ino);
  QCOMPARE(after.st_size, before.st_size);
  // The second try shows that the user is not caught in the dialog: Yes closes it, again without
  // touching the entry.
  fixture.Platform().MessageBoxes().QueueAnswers({IDYES});
  fixture.Press(IDCANCEL);
  QVERIFY(!dlg.isVisible());
  QVERIFY(::lstat(strPath.c_str(), &after) == 0);
  QCOMPARE(after.st_ino, before.st_ino);
}

// The format has one value to a line, so a line feed would shift all that follows. The mask
// "*.txt\n1" would read back as mask "*.txt" and levels 1, with the real 99 taken for the name of
// the first row.
void TestDefaultFileDlg::savesNoTextThatWouldReadBackOtherwise_data() {
  QTest::addColumn<int>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("problem");
  QTest::newRow("line feed in the search text") << int(IDC_SEARCH_TEXT) << "one\ntwo"
                                                << "the search text holds a line feed";
  // The escape ends after "1A", as the "t" that follows is no hexadecimal digit.
  QTest::newRow("0x1A in the search text") << int(IDC_SEARCH_TEXT) << "one\x1Atwo"
                                           << "the search text holds the byte 0x1A";
  QTest::newRow("line feed in the mask") << int(IDC_MASK) << "*.txt\n1"
                                         << "the mask holds a line feed";
}

void TestDefaultFileDlg::savesNoTextThatWouldReadBackOtherwise() {
  QFETCH(int, field);
  QFETCH(QString, text);
  QFETCH(QString, problem);
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  const std::string strOld = "Wendax 0.21 Defaultfile\r\nold\r\n5000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n";
  const std::string strPath = fixture.Dir().WriteFile(kDefaultFileName, strOld);
  CWendaxDlg& dlg = fixture.Start();
  fixture.Type(field, text.toStdString());
  // The first press takes No and the second takes Yes, so both answers are queued at once, in that
  // order.
  fixture.Platform().MessageBoxes().QueueAnswers({IDNO, IDYES});
  fixture.Press(IDCANCEL);
  QVERIFY(dlg.isVisible());
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, "The defaultfile could not be written !\n" + strPath + "\n" +
                                           problem.toStdString() + "\n Exit without saving ?");
  // The refusal comes before the old file is touched, so its bytes are compared after each of the
  // two answers.
  QCOMPARE(ReadBytes(strPath), strOld);
  fixture.Press(IDCANCEL);  // Yes: exit without saving
  QVERIFY(!dlg.isVisible());
  QCOMPARE(ReadBytes(strPath), strOld);
}

void TestDefaultFileDlg::keepsASearchTextOfAnyLengthWhole() {
  // Beyond an edit field's usual 32,767 characters.
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  // The different first and last letters show a cut at either end; the whole has 1 + 40000 + 1 =
  // 40002 characters.
  const std::string strSearch = "A" + std::string(40000, 'q') + "Z";
  CWendaxDlg& dlg = fixture.Start();
  fixture.Type(IDC_SEARCH_TEXT, strSearch);
  fixture.Press(IDCANCEL);
  QVERIFY(!dlg.isVisible());
  const DefaultFileLoad saved = ReadDefaultFile(dlg.DefaultFilePath());
  QVERIFY(saved.status == DefaultFileStatus::kLoaded);
  // On failure this prints the saved size only, instead of two texts of 40,002 characters.
  QVERIFY2(saved.contents.settings.strSearch == strSearch,
           qPrintable(QString::number(saved.contents.settings.strSearch.size()) + " bytes saved"));

  fixture.EndDialog();
  CWendaxDlg& next = fixture.Start();
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT).size(), qsizetype{40002});
  // The transfer comes first so that the member holds what the field holds: the text must pass
  // through the control whole, not just through the file.
  next.UpdateData(true);
  QVERIFY(next.m_strSearch == strSearch);
}

// The rule the rows spell out: a file in the start directory wins, even when the configuration
// folder has one too. Without it the dialog reads from and saves to the configuration folder,
// whatever state the start directory is in.
void TestDefaultFileDlg::keepsTheDefaultFileWhereItLives_data() {
  QTest::addColumn<QString>("start");     // "plain", "read-only", "removed", "root"
  QTest::addColumn<QString>("config");    // XDG_CONFIG_HOME: "set", "unset", "empty"
  QTest::addColumn<bool>("inStart");      // a default file in the start directory
  QTest::addColumn<bool>("inConfig");     // and one in the configuration folder
  QTest::addColumn<QString>("readFrom");  // "start", "config" or "" for none
  QTest::newRow("none anywhere") << "plain"
                                 << "set" << false << false << "config";
  QTest::newRow("none, XDG_CONFIG_HOME unset") << "plain"
                                               << "unset" << false << false << "config";
  QTest::newRow("none, XDG_CONFIG_HOME empty") << "plain"
                                               << "empty" << false << false << "config";
  QTest::newRow("in the configuration folder") << "plain"
                                               << "set" << false << true << "config";
  QTest::newRow("in ~/.config") << "plain"
                                << "unset" << false << true << "config";
  QTest::newRow("in the start directory too") << "plain"
                                              << "set" << true << true << "start";
  QTest::newRow("in the start directory alone") << "plain"
                                                << "empty" << true << false << "start";
  QTest::newRow("read-only start directory") << "read-only"
                                             << "set" << false << false << "config";
  QTest::newRow("read-only start directory, configured") << "read-only"
                                                         << "set" << false << true << "config";
  QTest::newRow("start directory removed") << "removed"
                                           << "set" << false << true << "config";
  QTest::newRow("started in /") << "root"
                                << "unset" << false << true << "config";
}

// Checks one place at a time: which path the dialog settles on, what it shows from there, and that
// the save returns to that path and leaves the other alone.
void TestDefaultFileDlg::keepsTheDefaultFileWhereItLives() {
  QFETCH(QString, start);
  QFETCH(QString, config);
  QFETCH(bool, inStart);
  QFETCH(bool, inConfig);
  QFETCH(QString, readFrom);
  const auto fileOf = [](const std::string& strSearch) {
    return "Wendax 0.21 Defaultfile\r\n" + strSearch + "\r\n5000\r\n1\r\n0\r\n0\r\n*.*\r\n99\r\n";
  };

  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  const wendax::testing::CTempDir home;
  const QByteArray previousHome = qgetenv("HOME");
  // HOME points to an empty folder before the dialog starts, so the cases that fall back to
  // ~/.config do not touch the real one.
  qputenv("HOME", QByteArray::fromStdString(home.Path()));
  std::string strConfigDir = fixture.ConfigDir() / "wendax";
  if (config == "unset") qunsetenv("XDG_CONFIG_HOME");
  if (config == "empty") qputenv("XDG_CONFIG_HOME", QByteArray());
  // An empty XDG_CONFIG_HOME counts as an unset one, and both lead to .config below HOME.
  if (config != "set") strConfigDir = home / ".config/wendax";
  const std::string strInConfig = strConfigDir + "/" + kDefaultFileName;
  const std::string strStart = fixture.Dir().MakeDir("start");
  const std::string strInStart = strStart + "/" + kDefaultFileName;
  if (inStart) fixture.Dir().WriteFile(std::string("start/") + kDefaultFileName, fileOf("from the start directory"));
  if (inConfig) {
    std::filesystem::create_directories(strConfigDir);
    // WriteFile takes a name relative to the fixture's directory, and the configuration folder
    // lies outside it, so the path is turned into one that climbs out with "..".
    fixture.Dir().WriteFile(std::filesystem::relative(strInConfig, fixture.Dir().Path()).string(),
                            fileOf("from the configuration folder"));
  }
  // The directory is entered before it is made read-only or removed, since a removed one could not
  // be entered any more. The rmdir works only on an empty directory, so a "removed" row must not
  // ask for a file in it.
  QVERIFY(::chdir(start == "root" ? "/" : strStart.c_str()) == 0);
  if (start == "read-only") QVERIFY(::chmod(strStart.c_str(), 0555) == 0);
  if (start == "removed") QVERIFY(::rmdir(strStart.c_str()) == 0);

  CWendaxDlg& dlg = fixture.Start();
  QCOMPARE(dlg.DefaultFilePath(), readFrom == "start" ? strInStart : strInConfig);
  // With no file in the chosen place the path is still settled, but the search field starts empty.
  const bool bRead = readFrom == "start" ? inStart : inConfig;
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), !bRead                ? QString()
                                           : readFrom == "start" ? QStringLiteral("from the start directory")
                                                                 : QStringLiteral("from the configuration folder"));
  fixture.Type(IDC_SEARCH_TEXT, "saved");
  fixture.Press(IDCANCEL);
  QVERIFY(!dlg.isVisible());
  QVERIFY2(fixture.Boxes().empty(), fixture.Boxes().empty() ? "" : fixture.Boxes()[0].strText.c_str());

  // Saved back byte for byte where it was read from; the other place keeps
  // what it had.
  QCOMPARE(ReadBytes(readFrom == "start" ? strInStart : strInConfig), fileOf("saved"));
  if (readFrom == "start") {
    // If the configuration folder had no file, the empty string demands that the save made none
    // there.
    QCOMPARE(ReadBytes(strInConfig), inConfig ? fileOf("from the configuration folder") : std::string());
  } else if (start != "removed") {
    // Under root the mode 0555 would not stop a write, so this check also shows that the dialog
    // does not try the read-only directory.
    QCOMPARE(ReadBytes(strInStart), inStart ? fileOf("from the start directory") : std::string());
    QVERIFY(!std::filesystem::exists("/wendxl02.txt") || start != "root");
  }
  // A configuration folder made here is the user's alone.
  struct stat info {};
  // Only a folder the dialog made itself is checked; one made by the test above has whatever mode
  // create_directories gave it.
  if (!inConfig && readFrom == "config") {
    QVERIFY(::stat(strConfigDir.c_str(), &info) == 0);
    QCOMPARE(info.st_mode & 0777, mode_t{0700});
  }
  // Write permission returns so that the fixture can clear the directory away.
  if (start == "read-only") QVERIFY(::chmod(strStart.c_str(), 0755) == 0);
  qputenv("HOME", previousHome);
}

void TestDefaultFileDlg::saysWhenTheConfigurationFolderCannotBeMade() {
  // XDG_CONFIG_HOME names a file: no folder can be made below it, and the
  // save says so, as any save that fails.
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  const std::string strFile = fixture.Dir().WriteFile("not-a-folder", "x");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(strFile));
  // An empty start directory leaves the configuration folder as the only place for the default
  // file.
  const std::string strStart = fixture.Dir().MakeDir("start");
  QVERIFY(::chdir(strStart.c_str()) == 0);
  CWendaxDlg& dlg = fixture.Start();
  fixture.Platform().MessageBoxes().QueueAnswers({IDNO});
  fixture.Press(IDCANCEL);
  QVERIFY(dlg.isVisible());
  // The only box comes from the save: a configuration path that cannot exist is no reason for a
  // warning at the start.
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].strText, "The defaultfile could not be written !\n" + strFile + "/wendax/" +
                                           kDefaultFileName + "\nNot a directory\n Exit without saving ?");
  // The file in the way keeps its content; the save does not clear it to make room for a folder.
  QCOMPARE(ReadBytes(strFile), std::string("x"));
}

void TestDefaultFileDlg::saysWhenTheStartDirectoryGoesAway() {
  // The default file was read from the start directory, which is removed
  // before the save: the save says so and writes nothing anywhere else.
  CDialogFixture fixture(DefaultFilePlace::kConfigDir);
  const std::string strStart = fixture.Dir().MakeDir("start");
  fixture.Dir().WriteFile(std::string("start/") + kDefaultFileName, "Wendax 0.21 Defaultfile\r\nhere\r\n");
  QVERIFY(::chdir(strStart.c_str()) == 0);
  CWendaxDlg& dlg = fixture.Start();
  // The start directory is kept as an absolute path with a slash at its end.
  QCOMPARE(dlg.StartDir(), strStart + "/");
  QCOMPARE(fixture.Shown(IDC_SEARCH_TEXT), QStringLiteral("here"));
  // The working directory is now one that exists and can be written, so a save by bare file name
  // would succeed here. The failure shows that the save goes by the path kept from the start.
  QVERIFY(::chdir(fixture.Dir().Path().c_str()) == 0);
  std::filesystem::remove_all(strStart);
  fixture.Platform().MessageBoxes().QueueAnswers({IDNO});
  fixture.Press(IDCANCEL);
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  const std::string& strText = fixture.Boxes()[0].strText;
  // The line feeds on both sides make sure that the full path stands on a line of its own in the
  // box.
  QVERIFY2(strText.find("\n" + strStart + "/" + kDefaultFileName + "\n") != std::string::npos, strText.c_str());
  QVERIFY2(strText.find("No such file or directory") != std::string::npos, strText.c_str());
  QVERIFY(dlg.isVisible());
  // The configuration folder is the place for a dialog that found no file at its start, not a
  // second choice when a save fails.
  QVERIFY(!std::filesystem::exists(fixture.ConfigDir() / "wendax"));
}

// Supplies main() with the application object that the dialog's widgets need. The moc file is
// included after it because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestDefaultFileDlg)
#include "tst_default_file_dlg.moc"
