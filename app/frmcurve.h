#pragma once

// FRMCURVE, the program's one window.
//
// All state lives in its controls: the nine parameter texts PARA1(0..8), the slider positions
// HScroll1(0) (λ1) and HScroll1(1) (λ2), the check box ONLYLINEARY and the image of the canvas
// CURVE. Handlers read what they need each time and write results back as text.
//
//   redraw button, check box, start-up  ->  chart::BTN_REDRAW_Click  (the hub; it only reads)
//   slider position changed             ->  rules::HScroll1_Change   -> writes sliders, redraws
//   a field loses the focus             ->  rules::PARA1_LostFocus   -> writes sliders, redraws
//   print button                        ->  BTN_PRINT_Click
//   logo                                ->  logo_Click (the maker's details)
//   pointer over the chart              ->  chart::ChartReadout (reads the last redraw's values;
//                                            changes no control and redraws nothing)
//   right button on the chart            ->  chart::ChartMenu (its copies: chartclipboard.h;
//   (or Menu, Shift+F10, F10)                its 显示启动过程: the read-out's path layer)
//   its menu's 闭合启动图                 ->  rules::closeStartingDiagram -> types into the fields
//                                            and leaves them, as a person would
//   its menu's 启动器设计…                ->  rules::openStarterSizing -> the sizing dialog, whose
//                                            写入主窗口 writes the fields the same way
//
// Controls are placed in twips; fitToScreen picks how many pixels a twip is on the screen the
// window opens on (15 twips a pixel wherever the window fits), before anything is placed.
//
// A slider written from code runs HScroll1_Change nested inside the write, and focus moved from
// code runs PARA1_LostFocus nested inside the move (also while the window waits for its activation
// to come back after a message box), so one user action sets off a short chain of handlings, each
// ending with a redraw; the canvas draws the pixels of the last one once the chain has ended.

#include "formcontrols.h"
#include "twips.h"

#include <QWidget>

class QLabel;

namespace toolkit {
class Picture;
class PushButton;
} // namespace toolkit

class FRMCURVE : public QWidget {
    Q_OBJECT

public:
    explicit FRMCURVE(QWidget* parent = nullptr);

    const rules::FormControls& controls() const { return form_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitToScreen();
    void createControls();
    void placeControls();
    void setTabOrder();
    void bindEvents();

    void Form_Load();
    void ONLYLINEARY_Click();
    void BTN_PRINT_Click();
    void logo_Click();

    rules::FormControls form_;
    std::array<QLabel*, chart::param::count> LBL_PARA{};
    QLabel* LBL_TITLE = nullptr;
    toolkit::PushButton* BTN_REDRAW = nullptr;
    toolkit::PushButton* BTN_PRINT = nullptr;
    toolkit::Picture* logo = nullptr;
    // How twips become pixels on the screen the window opens on.
    toolkit::TwipsScale scale_;
};
