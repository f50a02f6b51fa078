#pragma once

// The controls the chart is drawn from, laid out as in the window: nine fields with their
// initial texts, the check box, and the 849 x 537 canvas under a 1200 x 1200 scale.

#include "chartcontrols.h"
#include "chartmath.h"

#include <QImage>
#include <QWidget>

#include <memory>

struct ChartFixture {
    explicit ChartFixture(qreal devicePixelRatio = 1)
        : parent(std::make_unique<QWidget>()) {
        for (int i = 0; i < chart::param::count; ++i) {
            form.PARA1[i] = new toolkit::TextField(parent.get());
            form.PARA1[i]->setText(QString::fromUtf8(chart::initialTexts[i]));
        }
        form.ONLYLINEARY = new QCheckBox(parent.get());
        form.CURVE = new toolkit::Canvas(parent.get());
        form.CURVE->setGeometry(32, 40, 849, 537);
        form.CURVE->setDevicePixelRatio(devicePixelRatio);
        form.CURVE->setPixelUnits();
        form.CURVE->setScaleHeight(1200);
        form.CURVE->setScaleWidth(1200);
    }

    void setText(int index, const QString& text) { form.PARA1[index]->setText(text); }
    const QImage& image() const { return form.CURVE->image(); }

    // The device pixel a point of the plot lands in.
    QPoint devicePixel(double x, double y) const {
        return form.CURVE->scale().toDevice({x, y}).toPoint();
    }

    // Whether a pixel of the colour lies within `radius` device pixels of the plot point.
    bool colourNear(double x, double y, const QColor& colour, int radius = 2) const {
        const QPoint centre = devicePixel(x, y);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (image().rect().contains(p) && image().pixelColor(p) == colour)
                    return true;
            }
        return false;
    }

    std::unique_ptr<QWidget> parent;
    chart::ChartControls form;
};
