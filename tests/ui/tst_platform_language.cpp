// The platform's texts in the user's language: the number fields' refusals
// in German under a German locale, in English under any other, and the
// program's own texts (captions, labels, tooltips, the window menu's item,
// the About box) the same in every language.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/platform_translation.h"
#include "ui/about_dlg.h"

using namespace wendax;
using wendax::testing::CDialogFixture;

namespace {

constexpr char kEnglishFloat[] = "Please enter a number.";
constexpr char kEnglishUnsigned[] = "Please enter a positive whole number.";
constexpr char kGermanFloat[] = "Geben Sie bitte eine Zahl ein.";
constexpr char kGermanUnsigned[] = "Geben Sie bitte eine positive ganze Zahl ein.";

// The refusals the dialog of `fixture` shows for a threshold and then for
// levels that are not numbers.
QStringList RefusalsShown(CDialogFixture& fixture) {
  CWendaxDlg& dlg = fixture.Dlg();
  fixture.Type(IDC_THRESHOLD, "x");
  const bool bThresholdTaken = dlg.UpdateData(true);
  fixture.Type(IDC_THRESHOLD, "5");
  fixture.Type(IDC_LEVELS, "5x");
  const bool bLevelsTaken = dlg.UpdateData(true);
  QStringList texts;
  if (bThresholdTaken || bLevelsTaken) texts.append("a refused field was taken");
  for (const MessageBoxRecord& box : fixture.Boxes()) texts.append(QString::fromStdString(box.strText));
  return texts;
}

// Every text that `dlg` shows: its caption, the texts of its labels and
// buttons, the tooltips, and the items of its window menu.
QStringList TextsOf(CDialog& dlg) {
  QStringList texts = {dlg.windowTitle()};
  for (const QWidget* pWidget : dlg.findChildren<QWidget*>()) {
    if (const auto* pLabel = qobject_cast<const QLabel*>(pWidget)) texts.append(pLabel->text());
    if (const auto* pButton = qobject_cast<const QAbstractButton*>(pWidget)) texts.append(pButton->text());
    if (!pWidget->toolTip().isEmpty()) texts.append(pWidget->toolTip());
  }
  for (const QAction* pAction : dlg.GetSystemMenu().Menu().actions()) texts.append(pAction->text());
  return texts;
}

// The texts of the main dialog and of the About box, as they are shown
// while the translation of the current locale is installed.
QStringList ProgramTexts() {
  CDialogFixture fixture;
  QStringList texts = TextsOf(fixture.Start());
  CAboutDlg about(fixture.Platform(), "Settings: here");
  if (!about.Create()) return {"the About box was not created"};
  texts += TextsOf(about);
  return texts;
}

}  // namespace

class TestPlatformLanguage : public QObject {
  Q_OBJECT

 private slots:
  void refusesInTheLocalesLanguage_data();
  void refusesInTheLocalesLanguage();
  void keepsTheProgramsOwnTexts();
  void followsTheUserLocale();
};

void TestPlatformLanguage::refusesInTheLocalesLanguage_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<QString>("language");
  QTest::addColumn<QString>("floatRefusal");
  QTest::addColumn<QString>("unsignedRefusal");

  QTest::newRow("de_DE") << "de_DE"
                         << "de" << kGermanFloat << kGermanUnsigned;
  QTest::newRow("de_AT, by its language") << "de_AT"
                                          << "de" << kGermanFloat << kGermanUnsigned;
  QTest::newRow("en_US") << "en_US"
                         << "" << kEnglishFloat << kEnglishUnsigned;
  QTest::newRow("C") << "C"
                     << "" << kEnglishFloat << kEnglishUnsigned;
  QTest::newRow("fr_FR, untranslated") << "fr_FR"
                                       << "" << kEnglishFloat << kEnglishUnsigned;
}

void TestPlatformLanguage::refusesInTheLocalesLanguage() {
  QFETCH(QString, locale);
  QFETCH(QString, language);
  QFETCH(QString, floatRefusal);
  QFETCH(QString, unsignedRefusal);

  {
    const CPlatformTranslation translation{QLocale(locale)};
    QCOMPARE(translation.Language(), language);
    CDialogFixture fixture;
    fixture.Start();
    QCOMPARE(RefusalsShown(fixture), QStringList({floatRefusal, unsignedRefusal}));
  }
  // Gone with its object: the English texts are back.
  CDialogFixture fixture;
  fixture.Start();
  QCOMPARE(RefusalsShown(fixture), QStringList({kEnglishFloat, kEnglishUnsigned}));
}

void TestPlatformLanguage::keepsTheProgramsOwnTexts() {
  const QStringList untranslated = ProgramTexts();
  QVERIFY(untranslated.contains("Wendax 0.21"));
  QVERIFY(untranslated.contains(QStringLiteral(u"Inf&o \u00FCber Wendax...")));
  QVERIFY(untranslated.contains("Just EX&IT"));
  QVERIFY(untranslated.contains("Info about Wendax"));
  const CPlatformTranslation german{QLocale("de_DE")};
  QCOMPARE(german.Language(), QStringLiteral("de"));
  QCOMPARE(ProgramTexts(), untranslated);
}

// Run by CTest under a German and an English user's locale (LANG), with the
// threshold's refusal that each should give.
void TestPlatformLanguage::followsTheUserLocale() {
  const QString expected = qEnvironmentVariable("WENDAX_EXPECTED_FLOAT_REFUSAL");
  if (expected.isEmpty()) QSKIP("needs LANG and WENDAX_EXPECTED_FLOAT_REFUSAL, as CTest sets them");
  const CPlatformTranslation translation;  // the user's locale, as the program takes it
  CDialogFixture fixture;
  fixture.Start();
  QCOMPARE(RefusalsShown(fixture).value(0), expected);
}

QTEST_MAIN(TestPlatformLanguage)
#include "tst_platform_language.moc"
