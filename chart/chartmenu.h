#pragma once

// The chart's menu, on the right button over the chart or from the keyboard: 复制图表,
// 复制窗口图像 and 复制数据, then 显示启动过程, 闭合启动图 and 启动器设计…, and last 坐标标注 once
// the labels are offered. It is made once for the chart's life and only says what was chosen;
// the read-out copies and shows the path, the window hands the closing and the sizing to the
// rules.

#include <QObject>
#include <QPoint>

#include <optional>

class QAction;
class QMenu;

namespace toolkit {
class Canvas;
} // namespace toolkit

namespace chart {

class ChartMenu : public QObject {
    Q_OBJECT

public:
    // Opens on the canvas's context-menu requests and on the keys people know for a context
    // menu in the canvas's window.
    ChartMenu(toolkit::Canvas& canvas, QObject* owner);

    // The labels 坐标标注 hides and shows again; the item is added, last, with them.
    void offerLabels(QWidget& labels);

    // 显示启动过程, on until it is unchecked.
    QAction& showPathAction() const { return *showPath_; }

signals:
    // The menu is about to open at the pointer or the chart's corner.
    void opening();
    void copyChartChosen();
    void copyWindowImageChosen();
    void copyTableChosen();
    // 闭合启动图 was chosen; the rules, which may write the fields, take it from here once the
    // menu has closed.
    void closeDiagramChosen();
    // 启动器设计… was chosen; taken up, like the closing, once the menu has closed.
    void sizingChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void open(QPoint globalPosition);
    void openFromKeyboard();
    std::optional<QPoint> pointerOverCanvas() const;

    toolkit::Canvas& canvas_;
    QMenu* menu_;
    QAction* showPath_;
    QAction* closeDiagram_;
    QAction* sizing_;
    QAction* labelsShown_ = nullptr;
    QWidget* labels_ = nullptr;
};

} // namespace chart
