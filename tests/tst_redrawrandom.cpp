// The redraw paints the very pixels of the plain drawing, one line per segment, on charts drawn at
// random beside the named rows of tst_redrawpicture: q near 1 in several ways and spread out,
// critical slips from far below the first sample to far beyond standstill and negative, λ from
// negative to far beyond the canvas, both check-box states and both device pixel ratios. The seed
// is fixed, so a failing row fails again; QUORVANE_CHART_SEED and QUORVANE_CHART_ROWS draw other
// charts, or more of them.

#include "chartfixture.h"
#include "drawnrow.h"

#include "plainchart.h"
#include "redraw.h"
#include "vectorforms.h"

#include <QDir>
#include <QTest>

#include <cmath>
#include <random>

using namespace chart;

namespace {

constexpr std::uint64_t defaultSeed = 20261224;
constexpr int defaultRows = 300;

std::uint64_t seedToUse() {
    bool ok = false;
    const qulonglong given = qEnvironmentVariable("QUORVANE_CHART_SEED").toULongLong(&ok);
    return ok ? given : defaultSeed;
}

int rowsToDraw() {
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("QUORVANE_CHART_ROWS", &ok);
    return ok && given > 0 ? given : defaultRows;
}

// The random texts of one chart, as a person could type them.
class ChartDraw {
public:
    explicit ChartDraw(std::uint64_t seed)
        : random_(seed) {}

    QString lambda() {
        switch (pick(4)) {
        case 0:
            return text(uniform(-3, 4));
        case 1:
            return text(uniform(3, 5)); // where the peaks leave the canvas
        default:
            return text(logUniform(1, 1e6));
        }
    }

    QString Sm() {
        const double magnitude = logUniform(1e-8, 1e3);
        return text(pick(5) == 0 ? -magnitude : magnitude);
    }

    QString N() { return QString::number(int(std::lround(logUniform(1, 2000)))); }

    QString q() {
        switch (pick(6)) {
        case 0:
            return QStringLiteral("1");
        case 1: // just above or below 1
        case 2:
            return text(1 + sign() * std::pow(10.0, -uniform(2, 8)));
        case 3: // a few steps of the decimal point above or below 1, as typed
            return QStringLiteral("%1%2")
                .arg(sign() > 0 ? "1.0" : "0.9")
                .arg(QString(int(pick(5)), sign() > 0 ? QChar('0') : QChar('9')) +
                     QString::number(1 + pick(9)));
        case 4:
            return text(-(1 + sign() * std::pow(10.0, -uniform(2, 6))));
        default:
            return text(logUniform(0.2, 3));
        }
    }

    bool onlyLinear() { return pick(2) == 1; }
    qreal ratio() { return pick(2) == 1 ? 2 : 1; }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    double sign() { return pick(2) == 1 ? 1 : -1; }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    double logUniform(double low, double high) {
        return std::exp(uniform(std::log(low), std::log(high)));
    }
    static QString text(double value) { return QString::number(value, 'g', 6); }

    std::mt19937_64 random_;
};

// Where the two images of a failing row are written, for looking at.
QString imagePath(const char* row, const char* which) {
    QString name = QString::fromUtf8(row);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.=-]+")), QStringLiteral("_"));
    return QDir::temp().filePath(QStringLiteral("quorvane-random-%1-%2.png").arg(name, which));
}

} // namespace

class TestRedrawRandom : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { takeVectorFormFromEnvironment(); }
    void samePixelsAsOneLinePerSegment_data();
    void samePixelsAsOneLinePerSegment();
};

void TestRedrawRandom::samePixelsAsOneLinePerSegment_data() {
    addChartColumns();
    const std::uint64_t seed = seedToUse();
    qInfo("seed %llu", static_cast<unsigned long long>(seed));
    ChartDraw draw(seed);
    for (int row = 0; row < rowsToDraw(); ++row) {
        const Texts texts{{param::lambda, draw.lambda()},
                          {param::criticalSlip, draw.Sm()},
                          {param::stages, draw.N()},
                          {param::ratio, draw.q()}};
        const bool onlyLinear = draw.onlyLinear();
        const qreal ratio = draw.ratio();
        QTest::addRow("%d: λ = %s, Sm = %s, N = %s, q = %s, ratio %d%s", row,
                      qPrintable(texts[0].second), qPrintable(texts[1].second),
                      qPrintable(texts[2].second), qPrintable(texts[3].second), int(ratio),
                      onlyLinear ? ", only the linear part" : "")
            << texts << onlyLinear << ratio;
    }
}

void TestRedrawRandom::samePixelsAsOneLinePerSegment() {
    ChartFixture chart = drawnRow();
    const QImage fast = chart.image();
    plainRedraw(chart.form);
    const QImage plain = chart.image();

    const ImageDifference d =
        compareImages(fast, plain, chart.form.CURVE->palette().color(QPalette::Base).rgb());
    if (d.first) {
        const QPointF plot =
            chart.form.CURVE->scale().toUser(QPointF(*d.first) + QPointF(0.5, 0.5));
        const QString fastPath = imagePath(QTest::currentDataTag(), "fast");
        const QString plainPath = imagePath(QTest::currentDataTag(), "plain");
        fast.save(fastPath);
        plain.save(plainPath);
        qWarning("%d pixels differ, the first at device (%d, %d), plot (%.2f, %.2f): T = %.4f, "
                 "s = %.4f; the redraw's image is %s, the plain one %s",
                 d.differing, d.first->x(), d.first->y(), plot.x(), plot.y(),
                 torqueAtPlotX(plot.x()), slipAtPlotY(plot.y()), qPrintable(fastPath),
                 qPrintable(plainPath));
    }
    QCOMPARE(d.differing, 0);
}

QTEST_MAIN(TestRedrawRandom)
#include "tst_redrawrandom.moc"
