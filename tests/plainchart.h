#pragma once

// The chart as it reads on paper, for comparing the redraw with: every stage drawn one line per
// segment from the pen position to the next sample, and the images compared pixel by pixel. The
// torque is the chart's own klossTorque(), so that the comparison holds the redraw's shortcuts to
// the formula as it stands, whatever it is changed to.

#include "chartcolours.h"
#include "chartcontrols.h"
#include "chartinputs.h"
#include "chartmath.h"
#include "plotpoint.h"

#include <QImage>
#include <QPoint>

#include <cmath>
#include <optional>
#include <utility>

// The redraw from the same reading of the controls, without any of its shortcuts.
inline void plainRedraw(const chart::ChartControls& form) {
    using namespace chart;
    toolkit::Canvas& CURVE = *form.CURVE;
    const ChartInputs in = readChartInputs(form);

    CURVE.clear();
    CURVE.setPenWidth(2);
    CURVE.line(plotPoint(50, 1100), plotPoint(1150, 1100), colour::black);
    CURVE.line(plotPoint(100, 50), plotPoint(100, 1150), colour::black);
    CURVE.setPenWidth(1);
    for (int i = 1; i <= 3; ++i)
        CURVE.line(plotPoint(100 + 300 * i, 1100), plotPoint(100 + 300 * i, 100), colour::darkGrey);
    for (int i = 0; i <= 4; ++i)
        CURVE.line(plotPoint(100, 100 + 200 * i), plotPoint(1100, 100 + 200 * i), colour::darkGrey);
    CURVE.setPenPosition(plotPoint(100, 100));
    CURVE.setPenWidth(2);
    for (int k = 1; in.lambda && in.Sm && in.q && k <= in.N; ++k) {
        const double sk = std::pow(*in.q, k) * *in.Sm;
        if (!std::isfinite(sk) || sk == 0)
            continue;
        for (int j = 1; j <= 1000; ++j) {
            const double s = j / 1000.0;
            if (in.onlyLinear && s > sk)
                break;
            const double T = klossTorque(*in.lambda, s, sk);
            CURVE.lineTo(plotPoint(100 + 300 * T, 1000 * s + 100), colour::black);
        }
        CURVE.setPenPosition(plotPoint(100, 100));
    }
    for (double lambdaPr : {in.lambdaPr1, in.lambdaPr2})
        CURVE.line(plotPoint(100, 100), plotPoint(100 + 300 * lambdaPr, 1100), colour::black);
    const std::pair<std::optional<double>, QColor> markers[] = {{in.lambdaAv, colour::darkRed},
                                                                {in.lambda1, colour::darkGreen},
                                                                {in.lambda2, colour::darkBlue}};
    for (const auto& [v, markerColour] : markers)
        if (v)
            CURVE.line(plotPoint(100 + 300 * *v, 50), plotPoint(100 + 300 * *v, 1100),
                       markerColour);
}

struct ImageDifference {
    int differing = 0;
    int painted = 0; // pixels that either image paints
    int farAway = 0; // differing pixels with no pixel of their colour next to them in the other
    std::optional<QPoint> first; // in reading order
};

inline bool colourWithinOnePixel(const QImage& image, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (image.rect().contains(p) && image.pixel(p) == colour)
                return true;
        }
    return false;
}

inline ImageDifference compareImages(const QImage& a, const QImage& b, QRgb background) {
    ImageDifference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y);
            const QRgb pb = b.pixel(x, y);
            d.painted += pa != background || pb != background;
            if (pa == pb)
                continue;
            if (!d.first)
                d.first = QPoint(x, y);
            ++d.differing;
            d.farAway += !colourWithinOnePixel(b, x, y, pa) || !colourWithinOnePixel(a, x, y, pb);
        }
    return d;
}
