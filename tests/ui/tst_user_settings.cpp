// wendax.conf: values that QSettings wrote are read as it meant them, and
// QSettings reads what CUserSettings writes; the open command is taken as
// the user wrote it, and setting other keys leaves every line the user wrote
// as it was; the file's counts are not trusted.

#include <QSettings>
#include <QTest>

#include <random>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "ui/ini_text.h"
#include "ui/user_settings.h"

using namespace wendax;

namespace {

std::string FileText(const std::string& strPath) {
  QFile file(QString::fromStdString(strPath));
  if (!file.open(QIODevice::ReadOnly)) return std::string();
  return file.readAll().toStdString();
}

QByteArray Bytes(const std::string& bytes) { return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The path of a copy of `strFile` under a name not used before: QSettings
// keeps what it read of a file and reads it again only when its size or
// time has changed, which two writes in a row need not change.
QString FreshCopy(const testing::CTempDir& dir, const std::string& strFile) {
  static int nCopies = 0;
  const std::string strCopy = dir.WriteFile("copy-" + std::to_string(++nCopies) + ".conf", FileText(strFile));
  return QString::fromStdString(strCopy);
}

// Byte strings that escapes could garble: every byte value, hex digits
// right after bytes that need an escape, quotes, backslashes, commas,
// blanks at the ends, line feeds and text that is not UTF-8.
std::vector<std::string> AwkwardBytes() {
  std::vector<std::string> texts = {"a, b\nc 1",
                                    "caf\xE9 3",
                                    "\"quoted\" \\back\\",
                                    " lead and trail ",
                                    "\x01"
                                    "0a",
                                    "\xFF"
                                    "f",
                                    "=;#[x]",
                                    std::string("nul\0inside", 10)};
  std::string strAll;
  for (int nByte = 0; nByte < 256; ++nByte) strAll.push_back(static_cast<char>(nByte));
  texts.push_back(strAll);
  std::mt19937 random(7);
  const char pieces[] = {'\\', '"', ',', ' ', '0', 'f', 'x', '\x7F', '\x80', '\n', 'a'};
  for (int n = 0; n < 50; ++n) {
    std::string strText;
    for (int k = 0; k < 12; ++k) strText.push_back(pieces[random() % sizeof pieces]);
    texts.push_back(strText);
  }
  return texts;
}

}  // namespace

class TestUserSettings : public QObject {
  Q_OBJECT

 private slots:
  void readsWhatQSettingsWrote();
  void qsettingsReadsWhatItWrites();
  void takesTheOpenCommandAsWrittenAndKeepsTheUsersLines();
  void trustsNoCountFromTheFile();
};

void TestUserSettings::readsWhatQSettingsWrote() {
  const testing::CTempDir dir;
  const std::string strFile = dir / "wendax.conf";
  const std::vector<std::string> texts = AwkwardBytes();
  {
    QSettings file(QString::fromStdString(strFile), QSettings::IniFormat);
    file.setValue("follow-links", true);
    file.setValue("column-widths", QStringLiteral("70,180,400,55"));
    file.setValue("sort-column", 3);
    file.setValue("sort-reversed", true);
    file.setValue("window-geometry", Bytes(texts.back()));
    file.beginWriteArray("recent-searches", static_cast<int>(CUserSettings::kMaxRecentSearches));
    for (std::size_t i = 0; i < CUserSettings::kMaxRecentSearches; ++i) {
      file.setArrayIndex(static_cast<int>(i));
      file.setValue("text", Bytes(texts[i]));
    }
    file.endArray();
  }
  const CUserSettings settings(QString::fromStdString(strFile));
  QVERIFY(settings.FollowLinks());
  QCOMPARE(settings.ColumnWidths(), (std::vector<int>{70, 180, 400, 55}));
  QCOMPARE(settings.LastSort().nColumn, 3);
  QVERIFY(settings.LastSort().bReversed);
  QCOMPARE(settings.WindowGeometry(), Bytes(texts.back()));
  const std::vector<std::string> kept(texts.begin(), texts.begin() + CUserSettings::kMaxRecentSearches);
  QCOMPARE(settings.RecentSearches(), kept);
  // Every byte string, whatever QSettings makes of it.
  for (const std::string& text : texts) {
    const QString strCopy = FreshCopy(dir, strFile);
    {
      QSettings file(strCopy, QSettings::IniFormat);
      file.setValue("window-geometry", Bytes(text));
    }
    QCOMPARE(CUserSettings(strCopy).WindowGeometry(), Bytes(text));
  }
}

void TestUserSettings::qsettingsReadsWhatItWrites() {
  const testing::CTempDir dir;
  const std::string strFile = dir / "wendax.conf";
  CUserSettings settings(QString::fromStdString(strFile));
  settings.SetFollowLinks(true);
  settings.SetColumnWidths({70, 180, 400, 55});
  settings.SetLastSort({1, true});
  const std::vector<std::string> texts = AwkwardBytes();
  for (const std::string& text : texts) {
    settings.SetWindowGeometry(Bytes(text));
    const QSettings file(FreshCopy(dir, strFile), QSettings::IniFormat);
    QCOMPARE(file.value("window-geometry").toByteArray(), Bytes(text));
    QCOMPARE(settings.WindowGeometry(), Bytes(text));
  }
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
    if (!it->empty()) settings.AddRecentSearch(*it);
  }
  QSettings file(FreshCopy(dir, strFile), QSettings::IniFormat);
  QVERIFY(file.value("follow-links").toBool());
  QCOMPARE(file.value("column-widths").toString(), QStringLiteral("70,180,400,55"));
  QCOMPARE(file.value("sort-column").toInt(), 1);
  QVERIFY(file.value("sort-reversed").toBool());
  QCOMPARE(file.beginReadArray("recent-searches"), static_cast<int>(CUserSettings::kMaxRecentSearches));
  for (std::size_t i = 0; i < CUserSettings::kMaxRecentSearches; ++i) {
    file.setArrayIndex(static_cast<int>(i));
    QCOMPARE(file.value("text").toByteArray(), Bytes(texts[i]));
  }
  file.endArray();
}

void TestUserSettings::takesTheOpenCommandAsWrittenAndKeepsTheUsersLines() {
  const testing::CTempDir dir;
  const struct {
    const char* pszLine;  // as the user wrote it
    const char* pszCommand;
  } cases[] = {
      {"open-command=rec \"a b\" %f", "rec \"a b\" %f"},
      {"open-command = rec a,b %f  ", "rec a,b %f"},
      {"open-command=code --goto %f:%l", "code --goto %f:%l"},
      {"open-command='/opt/My Editor/ed' +%l %f ; not a comment", "'/opt/My Editor/ed' +%l %f ; not a comment"},
  };
  for (const auto& test : cases) {
    const std::string strText = std::string("; the user's own notes\n[General]\n") + test.pszLine +
                                "\nsomething-else=\"kept\", as is\n\n[another-program]\nx=1\n";
    const std::string strFile = dir.WriteFile("wendax.conf", strText);
    CUserSettings settings(QString::fromStdString(strFile));
    QCOMPARE(settings.OpenCommand(), std::string(test.pszCommand));
    settings.SetLastSort({3, false});
    settings.AddRecentSearch("hello");
    settings.SetFollowLinks(true);
    QCOMPARE(settings.OpenCommand(), std::string(test.pszCommand));
    // Only the keys set changed: each other line stands as it was written.
    const std::string strNow = FileText(strFile);
    for (const std::string& strLine :
         {std::string("; the user's own notes"), std::string(test.pszLine),
          std::string("something-else=\"kept\", as is"), std::string("[another-program]\nx=1")}) {
      QVERIFY2(strNow.find(strLine + "\n") != std::string::npos, strNow.c_str());
    }
    QCOMPARE(settings.RecentSearches(), std::vector<std::string>{"hello"});
    QVERIFY(settings.FollowLinks());
  }
}

void TestUserSettings::trustsNoCountFromTheFile() {
  // A size that would take the reading of two thousand million entries.
  const testing::CTempDir dir;
  const std::string strFile = dir.WriteFile("wendax.conf",
                                            "[recent-searches]\n1\\text=@ByteArray(hello)\n"
                                            "2\\text=@ByteArray(world)\nsize=2147483647\n");
  const CUserSettings settings(QString::fromStdString(strFile));
  QCOMPARE(settings.RecentSearches(), (std::vector<std::string>{"hello", "world"}));
  dir.WriteFile("wendax.conf", "[recent-searches]\n1\\text=@ByteArray(hello)\nsize=-5\n");
  QVERIFY(settings.RecentSearches().empty());
}

QTEST_MAIN(TestUserSettings)
#include "tst_user_settings.moc"
