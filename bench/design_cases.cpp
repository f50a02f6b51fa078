/*
 * Times the starting path and the starter's table as bare computations, and the path's switch in
 * the real window. The bare cases take their stages from allDistinct, while togglePath types the
 * same N and q into the window's fields and redraws before its loop. registerDesigns adds the
 * window cases once for each device pixel ratio.
 */
#include "design_cases.h"

#include "benchwindow.h"
#include "chartreadout.h"
#include "frmcurve.h"
#include "redraw.h"
#include "startertable.h"
#include "startingpath.h"
#include "startingpathlayer.h"

#include <QAction>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Every stage has a curve of its own and a switch on the path.
const chart::StageFamily allDistinct{2, 0.1, 1.0001, 32767};

chart::ChartInputs allDistinctInputs() {
    chart::ChartInputs inputs;
    inputs.lambda = allDistinct.lambda;
    inputs.Sm = allDistinct.Sm;
    inputs.N = allDistinct.stages;
    inputs.q = allDistinct.q;
    inputs.lambdaAv = 1;
    inputs.lambda1 = 2;
    inputs.lambda2 = 0.5;
    return inputs;
}

void startingPath(benchmark::State& state) {
    for (auto _ : state) {
        const chart::StartingPath path = chart::startingPath(allDistinct, 0.5);
        benchmark::DoNotOptimize(chart::pathPolyline(allDistinct, path));
    }
}

void starterTable(benchmark::State& state) {
    // Described once before the loop, so that only the writing of the table is timed.
    const chart::DrawnChart chart = chart::describeChart(allDistinctInputs());
    for (auto _ : state)
        benchmark::DoNotOptimize(chart::starterTable(chart));
}

// 显示启动过程 turned on (`on`) or off, and the canvas painted, as the screen shows it; the turn
// the other way between two measurements is not timed.
void togglePath(benchmark::State& state, qreal ratio, bool on) {
    const auto window = windowAtRatio(state, ratio);
    const rules::FormControls& form = window->controls();
    // The texts go in before the redraw, which draws the chart from these fields.
    form.PARA1[chart::param::stages]->setText(QStringLiteral("32767"));
    form.PARA1[chart::param::ratio]->setText(QStringLiteral("1.0001"));
    chart::BTN_REDRAW_Click(form);
    QAction& showPath = form.readout->showPathAction();
    toolkit::Canvas& canvas = *form.CURVE;
    const auto turn = [&](bool shown) {
        showPath.setChecked(shown);
        // repaint() paints before it returns, so the painting falls inside the timing; update()
        // would only queue it.
        canvas.repaint();
    };
    for (auto _ : state) {
        state.PauseTiming();
        // setChecked() does nothing when the state is already the one asked for, so each timed
        // turn needs the opposite state first. With `on` true, the path is hidden untimed and then
        // shown timed.
        turn(!on);
        state.ResumeTiming();
        turn(on);
    }
    // The last turn was to `on`, so a path must exist exactly when `on` is true.
    if ((form.readout->pathLayer().path() != nullptr) != on)
        state.SkipWithError("the path was not turned");
}

void configure(benchmark::internal::Benchmark* case_) {
    case_->Unit(benchmark::kMillisecond);
}

} // namespace

void registerDesigns() {
    configure(benchmark::RegisterBenchmark("BM_StartingPath/32767/1.0001", startingPath));
    configure(benchmark::RegisterBenchmark("BM_StarterTable/32767/1.0001", starterTable));
    for (const int ratio : {1, 2}) {
        const std::string r = "/" + std::to_string(ratio);
        // The ratio is the last part of the name, as in BM_PathOn/32767/1.0001/2, and the
        // arguments after the function are passed to togglePath behind the state.
        configure(benchmark::RegisterBenchmark(("BM_PathOn/32767/1.0001" + r).c_str(), togglePath,
                                               qreal(ratio), true));
        configure(benchmark::RegisterBenchmark(("BM_PathOff/32767/1.0001" + r).c_str(), togglePath,
                                               qreal(ratio), false));
    }
}
