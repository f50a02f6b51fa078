/*
 * Lays out the plot of a start against time as plain data and leaves the drawing to its caller.
 * sizingPlot() first picks round tick steps and from them the ends of the time and current axes,
 * since positions along those axes are scaled by them. The number formatting is shared:
 * fourSignificant() also serves the dialog's table, figures and messages.
 */
#include "sizingplot.h"

#include "chartcolours.h"

#include <cmath>

namespace chart {

namespace {

// The switches' numbers are written where they stand apart; beyond this many only every few.
constexpr int numberedSwitches = 12;

} // namespace

// The power of ten sets the decimals: 153.24 has exponent 2, so 3 - 2 = 1 decimal, "153.2". Whole
// digits are not cut, so 12345 stays "12345", while 1234567 becomes "1.235e+06". Infinity and NaN
// give an empty string; zero is taken out early because its logarithm is not finite.
QString fourSignificant(double value) {
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
    if (exponent < -4 || exponent > 5)
        return QString::number(value, 'e', 3);
    return QString::number(value, 'f', std::max(0, 3 - exponent));
}

// Rounds the even step up, so that at most `ticks` steps cover the span: 2.3 over 5 ticks is 0.46,
// its power 0.1, and 5 · 0.1 is the first product not below it, giving 0.5. An even step of 7
// passes all three factors and becomes 10.
double tickStep(double span, int ticks) {
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double rough = span / std::max(1, ticks);
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}

QString tickText(double value, double step) {
    // A step of 0.5 has logarithm -0.3, floored to -1, hence one decimal; 20 needs none. The 1e-9
    // keeps a logarithm a hair below a whole number from adding a decimal.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    return QString::number(value, 'f', decimals);
}

// Needs at least one stage, one trace point and one switch, because the description takes the
// first or last of each.
SizingPlot sizingPlot(const StarterSizing& sizing, const StartTrace& trace) {
    SizingPlot plot;
    PlotFrame& frame = plot.frame;
    const double timeStep = tickStep(trace.endTime, 6);
    // The axis ends on a whole tick: 7.3 s with a step of 2 gives 3.65, so 4 steps and 8 s. The
    // factor just under 1 keeps a rounding error from adding an empty step.
    frame.timeSpan = std::ceil(trace.endTime / timeStep * (1 - 1e-12)) * timeStep;
    double highestCurrent = 0;
    for (const TracePoint& point : trace.points)
        highestCurrent = std::max(highestCurrent, point.current);
    for (const TracePoint& point : trace.switches)
        highestCurrent = std::max(highestCurrent, point.current);
    const double currentStep = tickStep(highestCurrent, 5);
    // At least one step, or a current of 0 throughout would make the top 0 and currentY() divide
    // by it.
    frame.currentTop = std::max(currentStep, std::ceil(highestCurrent / currentStep) * currentStep);

    // The time grid and its values under the axis; the speed's scale on the left, the current's
    // on the right, each with its own ticks at five heights.
    for (double t = 0; t <= frame.timeSpan * (1 + 1e-9); t += timeStep) {
        const double x = frame.x(t);
        plot.grid.push_back({{x, frame.top}, {x, frame.bottom}, colour::darkGrey});
        plot.texts.push_back({tickText(t, timeStep),
                              {x, frame.bottom + 14},
                              Qt::AlignHCenter | Qt::AlignTop,
                              colour::black});
    }
    for (int i = 0; i <= 5; ++i) {
        const double speed = i / 5.0;
        const double y = frame.speedY(speed);
        plot.grid.push_back({{frame.left, y}, {frame.right, y}, colour::darkGrey});
        plot.texts.push_back({tickText(speed, 0.2),
                              {frame.left - 12, y},
                              Qt::AlignRight | Qt::AlignVCenter,
                              colour::darkBlue});
    }
    for (double current = 0; current <= frame.currentTop * (1 + 1e-9); current += currentStep)
        plot.texts.push_back({tickText(current, currentStep),
                              {frame.right + 12, frame.currentY(current)},
                              Qt::AlignLeft | Qt::AlignVCenter,
                              colour::darkRed});
    plot.grid.push_back({{frame.left, frame.bottom}, {frame.right, frame.bottom}, colour::black});
    plot.grid.push_back({{frame.left, frame.top}, {frame.left, frame.bottom}, colour::black});
    plot.grid.push_back({{frame.right, frame.top}, {frame.right, frame.bottom}, colour::black});
    plot.texts.push_back({QStringLiteral("t/s"),
                          {frame.right, frame.bottom + 120},
                          Qt::AlignRight | Qt::AlignTop,
                          colour::black});
    plot.texts.push_back({QStringLiteral("转速 n/n₀"),
                          {frame.left, frame.top - 16},
                          Qt::AlignLeft | Qt::AlignBottom,
                          colour::darkBlue});
    plot.texts.push_back({QStringLiteral("转子电流 I₂/I2n"),
                          {frame.right, frame.top - 16},
                          Qt::AlignRight | Qt::AlignBottom,
                          colour::darkRed});

    plot.speed.reserve(trace.points.size());
    plot.current.reserve(trace.points.size());
    for (const TracePoint& point : trace.points) {
        plot.speed.emplace_back(frame.x(point.time), frame.speedY(point.speed));
        plot.current.emplace_back(frame.x(point.time), frame.currentY(point.current));
    }
    const int count = static_cast<int>(trace.switches.size());
    // Rounded up: 25 switches give (25 + 11) / 12 = 3, so 3, 6 and on to 24 are numbered, and the
    // last one, 25, as well.
    const int every = std::max(1, (count + numberedSwitches - 1) / numberedSwitches);
    for (int i = 0; i < count; ++i) {
        const TracePoint& at = trace.switches[static_cast<std::size_t>(i)];
        const QPointF dot(frame.x(at.time), frame.speedY(at.speed));
        plot.dots.push_back(dot);
        if ((i + 1) % every == 0 || i + 1 == count)
            plot.texts.push_back({QString::number(i + 1), dot + QPointF(-8, -14),
                                  Qt::AlignRight | Qt::AlignBottom, colour::darkMagenta});
    }

    const TracePoint& end = trace.points.back();
    const SizedStage& first = sizing.stages.front();
    const double ratedCurrent = sizing.inputs.ratedRotorCurrent;
    // Each arg() call fills the lowest numbers still open: the first %1 and %2, count every %3,
    // the last %4 to %9. Moving a call or renumbering the text would shift the figures.
    plot.description =
        QStringLiteral("启动过程曲线:横轴时间 t/s,0 至 %1 s;左纵轴转速 n/n₀,0 至 1;右纵轴转子"
                       "电流 I₂/I2n,0 至 %2。电动机从静止经 %3 级启动,%4 s 内切换 %3 次,"
                       "切换点标为 1 至 %3;每级电流从 %5 降至 %6 倍 I2n,切换时跳回 %5 倍。"
                       "最后一次切换时转速 %7 n₀,其后沿自然特性再运行 %8 s,转速升至 %9 n₀。")
            .arg(fourSignificant(frame.timeSpan), fourSignificant(frame.currentTop))
            .arg(count)
            .arg(fourSignificant(sizing.startTime),
                 fourSignificant(first.startCurrent / ratedCurrent),
                 fourSignificant(first.switchCurrent / ratedCurrent),
                 fourSignificant(trace.switches.back().speed),
                 fourSignificant(trace.endTime - sizing.startTime), fourSignificant(end.speed));
    return plot;
}

} // namespace chart
