/*
 * Works out the totals of the hours tab and carries out its deletions. For the totals, rows read
 * through ore::LoadHoursRows are tested in memory with TabCounts and summed; TotalsChartRows turns
 * the sums into three bars, which WriteTotalsChart stores. For a deletion, the tab's filter
 * becomes SQL conditions with named parameters. Inside one AtomicWork the rows the user saw are
 * compared with the stored ones, the hours are deleted, the clockings are released if only app
 * rows were asked for, and the commit comes last.
 */
#include "AttendanceHours.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "ChartRows.h"
#include "ClockImport.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EventRows.h"
#include "HoursRows.h"
#include "OreData.h"
#include "OreRules.h"
#include "RowCheck.h"

using plat::DbQuery;

namespace att {

// Hours do not wrap at 24 and minutes take two digits: 125 gives "2:05", 1500 gives "25:00".
QString TotalsHoursText(int minutes) {
  return QString::number(minutes / 60) + ":" + QStringLiteral("%1").arg(minutes % 60, 2, 10, QChar('0'));
}

int RoundedHours(int minutes) { return int(RoundHalfEven(TimeToSingle(TotalsHoursText(minutes)), 0)); }

// The same two amounts carry different captions by kind. With 125 minutes the third bar's mark
// reads "2:05" while its height is a whole number.
QList<TotalsChartRow> TotalsChartRows(bool employees, const TabTotals& t) {
  // The hours' bar is as high as the whole hours; its mark tells the minutes too.
  return {{1, employees ? "COSTO" : "COSTO HA", t.first, ftos(t.first)},
          {2, employees ? "RETRIBUZIONE" : "COSTO ORA", t.second, ftos(t.second)},
          {3, "ORE", double(RoundedHours(t.minutes)), TotalsHoursText(t.minutes)}};
}

namespace {

// Conditions of the hours list shared by totals and deletion.
struct Where {
  // Starts with " AND ", so it must follow an existing condition, such as the "1 = 1" used below.
  QString sql;
  QVariantMap params;
};

// prefix: before each parameter's name, so that two conditions go in one statement.
Where ListConditions(const HoursTabFilter& f, const QString& prefix = {}) {
  Where w;
  const QString day = f.employees ? "DATA" : "DATA_ESEC_PREVISTA";
  // Both ends are included. With the prefix "L_" the parameters become :L_DA and :L_A.
  w.sql = " AND " + day + " >= :" + prefix + "DA AND " + day + " <= :" + prefix + "A";
  w.params.insert(prefix + "DA", f.from);
  w.params.insert(prefix + "A", f.to);
  if (f.chi > 0) {
    w.sql += (f.employees ? " AND OPERATORE = :" : " AND AZIENDA_CHE_ESEGUE = :") + prefix + "CHI";
    w.params.insert(prefix + "CHI", f.chi);
  }
  if (f.azienda > 0) {
    // For contractors chi already names the executing firm, so azienda is the company where the
    // work was done; for employees aziendaDove chooses between the two columns.
    w.sql += (!f.employees || f.aziendaDove ? " AND AZIENDA = :" : " AND AZIENDA_CHE_ESEGUE = :") + prefix + "AZ";
    w.params.insert(prefix + "AZ", f.azienda);
  }
  if (f.employees) w.sql += ore::HourKindCondition(f.kind, "TIPOLAVO");
  return w;
}

// The rows a deletion of the filter takes: the period up to the last
// importable day; the hour kind is no condition.
Where DeletionConditions(const HoursTabFilter& f, bool onlyApp, const QDate& upper) {
  Where w;
  w.sql = f.employees ? " AND DATA >= :DA AND DATA <= :A" : " AND DATA_ESEC_PREVISTA >= :DA AND DATA_ESEC_PREVISTA <= :A";
  w.params = {{"DA", f.from}, {"A", upper}};
  if (f.employees && f.azienda > 0) {
    w.sql += f.aziendaDove ? " AND AZIENDA = :AZ" : " AND AZIENDA_CHE_ESEGUE = :AZ";
    w.params.insert("AZ", f.azienda);
  }
  if (f.chi > 0) {
    w.sql += f.employees ? " AND OPERATORE = :CHI" : " AND AZIENDA_CHE_ESEGUE = :CHI";
    w.params.insert("CHI", f.chi);
  }
  // In SQL a NULL compared with <> is not true, so rows without a NOTE are kept along with the
  // office ones.
  if (onlyApp) {
    w.sql += " AND NOTE <> :UFFICIO";
    w.params.insert("UFFICIO", ore::kNoteInsert);
  }
  return w;
}

// In the deletion's work: the rows to delete and those the list would show
// are held until it ends; each row the list showed must be stored as shown,
// and no row to delete that the list would show may have come since.
void ListedHoursUnchanged(bool employees, const Where& scope, const HoursRead& read) {
  const QString table = employees ? "ORE_OPERATORI" : "LAVORAZIONI";
  // The prefix keeps these names apart from the scope's own DA, A, CHI and AZ, which may hold
  // other values, such as an earlier last day.
  const Where listed = ListConditions(read.list, "L_");
  QStringList cols;
  // Collects the columns to compare from the rows as read. Column names cannot be parameters, so
  // each passes CheckIdent before entering the SQL text; ID is left out as the statement already
  // selects it.
  for (const QVariantMap& r : read.rows)
    for (auto it = r.cbegin(); it != r.cend(); ++it)
      if (it.key() != "ID" && !cols.contains(it.key())) cols << plat::CheckIdent(it.key());
  QVariantMap params = scope.params;
  params.insert(listed.params);
  // Reads the union of both sets, with a flag for each, so one statement locks the rows to delete
  // and the rows the list would show.
  const std::vector<accsql::Row> stored = accsql::Rows(
      "SELECT ID" + (cols.isEmpty() ? QString() : ", " + cols.join(", ")) + ", CASE WHEN 1 = 1" + scope.sql +
          " THEN 1 ELSE 0 END AS DA_ELIMINARE, CASE WHEN 1 = 1" + listed.sql + " THEN 1 ELSE 0 END AS IN_ELENCO FROM " +
          table + " WHERE ACCOUNT = :ACCOUNT AND ((1 = 1" + scope.sql + ") OR (1 = 1" + listed.sql + ")) WITH LOCK",
      params);
  QHash<qlonglong, const accsql::Row*> byId;
  // Holds pointers into stored, which therefore must not change while byId is in use.
  for (const accsql::Row& s : stored) byId.insert(s.value("ID").toLongLong(), &s);
  QSet<qlonglong> shown;
  for (const QVariantMap& r : read.rows) {
    const qlonglong id = r.value("ID").toLongLong();
    shown.insert(id);
    const accsql::Row* s = byId.value(id);
    if (!s) {
      // Gone, or changed out of the list.
      const bool exists = accsql::Scalar("SELECT COUNT(*) FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                         {{"ID", id}}).toInt() > 0;
      throw plat::RowChanged(exists ? plat::RowChanged::Changed : plat::RowChanged::Deleted,
                             plat::RowChanged::Deleting);
    }
    for (auto it = r.cbegin(); it != r.cend(); ++it)
      if (!plat::SameStoredValue(it.value(), s->value(it.key())))
        throw plat::RowChanged(plat::RowChanged::Changed, plat::RowChanged::Deleting);
  }
  // A row due for deletion that the list's filter hides, say one of another hour kind, has
  // IN_ELENCO 0 and raises nothing, as the user could not have seen it.
  for (const accsql::Row& s : stored)
    if (s.value("DA_ELIMINARE").toInt() == 1 && s.value("IN_ELENCO").toInt() == 1 &&
        !shown.contains(s.value("ID").toLongLong()))
      throw plat::RowChanged(plat::RowChanged::Changed, plat::RowChanged::Deleting);
}

}  // namespace

// The company is not carried over; TabCounts tests it afterwards.
ore::HoursFilter HoursReadOf(const HoursTabFilter& f) {
  ore::HoursFilter h;
  h.contractors = !f.employees;
  h.chi = f.chi;
  h.from = f.from;
  h.to = f.to;
  h.kind = f.employees ? f.kind : QString();
  return h;
}

bool TabCounts(const ore::HoursRow& r, const HoursTabFilter& f) {
  if (!ore::Matches(r, HoursReadOf(f), false)) return false;
  // The same choice of company column as in ListConditions; the two must change together or totals
  // and deletion check would disagree.
  const bool byWhere = !f.employees || f.aziendaDove;
  return f.azienda <= 0 || (byWhere ? r.azienda : r.azCheEsegue) == f.azienda;
}

// Stricter than TabCounts: a row that is not listed can still add to the totals.
bool TabLists(const ore::HoursRow& r, const HoursTabFilter& f) { return r.listed && TabCounts(r, f); }

// Amounts are summed as whole hundredths and divided once at the end, so no rounding error builds
// up: 1050 and 25 give 10.75.
TabTotals TabTotalsOf(const std::vector<ore::HoursRow>& rows, const HoursTabFilter& f) {
  qint64 minutes = 0, first = 0, second = 0;
  for (const ore::HoursRow& r : rows) {
    if (!TabCounts(r, f)) continue;
    minutes += r.allMinutes;
    first += r.allFirst;
    second += r.allSecond;
  }
  return {int(minutes), first / 100.0, second / 100.0};
}

// Each row is tested again while summing, so the read may bring more rows than the filter wants,
// but not fewer.
TabTotals LoadTabTotals(const HoursTabFilter& f) {
  return TabTotalsOf(ore::LoadHoursRows(ore::ReadFilter(HoursReadOf(f)), true), f);
}

void WriteTotalsChart(const QList<TotalsChartRow>& rows, const QDate& today) {
  std::vector<chartrows::ChartRow> chart;
  for (const TotalsChartRow& r : rows) {
    chartrows::ChartRow c;
    c.nomech = r.name;
    c.levelch = r.level;
    c.valore = r.value;
    c.dataInizio = today;
    chart.push_back(c);
  }
  chartrows::Replace(chart);
}

QString DeleteHoursQuestion(bool employees, const QString& company, const QString& person, const QDate& from,
                            const QDate& to) {
  QString s = "Sei SICURO di voler *** CANCELLARE *** \r\n\r\n ENTRATE/USCITE\r\n\r\n";
  // For contractors the person is the firm, so it fills the company line and no operator line
  // follows. An empty name is worded as "all".
  const QString who = employees ? company : person;
  s += who.isEmpty() ? QString(" DI TUTTE LE AZIENDE  ") + "\r\n\r\n" : " - Dell'Azienda  " + who.toUpper() + "\r\n\r\n";
  if (employees)
    s += person.isEmpty() ? QString(" DI TUTTI GLI OPERATORI  ") + "\r\n\r\n"
                          : " - Dell'Operatore  " + person.toUpper() + "\r\n\r\n";
  return s + " - Da data " + from.toString("dd.MM.yyyy") + "\r\n" + " - A  data " + to.toString("dd.MM.yyyy") + " ?";
}

// An empty text means the deletion may go on. The refused case filters by place of work, for which
// the release of clockings has no condition: it knows only the operator's employer.
QString DeleteHoursRefusal(const HoursTabFilter& f, bool onlyApp) {
  if (onlyApp && f.employees && f.aziendaDove && f.azienda > 0) return kDeleteAppDove;
  return {};
}

DeleteHoursResult DeleteHoursOfFilter(const HoursTabFilter& f, bool onlyApp, const QDate& today,
                                      const HoursRead* read) {
  DeleteHoursResult r;
  if (!DeleteHoursRefusal(f, onlyApp).isEmpty()) return r;
  // The last day may differ from the filter's, and the same value bounds both the hours deleted
  // and the clockings released.
  const QDate upper = ImportUpperDate(f.to, today);
  const Where scope = DeletionConditions(f, onlyApp, upper);
  AtomicWork work;
  // Has to come before the deletion, which would remove the rows to compare. Without a read there
  // is no comparison.
  if (read) ListedHoursUnchanged(f.employees, scope, *read);
  r.deleted = f.employees ? hoursrows::DeleteEmployees(scope.sql, scope.params)
                          : hoursrows::DeleteContractors(scope.sql, scope.params);
  if (onlyApp) {
    // The filter's stamped clockings, not cancelled, of the people of the filter.
    QString who = f.employees
                      ? " AND EXISTS (SELECT 1 FROM UTENTE ut JOIN OPERATORI op ON op.ID_UTENTE_ACC_APP = ut.ID"
                        " AND op.ACCOUNT = ut.ACCOUNT WHERE ut.ID = e.UTENTE AND ut.ACCOUNT = e.ACCOUNT"
                        " AND ut.TIPO_UTENTE = 'OPERATORE'"
                      : " AND EXISTS (SELECT 1 FROM UTENTE ut JOIN AZIENDA az ON az.ID_UTENTE_ACC_APP = ut.ID"
                        " AND az.ACCOUNT = ut.ACCOUNT WHERE ut.ID = e.UTENTE AND ut.ACCOUNT = e.ACCOUNT"
                        " AND ut.TIPO_UTENTE = 'AZIENDA'";
    // Clockings carry a time, so the end is open: with 31 March as last day the limit is 1 April
    // at 00:00, and one at 23:59 still counts.
    QVariantMap rel{{"DA", QDateTime(f.from, QTime(0, 0))},
                    {"A", QDateTime(upper.addDays(1), QTime(0, 0))},
                    {"ENTRATA", eventrows::kCheckIn},
                    {"USCITA", eventrows::kCheckOut}};
    // The EXISTS is still open here, so these conditions can name op and az; its bracket is closed
    // in the call below.
    if (f.employees && f.azienda > 0) {
      who += " AND op.AZIENDA = :AZ";
      rel.insert("AZ", f.azienda);
    }
    if (f.chi > 0) {
      who += f.employees ? " AND op.ID = :CHI" : " AND az.ID = :CHI";
      rel.insert("CHI", f.chi);
    }
    r.released = eventrows::SetWorked(QDate(),
                                      " AND e.DATA_LAVORAZIONE IS NOT NULL AND e.TIPO_EVENTO IN (:ENTRATA, :USCITA)"
                                      " AND e.DATA_ELIMINAZIONE IS NULL AND e.DATA_EVENTO >= :DA AND e.DATA_EVENTO < :A" +
                                          who + ")",
                                      rel);
  }
  // An exception from any step above skips this line, so deletion and release are committed
  // together or not at all.
  work.commit();
  return r;
}

// An id of 0 or less gives 0 without touching the database. DeleteHours takes the opposite flag,
// true for contractors.
int DeleteHoursRow(bool employees, int id, const QVariantMap* read) {
  return id > 0 && ore::DeleteHours(!employees, id, read) ? 1 : 0;
}

QString HoursTotalCaption(const QString& kind) { return ore::HourKindTotalCaption(kind); }

}  // namespace att
