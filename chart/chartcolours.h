#pragma once

#include <QColor>

namespace chart {

// Entries of the standard 16-colour palette the chart is drawn in.
namespace colour {
inline const QColor black(0, 0, 0);           // axes, stage curves, pre-stage lines
inline const QColor darkGrey(128, 128, 128);  // grid
inline const QColor darkRed(128, 0, 0);       // λav marker
inline const QColor darkGreen(0, 128, 0);     // λ1 marker
inline const QColor darkBlue(0, 0, 128);      // λ2 marker
inline const QColor darkMagenta(128, 0, 128); // the starting path and the natural characteristic
} // namespace colour

} // namespace chart
