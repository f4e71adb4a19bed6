#pragma once
// Totals of the hours tab, their chart rows in CHART_APPO, and the deletion of
// the hours of a filter with the release of the app's clockings behind them.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "HoursList.h"

namespace att {

// The hours tab's filter. Employees: company (employer or where worked),
// operator, hour kind. Contractors: contractor (chi) and company where worked.
struct HoursTabFilter {
  bool employees = true;
  int azienda = 0;           // employees: the company picker; contractors: company where worked
  bool aziendaDove = false;  // employees: the company is the one where they worked
  int chi = 0;               // operator, or contractor firm
  QString kind;              // employees: "", LAV, CAS, MAL, FER
  QDate from, to;
};

struct TabTotals {
  int minutes = 0;
  double first = 0, second = 0;  // cost and pay, or price per hectare and per hour
};
// "248:00": hours without a day limit, two-digit minutes; "0:00" when empty.
QString TotalsHoursText(int minutes);
// The hours as a whole number, an exact half to the even one.
int RoundedHours(int minutes);

struct TotalsChartRow {
  int level = 0;
  QString name;
  double value = 0;
  QString mark;  // the value as the bar shows it: "1.431,50", "80:30"
};
// LEVELCH 1..3: COSTO / RETRIBUZIONE / ORE, or COSTO HA / COSTO ORA / ORE.
QList<TotalsChartRow> TotalsChartRows(bool employees, const TabTotals& t);

// The rows the filter takes, as one statement reads them: the company is
// no condition of it, TabCounts lets the rows through.
ore::HoursFilter HoursReadOf(const HoursTabFilter& f);
// Whether the totals count the row: the filter's, its person known or not.
bool TabCounts(const ore::HoursRow& r, const HoursTabFilter& f);
// Whether the list shows it: counted, and its person known.
bool TabLists(const ore::HoursRow& r, const HoursTabFilter& f);
// The totals of the filter's rows among rows read.
TabTotals TabTotalsOf(const std::vector<ore::HoursRow>& rows, const HoursTabFilter& f);
// The same, read.
TabTotals LoadTabTotals(const HoursTabFilter& f);
// Replaces the account's CHART_APPO rows with the three totals rows.
void WriteTotalsChart(const QList<TotalsChartRow>& rows, const QDate& today);

// Deletion. The question names company (or contractor) and operator, empty for all.
QString DeleteHoursQuestion(bool employees, const QString& company, const QString& person, const QDate& from,
                            const QDate& to);
// Not empty: the deletion is refused with this message.
QString DeleteHoursRefusal(const HoursTabFilter& f, bool onlyApp);
inline const char* kDeleteAppDove =
    "Le timbrature dell'APP non indicano l'Azienda dove si è lavorato.\r\n"
    "Per eliminare le Ore Importate da APP di un'Azienda selezionare \"Azienda di cui è Dipendente\".";

struct DeleteHoursResult {
  int deleted = 0;
  int released = 0;
};
// What the hours list read: the filter it was read with and its rows, each
// by its table's column names.
struct HoursRead {
  HoursTabFilter list;
  QList<QVariantMap> rows;
};
// Deletes the rows of the filter up to the last importable day (onlyApp: only
// the rows that came from the app) and, with onlyApp, releases the filter's
// clockings so that the next import reads them again. One transaction: a
// failure leaves everything as it was (plat::DbError is thrown). read: the
// list the person saw; nothing is deleted when a row it showed was changed
// or deleted by another user since, or when a row it would show now among
// those to delete was added since (plat::RowChanged). The rows the list's
// own filter leaves out (another hour kind) are deleted unseen, as asked.
DeleteHoursResult DeleteHoursOfFilter(const HoursTabFilter& f, bool onlyApp, const QDate& today,
                                      const HoursRead* read = nullptr);

// The caption of the employees' total for an hour kind ("" every kind).
QString HoursTotalCaption(const QString& kind);

// "ELIMINA" of the hours tab: one row of the list, its clockings left stamped.
// The number of rows deleted (0 when the row is gone or not the account's).
inline const char* kDeleteRowQuestion = "Vuoi ELIMINARE il record selezionato";
// read: the row as the list showed it; one another user changed or deleted
// since is kept (plat::RowChanged).
int DeleteHoursRow(bool employees, int id, const QVariantMap* read = nullptr);

}  // namespace att
