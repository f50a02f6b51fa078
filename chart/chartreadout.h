#pragma once

// Reading the chart back: the values under the pointer beside it, and a menu on the right button
// (or from the keyboard) that copies the chart, the window's image or the starter's table to the
// clipboard, shows the starting path over the chart and asks for the diagram to be closed or the
// starter to be sized. It only looks at the last redraw's values and the canvas's image; it draws
// nothing into the image and changes no control.

#include "drawnchart.h"

#include <QObject>
#include <QPoint>

#include <optional>

class QAction;
class QMenu;

namespace toolkit {
class Canvas;
class FloatingTip;
} // namespace toolkit

namespace chart {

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

    // The labels the menu's last item, 坐标标注, hides and shows again; the item is added with
    // them.
    void offerLabels(QWidget& labels);

    // What the menu's items copy: the chart as shown (every layer on show, twice the screen's
    // pixels and as SVG), the window's image, the starter's table.
    void copyChart() const;
    void copyWindowImage() const;
    void copyTable() const;

    // 显示启动过程, on until it is unchecked; the layer it shows.
    QAction& showPathAction() const { return *showPath_; }
    const StartingPathLayer& pathLayer() const { return *pathLayer_; }

signals:
    // 闭合启动图 was chosen; the rules, which may write the fields, take it from here once the
    // menu has closed.
    void closeDiagramChosen();
    // 启动器设计… was chosen; taken up, like the closing, once the menu has closed.
    void sizingChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showReadingAt(QPoint pointer);
    void hideReading();
    void buildMenu();
    void openMenu(QPoint globalPosition);
    void openMenuFromKeyboard();
    std::optional<QPoint> pointerOverCanvas() const;

    toolkit::Canvas& canvas_;
    toolkit::FloatingTip* tip_;
    StartingPathLayer* pathLayer_;
    QMenu* menu_;
    QAction* showPath_;
    QAction* closeDiagram_;
    QAction* sizing_;
    QAction* labelsShown_ = nullptr;
    std::optional<DrawnChart> chart_;
    std::optional<QPoint> pointer_; // over the canvas, in its widget pixels
    QWidget* labels_ = nullptr;
};

} // namespace chart
