// Numbers written as field texts: the double text (fifteen significant digits) and the single
// text (seven).

#include "numbers.h"

#include "digitwriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace numbers {

namespace {

// %g-style text of the given precision without trailing zeros; -0 is written "0".
template <typename Float> std::string shortestText(Float value, int precision) {
    if (value == 0)
        return "0";
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::general, precision);
    if (error != std::errc())
        return "0"; // cannot happen: the buffer holds any such text
    return std::string(buffer.data(), end);
}

constexpr std::size_t layoutRoom = doubleTextRoom;

// Significant digits, without trailing zeros, and the decimal exponent of the first.
struct Decimal {
    // Seventeen at most, the rest room for layOut's copies of sixteen from any of them.
    std::array<char, 32> digits{};
    int count = 0;
    int exponent = 0;
};

// The digits of the shortest text that reads back as `magnitude` (positive and finite). Writing
// these costs a fraction of writing a fixed number of digits exactly.
void shortestDigits(double magnitude, Decimal& decimal) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                            std::chars_format::scientific);
    decimal.count = 0;
    if (error != std::errc())
        return; // cannot happen: the buffer holds any such text
    // The text is "d", or "d.ddd", then "e", a sign and the exponent's digits.
    const char* p = buffer.data();
    while (p != end && *p != 'e') {
        if (*p != '.' && decimal.count < static_cast<int>(decimal.digits.size()))
            decimal.digits[static_cast<std::size_t>(decimal.count++)] = *p;
        ++p;
    }
    if (p == end) {
        decimal.count = 0;
        return;
    }
    ++p;
    const bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+'))
        ++p;
    int exponent = 0;
    for (; p != end; ++p)
        exponent = exponent * 10 + (*p - '0');
    decimal.exponent = negative ? -exponent : exponent;
}

// The shortest digits rounded to fifteen, if that is the exact value's own fifteen-digit rounding.
// For a normal double V whose shortest text S has at most fifteen digits, S is exactly that
// rounding: S lies within half an ulp of V, and an ulp (at most 2^-52 of V) is below a unit in
// V's fifteenth digit (more than 10^-15 of V). With sixteen or seventeen digits, a point halfway
// between two fifteen-digit numbers (sixteen digits at most) cannot lie strictly between V and S:
// it would read back as V and be either shorter than S or as short and nearer V, and the shortest
// text is the nearest of the shortest. So S rounds to fifteen digits as V does, unless S is such a
// halfway point itself (sixteen digits ending in 5), where only V tells which way it goes.
// Subnormals hold fewer digits than the first argument needs.
bool fifteenShortestDigits(double magnitude, Decimal& decimal) {
    if (magnitude < std::numeric_limits<double>::min())
        return false;
    shortestDigits(magnitude, decimal);
    if (decimal.count == 0)
        return false;
    if (decimal.count <= 15)
        return true;
    if (decimal.count == 16 && decimal.digits[15] == '5')
        return false;
    const bool up = decimal.digits[15] >= '5';
    decimal.count = 15;
    if (up) {
        int i = 14;
        while (i >= 0 && decimal.digits[static_cast<std::size_t>(i)] == '9')
            --i;
        if (i < 0) {
            decimal.digits[0] = '1';
            decimal.count = 1;
            ++decimal.exponent;
        } else {
            ++decimal.digits[static_cast<std::size_t>(i)];
            decimal.count = i + 1;
        }
    }
    while (decimal.count > 1 && decimal.digits[static_cast<std::size_t>(decimal.count - 1)] == '0')
        --decimal.count;
    return true;
}

// Lays the digits out as %.15g does: with an exponent of at least two digits when it is below -4
// or 15 and above, in plain digits otherwise. Digits are moved sixteen at a time, whatever their
// count, as copies of a fixed size cost a few instructions and those of a varying size a call;
// what lands past the text's end is left there, so `out` needs layoutRoom characters.
char* layOut(char* out, bool negative, const Decimal& decimal) {
    const char* digits = decimal.digits.data();
    const int count = decimal.count;
    const int exponent = decimal.exponent;
    if (negative)
        *out++ = '-';
    if (exponent < -4 || exponent >= 15) {
        *out++ = digits[0];
        if (count > 1) {
            *out = '.';
            std::memcpy(out + 1, digits + 1, 16);
            out += count;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude >= 100)
            *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    } else if (exponent >= 0) {
        const int whole = exponent + 1;
        std::memcpy(out, digits, 16);
        if (count <= whole) {
            std::memset(out + count, '0', 16);
            out += whole;
        } else {
            out[whole] = '.';
            std::memcpy(out + whole + 1, digits + whole, 16);
            out += count + 1;
        }
    } else {
        std::memcpy(out, "0.000", 5);
        out += 1 - exponent;
        std::memcpy(out, digits, 16);
        out += count;
    }
    return out;
}

// doubleText's text of a finite value, written at `out`, which has layoutRoom characters.
char* writeFiniteText(char* out, double value) {
    // The few doubles nearest the ends of the range round, in fifteen digits, to
    // 1.79769313486232e+308, which lies beyond double range: a field given that text could not be
    // read again. They are written as the largest fifteen-digit number that can.
    constexpr double largestText = 1.79769313486231e308;
    if (std::abs(value) > largestText)
        value = std::copysign(largestText, value);
    if (value == 0) {
        *out++ = '0';
        return out;
    }
    if (char* end = writeFifteenExactDigits(out, value))
        return end;
    const double magnitude = std::abs(value);
    Decimal digits;
    if (!fifteenShortestDigits(magnitude, digits)) {
        const auto [end, error] =
            std::to_chars(out, out + layoutRoom, value, std::chars_format::general, 15);
        if (error != std::errc()) { // cannot happen: the room holds any such text
            *out++ = '0';
            return out;
        }
        return end;
    }
    return layOut(out, value < 0, digits);
}

} // namespace

std::optional<std::string> doubleText(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    std::array<char, layoutRoom> buffer{};
    return std::string(buffer.data(), writeFiniteText(buffer.data(), value));
}

char* writeDoubleText(char* out, double value) {
    return std::isfinite(value) ? writeFiniteText(out, value) : out;
}

void appendDoubleText(std::string& text, double value) {
    if (!std::isfinite(value))
        return;
    std::array<char, layoutRoom> buffer{};
    text.append(buffer.data(), writeFiniteText(buffer.data(), value));
}

std::optional<std::string> singleText(double value) {
    // A double beyond single range has no single-precision value at all.
    if (!(std::abs(value) <= std::numeric_limits<float>::max()))
        return std::nullopt;
    return shortestText(static_cast<float>(value), 7);
}

} // namespace numbers
