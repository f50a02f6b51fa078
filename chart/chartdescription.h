#pragma once

#include "chartcontrols.h"
#include "startingpath.h"

#include <QString>

namespace chart {

// What the chart shows, in words, for a screen reader: how many stage curves are drawn and where
// the three markers stand, each as its field gives it ("无" where a marker is not drawn); then,
// while the starting path is shown (`path` not null), how many switches it makes or why there is
// none.
QString chartDescription(int stageCurves, const QString& lambdaAv, const QString& lambda1,
                         const QString& lambda2, const StartingPath* path = nullptr);

// Gives the canvas the description of the chart just drawn on it, from the fields as they are
// and the path the window's read-out shows.
void setChartDescription(const ChartControls& form, int stageCurves);

// The canvas's description with its words on the path replaced: the path has been shown (`path`)
// or hidden (null) over the chart as it was drawn.
void describePath(QWidget& canvas, const StartingPath* path);

} // namespace chart
