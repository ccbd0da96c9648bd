// Opening a file at a line: the open command's words and placeholders, a
// file name with any bytes as one argument of a program started without a
// shell (recorded, and for real by a script that writes what it got), the
// default without an open command, and a command that cannot start.

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../support/search_path.h"
#include "../support/temp_dir.h"
#include "desktop/file_opener.h"
#include "desktop/open_command.h"

using namespace wendax;
using wendax::testing::CSearchPath;
using wendax::testing::CTempDir;

using Words = std::vector<std::string>;
// Follows an open command from its text to a running program: first the split into words, then the
// filling in of file and line, then CFileOpener::OpenAtLine as a whole. OpenAtLine is run for real
// against a shell script that writes down its arguments, in scripted mode where the choice of
// editor is only recorded, and with commands that must fail with a reason. The script's output
// file links the two processes, so the test polls it until the expected words are there. Words and
// its optional are declared as metatypes because test data columns carry them as QVariant values.
Q_DECLARE_METATYPE(Words)
Q_DECLARE_METATYPE(std::optional<Words>)

namespace {

// Gives an empty string if the file cannot be opened, so it can be polled before the file exists.
// Binary mode and iterators keep NUL bytes and newlines as they are.
std::string ReadBytes(const std::string& strPath) {
  std::ifstream file(strPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A program that writes the number of its arguments and each of them,
// NUL-separated, to `strOut`.
std::string WriteRecorder(const CTempDir& dir, const std::string& strName, const std::string& strOut) {
  // The shell's printf repeats its format for each argument, so every one ends in a NUL: "+7" and
  // "/a" are written as "2", "+7" and "/a", each followed by NUL. A newline inside a name
  // therefore cannot be mistaken for a separator. The output path stands in single quotes in the
  // script and must not contain one itself.
  const std::string strPath = dir.WriteFile(strName, "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" > '" + strOut + "'\n");
  ::chmod(strPath.c_str(), 0755);
  return strPath;
}

// The first word is the argument count. Two NULs in a row give an empty word, so empty arguments
// are kept. Bytes after the last NUL are dropped, so a word that is still being written is not
// returned.
Words Recorded(const std::string& strOut) {
  const std::string bytes = ReadBytes(strOut);
  Words words;
  std::size_t nStart = 0;
  for (std::size_t nEnd = bytes.find('\0'); nEnd != std::string::npos; nEnd = bytes.find('\0', nStart)) {
    words.push_back(bytes.substr(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  return words;
}

}  // namespace

class TestOpenCommand : public QObject {
  Q_OBJECT

 private slots:
  void splitsTheCommandIntoWords_data();
  void splitsTheCommandIntoWords();
  void putsTheFileIntoOneArgument_data();
  void putsTheFileIntoOneArgument();
  void startsTheCommandWithTheArgumentVector_data();
  void startsTheCommandWithTheArgumentVector();
  void opensInTheDesktopsEditorWithoutACommand_data();
  void opensInTheDesktopsEditorWithoutACommand();
  void saysWhyACommandCannotStart_data();
  void saysWhyACommandCannotStart();
};

void TestOpenCommand::splitsTheCommandIntoWords_data() {
  QTest::addColumn<QByteArray>("command");
  QTest::addColumn<std::optional<Words>>("words");
  // Runs of blanks and tabs separate words, and those at either end make no empty words.
  QTest::newRow("blanks and tabs") << QByteArray("  gedit\t +%l   %f ") << std::optional<Words>({"gedit", "+%l", "%f"});
  QTest::newRow("double quotes keep blanks")
      << QByteArray("\"/opt/my editor/bin/ed\" %f") << std::optional<Words>({"/opt/my editor/bin/ed", "%f"});
  // A quote may open in the middle of a word, and the parts that touch are joined: x'a b'y is the
  // single word "xa by".
  QTest::newRow("single quotes inside a word")
      << QByteArray("xterm -e 'vim +%l' x'a b'y") << std::optional<Words>({"xterm", "-e", "vim +%l", "xa by"});
  QTest::newRow("an empty quoted word") << QByteArray("ed '' %f") << std::optional<Words>({"ed", "", "%f"});
  // Shell syntax is plain text here; only the blanks count, so "$(rm -rf x)" falls into three
  // words.
  QTest::newRow("nothing is expanded") << QByteArray("ed $(rm -rf x) `id` ~ *")
                                       << std::optional<Words>({"ed", "$(rm", "-rf", "x)", "`id`", "~", "*"});
  // An unclosed quote gives no value at all, which keeps it apart from the empty command below, a
  // valid list of no words.
  QTest::newRow("an open quote") << QByteArray("ed 'unclosed %f") << std::optional<Words>();
  QTest::newRow("empty") << QByteArray("") << std::optional<Words>(Words{});
}

void TestOpenCommand::splitsTheCommandIntoWords() {
  QFETCH(QByteArray, command);
  QFETCH(std::optional<Words>, words);
  QCOMPARE(SplitCommandWords(command.toStdString()), words);
}

void TestOpenCommand::putsTheFileIntoOneArgument_data() {
  QTest::addColumn<QByteArray>("command");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<Words>("arguments");
  const QByteArray kNames[] = {"/d/with space.txt", "/d/it's \"q\".txt", "/d/$(touch pwned).txt", "-rf.txt",
                               "/d/first\nsecond.txt"};
  // Five names with five commands each make 25 rows. The tags are percent-encoded because the
  // names hold quotes, blanks and a newline.
  for (const QByteArray& name : kNames) {
    const std::string strName = name.toStdString();
    // Only a name that begins with '-' gets "./" in front; the absolute paths are expected
    // unchanged.
    const std::string strShown = strName.front() == '-' ? "./" + strName : strName;
    const QByteArray tag = name.toPercentEncoding();
    QTest::addRow("gedit, %s", tag.constData())
        << QByteArray("gedit +%l %f") << name << Words{"gedit", "+12", strShown};
    QTest::addRow("kate, %s", tag.constData())
        << QByteArray("kate --line %l %f") << name << Words{"kate", "--line", "12", strShown};
    // Placeholders are filled in inside a longer word too: "%f:%l" gives "/d/with space.txt:12",
    // still one argument despite the blank.
    QTest::addRow("code, %s", tag.constData())
        << QByteArray("code --goto %f:%l") << name << Words{"code", "--goto", strShown + ":12"};
    QTest::addRow("xterm, %s", tag.constData())
        << QByteArray("xterm -e vim +%l %f") << name << Words{"xterm", "-e", "vim", "+12", strShown};
    // A command without %f gets the file as an added last argument. The doubled sign is for
    // addRow, which formats its tag like printf; the tag reads "no %f".
    QTest::addRow("no %%f, %s", tag.constData()) << QByteArray("mousepad") << name << Words{"mousepad", strShown};
  }
  // "%%" gives one percent sign, the unknown "%x" stays as written, and "%f%l" runs together as
  // "/a12".
  QTest::newRow("%% and unknown placeholders")
      << QByteArray("ed 100%% %x %f%l") << QByteArray("/a") << Words{"ed", "100%", "%x", "/a12"};
}

void TestOpenCommand::putsTheFileIntoOneArgument() {
  QFETCH(QByteArray, command);
  QFETCH(QByteArray, file);
  QFETCH(Words, arguments);
  // The line is 12 for every row, which is where the 12 in the expected words comes from.
  QCOMPARE(OpenCommandArguments(command.toStdString(), file.toStdString(), 12), std::optional<Words>(arguments));
}

void TestOpenCommand::startsTheCommandWithTheArgumentVector_data() {
  QTest::addColumn<QByteArray>("command");  // "@" stands for the recording program
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<Words>("received");  // "@" stands for the file's path
  for (const QByteArray& name : {QByteArray("with space.txt"), QByteArray("it's \"q\".txt"),
                                 QByteArray("$(touch pwned).txt"), QByteArray("-n.txt"), QByteArray("a\nb.txt")}) {
    const QByteArray tag = name.toPercentEncoding();
    QTest::addRow("+line, %s", tag.constData()) << QByteArray("@ +%l %f") << name << Words{"2", "+7", "@"};
    QTest::addRow("file:line, %s", tag.constData())
        << QByteArray("@ --goto %f:%l") << name << Words{"2", "--goto", "@:7"};
  }
}

void TestOpenCommand::startsTheCommandWithTheArgumentVector() {
  QFETCH(QByteArray, command);
  QFETCH(QByteArray, name);
  QFETCH(Words, received);
  const CTempDir dir;
  const std::string strOut = dir / "arguments";
  const std::string strRecorder = WriteRecorder(dir, "bin/recorder", strOut);
  const std::string strFile = dir.WriteFile("files/" + name.toStdString(), "x\n");
  std::string strCommand = command.toStdString();
  // The path goes into the command without quotes, so the temporary folder's path must hold no
  // blank, quote or percent sign.
  strCommand.replace(strCommand.find('@'), 1, strRecorder);

  CFileOpener opener;
  // The opener is not in scripted mode, so the program really starts, and the start is recorded as
  // well.
  const OpenOutcome outcome = opener.OpenAtLine(strFile, 7, strCommand);
  QVERIFY2(outcome.bStarted, outcome.strReason.c_str());
  QCOMPARE(opener.Records().size(), std::size_t{1});
  QVERIFY(opener.Records()[0].kind == OpenKind::kOpenCommand);
  QCOMPARE(opener.Records()[0].strProgram, strRecorder);
  // The shell creates the output file before printf writes to it, so its existence is not enough.
  // The count "2" and its NUL are two bytes; more than that means arguments have begun to arrive.
  QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(strOut) && ReadBytes(strOut).size() > 2, 10000);
  Words expected;
  for (std::string strWord : received) {
    // The loop works on copies, so "@:7" becomes the file's path followed by ":7" without changing
    // the row.
    if (const std::size_t nAt = strWord.find('@'); nAt != std::string::npos) strWord.replace(nAt, 1, strFile);
    expected.push_back(strWord);
  }
  // Polled again because the file may still have been incomplete when the wait above ended.
  QTRY_COMPARE_WITH_TIMEOUT(Recorded(strOut), expected, 10000);
  // Had a shell run the "$(touch pwned)" name, the file would appear in the folder of the files or
  // in the current directory, so both are checked.
  QVERIFY(!std::filesystem::exists(dir / "files/pwned"));
  QVERIFY(!std::filesystem::exists("pwned"));
}

void TestOpenCommand::opensInTheDesktopsEditorWithoutACommand_data() {
  QTest::addColumn<QString>("desktopId");
  QTest::addColumn<QString>("onPath");  // the programs on the search path
  QTest::addColumn<int>("kind");
  QTest::addColumn<Words>("arguments");
  const int kLine = static_cast<int>(OpenKind::kLineEditor);
  const int kDesktop = static_cast<int>(OpenKind::kDesktop);
  QTest::newRow("gedit") << "org.gnome.gedit.desktop"
                         << "gedit" << kLine << Words{"gedit", "+3", "/d/a.txt"};
  QTest::newRow("kate") << "org.kde.kate.desktop"
                        << "kate" << kLine << Words{"kate", "--line", "3", "/d/a.txt"};
  QTest::newRow("code") << "code.desktop"
                        << "code" << kLine << Words{"code", "--goto", "/d/a.txt:3"};
  // With the editor missing from the search path, the file goes to xdg-open, which gets no line
  // number.
  QTest::newRow("known, but not on the search path") << "org.gnome.gedit.desktop"
                                                     << "" << kDesktop << Words{"xdg-open", "/d/a.txt"};
  // The program is there, but without a known way to pass a line the desktop's opener is used
  // instead.
  QTest::newRow("an editor whose line syntax is not known") << "org.xfce.mousepad.desktop"
                                                            << "mousepad" << kDesktop << Words{"xdg-open", "/d/a.txt"};
  QTest::newRow("no default") << ""
                              << "" << kDesktop << Words{"xdg-open", "/d/a.txt"};
  // This tag is also compared in the test function, which then passes blanks and a tab as the
  // command; change both together.
  QTest::newRow("a blank open command is none") << "code.desktop"
                                                << "code" << kLine << Words{"code", "--goto", "/d/a.txt:3"};
}

void TestOpenCommand::opensInTheDesktopsEditorWithoutACommand() {
  QFETCH(QString, desktopId);
  QFETCH(QString, onPath);
  QFETCH(int, kind);
  QFETCH(Words, arguments);
  const CTempDir bin;
  if (!onPath.isEmpty()) {
    const std::string strProgram = bin.WriteFile(onPath.toStdString(), "#!/bin/sh\n");
    QVERIFY(::chmod(strProgram.c_str(), 0755) == 0);
  }
  const CSearchPath path(bin.Path());
  CFileOpener opener;
  // Scripted mode records the start instead of making it, so "/d/a.txt" need not exist and the
  // empty editor scripts are not run.
  opener.SetScripted(true);
  opener.SetDefaultTextApplication(desktopId.toStdString());
  const bool bBlank = QTest::currentDataTag() == QByteArray("a blank open command is none");
  const OpenOutcome outcome = opener.OpenAtLine("/d/a.txt", 3, bBlank ? " \t " : "");
  QVERIFY(outcome.bStarted);
  QCOMPARE(opener.Records().size(), std::size_t{1});
  const OpenRecord& record = opener.Records()[0];
  QCOMPARE(static_cast<int>(record.kind), kind);
  // The record keeps program and arguments apart, while the row lists them as one vector with the
  // program first. The program is expected as its bare name, such as "gedit", not its full path.
  Words started{record.strProgram};
  started.insert(started.end(), record.arguments.begin(), record.arguments.end());
  QCOMPARE(started, arguments);
  QCOMPARE(outcome.strCommand, CommandLineText(arguments));
}

void TestOpenCommand::saysWhyACommandCannotStart_data() {
  QTest::addColumn<QString>("command");  // "@" stands for a folder of the test
  QTest::addColumn<QString>("reason");
  QTest::newRow("no such program") << "wendax-no-such-editor +%l %f"
                                   << "no executable program";
  // This file exists, but the reason is the same as for a missing program.
  QTest::newRow("not executable") << "@/plain %f"
                                  << "no executable program";
  // This one has its execute bit set, so it fails only when the system tries to run it; the text
  // is the system's message for ENOEXEC.
  QTest::newRow("not a program") << "@/garbage %f"
                                 << "Exec format error";
  QTest::newRow("an open quote") << "'gedit %f"
                                 << "a quote is not closed";
}

void TestOpenCommand::saysWhyACommandCannotStart() {
  QFETCH(QString, command);
  QFETCH(QString, reason);
  const CTempDir dir;
  // No chmod follows for this file, unlike the garbage one, which is what makes its row "not
  // executable".
  dir.WriteFile("plain", "#!/bin/sh\n");
  const std::string strGarbage = dir.WriteFile("garbage",
                                               "\x7F"
                                               "ELF garbage");
  QVERIFY(::chmod(strGarbage.c_str(), 0755) == 0);
  const std::string strCommand = command.replace('@', QString::fromStdString(dir.Path())).toStdString();
  CFileOpener opener;
  const OpenOutcome outcome = opener.OpenAtLine("/d/a.txt", 3, strCommand);
  QVERIFY(!outcome.bStarted);
  QVERIFY2(outcome.strReason.find(reason.toStdString()) != std::string::npos, outcome.strReason.c_str());
  // Even a failed start must tell its command. Leading blanks and quotes are skipped and only four
  // characters compared, so "'gedit %f" is looked up as "gedi" and the quoting of the reported
  // text does not matter.
  QVERIFY2(outcome.strCommand.find(strCommand.substr(strCommand.find_first_not_of(" '"), 4)) != std::string::npos,
           outcome.strCommand.c_str());
}

// No application object is created; the opener has to start programs without one.
QTEST_APPLESS_MAIN(TestOpenCommand)
#include "tst_open_command.moc"
