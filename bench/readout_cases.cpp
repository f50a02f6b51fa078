/*
 * Times the pointer's read-out and the copying of the starter's table on a chart drawn in the real
 * window. Both cases build a DrawnWindow first, which leaves the chart redrawn for the given N and
 * q, so their loops hold only the move or the copy. registerReadouts supplies the stages, the
 * ratio q and the chart positions for both device pixel ratios.
 */
#include "readout_cases.h"

#include "benchwindow.h"
#include "chartreadout.h"
#include "floatingtip.h"
#include "frmcurve.h"
#include "redraw.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Owns the window for the length of a case; references taken from form() are good only while it
// lives.
struct DrawnWindow {
    DrawnWindow(benchmark::State& state, qreal ratio, int N, const QString& q)
        : window(windowAtRatio(state, ratio)) {
        form().PARA1[chart::param::stages]->setText(QString::number(N));
        form().PARA1[chart::param::ratio]->setText(q);
        chart::BTN_REDRAW_Click(form());
    }
    const rules::FormControls& form() const { return window->controls(); }
    // Turns a position on the chart's 1200 x 1200 scale into a widget pixel, rounded to the
    // nearest. On the 849 x 537 canvas (700, 260) gives (495, 116). These are logical pixels, so
    // the result is the same at either device pixel ratio.
    QPoint pixelOf(double x, double y) const {
        const toolkit::Canvas& canvas = *form().CURVE;
        return {static_cast<int>(std::lround(x * canvas.width() / 1200.0)),
                static_cast<int>(std::lround(y * canvas.height() / 1200.0))};
    }

    std::unique_ptr<FRMCURVE> window;
};

// Moves between two neighbouring pixels, so that every move has a new reading to show.
void readout(benchmark::State& state, qreal ratio, int N, double x, double y) {
    DrawnWindow drawn(state, ratio, N, QStringLiteral("1.6"));
    toolkit::Canvas& canvas = *drawn.form().CURVE;
    const QPoint points[] = {drawn.pixelOf(x, y), drawn.pixelOf(x, y) + QPoint(1, 1)};
    int i = 0;
    for (auto _ : state) {
        // The index flips between 1 and 0, so the first move goes to the second point and no two
        // moves in a row share a pixel.
        const QPoint at = points[i ^= 1];
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(canvas.mapToGlobal(at)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent() runs the canvas's handling before it returns, which keeps it inside the
        // timing and lets the event live on the stack.
        QApplication::sendEvent(&canvas, &move);
    }
    // Checked after the loop, so the test costs no measured time; it looks at the tip left by the
    // last move.
    if (!drawn.form().readout->tip().text().contains(QStringLiteral("级")))
        state.SkipWithError("the read-out is on no curve");
}

void copyTable(benchmark::State& state, qreal ratio, int N, const QString& q) {
    DrawnWindow drawn(state, ratio, N, q);
    for (auto _ : state)
        drawn.form().readout->copyTable();
}

void configure(benchmark::internal::Benchmark* case_) {
    case_->Unit(benchmark::kMillisecond);
}

} // namespace

void registerReadouts() {
    for (const int ratio : {1, 2}) {
        const std::string r = "/" + std::to_string(ratio);
        const auto name = [&r](const char* base) { return base + r; };
        configure(benchmark::RegisterBenchmark(name("BM_Readout/6").c_str(), readout, ratio, 6,
                                               700.0, 260.0));
        configure(benchmark::RegisterBenchmark(name("BM_Readout/32767").c_str(), readout, ratio,
                                               32767, 700.0, 260.0));
        // On the 849 x 537 canvas this position is pixel (71, 403).
        configure(benchmark::RegisterBenchmark(name("BM_Readout/32767/axis").c_str(), readout,
                                               ratio, 32767, 101.0, 900.0));
        configure(benchmark::RegisterBenchmark(name("BM_CopyTable/6").c_str(), copyTable, ratio, 6,
                                               QStringLiteral("1.6")));
        // With q = 1.6 the critical slips leave double range after 1510 stages, which have no
        // row; with q = 1.0001 every stage has one.
        configure(benchmark::RegisterBenchmark(name("BM_CopyTable/32767").c_str(), copyTable, ratio,
                                               32767, QStringLiteral("1.6")));
        configure(benchmark::RegisterBenchmark(name("BM_CopyTable/32767/1.0001").c_str(), copyTable,
                                               ratio, 32767, QStringLiteral("1.0001")));
    }
}
