/*
 * Times the starter's sizing, once as the bare calculation and once through the dialog with its
 * repaint. Both start from mostStages, whose λ2 is worked out backwards from the wanted number of
 * stages.
 */
#include "sizing_cases.h"

#include "chartmath.h"
#include "numbers.h"
#include "sizingdialog.h"
#include "startersizing.h"

#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// λ2 for which the diagram needs N* = 32766.5 stages, so that it closes with 32767.
double mostStagesLambda2(double lambda, double Sm, double lambda1) {
    const double x1 = *chart::stableSlipRatio(lambda, lambda1);
    // Solves (x1 / x2)^32766.5 = 1 / (Sm * x1) for x2. With λ 2.5, Sm 0.1 and λ1 2, x1 is 0.5 and
    // x2 about 0.49995, so λ2 comes out just under 2. The half stage keeps rounding errors away
    // from a whole number, where the count could tip over.
    const double x2 = x1 * std::exp(std::log(Sm * x1) / 32766.5);
    return chart::klossTorque(lambda, x2, 1);
}

const chart::SizingInputs mostStages{2.5, 0.1, 2, mostStagesLambda2(2.5, 0.1, 2), 0.3, 22, 1000,
                                     1.5, 200, 70};

void sizeStarter(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(chart::sizeStarter(mostStages));
}

void calculate(benchmark::State& state) {
    const chart::SizingStart start{
        mostStages.lambda, mostStages.Sm, QStringLiteral("2"),
        QString::fromStdString(*numbers::doubleText(mostStages.lambda2))};
    chart::StarterSizingDialog dialog(nullptr, start);
    dialog.field(chart::StarterSizingDialog::inertia).setText(QStringLiteral("1.5"));
    dialog.show();
    static_cast<void>(QTest::qWaitForWindowExposed(&dialog));
    for (auto _ : state) {
        dialog.calculate();
        dialog.repaint();
    }
    // An empty sizing is tested first, since closed.N can be read only from one that exists.
    if (!dialog.sizing() || dialog.sizing()->closed.N != 32767)
        state.SkipWithError("the dialog did not size 32767 stages");
}

} // namespace

void registerSizings() {
    benchmark::RegisterBenchmark("BM_SizeStarter/32767", sizeStarter)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SizingCalculate/32767", calculate)
        ->Unit(benchmark::kMillisecond);
}
