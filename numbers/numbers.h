#pragma once

// How field texts become numbers and numbers become field texts. Pure functions of their
// arguments: no locale, no state, "." is always the decimal point.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace numbers {

// The whole text, blanks around it allowed, as a decimal number: optional sign, digits with an
// optional ".", optional exponent. Anything else, a value beyond double range among it ("1e999"),
// has no value; "inf", "nan" and hexadecimal are not decimal numbers. A value too small for double
// ("1e-400") reads as zero of its sign.
std::optional<double> strictNumber(std::string_view text);

// The longest leading part of the text that reads as a decimal number, blanks skipped wherever
// they stand ("6 0" gives 60, " 0. 5" gives 0.5, "3 abc" gives 3); 0 when the text does not begin
// with one ("abc" gives 0). A leading number beyond double range gives an infinity of its sign.
double leadingNumber(std::string_view text);

// Rounds to the nearest whole number, a value exactly halfway going to the even neighbour
// (2.5 gives 2, 3.5 gives 4), into the 16-bit range the stage count and slider positions live
// in. A value that is not a number or falls outside -32768..32767 overflows and has no result.
std::optional<std::int16_t> wholeNumber(double value);

// At most 15 significant digits, shortest form: 6 gives "6", 1 / 1.7 gives "0.588235294117647".
// Magnitudes beyond plain digits use an exponent ("1e-05", "1e+20"). Only finite values have a
// text; -0 is written "0". Every text reads back as a number: the largest magnitudes are written
// "1.79769313486231e+308", as fifteen digits rounded up would lie beyond double range.
std::optional<std::string> doubleText(double value);

// doubleText's text appended to `text`, nothing for a value without one: a table of many numbers
// is written without a string for each.
void appendDoubleText(std::string& text, double value);

// The room writeDoubleText needs at `out`: the longest text, "-1.23456789012345e-308", and what is
// written past it, as the digits are moved in blocks of a fixed size.
inline constexpr std::size_t doubleTextRoom = 48;

// doubleText's text written at `out`, which has doubleTextRoom characters, nothing for a value
// without one; returns the end of the text.
char* writeDoubleText(char* out, double value);

// The value rounded to single precision, then written with at most 7 significant digits:
// 1701 / 1000 gives "1.701". A value beyond the largest single (FLT_MAX) has no text.
std::optional<std::string> singleText(double value);

// The value rounded to single precision, kept as a double; a value beyond single range becomes an
// infinity of its sign.
inline double singlePrecision(double value) {
    // A select rather than a branch, so that the loops over the samples stay vector code.
    const double inRange = std::abs(value) > std::numeric_limits<float>::max()
                               ? std::copysign(std::numeric_limits<double>::infinity(), value)
                               : value;
    return static_cast<float>(inRange);
}

} // namespace numbers
