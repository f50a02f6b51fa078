// Looks for the slowest redraw: charts drawn at random, N = 32767 mostly, λ, Sm and q spread over
// what the fields accept and gathered where stages nearly coincide (q near 1 either way) and
// curves run past the canvas (λ above about 3.7), then each of the slowest taken again with its
// texts moved a little, keeping what is slower. Prints the slowest charts found at each device
// pixel ratio with their times (the least of three redraws, in ms).
//
// redraw_search [seconds per ratio, 60 unless given] [seed]

#include "chartfixture.h"
#include "redraw.h"
#include "startup.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Chart {
    std::string N, lambda, Sm, q;
    bool onlyLinear = false;
    double ms = 0;
};

// Seven significant digits, as a person would type the chart back in.
std::string text(double v) {
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v,
                                       std::chars_format::general, 7);
    return {buffer.data(), written.ptr};
}

double timeOf(Chart& chart, qreal ratio) {
    ChartFixture fixture(ratio);
    fixture.setText(chart::param::stages, QString::fromStdString(chart.N));
    fixture.setText(chart::param::lambda, QString::fromStdString(chart.lambda));
    fixture.setText(chart::param::criticalSlip, QString::fromStdString(chart.Sm));
    fixture.setText(chart::param::ratio, QString::fromStdString(chart.q));
    fixture.form.ONLYLINEARY->setChecked(chart.onlyLinear);
    double least = 1e300;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        chart::BTN_REDRAW_Click(fixture.form);
        const auto end = std::chrono::steady_clock::now();
        least = std::min(least, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return chart.ms = least;
}

class Draws {
public:
    explicit Draws(unsigned seed)
        : random_(seed) {}

    double uniform(double a, double b) { return std::uniform_real_distribution<>(a, b)(random_); }
    bool coin(double p = 0.5) { return uniform(0, 1) < p; }

    Chart any() {
        Chart chart;
        chart.N = coin(0.85) ? "32767" : text(std::round(std::pow(10, uniform(3, 4.5))));
        const double lambda = coin(0.4)   ? uniform(3.4, 5.5)
                              : coin(0.5) ? std::pow(10, uniform(1.5, 6))
                                          : std::pow(10, uniform(-0.3, 1.5));
        chart.lambda = text(lambda);
        chart.Sm = text(std::pow(10, coin(0.5) ? uniform(-1.5, 0) : uniform(-6, 4)));
        const double offset = std::pow(10, uniform(-6, -2.3));
        chart.q = text(coin() ? 1 + offset : 1 - offset);
        chart.onlyLinear = coin();
        return chart;
    }

    Chart near(const Chart& chart) {
        Chart moved = chart;
        const auto nudge = [&](const std::string& t, double spread) {
            return text(std::stod(t) * std::exp(uniform(-spread, spread)));
        };
        moved.lambda = nudge(chart.lambda, 0.08);
        moved.Sm = nudge(chart.Sm, 0.3);
        const double q = std::stod(chart.q);
        moved.q = text(1 + (q - 1) * std::exp(uniform(-0.4, 0.4)));
        return moved;
    }

private:
    std::mt19937_64 random_;
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    app::setUpApplication(app); // the allocator as the program sets it
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    Draws draws(argc > 2 ? unsigned(std::atol(argv[2])) : 20270105u);
    for (const qreal ratio : {1.0, 2.0}) {
        std::vector<Chart> found;
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 0.6);
        while (std::chrono::steady_clock::now() < until) {
            Chart chart = draws.any();
            timeOf(chart, ratio);
            found.push_back(chart);
        }
        const std::size_t drawn = found.size();
        const auto slowestFirst = [](const Chart& a, const Chart& b) { return a.ms > b.ms; };
        std::sort(found.begin(), found.end(), slowestFirst);
        found.resize(std::min<std::size_t>(found.size(), 8));
        const auto refineUntil =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * 0.4);
        std::size_t moves = 0;
        while (std::chrono::steady_clock::now() < refineUntil) {
            Chart& base = found[moves++ % found.size()];
            Chart moved = draws.near(base);
            if (timeOf(moved, ratio) > base.ms)
                base = moved;
        }
        std::sort(found.begin(), found.end(), slowestFirst);
        std::printf("ratio %g: %zu charts drawn, %zu moved; the slowest:\n", double(ratio), drawn,
                    moves);
        for (const Chart& chart : found)
            std::printf("  %7.2f ms  N %s  λ %s  Sm %s  q %s  线性部分 %d\n", chart.ms,
                        chart.N.c_str(), chart.lambda.c_str(), chart.Sm.c_str(), chart.q.c_str(),
                        int(chart.onlyLinear));
    }
    return 0;
}
