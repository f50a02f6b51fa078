// The chart redraw, checked on the canvas's raster image.

#include "chartfixture.h"

#include "chartcolours.h"
#include "chartlabels.h"
#include "chartlines.h"
#include "chartmath.h"
#include "numbers.h"
#include "redraw.h"

#include "initialinputs.h"

#include <QTest>

using namespace chart;

namespace {

// Where stage k's curve passes at slip s.
double stageX(double lambda, double Sm, double q, int k, double s) {
    // The stage's critical slip comes from Sm, q and k, the Kloss formula turns it and s into a
    // torque, and plotX scales that to 100 + 300 · T. With λ = 2, Sm = 0.1 and q = 1.6, stage 1
    // peaks at s = 0.16 with T = 2, so x = 700.
    return plotX(klossTorque(lambda, s, stageCriticalSlip(Sm, q, k)));
}

// Compares exactly, so a pixel blended with its surroundings is not counted. An image without
// pixels gives 0.
int countColour(const QImage& image, const QColor& colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, and one with a _data partner once per row of it. Tests
// that need the form build a ChartFixture of their own, so texts set in one row do not reach the
// next.
class TestChart : public QObject {
    Q_OBJECT

private slots:
    void stagesEndOnTheAxis_data();
    void stagesEndOnTheAxis();
    void onlyLinearCutsAtCriticalSlip();
    void axesGridPrestageAndMarkers();
    void stageCountsWithoutCurves_data();
    void stageCountsWithoutCurves();
    void unreadableTextsSkipWhatTheyAffect_data();
    void unreadableTextsSkipWhatTheyAffect();
    void drawnSampleCountMatchesTheSampling();
    void redrawOnlyReads();
    void straightLinesInPlotUnits();
    void markersAndPrestageLinesFollowTheirFields_data();
    void markersAndPrestageLinesFollowTheirFields();
    void redrawHandsBackWhatItRead();
    void markerNamesStandSideBySide_data();
    void markerNamesStandSideBySide();
};

void TestChart::stagesEndOnTheAxis_data() {
    QTest::addColumn<int>("stage");
    // With the initial texts: sk = 0.16, 0.256, 0.4096, 0.65536, 1.048576, 1.6777216.
    QTest::newRow("k = 1") << 1;
    QTest::newRow("k = 2") << 2;
    QTest::newRow("k = 3") << 3;
    QTest::newRow("k = 4") << 4;
    // From here sk is above 1, so the peak lies beyond standstill and the test checks only the
    // curve's end near the axis.
    QTest::newRow("k = 5, still rising") << 5;
    QTest::newRow("k = 6, still rising") << 6;
}

void TestChart::stagesEndOnTheAxis() {
    QFETCH(int, stage);

    ChartFixture fixture;
    // Moves the λ1 marker from x = 700, where the peaks lie, to x = 100 + 300 · 2.5 = 850. Markers
    // are drawn over the curves and would hide the black looked for below.
    fixture.setText(param::lambda1, "2.5"); // its marker would cover the peaks at T = 2
    BTN_REDRAW_Click(fixture.form);
    // The curve's last stretch, just above the axis, and its peak at the sample nearest sk.
    QVERIFY(fixture.colourNear(stageX(2, 0.1, 1.6, stage, 0.995), 1095, colour::black));
    // The same critical slip as the drawing's for the initial Sm and q: 0.4096 for stage 3, but
    // 1.048576 for stage 5, whose peak is then not looked for.
    const double sk = std::pow(1.6, stage) * 0.1;
    if (sk < 1)
        QVERIFY(fixture.colourNear(stageX(2, 0.1, 1.6, stage, sk), plotY(sk), colour::black));
}

void TestChart::onlyLinearCutsAtCriticalSlip() {
    ChartFixture fixture;
    fixture.setText(param::lambda1, "2.5"); // its marker would cover the peaks at T = 2
    fixture.form.ONLYLINEARY->setChecked(true);
    BTN_REDRAW_Click(fixture.form);
    // At s = 0.9 only the two stages with sk above 1 are still drawn.
    for (int k = 1; k <= 6; ++k) {
        // True for k = 5 (1.048576) and k = 6 (1.6777216) only; stage 4, with 0.65536, has already
        // ended at s = 0.9.
        const bool drawn = std::pow(1.6, k) * 0.1 > 1;
        QCOMPARE(fixture.colourNear(stageX(2, 0.1, 1.6, k, 0.9), plotY(0.9), colour::black, 1),
                 drawn);
    }
    // Stage 4 (sk = 0.65536) ends at its last sample not above sk, s = 0.655.
    QVERIFY(fixture.colourNear(stageX(2, 0.1, 1.6, 4, 0.655), plotY(0.655), colour::black));
    // A little past the cut the curve must be gone. Without the cut stage 4 would pass here at
    // about x = 699, while stage 5 is well to the left, at about x = 651, and cannot be mistaken
    // for it.
    QVERIFY(!fixture.colourNear(stageX(2, 0.1, 1.6, 4, 0.69), plotY(0.69), colour::black));
}

void TestChart::axesGridPrestageAndMarkers() {
    ChartFixture fixture;
    BTN_REDRAW_Click(fixture.form);
    // Axes.
    QVERIFY(fixture.colourNear(1140, 1100, colour::black, 0));
    // Both axis probes lie beyond 1100, where the grid lines end, so only the axes' own overhang
    // up to 1150 can colour them.
    QVERIFY(fixture.colourNear(100, 1140, colour::black, 0));
    // Grid: T = 3 and s = 0.2 lines.
    QVERIFY(fixture.colourNear(1000, 1000, colour::darkGrey, 1));
    // T = 3 is x = 1000 and s = 0.2 is y = 300. Each probe sits on one grid line and away from
    // those crossing it: y = 1000 is between s = 0.8 and the axis, x = 1050 is right of T = 3.
    QVERIFY(fixture.colourNear(1050, 300, colour::darkGrey, 1));
    // Pre-stage lines end at (190, 1100) and (370, 1100); halfway they pass (145, 600) and
    // (235, 600).
    QVERIFY(fixture.colourNear(145, 600, colour::black, 1));
    QVERIFY(fixture.colourNear(235, 600, colour::black, 1));
    // Markers from y = 50 to the axis: λav at 400, λ1 at 700, λ2 at 250.
    for (double y : {60.0, 600.0, 1090.0}) {
        // The x values are 100 + 300 · λ for λav = 1, λ1 = 2 and λ2 = 0.5. The three heights show
        // that a marker is unbroken where it crosses the curves and the grid.
        QVERIFY(fixture.colourNear(400, y, colour::darkRed, 1));
        QVERIFY(fixture.colourNear(700, y, colour::darkGreen, 1));
        QVERIFY(fixture.colourNear(250, y, colour::darkBlue, 1));
    }
    // The marker stops at the axis, y = 1100, and must not run on below it.
    QVERIFY(!fixture.colourNear(250, 1140, colour::darkBlue, 2));
}

void TestChart::stageCountsWithoutCurves_data() {
    QTest::addColumn<QString>("N");
    QTest::newRow("zero") << "0";
    // The stage count is rounded to a whole number: 0.4 becomes 0 here, as 6.4 becomes 6 in
    // redrawHandsBackWhatItRead.
    QTest::newRow("rounds to zero") << "0.4";
    QTest::newRow("negative") << "-3";
    QTest::newRow("not a number") << "abc";
}

void TestChart::stageCountsWithoutCurves() {
    QFETCH(QString, N);
    ChartFixture fixture;
    fixture.setText(param::stages, N);
    BTN_REDRAW_Click(fixture.form);
    // Stage 1 is there for any count of at least one, so its absence shows that no curve was
    // drawn. At s = 0.5 it would pass T = 1.161, x = 448. The checks after it show that the rest
    // of the chart does not depend on the count.
    QVERIFY(!fixture.colourNear(stageX(2, 0.1, 1.6, 1, 0.5), plotY(0.5), colour::black));
    QVERIFY(fixture.colourNear(235, 600, colour::black, 1));
    QVERIFY(fixture.colourNear(400, 600, colour::darkRed, 1));
    QVERIFY(fixture.colourNear(1140, 1100, colour::black, 0));
}

void TestChart::unreadableTextsSkipWhatTheyAffect_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("curvesDrawn");
    QTest::addColumn<int>("lostMarker"); // the field whose marker is missing, or -1
    QTest::newRow("λ empty") << param::lambda << "" << false << -1;
    QTest::newRow("Sm nan") << param::criticalSlip << "nan" << false << -1;
    QTest::newRow("Sm zero") << param::criticalSlip << "0" << false << -1;
    QTest::newRow("q zero") << param::ratio << "0" << false << -1;
    QTest::newRow("q overflow") << param::ratio << "1e999" << false << -1;
    // A finite number, unlike 1e999 above. What the row asserts is that no curve passes where the
    // one for λ = 2 would.
    QTest::newRow("λ huge") << param::lambda << "1e300" << false << -1;
    QTest::newRow("λav junk") << param::lambdaAv << "abc" << true << param::lambdaAv;
    QTest::newRow("λ1 blank") << param::lambda1 << "  " << true << param::lambda1;
    // Also finite: the marker would belong at about x = 3e202, far off the canvas, so none may
    // appear at 250.
    QTest::newRow("λ2 huge") << param::lambda2 << "1e200" << true << param::lambda2;
}

void TestChart::unreadableTextsSkipWhatTheyAffect() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, curvesDrawn);
    QFETCH(int, lostMarker);
    ChartFixture fixture;
    fixture.setText(field, text);
    BTN_REDRAW_Click(fixture.form);
    // The probe is worked out from the initial texts, not from the changed one: stage 3 at s =
    // 0.5, about x = 688. A row with false therefore says that the curve is not at its usual
    // place.
    QCOMPARE(fixture.colourNear(stageX(2, 0.1, 1.6, 3, 0.5), plotY(0.5), colour::black),
             curvesDrawn);
    // Each marker is compared with its own field, so a row that loses one marker also demands that
    // the other two stay.
    QCOMPARE(fixture.colourNear(400, 600, colour::darkRed, 1), lostMarker != param::lambdaAv);
    QCOMPARE(fixture.colourNear(700, 600, colour::darkGreen, 1), lostMarker != param::lambda1);
    QCOMPARE(fixture.colourNear(250, 600, colour::darkBlue, 1), lostMarker != param::lambda2);
}

void TestChart::drawnSampleCountMatchesTheSampling() {
    for (double sk : {0.0, 0.0005, 0.001, 0.16, 0.256, 0.4096, 0.65536, 0.999, 1.0, 1.048576,
                      std::nextafter(0.3, 0.0), 0.3, std::nextafter(0.3, 1.0), -1.0}) {
        // Stays 0 when even the first sample, s = 0.001, is above sk, as for 0.0005, 0.0 and -1.0.
        int expected = 0;
        // Counts the plain way, sample by sample, for drawnSampleCount to agree with. A sample
        // equal to sk still counts: 300 / 1000.0 is the double 0.3, so sk = 0.3 gives 300 and the
        // double just below it 299. For 1.048576 the loop ends at samplesPerStage.
        for (int j = 1; j <= samplesPerStage && !(j / 1000.0 > sk); ++j)
            expected = j;
        QCOMPARE(drawnSampleCount(sk, true), expected);
        // Without the cut sk has no say, not even a negative one.
        QCOMPARE(drawnSampleCount(sk, false), samplesPerStage);
    }
}

void TestChart::redrawOnlyReads() {
    ChartFixture fixture;
    fixture.setText(param::stages, "6.0");
    fixture.setText(param::prestage1, "0.3xyz");
    fixture.setText(param::prestage2, " 0 .9");
    BTN_REDRAW_Click(fixture.form);
    // "6.0" would come back as "6" if the redraw wrote the number it read into the field.
    QCOMPARE(fixture.form.PARA1[param::stages]->text(), QStringLiteral("6.0"));
    QVERIFY(!fixture.form.ONLYLINEARY->isChecked());
    // "0.3xyz" draws the λpr1 line for 0.3, " 0 .9" the λpr2 line for 0.9, its blanks skipped; a
    // text with no number draws the vertical one.
    QVERIFY(fixture.colourNear(145, 600, colour::black, 1));
    QVERIFY(fixture.colourNear(235, 600, colour::black, 1));
    fixture.setText(param::prestage2, "x");
    fixture.setText(param::stages, "0");
    BTN_REDRAW_Click(fixture.form);
    QVERIFY(!fixture.colourNear(235, 600, colour::black, 1));
    // Guards the check before it: the λpr2 line would be missing from a blank image too. With no
    // stages, the black of the axes is still there.
    QVERIFY(countColour(fixture.image(), colour::black) > 0);
}

namespace {

using Kind = ChartLine::Kind;

// Takes the lines beneath the curves first, then those over them, and keeps the order within each
// part. The tests index the result, so they rely on that order. The lines are copies.
std::vector<ChartLine> linesOfKind(const ChartLines& lines, Kind kind) {
    std::vector<ChartLine> found;
    for (const auto* part : {&lines.beneathCurves, &lines.overCurves})
        for (const ChartLine& line : *part)
            if (line.kind == kind)
                found.push_back(line);
    return found;
}

} // namespace

void TestChart::straightLinesInPlotUnits() {
    const ChartLines lines = chartLines(initialInputs());
    // The axes and the grid lie beneath the curves, the rest over them.
    for (const ChartLine& line : lines.beneathCurves)
        QVERIFY(line.kind == Kind::axis || line.kind == Kind::grid);
    for (const ChartLine& line : lines.overCurves)
        QVERIFY(line.kind == Kind::prestage || line.kind == Kind::marker);

    const std::vector<ChartLine> axes = linesOfKind(lines, Kind::axis);
    // The size is checked before any element is used. A failing QCOMPARE leaves the test function,
    // so the indexing below stays in range.
    QCOMPARE(axes.size(), 2u);
    QCOMPARE(axes[0].from, QPointF(50, 1100));
    QCOMPARE(axes[0].to, QPointF(1150, 1100));
    QCOMPARE(axes[1].from, QPointF(100, 50));
    QCOMPARE(axes[1].to, QPointF(100, 1150));
    for (const ChartLine& axis : axes) {
        QCOMPARE(axis.penWidth, 2);
        QCOMPARE(axis.colour, colour::black);
    }

    const std::vector<ChartLine> grid = linesOfKind(lines, Kind::grid);
    QCOMPARE(grid.size(), 8u);
    for (int i = 1; i <= 3; ++i) { // T = 1, 2, 3
        QCOMPARE(grid[i - 1].from, QPointF(100 + 300 * i, 1100));
        QCOMPARE(grid[i - 1].to, QPointF(100 + 300 * i, 100));
    }
    // The slip lines follow the three torque lines, hence index 3 + i. There is none for s = 1:
    // the horizontal axis lies there, at y = 1100, as the vertical one does at T = 0.
    for (int i = 0; i <= 4; ++i) { // s = 0, 0.2, 0.4, 0.6, 0.8
        QCOMPARE(grid[3 + i].from, QPointF(100, 100 + 200 * i));
        QCOMPARE(grid[3 + i].to, QPointF(1100, 100 + 200 * i));
    }
    for (const ChartLine& line : grid) {
        QCOMPARE(line.penWidth, 1);
        QCOMPARE(line.colour, colour::darkGrey);
    }

    const std::vector<ChartLine> prestage = linesOfKind(lines, Kind::prestage);
    QCOMPARE(prestage.size(), 2u);
    QCOMPARE(prestage[0].from, QPointF(100, 100));
    QCOMPARE(prestage[0].to, QPointF(190, 1100));
    QCOMPARE(prestage[1].from, QPointF(100, 100));
    QCOMPARE(prestage[1].to, QPointF(370, 1100));

    const std::vector<ChartLine> markers = linesOfKind(lines, Kind::marker);
    QCOMPARE(markers.size(), 3u);
    // In the order of the fields λav, λ1, λ2, not from left to right.
    const std::pair<double, QColor> expected[] = {
        {400, colour::darkRed}, {700, colour::darkGreen}, {250, colour::darkBlue}};
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(markers[i].from, QPointF(expected[i].first, 50));
        QCOMPARE(markers[i].to, QPointF(expected[i].first, 1100));
        QCOMPARE(markers[i].colour, expected[i].second);
        QCOMPARE(markers[i].penWidth, 2);
    }
}

void TestChart::markersAndPrestageLinesFollowTheirFields_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<double>>("markerXs");
    QTest::addColumn<QList<double>>("prestageEndXs");
    const QList<double> initialMarkers{400, 700, 250};
    const QList<double> initialEnds{190, 370};
    QTest::newRow("initial texts") << param::lambda << "2.0" << initialMarkers << initialEnds;
    QTest::newRow("λav junk, no marker")
        << param::lambdaAv << "abc" << QList<double>{700, 250} << initialEnds;
    // x = 100 + 300 · 3.5 = 1150 is past the grid's right end at 1100, and the marker is still
    // given.
    QTest::newRow("λ1 at 3.5, off the grid")
        << param::lambda1 << "3.5" << QList<double>{400, 1150, 250} << initialEnds;
    // A readable number keeps its marker even left of the canvas, at 100 - 150 = -50; only an
    // unreadable text, as for λav above, drops it.
    QTest::newRow("λ2 negative") << param::lambda2 << "-0.5" << QList<double>{400, 700, -50}
                                 << initialEnds;
    QTest::newRow("λpr1 leading number")
        << param::prestage1 << "0.3xyz" << initialMarkers << initialEnds;
    // A pre-stage line is kept where a marker would be dropped: without a number it ends at x =
    // 100, straight below its start.
    QTest::newRow("λpr2 no number, vertical")
        << param::prestage2 << "x" << initialMarkers << QList<double>{190, 100};
}

void TestChart::markersAndPrestageLinesFollowTheirFields() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QList<double>, markerXs);
    QFETCH(QList<double>, prestageEndXs);
    ChartFixture fixture;
    fixture.setText(field, text);
    // Goes from the form's texts to the lines without a redraw, so positions off the canvas can be
    // checked too.
    const ChartLines lines = chartLines(readChartInputs(fixture.form));
    QList<double> xs;
    for (const ChartLine& marker : linesOfKind(lines, Kind::marker)) {
        QCOMPARE(marker.from.x(), marker.to.x());
        xs << marker.from.x();
    }
    QCOMPARE(xs, markerXs);
    QList<double> ends;
    for (const ChartLine& line : linesOfKind(lines, Kind::prestage))
        ends << line.to.x();
    QCOMPARE(ends, prestageEndXs);
}

void TestChart::redrawHandsBackWhatItRead() {
    ChartFixture fixture;
    fixture.setText(param::stages, "6.4");
    fixture.form.ONLYLINEARY->setChecked(true);
    const DrawnChart drawn = BTN_REDRAW_Click(fixture.form);
    // Must hold before the stages are dereferenced below; they are absent when a text they need
    // has no number, as with the ratio "q" further down.
    QVERIFY(drawn.stages);
    QCOMPARE(drawn.stages->stages, 6);
    QCOMPARE(drawn.stages->q, 1.6);
    QVERIFY(drawn.inputs.onlyLinear);
    QCOMPARE(*curveCriticalSlip(*drawn.stages, 3), std::pow(1.6, 3) * 0.1);
    QCOMPARE(linesOfKind(drawn.lines, Kind::marker).size(), 3u);

    fixture.setText(param::ratio, "q");
    const DrawnChart withoutRatio = BTN_REDRAW_Click(fixture.form);
    QVERIFY(!withoutRatio.stages);
    QCOMPARE(linesOfKind(withoutRatio.lines, Kind::axis).size(), 2u);
}

void TestChart::markerNamesStandSideBySide_data() {
    QTest::addColumn<QStringList>("markers"); // λav, λ1, λ2 texts
    QTest::addColumn<QStringList>("named");   // left to right
    QTest::newRow("initial texts")
        << QStringList{"1", "2", "0.5"} << QStringList{"λ2", "λav", "λ1"};
    // At equal positions the names keep the order of the fields.
    QTest::newRow("all three at λav")
        << QStringList{"1", "1", "1"} << QStringList{"λav", "λ1", "λ2"};
    // The markers stand at 399.7, 400 and 400.3, closer than a name is wide, yet the names still
    // follow their order from left to right.
    QTest::newRow("λ1 a hair right of λav")
        << QStringList{"1", "1.001", "0.999"} << QStringList{"λ2", "λav", "λ1"};
    // λ = 4 is x = 1300 on a canvas 1200 wide, so that marker goes unnamed, like the one whose
    // text is no number.
    QTest::newRow("λ1 off the canvas, λ2 no number")
        << QStringList{"1", "4", "x"} << QStringList{"λav"};
    QTest::newRow("beyond double range")
        << QStringList{"1", "1e999", "-1e300"} << QStringList{"λav"};
    // At x = 1180 only 20 units are left on the right, too few for the 40 of "λ1", so the name has
    // to stand left of its line.
    QTest::newRow("λ1 at the canvas's right edge")
        << QStringList{"1", "3.6", "0.5"} << QStringList{"λ2", "λav", "λ1"};
    QTest::newRow("all three at the right edge")
        << QStringList{"3.6", "3.6", "3.6"} << QStringList{"λav", "λ1", "λ2"};
}

// Each marker on the canvas is named above its top, beside its line, never on it: read down the
// marker's column, the line is all there is in its colour. Names never overlap, none stands
// inside the plot area, and none runs off the canvas.
void TestChart::markerNamesStandSideBySide() {
    QFETCH(QStringList, markers);
    QFETCH(QStringList, named);
    ChartInputs inputs = initialInputs();
    inputs.lambdaAv = numbers::strictNumber(markers[0].toStdString());
    inputs.lambda1 = numbers::strictNumber(markers[1].toStdString());
    inputs.lambda2 = numbers::strictNumber(markers[2].toStdString());
    // A fixed 20 units a character, 60 for "λav" and 40 for "λ1", keeps the expected layout
    // independent of the installed fonts.
    const auto widthOf = [](const QString& text) {
        return 20.0 * static_cast<double>(text.size());
    };
    const QStringList markerNames = {"λav", "λ1", "λ2"};

    QStringList names;
    // The right end of the last name seen, starting far left so that the first one passes. As each
    // name must begin at or after it, the loop demands left-to-right order as well as no overlap.
    double freeFrom = -1e9;
    for (const ChartLabel& label : chartLabels(inputs, widthOf)) {
        QVERIFY2(!plotArea.contains(label.anchor), qPrintable(label.text));
        if (!label.text.startsWith(u'λ'))
            continue;
        names << label.text;
        QCOMPARE(label.alignment, Qt::AlignLeft | Qt::AlignBottom);
        QVERIFY(label.anchor.y() <= 50); // above the markers' tops
        // The alignment checked above makes the anchor the lower left corner of the text, so the
        // name reaches from here to the right by its width.
        const double left = label.anchor.x();
        const double right = left + widthOf(label.text);
        QVERIFY2(left >= freeFrom, qPrintable(label.text + " overlaps"));
        QVERIFY2(left >= 0 && right <= 1200, qPrintable(label.text + " runs off the canvas"));
        // Finds the marker's place from its text in the row, by the name's position in
        // markerNames: λ2 = "0.5" gives 250.
        const double marker = 100 + 300 * markers[markerNames.indexOf(label.text)].toDouble();
        // Keeps 4 units clear on both sides of the line: beside a marker at 400 a name must end
        // before 396 or begin after 404.
        QVERIFY2(right < marker - 4 || left > marker + 4,
                 qPrintable(label.text + " stands on its marker"));
        freeFrom = right;
    }
    QCOMPARE(names, named);
}

// TestChart is declared in a .cpp with Q_OBJECT, so the code moc generates for it has to be
// included here, after the class.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
