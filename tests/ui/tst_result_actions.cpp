// What the result rows lead to, with the message boxes and the Save dialog
// scripted: the copies and the exports, which are the bytes wendax-cli
// prints for the same search; the score's explanation against every row of
// a run over random lines; a copied file name on the real clipboard, as
// text and as the file's URI; and the row menu, which a right click,
// Shift+F10 and the menu key open instead of the window menu. Opening a row
// is tst_result_opening's.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../support/run_program.h"
#include "../support/search_path.h"
#include "../support/when_shown.h"
#include "desktop/file_opener.h"
#include "desktop/text_codec.h"
#include "desktop/uri_list.h"
#include "dialog_fixture.h"
#include "match/fuzzy_matcher.h"
#include "match/score_explanation.h"
#include "result_actions_fixture.h"
#include "ui/result_actions.h"

using namespace wendax;
using namespace wendax::testing;

Q_DECLARE_METATYPE(Words)

class TestResultActions : public QObject {
  Q_OBJECT

 private slots:
  void copiesAndExportsWhatWendaxCliPrints();
  void copiesAFileNameAsTextAndAsItsFileUri_data();
  void copiesAFileNameAsTextAndAsItsFileUri();
  void saysWhenAnExportCannotBeWritten();
  void explainsTheScoreOfEveryRow();
  void opensTheRowMenuInsteadOfTheWindowMenu_data();
  void opensTheRowMenuInsteadOfTheWindowMenu();
};

void TestResultActions::copiesAndExportsWhatWendaxCliPrints() {
  // Names and lines that are not UTF-8, an HTML file, ties of score, a hit
  // after a line longer than a read (its file line is not its line number).
  CDialogFixture fixture;
  fixture.Dir().WriteFile("tree/caf\xE9.txt", "hello world\nhello, wide world\n");
  fixture.Dir().WriteFile("tree/long.txt", std::string(1200, 'x') + "\nhello world\n");
  fixture.Dir().WriteFile("tree/a.txt", "hello w\xF6rld\nhello world\nworld hello\n");
  fixture.Dir().WriteFile("tree/sub/page.htm", "<p>hello <b>world</b></p>\n");
  const std::string strTree = fixture.Dir() / "tree";
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_CHECK_TYPE, false);
  fixture.Add(strTree);
  QVERIFY(Search(fixture, "hello world", "40"));

  const auto cli = [&](const Words& options) {
    Words arguments{WENDAX_CLI_PATH, "-a", "-t", "40"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"hello world", strTree});
    const wendax::testing::ProgramResult result = wendax::testing::RunProgram(arguments);
    return result.nExitStatus == 0 ? result.strOut : "wendax-cli failed: " + result.strErr;
  };
  const std::string strTsv = cli({});
  const std::string strJson = cli({"--json"});
  QVERIFY(strJson.find("\"file_bytes\":") != std::string::npos);
  QVERIFY(strJson.find("\"text_bytes\":") != std::string::npos);
  QVERIFY(strJson.find("\"line\":4,\"file_line\":2,") != std::string::npos);
  const std::vector<std::string> lines = LinesOf(strTsv);
  QCOMPARE(static_cast<int>(lines.size()), dlg.m_resultList.GetItemCount());
  QVERIFY(lines.size() >= 5);

  // Export: the filter in effect chooses the format.
  const std::string strTsvFile = fixture.Dir() / "out.tsv";
  const std::string strJsonFile = fixture.Dir() / "out.jsonl";
  fixture.Platform().FileDialogs().QueueSaveAnswer(SaveFileAnswer{strTsvFile, 0});
  fixture.Platform().FileDialogs().QueueSaveAnswer(SaveFileAnswer{strJsonFile, 1});
  dlg.ResultActions()->OnExportAllRows();
  dlg.ResultActions()->OnExportAllRows();
  QCOMPARE(ReadBytes(strTsvFile), strTsv);
  QCOMPARE(ReadBytes(strJsonFile), strJson);
  QCOMPARE(dlg.RunStatus()->text(),
           QString::fromStdString("Exported " + std::to_string(lines.size()) + " rows to " + strJsonFile));
  // A cancelled Save dialog writes nothing.
  fixture.Platform().FileDialogs().QueueSaveAnswer(std::nullopt);
  dlg.ResultActions()->OnExportAllRows();
  QVERIFY(fixture.Boxes().empty());
  // A name typed with an extension of its own is of that format, whatever
  // the filter; a filter that is none of the export's is refused, never
  // taken for one.
  const std::string strTypedJson = fixture.Dir() / "typed.json";
  fixture.Platform().FileDialogs().QueueSaveAnswer(SaveFileAnswer{strTypedJson, 0});
  dlg.ResultActions()->OnExportAllRows();
  QCOMPARE(ReadBytes(strTypedJson), strJson);
  const std::string strUnknown = fixture.Dir() / "rows";
  fixture.Platform().FileDialogs().QueueSaveAnswer(SaveFileAnswer{strUnknown, -1});
  dlg.ResultActions()->OnExportAllRows();
  QVERIFY(!std::filesystem::exists(strUnknown));
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QCOMPARE(fixture.Boxes()[0].style, MB_OK | MB_ICONERROR);
  fixture.Platform().MessageBoxes().ClearRecords();

  // The real Save dialog, driven as a user does: the JSON filter chosen in
  // its box, a name without extension typed, Enter.
  fixture.Platform().FileDialogs().SetScripted(false);
  bool bDriven = false;
  const CWhenShown saveWatch("QFileDialog", [&](QWidget* pWidget) {
    auto* pCombo = pWidget->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    auto* pName = pWidget->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (pCombo == nullptr || pName == nullptr) {
      static_cast<QDialog*>(pWidget)->reject();
      return;
    }
    pCombo->setFocus();
    QTest::keyClick(pCombo, Qt::Key_Down);
    pName->setFocus();
    QTest::keyClick(pName, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pName, QStringLiteral("chosen"));
    bDriven = true;
    QTest::keyClick(pName, Qt::Key_Return);
  });
  dlg.ResultActions()->OnExportAllRows();
  QVERIFY(bDriven);
  QCOMPARE(ReadBytes(fixture.Dir() / "chosen.jsonl"), strJson);

  // Rows 0 and 2 selected with Ctrl, then Ctrl+C: their lines, as
  // wendax-cli prints them, each shown as the list shows it.
  ClickRow(dlg, 0);
  ClickRow(dlg, 2, Qt::ControlModifier);
  QTest::keyClick(&ListOf(dlg), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(dlg.ResultActions()->SelectedRowLines(), lines[0] + lines[2]);
  QCOMPARE(QApplication::clipboard()->text(), BytesToDisplay(lines[0]) + BytesToDisplay(lines[2]));
  QCOMPARE(dlg.RunStatus()->text(), QStringLiteral("Copied 2 rows, tab-separated"));

  // The current row's text and file name alone.
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    ClickRow(dlg, nRow);
    dlg.ResultActions()->OnCopyLineText();
    QCOMPARE(QApplication::clipboard()->text(), BytesToDisplay(dlg.m_resultList.GetItemText(nRow, 2)));
    dlg.ResultActions()->OnCopyFileName();
    QCOMPARE(QApplication::clipboard()->text(), BytesToDisplay(dlg.m_resultList.GetHitRecord(nRow).strFile));
  }
}

void TestResultActions::copiesAFileNameAsTextAndAsItsFileUri_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("status");
  QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9 100%.txt") << "Copied the file name";
  QTest::newRow("Latin-1, not UTF-8")
      << QByteArray("caf\xE9.txt")
      << "Copied the file name; it is not UTF-8, so its text shows other bytes: a file manager takes the copy's file "
         "URI, which holds them exactly";
}

void TestResultActions::copiesAFileNameAsTextAndAsItsFileUri() {
  // The real clipboard: the name as the list shows it, and a URI list whose
  // one URI leads back to the file's exact bytes.
  QFETCH(QByteArray, name);
  QFETCH(QString, status);
  CDialogFixture fixture;
  const std::string strName = name.toStdString();
  fixture.Dir().WriteFile(strName, "hello world\n");
  CWendaxDlg& dlg = fixture.Start({strName});  // as bytes, as the command line gives them
  QVERIFY(Search(fixture, "hello world"));
  ClickRow(dlg, 0);
  dlg.ResultActions()->OnCopyFileName();
  const QMimeData* pCopied = QApplication::clipboard()->mimeData();
  QVERIFY(pCopied != nullptr);
  QCOMPARE(pCopied->text(), BytesToDisplay(strName));
  const QByteArray uris = pCopied->data(QStringLiteral("text/uri-list"));
  QVERIFY2(uris.endsWith("\r\n") && uris.count('\n') == 1, uris.constData());
  const std::optional<std::string> path = LocalPathOfFileUri(uris.chopped(2).toStdString(), LocalHostName());
  QVERIFY(path.has_value());
  QCOMPARE(QByteArray::fromStdString(*path), QByteArray::fromStdString(fixture.Dir() / strName));
  QCOMPARE(dlg.RunStatus()->text(), status);
}

void TestResultActions::saysWhenAnExportCannotBeWritten() {
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Add("a.txt");
  QVERIFY(Search(fixture, "hello world"));
  const std::string strPath = fixture.Dir() / "no-such-folder/out.tsv";
  fixture.Platform().FileDialogs().QueueSaveAnswer(SaveFileAnswer{strPath, 0});
  dlg.ResultActions()->OnExportAllRows();
  QCOMPARE(fixture.Boxes().size(), std::size_t{1});
  QVERIFY2(fixture.Boxes()[0].strText.rfind("The rows could not be exported !\n" + strPath + "\n", 0) == 0,
           fixture.Boxes()[0].strText.c_str());
  QVERIFY2(fixture.Boxes()[0].strText.find("No such file or directory") != std::string::npos,
           fixture.Boxes()[0].strText.c_str());
  QVERIFY(!std::filesystem::exists(strPath));
}

void TestResultActions::explainsTheScoreOfEveryRow() {
  // Random lines, every one of them a row (threshold -1), scored as text,
  // converted from DOS and stripped of HTML tags: the explanation of each
  // gives the very score the row shows.
  CDialogFixture fixture;
  const std::string kAlphabet = std::string("helo wrdHELOWRD,.;:[]x0\t") + "\x81\x84\x8E\xE4\xC4";
  std::mt19937 random(4711);
  std::string strLines;
  for (int nLine = 0; nLine < 400; ++nLine) {
    const std::size_t nLength = std::uniform_int_distribution<std::size_t>(1, 30)(random);
    for (std::size_t i = 0; i < nLength; ++i) {
      strLines.push_back(kAlphabet[std::uniform_int_distribution<std::size_t>(0, kAlphabet.size() - 1)(random)]);
    }
    strLines.push_back('\n');
  }
  fixture.Dir().WriteFile("random.txt", strLines);
  fixture.Dir().WriteFile("page.htm", "<p>hel<b>lo</b> wor</p>ld\n<i>hello</i> <a href='world'>w</a>\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Tick(IDC_OEM_CONVERT, true);
  fixture.Add("random.txt");
  fixture.Add("page.htm");
  QVERIFY(Search(fixture, "hello world", "-1"));
  QVERIFY(dlg.m_resultList.GetItemCount() > 400);

  CFuzzyMatcher matcher;
  matcher.SetPattern("hello world");
  for (int nRow = 0; nRow < dlg.m_resultList.GetItemCount(); ++nRow) {
    const std::string strText = dlg.m_resultList.GetItemText(nRow, 2);
    const std::string strExplained = dlg.ResultActions()->ExplainRow(nRow);
    const std::string strShown = "Shown as " + dlg.m_resultList.GetItemText(nRow, 0) + "\n";
    QVERIFY2(strExplained.find(strShown) != std::string::npos, strExplained.c_str());
    const ScoreExplanation explanation = ExplainScore(matcher, strText);
    QCOMPARE(ScoreInHundredths(static_cast<float>(explanation.dScore)), dlg.m_resultList.GetHitRecord(nRow).nScore);
    // An empty line (the read after the last line end) scores 0.0 unscored.
    QCOMPARE(explanation.outcome == ScoreExplanation::Outcome::kScored, !strText.empty());
    if (strText.empty()) continue;
    QVERIFY(strExplained.find("      = " + std::to_string(explanation.FoundWeight()) + " / " +
                              std::to_string(explanation.CountedWeight()) + " * 100\n") != std::string::npos);
  }

  // The window shows the explanation of the current row, and the row in
  // its title.
  ClickRow(dlg, 3);
  dlg.ResultActions()->OnExplainScore();
  QDialog* pWindow = dlg.ResultActions()->ExplainWindow();
  QVERIFY(pWindow != nullptr);
  QVERIFY(pWindow->isVisible());
  const auto* pText = pWindow->findChild<QPlainTextEdit*>();
  QVERIFY(pText != nullptr);
  const std::string strExplained = dlg.ResultActions()->ExplainRow(3);
  QCOMPARE(pText->toPlainText(), QString::fromUtf8(strExplained.data(), static_cast<qsizetype>(strExplained.size())));
  QVERIFY(pWindow->windowTitle().contains(BytesToDisplay(dlg.m_resultList.GetItemText(3, 0))));
  pWindow->close();
  QTRY_VERIFY(dlg.ResultActions()->ExplainWindow() == nullptr);
}

void TestResultActions::opensTheRowMenuInsteadOfTheWindowMenu_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("right click") << "right click";
  QTest::newRow("Shift+F10") << "Shift+F10";
  QTest::newRow("menu key") << "menu key";
}

void TestResultActions::opensTheRowMenuInsteadOfTheWindowMenu() {
  QFETCH(QString, how);
  CDialogFixture fixture;
  fixture.Dir().WriteFile("a.txt", "hello world\nhello world!\n");
  CWendaxDlg& dlg = fixture.Start();
  fixture.Add("a.txt");
  QVERIFY(Search(fixture, "hello world"));
  CListViewWidget& list = ListOf(dlg);

  QString strMenu;
  QStringList items;
  QList<bool> enabled;
  const CWhenShown menuWatch("QMenu", [&](QWidget* pWidget) {
    auto* pMenu = qobject_cast<QMenu*>(pWidget);
    strMenu = pMenu->objectName();
    for (QAction* pAction : pMenu->actions()) {
      items.append(pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
      if (!pAction->isSeparator()) enabled.append(pAction->isEnabled());
    }
    pMenu->close();
  });
  const QPoint point = list.RowBounds(1).center();
  if (how == "right click") {
    QTest::mousePress(list.viewport(), Qt::RightButton, {}, point);
    QTest::mouseRelease(list.viewport(), Qt::RightButton, {}, point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, list.viewport()->mapToGlobal(point));
    QApplication::sendEvent(list.viewport(), &event);
  } else {
    list.setFocus();
    ClickRow(dlg, 1);
    QTest::keyClick(&list, how == "menu key" ? Qt::Key_Menu : Qt::Key_F10,
                    how == "menu key" ? Qt::NoModifier : Qt::ShiftModifier);
  }
  QTRY_VERIFY(menuWatch.Seen());
  QCOMPARE(strMenu, QStringLiteral("resultRowMenu"));
  QCOMPARE(items,
           QStringList({"&Open at the line", "Open containing &folder", "-", "Copy line &text", "Copy file &name",
                        "&Copy selected rows", "&Export all rows...", "-", "E&xplain score"}));
  QCOMPARE(enabled, QList<bool>({true, true, true, true, true, true, true}));
  // The row under the click became the current one, for the menu's commands.
  QCOMPARE(list.currentIndex().row(), 1);
}

QTEST_MAIN(TestResultActions)
#include "tst_result_actions.moc"
