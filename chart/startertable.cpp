#include "startertable.h"

#include "chartmath.h"
#include "numbers.h"
#include "sidebyside.h"
#include "starterdesign.h"
#include "startermath.h"
#include "startingpath.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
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

// A row's text, gathered on the stack and appended to its block at once: appending each cell to
// the block, a call for every number and every tab, took a good part of the table's time.
class RowText {
public:
    explicit RowText(std::string& block)
        : block_(block) {}

    RowText& operator+=(char c) {
        makeRoom(1);
        *end_++ = c;
        return *this;
    }

    RowText& operator+=(std::string_view text) {
        if (text.size() > chars_.size()) {
            flush();
            block_ += text;
            return *this;
        }
        makeRoom(text.size());
        end_ = std::copy(text.begin(), text.end(), end_);
        return *this;
    }

    void number(double value) {
        makeRoom(numbers::doubleTextRoom);
        end_ = numbers::writeDoubleText(end_, value);
    }

    void flush() {
        block_.append(chars_.data(), end_);
        end_ = chars_.data();
    }

private:
    void makeRoom(std::size_t size) {
        if (static_cast<std::size_t>(chars_.data() + chars_.size() - end_) < size)
            flush();
    }

    std::string& block_;
    std::array<char, 512> chars_;
    char* end_ = chars_.data();
};

void appendNumber(std::string& line, double value) {
    numbers::appendDoubleText(line, value);
}

void appendNumber(RowText& line, double value) {
    line.number(value);
}

template <typename Line> void appendCell(Line& line, std::optional<double> value) {
    line += '\t';
    if (value)
        appendNumber(line, *value);
}

// Where stage k falls to λ2 the starter switches to stage k − 1: the torque that stage gives
// there and the speed. Beyond standstill the motor never runs, so such a slip is no point of the
// starting path, though its figures are written.
void appendSwitch(RowText& line, const StageFamily& stages, double previousSk,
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

// Stage k's row, whose curve has the critical slip sk after the stage before with previousSk.
void appendRow(std::string& block, const DrawnChart& chart, int k, double sk, double previousSk) {
    const StageFamily& stages = *chart.stages;
    const ChartInputs& inputs = chart.inputs;
    // The slip at λ2 is both a cell and where the starter switches: worked out once for both.
    const std::optional<double> atLambda2 =
        inputs.lambda2 ? stableBranchSlip(stages.lambda, sk, *inputs.lambda2) : std::nullopt;
    RowText row(block);
    row += std::to_string(k);
    appendCell(row, sk);
    appendCell(row, resistanceRatio(sk, stages.Sm));
    appendCell(row, sectionRatio(sk, previousSk, stages.Sm));
    appendCell(row, standstillTorque(stages.lambda, sk));
    appendCell(row, inputs.lambda1 ? stableBranchSlip(stages.lambda, sk, *inputs.lambda1)
                                   : std::nullopt);
    appendCell(row, atLambda2);
    appendSwitch(row, stages, previousSk, atLambda2);
    row += '\n';
    row.flush();
}

// Stages first..last, the rows of those the redraw drew a curve for. Each stage's critical slip
// is the one before of the next, so it is worked out once, by the same formula, for both.
void appendRows(std::string& block, const DrawnChart& chart, int first, int last) {
    const StageFamily& stages = *chart.stages;
    // q⁰ · Sm is Sm itself, the natural characteristic before the first stage.
    double previousSk = stageCriticalSlip(stages.Sm, stages.q, first - 1);
    for (int k = first; k <= last; ++k) {
        const double sk = stageCriticalSlip(stages.Sm, stages.q, k);
        if (hasCurve(sk))
            appendRow(block, chart, k, sk, previousSk);
        previousSk = sk;
    }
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
                appendRows(block, chart, job * rowsPerJob + 1,
                           std::min(stages, (job + 1) * rowsPerJob));
            },
            [&](int job, int slot) {
                const std::string& block = blocks[static_cast<std::size_t>(slot)];
                // Room for every block at once, taken as the first one's size with one block to
                // spare, so that the table is not moved again and again as it grows.
                if (job == 0)
                    table.reserve(table.size() + block.size() * static_cast<std::size_t>(jobs + 1));
                table += block;
            });
    }
    appendGrading(table, chart);
    return table;
}

} // namespace chart
