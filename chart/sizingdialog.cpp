/*
 * Turns the texts typed in the dialog into a sized starter, shown as a table, a line of figures
 * and a plot. calculate() runs computed(), which reads the fields and lets sizeStarter judge them;
 * it returns a result, or nothing once the problem is reported. The result lives in sizing_, and
 * showResults() has to follow each change of it, because the table's model keeps only its address.
 * Copying and writing to the window calculate anew first. A resized canvas calls drawPlot() by
 * itself, from the same sizing_.
 */
#include "sizingdialog.h"

#include "canvas.h"
#include "canvaslayer.h"
#include "chartcolours.h"
#include "labelplacement.h"
#include "messagebox.h"
#include "numbers.h"
#include "pushbutton.h"
#include "sizingplot.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <new>
#include <span>

namespace chart {

// Indexed by Field, so the order has to follow the enum: the same entry labels a field, names it
// to a screen reader and stands in the messages of problemText().
const std::array<QString, StarterSizingDialog::count> StarterSizingDialog::fieldNames = {
    QStringLiteral("上切换转矩 λ1"),       QStringLiteral("下切换转矩 λ2"),
    QStringLiteral("负载转矩 TL/Tn"),      QStringLiteral("额定功率 Pn/kW"),
    QStringLiteral("同步转速 n0/(r/min)"), QStringLiteral("转动惯量 J/(kg·m²)"),
    QStringLiteral("转子开路电压 E20/V"),  QStringLiteral("转子额定电流 I2n/A"),
};

// The stages as the table shows them: one row each in the order the motor passes them, the
// figures to four significant digits.
class SizingTableModel : public QAbstractTableModel {
public:
    // Borrows the sizing, null for none. The reset is needed even when the address is the one
    // already held: the dialog puts each new result in the same place, and its number of stages
    // may differ.
    void show(const StarterSizing* sizing) {
        beginResetModel();
        sizing_ = sizing;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() || !sizing_ ? 0 : static_cast<int>(sizing_->stages.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!sizing_ || !index.isValid())
            return {};
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole)
            return {};
        const SizedStage& stage = sizing_->stages[static_cast<std::size_t>(index.row())];
        if (index.column() == 0)
            return QString::number(stage.stage);
        // sizingRow() is indexed by the columns of sizingColumns(), so the two must keep one
        // order, with the stage's number at 0.
        return fourSignificant(sizingRow(stage)[static_cast<std::size_t>(index.column())]);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
            section >= static_cast<int>(columns_.size()))
            return {};
        return QString::fromStdString(columns_[static_cast<std::size_t>(section)]);
    }

private:
    const StarterSizing* sizing_ = nullptr;
    std::vector<std::string> columns_ = sizingColumns();
};

// The plot's texts over its lines: the scales, the axes' names and the switches' numbers.
class SizingPlotLayer : public toolkit::CanvasLayer {
public:
    using CanvasLayer::CanvasLayer;

    void show(std::vector<ChartLabel> texts) {
        texts_ = std::move(texts);
        update();
    }

protected:
    // Anchors stay in plot units and become widget positions at each painting, so the texts follow
    // a resize without being made again.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (const ChartLabel& text : texts_) {
            painter.setPen(text.colour);
            painter.drawText(textFrame(toWidget(text.anchor), text.alignment), text.alignment,
                             text.text);
        }
    }

private:
    std::vector<ChartLabel> texts_;
};

namespace {

// The canvas's image is made afresh, blank, whenever the layout resizes it; the plot is drawn
// into it again.
class PlotCanvas : public toolkit::Canvas {
public:
    using Canvas::Canvas;
    std::function<void()> redraw;

protected:
    // The base class goes first: it provides the new blank image, and a plot drawn earlier would
    // be lost with the old one. The callback is empty until the dialog has set it.
    void resizeEvent(QResizeEvent* event) override {
        Canvas::resizeEvent(event);
        if (redraw)
            redraw();
    }
};

QString mustBePositive(const QString& field) {
    return QStringLiteral("「%1」须为大于 0 的数,请重新输入").arg(field);
}

using Field = StarterSizingDialog::Field;

// The box's text, and the dialog's field it names (none for the window's own λ and Sm).
std::pair<QString, std::optional<Field>> problemText(SizingProblem problem, double lambda,
                                                     std::optional<double> closedLambda2) {
    const auto& names = StarterSizingDialog::fieldNames;
    switch (problem) {
    // λ and Sm belong to the window, so these problems carry no field, and computed() shows the
    // box without moving the focus.
    case SizingProblem::lambdaNoValue:
        return {QStringLiteral("主窗口的「过载倍数」不是大于 0 的数,请先在主窗口改正"), {}};
    case SizingProblem::SmNoValue:
        return {QStringLiteral("主窗口的「转差率Sm」不是大于 0 的数,请先在主窗口改正"), {}};
    case SizingProblem::lambdaBelowRated:
        return {QStringLiteral("主窗口的过载倍数 λ 小于 1:电动机达不到额定转矩,无法确定额定"
                               "转差率,请先在主窗口改正"),
                {}};
    case SizingProblem::lambda1NoValue:
        return {mustBePositive(names[Field::lambda1]), Field::lambda1};
    case SizingProblem::lambda1AboveOverload:
        return {QStringLiteral("「%1」不能大于过载倍数 λ = %2,请重新输入")
                    .arg(names[Field::lambda1], fourSignificant(lambda)),
                Field::lambda1};
    case SizingProblem::lambda1NoStage:
        return {QStringLiteral("「%1」不大于电动机不串电阻时的堵转转矩(Sm·x(λ1) ≥ 1),无需启动级,"
                               "请重新输入")
                    .arg(names[Field::lambda1]),
                Field::lambda1};
    case SizingProblem::lambda2NoValue:
        return {mustBePositive(names[Field::lambda2]), Field::lambda2};
    case SizingProblem::lambda2NotBelow1:
        return {QStringLiteral("「%1」须小于上切换转矩 λ1,请重新输入").arg(names[Field::lambda2]),
                Field::lambda2};
    case SizingProblem::lambda2TooClose:
        return {QStringLiteral("「%1」与 λ1 太接近:所需级数超过 32767,请重新输入")
                    .arg(names[Field::lambda2]),
                Field::lambda2};
    // The upper bound is λ2' of the closed diagram, not the λ2 typed in. Its figure is given where
    // the diagram could be closed, otherwise only the symbol.
    case SizingProblem::loadOutOfRange: {
        const QString below = closedLambda2
                                  ? QStringLiteral("λ2' = %1").arg(fourSignificant(*closedLambda2))
                                  : QStringLiteral("λ2'");
        return {QStringLiteral("「%1」须为不小于 0 且小于 %2 的数,请重新输入")
                    .arg(names[Field::load], below),
                Field::load};
    }
    case SizingProblem::ratedPowerNoValue:
        return {mustBePositive(names[Field::ratedPower]), Field::ratedPower};
    case SizingProblem::synchronousSpeedNoValue:
        return {mustBePositive(names[Field::speed]), Field::speed};
    case SizingProblem::inertiaNoValue:
        return {mustBePositive(names[Field::inertia]), Field::inertia};
    case SizingProblem::rotorVoltageNoValue:
        return {mustBePositive(names[Field::voltage]), Field::voltage};
    case SizingProblem::ratedRotorCurrentNoValue:
        return {mustBePositive(names[Field::current]), Field::current};
    case SizingProblem::beyondRange:
        return {QStringLiteral("结果超出数值范围,请检查「%1」「%2」与「%3」")
                    .arg(names[Field::ratedPower], names[Field::speed], names[Field::inertia]),
                Field::ratedPower};
    }
    return {};
}

// Room for the title bar and borders a window manager puts around the dialog.
constexpr QMargins frameAllowance(8, 32, 8, 8);
constexpr QSize preferredSize(960, 560);

} // namespace

// plot_ must be initialised before plotTexts_, which is laid over it; the order of the members in
// the class decides that, not the order written here. Nothing is calculated on opening.
StarterSizingDialog::StarterSizingDialog(QWidget* parent, const SizingStart& start)
    : QDialog(parent)
    , start_(start)
    , calculate_(new toolkit::PushButton(QStringLiteral("计算"), this))
    , table_(new QTableView(this))
    , model_(std::make_unique<SizingTableModel>())
    , summary_(new QLabel(this))
    , plot_(new PlotCanvas(this))
    , plotTexts_(new SizingPlotLayer(*plot_)) {
    setObjectName(QStringLiteral("SIZING_DIALOG"));
    setWindowTitle(QStringLiteral("启动器设计"));
    setModal(true);

    // In the order of Field. λ1 and λ2 come as the window's texts, not as numbers, so even an
    // unreadable one appears unchanged and is judged only on calculating.
    const std::array<QString, count> openingTexts = {
        start.lambda1,          start.lambda2,       QStringLiteral("0.3"), QStringLiteral("22"),
        QStringLiteral("1000"), QStringLiteral("3"), QStringLiteral("200"), QStringLiteral("70")};
    auto* fieldsGrid = new QGridLayout;
    for (int i = 0; i < count; ++i) {
        auto* edit = new QLineEdit(openingTexts[static_cast<std::size_t>(i)], this);
        edit->setObjectName(QStringLiteral("SIZING_FIELD_%1").arg(i));
        edit->setAccessibleName(fieldNames[static_cast<std::size_t>(i)]);
        auto* label = new QLabel(fieldNames[static_cast<std::size_t>(i)], this);
        label->setBuddy(edit);
        // Four fields a row, each taking two grid columns: i = 5 gives row 1 and column 2, so its
        // label is in column 2 and its edit in column 3.
        const int row = i / 4;
        const int column = (i % 4) * 2;
        fieldsGrid->addWidget(label, row, column, Qt::AlignRight);
        fieldsGrid->addWidget(edit, row, column + 1);
        fields_[static_cast<std::size_t>(i)] = edit;
    }
    const auto known = [](std::optional<double> value) {
        const std::optional<std::string> text = value ? numbers::doubleText(*value) : std::nullopt;
        return text ? QString::fromStdString(*text) : QStringLiteral("—");
    };
    auto* motor = new QLabel(QStringLiteral("主窗口:过载倍数 λ = %1,转差率 Sm = %2")
                                 .arg(known(start.lambda), known(start.Sm)),
                             this);
    motor->setObjectName(QStringLiteral("SIZING_MOTOR"));

    auto* write = new toolkit::PushButton(QStringLiteral("写入主窗口"), this);
    auto* copy = new toolkit::PushButton(QStringLiteral("复制数据"), this);
    auto* close = new toolkit::PushButton(QStringLiteral("关闭"), this);
    calculate_->setObjectName(QStringLiteral("BTN_CALCULATE"));
    write->setObjectName(QStringLiteral("BTN_WRITE"));
    copy->setObjectName(QStringLiteral("BTN_COPY"));
    close->setObjectName(QStringLiteral("BTN_CLOSE"));
    calculate_->setDefault(true);
    connect(calculate_, &QPushButton::clicked, this, &StarterSizingDialog::calculate);
    connect(write, &QPushButton::clicked, this, &StarterSizingDialog::writeToWindow);
    connect(copy, &QPushButton::clicked, this, &StarterSizingDialog::copyData);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(motor, 1);
    for (QPushButton* button :
         {static_cast<QPushButton*>(calculate_), static_cast<QPushButton*>(write),
          static_cast<QPushButton*>(copy), static_cast<QPushButton*>(close)})
        buttons->addWidget(button);

    table_->setObjectName(QStringLiteral("SIZING_TABLE"));
    table_->setAccessibleName(QStringLiteral("各级数据"));
    table_->setModel(model_.get());
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setMinimumHeight(120);

    summary_->setObjectName(QStringLiteral("SIZING_SUMMARY"));
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    plot_->setObjectName(QStringLiteral("SIZING_PLOT"));
    plot_->setAccessibleName(QStringLiteral("启动过程曲线"));
    plot_->setAccessibleDescription(QStringLiteral("尚未计算"));
    plot_->setMinimumHeight(170);
    // 1200 units each way are the units PlotFrame is laid out in, so sizingPlot() needs no pixel
    // size.
    plot_->setScaleHeight(1200);
    plot_->setScaleWidth(1200);
    // The cast holds because plot_ was made as a PlotCanvas above. A resize before the first
    // calculation finds sizing_ empty, and drawPlot() then only clears.
    static_cast<PlotCanvas*>(plot_)->redraw = [this] { drawPlot(); };

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fieldsGrid);
    layout->addLayout(buttons);
    layout->addWidget(table_, 3);
    layout->addWidget(summary_);
    layout->addWidget(plot_, 4);

    // As large as suits the table and the plot, within the screen the window is on.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available =
        screen ? screen->availableGeometry().size().shrunkBy(frameAllowance) : preferredSize;
    // The layout's minimum hint is itself cut to the screen, so raising the size to it cannot pass
    // the edge. A screen area of 800 x 600 leaves 784 x 560 after the frame; a hint of 850 x 400
    // then counts as 784 x 400, and the size asked for is 784 x 560.
    resize(preferredSize.boundedTo(available).expandedTo(minimumSizeHint().boundedTo(available)));
    fields_[lambda1]->setFocus();
}

// Defined here, where SizingTableModel is complete: unique_ptr needs the whole type to delete it,
// and the header only declares the name.
StarterSizingDialog::~StarterSizingDialog() = default;

// Gives a sizing, or nothing after clearing the old results and showing why. On success sizing_ is
// left for calculate() to set.
std::optional<StarterSizing> StarterSizingDialog::computed() {
    // A text that is no number goes on as NaN instead of being refused here, so sizeStarter()
    // alone decides which problem is reported.
    std::array<double, count> values{};
    for (int i = 0; i < count; ++i)
        values[static_cast<std::size_t>(i)] =
            numbers::strictNumber(fields_[static_cast<std::size_t>(i)]->text().toStdString())
                .value_or(std::nan(""));
    const double nan = std::nan("");
    // Filled by position, with doubles throughout, so a swapped pair would still compile; the
    // order must be that of SizingInputs.
    const SizingInputs inputs{start_.lambda.value_or(nan),
                              start_.Sm.value_or(nan),
                              values[lambda1],
                              values[lambda2],
                              values[load],
                              values[ratedPower],
                              values[speed],
                              values[inertia],
                              values[voltage],
                              values[current]};
    const std::variant<StarterSizing, SizingProblem> result = sizeStarter(inputs);
    if (const auto* sizing = std::get_if<StarterSizing>(&result))
        return *sizing;
    // Worked out for the message about the load, which names λ2' as its bound. Closing the diagram
    // can fail on the same inputs, and the bound then stays empty.
    std::optional<double> closedLambda2;
    const auto closing = closeDiagram(inputs.lambda, inputs.Sm, inputs.lambda1, inputs.lambda2);
    if (const auto* closed = std::get_if<ClosedDiagram>(&closing))
        closedLambda2 = closed->lambda2;
    const auto [text, field] =
        problemText(std::get<SizingProblem>(result), inputs.lambda, closedLambda2);
    // The results go before the box is shown, so that figures of earlier texts do not stand behind
    // a message about the new ones.
    clearResults();
    if (field)
        refuse(*field, text);
    else
        toolkit::showMessage(this, text);
    return std::nullopt;
}

// The focus is set after the box, since a box opened later would take it from the field. The
// results are left alone here: computed() has already cleared them, and another caller keeps what
// is shown.
void StarterSizingDialog::refuse(Field which, const QString& why) {
    toolkit::showMessage(this, why);
    QLineEdit* named = fields_[static_cast<std::size_t>(which)];
    named->setFocus(Qt::OtherFocusReason);
    named->selectAll();
}

// On a refusal computed() has already emptied sizing_. copyData() and writeToWindow() rely on
// that: after this call an empty sizing_ means refused and reported.
void StarterSizingDialog::calculate() {
    std::optional<StarterSizing> sizing = computed();
    if (!sizing)
        return;
    sizing_ = std::move(sizing);
    showResults();
}

// Calculates first, so that edits made since the last 计算 are in the copy.
void StarterSizingDialog::copyData() {
    calculate();
    if (!sizing_)
        return;
    // Tens of thousands of stages are megabytes of text; without the memory for it nothing is
    // copied and the clipboard keeps what it had.
    try {
        QApplication::clipboard()->setText(QString::fromStdString(sizingTable(*sizing_)));
    } catch (const std::bad_alloc&) {
    }
}

// The closed diagram is passed as a reference into sizing_, so a directly connected slot that
// makes the dialog calculate again must copy it beforehand.
void StarterSizingDialog::writeToWindow() {
    calculate();
    if (sizing_)
        emit writeChosen(sizing_->closed, sizing_->inputs.lambda1);
}

// Goes through showResults() so that the model gets a null pointer at once instead of keeping the
// address of a destroyed value.
void StarterSizingDialog::clearResults() {
    sizing_.reset();
    showResults();
}

void StarterSizingDialog::showResults() {
    model_->show(sizing_ ? &*sizing_ : nullptr);
    QStringList figures;
    if (sizing_)
        for (const SizingFigure& figure : sizingFigures(*sizing_))
            figures << QStringLiteral("%1 = %2").arg(
                QString::fromUtf8(figure.name), figure.whole ? QString::number(figure.value, 'f', 0)
                                                             : fourSignificant(figure.value));
    summary_->setText(figures.join(QStringLiteral("   ")));
    drawPlot();
}

// Runs after each change of the results and at each resize of the canvas, when the image is blank
// again and the trace has to be taken for the new width.
void StarterSizingDialog::drawPlot() {
    plot_->clear();
    if (!sizing_) {
        plotTexts_->show({});
        plot_->setAccessibleDescription(QStringLiteral("尚未计算"));
        return;
    }
    const SizingPlot plot = sizingPlot(*sizing_, startTrace(*sizing_, plot_->width()));
    // Painted from back to front: the thin grid, the current, the speed, then the dots, so that no
    // line crosses a switch's mark.
    plot_->setPenWidth(1);
    for (const PlotLine& line : plot.grid)
        plot_->line(line.from, line.to, line.colour);
    plot_->setPenWidth(2);
    // The first point only places the pen and the rest make the line. front() and subspan(1) both
    // need at least one point, hence the early return.
    const auto drawCurve = [this](const std::vector<QPointF>& points, const QColor& colour) {
        if (points.empty())
            return;
        plot_->setPenPosition(points.front());
        plot_->polylineTo(std::span(points).subspan(1), colour);
    };
    drawCurve(plot.current, colour::darkRed);
    drawCurve(plot.speed, colour::darkBlue);
    plot_->setPenWidth(6);
    for (const QPointF& dot : plot.dots)
        plot_->line(dot, dot, colour::darkMagenta);
    plotTexts_->show(plot.texts);
    plot_->setAccessibleDescription(plot.description);
}

} // namespace chart
