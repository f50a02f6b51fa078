#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace toolkit {

// Control positions are given in twips (1/1440 inch). At 96 dots per inch a device-independent
// pixel is 15 twips; Qt scales those pixels for denser screens.
inline constexpr int twipsPerPixel = 15;

// How twips become device-independent pixels: 15 twips a pixel times a factor of at most 1, so
// that a window laid out in twips can be shrunk, fonts and all, onto a screen too small for it.
class TwipsScale {
public:
    constexpr TwipsScale() = default;
    explicit constexpr TwipsScale(double factor)
        : factor_(factor) {}

    // The largest factor, up to 1, at which a client area of the given twips, with the frame
    // around it, fits into the available pixels; a factor of 1 where it fits as it is.
    static TwipsScale fitting(QSize clientTwips, QMargins frame, QSize available) {
        const double width =
            double(available.width() - frame.left() - frame.right()) * twipsPerPixel;
        const double height =
            double(available.height() - frame.top() - frame.bottom()) * twipsPerPixel;
        const double factor =
            std::min({1.0, width / clientTwips.width(), height / clientTwips.height()});
        // A screen smaller than any readable window still gets a window, if not a whole one.
        return TwipsScale(std::max(factor, minimumFactor));
    }

    constexpr double factor() const { return factor_; }

    int pixels(int twips) const {
        return static_cast<int>(std::lround(twips * factor_ / twipsPerPixel));
    }
    // The way back, for a position read off the screen.
    int twips(int pixels) const {
        return static_cast<int>(std::lround(pixels * twipsPerPixel / factor_));
    }
    QRect rect(int left, int top, int width, int height) const {
        return {pixels(left), pixels(top), pixels(width), pixels(height)};
    }
    QSize size(int width, int height) const { return {pixels(width), pixels(height)}; }
    QPoint point(int left, int top) const { return {pixels(left), pixels(top)}; }
    // A font's point size at this scale.
    double points(double points) const { return points * factor_; }

    static constexpr double minimumFactor = 0.25;

private:
    double factor_ = 1;
};

// The mapping at scale 1, where a window fits its screen.
inline QRect twipsRect(int left, int top, int width, int height) {
    return TwipsScale().rect(left, top, width, height);
}

inline QSize twipsSize(int width, int height) {
    return TwipsScale().size(width, height);
}

inline QPoint twipsPoint(int left, int top) {
    return TwipsScale().point(left, top);
}

} // namespace toolkit
