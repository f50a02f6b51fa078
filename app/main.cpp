/*
 * Starts Qt, shows the window and runs the event loop.
 */
#include "frmcurve.h"

#include "startup.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    std::unique_ptr<QApplication> application;
    {
        // Destroyed at the block's end, passing on messages held during Qt's start.
        const app::DisplayCheck displayCheck;
        application = std::make_unique<QApplication>(argc, argv);
    }
    app::setUpApplication(*application);

    FRMCURVE window;
    window.show();
    return app::endProgram(application->exec());
}
