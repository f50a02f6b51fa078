// Arbitrary bytes as the text of a field, through every number rule the window reads and writes
// fields with. Each input is also taken as the bit pattern of a double and of a float, so that
// values no text reaches (NaNs, subnormals, the ends of the ranges) go through rounding and the
// writers too. What is checked is what the window relies on, not only that nothing crashes:
//   - a strict read accepts exactly the decimal numbers within double range, and reads each as
//     the C library's correctly rounded value;
//   - a leading read is the strict read of the longest decimal number the text begins with, once
//     its blanks are taken out;
//   - whole-number rounding is the current rounding mode's (ties to even) into 16 bits;
//   - a written text is in the shortest form and reads back near the value written;
//   - a double's text is, byte for byte, its fifteen-digit rounding worked out exactly (the
//     writer takes a faster way there for most values).
// A broken property prints what broke and aborts, which libFuzzer reports as a finding.

#include "../exacttext.h"
#include "numbers.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

using namespace numbers;

namespace {

[[noreturn]] void broken(const std::string& property, std::string_view text) {
    std::fprintf(stderr, "BROKEN: %s\n  text: \"", property.c_str());
    for (const char c : text.substr(0, 200)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\')
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02x", byte);
    }
    std::fprintf(stderr, "\"%s\n", text.size() > 200 ? " (cut)" : "");
    std::abort();
}

std::string describe(double value) {
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.17g (%a)", value, value);
    return buffer.data();
}

// The same double, the sign of zero included.
bool identical(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The grammar of a decimal number, [+-] (d+ [. d*] | . d+) [(e|E) [+-] d+], as a state machine
// written apart from the reader's scanner, so that the two can disagree.
enum class State {
    Start,
    Sign,
    Whole,
    WholePoint,
    BarePoint,
    Fraction,
    Marker,
    ExponentSign,
    Exponent,
    Dead
};

State next(State state, char c) {
    const bool digit = c >= '0' && c <= '9';
    const bool marker = c == 'e' || c == 'E';
    switch (state) {
    case State::Start:
        if (c == '+' || c == '-')
            return State::Sign;
        [[fallthrough]];
    case State::Sign:
        return digit ? State::Whole : c == '.' ? State::BarePoint : State::Dead;
    case State::Whole:
        return digit      ? State::Whole
               : c == '.' ? State::WholePoint
               : marker   ? State::Marker
                          : State::Dead;
    case State::WholePoint:
    case State::Fraction:
        return digit ? State::Fraction : marker ? State::Marker : State::Dead;
    case State::BarePoint:
        return digit ? State::Fraction : State::Dead;
    case State::Marker:
        if (c == '+' || c == '-')
            return State::ExponentSign;
        [[fallthrough]];
    case State::ExponentSign:
    case State::Exponent:
        return digit ? State::Exponent : State::Dead;
    case State::Dead:
        break;
    }
    return State::Dead;
}

bool accepting(State state) {
    return state == State::Whole || state == State::WholePoint || state == State::Fraction ||
           state == State::Exponent;
}

// Length of the longest prefix that is a decimal number, 0 if there is none.
std::size_t decimalPrefix(std::string_view text) {
    State state = State::Start;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < text.size() && state != State::Dead; ++i) {
        state = next(state, text[i]);
        if (accepting(state))
            longest = i + 1;
    }
    return longest;
}

// The C library's reading of a decimal number (the program never sets a locale, so "." is the
// point); nullopt when it lies beyond double range.
std::optional<double> libraryValue(std::string_view number) {
    const std::string copy(number);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

void checkStrictRead(std::string_view text) {
    const std::optional<double> value = strictNumber(text);
    std::string_view trimmed = text;
    while (!trimmed.empty() && isBlank(trimmed.front()))
        trimmed.remove_prefix(1);
    while (!trimmed.empty() && isBlank(trimmed.back()))
        trimmed.remove_suffix(1);
    if (trimmed.empty() || decimalPrefix(trimmed) != trimmed.size()) {
        if (value)
            broken("a strict read accepted a text that is not a decimal number", text);
        return;
    }
    const std::optional<double> expected = libraryValue(trimmed);
    if (!expected) {
        if (value)
            broken("a strict read accepted a number beyond double range", text);
        return;
    }
    if (!value)
        broken("a strict read refused a decimal number within range", text);
    if (!(identical(*value, *expected)))
        broken("a strict read is not the correctly rounded value " + describe(*expected), text);
}

void checkLeadingRead(std::string_view text) {
    const double value = leadingNumber(text);
    std::string unblanked;
    for (char c : text)
        if (!isBlank(c))
            unblanked += c;
    const std::string_view rest = unblanked;
    const std::size_t length = decimalPrefix(rest);
    if (length == 0) {
        if (value != 0)
            broken("a leading read of a text without a number is not 0", text);
        return;
    }
    const std::string_view number = rest.substr(0, length);
    if (const std::optional<double> strict = strictNumber(number)) {
        if (!(identical(value, *strict)))
            broken(
                "a leading read disagrees with the strict read of the number the text begins with",
                text);
    } else {
        if (!(std::isinf(value) && std::signbit(value) == (number.front() == '-')))
            broken("a leading number beyond double range is not an infinity of its sign", text);
    }
}

void checkWholeNumber(double value, std::string_view text) {
    const std::optional<std::int16_t> whole = wholeNumber(value);
    // The default rounding mode rounds a half to the even neighbour.
    const double nearest = std::nearbyint(value);
    if (std::isnan(value) || nearest < std::numeric_limits<std::int16_t>::min() ||
        nearest > std::numeric_limits<std::int16_t>::max()) {
        if (whole)
            broken("whole-number rounding of " + describe(value) + " did not overflow", text);
        return;
    }
    if (!(whole.has_value() && *whole == nearest))
        broken("whole-number rounding of " + describe(value) + " is not the nearest, ties to even",
               text);
}

// A written text: an optional "-", digits with at most one ".", neither a trailing zero after the
// point nor a trailing point, a single "0" before the point below 1, at most `digits` significant
// digits, and an exponent "e+dd" or "e-dd" only when there is one.
bool isShortestForm(std::string_view text, int digits) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const std::size_t marker = text.find('e');
    std::string_view mantissa = text.substr(0, marker);
    if (marker != std::string_view::npos) {
        std::string_view exponent = text.substr(marker + 1);
        if (exponent.size() < 3 || (exponent.front() != '+' && exponent.front() != '-'))
            return false;
        for (const char c : exponent.substr(1))
            if (c < '0' || c > '9')
                return false;
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    if (whole.empty() || (whole.size() > 1 && whole.front() == '0'))
        return false;
    if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        if (fraction.empty() || fraction.back() == '0')
            return false;
    }
    int significant = 0;
    bool leading = true;
    for (const char c : mantissa) {
        if (c == '.')
            continue;
        if (c < '0' || c > '9')
            return false;
        leading = leading && c == '0';
        if (!leading)
            ++significant;
    }
    return significant <= digits;
}

void checkDoubleText(double value, std::string_view input) {
    const std::optional<std::string> text = doubleText(value);
    if (!std::isfinite(value)) {
        if (text)
            broken("double text written for " + describe(value), input);
        return;
    }
    if (!text)
        broken("no double text for " + describe(value), input);
    const auto context = [&] { return "double text \"" + *text + "\" of " + describe(value); };
    if (*text != exactFifteenDigitText(value))
        broken(context() + " is not the exact fifteen-digit rounding \"" +
                   exactFifteenDigitText(value) + "\"",
               input);
    if (!(isShortestForm(*text, 15) && (text->front() == '-') == (value < 0)))
        broken(context() + " is not in the shortest form", input);
    const std::optional<double> back = strictNumber(*text);
    if (!back)
        broken(context() + " does not read back", input);
    // Fifteen digits hold a value to half a unit in the fifteenth digit, which is 5e-15 of it
    // when the first digit is 1; reading the text back adds at most an ulp.
    const double magnitude = std::abs(value);
    const double bound =
        5e-15 * magnitude + 0x1p-52 * magnitude + std::numeric_limits<double>::denorm_min();
    if (!(std::abs(*back - value) <= bound))
        broken(context() + " reads back as " + describe(*back), input);
    if (doubleText(*back) != text)
        broken(context() + " is not written again the same", input);
}

void checkSingleText(double value, std::string_view input) {
    const std::optional<std::string> text = singleText(value);
    if (!(std::abs(value) <= std::numeric_limits<float>::max())) {
        if (text)
            broken("single text written for " + describe(value), input);
        return;
    }
    if (!text)
        broken("no single text for " + describe(value), input);
    const auto single = static_cast<float>(value);
    const auto context = [&] {
        return "single text \"" + *text + "\" of " + describe(static_cast<double>(single));
    };
    if (!(isShortestForm(*text, 7) && (text->front() == '-') == (single < 0)))
        broken(context() + " is not in the shortest form", input);
    const std::optional<double> back = strictNumber(*text);
    if (!(back.has_value() && std::abs(*back) <= std::numeric_limits<float>::max()))
        broken(context() + " does not read back", input);
    // Seven digits do not tell every float from its neighbours (that takes nine), so the text
    // reads back to within half a unit in the seventh digit, 5e-7 of the value, plus an ulp.
    const auto backSingle = static_cast<float>(*back);
    const double magnitude = std::abs(static_cast<double>(single));
    const double bound = 5e-7 * magnitude + 0x1p-23 * magnitude +
                         static_cast<double>(std::numeric_limits<float>::denorm_min());
    if (!(std::abs(static_cast<double>(backSingle) - static_cast<double>(single)) <= bound))
        broken(context() + " reads back as " + describe(static_cast<double>(backSingle)), input);
    // Once read back, the value stays put: writing it and reading again gives the same float.
    const std::optional<std::string> again = singleText(*back);
    const std::optional<double> backAgain = again ? strictNumber(*again) : std::nullopt;
    if (!(backAgain && static_cast<float>(*backAgain) == backSingle))
        broken(context() + " drifts when written and read again", input);
}

void checkValue(double value, std::string_view input) {
    checkWholeNumber(value, input);
    // Slider positions are the whole-number rounding of a value times 1000.
    checkWholeNumber(value * 1000, input);
    checkDoubleText(value, input);
    checkSingleText(value, input);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkStrictRead(text);
    checkLeadingRead(text);
    if (const std::optional<double> strict = strictNumber(text))
        checkValue(*strict, text);
    checkValue(leadingNumber(text), text);
    if (size >= sizeof(double)) {
        double pattern = 0;
        std::memcpy(&pattern, data, sizeof pattern);
        checkValue(pattern, text);
    }
    if (size >= sizeof(float)) {
        float pattern = 0;
        std::memcpy(&pattern, data, sizeof pattern);
        checkValue(static_cast<double>(pattern), text);
    }
    return 0;
}
