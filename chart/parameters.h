#pragma once

// The nine parameters of the chart. They live nowhere but in the texts of the fields PARA1(0..8);
// these are their places, labels and initial texts.

#include <array>
#include <string_view>

namespace chart {

namespace param {
inline constexpr int lambda = 0;       // λ, overload multiple: the peak torque of every stage
inline constexpr int criticalSlip = 1; // Sm, base critical slip
inline constexpr int stages = 2;       // N, number of main acceleration stages
inline constexpr int ratio = 3;        // q, common ratio of the stages' critical slips
inline constexpr int prestage1 = 4;    // λpr1, standstill torque of the first pre-stage line
inline constexpr int prestage2 = 5;    // λpr2, standstill torque of the second pre-stage line
inline constexpr int lambdaAv = 6;     // λav, mean torque: λ1 · λ2 is held at λav²
inline constexpr int lambda1 = 7;      // λ1, upper torque bound, mirrored by HScroll1(0)
inline constexpr int lambda2 = 8;      // λ2, lower torque bound, mirrored by HScroll1(1)
inline constexpr int count = 9;
} // namespace param

inline constexpr std::array<std::string_view, param::count> parameterCaptions = {
    "过载倍数", "转差率Sm", "主加速级数", "公比系数", "λpr1=", "λpr2=", "λav=", "λ1=", "λ2=",
};

inline constexpr std::array<std::string_view, param::count> initialTexts = {
    "2.0", "0.1", "6", "1.6", "0.3", "0.9", "1", "2", "0.5",
};

} // namespace chart
