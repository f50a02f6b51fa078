#pragma once

#include <QPointF>

namespace raster {

// The canvas's user scale laid over the device pixels of its image: user (0, 0) is the top-left
// corner, (scaleWidth, scaleHeight) the bottom-right one, y growing downward.
struct CanvasScale {
    double scaleWidth = 1;
    double scaleHeight = 1;
    int deviceWidth = 1;
    int deviceHeight = 1;

    double xFactor() const { return deviceWidth / scaleWidth; }
    double yFactor() const { return deviceHeight / scaleHeight; }

    QPointF toDevice(QPointF user) const { return {user.x() * xFactor(), user.y() * yFactor()}; }
    QPointF toUser(QPointF device) const {
        return {device.x() / xFactor(), device.y() / yFactor()};
    }
};

} // namespace raster
