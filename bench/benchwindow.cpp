/*
 * Places the program's window on a screen of the requested device pixel ratio and confirms that it
 * is exposed at its expected size before a benchmark times it. activeWindowAtRatio takes the
 * window from windowAtRatio and then waits for activation. Failures are recorded with
 * SkipWithError on the caller's state, and the window is returned all the same, so the pointer is
 * never null.
 */
#include "benchwindow.h"

#include "redraw.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace {

QScreen* screenOfRatio(qreal ratio) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() == ratio)
            return screen;
    return nullptr;
}

} // namespace

std::unique_ptr<FRMCURVE> windowAtRatio(benchmark::State& state, qreal ratio) {
    auto window = std::make_unique<FRMCURVE>();
    QScreen* screen = screenOfRatio(ratio);
    if (!screen) {
        state.SkipWithError("no screen of this device pixel ratio");
        return window;
    }
    window->setScreen(screen);
    window->move(screen->availableGeometry().topLeft() + QPoint(40, 40));
    // The window was made for the first screen; its chart is drawn again at this one's ratio.
    toolkit::Canvas& canvas = *window->controls().CURVE;
    if (canvas.devicePixelRatioOfImage() != ratio) {
        canvas.setDevicePixelRatio(ratio);
        chart::BTN_REDRAW_Click(window->controls());
    }
    window->show();
    // Size and ratio are compared only once the window is exposed; at ratio 2 the image has to be
    // 1698 x 1074 pixels.
    if (!QTest::qWaitForWindowExposed(window.get()))
        state.SkipWithError("the window was not shown");
    else if (canvas.size() != QSize(849, 537) || canvas.devicePixelRatioF() != ratio ||
             canvas.image().size() != QSize(849, 537) * ratio)
        state.SkipWithError("the window is not at its own size and ratio");
    return window;
}

std::unique_ptr<FRMCURVE> activeWindowAtRatio(benchmark::State& state, qreal ratio) {
    auto window = windowAtRatio(state, ratio);
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        state.SkipWithError("the window did not become active");
    return window;
}
