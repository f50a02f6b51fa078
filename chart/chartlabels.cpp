#include "chartlabels.h"

#include "chartcolours.h"
#include "chartmath.h"

#include <algorithm>
#include <array>
#include <limits>

namespace chart {

namespace {

// The axes reach 50 units into the margins (the torque axis from x = 50, the slip axis down to
// y = 1150) and the markers rise to y = 50; the labels keep clear of those ends.
constexpr double slipColumn = 44;    // the slip values end here, left of the torque axis
constexpr double speedColumn = 1156; // the speeds begin here, right of the torque axis's end
constexpr double torqueRow = 1152;   // the torque values hang below the slip axis's end
constexpr double markerTops = 48;    // the markers' names stand on their tops
constexpr double nameGap = 8;
// A name keeps this far to the side of its marker, clear of the line's width and anti-aliasing:
// read down the marker's own column, the line is then all there is in its colour.
constexpr double markerClearance = 6;

const std::array<const char*, 6> slipValues = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
const std::array<const char*, 6> speedValues = {"1", "0.8", "0.6", "0.4", "0.2", "0"};

struct MarkerName {
    QString text;
    double x;
    QColor colour;
};

// Left to right, each name beside its marker's top, beginning just right of the line, or further
// right where the name before is in the way. Where the last would run off the canvas, every name
// stands left of its marker instead, from right to left.
void addMarkerNames(std::vector<ChartLabel>& labels, std::vector<MarkerName> names,
                    const std::function<double(const QString&)>& widthOf) {
    std::stable_sort(names.begin(), names.end(),
                     [](const MarkerName& a, const MarkerName& b) { return a.x < b.x; });
    std::vector<double> widths;
    for (const MarkerName& name : names)
        widths.push_back(widthOf(name.text));
    std::vector<double> lefts(names.size());
    double freeFrom = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < names.size(); ++i) {
        lefts[i] = std::max(names[i].x + markerClearance, freeFrom);
        freeFrom = lefts[i] + widths[i] + nameGap;
    }
    if (!names.empty() && lefts.back() + widths.back() > canvasUnits) {
        double freeTo = std::numeric_limits<double>::infinity();
        for (std::size_t i = names.size(); i-- > 0;) {
            lefts[i] = std::min(names[i].x - markerClearance, freeTo) - widths[i];
            freeTo = lefts[i] - nameGap;
        }
    }
    for (std::size_t i = 0; i < names.size(); ++i)
        labels.push_back({names[i].text,
                          {lefts[i], markerTops},
                          Qt::AlignLeft | Qt::AlignBottom,
                          names[i].colour});
}

} // namespace

std::vector<ChartLabel> chartLabels(const ChartInputs& inputs,
                                    const std::function<double(const QString&)>& widthOf) {
    std::vector<ChartLabel> labels;
    for (int i = 0; i < 4; ++i)
        labels.push_back({QString::number(i),
                          {plotX(i), torqueRow},
                          Qt::AlignHCenter | Qt::AlignTop,
                          colour::black});
    labels.push_back({QStringLiteral("转矩倍数 T/Tₙ"),
                      {1196, torqueRow},
                      Qt::AlignRight | Qt::AlignTop,
                      colour::black});

    for (std::size_t i = 0; i < slipValues.size(); ++i) {
        const double y = 100 + 200 * static_cast<double>(i);
        labels.push_back({QString::fromLatin1(slipValues[i]),
                          {slipColumn, y},
                          Qt::AlignRight | Qt::AlignVCenter,
                          colour::black});
        labels.push_back({QString::fromLatin1(speedValues[i]),
                          {speedColumn, y},
                          Qt::AlignLeft | Qt::AlignVCenter,
                          colour::black});
    }
    labels.push_back(
        {QStringLiteral("转差率 s"), {4, 4}, Qt::AlignLeft | Qt::AlignTop, colour::black});
    labels.push_back(
        {QStringLiteral("n/n₀"), {1196, 4}, Qt::AlignRight | Qt::AlignTop, colour::black});

    std::vector<MarkerName> names;
    const auto addName = [&](const char* text, std::optional<double> torque, const QColor& c) {
        // A marker off the canvas has no top to name.
        if (torque && plotX(*torque) >= 0 && plotX(*torque) <= canvasUnits)
            names.push_back({QString::fromUtf8(text), plotX(*torque), c});
    };
    addName("λav", inputs.lambdaAv, colour::darkRed);
    addName("λ1", inputs.lambda1, colour::darkGreen);
    addName("λ2", inputs.lambda2, colour::darkBlue);
    addMarkerNames(labels, std::move(names), widthOf);
    return labels;
}

} // namespace chart
