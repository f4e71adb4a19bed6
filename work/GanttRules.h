#pragma once
// Rules of the work Gantt chart as functions of plain values: the chart type
// text, identifier lists, the bars of the planned or done work, their levels
// on the vertical axis, the four series and the texts around the chart.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

namespace gantt {

// "PROGRAMMATE"/"ESEGUITE" - "CON_LAVO"/"NO_LAVO" - "AZ_DOVE"/"AZ_CHE".
struct ChartType {
  bool eseguite = false;
  bool conLavo = false;
  bool azDove = false;
};
QString ChartTypeText(const ChartType& t);
ChartType ParseChartType(const QString& text);
inline const char* kDefaultChartType = "PROGRAMMATE-NO_LAVO-AZ_CHE";

// Ids of a comma list ("0003,0007" -> 3, 7); blanks, non-numbers and ids
// below 1 are skipped.
QList<int> SplitIds(const QString& list);
bool ListHolds(const QString& list, int id);
// Id text of a filter ("0007-NAME", "7", "-1", ""): 0 when none.
int IdOfText(const QString& text);

// One work row of the source (planned or done).
struct SourceRow {
  QString tipoLavo;        // name of the work type
  QDate day;               // DATA_ESEC_PREVISTA
  QVariant operatori;      // number of operators; null or 0: no bar
  QString operatoreIds, attrezzaturaIds, trattriceIds;
};

// One CHART_APPO row: a bar read through four label/level pairs.
struct Bar {
  QString nomech, operatori, attrezzatura, trattrici;
  QDate start, end;
  int level = 0, levelOp = 0, levelAtr = 0, levelTr = 0;
};

// Distinct names of the listed equipment, in text order, joined by ","; none
// when the list names no known item.
QString EquipmentLabel(const QString& ids, const QHash<int, QString>& names, const QString& none);
inline const char* kNoAtr = "No Atr.";
inline const char* kNoTratt = "No Tratt.";

// One bar per operator of each row; the operator label is the i-th id's name
// (with " (" + work type + ")" when conLavo). Levels are not set.
QList<Bar> BuildBars(const QList<SourceRow>& rows, const QHash<int, QString>& operators,
                     const QHash<int, QString>& equipment, bool conLavo);
// Levels in four passes (work type, operator, machines, tractors): equal labels
// share a level, each band starts above the previous one.
void reorderSL(QList<Bar>& bars);

// One bar of a series as the chart receives it.
struct SeriesBar {
  QString label;
  QDate start, end;
  int level = 0;
  bool operator==(const SeriesBar& o) const {
    return label == o.label && start == o.start && end == o.end && level == o.level;
  }
};
// Series index: 0 work types, 1 operators, 2 tractors, 3 machines.
enum Series { kLavorazioni = 0, kOperatori = 1, kTrattrici = 2, kAttrezzatura = 3 };
inline constexpr int kSeriesCount = 4;
const char* SeriesTitle(int series);
// Distinct bars of one series, ordered by label.
QList<SeriesBar> SeriesOf(const QList<Bar>& bars, int series);

// Texts around the chart.
struct Range {
  QDate from, to;
};
Range AxisRange(const QDate& daData, const QDate& aData);  // from - 2 days, to + 10 days
QString NoRowsInfo(bool eseguite, const QDate& daData, const QDate& aData);
// company, crop: names, empty for all.
QString ChartTitle(bool eseguite, const QDate& daData, const QDate& aData, const QString& company,
                   const QString& crop);

}  // namespace gantt
