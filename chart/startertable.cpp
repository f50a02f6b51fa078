#include "startertable.h"

#include "chartmath.h"
#include "numbers.h"
#include "startermath.h"

namespace chart {

namespace {

constexpr const char* header = "级 k\t临界转差率 sk\t转子电阻 R/r₂（倍）\t切除电阻 ΔR/r₂（倍）\t"
                               "堵转转矩 T(s=1)（倍）\tλ1 处转差率 s\tλ2 处转差率 s\n";

void appendCell(std::string& line, std::optional<double> value) {
    line += '\t';
    if (value)
        if (const std::optional<std::string> text = numbers::doubleText(*value))
            line += *text;
}

} // namespace

std::string starterTable(const DrawnChart& chart) {
    std::string table = header;
    if (!chart.stages)
        return table;
    const StageFamily& stages = *chart.stages;
    const ChartInputs& inputs = chart.inputs;
    for (int k = 1; k <= stages.stages; ++k) {
        const std::optional<double> sk = curveCriticalSlip(stages, k);
        if (!sk)
            continue;
        // q⁰ · Sm is Sm itself, the natural characteristic before the first stage.
        const double previousSk = stageCriticalSlip(stages.Sm, stages.q, k - 1);
        table += std::to_string(k);
        appendCell(table, *sk);
        appendCell(table, resistanceRatio(*sk, stages.Sm));
        appendCell(table, sectionRatio(*sk, previousSk, stages.Sm));
        appendCell(table, standstillTorque(stages.lambda, *sk));
        for (const std::optional<double>& bound : {inputs.lambda1, inputs.lambda2})
            appendCell(table, bound ? stableBranchSlip(stages.lambda, *sk, *bound) : std::nullopt);
        table += '\n';
    }
    return table;
}

} // namespace chart
