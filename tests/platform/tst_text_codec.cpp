// Bytes and shown text: decoding for display, the bytes a control gives
// back, and the tooltip's handling of ampersands.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "desktop/text_codec.h"
#include "platform/tool_tip_ctrl.h"
#include "platform/window_text.h"

using namespace wendax;

// Checks how bytes become shown text and how they come back. BytesToDisplay and ToolTipDisplayText
// are run over tables of input and result, while SetWindowText and GetWindowText are tried as a
// pair on real widgets. Text that was only set must return byte for byte, but text edited since
// then returns as UTF-8.
class TestTextCodec : public QObject {
  Q_OBJECT

 private slots:
  void decodesBytesForDisplay_data();
  void decodesBytesForDisplay();
  void controlsGiveBackTheirBytes();
  void editedTextComesBackAsUtf8();
  void toolTipsTreatAmpersandsAsPrefixes_data();
  void toolTipsTreatAmpersandsAsPrefixes();
};

void TestTextCodec::decodesBytesForDisplay_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("shown");

  QTest::newRow("ascii") << QByteArray("notes.txt") << QStringLiteral("notes.txt");
  QTest::newRow("utf-8 umlaut") << QByteArray("\xC3\xA4rger.txt") << QStringLiteral(u"\u00E4rger.txt");
  QTest::newRow("latin byte") << QByteArray("\xE4rger.txt") << QStringLiteral(u"\u00E4rger.txt");
  // A lone 80 cannot start a UTF-8 sequence, so the Windows-1252 reading applies.
  QTest::newRow("euro sign in 1252") << QByteArray("5 \x80") << QStringLiteral(u"5 \u20AC");
  QTest::newRow("quotes in 1252") << QByteArray("\x93hi\x94") << QStringLiteral(u"\u201Chi\u201D");
  // Windows-1252 assigns no character to 81, so the byte keeps its value as a code point and is
  // not lost.
  QTest::newRow("undefined 1252 byte") << QByteArray("a\x81") << QStringLiteral(u"a\u0081");
  // One invalid sequence makes the whole text Windows-1252, valid pairs too.
  QTest::newRow("mixed") << QByteArray("\xC3\xA4 \xE4") << QStringLiteral(u"\u00C3\u00A4 \u00E4");
  // C0 AF is an overlong form that UTF-8 forbids, so each byte is shown as a character of its own.
  QTest::newRow("overlong utf-8") << QByteArray("\xC0\xAF") << QStringLiteral(u"\u00C0\u00AF");
}

void TestTextCodec::decodesBytesForDisplay() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  QCOMPARE(BytesToDisplay(bytes.toStdString()), shown);
}

void TestTextCodec::controlsGiveBackTheirBytes() {
  // A name from an old DOS or Windows file is no UTF-8; the control shows
  // it and gives the same bytes back, whatever kind of control it is.
  const std::string strLatin = "C:\\Briefe\\\xC4rger \x84zitat\x93.txt";
  QLineEdit edit;
  QLabel label;
  QPushButton button;
  for (QWidget* pControl : std::initializer_list<QWidget*>{&edit, &label, &button}) {
    SetWindowText(*pControl, strLatin);
    // Encoding the shown text as UTF-8 would turn the one byte C4 into C3 84, and the path would
    // no longer name the same file.
    QCOMPARE(GetWindowText(*pControl), strLatin);
  }
  QCOMPARE(edit.text(), QStringLiteral(u"C:\\Briefe\\\u00C4rger \u201Ezitat\u201C.txt"));
}

void TestTextCodec::editedTextComesBackAsUtf8() {
  QLineEdit edit;
  SetWindowText(edit, "\xE4");
  // The edit ends the tie to the byte E4: the old letter now comes back as C3 A4, beside C3 B6 for
  // the new one.
  edit.setText(edit.text() + QStringLiteral(u"\u00F6"));
  QCOMPARE(GetWindowText(edit), std::string("\xC3\xA4\xC3\xB6"));
}

void TestTextCodec::toolTipsTreatAmpersandsAsPrefixes_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("shown");

  QTest::newRow("double ampersand") << QByteArray("Drag && Drop files or DoubleClick to open.")
                                    << QStringLiteral("Drag & Drop files or DoubleClick to open.");
  QTest::newRow("mnemonic") << QByteArray("Check &type") << QStringLiteral("Check type");
  // Read from the left, the first two ampersands give one, and the third is dropped as the prefix
  // of b.
  QTest::newRow("three ampersands") << QByteArray("a&&&b") << QStringLiteral("a&b");
  // An ampersand with nothing after it is dropped too.
  QTest::newRow("trailing ampersand") << QByteArray("end&") << QStringLiteral("end");
  QTest::newRow("none") << QByteArray("Deletes all searchfile-references.")
                        << QStringLiteral("Deletes all searchfile-references.");
}

void TestTextCodec::toolTipsTreatAmpersandsAsPrefixes() {
  QFETCH(QByteArray, text);
  QFETCH(QString, shown);
  QCOMPARE(ToolTipDisplayText(text.toStdString()), shown);
}

// Widgets need an application object, which this macro creates.
QTEST_MAIN(TestTextCodec)
#include "tst_text_codec.moc"
