// Field texts read as numbers: the strict number, the leading number, and whole-number rounding.

#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>

namespace numbers {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The extent of a decimal number at the start of `text`, by the grammar
//   [+-] (digits [. digits*] | . digits) [(e|E) [+-] digits]
// An exponent marker not followed by digits is not part of the number.
struct DecimalSpan {
    std::size_t length = 0; // 0: the text does not begin with a number
    bool negative = false;
};

DecimalSpan scanDecimal(std::string_view text) {
    std::size_t i = 0;
    DecimalSpan span;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        span.negative = text[i] == '-';
        ++i;
    }
    const std::size_t integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    std::size_t digits = i - integerStart;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fractionStart = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        digits += i - fractionStart;
    }
    if (digits == 0)
        return {};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t exponentStart = j;
        while (j < text.size() && isDigit(text[j]))
            ++j;
        if (j > exponentStart)
            i = j;
    }
    span.length = i;
    return span;
}

// from_chars reports "out of range" both for overflow and for underflow. Underflow means the
// number lies nearer zero than any double: the decimal exponent of its first significant digit,
// exponent part included, is negative.
bool isUnderflow(std::string_view number) {
    const auto marker = number.find_first_of("eE");
    long exponent = 0;
    if (marker != std::string_view::npos) {
        std::string_view part = number.substr(marker + 1);
        const bool negative = !part.empty() && part.front() == '-';
        if (!part.empty() && (part.front() == '+' || part.front() == '-'))
            part.remove_prefix(1);
        long magnitude = 0; // only its sign and rough size matter, so it is capped
        for (char c : part)
            magnitude = std::min(magnitude * 10 + (c - '0'), 1'000'000'000L);
        exponent = negative ? -magnitude : magnitude;
    }
    long firstDigitExponent = -1; // of the first significant digit after the point: 0.0012 gives -3
    long integerDigits = 0;       // significant digits before the point
    bool afterPoint = false;
    for (char c : number.substr(0, marker)) {
        if (c == '.') {
            if (integerDigits > 0)
                break;
            afterPoint = true;
        } else if (!afterPoint) {
            if (isDigit(c) && (c != '0' || integerDigits > 0))
                ++integerDigits;
        } else if (c == '0') {
            --firstDigitExponent;
        } else {
            return firstDigitExponent + exponent < 0;
        }
    }
    return integerDigits - 1 + exponent < 0;
}

std::optional<double> parseDecimal(std::string_view number) {
    // from_chars takes no leading "+".
    std::string_view digits = number;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                              std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (!isUnderflow(digits))
            return std::nullopt;
        return digits.front() == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<double> strictNumber(std::string_view text) {
    const std::string_view number = trimBlanks(text);
    const DecimalSpan span = scanDecimal(number);
    if (span.length == 0 || span.length != number.size())
        return std::nullopt;
    return parseDecimal(number);
}

double leadingNumber(std::string_view text) {
    std::string unblanked;
    unblanked.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(unblanked),
                 [](char c) { return !isBlank(c); });
    const DecimalSpan span = scanDecimal(unblanked);
    if (span.length == 0)
        return 0.0;
    if (const std::optional<double> value =
            parseDecimal(std::string_view(unblanked).substr(0, span.length)))
        return *value;
    return span.negative ? -std::numeric_limits<double>::infinity()
                         : std::numeric_limits<double>::infinity();
}

std::optional<std::int16_t> wholeNumber(double value) {
    if (std::isnan(value))
        return std::nullopt;
    double rounded = std::round(value); // halves away from zero
    if (std::abs(value - std::trunc(value)) == 0.5)
        rounded = 2 * std::round(value / 2); // halves to the even neighbour
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

} // namespace numbers
