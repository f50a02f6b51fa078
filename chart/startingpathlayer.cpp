/*
 * Draws the motor's starting path over the chart or, where there is none, the reason why. Each
 * redraw hands in a chart, which is kept; path, staircase and natural characteristic are worked
 * out from it together in plot units, and painting turns them into pixels. A resize therefore
 * repeats no path work, and just the note is placed anew. Hiding drops the result but keeps the
 * chart for the next showing.
 */
#include "startingpathlayer.h"

#include "chartcolours.h"
#include "chartlabellayer.h"
#include "chartmath.h"

#include <QPainter>
#include <QPolygonF>

namespace chart {

namespace {

constexpr double staircaseWidth = 2;
constexpr double dotRadius = 3.5;

// The points in widget pixels, each one that lands less than a pixel from the one before left
// out: with thousands of stages most of the path's points share a pixel.
QPolygonF onWidget(const std::vector<QPointF>& points, const raster::CanvasScale& toWidget) {
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(std::min<std::size_t>(points.size(), 4096)));
    for (const QPointF& point : points) {
        const QPointF at = toWidget.toDevice(point);
        // Measured from the last point kept, so short steps add up: at 0.4 px a step along one
        // axis, the third point, 1.2 px away, goes in. The path's final point can be left out too.
        if (polygon.isEmpty() || (at - polygon.back()).manhattanLength() >= 1)
            polygon.push_back(at);
    }
    return polygon;
}

} // namespace

StartingPathLayer::StartingPathLayer(toolkit::Canvas& canvas)
    : CanvasLayer(canvas) {
    setObjectName(QStringLiteral("STARTING_PATH"));
    hide();
}

void StartingPathLayer::showChart(const DrawnChart& chart) {
    chart_ = chart;
    if (!isHidden())
        workOut();
}

void StartingPathLayer::setShown(bool shown) {
    if (shown) {
        workOut();
        show();
    } else {
        shown_.reset();
        notePlaced_ = false;
        hide();
    }
    emit shownChanged();
}

const std::optional<PlacedNote>& StartingPathLayer::note() const {
    // The flag is set even when there turns out to be no note, so that "none" is cached as well,
    // until a resize, workOut or hiding clears it.
    if (!notePlaced_) {
        note_.reset();
        if (shown_ && shown_->path.problem && chart_ && width() > 0) {
            const TextMeasure measure = layerTextMeasure(*this, widgetScale());
            note_ = placeNote(pathProblemText(*shown_->path.problem), *chart_,
                              placeChartLabels(*chart_, true, measure), measure);
        }
        notePlaced_ = true;
    }
    return note_;
}

void StartingPathLayer::resizeEvent(QResizeEvent* event) {
    CanvasLayer::resizeEvent(event);
    // The note was measured at the old widget scale, so its place no longer holds.
    notePlaced_ = false;
}

void StartingPathLayer::workOut() {
    shown_.reset();
    if (chart_) {
        ShownPath shown;
        if (chart_->stages) {
            const StageFamily& stages = *chart_->stages;
            shown.path = startingPath(stages, chart_->inputs.lambda2);
            shown.staircase = pathPolyline(stages, shown.path);
            shown.natural =
                naturalCharacteristic(stages.lambda, stages.Sm, chart_->inputs.onlyLinear);
        } else {
            // A chart without stages still gets a result, with empty curves, so that the note
            // appears; with no chart at all shown_ stays empty and nothing is painted.
            shown.path.problem = PathProblem::noValue;
        }
        shown_ = std::move(shown);
    }
    notePlaced_ = false;
    update();
}

void StartingPathLayer::paintEvent(QPaintEvent*) {
    if (!shown_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const raster::CanvasScale toWidget = widgetScale();

    painter.setPen(QPen(colour::darkMagenta, 1, Qt::DashLine));
    painter.drawPolyline(onWidget(shown_->natural, toWidget));

    if (shown_->path.problem) {
        if (const std::optional<PlacedNote>& placed = note()) {
            painter.setPen(colour::darkMagenta);
            const QRectF box = placed->box;
            // Only the corner the alignment names is converted to pixels; the text extends from
            // there.
            const QPointF corner((placed->alignment & Qt::AlignRight) ? box.right() : box.left(),
                                 (placed->alignment & Qt::AlignBottom) ? box.bottom() : box.top());
            painter.drawText(textFrame(toWidget.toDevice(corner), placed->alignment),
                             placed->alignment, placed->text);
        }
        return;
    }
    painter.setPen(
        QPen(colour::darkMagenta, staircaseWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(onWidget(shown_->staircase, toWidget));

    // A dot where each switch leaves a stage and where it lands on the next, none on top of the
    // one before.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour::darkMagenta);
    std::optional<QPointF> lastDot;
    const auto dot = [&](double torque, double slip) {
        const QPointF at = toWidget.toDevice({plotX(torque), plotY(slip)});
        // Compared with the last dot drawn: of dots at 0, 4 and 8 px along one axis, the second is
        // skipped (4 < 7) and the third drawn.
        if (lastDot && (at - *lastDot).manhattanLength() < 2 * dotRadius)
            return;
        painter.drawEllipse(at, dotRadius, dotRadius);
        lastDot = at;
    };
    for (const PathSwitch& step : shown_->path.switches) {
        dot(step.torqueLeft, step.slip);
        dot(step.torqueReached, step.slip);
    }
}

} // namespace chart
