#pragma once

// Reading the chart back: the values under the pointer in a tip beside it, and the chart's menu
// (chartmenu.h) on the right button or from the keyboard, whose copies go to the clipboard
// (chartclipboard.h) and whose 显示启动过程 shows the starting path over the chart. It only looks
// at the last redraw's values and the canvas's image; it draws nothing into the image and changes
// no control.

#include "drawnchart.h"

#include <QObject>
#include <QPoint>

#include <optional>

class QAction;

namespace toolkit {
class Canvas;
class FloatingTip;
} // namespace toolkit

namespace chart {

class ChartMenu;
class StartingPathLayer;

class ChartReadout : public QObject {
    Q_OBJECT

public:
    // Watches the canvas's pointer events; the canvas owns the read-out.
    explicit ChartReadout(toolkit::Canvas& canvas);

    // The chart as the redraw just drew it. A read-out on show follows it at once.
    void showChart(const DrawnChart& chart);

    // The read-out beside the pointer, for tests and assistive technology to find by name.
    const toolkit::FloatingTip& tip() const { return *tip_; }

    // The chart's menu, made once with the read-out; its copies and its path are taken up here.
    ChartMenu& menu() const { return *menu_; }

    // What the menu's items copy, of the last redraw: the chart as shown (every layer on show,
    // twice the screen's pixels and as SVG), the window's image, the starter's table.
    void copyChart() const;
    void copyWindowImage() const;
    void copyTable() const;

    // The menu's 显示启动过程, on until it is unchecked; the layer it shows.
    QAction& showPathAction() const;
    const StartingPathLayer& pathLayer() const { return *pathLayer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showReadingAt(QPoint pointer);
    void hideReading();
    void showPath(bool shown);

    toolkit::Canvas& canvas_;
    toolkit::FloatingTip* tip_;
    StartingPathLayer* pathLayer_;
    ChartMenu* menu_;
    std::optional<DrawnChart> chart_;
    std::optional<QPoint> pointer_; // over the canvas, in its widget pixels
};

} // namespace chart
