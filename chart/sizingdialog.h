#pragma once

// 启动器设计: a modal dialog over the window that sizes the starter for a workshop. It takes the
// window's λ and Sm and the switching torques, the load and the motor's rating, and 计算 shows the
// closed diagram's stages (N = ⌈N*⌉, q', λ2', λ1 kept) in ohms, amperes, seconds and kilojoules,
// with a plot of the start against time. It changes nothing in the window itself: 写入主窗口
// hands the closed diagram to whoever opened it (writeChosen), which writes the window through
// its rules and closes the dialog.
//
// A field that is not a number in its range gets a box naming it, its text selected, and nothing
// is computed; the results shown are then cleared, so that what is shown and copied always
// belongs to the texts as they stand.

#include "startersizing.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QTableView;

namespace toolkit {
class Canvas;
class PushButton;
} // namespace toolkit

namespace chart {

class SizingTableModel;
class SizingPlotLayer;

// What the dialog opens with: the window's λ and Sm (none where their texts are no number) and
// the texts of its λ1 and λ2.
struct SizingStart {
    std::optional<double> lambda;
    std::optional<double> Sm;
    QString lambda1;
    QString lambda2;
};

class StarterSizingDialog : public QDialog {
    Q_OBJECT

public:
    // The dialog's fields, in their order on the dialog and in the checks.
    enum Field { lambda1, lambda2, load, ratedPower, speed, inertia, voltage, current, count };
    static const std::array<QString, count> fieldNames;

    StarterSizingDialog(QWidget* parent, const SizingStart& start);
    ~StarterSizingDialog() override;

    QLineEdit& field(Field which) const { return *fields_[which]; }
    // The last 计算's results, none before it or after a field was refused.
    const std::optional<StarterSizing>& sizing() const { return sizing_; }

    // The buttons' work.
    void calculate();
    void copyData();
    void writeToWindow();

    // A field's text refused: the box says why over the dialog, then the field has the focus with
    // its text selected for typing over.
    void refuse(Field which, const QString& why);

signals:
    // 写入主窗口 with every field in range: the closed diagram and λ1 for the window.
    void writeChosen(const chart::ClosedDiagram& closed, double lambda1);

private:
    std::optional<StarterSizing> computed();
    void showResults();
    void drawPlot();
    void clearResults();

    SizingStart start_;
    std::array<QLineEdit*, count> fields_{};
    toolkit::PushButton* calculate_;
    QTableView* table_;
    std::unique_ptr<SizingTableModel> model_;
    QLabel* summary_;
    toolkit::Canvas* plot_;
    SizingPlotLayer* plotTexts_;
    std::optional<StarterSizing> sizing_;
};

} // namespace chart
