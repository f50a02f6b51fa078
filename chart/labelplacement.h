#pragma once

// Where the names of the chart's lines stand and where the note in its corner goes, in plot
// units, worked out from the chart as drawn and the size of its texts alone, so that the screen,
// the page and the copies place them alike.
//
// Each stage curve is named by its number where it meets the bottom axis (under the axis, above
// the torque values; over it, beside the foot, where a chart of a few stages has no room below),
// where it leaves the canvas on the right, or, cut short by 线性部分, beside its end. The pre-stage
// lines are named λpr1 and λpr2 beside them, and with the starting path on show the dashed natural
// characteristic is named 自然特性 beside its peak. A name never covers another label, a marker's
// name or another name: where the stages crowd, the first and the last are named and as many
// between as fit, picked by halving the run so that they spread evenly. The note goes into a corner
// of the plot area that no label or name is in, wrapped onto more lines where it does not fit
// whole.

#include "chartlabels.h"
#include "drawnchart.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace chart {

// The size of a text in plot units: its width, and the height of one line.
struct TextMeasure {
    std::function<double(const QString&)> widthOf;
    double lineHeight = 0;
};

enum class LabelKind {
    margin,    // a value of the grid, an axis's name or a marker's name
    stageName, // a stage curve's number
    preStageName,
    naturalName,
};

struct PlacedLabel {
    ChartLabel label;
    QRectF box; // plot units
    LabelKind kind = LabelKind::margin;
    int stage = 0; // the stage a stage name names
};

// The box a label's text fills, its anchor on the side its alignment names.
QRectF labelBox(QPointF anchor, Qt::Alignment alignment, QSizeF size);

// A rectangle for drawText around an anchor in pixels, ample for any label's lines, with the
// anchor on the side the alignment names, so that the text is set against the anchor.
QRectF textFrame(QPointF anchor, Qt::Alignment alignment);

// Every label of the chart with its box: first those of chartLabels(), then the names of its
// lines. The natural characteristic is named only while the path is on show.
std::vector<PlacedLabel> placeChartLabels(const DrawnChart& chart, bool pathShown,
                                          const TextMeasure& measure);

struct PlacedNote {
    QString text; // its lines joined by '\n'
    QRectF box;   // plot units
    Qt::Alignment alignment;
};

// The note inside a corner of the plot area, its box meeting none of `taken`: the top right
// first, then the bottom right, the bottom left and the top left, each whole and then wrapped
// onto two, three or four lines. A place clear of the chart's curves and pre-stage lines as well
// is taken before one that only keeps clear of the labels. Where every corner is taken, it
// stands wrapped in the top right one all the same.
PlacedNote placeNote(const QString& text, const DrawnChart& chart,
                     const std::vector<PlacedLabel>& taken, const TextMeasure& measure);

// The note's lines, each at most `width` wide, broken between characters but never inside a
// number or a Latin word; a piece wider than `width` stands alone on its line.
QStringList wrapText(const QString& text, double width,
                     const std::function<double(const QString&)>& widthOf);

} // namespace chart
