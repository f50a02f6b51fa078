#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace toolkit {

// Control positions are given in twips (1/1440 inch). At 96 dots per inch a device-independent
// pixel is 15 twips; Qt scales those pixels for denser screens.
inline constexpr int twipsPerPixel = 15;

constexpr int twipsToPixels(int twips) {
    return (twips + twipsPerPixel / 2) / twipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

constexpr QSize twipsSize(int width, int height) {
    return {twipsToPixels(width), twipsToPixels(height)};
}

constexpr QPoint twipsPoint(int left, int top) {
    return {twipsToPixels(left), twipsToPixels(top)};
}

} // namespace toolkit
