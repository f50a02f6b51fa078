#pragma once

// A chart given by a data row of a test: the texts entered into its fields, the check box and the
// device pixel ratio, drawn by the redraw.

#include "chartfixture.h"
#include "redraw.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTest>

// The fields' texts, each with the index of its field.
using Texts = QList<QPair<int, QString>>;

inline void addChartColumns() {
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<bool>("onlyLinear");
    QTest::addColumn<qreal>("ratio");
}

// The chart of the current row: its texts and check box entered into the controls, at its device
// pixel ratio, and drawn by the redraw.
inline ChartFixture drawnRow() {
    QFETCH(Texts, texts);
    QFETCH(bool, onlyLinear);
    QFETCH(qreal, ratio);
    ChartFixture chart(ratio);
    for (const auto& [field, text] : texts)
        chart.setText(field, text);
    chart.form.ONLYLINEARY->setChecked(onlyLinear);
    chart::BTN_REDRAW_Click(chart.form);
    return chart;
}
