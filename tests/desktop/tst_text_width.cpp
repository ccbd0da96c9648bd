// Widths of cell texts: the advances of their characters added up, which is
// the width Qt draws them in without kerning; control characters count and
// show as blanks; characters beyond the basic plane count once.

#include <QFont>
#include <QFontMetricsF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/text_codec.h"
#include "desktop/text_width.h"

using namespace wendax;

class TestTextWidth : public QObject {
  Q_OBJECT

 private slots:
  void measuresAsTheTextIsDrawn_data();
  void measuresAsTheTextIsDrawn();
  void showsControlCharactersAsBlanks();
  void boundsAsciiTextsByTheirLength();
  void turnsKerningOff();
};

void TestTextWidth::measuresAsTheTextIsDrawn_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("kerning pairs") << QStringLiteral("AVAVAV WAWA ToTo LT");
  QTest::newRow("file name") << QStringLiteral("/home/anna/notes/greetings.txt");
  QTest::newRow("accents") << QStringLiteral(u"\u00C4rger \u00FCber \u00DFtra\u00DFe");
  QTest::newRow("long line") << QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(8);
  QTest::newRow("digits") << QStringLiteral("100.0 87.5 12345");
}

void TestTextWidth::measuresAsTheTextIsDrawn() {
  QFETCH(QString, text);
  for (const QFont& font : {QFont(), QFont(QStringLiteral("DejaVu Sans Mono"), 13), QFont(QFont().family(), 7)}) {
    const QFontMetricsF drawn(CellFont(font));
    CTextWidths widths(font);
    const qreal fDrawn = drawn.horizontalAdvance(text);
    const int nWidth = widths.Width(DisplayToBytes(text));
    // Never narrower than the text is drawn, and less than a pixel more.
    QVERIFY2(nWidth >= fDrawn - 1.0 / 64 && nWidth < fDrawn + 1,
             qPrintable(QStringLiteral("%1 for %2").arg(nWidth).arg(fDrawn)));
  }
}

void TestTextWidth::showsControlCharactersAsBlanks() {
  QCOMPARE(CellDisplayText("a\tb\rc"), QStringLiteral("a b c"));
  QCOMPARE(CellDisplayText("\xE4\x85"), QStringLiteral(u"\u00E4\u2026"));  // Windows-1252, not C1
  CTextWidths widths{QFont()};
  QCOMPARE(widths.Width("a\tb"), widths.Width("a b"));
  // A character beyond the basic plane counts once, not as two halves.
  const std::string strEmoji = "\xF0\x9F\x98\x80";
  QCOMPARE(widths.Width(strEmoji + strEmoji),
           static_cast<int>(
               std::ceil(2 * QFontMetricsF(CellFont(QFont())).horizontalAdvance(BytesToDisplay(strEmoji)) - 1.0 / 64)));
}

void TestTextWidth::boundsAsciiTextsByTheirLength() {
  // The bound is the widest ASCII character, so that a text's length says
  // when it cannot be wider than a width already found.
  CTextWidths widths{QFont()};
  const QFontMetricsF drawn(CellFont(QFont()));
  qreal fWidest = 0;
  for (char ch = ' '; ch < 0x7F; ++ch) fWidest = std::max(fWidest, drawn.horizontalAdvance(QChar(ch)));
  QCOMPARE(widths.MaxAsciiAdvance(), fWidest);
  for (const std::string& strText : {std::string("WWWWMMMM"), std::string("iiii\t\x01"), std::string(200, '@')}) {
    QVERIFY(widths.Width(strText) <= std::ceil(static_cast<qreal>(strText.size()) * widths.MaxAsciiAdvance()));
  }
}

void TestTextWidth::turnsKerningOff() {
  QFont font;
  font.setPointSize(17);
  const QFont cellFont = CellFont(font);
  QVERIFY(!cellFont.kerning());
  QCOMPARE(cellFont.pointSize(), 17);
}

QTEST_MAIN(TestTextWidth)
#include "tst_text_width.moc"
