// How long the chart redraw takes: one BTN_REDRAW_Click on the chart's canvas for a range of stage
// counts, and the whole chain of redraws that one user action sets off in the real window.
//
// BM_Redraw/<N>/<device pixel ratio>/<ONLYLINEARY>: one redraw with the other fields at their
// initial texts; BM_RedrawQ/32767/<q>/<ratio>/<ONLYLINEARY>: the largest N for ratios q that are
// hard in different ways; BM_RedrawHard/<N>/<λ>/<Sm>/<q>/<ratio>/<ONLYLINEARY>: charts whose
// curves leave the canvas or nearly coincide at extreme critical slips; BM_Chain/<action>/<ratio>:
// everything one user action sets off in the real window, until it has painted where the action
// is a key (BM_Chain/slider_key: one press of a slider's arrow key at the largest N with nearly
// coinciding stages, BM_Chain/held_slider_key_30: that key held down; BM_Chain/lambda1_tab_at_1e6:
// λ1 typed and left at λ = 1e6); BM_PlainLines/<N> and BM_KlossOnly/<N>: what the redraw is
// measured against; BM_Print/<N>/<ratio> (bench_print.cpp): the window put on a PDF printer's
// page. The window is on a screen that holds it at its own size (offscreen-screens.json: one
// screen at ratio 1 and one at 2), its canvas 849 x 537.
//
// Every case runs in repetitions and reports their median; `--benchmark_format=json` gives every
// repetition and the aggregates as usual.

#include "benchwindow.h"
#include "chartfixture.h"
#include "chartmath.h"
#include "design_cases.h"
#include "frmcurve.h"
#include "readout_cases.h"
#include "redraw.h"
#include "sizing_cases.h"
#include "startup.h"
#include "vectorstate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void configure(benchmark::internal::Benchmark* case_) {
    case_->Unit(benchmark::kMillisecond);
}

// The texts a chart differs in from the initial ones; empty ones keep theirs.
struct ChartTexts {
    QString N = {};
    QString q = {};
    QString lambda = {};
    QString Sm = {};
};

void redraw(benchmark::State& state, const ChartTexts& texts, qreal ratio, bool onlyLinear) {
    ChartFixture chart(ratio);
    const std::pair<int, const QString&> fields[] = {{chart::param::stages, texts.N},
                                                     {chart::param::ratio, texts.q},
                                                     {chart::param::lambda, texts.lambda},
                                                     {chart::param::criticalSlip, texts.Sm}};
    for (const auto& [field, text] : fields)
        if (!text.isEmpty())
            chart.setText(field, text);
    chart.form.ONLYLINEARY->setChecked(onlyLinear);
    for (auto _ : state) {
        chart::BTN_REDRAW_Click(chart.form);
        benchmark::DoNotOptimize(chart.image().constBits());
    }
}

// What the redraw is measured against: the stage curves alone drawn the plain way, one
// QPainter::drawLine per segment with a 2-pixel round pen into an image of the canvas's size, and
// the Kloss samples alone evaluated with nothing drawn.
void plainLines(benchmark::State& state, int N) {
    const QSize size(849, 537);
    QImage image(size, QImage::Format_RGB32);
    const double xf = size.width() / 1200.0, yf = size.height() / 1200.0;
    QPen pen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    for (auto _ : state) {
        image.fill(Qt::white);
        raster::clearWideVectorState(); // as fair to this loop as the redraw is to its own
        QPainter painter(&image);
        painter.setPen(pen);
        for (int k = 1; k <= N; ++k) {
            const double sk = std::pow(1.6, k) * 0.1;
            QPointF from(100 * xf, 100 * yf);
            for (int j = 1; j <= 1000; ++j) {
                const double s = j / 1000.0;
                const QPointF to(chart::plotX(chart::klossTorque(2, s, sk)) * xf,
                                 chart::plotY(s) * yf);
                painter.drawLine(from, to);
                from = to;
            }
        }
    }
}

void klossOnly(benchmark::State& state, int N) {
    raster::clearWideVectorState();
    for (auto _ : state) {
        double sum = 0;
        for (int k = 1; k <= N; ++k) {
            const double sk = std::pow(1.6, k) * 0.1;
            for (int j = 1; j <= 1000; ++j) {
                const double s = j / 1000.0;
                sum += chart::klossTorque(2, s, sk);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A fresh window for each action, so that every run starts from the same state; only the action
// itself is timed.
template <typename Action> void chain(benchmark::State& state, Action action, qreal ratio) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = activeWindowAtRatio(state, ratio);
        state.ResumeTiming();
        action(*window);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void slider1700(FRMCURVE& window) {
    window.controls().HScroll1[0]->setValue(1700);
}

void typeInto(toolkit::TextField* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

void lambda2Tab(FRMCURVE& window) {
    typeInto(window.controls().PARA1[chart::param::lambda2], QStringLiteral("0.4"));
}

// λ1 typed and left at N = 32767, λ = 1e6 and q = 1.000001: every curve runs off the canvas just
// below synchronous speed, and the stages nearly coincide. The chart's texts are typed untimed.
void lambda1TabAtLargeLambda(benchmark::State& state, qreal ratio) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = activeWindowAtRatio(state, ratio);
        const auto& fields = window->controls().PARA1;
        typeInto(fields[chart::param::stages], QStringLiteral("32767"));
        typeInto(fields[chart::param::lambda], QStringLiteral("1e6"));
        typeInto(fields[chart::param::ratio], QStringLiteral("1.000001"));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        typeInto(fields[chart::param::lambda1], QStringLiteral("2.5"));

        state.PauseTiming();
        if (fields[chart::param::lambda1]->text() != QStringLiteral("2.5"))
            state.SkipWithError("λ1 was not taken");
        window.reset();
        state.ResumeTiming();
    }
}

// Marks the point in the window's queue of events up to which everything has been handled.
class QueueMark : public QObject {
public:
    bool reached = false;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        reached = true;
        return true;
    }
};

// The λ1 slider's Right arrow held down at N = 32767 and q = 1.0001: `presses` key presses queued
// as the key's repeats arrive (the first a press, the rest repeats), then its release, and the time
// until the window has handled them all and painted, idle again.
void heldSliderKey(benchmark::State& state, qreal ratio, int presses) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = activeWindowAtRatio(state, ratio);
        typeInto(window->controls().PARA1[chart::param::stages], QStringLiteral("32767"));
        typeInto(window->controls().PARA1[chart::param::ratio], QStringLiteral("1.0001"));
        toolkit::Slider* slider = window->controls().HScroll1[0];
        slider->setFocus();
        QCoreApplication::processEvents();
        const int before = slider->value();
        QueueMark mark;
        state.ResumeTiming();

        for (int i = 0; i < presses; ++i)
            QCoreApplication::postEvent(slider, new QKeyEvent(QEvent::KeyPress, Qt::Key_Right,
                                                              Qt::NoModifier, QString(),
                                                              /*autorep=*/i > 0));
        QCoreApplication::postEvent(
            slider, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
        QCoreApplication::postEvent(&mark, new QEvent(QEvent::User));
        while (!mark.reached)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(); // the last repaint asked for
        QCoreApplication::processEvents();

        state.PauseTiming();
        if (slider->value() <= before) {
            state.SkipWithError("the slider did not move");
            break;
        }
        window.reset();
        state.ResumeTiming();
    }
}

void registerRedraws() {
    const char* counts[] = {"6", "60", "600", "6000", "32767"};
    for (const char* N : counts)
        for (const int ratio : {1, 2})
            for (const bool onlyLinear : {false, true}) {
                const std::string name = std::string("BM_Redraw/") + N + "/" +
                                         std::to_string(ratio) + "/" + (onlyLinear ? "1" : "0");
                configure(benchmark::RegisterBenchmark(name.c_str(), redraw,
                                                       ChartTexts{.N = QString::fromLatin1(N)},
                                                       qreal(ratio), onlyLinear));
            }
    // The hardest families for the largest N: stages that shrink towards T = 0, stages that all
    // coincide (q = 1), stages that hardly move apart and all stay visible, and stages that run
    // off towards standstill.
    const char* ratios[] = {"0.5", "0.999", "1", "1.0001", "1.6", "3"};
    for (const char* q : ratios)
        for (const int ratio : {1, 2})
            for (const bool onlyLinear : {false, true}) {
                const std::string name = std::string("BM_RedrawQ/32767/") + q + "/" +
                                         std::to_string(ratio) + "/" + (onlyLinear ? "1" : "0");
                configure(benchmark::RegisterBenchmark(
                    name.c_str(), redraw,
                    ChartTexts{.N = QStringLiteral("32767"), .q = QString::fromLatin1(q)},
                    qreal(ratio), onlyLinear));
            }
    // Curves that run past the canvas's right edge (λ above about 3.7), far past it, and stages
    // that nearly coincide at critical slips far below the first sample or far beyond standstill.
    struct Hard {
        const char* lambda;
        const char* Sm;
        const char* q;
    };
    std::vector<Hard> hard;
    for (const char* lambda : {"4", "100", "1e6"})
        for (const char* q : {"1.0001", "0.9999"})
            hard.push_back({lambda, "0.1", q});
    hard.push_back({"3.6", "1e-5", "1.0005"});
    hard.push_back({"2.0", "1e4", "0.9995"});
    // The slowest that bench/redraw_search found beyond these: stages that move several columns
    // each, q a thousandth or so from 1, curves just within the canvas and far past it.
    hard.push_back({"3.285302", "0.005775948", "1.001401"});
    hard.push_back({"35543.32", "0.1352564", "0.9995647"});
    hard.push_back({"16.85616", "6.091891e-06", "1.00082"});
    // ... and once the pen swept two columns a stage: peaks just within the canvas, stages a
    // few columns apart at ratio 2, and the linear part at ratio 1.
    hard.push_back({"3.615402", "144.0696", "0.9977152"});
    hard.push_back({"3.697402", "6.778394e-06", "1.002767"});
    hard.push_back({"5.454245", "0.04090729", "1.001599"});
    // ... and once runs took stages of differing samples and ends' rows were covered: stages
    // sweeping up from beyond standstill, curves past the canvas and far past it (the last the
    // slowest found at ratio 2).
    hard.push_back({"14.50764", "7787.121", "0.9989136"});
    hard.push_back({"25.07872", "29.7979", "0.9982836"});
    hard.push_back({"46.14257", "4558.766", "0.9993856"});
    for (const char* N : {"32767", "1000"})
        for (const Hard& chart : hard)
            for (const int ratio : {1, 2})
                for (const bool onlyLinear : {false, true}) {
                    const std::string name = std::string("BM_RedrawHard/") + N + "/" +
                                             chart.lambda + "/" + chart.Sm + "/" + chart.q + "/" +
                                             std::to_string(ratio) + "/" + (onlyLinear ? "1" : "0");
                    configure(benchmark::RegisterBenchmark(
                        name.c_str(), redraw,
                        ChartTexts{QString::fromLatin1(N), QString::fromLatin1(chart.q),
                                   QString::fromLatin1(chart.lambda),
                                   QString::fromLatin1(chart.Sm)},
                        qreal(ratio), onlyLinear));
                }
    for (const int N : {6, 60}) {
        const std::string n = std::to_string(N);
        configure(benchmark::RegisterBenchmark(("BM_PlainLines/" + n).c_str(), plainLines, N));
    }
    for (const int N : {6, 32767}) {
        const std::string n = std::to_string(N);
        configure(benchmark::RegisterBenchmark(("BM_KlossOnly/" + n).c_str(), klossOnly, N));
    }
    for (const int ratio : {1, 2}) {
        const std::string r = "/" + std::to_string(ratio);
        configure(benchmark::RegisterBenchmark(("BM_Chain/lambda2_tab" + r).c_str(),
                                               chain<void (*)(FRMCURVE&)>, &lambda2Tab,
                                               qreal(ratio)));
        configure(benchmark::RegisterBenchmark(("BM_Chain/slider_1700" + r).c_str(),
                                               chain<void (*)(FRMCURVE&)>, &slider1700,
                                               qreal(ratio)));
        configure(benchmark::RegisterBenchmark(("BM_Chain/lambda1_tab_at_1e6" + r).c_str(),
                                               lambda1TabAtLargeLambda, qreal(ratio)));
        configure(benchmark::RegisterBenchmark(("BM_Chain/slider_key" + r).c_str(), heldSliderKey,
                                               qreal(ratio), 1));
        // Seconds per run before the pixels were drawn once: once each, three times.
        configure(benchmark::RegisterBenchmark(("BM_Chain/held_slider_key_30" + r).c_str(),
                                               heldSliderKey, qreal(ratio), 30)
                      ->Iterations(1)
                      ->Repetitions(3));
    }
}

// The console shows only the medians; other formats get everything.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> medians;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians.push_back(run);
        if (!medians.empty())
            ConsoleReporter::ReportRuns(medians);
    }
};

bool given(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            return true;
    return false;
}

bool consoleFormat(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 &&
            std::strcmp(argv[i] + 19, "console") != 0)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform's own screen is smaller than the window, which it would shrink.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUORVANE_BENCH_SCREENS, 1);
    if (!std::getenv("QT_QPA_FONTDIR"))
        setenv("QT_QPA_FONTDIR", "/usr/share/fonts", 1);
    QApplication app(argc, argv);
    // As the program sets itself up: its font, and its allocator's settings, which the redraw's
    // memory depends on.
    app::setUpApplication(app);

    // Nine repetitions of at least 0.1 s each unless told otherwise; given here rather than to
    // each case, so that the cases keep their plain names.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char minTime[] = "--benchmark_min_time=0.1";
    if (!given(argc, argv, "--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!given(argc, argv, "--benchmark_min_time"))
        args.push_back(minTime);
    int count = static_cast<int>(args.size());

    const bool console = consoleFormat(argc, argv); // before Initialize takes the flags out

    registerRedraws();
    registerReadouts();
    registerDesigns();
    registerSizings();
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    if (console) {
        MedianReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
