// The fast path of the double text: fifteen significant digits worked out exactly in 128-bit
// integers, turned into characters sixteen at a time and laid out as %.15g does.

#include "digitwriter.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace numbers {

namespace {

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

// Lays the fifteen digits out as %.15g does (as layOut in numberwriting.cpp), without their
// trailing zeros. The digits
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

} // namespace

char* writeFifteenExactDigits(char* out, double value) {
    const std::optional<FifteenDigits> fifteen = fifteenExactDigits(std::abs(value));
    if (!fifteen)
        return nullptr;
    return layOutFifteen(out, value < 0, *fifteen);
}

} // namespace numbers
