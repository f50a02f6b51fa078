#include "labelplacement.h"

#include "chartcolours.h"
#include "chartmath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <set>
#include <span>
#include <utility>

namespace chart {

namespace {

constexpr double canvasRight = canvasUnits;
constexpr double axisY = plotY(1);
// The stage names hang just under the slip axis's line, above the torque values at y = 1152.
constexpr double underAxis = 1103;
constexpr double overAxis = 1096;
// Between a name and the line it names, and between any two boxes.
constexpr double gap = 6;
// The note keeps this far inside the plot area's lines.
constexpr double noteInset = 10;
// The torque at the canvas's right edge.
constexpr double edgeTorque = torqueAtPlotX(canvasRight);

struct Candidate {
    QPointF anchor;
    Qt::Alignment alignment;
};

bool finite(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// The labels placed so far; a box fits where it lies on the canvas and keeps `gap` from each, and
// from the slip axis's end below the torque axis, which runs through the row of stage names.
class Placement {
public:
    explicit Placement(std::vector<PlacedLabel>& placed)
        : placed_(placed) {}

    bool fits(const QRectF& box) const {
        if (!box.isValid() || !canvasArea.contains(box) || box.intersects(slipAxisEnd))
            return false;
        const QRectF kept = box.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2);
        return std::none_of(placed_.begin(), placed_.end(), [&](const PlacedLabel& other) {
            return other.box.adjusted(-gap / 2, -gap / 2, gap / 2, gap / 2).intersects(kept);
        });
    }

    // The first candidate that fits, placed; false where none does.
    bool place(const QString& text, const std::vector<Candidate>& candidates, QSizeF size,
               const QColor& colour, LabelKind kind, int stage = 0) {
        for (const Candidate& candidate : candidates) {
            if (!finite(candidate.anchor))
                continue;
            const QRectF box = labelBox(candidate.anchor, candidate.alignment, size);
            if (fits(box)) {
                placed_.push_back(
                    {{text, candidate.anchor, candidate.alignment, colour}, box, kind, stage});
                return true;
            }
        }
        return false;
    }

private:
    // The axis is 2 pixels wide, some 3 units across.
    static inline const QRectF slipAxisEnd{plotX(0) - 3, axisY, 6, 50};
    std::vector<PlacedLabel>& placed_;
};

// Where a curve through the synchronous point, rising to λ at sk, leaves the canvas's right edge
// for the last time before s = `until`: on its rising branch, where T = edgeTorque. None where it
// never gets there.
std::optional<double> slipLeavingRight(double lambda, double sk, double until) {
    if (!(lambda > edgeTorque) || !(sk > 0))
        return std::nullopt;
    const std::optional<double> s = stableBranchSlip(lambda, sk, edgeTorque);
    if (!(s && *s > 0 && *s <= until))
        return std::nullopt;
    return s;
}

// Where a name of a curve drawn through `count` samples with critical slip sk may stand: under
// its foot on the slip axis (centred, over it to one side, or beside it), and where `overAxisToo`
// allows it in the two lines over the axis too; for a curve cut short beside its end; at the
// canvas's edge where it leaves it.
std::vector<Candidate> curveEndCandidates(double lambda, double sk, int count, bool overAxisToo,
                                          double lineHeight) {
    if (count < 1)
        return {};
    const double s = sampleSlip(count);
    const QPointF end(plotX(klossTorque(lambda, s, sk)), plotY(s));
    if (!finite(end))
        return {};
    if (end.x() >= 0 && end.x() <= canvasRight) {
        if (count == samplesPerStage) {
            std::vector<Candidate> candidates = {
                {{end.x(), underAxis}, Qt::AlignHCenter | Qt::AlignTop},
                {{end.x() - 2, underAxis}, Qt::AlignLeft | Qt::AlignTop},
                {{end.x() + 2, underAxis}, Qt::AlignRight | Qt::AlignTop},
                {{end.x() + gap, underAxis}, Qt::AlignLeft | Qt::AlignTop},
                {{end.x() - gap, underAxis}, Qt::AlignRight | Qt::AlignTop}};
            if (overAxisToo)
                for (const double y : {overAxis, overAxis - lineHeight - gap}) {
                    candidates.push_back({{end.x(), y}, Qt::AlignHCenter | Qt::AlignBottom});
                    candidates.push_back({{end.x() - 2, y}, Qt::AlignLeft | Qt::AlignBottom});
                    candidates.push_back({{end.x() + 2, y}, Qt::AlignRight | Qt::AlignBottom});
                }
            return candidates;
        }
        return {{{end.x() + gap, end.y()}, Qt::AlignLeft | Qt::AlignVCenter},
                {{end.x() - gap, end.y()}, Qt::AlignRight | Qt::AlignVCenter}};
    }
    if (const std::optional<double> leaving = slipLeavingRight(lambda, sk, s)) {
        const double y = plotY(*leaving);
        return {{{canvasRight - 4, y - 2}, Qt::AlignRight | Qt::AlignBottom},
                {{canvasRight - 4, y + 2}, Qt::AlignRight | Qt::AlignTop}};
    }
    return {};
}

// The stages 1..count in the order they are named where they crowd: the first, the last, then the
// middle of each run between two already tried, the longer runs' middles first.
std::vector<int> spreadOrder(int count) {
    std::vector<int> order;
    if (count < 1)
        return order;
    order.reserve(static_cast<std::size_t>(count));
    order.push_back(1);
    if (count == 1)
        return order;
    order.push_back(count);
    std::deque<std::pair<int, int>> runs{{1, count}};
    while (!runs.empty()) {
        const auto [low, high] = runs.front();
        runs.pop_front();
        if (high - low < 2)
            continue;
        const int middle = low + (high - low) / 2;
        order.push_back(middle);
        runs.emplace_back(low, middle);
        runs.emplace_back(middle, high);
    }
    return order;
}

// With this many stages or fewer, a name that finds no room under the axis may stand over it,
// beside its curve's foot; with more, the curves there are too dense for a name to be read.
constexpr int fewStages = 10;

// Where a stage's name was tried, its first candidate's anchor in whole plot units. Stages whose
// names would stand where one was already tried are not tried again: with thousands of stages
// most of them share their neighbours' place.
using TriedPlaces = std::set<std::pair<long long, long long>>;

void placeStageNames(Placement& placement, const StageFamily& stages, bool onlyLinear,
                     const TextMeasure& measure, std::span<const int> order, TriedPlaces& tried) {
    for (const int k : order) {
        const std::optional<double> sk = curveCriticalSlip(stages, k);
        if (!sk)
            continue;
        const std::vector<Candidate> candidates =
            curveEndCandidates(stages.lambda, *sk, drawnSampleCount(*sk, onlyLinear),
                               stages.stages <= fewStages, measure.lineHeight);
        if (candidates.empty())
            continue;
        const QPointF first = candidates.front().anchor;
        if (!tried.emplace(std::llround(first.x()), std::llround(first.y())).second)
            continue;
        const QString name = QString::number(k);
        placement.place(name, candidates, {measure.widthOf(name), measure.lineHeight},
                        colour::black, LabelKind::stageName, k);
    }
}

// Beside a straight line from the synchronous point to λpr at standstill, at points down the part
// of it on the canvas, lowest first, on its right and then on its left; the name keeps `gap`
// from the line at its nearer corner too.
std::vector<Candidate> preStageCandidates(double lambdaPr, double lineHeight) {
    if (!std::isfinite(lambdaPr))
        return {};
    const QPointF top = synchronousPoint;
    const QPointF foot(plotX(lambdaPr), axisY);
    double reach = 1;
    if (foot.x() > canvasRight)
        reach = (canvasRight - top.x()) / (foot.x() - top.x());
    else if (foot.x() < 0)
        reach = top.x() / (top.x() - foot.x());
    const double slant = std::abs(foot.x() - top.x()) / (foot.y() - top.y()) * lineHeight / 2;
    std::vector<Candidate> candidates;
    for (const double along : {0.85, 0.7, 0.55, 0.4, 0.25}) {
        const QPointF at = top + (foot - top) * (along * reach);
        candidates.push_back({{at.x() + gap + slant, at.y()}, Qt::AlignLeft | Qt::AlignVCenter});
        candidates.push_back({{at.x() - gap - slant, at.y()}, Qt::AlignRight | Qt::AlignVCenter});
    }
    return candidates;
}

// Beside the natural characteristic's peak, where no stage curve reaches, or a line above or
// below it; else under its foot.
std::vector<Candidate> naturalCandidates(const StageFamily& stages, bool onlyLinear,
                                         double lineHeight) {
    const int count = drawnSampleCount(stages.Sm, onlyLinear);
    if (count < 1 || !hasCurve(stages.Sm))
        return {};
    const double s = std::clamp(stages.Sm, sampleSlip(1), sampleSlip(count));
    const QPointF peak(plotX(klossTorque(stages.lambda, s, stages.Sm)), plotY(s));
    std::vector<Candidate> candidates = {
        {{peak.x() + gap, peak.y()}, Qt::AlignLeft | Qt::AlignVCenter},
        {{peak.x() + gap, peak.y() - lineHeight}, Qt::AlignLeft | Qt::AlignVCenter},
        {{peak.x() + gap, peak.y() + lineHeight}, Qt::AlignLeft | Qt::AlignVCenter},
        {{peak.x() - gap, peak.y() - lineHeight / 2 - gap}, Qt::AlignRight | Qt::AlignBottom},
    };
    for (const Candidate& end :
         curveEndCandidates(stages.lambda, stages.Sm, count, false, lineHeight))
        candidates.push_back(end);
    return candidates;
}

// A piece of text that is not broken: a number (with its point) or a Latin word, or one other
// character.
bool joinsWord(QChar c) {
    return (c.isLetterOrNumber() && c.script() != QChar::Script_Han) || c == u'.';
}

// Punctuation does not begin a line.
bool staysWithLineBefore(const QString& piece) {
    static const QString closing = QStringLiteral(",.、,。;;::)）");
    return piece.size() == 1 && closing.contains(piece.front());
}

// The bounding box of a curve through the synchronous point, drawn through `count` samples.
std::optional<QRectF> curveBounds(double lambda, double sk, int count) {
    if (count < 1)
        return std::nullopt;
    const double end = sampleSlip(count);
    double low = 0;
    double high = 0;
    for (const double T : {klossTorque(lambda, end, sk),
                           std::abs(sk) <= end ? klossTorque(lambda, std::abs(sk), sk) : 0.0}) {
        low = std::min(low, T);
        high = std::max(high, T);
    }
    const QRectF bounds(QPointF(plotX(low), plotY(0)), QPointF(plotX(high), plotY(end)));
    if (!finite(bounds.topLeft()) || !finite(bounds.bottomRight()))
        return std::nullopt;
    return bounds;
}

// A straight line from the synchronous point to (footX, axisY) through `box`.
bool lineMeets(double footX, const QRectF& box) {
    if (!std::isfinite(footX))
        return false;
    const double top = std::max(box.top(), plotY(0));
    const double bottom = std::min(box.bottom(), axisY);
    if (top > bottom)
        return false;
    const auto xAt = [&](double y) { return plotX(0) + (footX - plotX(0)) * slipAtPlotY(y); };
    const double x0 = xAt(top);
    const double x1 = xAt(bottom);
    return std::max(x0, x1) >= box.left() && std::min(x0, x1) <= box.right();
}

// How many of the chart's lines run through a box: the stage curves (at most 200 of them, spread
// over the run, stand for all), the pre-stage lines and the markers.
int linesThrough(const QRectF& box, const DrawnChart& chart) {
    int crossing = lineMeets(plotX(chart.inputs.lambdaPr1), box) +
                   lineMeets(plotX(chart.inputs.lambdaPr2), box);
    for (const std::optional<double>& marker :
         {chart.inputs.lambdaAv, chart.inputs.lambda1, chart.inputs.lambda2})
        crossing += marker && plotX(*marker) >= box.left() && plotX(*marker) <= box.right();
    if (!chart.stages)
        return crossing;
    const StageFamily& stages = *chart.stages;
    const int stride = std::max(1, stages.stages / 200);
    for (int k = 1; k <= stages.stages; k += stride) {
        const std::optional<double> sk = curveCriticalSlip(stages, k);
        if (!sk)
            continue;
        const double end = sampleSlip(drawnSampleCount(*sk, chart.inputs.onlyLinear));
        for (const double y : {box.top(), box.center().y(), box.bottom()}) {
            const double s = slipAtPlotY(y);
            if (!(s > 0 && s <= end))
                continue;
            const double x = plotX(klossTorque(stages.lambda, s, *sk));
            if (x >= box.left() && x <= box.right()) {
                crossing += stride;
                break;
            }
        }
    }
    return crossing;
}

// The candidates whose boxes the fewest lines run through first, in their order where as many do.
std::vector<Candidate> leastCrossedFirst(std::vector<Candidate> candidates, QSizeF size,
                                         const DrawnChart& chart) {
    std::vector<std::pair<int, Candidate>> counted;
    for (const Candidate& candidate : candidates)
        counted.emplace_back(
            linesThrough(labelBox(candidate.anchor, candidate.alignment, size), chart), candidate);
    std::stable_sort(counted.begin(), counted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < counted.size(); ++i)
        candidates[i] = counted[i].second;
    return candidates;
}

} // namespace

QRectF labelBox(QPointF anchor, Qt::Alignment alignment, QSizeF size) {
    double left = anchor.x() - size.width() / 2;
    if (alignment & Qt::AlignLeft)
        left = anchor.x();
    else if (alignment & Qt::AlignRight)
        left = anchor.x() - size.width();
    double top = anchor.y() - size.height() / 2;
    if (alignment & Qt::AlignTop)
        top = anchor.y();
    else if (alignment & Qt::AlignBottom)
        top = anchor.y() - size.height();
    return {left, top, size.width(), size.height()};
}

QRectF textFrame(QPointF anchor, Qt::Alignment alignment) {
    constexpr double size = 1000;
    return labelBox(anchor, alignment, {size, size});
}

std::vector<PlacedLabel> placeChartLabels(const DrawnChart& chart, bool pathShown,
                                          const TextMeasure& measure) {
    std::vector<PlacedLabel> placed;
    for (ChartLabel& label : chartLabels(chart.inputs, measure.widthOf)) {
        const QRectF box = labelBox(label.anchor, label.alignment,
                                    {measure.widthOf(label.text), measure.lineHeight});
        placed.push_back({std::move(label), box, LabelKind::margin, 0});
    }

    Placement placement(placed);
    // Beside a line, a name goes where the fewest other lines run through it.
    const auto preStage = [&](const char* text, double lambdaPr) {
        const QString name = QString::fromUtf8(text);
        const QSizeF size(measure.widthOf(name), measure.lineHeight);
        placement.place(
            name, leastCrossedFirst(preStageCandidates(lambdaPr, measure.lineHeight), size, chart),
            size, colour::black, LabelKind::preStageName);
    };
    preStage("λpr1", chart.inputs.lambdaPr1);
    preStage("λpr2", chart.inputs.lambdaPr2);
    if (!chart.stages)
        return placed;
    // The first and the last stage are named before the natural characteristic, which may stand
    // under its foot, and the stages between after it.
    const StageFamily& stages = *chart.stages;
    const bool onlyLinear = chart.inputs.onlyLinear;
    const std::vector<int> order = spreadOrder(stages.stages);
    const std::size_t ends = std::min<std::size_t>(2, order.size());
    TriedPlaces tried;
    placeStageNames(placement, stages, onlyLinear, measure, {order.data(), ends}, tried);
    if (pathShown) {
        const QString name = QStringLiteral("自然特性");
        const QSizeF size(measure.widthOf(name), measure.lineHeight);
        placement.place(name,
                        leastCrossedFirst(naturalCandidates(stages, onlyLinear, measure.lineHeight),
                                          size, chart),
                        size, colour::darkMagenta, LabelKind::naturalName);
    }
    placeStageNames(placement, stages, onlyLinear, measure,
                    {order.data() + ends, order.size() - ends}, tried);
    return placed;
}

QStringList wrapText(const QString& text, double width,
                     const std::function<double(const QString&)>& widthOf) {
    QStringList pieces;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype end = i + 1;
        if (joinsWord(text[i]))
            while (end < text.size() && joinsWord(text[end]))
                ++end;
        pieces << text.mid(i, end - i);
        i = end;
    }
    QStringList lines;
    QString line;
    for (const QString& piece : pieces) {
        if (line.isEmpty() && piece == QStringLiteral(" "))
            continue;
        if (line.isEmpty() || staysWithLineBefore(piece) || widthOf(line + piece) <= width) {
            line += piece;
            continue;
        }
        lines << line.trimmed();
        line = piece == QStringLiteral(" ") ? QString() : piece;
    }
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

PlacedNote placeNote(const QString& text, const DrawnChart& chart,
                     const std::vector<PlacedLabel>& taken, const TextMeasure& measure) {
    const QRectF inside = plotArea.adjusted(noteInset, noteInset, -noteInset, -noteInset);
    const std::array<Candidate, 4> corners = {{
        {inside.topRight(), Qt::AlignRight | Qt::AlignTop},
        {inside.bottomRight(), Qt::AlignRight | Qt::AlignBottom},
        {inside.bottomLeft(), Qt::AlignLeft | Qt::AlignBottom},
        {inside.topLeft(), Qt::AlignLeft | Qt::AlignTop},
    }};

    // The text whole, then on two, three and four lines of about equal length, each arrangement
    // once.
    std::vector<QStringList> arrangements;
    const double whole = measure.widthOf(text);
    for (int lines = 1; lines <= 4; ++lines) {
        double width = std::min(whole / lines, inside.width()) + 0.5;
        QStringList wrapped = wrapText(text, width, measure.widthOf);
        for (int widened = 0; widened < 20 && wrapped.size() > lines; ++widened) {
            width += whole / lines / 20;
            wrapped = wrapText(text, width, measure.widthOf);
        }
        if (arrangements.empty() || arrangements.back() != wrapped)
            arrangements.push_back(wrapped);
    }

    // What is drawn inside the plot area besides the labels: the curves, each within its bounds,
    // and the pre-stage lines.
    std::vector<QRectF> curves;
    if (chart.stages) {
        const StageFamily& stages = *chart.stages;
        const bool onlyLinear = chart.inputs.onlyLinear;
        if (const auto natural =
                curveBounds(stages.lambda, stages.Sm, drawnSampleCount(stages.Sm, onlyLinear)))
            curves.push_back(*natural);
        for (int k = 1; k <= stages.stages; ++k)
            if (const std::optional<double> sk = curveCriticalSlip(stages, k))
                if (const auto bounds =
                        curveBounds(stages.lambda, *sk, drawnSampleCount(*sk, onlyLinear)))
                    curves.push_back(*bounds);
    }
    const auto clearOfLines = [&](const QRectF& box) {
        return !lineMeets(plotX(chart.inputs.lambdaPr1), box) &&
               !lineMeets(plotX(chart.inputs.lambdaPr2), box) &&
               std::none_of(curves.begin(), curves.end(),
                            [&](const QRectF& bounds) { return bounds.intersects(box); });
    };
    const auto clearOfLabels = [&](const QRectF& box) {
        const QRectF kept = box.adjusted(-gap, -gap, gap, gap);
        return std::none_of(taken.begin(), taken.end(),
                            [&](const PlacedLabel& label) { return label.box.intersects(kept); });
    };

    const auto noteAt = [&](const Candidate& corner, const QStringList& lines) {
        double width = 0;
        for (const QString& line : lines)
            width = std::max(width, measure.widthOf(line));
        const QSizeF size(width, measure.lineHeight * static_cast<double>(lines.size()));
        return PlacedNote{lines.join(u'\n'), labelBox(corner.anchor, corner.alignment, size),
                          corner.alignment};
    };
    for (const bool linesToo : {true, false})
        for (const QStringList& lines : arrangements)
            for (const Candidate& corner : corners) {
                PlacedNote note = noteAt(corner, lines);
                if (inside.contains(note.box) && clearOfLabels(note.box) &&
                    (!linesToo || clearOfLines(note.box)))
                    return note;
            }
    return noteAt(corners.front(), arrangements.back());
}

} // namespace chart
