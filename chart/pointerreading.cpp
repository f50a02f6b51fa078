#include "pointerreading.h"

#include "chartmath.h"
#include "plotpoint.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace chart {

namespace {

double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

QPointF nearestOnLine(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double length2 = dot(ab, ab);
    const double t = length2 > 0 ? std::clamp(dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    return a + t * ab;
}

struct Nearest {
    double distance = std::numeric_limits<double>::infinity();
    int k = 0;
    double sk = 0;
    QPointF point; // widget pixels
};

// Looks for the point of stage k's curve nearest the pointer among the lines from sample
// `first` − 1 to sample `last`, the samples exactly as the redraw hands them to the canvas.
class StageSearch {
public:
    StageSearch(const StageFamily& stages, QPointF pointer, const raster::CanvasScale& scale)
        : stages_(stages)
        , pointer_(pointer)
        , xFactor_(scale.xFactor())
        , yFactor_(scale.yFactor()) {}

    // How far the curve between the two ends keeps from the pointer at least, across.
    double leastGap(double sk, int first, int last) const {
        const TorqueRange torques = torqueBound(
            stages_.lambda, SlipBox::spanning(sampleSlip(first - 1), sampleSlip(last), sk, sk));
        if (!std::isfinite(torques.low) || !std::isfinite(torques.high))
            return 0; // nothing known: look at every line
        const double left = plotX(torques.low) * xFactor_;
        const double right = plotX(torques.high) * xFactor_;
        return std::max({left - pointer_.x(), pointer_.x() - right, 0.0});
    }

    void search(int k, double sk, int first, int last, Nearest& nearest) const {
        QPointF from = samplePoint(sk, first - 1);
        for (int j = first; j <= last; ++j) {
            const QPointF to = samplePoint(sk, j);
            const QPointF onLine = nearestOnLine(pointer_, from, to);
            const QPointF apart = onLine - pointer_;
            const double distance = std::hypot(apart.x(), apart.y());
            // A line with an end beyond single range is not drawn; its distance is no number.
            if (distance < nearest.distance)
                nearest = {distance, k, sk, onLine};
            from = to;
        }
    }

private:
    // Sample j of the stage in widget pixels; sample 0 is the synchronous point.
    QPointF samplePoint(double sk, int j) const {
        QPointF plot = synchronousPoint;
        if (j > 0) {
            const double s = sampleSlip(j);
            plot = plotPoint(plotX(klossTorque(stages_.lambda, s, sk)), plotY(s));
        }
        return {plot.x() * xFactor_, plot.y() * yFactor_};
    }

    const StageFamily& stages_;
    QPointF pointer_;
    double xFactor_;
    double yFactor_;
};

QString fixed3(double value) {
    return QString::number(value, 'f', 3);
}

// Four significant digits, trailing zeros kept so that readings line up ("0.1600", "2.000"),
// with an exponent only for magnitudes far from 1 ("1.049e-05"), as the read-out is glanced at,
// not copied: the table keeps every digit.
QString fourDigits(double value) {
    std::array<char, 32> text{};
    const auto scientific =
        std::to_chars(text.begin(), text.end(), value, std::chars_format::scientific, 3);
    const std::string_view written(text.data(), scientific.ptr - text.data());
    const std::size_t e = written.find('e');
    if (e == std::string_view::npos) // not a finite number
        return QString::fromLatin1(written.data(), static_cast<qsizetype>(written.size()));
    int exponent = 0;
    std::from_chars(written.data() + e + 1 + (written[e + 1] == '+'), written.end(), exponent);
    if (exponent < -4 || exponent > 3)
        return QString::fromLatin1(written.data(), static_cast<qsizetype>(written.size()));
    // Fixed at the same digit place rounds the value exactly as the scientific form did.
    const auto fixed =
        std::to_chars(text.begin(), text.end(), value, std::chars_format::fixed, 3 - exponent);
    return QString::fromLatin1(text.data(), fixed.ptr - text.data());
}

double torqueAt(QPointF plot) {
    return torqueAtPlotX(plot.x());
}

double slipAt(QPointF plot) {
    return slipAtPlotY(plot.y());
}

} // namespace

PointerReading readPointer(const DrawnChart& chart, QPointF pointer,
                           const raster::CanvasScale& scale) {
    PointerReading reading{scale.toUser(pointer), std::nullopt};
    if (!chart.stages)
        return reading;
    // Sample j lies j below synchronous speed, plotY(0) + j; only the lines that end at samples
    // from `first` to `last` come within reach of the pointer, give or take a sample for the
    // rounding of the heights.
    const double reach = snapDistance / scale.yFactor();
    const double y = reading.plot.y() - plotY(0);
    if (!(y + reach >= 0 && y - reach <= samplesPerStage))
        return reading;
    const int first = std::max(1, static_cast<int>(std::ceil(y - reach)) - 1);
    const int lastOfAll = std::min(samplesPerStage, static_cast<int>(std::floor(y + reach)) + 2);

    const StageSearch search(*chart.stages, pointer, scale);
    Nearest nearest;
    for (int k = 1; k <= chart.stages->stages; ++k) {
        const std::optional<double> sk = curveCriticalSlip(*chart.stages, k);
        if (!sk)
            continue;
        const int last = std::min(lastOfAll, drawnSampleCount(*sk, chart.inputs.onlyLinear));
        if (last < first)
            continue;
        const double gap = search.leastGap(*sk, first, last);
        if (gap > snapDistance || gap >= nearest.distance)
            continue;
        search.search(k, *sk, first, last, nearest);
    }
    if (nearest.distance <= snapDistance)
        reading.stage = StagePoint{nearest.k, nearest.sk, scale.toUser(nearest.point)};
    return reading;
}

QString readoutText(const PointerReading& reading) {
    if (const std::optional<StagePoint>& stage = reading.stage) {
        const double s = slipAt(stage->point);
        return QStringLiteral("第 %1 级  sk = %2  T = %3  s = %4  %5")
            .arg(stage->k)
            .arg(fourDigits(stage->sk), fourDigits(torqueAt(stage->point)), fixed3(s),
                 s <= stage->sk ? QStringLiteral("稳定段") : QStringLiteral("不稳定段"));
    }
    const double s = slipAt(reading.plot);
    return QStringLiteral("T = %1  s = %2  n/n₀ = %3")
        .arg(fixed3(torqueAt(reading.plot)), fixed3(s), fixed3(1 - s));
}

} // namespace chart
