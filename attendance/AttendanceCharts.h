#pragma once
// The two bar charts of the attendance windows: the statistics of costs or
// prices per person, firm, work type or month, and how often each person,
// firm or place clocked in a period. Rows are numbered here, not by a
// database-wide generator, so that accounts charting at once do not collide.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace att {

struct ChartBarRow {
  int prog = 0;
  QString label;
  QVariant value;  // null: no bar
};

enum class StatsGrouping { Persone, TipoLavoro, Mese };  // Persone: operators, or contractor firms

struct StatsFilter {
  bool employees = true;
  StatsGrouping grouping = StatsGrouping::Persone;
  bool secondValue = false;  // "Retribuzione" / "Prezzo Ora"
  // Employees: the company picker with azDove; contractors: aziendaChe and aziendaDove.
  int azienda = 0;
  bool azDove = false;
  int aziendaChe = 0, aziendaDove = 0;
  int luogo = 0, operatore = 0;
  QString aziendaName, aziendaCheName, aziendaDoveName, luogoName, operatoreName;
  QDate from, to;
};

// One source row of the statistics, as read.
struct StatsSource {
  QDate day;
  QVariant value;
  QString luoghiIds;
  QVariant personId;   // operator id, or contractor short name
  QString personLabel;
  QString personOrder;
  QVariant workTypeId;
  QString workTypeName;
};
// Groups, orders and numbers the rows; rows outside the place are left out.
QList<ChartBarRow> GroupStats(const QList<StatsSource>& rows, StatsGrouping g, int luogo);

QString StatsSubtitle(const StatsFilter& f);
// "     - MQ. 12.500", empty when the integer part is 0.
QString AreaText(double area);
QString StatsTitleLine1(bool employees);

struct StatsChart {
  QList<ChartBarRow> rows;
  QString line1, line2;
  double total = 0;
};
StatsChart BuildStatsChart(const StatsFilter& f);
inline const char* kNessunRecord = "Nessun record Trovato.";

// Presence chart: value of a category with n clockings in [from, to].
QVariant PresenceValue(int n, const QDate& from, const QDate& to);
// byPlace: "Presenze nei LUOGHI". today: ends of employment up to today are left out.
QList<ChartBarRow> BuildPresenceChart(bool employees, bool byPlace, const QDate& from, const QDate& to,
                                      const QDate& today);

}  // namespace att
