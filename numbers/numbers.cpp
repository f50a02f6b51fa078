#include "numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

__extension__ typedef unsigned __int128 Wide;

constexpr int largestWidePower = 22; // 2^53 · 10^22 < 2^127

constexpr std::array<Wide, largestWidePower + 1> widePowersOfTen = [] {
    std::array<Wide, largestWidePower + 1> powers{};
    Wide power = 1;
    for (Wide& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

constexpr std::uint64_t fifteenDigitsLow = 100'000'000'000'000;    // 10^14
constexpr std::uint64_t fifteenDigitsHigh = 1'000'000'000'000'000; // 10^15

// The binary exponents whose doubles the integer path takes: floor(e · log10 2) from -8 to 13.
constexpr int lowestExactBinary = -26;
constexpr int highestExactBinary = 46;
static_assert((lowestExactBinary * 78913 >> 18) == 14 - largestWidePower &&
              ((lowestExactBinary - 1) * 78913 >> 18) < 14 - largestWidePower);
static_assert((highestExactBinary * 78913 >> 18) == 13 &&
              ((highestExactBinary + 1) * 78913 >> 18) > 13);

// For each such binary exponent e, the least mantissa m (2^52 <= m < 2^53) with m · 2^(e - 52) at
// least the power of ten above 10^floor(e · log10 2), or 2^53 where that power is 2^(e + 1) or
// more: the mantissa alone tells then which of the two decimal exponents a double has, without
// working out its digits for both.
constexpr std::array<std::uint64_t, highestExactBinary - lowestExactBinary + 1> nextPowerMantissas =
    [] {
        std::array<std::uint64_t, highestExactBinary - lowestExactBinary + 1> mantissas{};
        for (int e = lowestExactBinary; e <= highestExactBinary; ++e) {
            const int next = (e * 78913 >> 18) + 1;
            // 10^next · 2^(52 - e), rounded up, as numerator / denominator.
            Wide numerator = Wide{1} << (52 - e);
            Wide denominator = 1;
            for (int i = 0; i < next; ++i)
                numerator *= 10;
            for (int i = 0; i > next; --i)
                denominator *= 10;
            const Wide least = (numerator + denominator - 1) / denominator;
            const Wide none = Wide{1} << 53;
            mantissas[static_cast<std::size_t>(e - lowestExactBinary)] =
                static_cast<std::uint64_t>(least < none ? least : none);
        }
        return mantissas;
    }();

// Fifteen significant digits as one integer, 10^14 <= digits < 10^15, and the decimal exponent of
// the first.
struct FifteenDigits {
    std::uint64_t digits = 0;
    int exponent = 0;
};

// The fifteen-digit rounding worked out exactly in integers, for the magnitudes (about 1e-8 to
// 1e14) where it fits in 128 bits: the double is m · 2^-shift, so V · 10^j is the integer m · 10^j
// shifted right, and the bits shifted out say, exactly, whether it lies below, at or above the
// half. A half goes to the even neighbour, as the exact writing does.
std::optional<FifteenDigits> fifteenExactDigits(double magnitude) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    if (biased == 0 || biased == 0x7ff)
        return std::nullopt;
    const int binaryExponent = biased - 1023; // 2^binaryExponent <= V < 2^(binaryExponent + 1)
    // floor(binaryExponent · log10 2), which floor(log10 V) equals or exceeds by one.
    const int lowerDecimalExponent = (binaryExponent * 78913) >> 18;
    if (lowerDecimalExponent < 14 - largestWidePower || lowerDecimalExponent > 13)
        return std::nullopt;
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int shift = 52 - binaryExponent; // V = mantissa · 2^-shift, 6 <= shift <= 78 here
    // At the lower decimal exponent, a double from the power of ten above on would have sixteen
    // digits.
    const bool abovePower =
        mantissa >=
        nextPowerMantissas[static_cast<std::size_t>(binaryExponent - lowestExactBinary)];
    const int decimalExponent = lowerDecimalExponent + int{abovePower};
    const Wide scaled =
        Wide{mantissa} * widePowersOfTen[static_cast<std::size_t>(14 - decimalExponent)];
    const auto truncated = static_cast<std::uint64_t>(scaled >> shift);
    if (truncated < fifteenDigitsLow || truncated >= fifteenDigitsHigh)
        return std::nullopt; // cannot happen: the exponent is that of V's first digit
    // Rounded by adding just under a half, and one more when the digit kept is odd: that carries
    // into the digits exactly when the bits shifted out are above the half, or at it next to an
    // odd digit. No branch, as the way a digit rounds is as good as random.
    const Wide halfBelow = (Wide{1} << (shift - 1)) - 1;
    const auto whole = static_cast<std::uint64_t>((scaled + halfBelow + (truncated & 1)) >> shift);
    FifteenDigits fifteen{whole, decimalExponent};
    if (whole == fifteenDigitsHigh) {
        fifteen.digits = fifteenDigitsLow;
        ++fifteen.exponent;
    }
    return fifteen;
}

// Fifteen digits as characters, the first in the lowest byte, with a 0 after them as the
// sixteenth, and how many there are up to the last that is not 0. Where the processor has no
// SSE2, the digits are worked out a word at a time instead.
struct DigitCharacters {
    Wide text;
    int count;
};

#if defined(__SSE2__)

// The eight decimal digits of each of two numbers below 10^8 (in the 32-bit lanes 0 and 2),
// leading zeros included, as the values of the bytes 0 to 7 and 8 to 15: both split into halves of
// four digits by a reciprocal, each half copied into four 16-bit lanes and divided there by 1000,
// 100, 10 and 1 at once (a high multiply by a reciprocal, then one by a power of two), which leaves
// its first one, two, three and four digits; each lane less ten times the one before is a digit.
// Eight lanes at a time do in a few instructions what takes dozens a word at a time, and writing
// the digits was most of the work of a table of many numbers.
__m128i sixteenDigitValues(__m128i numbers) {
    const __m128i halves = _mm_srli_epi64(_mm_mul_epu32(numbers, _mm_set1_epi32(0xd1b71759)), 45);
    const __m128i rests = _mm_sub_epi32(numbers, _mm_mul_epu32(halves, _mm_set1_epi32(10'000)));
    // Each half times 4, so that the reciprocals below keep enough bits.
    const __m128i pairs = _mm_slli_epi16(_mm_or_si128(halves, _mm_slli_epi64(rests, 16)), 2);
    const __m128i firstPairs = _mm_unpacklo_epi16(pairs, pairs);
    const __m128i lastPairs = _mm_unpackhi_epi16(pairs, pairs);
    const __m128i reciprocals =
        _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768);
    const __m128i shifts =
        _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768);
    const auto digits = [&](__m128i pair) {
        const __m128i quartered = _mm_unpacklo_epi32(pair, pair);
        const __m128i leading = _mm_mulhi_epu16(_mm_mulhi_epu16(quartered, reciprocals), shifts);
        return _mm_sub_epi16(leading,
                             _mm_slli_epi64(_mm_mullo_epi16(leading, _mm_set1_epi16(10)), 16));
    };
    return _mm_packus_epi16(digits(firstPairs), digits(lastPairs));
}

DigitCharacters fifteenDigitCharacters(std::uint64_t digits) {
    const auto first = static_cast<int>(digits / 10'000'000);
    const auto last = static_cast<int>(digits % 10'000'000 * 10); // seven digits and a zero
    const __m128i values = sixteenDigitValues(_mm_setr_epi32(first, 0, last, 0));
    const auto zeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(values, _mm_setzero_si128())));
    const __m128i text = _mm_add_epi8(values, _mm_set1_epi8('0'));
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(text));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(text, text)));
    return {Wide{high} << 64 | low, static_cast<int>(std::bit_width(~zeros & 0xffff))};
}

#else

// The eight decimal digits of value (below 10^8), leading zeros included, one to a byte, the first
// in the lowest: split in halves, quarters and single digits, each step for all parts of the word
// at once by multiplying with a reciprocal. Each byte holds the digit's value, not its character.
std::uint64_t eightDigitValues(std::uint32_t value) {
    const std::uint64_t halves = value / 10'000 | std::uint64_t{value % 10'000} << 32;
    const std::uint64_t hundreds = (halves * 10'486 >> 20) & 0x0000'007f'0000'007f;
    const std::uint64_t quarters = hundreds | (halves - hundreds * 100) << 16;
    const std::uint64_t tens = (quarters * 103 >> 10) & 0x000f'000f'000f'000f;
    return tens | (quarters - tens * 10) << 8;
}

DigitCharacters fifteenDigitCharacters(std::uint64_t digits) {
    const std::uint64_t firstValues =
        eightDigitValues(static_cast<std::uint32_t>(digits / 10'000'000));
    // Seven digits and a zero.
    const std::uint64_t lastValues =
        eightDigitValues(static_cast<std::uint32_t>(digits % 10'000'000 * 10));
    // The first digit is never 0.
    const int count = lastValues != 0 ? 16 - std::countl_zero(lastValues) / 8
                                      : 8 - std::countl_zero(firstValues) / 8;
    constexpr std::uint64_t zeros = 0x3030'3030'3030'3030;
    return {Wide{lastValues + zeros} << 64 | (firstValues + zeros), count};
}

#endif

// Sixteen characters at `out`, the lowest byte of `text` first.
void storeSixteen(char* out, Wide text) {
    auto low = static_cast<std::uint64_t>(text);
    auto high = static_cast<std::uint64_t>(text >> 64);
    if constexpr (std::endian::native == std::endian::big) {
        low = __builtin_bswap64(low);
        high = __builtin_bswap64(high);
    }
    std::memcpy(out, &low, 8);
    std::memcpy(out + 8, &high, 8);
}

// `text` with a point put in after its first `before` characters (1 to 14), the last one dropped.
Wide withPoint(Wide text, int before) {
    const Wide kept = (Wide{1} << (8 * before)) - 1;
    return (text & kept) | Wide{'.'} << (8 * before) | (text & ~kept) << 8;
}

// Lays the fifteen digits out as %.15g does (see layOut), without their trailing zeros. The digits
// are worked out as two words of characters and stored sixteen at a time straight into `out`,
// with the point put in among them by shifting, rather than gathered in a buffer and copied out.
char* layOutFifteen(char* out, bool negative, FifteenDigits fifteen) {
    const auto [text, count] = fifteenDigitCharacters(fifteen.digits);
    const int exponent = fifteen.exponent;
    if (negative)
        *out++ = '-';
    if (exponent < -4 || exponent >= 15) {
        if (count > 1) {
            storeSixteen(out, withPoint(text, 1));
            out += count + 1;
        } else {
            *out++ = static_cast<char>(text);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude >= 100)
            *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    } else if (exponent >= 0) {
        // The trailing zeros of a whole number are among the fifteen digits.
        const int whole = exponent + 1;
        if (count <= whole) {
            storeSixteen(out, text);
            out += whole;
        } else {
            storeSixteen(out, withPoint(text, whole));
            out += count + 1;
        }
    } else {
        std::memcpy(out, "0.000", 5);
        out += 1 - exponent;
        storeSixteen(out, text);
        out += count;
    }
    return out;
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

namespace {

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
    const double magnitude = std::abs(value);
    if (const std::optional<FifteenDigits> fifteen = fifteenExactDigits(magnitude))
        return layOutFifteen(out, value < 0, *fifteen);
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
