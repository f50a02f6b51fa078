// Reading the chart in the real window with real pointer events: the read-out beside the pointer,
// the menu on the right button and what it puts on the clipboard, the slider's bound while its
// thumb is dragged. None of it may change a control, redraw, or reach the canvas's image or the
// printed page.

#include "windowfixture.h"

#include "canvaslayer.h"
#include "chartlabellayer.h"
#include "chartmath.h"
#include "chartreadout.h"
#include "floatingtip.h"
#include "numbers.h"
#include "startingpathlayer.h"
#include "windowprinter.h"

#include <QAccessible>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

struct ReadoutWindow : WindowFixture {
    toolkit::Canvas& canvas() const { return *form().CURVE; }
    const toolkit::FloatingTip& tip() const { return form().readout->tip(); }

    void pointAt(double x, double y) const { QTest::mouseMove(&canvas(), pixelOf(x, y)); }
    void pointAt(QPointF plot) const { pointAt(plot.x(), plot.y()); }

    // Moves the pointer onto the title, off the chart.
    void pointAway() const {
        QWidget* title = window->findChild<QWidget*>(QStringLiteral("LBL_TITLE"));
        QTest::mouseMove(title, title->rect().center());
    }

    // Right-clicks the chart and picks the item with a click, as a person would. The click goes
    // to the window, so that Qt turns it into the context-menu event as it does a real one.
    void chooseFromMenu(const QString& item) const {
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                          canvas().mapTo(window.get(), pixelOf(900, 900)));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QStringList items;
        for (const QAction* action : menu->actions())
            items << action->text();
        // The separators have no text.
        QCOMPARE(items, (QStringList{"复制图表", "复制窗口图像", "复制数据", "", "显示启动过程",
                                     "闭合启动图", "启动器设计…", "", "坐标标注"}));
        QAction* chosen = menu->actions().at(items.indexOf(item));
        labelsItemChecked = menu->actions().constLast()->isChecked();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // The canvas as the screen shows it, with what lies over its image.
    QImage onScreen() const {
        return canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The widget pixels of the plot area, a pixel inside its lines so that the axes' ends and
    // the grid's edges, which the labels keep clear of, stay outside it too.
    QRect plotAreaPixels() const {
        const QPoint topLeft = pixelOf(100, 100) + QPoint(1, 1);
        const QPoint bottomRight = pixelOf(1100, 1100) - QPoint(1, 1);
        return {topLeft, bottomRight};
    }

    mutable bool labelsItemChecked = false;

    void enter(int index, const QString& text) const {
        typeInto(index, text);
        pressKey(Qt::Key_Tab);
    }

    // What 复制图表 put on the clipboard: the image and the SVG.
    std::pair<QImage, QByteArray> copiedChart() const {
        QGuiApplication::clipboard()->clear();
        chooseFromMenu(QStringLiteral("复制图表"));
        const QMimeData* data = nullptr;
        [&] {
            QTRY_VERIFY((data = QGuiApplication::clipboard()->mimeData()) && data->hasImage());
        }();
        if (!data)
            return {};
        return {qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32),
                data->data(QStringLiteral("image/svg+xml"))};
    }

    // Where the layers on show draw, on a transparent image of `size` device pixels.
    QImage layersAlone(QSize size, qreal ratio) const {
        QImage ink(size, QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        ink.setDevicePixelRatio(ratio);
        QPainter painter(&ink);
        for (QWidget* layer :
             canvas().findChildren<toolkit::CanvasLayer*>(Qt::FindDirectChildrenOnly))
            if (!layer->isHidden())
                layer->render(&painter, layer->pos(), QRegion(), QWidget::RenderFlags());
        return ink;
    }

    QStringList copiedTableLines() const {
        QGuiApplication::clipboard()->clear();
        chooseFromMenu(QStringLiteral("复制数据"));
        QString table;
        [&] { QTRY_VERIFY(!(table = QGuiApplication::clipboard()->text()).isEmpty()); }();
        if (table.endsWith(u'\n'))
            table.chop(1);
        // The rows, without the grading below them.
        const QStringList lines = table.split(u'\n');
        return lines.mid(0, lines.indexOf(QString()));
    }
};

QString doubleText(double value) {
    return QString::fromStdString(*numbers::doubleText(value));
}

// The table's cell for the slip at which stage sk gives μ on its stable branch: empty where there
// is none.
QString slipText(double lambda, double sk, double mu) {
    const std::optional<double> slip = chart::stableBranchSlip(lambda, sk, mu);
    return slip ? doubleText(*slip) : QString();
}

// Where a stage of the initial texts (λ = 2) peaks, and where it passes at slip s.
QPointF peakOf(double sk) {
    return {chart::plotX(chart::peakTorque(2, sk)), chart::plotY(sk)};
}

QPointF onStage(double sk, double s) {
    return {chart::plotX(chart::klossTorque(2, s, sk)), chart::plotY(s)};
}

} // namespace

class TestReadout : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readoutBesideThePointer_data();
    void readoutBesideThePointer();
    void readoutDescribesTheLastRedraw();
    void menuCopiesTheChart_data();
    void menuCopiesTheChart();
    void menuCopiesTheChartAsSvg_data();
    void menuCopiesTheChartAsSvg();
    void menuCopiesTheWindowImage();
    void menuCopiesTheTable();
    void labelsStandInTheMargins_data();
    void labelsStandInTheMargins();
    void labelsHideAndShowFromTheMenu();
    void curvesNamedOnTheChart_data();
    void curvesNamedOnTheChart();
    void noteStandsClearOfTheLabels_data();
    void noteStandsClearOfTheLabels();
    void dragTipTellsWhatTheReleaseGives_data();
    void dragTipTellsWhatTheReleaseGives();
};

void TestReadout::init() {
    leaveTheDesktopAsFound();
}

void TestReadout::cleanup() {
    leaveTheDesktopAsFound();
}

// The pattern's T and s, where it names a stage, are a point of that stage's curve, given to the
// read-out's digits.
void TestReadout::readoutBesideThePointer_data() {
    QTest::addColumn<QPointF>("plot");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("sk"); // 0: no stage
    QTest::newRow("first stage's peak, s = 0.16")
        << peakOf(0.16) << "^第 1 级  sk = 0\\.1600  T = (\\d\\.\\d{3})  s = (0\\.1\\d\\d)  稳定段$"
        << 0.16;
    QTest::newRow("first stage beyond its peak")
        << onStage(0.16, 0.5)
        << "^第 1 级  sk = 0\\.1600  T = (\\d\\.\\d{3})  s = (0\\.\\d{3})  不稳定段$" << 0.16;
    QTest::newRow("far from every curve")
        << QPointF(940, 1000) << "^T = 2\\.\\d{3}  s = 0\\.\\d{3}  n/n₀ = 0\\.\\d{3}$" << 0.0;
}

void TestReadout::readoutBesideThePointer() {
    QFETCH(QPointF, plot);
    QFETCH(QString, pattern);
    QFETCH(double, sk);
    ReadoutWindow w;
    const QImage chartBefore = w.canvas().image();
    const QImage pageBefore = toolkit::printedWindowImage(*w.window);
    const QStringList textsBefore = w.texts();
    const QString focusBefore = w.focusName();
    w.startCounting();

    w.pointAt(plot.x(), plot.y());
    QTRY_VERIFY(w.tip().isVisible());
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(w.tip().text());
    QVERIFY2(match.hasMatch(), qPrintable(w.tip().text()));
    if (sk > 0) {
        // Both are rounded: T to its last digit, s to its third decimal.
        const double T = match.captured(1).toDouble();
        const double s = match.captured(2).toDouble();
        const double atLess = chart::klossTorque(2, s - 0.0005, sk);
        const double atMore = chart::klossTorque(2, s + 0.0005, sk);
        QVERIFY2(T >= std::min(atLess, atMore) - 0.0005 && T <= std::max(atLess, atMore) + 0.0005,
                 qPrintable(w.tip().text()));
    }
    // A screen reader reads the same text.
    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(const_cast<toolkit::FloatingTip*>(&w.tip()));
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), w.tip().text());

    // Hovering changed nothing: not the image, not the page, no control, no redraw.
    QCOMPARE(w.canvas().image(), chartBefore);
    QCOMPARE(toolkit::printedWindowImage(*w.window), pageBefore);
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(w.focusName(), focusBefore);
    QCOMPARE(w.redraws.count(), 0);
    QVERIFY(w.messages.texts().isEmpty());

    w.pointAway();
    QTRY_VERIFY(!w.tip().isVisible());
    QCOMPARE(w.canvas().image(), chartBefore);
}

void TestReadout::readoutDescribesTheLastRedraw() {
    ReadoutWindow w;
    // q typed but not yet drawn: the chart still has q = 1.6, sk = 0.16.
    w.typeInto(chart::param::ratio, QStringLiteral("2"));
    w.startCounting();
    w.pointAt(peakOf(0.16));
    QTRY_VERIFY(w.tip().isVisible());
    QVERIFY2(w.tip().text().startsWith(QStringLiteral("第 1 级  sk = 0.1600  ")),
             qPrintable(w.tip().text()));
    QCOMPARE(w.field(chart::param::ratio)->text(), QStringLiteral("2"));
    QCOMPARE(w.redraws.count(), 0);

    // Drawn by the redraw button: the first stage now peaks at sk = 0.2.
    QWidget* redraw = w.window->findChild<QWidget*>(QStringLiteral("BTN_REDRAW"));
    QTest::mouseClick(redraw, Qt::LeftButton);
    QTRY_VERIFY(w.redraws.count() > 0);
    w.pointAt(peakOf(0.2));
    QTRY_VERIFY(w.tip().text().startsWith(QStringLiteral("第 1 级  sk = 0.2000  ")));
}

void TestReadout::menuCopiesTheChart_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("labelsShown");
    QTest::newRow("device pixel ratio 1") << qreal(1) << true;
    QTest::newRow("device pixel ratio 1, labels hidden") << qreal(1) << false;
    QTest::newRow("device pixel ratio 2") << qreal(2) << true;
}

// 复制图表 gives the chart as shown, without the rest of the window, at twice the canvas's pixels:
// the chart drawn anew at that ratio by the canvas's own pen, where no layer draws pixel for pixel
// the chart the canvas draws at that ratio, not its screen image doubled, and the labels over it
// where the screen has them.
void TestReadout::menuCopiesTheChart() {
    QFETCH(qreal, ratio);
    QFETCH(bool, labelsShown);
    ReadoutWindow w;
    if (ratio != 1) {
        w.canvas().setDevicePixelRatio(ratio);
        QTest::mouseClick(w.window->findChild<QWidget*>(QStringLiteral("BTN_REDRAW")),
                          Qt::LeftButton);
    }
    if (!labelsShown)
        w.chooseFromMenu(QStringLiteral("坐标标注"));
    QTRY_COMPARE(w.form().labels->isVisible(), labelsShown);
    const QImage chart = w.canvas().image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(chart.size(), (QSizeF(w.canvas().size()) * ratio).toSize());
    const QImage screen = w.onScreen();
    const QStringList textsBefore = w.texts();
    w.startCounting();

    const auto [copied, svg] = w.copiedChart();
    QCOMPARE(copied.size(), chart.size() * 2);
    QVERIFY(!svg.isEmpty());
    QCOMPARE(w.canvas().image().convertToFormat(QImage::Format_RGB32), chart);
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(w.redraws.count(), 0);
    const QImage ink = w.layersAlone(copied.size(), 2 * ratio);

    // The chart the canvas itself draws at twice the ratio.
    w.canvas().setDevicePixelRatio(2 * ratio);
    QTest::mouseClick(w.window->findChild<QWidget*>(QStringLiteral("BTN_REDRAW")), Qt::LeftButton);
    QTRY_VERIFY(w.redraws.count() > 0);
    const QImage fine = w.canvas().image().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(fine.size(), copied.size());
    const QImage doubled = chart.scaled(copied.size());
    int compared = 0;
    int curvePixels = 0;
    int unlikeDoubled = 0;
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x) {
            if (qAlpha(ink.pixel(x, y)) != 0)
                continue;
            ++compared;
            QVERIFY2(copied.pixel(x, y) == fine.pixel(x, y),
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            curvePixels += qGray(fine.pixel(x, y)) == 0;
            unlikeDoubled += copied.pixel(x, y) != doubled.pixel(x, y);
        }
    QVERIFY(compared > copied.width() * copied.height() * 9 / 10);
    QVERIFY(curvePixels > 10000);
    QVERIFY2(unlikeDoubled > 1000, qPrintable(QString::number(unlikeDoubled)));

    // The labels' ink where the screen has it: each pixel the layers change on the screen has
    // one the copy's layers draw within a pixel of its place at the copy's scale, and the other
    // way round; without the labels there is none.
    int screenInk = 0;
    int matched = 0;
    const int scale = copied.width() / screen.width();
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) == chart.pixel(x * chart.width() / screen.width(),
                                                  y * chart.height() / screen.height()))
                continue;
            ++screenInk;
            bool found = false;
            for (int dy = -scale; dy <= 2 * scale && !found; ++dy)
                for (int dx = -scale; dx <= 2 * scale && !found; ++dx) {
                    const QPoint at(x * scale + dx, y * scale + dy);
                    found = copied.rect().contains(at) && qAlpha(ink.pixel(at)) != 0;
                }
            matched += found;
        }
    if (!labelsShown || ratio != 1) {
        QCOMPARE(screenInk > 0, labelsShown);
        return;
    }
    QVERIFY(screenInk > 500);
    QVERIFY2(matched >= screenInk * 97 / 100,
             qPrintable(QStringLiteral("%1 of %2").arg(matched).arg(screenInk)));
    int copyInk = 0;
    int onScreen = 0;
    for (int y = 0; y < copied.height(); ++y)
        for (int x = 0; x < copied.width(); ++x) {
            if (qAlpha(ink.pixel(x, y)) < 128)
                continue;
            ++copyInk;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const QPoint at(x / scale + dx, y / scale + dy);
                    found = screen.rect().contains(at) && screen.pixel(at) != chart.pixel(at);
                }
            onScreen += found;
        }
    QVERIFY2(onScreen >= copyInk * 97 / 100,
             qPrintable(QStringLiteral("%1 of %2").arg(onScreen).arg(copyInk)));
}

void TestReadout::menuCopiesTheChartAsSvg_data() {
    QTest::addColumn<bool>("pathShown");
    QTest::newRow("initial texts") << false;
    QTest::newRow("path shown") << true;
}

// The same copy as SVG, from Qt's SVG generator: the tick values, the axes' names, the markers'
// names and the curves' names as text elements, the curves as lines through their points, and
// no picture.
void TestReadout::menuCopiesTheChartAsSvg() {
    QFETCH(bool, pathShown);
    ReadoutWindow w;
    if (pathShown)
        w.chooseFromMenu(QStringLiteral("显示启动过程"));
    const QByteArray svg = w.copiedChart().second;
    QXmlStreamReader reader(svg);
    QStringList texts;
    int curves = 0;
    int dashed = 0;
    int pictures = 0;
    // A text in more than one script, "转矩倍数 T/Tₙ", comes as one element per run, on one
    // baseline.
    std::vector<std::pair<QString, QString>> pieces; // baseline, text
    bool inDashedGroup = false;
    while (!reader.atEnd()) {
        if (!reader.readNext() || !reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name == u"g")
            inDashedGroup = reader.attributes().hasAttribute(QStringLiteral("stroke-dasharray"));
        if (name == u"text") {
            const QString y = reader.attributes().value(QStringLiteral("y")).toString();
            pieces.push_back({y, reader.readElementText()});
        }
        if (name == u"polyline" || name == u"path") {
            const QString points = reader.attributes().value(QStringLiteral("points")).toString() +
                                   reader.attributes().value(QStringLiteral("d")).toString();
            if (points.count(u',') >= 100) {
                ++curves;
                dashed += inDashedGroup;
            }
        }
        pictures += name == u"image";
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        QString run;
        for (std::size_t j = i; j < std::min(i + 3, pieces.size()); ++j) {
            if (pieces[j].first != pieces[i].first)
                break;
            run += pieces[j].second;
            texts << run.trimmed();
        }
    }
    for (const char* text : {"0", "1", "2", "3", "0.2", "0.4", "0.6", "0.8", "转差率 s", "n/n₀",
                             "转矩倍数 T/Tₙ", "λav", "λ1", "λ2", "λpr1", "λpr2", "4", "5", "6"})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    QCOMPARE(texts.contains(QStringLiteral("自然特性")), pathShown);
    // The six stage curves, each one or more lines through a hundred points and more, and with
    // the path the natural characteristic, dashed.
    QVERIFY2(curves >= 6, qPrintable(QString::number(curves)));
    QCOMPARE(dashed > 0, pathShown);
    QCOMPARE(pictures, 0);
}

void TestReadout::menuCopiesTheWindowImage() {
    ReadoutWindow w;
    const QImage page = toolkit::printedWindowImage(*w.window);
    QGuiApplication::clipboard()->clear();
    w.pointAt(peakOf(0.16)); // the read-out is not part of the window's image
    QTRY_VERIFY(w.tip().isVisible());

    w.chooseFromMenu(QStringLiteral("复制窗口图像"));
    QImage copied;
    QTRY_VERIFY(!(copied = QGuiApplication::clipboard()->image()).isNull());
    QCOMPARE(copied.size(), page.size());
    QCOMPARE(copied.convertToFormat(page.format()), page);
}

void TestReadout::menuCopiesTheTable() {
    ReadoutWindow w;
    const QStringList lines = w.copiedTableLines();
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[1].split(u'\t').mid(0, 7),
             (QStringList{"1", "0.16", "1.6", "0.6", doubleText(chart::klossTorque(2, 1, 0.16)),
                          slipText(2, 0.16, 2), slipText(2, 0.16, 0.5)}));

    // 线性部分 cuts the curves, not the starter.
    QCheckBox* onlyLinear = w.form().ONLYLINEARY;
    QTest::mouseClick(onlyLinear, Qt::LeftButton, {}, onlyLinear->rect().center());
    QTRY_VERIFY(onlyLinear->isChecked());
    QCOMPARE(w.copiedTableLines(), lines);

    // λ 'abc' drawn while its field keeps the focus: a slider moved by the wheel redraws, and no
    // curve is drawn, so the table has its header alone.
    w.typeInto(chart::param::lambda, QStringLiteral("abc"));
    w.startCounting();
    toolkit::Slider* slider = w.slider(1);
    QWheelEvent wheel(QPointF(slider->rect().center()),
                      slider->mapToGlobal(slider->rect().center()), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    QTRY_VERIFY(w.redraws.count() > 0);
    QCOMPARE(w.field(chart::param::lambda)->text(), QStringLiteral("abc"));
    QCOMPARE(w.copiedTableLines(), QStringList{lines[0]});
}

void TestReadout::labelsStandInTheMargins_data() {
    QTest::addColumn<int>("upperPosition");        // λ1's slider, 0 to leave it
    QTest::addColumn<QList<int>>("markerTorques"); // λav, λ1, λ2 in thousandths
    QTest::newRow("initial texts") << 0 << QList<int>{1000, 2000, 500};
    QTest::newRow("all three markers at λav") << 800 << QList<int>{1000, 1000, 1000};
    QTest::newRow("λ1 at the slider's end") << 3000 << QList<int>{1000, 3003, 333};
}

// The labels are drawn over the image in the margins, the lines' names beside them: inside the
// plot area, away from those names, the screen shows the canvas's image pixel for pixel; the
// markers' names stand above them in their colours, each beside its line; the image itself is
// the chart alone.
void TestReadout::labelsStandInTheMargins() {
    QFETCH(int, upperPosition);
    QFETCH(QList<int>, markerTorques);
    ReadoutWindow w;
    if (upperPosition != 0)
        w.slider(0)->setValue(upperPosition);
    QTRY_VERIFY(w.form().labels->isVisible());
    const QImage image = w.canvas().image().convertToFormat(QImage::Format_RGB32);
    QImage screen;
    QTRY_VERIFY((screen = w.onScreen()) != image); // the labels are painted
    QCOMPARE(screen.size(), image.size());

    // Inside the plot area only the names of the lines stand, each within its box; elsewhere
    // there the screen is the image.
    const QRect plot = w.plotAreaPixels();
    std::vector<QRect> nameBoxes;
    for (const chart::PlacedLabel& label : w.form().labels->placedLabels())
        if (label.kind != chart::LabelKind::margin)
            nameBoxes.emplace_back(QRect(w.pixelOf(label.box.left(), label.box.top()),
                                         w.pixelOf(label.box.right(), label.box.bottom()))
                                       .adjusted(-2, -2, 2, 2));
    QVERIFY(nameBoxes.size() >= 8); // λpr1, λpr2 and the six stages
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            if (std::none_of(nameBoxes.begin(), nameBoxes.end(),
                             [&](const QRect& box) { return box.contains(x, y); }))
                QVERIFY2(screen.pixel(x, y) == image.pixel(x, y),
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    // The margins hold the labels: the values, the names.
    const QRect below(0, w.pixelOf(0, 1152).y(), screen.width(), screen.height());
    QVERIFY(screen.copy(below) != image.copy(below));

    // A name's ink, anti-aliased into the grey background, is tinted towards its marker's one
    // channel: red for λav, green for λ1, blue for λ2; black and grey have none.
    const auto tint = [](QColor c, int channel) {
        const std::array<int, 3> rgb = {c.red(), c.green(), c.blue()};
        int others = 0;
        for (int k = 0; k < 3; ++k)
            if (k != channel)
                others = std::max(others, rgb[k]);
        return rgb[channel] - others;
    };
    for (int i = 0; i < 3; ++i) {
        const int x = w.pixelOf(100 + 0.3 * markerTorques[i], 0).x();
        int inked = 0;
        // Above the markers' round ends, which reach a pixel beyond y = 50, and within reach of
        // the line: the names of markers that stand together are set side by side.
        for (int px = std::max(0, x - 100); px <= std::min(screen.width() - 1, x + 100); ++px)
            for (int py = 0; py < w.pixelOf(0, 44).y(); ++py)
                if (tint(screen.pixelColor(px, py), i) > 40)
                    ++inked;
        QVERIFY2(inked > 3, qPrintable(QStringLiteral("marker %1 has no name above it").arg(i)));
        // Beside its line, not on it: read down the marker's own columns, the line is all there
        // is in its colour.
        for (int px = x - 1; px <= x + 1; ++px)
            for (int py = 0; py < w.pixelOf(0, 44).y(); ++py)
                QVERIFY2(tint(screen.pixelColor(px, py), i) <= 40,
                         qPrintable(QStringLiteral("marker %1's name stands on its line").arg(i)));
    }
}

// 坐标标注, the menu's last item, hides the labels and shows them again; the canvas's image and
// every control stay as they were, and nothing is redrawn.
void TestReadout::labelsHideAndShowFromTheMenu() {
    ReadoutWindow w;
    const QImage image = w.canvas().image();
    QImage labelled;
    QTRY_VERIFY((labelled = w.onScreen()) != image.convertToFormat(QImage::Format_RGB32));
    const QStringList textsBefore = w.texts();
    w.startCounting();

    w.chooseFromMenu(QStringLiteral("坐标标注"));
    QVERIFY(w.labelsItemChecked);
    QTRY_VERIFY(!w.form().labels->isVisible());
    QTRY_COMPARE(w.onScreen(), image.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(w.canvas().image(), image);

    w.chooseFromMenu(QStringLiteral("坐标标注"));
    QVERIFY(!w.labelsItemChecked);
    QTRY_VERIFY(w.form().labels->isVisible());
    QTRY_COMPARE(w.onScreen(), labelled);
    QCOMPARE(w.canvas().image(), image);
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(w.redraws.count(), 0);
}

void TestReadout::curvesNamedOnTheChart_data() {
    QTest::addColumn<QString>("N");
    QTest::addColumn<QString>("q");
    QTest::newRow("N 6") << "6"
                         << "1.6";
    QTest::newRow("N 60") << "60"
                          << "1.6";
    QTest::newRow("N 60, q 1.05") << "60"
                                  << "1.05";
}

// The stage curves named by their numbers, in the window as typed: with a few stages every one,
// with many the first, the last and some between, no two names' boxes overlapping nor any other
// label's, each name drawn on the screen inside its box.
void TestReadout::curvesNamedOnTheChart() {
    QFETCH(QString, N);
    QFETCH(QString, q);
    ReadoutWindow w;
    w.enter(chart::param::ratio, q);
    w.enter(chart::param::stages, N);
    QVERIFY(w.messages.texts().isEmpty());
    const int stages = N.toInt();
    std::vector<chart::PlacedLabel> labels;
    QTRY_VERIFY(!(labels = w.form().labels->placedLabels()).empty() &&
                std::any_of(labels.begin(), labels.end(), [&](const chart::PlacedLabel& label) {
                    return label.stage == stages;
                }));
    std::set<int> named;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!labels[i].box.intersects(labels[j].box),
                     qPrintable(labels[i].label.text + " covers " + labels[j].label.text));
        if (labels[i].kind == chart::LabelKind::stageName)
            named.insert(labels[i].stage);
    }
    if (stages <= 6) {
        QCOMPARE(named.size(), std::size_t(stages));
    } else {
        QVERIFY(named.size() > 2 && named.size() < std::size_t(stages));
    }
    QVERIFY(named.count(1) && named.count(stages));

    const QImage image = w.canvas().image().convertToFormat(QImage::Format_RGB32);
    QImage screen;
    QTRY_VERIFY((screen = w.onScreen()) != image);
    for (const chart::PlacedLabel& label : labels) {
        if (label.kind != chart::LabelKind::stageName)
            continue;
        const QRect box(w.pixelOf(label.box.left(), label.box.top()),
                        w.pixelOf(label.box.right(), label.box.bottom()));
        int inked = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                inked += qGray(screen.pixel(x, y)) < 128 && screen.pixel(x, y) != image.pixel(x, y);
        QVERIFY2(inked > 3, qPrintable(label.label.text));
    }
}

void TestReadout::noteStandsClearOfTheLabels_data() {
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("lambda1");
    QTest::newRow("q 0.8, λ1 2.8") << "0.8"
                                   << "2.8";
    QTest::newRow("q 1") << "1"
                         << "2";
    QTest::newRow("q 0.5, λ1 3") << "0.5"
                                 << "3";
}

// With q ≤ 1 and the path on, the note saying why there is no path stands inside the plot area,
// its box meeting no label's box, and it is drawn there.
void TestReadout::noteStandsClearOfTheLabels() {
    QFETCH(QString, q);
    QFETCH(QString, lambda1);
    ReadoutWindow w;
    w.enter(chart::param::ratio, q);
    w.enter(chart::param::lambda1, lambda1);
    QVERIFY(w.messages.texts().isEmpty());
    w.chooseFromMenu(QStringLiteral("显示启动过程"));
    const chart::StartingPathLayer& path = w.form().readout->pathLayer();
    QTRY_VERIFY(path.isVisible());
    const std::optional<chart::PlacedNote> note = path.note();
    QVERIFY(note);
    QVERIFY(chart::plotArea.contains(note->box));
    const std::vector<chart::PlacedLabel> labels = w.form().labels->placedLabels();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](const chart::PlacedLabel& label) {
        return label.kind == chart::LabelKind::naturalName;
    }));
    for (const chart::PlacedLabel& label : labels)
        QVERIFY2(!note->box.intersects(label.box), qPrintable(label.label.text));

    // Its text in the path's colour, inside its box.
    const QImage screen = w.onScreen();
    const QRect box = QRect(w.pixelOf(note->box.left(), note->box.top()),
                            w.pixelOf(note->box.right(), note->box.bottom()))
                          .adjusted(-2, -2, 2, 2);
    int inside = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            inside += c.red() > 90 && c.blue() > 90 && c.green() < 60;
        }
    QVERIFY2(inside > 50, qPrintable(QString::number(inside)));
}

void TestReadout::dragTipTellsWhatTheReleaseGives_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("aim");
    QTest::addColumn<QString>("tip");
    // λ1 below λav is lifted back to it, and λ2 follows up to λav.
    QTest::newRow("λ1 dragged below λav") << 0 << 800 << "λ1 = 1  λ2 = 1";
    // λ2 above λav moves λ1 to λav, whose own handling brings λ2 down to it.
    QTest::newRow("λ2 dragged above λav") << 1 << 1200 << "λ1 = 1  λ2 = 1";
    QTest::newRow("λ2 dragged to 400") << 1 << 400 << "λ1 = 2.5  λ2 = 0.4";
    QTest::newRow("λ1 dragged to 1700, settling a step away")
        << 0 << 1700 << "λ1 = 1.701  λ2 = 0.587889476778366";
    QTest::newRow("λ1 dragged to the end") << 0 << 3000 << "λ1 = 3.003003003003  λ2 = 0.333";
}

// The thumb dragged with the real mouse: the tip shows both bounds as letting go leaves them,
// nothing changes until then, and the fields after the release read as the tip did.
void TestReadout::dragTipTellsWhatTheReleaseGives() {
    QFETCH(int, index);
    QFETCH(int, aim);
    QFETCH(QString, tip);
    ReadoutWindow w;
    toolkit::Slider* slider = w.slider(index);
    QSignalSpy changes(slider, &QAbstractSlider::valueChanged);

    const QPoint grip = partOf(*slider, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, grip);
    // The press took the focus from the λ field, whose leave check redraws; the drag then may not.
    const QStringList textsBefore = w.texts();
    w.startCounting();
    // Pixel by pixel towards the aim, stopping at the pixel whose position lies nearest it.
    const int direction = aim < slider->value() ? -1 : 1;
    QPoint pointer = grip;
    int best = slider->sliderPosition();
    for (QPoint next = grip; std::abs(slider->sliderPosition() - aim) > 0;) {
        next += QPoint(direction, 0);
        QTest::mouseMove(slider, next);
        const int reached = slider->sliderPosition();
        if (std::abs(reached - aim) < std::abs(best - aim)) {
            best = reached;
            pointer = next;
        }
        if ((reached - aim) * direction >= 0 || !slider->rect().contains(next))
            break;
    }
    QTest::mouseMove(slider, pointer);
    QTRY_COMPARE(slider->sliderPosition(), best);
    // A pixel of the track spans a dozen positions; the last step to the aim is the scroll bar's
    // own write that a drag makes, the thumb still held.
    slider->setSliderPosition(aim);
    QVERIFY(slider->dragTip() && slider->dragTip()->isVisible());
    const QString shown = slider->dragTip()->text();
    QCOMPARE(shown, tip);
    // Nothing raised while dragging.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(w.texts(), textsBefore);
    QCOMPARE(w.redraws.count(), 0);

    QTest::mouseRelease(slider, Qt::LeftButton, {}, pointer);
    QTRY_VERIFY(!slider->dragTip()->isVisible());
    QVERIFY(changes.count() > 0);
    QVERIFY(w.redraws.count() > 0);
    QCOMPARE(
        QStringLiteral("λ1 = %1  λ2 = %2")
            .arg(w.field(chart::param::lambda1)->text(), w.field(chart::param::lambda2)->text()),
        shown);
}

QTEST_MAIN(TestReadout)
#include "tst_readout.moc"
