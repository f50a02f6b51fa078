#include "startertable.h"

#include "chartmath.h"
#include "numbers.h"
#include "sidebyside.h"
#include "starterdesign.h"
#include "startermath.h"
#include "startingpath.h"

#include <algorithm>
#include <vector>

namespace chart {

namespace {

constexpr const char* header = "级 k\t临界转差率 sk\t转子电阻 R/r₂（倍）\t切除电阻 ΔR/r₂（倍）\t"
                               "堵转转矩 T(s=1)（倍）\tλ1 处转差率 s\tλ2 处转差率 s\t"
                               "切换后转矩 T（倍）\t切换处 n/n₀\t备注\n";

// Rows written as one block of work.
constexpr int rowsPerJob = 1024;

// Every peak of the path within 0.1 % of λ1.
constexpr double closedTolerance = 0.001;

void appendCell(std::string& line, std::optional<double> value) {
    line += '\t';
    if (value)
        numbers::appendDoubleText(line, *value);
}

// Where stage k falls to λ2 the starter switches to stage k − 1: the torque that stage gives
// there and the speed. Beyond standstill the motor never runs, so such a slip is no point of the
// starting path, though its figures are written.
void appendSwitch(std::string& line, const StageFamily& stages, double previousSk,
                  std::optional<double> switchSlip) {
    if (!switchSlip) {
        line += "\t\t\t";
        return;
    }
    appendCell(line, klossTorque(stages.lambda, *switchSlip, previousSk));
    appendCell(line, 1 - *switchSlip);
    line += '\t';
    if (*switchSlip > 1)
        line += "s > 1,超出堵转点,不在启动过程中";
}

void appendFigure(std::string& table, const char* name, std::optional<double> value) {
    table += name;
    appendCell(table, value);
    table += '\n';
}

// The grading the bounds ask for, and whether the drawn diagram keeps it.
void appendGrading(std::string& table, const DrawnChart& chart) {
    const ChartInputs& inputs = chart.inputs;
    std::optional<GradingRatios> ratios;
    std::optional<double> needed;
    if (inputs.lambda && inputs.Sm && inputs.lambda1 && inputs.lambda2) {
        ratios = gradingRatios(*inputs.lambda, *inputs.lambda1, *inputs.lambda2);
        needed = stagesNeeded(*inputs.lambda, *inputs.Sm, *inputs.lambda1, *inputs.lambda2);
    }
    table += '\n';
    appendFigure(table, "精确公比 q*", ratios ? std::optional(ratios->exact) : std::nullopt);
    appendFigure(table, "线性公比 λ1/λ2", ratios ? std::optional(ratios->linear) : std::nullopt);
    appendFigure(table, "线性公比偏差（%）",
                 ratios ? std::optional(ratios->linearDeviationPercent) : std::nullopt);
    appendFigure(table, "所需级数 N*", needed);

    const StartingPath path = chart.stages ? startingPath(*chart.stages, inputs.lambda2)
                                           : StartingPath{PathProblem::noValue, 0, {}};
    const bool closed = inputs.lambda1 && isClosed(path, *inputs.lambda1, closedTolerance);
    table += "启动图闭合\t";
    table += closed ? "是" : "否";
    table += '\n';
    if (path.problem) {
        table += "启动过程\t";
        table += pathProblemText(*path.problem).toStdString();
        table += '\n';
    }
}

// Stage k's row, if the redraw drew a curve for it.
void appendRow(std::string& table, const DrawnChart& chart, int k) {
    const StageFamily& stages = *chart.stages;
    const ChartInputs& inputs = chart.inputs;
    const std::optional<double> sk = curveCriticalSlip(stages, k);
    if (!sk)
        return;
    // q⁰ · Sm is Sm itself, the natural characteristic before the first stage.
    const double previousSk = stageCriticalSlip(stages.Sm, stages.q, k - 1);
    table += std::to_string(k);
    appendCell(table, *sk);
    appendCell(table, resistanceRatio(*sk, stages.Sm));
    appendCell(table, sectionRatio(*sk, previousSk, stages.Sm));
    appendCell(table, standstillTorque(stages.lambda, *sk));
    for (const std::optional<double>& bound : {inputs.lambda1, inputs.lambda2})
        appendCell(table, bound ? stableBranchSlip(stages.lambda, *sk, *bound) : std::nullopt);
    appendSwitch(table, stages, previousSk,
                 inputs.lambda2 ? stableBranchSlip(stages.lambda, *sk, *inputs.lambda2)
                                : std::nullopt);
    table += '\n';
}

} // namespace

std::string starterTable(const DrawnChart& chart) {
    std::string table = header;
    if (chart.stages) {
        // Writing the numbers is nearly all the work; with thousands of stages the rows are
        // written in blocks side by side and joined in their order.
        const int stages = std::max(chart.stages->stages, 0);
        const int jobs = (stages + rowsPerJob - 1) / rowsPerJob;
        const int threads = std::min(jobs, availableCores());
        std::vector<std::string> blocks(static_cast<std::size_t>(std::max(2 * threads, 1)));
        computeSideBySide(
            jobs, threads, static_cast<int>(blocks.size()),
            [&](int job, int slot) {
                std::string& block = blocks[static_cast<std::size_t>(slot)];
                block.clear();
                const int last = std::min(stages, (job + 1) * rowsPerJob);
                for (int k = job * rowsPerJob + 1; k <= last; ++k)
                    appendRow(block, chart, k);
            },
            [&](int, int slot) { table += blocks[static_cast<std::size_t>(slot)]; });
    }
    appendGrading(table, chart);
    return table;
}

} // namespace chart
