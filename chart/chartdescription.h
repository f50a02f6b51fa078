#pragma once

#include "chartcontrols.h"

#include <QString>

namespace chart {

// What the chart shows, in words, for a screen reader: how many stage curves are drawn and where
// the three markers stand, each as its field gives it ("无" where a marker is not drawn).
QString chartDescription(int stageCurves, const QString& lambdaAv, const QString& lambda1,
                         const QString& lambda2);

// Gives the canvas the description of the chart just drawn on it, from the fields as they are.
void setChartDescription(const ChartControls& form, int stageCurves);

} // namespace chart
