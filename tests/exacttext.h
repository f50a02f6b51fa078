#pragma once

// The fifteen-digit text worked out exactly from a value's binary digits, as %.15g would write
// it, with doubleText's clamp at the ends of the range and -0 as "0": what doubleText must write
// byte for byte, however it gets there.

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

inline std::string exactFifteenDigitText(double value) {
    constexpr double largestText = 1.79769313486231e308;
    if (std::abs(value) > largestText)
        value = std::copysign(largestText, value);
    if (value == 0)
        return "0";
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::general, 15);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}
