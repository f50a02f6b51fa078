// How field texts are read as numbers and numbers written back as texts.

#include "exacttext.h"
#include "numbers.h"

#include <QTest>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace numbers;

// QtTest keeps table cells as meta-type values, so both optional types are declared here, at
// global scope and ahead of their first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<std::int16_t>)

class TestNumbers : public QObject {
    Q_OBJECT

private slots:
    // A _data slot fills the table for the slot of the same name without the suffix, which then
    // runs once per row. The match is by name, so renaming one of a pair means renaming the other.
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
    void doubleTextAtRoundingEdges_data();
    void doubleTextAtRoundingEdges();
    void doubleTextOfRandomValues();
};

namespace {

// Serves as the direction for std::nextafter when a row or a random check needs the next double
// up.
constexpr double infinity = std::numeric_limits<double>::infinity();

// Converts at run time, for digits put together by the random test and for a row whose value is
// best given as text.
double fromText(const char* text) {
    return std::strtod(text, nullptr);
}

} // namespace

void TestNumbers::strictRead_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<double>>("value");
    // An empty optional stands for a text that is refused, as distinct from one that reads as
    // zero.
    const std::optional<double> none;

    QTest::newRow("whole") << QByteArray("6") << std::optional(6.0);
    QTest::newRow("trailing point zero") << QByteArray("6.0") << std::optional(6.0);
    QTest::newRow("2.0 reads as 2") << QByteArray("2.0") << std::optional(2.0);
    QTest::newRow("fraction") << QByteArray("0.5") << std::optional(0.5);
    QTest::newRow("no leading zero") << QByteArray(".5") << std::optional(0.5);
    QTest::newRow("trailing point") << QByteArray("5.") << std::optional(5.0);
    QTest::newRow("plus sign") << QByteArray("+1.5") << std::optional(1.5);
    QTest::newRow("minus sign") << QByteArray("-1") << std::optional(-1.0);
    // The sign of zero is kept, which strictRead checks separately.
    QTest::newRow("minus zero") << QByteArray("-0") << std::optional(-0.0);
    QTest::newRow("exponent") << QByteArray("1.5e3") << std::optional(1500.0);
    QTest::newRow("capital exponent with sign") << QByteArray("25E-1") << std::optional(2.5);
    // Blanks and tabs are dropped at the ends only. "1 2" further down is refused, where
    // leadingNumber would read 12.
    QTest::newRow("blanks around") << QByteArray("  2 ") << std::optional(2.0);
    QTest::newRow("tab around") << QByteArray("\t3\t") << std::optional(3.0);
    // Too small is not an error while too large is: 1e-400 reads as 0, but 1e999 is refused.
    QTest::newRow("underflow is zero") << QByteArray("1e-400") << std::optional(0.0);
    // The value is 1e-324, less than half the smallest subnormal of about 4.94e-324, so it rounds
    // to 0. The written exponent alone would not tell, since 1e-320 can still be held.
    QTest::newRow("underflow below point") << QByteArray("0.0001e-320") << std::optional(0.0);
    QTest::newRow("largest double") << QByteArray("1.7976931348623157e308")
                                    << std::optional(std::numeric_limits<double>::max());

    QTest::newRow("empty") << QByteArray("") << none;
    QTest::newRow("blanks only") << QByteArray("   ") << none;
    QTest::newRow("letters") << QByteArray("abc") << none;
    QTest::newRow("number then letters") << QByteArray("3abc") << none;
    QTest::newRow("blank inside") << QByteArray("1 2") << none;
    QTest::newRow("overflow") << QByteArray("1e999") << none;
    // The exponent 308 is within range by itself, but 10.5e308 is 1.05e309 and lies past the
    // largest double, about 1.8e308.
    QTest::newRow("overflow with fraction") << QByteArray("10.5e308") << none;
    // C's strtod accepts nan, inf and hexadecimal texts, so these rows hold the reader to plain
    // decimal numbers.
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
    // Several bytes that make up one digit character outside ASCII. Only the ASCII digits count.
    QTest::newRow("fullwidth digit") << QByteArray("\xef\xbc\x91") << none;
}

void TestNumbers::strictRead() {
    QFETCH(QByteArray, text);
    QFETCH(std::optional<double>, value);
    const std::optional<double> read =
        strictNumber(std::string_view(text.constData(), text.size()));
    // Compared first, and a mismatch leaves the test here, so the dereference of read below is
    // reached only when it holds a value.
    QCOMPARE(read.has_value(), value.has_value());
    if (value) {
        // QCOMPARE allows doubles a small relative difference, so this does not demand the last
        // bit. Where 0 is expected, nothing but zero passes.
        QCOMPARE(*read, *value);
        // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
        QCOMPARE(std::signbit(*read), std::signbit(*value));
    }
}

// The lenient reading takes the longest number at the start, ignores what follows and gives 0 when
// there is none. It has no way to refuse a text.
void TestNumbers::leadingRead_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("number then letters") << QByteArray("3abc") << 3.0;
    QTest::newRow("fraction then letters") << QByteArray("0.3xyz") << 0.3;
    QTest::newRow("6.0") << QByteArray("6.0") << 6.0;
    QTest::newRow("2.5") << QByteArray("2.5") << 2.5;
    QTest::newRow("leading blanks") << QByteArray("  7") << 7.0;
    // Blanks are skipped wherever they stand, so the digits on both sides join: "6 0" reads as 60
    // and not as 6.
    QTest::newRow("blank between digits") << QByteArray("6 0") << 60.0;
    QTest::newRow("blanks around the point") << QByteArray(" 0. 5") << 0.5;
    QTest::newRow("blank before letters") << QByteArray("3 abc") << 3.0;
    QTest::newRow("tab after the sign") << QByteArray("-\t2") << -2.0;
    // With the blanks skipped this is 1e2, hence 100.
    QTest::newRow("blanks in the exponent") << QByteArray("1 e 2") << 100.0;
    // Skipping the blank gives 1.5.5, and the second point ends the number at 1.5.
    QTest::newRow("blank before a second point") << QByteArray("1.5 .5") << 1.5;
    // An e with no digits after it is not part of the number, so the 3 before it stands.
    QTest::newRow("exponent marker without digits") << QByteArray("3e") << 3.0;
    QTest::newRow("exponent then junk") << QByteArray("2e1x") << 20.0;
    // The comma is no decimal point here. It ends the number, and the 5 is lost.
    QTest::newRow("negative") << QByteArray("-2,5") << -2.0;
    QTest::newRow("letters") << QByteArray("abc") << 0.0;
    QTest::newRow("empty") << QByteArray("") << 0.0;
    QTest::newRow("sign alone") << QByteArray("-x") << 0.0;
    QTest::newRow("nan is no number") << QByteArray("nan") << 0.0;
    // Overflow gives an infinity with the text's sign, where strictNumber refuses, so a caller has
    // to expect a value that is not finite.
    QTest::newRow("overflow") << QByteArray("1e999abc") << std::numeric_limits<double>::infinity();
    QTest::newRow("negative overflow")
        << QByteArray("-1e999") << -std::numeric_limits<double>::infinity();
}

void TestNumbers::leadingRead() {
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QCOMPARE(leadingNumber(std::string_view(text.constData(), text.size())), value);
}

// An empty R() means that the rounded value does not fit 16 bits. Rounding comes first and the
// range is judged on its result.
void TestNumbers::wholeNumberRounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<std::int16_t>>("rounded");
    using R = std::optional<std::int16_t>;
    // Halves go to the even neighbour: 2.5 lies between 2 and 3 and gives 2, while 3.5 gives 4.
    QTest::newRow("2.5 to even 2") << 2.5 << R(2);
    QTest::newRow("3.5 to even 4") << 3.5 << R(4);
    QTest::newRow("-2.5 to even -2") << -2.5 << R(-2);
    QTest::newRow("0.5 to 0") << 0.5 << R(0);
    QTest::newRow("0.4 to 0") << 0.4 << R(0);
    QTest::newRow("0.6 to 1") << 0.6 << R(1);
    QTest::newRow("6") << 6.0 << R(6);
    // The product of two doubles need not be exactly whole, which is why the result is rounded and
    // not cut off.
    QTest::newRow("1701 thousandths") << 1.701 * 1000 << R(1701);
    // An exact half would give 1234 too, since that is the even neighbour.
    QTest::newRow("1.2345 just below half") << 1.2345 * 1000 << R(1234);
    QTest::newRow("largest") << 32767.0 << R(32767);
    QTest::newRow("largest by rounding") << 32767.4 << R(32767);
    QTest::newRow("smallest") << -32768.0 << R(-32768);
    // 32767.5 lies between 32767 and 32768. The even one is 32768, one more than 16 bits hold,
    // while 32767.4 above still rounds down into range.
    QTest::newRow("half above largest goes to even and overflows") << 32767.5 << R();
    QTest::newRow("overflow") << 32768.0 << R();
    QTest::newRow("negative overflow") << -32769.0 << R();
    // Rounds to 2147483648, one past the largest 32-bit integer. The range therefore has to be
    // judged before any conversion to int, which would be undefined for this value.
    QTest::newRow("rounds up past the 32-bit range") << 2147483647.7 << R();
    QTest::newRow("rounds down past the 32-bit range") << -2147483648.7 << R();
    QTest::newRow("huge") << 1e300 << R();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << R();
    // NaN compares false with both limits, so a test that only looks for too small or too large
    // would let it through.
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
    // Fifteen significant digits for a double and seven for a single: 0.58823529... is cut at
    // 0.588235294117647 and rounds to 0.5882353.
    QTest::newRow("1 / 1.7") << 1 / 1.7 << "0.588235294117647"
                             << "0.5882353";
    // The fifteen digits are 3.00300300300300, and the two zeros at the end are dropped.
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
    // The sign of zero is not written, although strictNumber keeps it when reading.
    QTest::newRow("minus zero") << -0.0 << "0"
                                << "0";
    // The exponent has at least two digits, so it is e-05 and not e-5.
    QTest::newRow("tiny") << 1e-5 << "1e-05"
                          << "1e-05";
    QTest::newRow("huge") << 1e20 << "1e+20"
                          << "1e+20";
}

void TestNumbers::doubleAndSingleText() {
    QFETCH(double, value);
    QFETCH(QString, doubleText);
    QFETCH(QString, singleText);
    // The fetched QString hides the function of the same name, so the call has to be written with
    // its namespace.
    QCOMPARE(QString::fromStdString(numbers::doubleText(value).value()), doubleText);
    QCOMPARE(QString::fromStdString(numbers::singleText(value).value()), singleText);
}

void TestNumbers::textsOfValuesWithoutOne() {
    const double inf = std::numeric_limits<double>::infinity();
    QVERIFY(!numbers::doubleText(inf));
    QVERIFY(!numbers::doubleText(-inf));
    QVERIFY(!numbers::doubleText(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!numbers::singleText(std::numeric_limits<double>::quiet_NaN()));
    // The largest single is about 3.4e38, so 1e39 has no text as a single, while the next check
    // shows that it has one as a double.
    QVERIFY(!numbers::singleText(1e39)); // beyond single range
    QCOMPARE(QString::fromStdString(numbers::doubleText(1e39).value()), QStringLiteral("1e+39"));
    // The two writers have no optional to return. For these values they add no characters.
    for (const double value : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
        std::array<char, numbers::doubleTextRoom> buffer{};
        QCOMPARE(numbers::writeDoubleText(buffer.data(), value), buffer.data());
        std::string appended = "\t";
        numbers::appendDoubleText(appended, value);
        // The tab put in first shows that what the string already held is left alone.
        QCOMPARE(appended, std::string("\t"));
    }
}

// Fifteen digits of the largest doubles round up past the largest double; such a text would not
// read back.
void TestNumbers::textsAtTheEndsOfTheRangeReadBack_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    const double largest = std::numeric_limits<double>::max();
    // Fifteen digits of 1.7976931348623157e308 would round to 1.79769313486232e+308, past the
    // largest double. The last digit stays at 1 so that the text can be read again.
    QTest::newRow("largest") << largest << QByteArray("1.79769313486231e+308");
    QTest::newRow("largest negative") << -largest << QByteArray("-1.79769313486231e+308");
    QTest::newRow("first that rounds up")
        << 1.797693134862315e308 << QByteArray("1.79769313486231e+308");
    // One double lower, plain rounding already gives the same text, so both sides of that edge
    // agree.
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
    // Half a unit in the fifteenth digit is at most 5e-15 of the value, and the lowered text of
    // the largest double stays within that too. For the smallest subnormal the product underflows
    // to 0, so there the value must come back exactly.
    QVERIFY(std::abs(*back - value) <= 5e-15 * std::abs(value));
}

// Where fifteen digits of the shortest text and of the exact value could part: the switch between
// plain digits and an exponent, a rounding that carries into a new leading digit, shortest texts
// of sixteen digits ending in 5 (which way they go depends on digits beyond them, or on the even
// neighbour when the value lies exactly halfway), subnormals with fewer digits than fifteen, and
// the clamp at the ends of the range.
void TestNumbers::doubleTextAtRoundingEdges_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");
    const auto row = [](const char* name, double value, const char* text) {
        QTest::newRow(name) << value << QByteArray(text);
    };
    row("one", 1.0, "1");
    // Plain digits are used for decimal exponents from -4 to 14, and an exponent outside them. The
    // rows here and at 1e15 stand on either side of each switch.
    row("1e-5, the first with an exponent below", 1e-5, "1e-05");
    row("1e-4, the last in plain digits below", 1e-4, "0.0001");
    row("1e14", 1e14, "100000000000000");
    row("1e15, the first with an exponent above", 1e15, "1e+15");
    row("1e16", 1e16, "1e+16");
    row("1e22, the largest exact power of ten", 1e22, "1e+22");
    row("1e23, whose exact value lies below", 1e23, "1e+23");
    row("1e-300", 1e-300, "1e-300");
    row("1e308", 1e308, "1e+308");
    row("0.1", 0.1, "0.1");
    // The sum is 0.30000000000000004. The 4 lies in the seventeenth digit, so fifteen digits leave
    // 0.3.
    row("0.1 + 0.2, seventeen digits", 0.1 + 0.2, "0.3");
    row("1e15 - 1, fifteen nines", 1e15 - 1, "999999999999999");
    row("9.99999999999999e14", 9.99999999999999e14, "999999999999999");
    row("999999999999999.4", 999999999999999.4, "999999999999999");
    // A double holds this value exactly, so it is a true tie. 999999999999999 is odd, so the
    // result is 1e15, which has moved into exponent form.
    row("999999999999999.5, exactly halfway, to the even 1e15", 999999999999999.5, "1e+15");
    row("999999999999999.9, carries past the switch", 999999999999999.9, "1e+15");
    // Rounding turns 9.9999999999999995e-05 into 1.00000000000000e-04, so the choice of notation
    // has to follow the rounding and use the new exponent.
    row("0.000099999999999999995, carries from e-05 into plain digits",
        fromText("0.000099999999999999995"), "0.0001");
    row("0.000123456789012345", 0.000123456789012345, "0.000123456789012345");
    row("1.23456789012345e-5", 1.23456789012345e-5, "1.23456789012345e-05");
    // The shortest text ends in 5 and suggests rounding up to 10, but the double itself lies
    // slightly below that half, so it goes down.
    row("9.999999999999995, 16th digit 5, exact value below", 9.999999999999995,
        "9.99999999999999");
    row("9.999999999999996, carries into 10", 9.999999999999996, "10");
    row("-9.999999999999996", -9.999999999999996, "-10");
    row("0.9999999999999999, carries into 1", 0.9999999999999999, "1");
    row("99999999999999.99, carries into fifteen digits", 99999999999999.99, "100000000000000");
    // The opposite case: the double lies slightly above the half, so the same sixteenth digit
    // rounds up.
    row("1.000000000000005, 16th digit 5, exact value above", 1.000000000000005,
        "1.00000000000001");
    row("1.000000000000015", 1.000000000000015, "1.00000000000002");
    row("0.1234567890123455, 16th digit 5, exact value below", 0.1234567890123455,
        "0.123456789012345");
    row("-0.1234567890123455", -0.1234567890123455, "-0.123456789012345");
    row("1.2345678901234551, 16th digit 5 and a 17th", 1.2345678901234551, "1.23456789012346");
    // Exact ties go to an even fifteenth digit: 345.5 at the end becomes 346 here, and 344.5 in
    // the next row becomes 344.
    row("123456789012345.5, exactly halfway, up to even", 123456789012345.5, "123456789012346");
    row("123456789012344.5, exactly halfway, down to even", 123456789012344.5, "123456789012344");
    row("12345678901234.25, exactly halfway, down to even", 12345678901234.25, "12345678901234.2");
    row("12345678901234.75, exactly halfway, up to even", 12345678901234.75, "12345678901234.8");
    // With sixteen digits before the point, the tie falls on the last of them: 1.00000000000000|5
    // goes down to the even 0, and 1.00000000000001|5 in the next row goes up to 2.
    row("1000000000000005, exactly halfway, down to even", 1000000000000005.0, "1e+15");
    row("1000000000000015, exactly halfway, up to even", 1000000000000015.0,
        "1.00000000000002e+15");
    // The fifteenth digit is 0 and is dropped, which leaves fourteen. The subnormal just below
    // shares this text.
    row("smallest normal", std::numeric_limits<double>::min(), "2.2250738585072e-308");
    row("largest subnormal", std::nextafter(std::numeric_limits<double>::min(), 0.0),
        "2.2250738585072e-308");
    // Subnormals are so far apart that the nearest one to 1e-310 already differs in the fifteenth
    // digit, so the text shows 9.99999999999997e-311.
    row("subnormal 1e-310, shortest 1e-310", 1e-310, "9.99999999999997e-311");
    row("smallest subnormal, shortest 5e-324", std::numeric_limits<double>::denorm_min(),
        "4.94065645841247e-324");
    row("-smallest subnormal", -std::numeric_limits<double>::denorm_min(),
        "-4.94065645841247e-324");
    row("largest", std::numeric_limits<double>::max(), "1.79769313486231e+308");
    row("the largest that needs no clamp", 1.79769313486231e308, "1.79769313486231e+308");
    // One step between doubles is about 2e292 here and the fifteenth digit counts 1e294, so the
    // text does not change.
    row("the first clamped", std::nextafter(1.79769313486231e308, infinity),
        "1.79769313486231e+308");
    row("-largest", -std::numeric_limits<double>::max(), "-1.79769313486231e+308");
}

void TestNumbers::doubleTextAtRoundingEdges() {
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(numbers::doubleText(value).value()), text);
    // The reference text is held to the same table, as the random test below relies on it alone.
    QCOMPARE(QByteArray::fromStdString(exactFifteenDigitText(value)), text);
    // The table's writers, into its row and onto its end, write the same.
    std::array<char, numbers::doubleTextRoom> buffer{};
    const char* end = numbers::writeDoubleText(buffer.data(), value);
    // The length comes from the returned end and not from a terminating zero.
    QCOMPARE(QByteArray(buffer.data(), end - buffer.data()), text);
    std::string appended = "\t";
    numbers::appendDoubleText(appended, value);
    QCOMPARE(QByteArray::fromStdString(appended), "\t" + text);
}

// Millions of doubles against the exact fifteen-digit text. Random bit patterns reach every
// binary exponent, subnormals and both signs; decimal-looking values of 15 to 17 digits, and
// their neighbours, are what the table writes and where sixteenth digits of 5, halves and carries
// gather, half of them between 1e-12 and 1e17, across the magnitudes written in integers. The
// seed is printed, and QUORVANE_NUMBERS_SEED runs another.
void TestNumbers::doubleTextOfRandomValues() {
    // The generator's sequence is fixed by the C++ standard, so a seed repeats the bit patterns
    // anywhere. The distributions used further down are left to the library, so the decimal values
    // repeat only with the same one.
    std::uint64_t seed = 20261224;
    if (const QByteArray setting = qgetenv("QUORVANE_NUMBERS_SEED"); !setting.isEmpty())
        seed = setting.toULongLong();
    qInfo("QUORVANE_NUMBERS_SEED=%llu", static_cast<unsigned long long>(seed));
    std::mt19937_64 random(seed);
    // Returns a result and leaves QVERIFY to the callers, because that macro returns from the
    // function it stands in and would leave only the lambda.
    const auto check = [&](double value) {
        // Bit patterns with the highest exponent are infinities or NaN and have no text. Steps
        // past the largest double end here as well.
        if (!std::isfinite(value))
            return true;
        // A missing text becomes a word that matches no number, so it is reported as a mismatch
        // and does not throw.
        const std::string written = numbers::doubleText(value).value_or("(none)");
        const std::string exact = exactFifteenDigitText(value);
        if (written == exact)
            return true;
        std::array<char, 160> description{};
        // Seventeen digits and the hexadecimal form both identify the double exactly, so a failing
        // value can be copied into a row of the table above.
        std::snprintf(description.data(), description.size(), "%.17g (%a): \"%s\", exactly \"%s\"",
                      value, value, written.c_str(), exact.c_str());
        qWarning("QUORVANE_NUMBERS_SEED=%llu: %s", static_cast<unsigned long long>(seed),
                 description.data());
        return false;
    };
    for (int i = 0; i < 2'000'000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        // Copying the bytes gives the double with exactly these bits, where a cast of the number
        // would convert its value.
        std::memcpy(&value, &bits, sizeof value);
        QVERIFY(check(value));
    }
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<int> exponent(-320, 308);
    std::uniform_int_distribution<int> commonExponent(-12, 17); // the magnitudes fields hold
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> tail(0, 3);
    for (int i = 0; i < 500'000; ++i) {
        // Mostly fifteen to seventeen digits, often ending in 5 or running into nines.
        const int count = i % 4 == 0 ? digitCount(random) : 15 + tail(random) % 3;
        std::string text;
        for (int d = 0; d < count; ++d)
            text += static_cast<char>('0' + (tail(random) == 0 ? 9 : digit(random)));
        // A leading zero would shorten the number, so it is replaced to keep count significant
        // digits.
        if (text.front() == '0')
            text.front() = '1';
        if (tail(random) == 0)
            text.back() = '5';
        const int decade = i % 2 == 0 ? exponent(random) : commonExponent(random);
        // The digits form a whole number, so the exponent is lowered by count - 1 to put the first
        // digit at decade. Sixteen digits at decade 3 get e-12 and read as d.ddd...e3.
        text += 'e' + std::to_string(decade - count + 1);
        // At the ends of the exponent range this may be 0, a subnormal or infinity. Zero is still
        // checked with both signs, and infinity is passed over by check.
        const double value = fromText(text.c_str());
        QVERIFY(check(value));
        QVERIFY(check(-value));
        // The neighbours on both sides may fall across a half that the value itself sits on or
        // next to. Stepping down from infinity gives the largest double, which is then checked
        // too.
        QVERIFY(check(std::nextafter(value, 0.0)));
        QVERIFY(check(std::nextafter(value, infinity)));
    }
}

// Only texts and numbers are tested, so a main without a GUI application is enough and the test
// needs no display.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
