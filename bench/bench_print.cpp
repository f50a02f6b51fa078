// How long a print takes: the real window, its chart drawn for N stages, put on a page of a PDF
// printer that writes a file, from the press of the button to the file closed.
//
// BM_Print/<N>: the initial texts but N.

#include "benchwindow.h"
#include "frmcurve.h"
#include "redraw.h"
#include "windowprinter.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void print(benchmark::State& state, qreal ratio, const char* N) {
    const auto shown = windowAtRatio(state, ratio);
    FRMCURVE& window = *shown;
    window.controls().PARA1[chart::param::stages]->setText(QString::fromLatin1(N));
    chart::BTN_REDRAW_Click(window.controls());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (!toolkit::printWindow(window, printer))
            state.SkipWithError("the print failed");
    }
    state.counters["bytes"] = double(QFileInfo(pdf).size());
}

} // namespace

BENCHMARK_CAPTURE(print, 6_1, 1, "6")->Name("BM_Print/6/1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, 32767_1, 1, "32767")
    ->Name("BM_Print/32767/1")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, 6_2, 2, "6")->Name("BM_Print/6/2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(print, 32767_2, 2, "32767")
    ->Name("BM_Print/32767/2")
    ->Unit(benchmark::kMillisecond);
