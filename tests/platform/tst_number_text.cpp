// Reading and showing the numbers of number fields: which texts a threshold
// or levels field accepts, the values read, and how values are shown.

#include <QTest>

#include <cmath>
#include <string>

#include "platform/number_text.h"

using wendax::FormatFloatField;
using wendax::ParseFloatField;
using wendax::ParseUnsignedField;

// Each _data function fills a table, and Qt Test calls the function of the same name once per row.
// Both parsers return an optional: empty for a refused text, otherwise the value read. The value
// column counts only in accepted rows; in refused ones the zero is a mere filler.
class TestNumberText : public QObject {
  Q_OBJECT

 private slots:
  void parsesFloatFields_data();
  void parsesFloatFields();
  void parsesUnsignedFields_data();
  void parsesUnsignedFields();
  void formatsFloats_data();
  void formatsFloats();
};

void TestNumberText::parsesFloatFields_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<double>("value");

  QTest::newRow("zero") << QByteArray("0") << true << 0.0;
  QTest::newRow("zero with fraction") << QByteArray("0.0") << true << 0.0;
  QTest::newRow("zero with point only") << QByteArray("0.") << true << 0.0;
  // A zero result is accepted here only when the number starts with the digit 0: "0", "0.0" and
  // "0." pass, ".0" and "-0" do not.
  QTest::newRow("fraction without integer part of zero") << QByteArray(".0") << false << 0.0;
  QTest::newRow("negative zero") << QByteArray("-0") << false << 0.0;
  QTest::newRow("empty") << QByteArray("") << false << 0.0;
  QTest::newRow("blanks only") << QByteArray(" \t ") << false << 0.0;
  QTest::newRow("blanks around") << QByteArray(" 12.5 ") << true << 12.5;
  QTest::newRow("tabs around") << QByteArray("\t12.5\t") << true << 12.5;
  // The comma does not end the number early: the text is refused as a whole, not read as 12.
  QTest::newRow("decimal comma") << QByteArray("12,5") << false << 0.0;
  // Unlike ".0" this is accepted, because the value read is not zero.
  QTest::newRow("fraction without integer part") << QByteArray(".5") << true << 0.5;
  QTest::newRow("plus sign") << QByteArray("+7") << true << 7.0;
  QTest::newRow("minus sign") << QByteArray("-2.5") << true << -2.5;
  QTest::newRow("exponent") << QByteArray("1e2") << true << 100.0;
  // 25 times 10 to the power of -1 is 2.5; the E may be upper or lower case.
  QTest::newRow("negative exponent") << QByteArray("25E-1") << true << 2.5;
  QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0;
  // Apart from blanks around it, the number has to fill the text; a valid start is not enough.
  QTest::newRow("text after number") << QByteArray("5x") << false << 0.0;
  QTest::newRow("blank inside") << QByteArray("1 2") << false << 0.0;
  QTest::newRow("text only") << QByteArray("abc") << false << 0.0;
  // C's strtod would read this as 16 and "inf" as infinity; the field takes neither.
  QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0.0;
  QTest::newRow("infinity by name") << QByteArray("inf") << false << 0.0;
  // The value is too small for a double and becomes 0, but the text does not start with 0, so it
  // is refused. "0e-999" gives the same 0 and passes.
  QTest::newRow("underflow reads as zero") << QByteArray("1e-999") << false << 0.0;
  QTest::newRow("underflow written from zero") << QByteArray("0e-999") << true << 0.0;
  // Too large a number is not an error: the caller gets HUGE_VAL and must be ready for it.
  QTest::newRow("overflow") << QByteArray("1e999") << true << HUGE_VAL;
  // Only the first 31 bytes are read: what lies beyond them does not count.
  QTest::newRow("garbage after 31 bytes") << QByteArray("5" + QByteArray(30, ' ') + "x") << true << 5.0;
  // The 5 and 29 blanks make 30 bytes, so the x is byte 31, still read, and spoils the number.
  QTest::newRow("garbage within 31 bytes") << QByteArray("5" + QByteArray(29, ' ') + "x") << false << 0.0;
  // Thirty ones and the first 9 fill the 31 bytes; the second 9 is dropped, which leaves a number
  // of 31 digits.
  QTest::newRow("digits cut at 31 bytes")
      << QByteArray(QByteArray(30, '1') + "99") << true << 1111111111111111111111111111119.0;
}

void TestNumberText::parsesFloatFields() {
  QFETCH(QByteArray, text);
  QFETCH(bool, accepted);
  QFETCH(double, value);
  const std::optional<double> read =
      ParseFloatField(std::string(text.constData(), static_cast<std::size_t>(text.size())));
  QCOMPARE(read.has_value(), accepted);
  // An empty optional must not be dereferenced. The comparison above has already returned if the
  // parser and the table disagree, so an accepted row has a value here.
  if (accepted) QCOMPARE(*read, value);
}

void TestNumberText::parsesUnsignedFields_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<uint>("value");

  QTest::newRow("plain") << QByteArray("99") << true << 99u;
  QTest::newRow("leading zeros") << QByteArray("007") << true << 7u;
  QTest::newRow("zero") << QByteArray("0") << true << 0u;
  QTest::newRow("blanks around") << QByteArray("  5\t") << true << 5u;
  QTest::newRow("plus sign") << QByteArray("+5") << true << 5u;
  // Both "0" and "+5" pass, but a zero behind a sign does not, as with "-0".
  QTest::newRow("plus zero") << QByteArray("+0") << false << 0u;
  // Refused, not wrapped around to 4294967295.
  QTest::newRow("minus one") << QByteArray("-1") << false << 0u;
  QTest::newRow("minus zero") << QByteArray("-0") << false << 0u;
  QTest::newRow("text after number") << QByteArray("5x") << false << 0u;
  // Even a fraction of zero is refused: the point is text after the number.
  QTest::newRow("fraction") << QByteArray("5.0") << false << 0u;
  QTest::newRow("empty") << QByteArray("") << false << 0u;
  QTest::newRow("sign only") << QByteArray("+") << false << 0u;
  QTest::newRow("largest") << QByteArray("4294967295") << true << 4294967295u;
  // A number that does not fit 32 bits is accepted and capped at 4294967295, so the caller cannot
  // tell it from that very number.
  QTest::newRow("beyond largest") << QByteArray("99999999999999999999") << true << 4294967295u;
  // The 7 and 30 blanks fill the 31 bytes that are read, so the x in byte 32 goes unseen.
  QTest::newRow("garbage after 31 bytes") << QByteArray("7" + QByteArray(30, ' ') + "x") << true << 7u;
}

void TestNumberText::parsesUnsignedFields() {
  QFETCH(QByteArray, text);
  QFETCH(bool, accepted);
  QFETCH(uint, value);
  const std::optional<std::uint32_t> read =
      ParseUnsignedField(std::string(text.constData(), static_cast<std::size_t>(text.size())));
  QCOMPARE(read.has_value(), accepted);
  if (accepted) QCOMPARE(*read, value);
}

void TestNumberText::formatsFloats_data() {
  QTest::addColumn<float>("value");
  QTest::addColumn<QByteArray>("shown");

  QTest::newRow("whole number") << 50.0f << QByteArray("50");
  QTest::newRow("two decimals") << 12.25f << QByteArray("12.25");
  QTest::newRow("zero") << 0.0f << QByteArray("0");
  // The float nearest to 0.1 is about 0.1000000015; six significant digits hide the difference.
  QTest::newRow("not exact in binary") << 0.1f << QByteArray("0.1");
  QTest::newRow("six significant digits") << 33.333333f << QByteArray("33.3333");
  // Six digits round 99.99999 up to 100.000, and the zeros after the point are dropped.
  QTest::newRow("rounded to six digits") << 99.99999f << QByteArray("100");
  // Seven digits before the point are more than the six shown, so the value turns to exponent
  // form, with 1.234567 rounded to 1.23457.
  QTest::newRow("large") << 1234567.0f << QByteArray("1.23457e+06");
  QTest::newRow("negative") << -2.5f << QByteArray("-2.5");
}

void TestNumberText::formatsFloats() {
  QFETCH(float, value);
  QFETCH(QByteArray, shown);
  QCOMPARE(QByteArray::fromStdString(FormatFloatField(value)), shown);
}

// Only strings and numbers are handled, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_number_text.moc"
