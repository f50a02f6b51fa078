#include "chartdescription.h"

#include "fieldtext.h"

namespace chart {

namespace {

// A marker's value as its field shows it, when the field holds a number and the marker is drawn.
QString markerValue(const QLineEdit& field) {
    return strictNumberOf(field) ? field.text().trimmed() : QString();
}

QString orNone(const QString& value) {
    return value.isEmpty() ? QStringLiteral("无") : value;
}

} // namespace

QString chartDescription(int stageCurves, const QString& lambdaAv, const QString& lambda1,
                         const QString& lambda2) {
    return QStringLiteral("%1 条分级特性曲线；标记线 λav = %2，λ1 = %3，λ2 = %4")
        .arg(stageCurves)
        .arg(orNone(lambdaAv), orNone(lambda1), orNone(lambda2));
}

void setChartDescription(const ChartControls& form, int stageCurves) {
    const auto& PARA1 = form.PARA1;
    form.CURVE->setAccessibleDescription(
        chartDescription(stageCurves, markerValue(*PARA1[param::lambdaAv]),
                         markerValue(*PARA1[param::lambda1]), markerValue(*PARA1[param::lambda2])));
}

} // namespace chart
