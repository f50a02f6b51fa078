/*
 * Checks that a layer laid over a canvas shows its own painting, keeps to the canvas's size and
 * leaves the pointer to the canvas. The helper prepares a canvas with one black line but leaves it
 * hidden; each test then puts a MarkLayer on it and shows both together. The layer is declared
 * after the canvas, so it is destroyed before the widget it lies on.
 */
#include "canvas.h"
#include "canvaslayer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <memory>

using toolkit::Canvas;
using toolkit::CanvasLayer;

namespace {

// A sheet that marks one point of the plot with a red square.
class MarkLayer : public CanvasLayer {
public:
    MarkLayer(Canvas& canvas, QPointF user)
        : CanvasLayer(canvas)
        , user_(user) {}

    // Worked out anew on each call, so the mark follows the canvas when it is resized.
    QPoint markedPixel() const { return toWidget(user_).toPoint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(markedPixel() - QPoint(3, 3), QSize(7, 7)), Qt::red);
    }

private:
    QPointF user_;
};

// Counts the pointer presses the canvas itself receives.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    // Returning false passes the event on, so counting does not change what the canvas receives.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

std::unique_ptr<Canvas> shownChartCanvas() {
    auto canvas = std::make_unique<Canvas>();
    canvas->resize(849, 537);
    canvas->setPixelUnits();
    canvas->setScaleHeight(1200);
    canvas->setScaleWidth(1200);
    canvas->clear();
    canvas->setPenWidth(2);
    canvas->line({100, 600}, {1100, 600}, Qt::black);
    return canvas;
}

} // namespace

class TestCanvasLayer : public QObject {
    Q_OBJECT

private slots:
    void showsOverTheImageWithoutTouchingIt();
    void followsTheCanvasSize();
    void letsThePointerThroughToTheCanvas();
};

void TestCanvasLayer::showsOverTheImageWithoutTouchingIt() {
    auto canvas = shownChartCanvas();
    const QImage before = canvas->image();
    MarkLayer layer(*canvas, {600, 600});
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));

    // 600 plot units are the middle of 849 x 537 pixels.
    QCOMPARE(layer.markedPixel(), QPoint(425, 269));
    // The grab includes the layer on top, whereas image() holds the canvas's own drawing;
    // comparing both shows that the mark never reached the image.
    const QImage onScreen = canvas->grab().toImage();
    QCOMPARE(onScreen.pixelColor(layer.markedPixel()), QColor(Qt::red));
    // Away from the mark the chart shows through the sheet.
    QCOMPARE(onScreen.pixelColor(200, 268), QColor(Qt::black));
    QCOMPARE(canvas->image(), before);
}

void TestCanvasLayer::followsTheCanvasSize() {
    auto canvas = shownChartCanvas();
    // The far corner of the 1200 x 1200 scale maps to the canvas's width and height, so after the
    // resize it must give exactly (600, 400).
    MarkLayer layer(*canvas, {1200, 1200});
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    canvas->resize(600, 400);
    QCOMPARE(layer.geometry(), canvas->rect());
    QCOMPARE(layer.markedPixel(), QPoint(600, 400));
}

void TestCanvasLayer::letsThePointerThroughToTheCanvas() {
    auto canvas = shownChartCanvas();
    MarkLayer layer(*canvas, {600, 600});
    PressCounter counter;
    canvas->installEventFilter(&counter);
    canvas->show();
    QVERIFY(QTest::qWaitForWindowExposed(canvas.get()));
    // Sent to the native window rather than to the canvas widget, so that Qt itself picks the
    // widget under the pointer. A click aimed at the canvas would bypass the layer and prove
    // nothing.
    QTest::mouseClick(canvas->windowHandle(), Qt::LeftButton, {}, layer.markedPixel());
    QCOMPARE(counter.presses, 1);
}

QTEST_MAIN(TestCanvasLayer)
#include "tst_canvaslayer.moc"
