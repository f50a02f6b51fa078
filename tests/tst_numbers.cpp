// How field texts are read as numbers and numbers written back as texts.

#include "numbers.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace numbers;

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<std::int16_t>)

class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    void strictRead_data();
    void strictRead();
    void leadingRead_data();
    void leadingRead();
    void wholeNumberRounding_data();
    void wholeNumberRounding();
    void doubleAndSingleText_data();
    void doubleAndSingleText();
    void textsOfValuesWithoutOne();
    void textsAtTheEndsOfTheRangeReadBack_data();
    void textsAtTheEndsOfTheRangeReadBack();
};

void TestNumbers::strictRead_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<double>>("value");
    const std::optional<double> none;

    QTest::newRow("whole") << QByteArray("6") << std::optional(6.0);
    QTest::newRow("trailing point zero") << QByteArray("6.0") << std::optional(6.0);
    QTest::newRow("2.0 reads as 2") << QByteArray("2.0") << std::optional(2.0);
    QTest::newRow("fraction") << QByteArray("0.5") << std::optional(0.5);
    QTest::newRow("no leading zero") << QByteArray(".5") << std::optional(0.5);
    QTest::newRow("trailing point") << QByteArray("5.") << std::optional(5.0);
    QTest::newRow("plus sign") << QByteArray("+1.5") << std::optional(1.5);
    QTest::newRow("minus sign") << QByteArray("-1") << std::optional(-1.0);
    QTest::newRow("minus zero") << QByteArray("-0") << std::optional(-0.0);
    QTest::newRow("exponent") << QByteArray("1.5e3") << std::optional(1500.0);
    QTest::newRow("capital exponent with sign") << QByteArray("25E-1") << std::optional(2.5);
    QTest::newRow("blanks around") << QByteArray("  2 ") << std::optional(2.0);
    QTest::newRow("tab around") << QByteArray("\t3\t") << std::optional(3.0);
    QTest::newRow("underflow is zero") << QByteArray("1e-400") << std::optional(0.0);
    QTest::newRow("underflow below point") << QByteArray("0.0001e-320") << std::optional(0.0);
    QTest::newRow("largest double") << QByteArray("1.7976931348623157e308")
                                    << std::optional(std::numeric_limits<double>::max());

    QTest::newRow("empty") << QByteArray("") << none;
    QTest::newRow("blanks only") << QByteArray("   ") << none;
    QTest::newRow("letters") << QByteArray("abc") << none;
    QTest::newRow("number then letters") << QByteArray("3abc") << none;
    QTest::newRow("blank inside") << QByteArray("1 2") << none;
    QTest::newRow("overflow") << QByteArray("1e999") << none;
    QTest::newRow("overflow with fraction") << QByteArray("10.5e308") << none;
    QTest::newRow("nan") << QByteArray("nan") << none;
    QTest::newRow("inf") << QByteArray("inf") << none;
    QTest::newRow("infinity with sign") << QByteArray("-infinity") << none;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << none;
    QTest::newRow("decimal comma") << QByteArray("1,5") << none;
    QTest::newRow("sign alone") << QByteArray("-") << none;
    QTest::newRow("point alone") << QByteArray(".") << none;
    QTest::newRow("two signs") << QByteArray("--1") << none;
    QTest::newRow("exponent without digits") << QByteArray("1e") << none;
    QTest::newRow("exponent alone") << QByteArray("e5") << none;
    QTest::newRow("two points") << QByteArray("1.2.3") << none;
    QTest::newRow("fullwidth digit") << QByteArray("\xef\xbc\x91") << none;
}

void TestNumbers::strictRead() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<double>, value);
    const std::optional<double> read =
        strictNumber(std::string_view(text.constData(), text.size()));
    QCOMPARE(read.has_value(), value.has_value());
    if (value) {
        QCOMPARE(*read, *value);
        QCOMPARE(std::signbit(*read), std::signbit(*value));
    }
}

void TestNumbers::leadingRead_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("number then letters") << QByteArray("3abc") << 3.0;
    QTest::newRow("fraction then letters") << QByteArray("0.3xyz") << 0.3;
    QTest::newRow("6.0") << QByteArray("6.0") << 6.0;
    QTest::newRow("2.5") << QByteArray("2.5") << 2.5;
    QTest::newRow("leading blanks") << QByteArray("  7") << 7.0;
    QTest::newRow("blank between digits") << QByteArray("6 0") << 60.0;
    QTest::newRow("blanks around the point") << QByteArray(" 0. 5") << 0.5;
    QTest::newRow("blank before letters") << QByteArray("3 abc") << 3.0;
    QTest::newRow("tab after the sign") << QByteArray("-\t2") << -2.0;
    QTest::newRow("blanks in the exponent") << QByteArray("1 e 2") << 100.0;
    QTest::newRow("blank before a second point") << QByteArray("1.5 .5") << 1.5;
    QTest::newRow("exponent marker without digits") << QByteArray("3e") << 3.0;
    QTest::newRow("exponent then junk") << QByteArray("2e1x") << 20.0;
    QTest::newRow("negative") << QByteArray("-2,5") << -2.0;
    QTest::newRow("letters") << QByteArray("abc") << 0.0;
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("sign alone") << QByteArray("-x") << 0.0;
    QTest::newRow("nan is no number") << QByteArray("nan") << 0.0;
    QTest::newRow("overflow") << QByteArray("1e999abc") << std::numeric_limits<double>::infinity();
    QTest::newRow("negative overflow")
        << QByteArray("-1e999") << -std::numeric_limits<double>::infinity();
}

void TestNumbers::leadingRead() {
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QCOMPARE(leadingNumber(std::string_view(text.constData(), text.size())), value);
}

void TestNumbers::wholeNumberRounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<std::int16_t>>("rounded");
    using R = std::optional<std::int16_t>;
    QTest::newRow("2.5 to even 2") << 2.5 << R(2);
    QTest::newRow("3.5 to even 4") << 3.5 << R(4);
    QTest::newRow("-2.5 to even -2") << -2.5 << R(-2);
    QTest::newRow("0.5 to 0") << 0.5 << R(0);
    QTest::newRow("0.4 to 0") << 0.4 << R(0);
    QTest::newRow("0.6 to 1") << 0.6 << R(1);
    QTest::newRow("6") << 6.0 << R(6);
    QTest::newRow("1701 thousandths") << 1.701 * 1000 << R(1701);
    QTest::newRow("1.2345 just below half") << 1.2345 * 1000 << R(1234);
    QTest::newRow("largest") << 32767.0 << R(32767);
    QTest::newRow("largest by rounding") << 32767.4 << R(32767);
    QTest::newRow("smallest") << -32768.0 << R(-32768);
    QTest::newRow("half above largest goes to even and overflows") << 32767.5 << R();
    QTest::newRow("overflow") << 32768.0 << R();
    QTest::newRow("negative overflow") << -32769.0 << R();
    QTest::newRow("rounds up past the 32-bit range") << 2147483647.7 << R();
    QTest::newRow("rounds down past the 32-bit range") << -2147483648.7 << R();
    QTest::newRow("huge") << 1e300 << R();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << R();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << R();
}

void TestNumbers::wholeNumberRounding() {
    QFETCH(double, value);
    QFETCH(std::optional<std::int16_t>, rounded);
    QCOMPARE(wholeNumber(value), rounded);
}

void TestNumbers::doubleAndSingleText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("doubleText");
    QTest::addColumn<QString>("singleText");
    QTest::newRow("6") << 6.0 << "6"
                       << "6";
    QTest::newRow("0.5") << 0.5 << "0.5"
                         << "0.5";
    QTest::newRow("1 / 1.7") << 1 / 1.7 << "0.588235294117647"
                             << "0.5882353";
    QTest::newRow("1 / 0.333") << 1 / 0.333 << "3.003003003003"
                               << "3.003003";
    QTest::newRow("1701 / 1000") << 1701 / 1000.0 << "1.701"
                                 << "1.701";
    QTest::newRow("2000 / 1000") << 2000 / 1000.0 << "2"
                                 << "2";
    QTest::newRow("588 / 1000") << 588 / 1000.0 << "0.588"
                                << "0.588";
    QTest::newRow("negative") << -2.5 << "-2.5"
                              << "-2.5";
    QTest::newRow("minus zero") << -0.0 << "0"
                                << "0";
    QTest::newRow("tiny") << 1e-5 << "1e-05"
                          << "1e-05";
    QTest::newRow("huge") << 1e20 << "1e+20"
                          << "1e+20";
}

void TestNumbers::doubleAndSingleText() {
    QFETCH(double, value);
    QFETCH(QString, doubleText);
    QFETCH(QString, singleText);
    QCOMPARE(QString::fromStdString(numbers::doubleText(value).value()), doubleText);
    QCOMPARE(QString::fromStdString(numbers::singleText(value).value()), singleText);
}

void TestNumbers::textsOfValuesWithoutOne() {
    const double inf = std::numeric_limits<double>::infinity();
    QVERIFY(!numbers::doubleText(inf));
    QVERIFY(!numbers::doubleText(-inf));
    QVERIFY(!numbers::doubleText(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!numbers::singleText(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!numbers::singleText(1e39)); // beyond single range
    QCOMPARE(QString::fromStdString(numbers::doubleText(1e39).value()), QStringLiteral("1e+39"));
}

// Fifteen digits of the largest doubles round up past the largest double; such a text would not
// read back.
void TestNumbers::textsAtTheEndsOfTheRangeReadBack_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    const double largest = std::numeric_limits<double>::max();
    QTest::newRow("largest") << largest << QByteArray("1.79769313486231e+308");
    QTest::newRow("largest negative") << -largest << QByteArray("-1.79769313486231e+308");
    QTest::newRow("first that rounds up")
        << 1.797693134862315e308 << QByteArray("1.79769313486231e+308");
    QTest::newRow("last that rounds down")
        << std::nextafter(1.797693134862315e308, 0.0) << QByteArray("1.79769313486231e+308");
    QTest::newRow("smallest subnormal")
        << std::numeric_limits<double>::denorm_min() << QByteArray("4.94065645841247e-324");
}

void TestNumbers::textsAtTheEndsOfTheRangeReadBack() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    const std::optional<std::string> written = numbers::doubleText(value);
    QCOMPARE(QByteArray::fromStdString(written.value()), text);
    const std::optional<double> back = numbers::strictNumber(*written);
    QVERIFY(back);
    QVERIFY(std::abs(*back - value) <= 5e-15 * std::abs(value));
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
