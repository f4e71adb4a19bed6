#pragma once
// The bar charts the attendance windows' tabs draw.
#include <QList>
#include <QString>

#include "AttendanceCharts.h"
#include "AttendanceHours.h"

class QChartView;

namespace att {

// Bars at PROG with label NOME and height COSTO; a null value draws none.
// colourEach: each bar in its own colour, marked (with marks) with its amount
// at two decimals.
void FillBars(QChartView* view, const QList<ChartBarRow>& rows, bool marks, bool colourEach, const QString& title);
// Amounts in euro on the left axis, the hours on their own axis on the right:
// on one axis the hours' bar would be too small to see.
void FillTotals(QChartView* view, const QList<TotalsChartRow>& rows);

}  // namespace att
