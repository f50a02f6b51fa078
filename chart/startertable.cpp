#include "startertable.h"

#include "chartmath.h"
#include "numbers.h"
#include "sidebyside.h"
#include "starterdesign.h"
#include "startermath.h"
#include "startingpath.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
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

constexpr std::string_view beyondStandstill = "s > 1,超出堵转点,不在启动过程中";

// The most a row takes, with the room the last number's writing needs past its text: k, eight
// numbers, each after a tab, the note's tab and text, and the line feed.
constexpr std::size_t rowRoom = std::numeric_limits<int>::digits10 + 2 +
                                8 * (1 + numbers::doubleTextRoom) + 1 + beyondStandstill.size() + 1;

// A block's rows written straight into room taken for the whole block at once, so that each row
// is copied only once, into the table, and nothing checks for room on every cell.
class BlockText {
public:
    explicit BlockText(char* start)
        : end_(start) {}

    char* end() const { return end_; }

    void put(char c) { *end_++ = c; }

    void put(std::string_view text) {
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }

    void number(int value) {
        end_ = std::to_chars(end_, end_ + std::numeric_limits<int>::digits10 + 2, value).ptr;
    }

    void cell(std::optional<double> value) {
        put('\t');
        if (value)
            end_ = numbers::writeDoubleText(end_, *value);
    }

private:
    char* end_;
};

// Where stage k falls to λ2 the starter switches to stage k − 1: the torque that stage gives
// there and the speed. Beyond standstill the motor never runs, so such a slip is no point of the
// starting path, though its figures are written.
void putSwitch(BlockText& line, const StageFamily& stages, double previousSk,
               std::optional<double> switchSlip) {
    if (!switchSlip) {
        line.put("\t\t\t");
        return;
    }
    line.cell(klossTorque(stages.lambda, *switchSlip, previousSk));
    line.cell(1 - *switchSlip);
    line.put('\t');
    if (*switchSlip > 1)
        line.put(beyondStandstill);
}

void appendCell(std::string& line, std::optional<double> value) {
    line += '\t';
    if (value)
        numbers::appendDoubleText(line, *value);
}

void appendFigure(std::string& table, const char* name, std::optional<double> value) {
    table += name;
    appendCell(table, value);
    table += '\n';
}

// The grading the bounds ask for, and whether the drawn diagram keeps it, its starting path
// worked out beforehand.
void appendGrading(std::string& table, const DrawnChart& chart, const StartingPath& path) {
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

// What every row of a table shares: the divisors that give each stage's slips at λ1 and λ2.
struct RowShared {
    explicit RowShared(const DrawnChart& chart)
        : stages(*chart.stages) {
        const ChartInputs& inputs = chart.inputs;
        if (inputs.lambda1)
            atLambda1 = stableBranchDivisor(stages.lambda, *inputs.lambda1);
        if (inputs.lambda2)
            atLambda2 = stableBranchDivisor(stages.lambda, *inputs.lambda2);
    }

    // stableBranchSlip's slip, for the finite sk of a stage with a curve.
    static std::optional<double> slip(double sk, std::optional<double> divisor) {
        return divisor ? std::optional(sk / *divisor) : std::nullopt;
    }

    const StageFamily& stages;
    std::optional<double> atLambda1;
    std::optional<double> atLambda2;
};

// Stage k's row, whose curve has the critical slip sk after the stage before with previousSk.
void putRow(BlockText& row, const RowShared& shared, int k, double sk, double previousSk) {
    const StageFamily& stages = shared.stages;
    // The slip at λ2 is both a cell and where the starter switches: worked out once for both.
    const std::optional<double> atLambda2 = RowShared::slip(sk, shared.atLambda2);
    row.number(k);
    row.cell(sk);
    row.cell(resistanceRatio(sk, stages.Sm));
    row.cell(sectionRatio(sk, previousSk, stages.Sm));
    row.cell(standstillTorque(stages.lambda, sk));
    row.cell(RowShared::slip(sk, shared.atLambda1));
    row.cell(atLambda2);
    putSwitch(row, stages, previousSk, atLambda2);
    row.put('\n');
}

// Stages first..last (at most rowsPerJob of them), the rows of those the redraw drew a curve for,
// written at `start`; returns their end. Each stage's critical slip is the one before of the next,
// so it is worked out once, by the same formula, for both.
char* putRows(char* start, const RowShared& shared, int first, int last) {
    const StageFamily& stages = shared.stages;
    BlockText block(start);
    // q⁰ · Sm is Sm itself, the natural characteristic before the first stage.
    double previousSk = stageCriticalSlip(stages.Sm, stages.q, first - 1);
    for (int k = first; k <= last; ++k) {
        const double sk = stageCriticalSlip(stages.Sm, stages.q, k);
        if (hasCurve(sk))
            putRow(block, shared, k, sk, previousSk);
        previousSk = sk;
    }
    return block.end();
}

} // namespace

std::string starterTable(const DrawnChart& chart) {
    std::string table = header;
    StartingPath path{PathProblem::noValue, 0, {}};
    if (chart.stages) {
        // Writing the numbers is nearly all the work; with thousands of stages the rows are
        // written in blocks side by side and joined in their order. The starting path the grading
        // ends with takes as long as a few blocks: it is job 0, so that it is worked out beside
        // them rather than after them.
        const int stages = std::max(chart.stages->stages, 0);
        const int jobs = 1 + (stages + rowsPerJob - 1) / rowsPerJob;
        const int threads = std::min(jobs, availableCores());
        struct Block {
            std::unique_ptr<char[]> room;
            std::size_t roomSize = 0;
            std::size_t size = 0;
        };
        std::vector<Block> blocks(static_cast<std::size_t>(2 * threads));
        const auto firstRow = [](int job) { return (job - 1) * rowsPerJob + 1; };
        const RowShared shared(chart);
        computeSideBySide(
            jobs, threads, static_cast<int>(blocks.size()),
            [&](int job, int slot) {
                if (job == 0) {
                    path = startingPath(*chart.stages, chart.inputs.lambda2);
                    return;
                }
                Block& block = blocks[static_cast<std::size_t>(slot)];
                const int first = firstRow(job);
                const int last = std::min(stages, first + rowsPerJob - 1);
                const std::size_t room = static_cast<std::size_t>(last - first + 1) * rowRoom;
                if (block.roomSize < room) {
                    block.room = std::make_unique_for_overwrite<char[]>(room);
                    block.roomSize = room;
                }
                block.size = static_cast<std::size_t>(
                    putRows(block.room.get(), shared, first, last) - block.room.get());
            },
            [&](int job, int slot) {
                if (job == 0)
                    return;
                const Block& block = blocks[static_cast<std::size_t>(slot)];
                // Room for every block at once, taken as the first one's size with one block to
                // spare, so that the table is not moved again and again as it grows.
                if (job == 1)
                    table.reserve(table.size() + block.size * static_cast<std::size_t>(jobs));
                table.append(block.room.get(), block.size);
            });
    }
    appendGrading(table, chart, path);
    return table;
}

} // namespace chart
