#include "frmcurve.h"

#include "accessiblewindow.h"
#include "apptitle.h"
#include "chartlabellayer.h"
#include "chartmenu.h"
#include "chartreadout.h"
#include "leavechecks.h"
#include "messagebox.h"
#include "numbers.h"
#include "picture.h"
#include "pushbutton.h"
#include "redraw.h"
#include "startingdiagram.h"
#include "torquesliders.h"
#include "twips.h"
#include "windowprinter.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>

using chart::param::count;

namespace {

// The client area holds the bottom row, which ends 9870 twips down, with a margin below it.
constexpr int clientWidthTwips = 13515;
constexpr int clientHeightTwips = 9990;
constexpr QPoint outerPositionTwips(735, 1005);

// Room for the title bar and borders a window manager puts around the window, which is not known
// before the window is shown.
constexpr QMargins frameAllowance(8, 32, 8, 8);

template <typename Widget> Widget* named(Widget* widget, const QString& objectName) {
    widget->setObjectName(objectName);
    return widget;
}

QString indexed(const char* arrayName, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(arrayName)).arg(index);
}

// Labels of the parameters stand out from the window's face in the colours of a text field.
void styleAsParameterLabel(QLabel* label) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
}

QFont titleFont(const toolkit::TwipsScale& scale) {
    // A Song-style face standing in where 宋体 itself is not installed.
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN")});
    font.setPointSizeF(scale.points(15.75));
    font.setBold(true);
    return font;
}

// The maker's company, web address, e-mail and the release month, one per line of the box.
QString makerDetails() {
    return QStringList{QStringLiteral("Quorvane 电机教学软件工作室"),
                       QStringLiteral("https://www.example.com/quorvane"),
                       QStringLiteral("Email:quorvane@example.com"), QStringLiteral("2002 年 6 月")}
        .join(u'\r');
}

// The window's place: where it was laid out to open, if it fits there with its frame, else moved
// the least that puts it wholly into the available area.
QPoint placeInside(QPoint wanted, QSize outerSize, const QRect& available) {
    const auto within = [](int position, int size, int first, int length) {
        return std::max(first, std::min(position, first + length - size));
    };
    return {within(wanted.x(), outerSize.width(), available.left(), available.width()),
            within(wanted.y(), outerSize.height(), available.top(), available.height())};
}

} // namespace

FRMCURVE::FRMCURVE(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("FRMCURVE"));
    setWindowTitle(toolkit::applicationTitle);
    toolkit::announceAsWindow(staticMetaObject);
    // Every size, so that a dock or a task switcher need not blur a small one.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/quorvane/icon-%1.png").arg(size));
    setWindowIcon(icon);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    fitToScreen();

    createControls();
    placeControls();
    setTabOrder();
    bindEvents();

    Form_Load();
    form_.PARA1[0]->setFocus();
}

// On a screen whose available area, without panels, cannot hold the window, twips become fewer
// pixels, fonts included, so that the whole window is seen; elsewhere one pixel is 15 twips.
void FRMCURVE::fitToScreen() {
    const QPoint wanted = toolkit::twipsPoint(outerPositionTwips.x(), outerPositionTwips.y());
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available =
        screen ? screen->availableGeometry() : QRect(wanted, QSize(1, 1) * 4096);

    scale_ = toolkit::TwipsScale::fitting({clientWidthTwips, clientHeightTwips}, frameAllowance,
                                          available.size());
    setFixedSize(scale_.size(clientWidthTwips, clientHeightTwips));
    if (scale_.factor() < 1) {
        QFont smaller = font();
        smaller.setPointSizeF(scale_.points(smaller.pointSizeF()));
        setFont(smaller);
    }
    const QSize outerSize = size().grownBy(frameAllowance);
    move(placeInside(wanted, outerSize, available));
}

void FRMCURVE::createControls() {
    form_.window = this;
    for (int i = 0; i < count; ++i) {
        form_.PARA1[i] = named(new toolkit::TextField(this), indexed("PARA1", i));
        form_.PARA1[i]->setText(QString::fromUtf8(chart::initialTexts[i]));

        LBL_PARA[i] = named(new QLabel(QString::fromUtf8(chart::parameterCaptions[i]), this),
                            indexed("LBL_PARA", i));
        styleAsParameterLabel(LBL_PARA[i]);
        // The label names its field for assistive technology.
        LBL_PARA[i]->setBuddy(form_.PARA1[i]);
    }

    const std::array<int, 2> initialPositions = {2000, 500};
    const std::array<const char*, 2> sliderNames = {"λ1", "λ2"};
    for (int i = 0; i < 2; ++i) {
        auto* slider = named(new toolkit::Slider(this), indexed("HScroll1", i));
        slider->setRange(1, 3000);
        slider->setSingleStep(1);
        slider->setPageStep(100);
        slider->setValue(initialPositions[i]);
        slider->setAccessibleName(QString::fromUtf8(sliderNames[i]));
        // Both bounds as letting go would leave them, once the coupling has run.
        slider->setDragTip([this, i](int position) {
            const rules::BoundTexts bounds = rules::boundsOnRelease(form_, i, position);
            return QStringLiteral("λ1 = %1  λ2 = %2")
                .arg(QString::fromStdString(bounds.lambda1),
                     QString::fromStdString(bounds.lambda2));
        });
        form_.HScroll1[i] = slider;
    }

    form_.CURVE = named(new toolkit::Canvas(this), QStringLiteral("CURVE"));
    // Each redraw describes in words what it drew.
    form_.CURVE->setAccessibleName(QStringLiteral("启动特性曲线图"));
    form_.CURVE->setFocusPolicy(Qt::NoFocus);
    form_.readout = new chart::ChartReadout(*form_.CURVE);
    form_.labels = new chart::ChartLabelLayer(*form_.CURVE);
    form_.readout->menu().offerLabels(*form_.labels);
    form_.labels->followPath(form_.readout->pathLayer());

    form_.ONLYLINEARY =
        named(new QCheckBox(QStringLiteral("线性部分"), this), QStringLiteral("ONLYLINEARY"));
    BTN_REDRAW =
        named(new toolkit::PushButton(QStringLiteral("绘制"), this), QStringLiteral("BTN_REDRAW"));
    BTN_PRINT =
        named(new toolkit::PushButton(QStringLiteral("打印"), this), QStringLiteral("BTN_PRINT"));

    LBL_TITLE = named(new QLabel(toolkit::applicationTitle, this), QStringLiteral("LBL_TITLE"));
    LBL_TITLE->setFont(titleFont(scale_));
    LBL_TITLE->setAlignment(Qt::AlignCenter);

    logo = named(new toolkit::Picture(this), QStringLiteral("logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/quorvane/logo.png")));
    logo->setAccessibleName(QStringLiteral("关于"));
}

// Places and sizes in twips, from the top-left corner of the client area.
void FRMCURVE::placeControls() {
    auto& PARA1 = form_.PARA1;
    auto& HScroll1 = form_.HScroll1;
    const auto twipsRect = [this](int left, int top, int width, int height) {
        return scale_.rect(left, top, width, height);
    };
    const auto twipsPoint = [this](int left, int top) { return scale_.point(left, top); };

    logo->setGeometry(twipsRect(480, 0, 2175, 540));
    LBL_TITLE->move(twipsPoint(5820, 120)); // sizes itself to its text
    LBL_TITLE->adjustSize();
    form_.CURVE->setGeometry(twipsRect(480, 600, 12735, 8055));

    // The row of seven labelled fields under the canvas, labels above their fields.
    const std::array<int, 7> rowLefts = {720, 2040, 3240, 4440, 5640, 6840, 8040};
    for (int i = 0; i < 7; ++i) {
        LBL_PARA[i]->setGeometry(twipsRect(rowLefts[i], 8880, 1095, 255));
        PARA1[i]->setGeometry(twipsRect(rowLefts[i], 9120, 1095, 270));
    }
    form_.ONLYLINEARY->setGeometry(twipsRect(9960, 8880, 1095, 255));
    BTN_PRINT->setGeometry(twipsRect(11160, 9000, 735, 495));
    BTN_REDRAW->setGeometry(twipsRect(11880, 9000, 735, 495));

    // The bottom row: λ2 on the left half, λ1 on the right; these two labels size themselves.
    LBL_PARA[8]->move(twipsPoint(765, 9600));
    LBL_PARA[8]->adjustSize();
    PARA1[8]->setGeometry(twipsRect(1200, 9600, 615, 270));
    HScroll1[1]->setGeometry(twipsRect(1920, 9600, 4455, 255));
    LBL_PARA[7]->move(twipsPoint(7080, 9600));
    LBL_PARA[7]->adjustSize();
    PARA1[7]->setGeometry(twipsRect(7560, 9600, 615, 270));
    HScroll1[0]->setGeometry(twipsRect(8280, 9600, 4695, 255));
}

void FRMCURVE::setTabOrder() {
    const auto& PARA1 = form_.PARA1;
    const auto& HScroll1 = form_.HScroll1;
    const std::array<QWidget*, 14> focusOrder = {
        PARA1[0], PARA1[1], PARA1[2], PARA1[3],    BTN_REDRAW, form_.ONLYLINEARY, BTN_PRINT,
        PARA1[4], PARA1[5], PARA1[6], HScroll1[0], PARA1[7],   PARA1[8],          HScroll1[1],
    };
    for (std::size_t i = 0; i + 1 < focusOrder.size(); ++i)
        QWidget::setTabOrder(focusOrder[i], focusOrder[i + 1]);
}

void FRMCURVE::bindEvents() {
    connect(BTN_REDRAW, &toolkit::PushButton::clicked, this,
            [this] { chart::BTN_REDRAW_Click(form_); });
    connect(form_.ONLYLINEARY, &QCheckBox::clicked, this, &FRMCURVE::ONLYLINEARY_Click);
    connect(BTN_PRINT, &toolkit::PushButton::clicked, this, &FRMCURVE::BTN_PRINT_Click);
    connect(logo, &toolkit::Picture::clicked, this, &FRMCURVE::logo_Click);
    chart::ChartMenu& chartMenu = form_.readout->menu();
    connect(&chartMenu, &chart::ChartMenu::closeDiagramChosen, this,
            [this] { rules::closeStartingDiagram(form_); });
    connect(&chartMenu, &chart::ChartMenu::sizingChosen, this,
            [this] { rules::openStarterSizing(form_); });
    for (int i = 0; i < count; ++i)
        connect(form_.PARA1[i], &toolkit::TextField::left, this,
                [this, i] { rules::PARA1_LostFocus(form_, i); });
    // Bound after the initial positions are set, so that setting them raised nothing.
    for (int i = 0; i < 2; ++i)
        connect(form_.HScroll1[i], &QScrollBar::valueChanged, this,
                [this, i] { rules::HScroll1_Change(form_, i); });

    // A screen reader hears each slider as the bound its field shows, not as a raw position.
    const std::array<int, 2> boundFields = {chart::param::lambda1, chart::param::lambda2};
    for (int i = 0; i < 2; ++i) {
        toolkit::Slider* slider = form_.HScroll1[i];
        toolkit::TextField* field = form_.PARA1[boundFields[i]];
        const auto describe = [slider, field] {
            slider->setAccessibleDescription(
                QStringLiteral("%1 = %2").arg(slider->accessibleName(), field->text()));
        };
        describe();
        connect(field, &QLineEdit::textChanged, slider, describe);
    }
}

// Without a window manager nothing else gives a new window the keyboard.
void FRMCURVE::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        activateWindow();
}

void FRMCURVE::Form_Load() {
    form_.CURVE->setPixelUnits();
    form_.CURVE->setScaleHeight(1200);
    form_.CURVE->setScaleWidth(1200);
    chart::BTN_REDRAW_Click(form_);
}

void FRMCURVE::ONLYLINEARY_Click() {
    chart::BTN_REDRAW_Click(form_);
}

// A print that fails is cancelled inside and says nothing; the window is only read, and the chart
// goes to paper as it stands, not redrawn. The job goes on without the window, which answers
// meanwhile; a press while an earlier job is still under way is dropped.
void FRMCURVE::BTN_PRINT_Click() {
    static_cast<void>(toolkit::printWindowOnDefaultPrinter(*this));
}

void FRMCURVE::logo_Click() {
    toolkit::showMessage(this, makerDetails());
}
