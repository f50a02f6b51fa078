#include "frmcurve.h"

#include "apptitle.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(toolkit::applicationTitle);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));

    FRMCURVE window;
    window.show();
    return app.exec();
}
