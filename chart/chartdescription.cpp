/*
 * Builds the canvas's accessible description as one string: the curve count, the three markers,
 * then an optional tail on the starting path. setChartDescription writes it whole from the fields;
 * describePath later swaps only the tail, so the curves and markers stay described as they were
 * drawn even if the fields have changed since. The tail must therefore stay last and begin with
 * pathWords.
 */
#include "chartdescription.h"

#include "chartreadout.h"
#include "fieldtext.h"
#include "startingpathlayer.h"

namespace chart {

namespace {

// Where the words on the path begin.
const QString pathWords = QStringLiteral("；启动过程");

// A marker's value as its field shows it, when the field holds a number and the marker is drawn.
QString markerValue(const QLineEdit& field) {
    return strictNumberOf(field) ? field.text().trimmed() : QString();
}

QString orNone(const QString& value) {
    return value.isEmpty() ? QStringLiteral("无") : value;
}

QString pathDescription(const StartingPath* path) {
    if (!path)
        return {};
    // A path with a problem reports that instead of a switch count.
    if (path->problem)
        return pathWords + u'：' + pathProblemText(*path->problem);
    return pathWords + QStringLiteral("：%1 次切换").arg(path->switches.size());
}

} // namespace

QString chartDescription(int stageCurves, const QString& lambdaAv, const QString& lambda1,
                         const QString& lambda2, const StartingPath* path) {
    return QStringLiteral("%1 条分级特性曲线；标记线 λav = %2，λ1 = %3，λ2 = %4")
               .arg(stageCurves)
               .arg(orNone(lambdaAv), orNone(lambda1), orNone(lambda2)) +
           pathDescription(path);
}

void setChartDescription(const ChartControls& form, int stageCurves) {
    const auto& PARA1 = form.PARA1;
    const StartingPath* path = form.readout ? form.readout->pathLayer().path() : nullptr;
    form.CURVE->setAccessibleDescription(chartDescription(
        stageCurves, markerValue(*PARA1[param::lambdaAv]), markerValue(*PARA1[param::lambda1]),
        markerValue(*PARA1[param::lambda2]), path));
}

void describePath(QWidget& canvas, const StartingPath* path) {
    const QString described = canvas.accessibleDescription();
    // Without path words indexOf gives -1, and left(-1) keeps the whole string, so a first tail is
    // simply appended.
    canvas.setAccessibleDescription(described.left(described.indexOf(pathWords)) +
                                    pathDescription(path));
}

} // namespace chart
