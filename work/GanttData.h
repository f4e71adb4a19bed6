#pragma once
// The work Gantt chart on the current account: CHART_APPO rebuilt from the
// planned or done work, the series read back, the place-name box of the
// filter.
#include <QDate>
#include <QList>
#include <QString>

#include "GanttRules.h"

class GanttChart;
class QComboBox;

// Rebuilds the account's CHART_APPO rows in one transaction and prepares the
// chart (may be null): title, axis range, marks of the operators. False when no
// work row matches (the chart is left as it was). Id texts ("7", "0007-NAME",
// "-1", "") and the place kind ("Luogo", "Podere", "Appezzamento", "").
bool filterChartLavoProg2(GanttChart* chart, const QString& Azienda, const QString& tipolavo, const QDate& daData,
                          const QDate& aData, const QString& Coltura, const QString& FTerreni,
                          const QString& FTerreniValue, const QString& TipoChart);

// The account's chart rows as the four series read them.
QList<gantt::Bar> LoadChartBars();
// Gives each series its bars when checked; a series without bars or unchecked is
// inactive. True when at least one series is active.
bool RefreshGanttSeries(GanttChart* chart, const bool checked[gantt::kSeriesCount]);

// Fills the place-name box for the kind shown in the kind box; an empty kind
// disables it. Azienda and Coltura are id texts or empty; Table is the plots table.
void FiltraTerreni(QComboBox* cbTipoRaggrupamento, QComboBox* cbNomeTerreno, const QString& Azienda,
                   const QString& Coltura, const QString& Table);

