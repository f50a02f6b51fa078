#include "chartclipboard.h"

#include "canvas.h"
#include "chartcopy.h"
#include "startertable.h"
#include "windowprinter.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <memory>
#include <new>

namespace chart {

void copyChartToClipboard(toolkit::Canvas& canvas, const DrawnChart& chart) {
    try {
        auto data = std::make_unique<QMimeData>();
        data->setImageData(chartImage(canvas, chart, 2 * canvas.devicePixelRatioOfImage()));
        data->setData(QStringLiteral("image/svg+xml"), chartSvg(canvas));
        QApplication::clipboard()->setMimeData(data.release());
    } catch (const std::bad_alloc&) {
    }
}

void copyWindowImageToClipboard(QWidget& window) {
    const QImage image = toolkit::printedWindowImage(window);
    if (!image.isNull())
        QApplication::clipboard()->setImage(image);
}

// The table of tens of thousands of stages is megabytes of text; without the memory for it
// nothing is copied.
void copyTableToClipboard(const DrawnChart& chart) {
    try {
        QApplication::clipboard()->setText(QString::fromStdString(starterTable(chart)));
    } catch (const std::bad_alloc&) {
    }
}

} // namespace chart
