/*
 * Turns attendance data into numbered chart rows and title lines. For the statistics,
 * BuildStatsChart composes one query for employees or contractors, reads it into a common row
 * shape, has GroupStats filter by place, sum and sort, and then adds the total and the vineyard
 * area to the subtitle. The presence chart instead counts clock events per category inside the
 * database. Both charts leave a value null where there is nothing to draw.
 */
#include "AttendanceCharts.h"

#include <algorithm>

#include <QMap>
#include <QVariantMap>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "GanttRules.h"

using plat::DbQuery;

namespace att {

namespace {

// Compares without regard to case first and falls back to an exact comparison, so names differing
// only in case, such as "Anna" and "anna", still have a fixed order.
bool TextLess(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

}  // namespace

// Collects the rows in a map by grouping key, then sorts the groups by their own order text or by
// date and numbers them from 1. Rows lacking the key the grouping needs (person, work type or a
// valid day) are skipped, so they count in no bar.
QList<ChartBarRow> GroupStats(const QList<StatsSource>& rows, StatsGrouping g, int luogo) {
  struct Group {
    QString label, order;
    int year = 0, month = 0;
    QVariant sum;
  };
  QMap<QString, Group> groups;
  for (const StatsSource& r : rows) {
    // The place is tested here and not in the SQL, because a source row holds a list of place ids.
    // Zero or less means every place.
    if (luogo > 0 && !gantt::ListHolds(r.luoghiIds, luogo)) continue;
    QString key;
    Group fresh;
    if (g == StatsGrouping::Persone) {
      if (r.personId.isNull()) continue;
      // For contractors the query supplies the firm's short name as the id, so rows are gathered
      // by that name.
      key = r.personId.toString();
      fresh.label = r.personLabel;
      fresh.order = r.personOrder;
    } else if (g == StatsGrouping::TipoLavoro) {
      if (r.workTypeId.isNull()) continue;
      key = r.workTypeId.toString();
      fresh.label = fresh.order = r.workTypeName;
    } else {
      if (!r.day.isValid()) continue;
      // Year and month together keep the same month of different years apart: March 2024 gives
      // 202403, March 2025 gives 202503.
      key = QString::number(r.day.year() * 100 + r.day.month());
      fresh.label = QString::number(r.day.month()) + " - " + QString::number(r.day.year());
      fresh.year = r.day.year();
      fresh.month = r.day.month();
    }
    auto it = groups.find(key);
    if (it == groups.end()) it = groups.insert(key, fresh);
    // A group whose values are all null keeps a null sum and draws no bar. The first real value
    // starts from 0, so null, 5 and 7 add up to 12.
    if (!r.value.isNull()) it->sum = it->sum.toDouble() + r.value.toDouble();
  }
  QList<Group> list = groups.values();
  std::stable_sort(list.begin(), list.end(), [g](const Group& a, const Group& b) {
    // Months sort by their numbers, since as text "10 - 2024" would come before "2 - 2024".
    if (g == StatsGrouping::Mese) return a.year != b.year ? a.year < b.year : a.month < b.month;
    return TextLess(a.order, b.order);
  });
  QList<ChartBarRow> out;
  for (const Group& x : list) out.append({int(out.size()) + 1, x.label, x.sum});
  return out;
}

// Employees have one firm picker whose role depends on azDove; contractors can have both firms
// named at once. "All firms" appears only when no firm is chosen, and the operator part only for
// employees.
QString StatsSubtitle(const StatsFilter& f) {
  QString s;
  if (f.employees) {
    if (f.azienda > 0)
      s += (f.azDove ? "     - (AZ.DOVE)    " : "     - (AZ.CHE ESEGUE)    ") + f.aziendaName.toUpper();
    else
      s += "     -    TUTTE LE AZIENDE ";
  } else {
    if (f.aziendaChe > 0) s += "     - (AZ.CHE ESEGUE)    " + f.aziendaCheName.toUpper();
    if (f.aziendaDove > 0) s += "     - (AZ.DOVE)    " + f.aziendaDoveName.toUpper();
    if (f.aziendaChe <= 0 && f.aziendaDove <= 0) s += "     -    TUTTE LE AZIENDE ";
  }
  s += f.luogo > 0 ? "     -    " + f.luogoName.toUpper() : QString("     -    TUTTI I LUOGHI ");
  if (f.employees)
    s += f.operatore > 0 ? "     -    " + f.operatoreName.toUpper() : QString("     -    TUTTI GLI OPERATORI ");
  // Dates as the window's date fields show them.
  return s + "     " + f.from.toString("dd/MM/yyyy") + "  <-->  " + f.to.toString("dd/MM/yyyy");
}

QString AreaText(double area) {
  // The cast drops the decimals, so 0.9 gives no text. Otherwise the part before the decimal comma
  // is shown: 12500.75 becomes "12.500".
  if (qint64(area) <= 0) return {};
  return "     - MQ. " + ftos(area).section(',', 0, 0);
}

QString StatsTitleLine1(bool employees) {
  return employees ? "DISTRIBUZIONE RISORSE UMANE" : "DISTRIBUZIONE LAVORO TERZISTI";
}

StatsChart BuildStatsChart(const StatsFilter& f) {
  QString sql;
  QVariantMap params{{"DA", f.from}, {"A", f.to}};
  if (f.employees) {
    // The column order must match the fields of StatsSource, because the rows are read by position
    // below. The contractors' statement keeps the same eight columns and repeats the short name
    // for id, label and order.
    sql = QString("SELECT a.DATA, ") + (f.secondValue ? "a.RETRIBUZIONE_GG" : "a.COSTO_GG") +
          ", a.LUOGHI_IDS, op.ID, op.NOME || ' ' || SUBSTRING(op.COGNOME FROM 1 FOR 3), op.NOME, tl.ID, tl.NOME"
          " FROM ORE_OPERATORI a"
          " LEFT JOIN OPERATORI op ON op.ID = a.OPERATORE AND op.ACCOUNT = a.ACCOUNT"
          " LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
          " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA >= :DA AND a.DATA <= :A";
    // Each optional condition adds its text and its parameter together, so the statement and the
    // bound names stay in step.
    if (f.azienda > 0) {
      sql += f.azDove ? " AND a.AZIENDA = :AZ" : " AND a.AZIENDA_CHE_ESEGUE = :AZ";
      params.insert("AZ", f.azienda);
    }
    if (f.operatore > 0) {
      sql += " AND a.OPERATORE = :OP";
      params.insert("OP", f.operatore);
    }
  } else {
    sql = QString("SELECT a.DATA_ESEC_PREVISTA, ") + (f.secondValue ? "a.PREZZO_ORA_GG" : "a.PREZZO_HA_GG") +
          ", a.LUOGHI_IDS, az.NOME_BREVE, az.NOME_BREVE, az.NOME_BREVE, tl.ID, tl.NOME"
          " FROM LAVORAZIONI a"
          " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA_CHE_ESEGUE AND az.ACCOUNT = a.ACCOUNT"
          " LEFT JOIN TIPOLAVO tl ON tl.ID = a.TIPOLAVO AND tl.ACCOUNT = a.ACCOUNT"
          " WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_ESEC_PREVISTA >= :DA AND a.DATA_ESEC_PREVISTA <= :A";
    if (f.aziendaChe > 0) {
      sql += " AND a.AZIENDA_CHE_ESEGUE = :AZ";
      params.insert("AZ", f.aziendaChe);
    }
    if (f.aziendaDove > 0) {
      sql += " AND a.AZIENDA = :AZDOVE";
      params.insert("AZDOVE", f.aziendaDove);
    }
  }
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, sql, params);
  q.Open();
  QList<StatsSource> src;
  for (q.First(); !q.Eof(); q.Next())
    src.append({q.Fields(0).asDate(), q.Fields(1).value(), q.Fields(2).asString(), q.Fields(3).value(),
                q.Fields(4).asString(), q.Fields(5).asString(), q.Fields(6).value(), q.Fields(7).asString()});
  StatsChart c;
  c.rows = GroupStats(src, f.grouping, f.luogo);
  // Summed from the grouped rows, so the total in the title agrees with the bars after the place
  // filter; a null value adds 0.
  for (const ChartBarRow& r : c.rows) c.total += r.value.toDouble();

  // Vine area of the company (the contractor's, in the contractors' window) and place.
  const int areaCompany = f.employees ? f.azienda : f.aziendaChe;
  QString areaSql = "SELECT SUM(SUPERFICIE_VITATA) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT";
  QVariantMap areaParams;
  if (areaCompany > 0) {
    areaSql += " AND AZIENDA = :AZ";
    areaParams.insert("AZ", areaCompany);
  }
  if (f.luogo > 0) {
    areaSql += " AND LUOGO = :LUOGO";
    areaParams.insert("LUOGO", f.luogo);
  }
  // The query object can be used again because its rows have already been copied into src.
  accsql::Prepare(q, areaSql, areaParams);
  q.Open();
  const double area = q.IsEmpty() ? 0 : q.Fields(0).asFloat();
  c.line1 = StatsTitleLine1(f.employees);
  c.line2 = StatsSubtitle(f) + AreaText(area) + "     - €  " + ftos(c.total);
  return c;
}

// For a single day the value is the count itself. Over a longer period the bar only tells whether
// there was any clocking: 3 and 300 both give 10.
QVariant PresenceValue(int n, const QDate& from, const QDate& to) {
  if (n <= 0) return {};
  return from == to ? n : 10;
}

QList<ChartBarRow> BuildPresenceChart(bool employees, bool byPlace, const QDate& from, const QDate& to,
                                      const QDate& today) {
  // The opening bracket is closed by each branch below after it adds its own match. As the count
  // is a subquery, categories without events still come back, with 0, and keep their label on the
  // chart.
  const QString events =
      "(SELECT COUNT(*) FROM EVENTO ev WHERE ev.ACCOUNT = :ACCOUNT AND ev.TIPO_EVENTO IN (900, 901)"
      " AND ev.DATA_ELIMINAZIONE IS NULL AND ev.DATA_EVENTO >= :DA AND ev.DATA_EVENTO < :A AND ";
  QString sql;
  if (byPlace)
    sql = "SELECT lu.NOME, " + events + "ev.LUOGO = lu.ID) FROM LUOGO lu WHERE lu.ACCOUNT = :ACCOUNT ORDER BY lu.NOME";
  else if (employees)
    sql = "SELECT op.NOME, " + events +
          "ev.UTENTE = op.ID_UTENTE_ACC_APP) FROM OPERATORI op WHERE op.ACCOUNT = :ACCOUNT"
          " AND (op.DATA_FINE_RAPPORTO IS NULL OR op.DATA_FINE_RAPPORTO > :OGGI) ORDER BY op.NOME";
  else
    sql = "SELECT az.NOME_BREVE, " + events +
          "ev.UTENTE = az.ID_UTENTE_ACC_APP) FROM AZIENDA az WHERE az.ACCOUNT = :ACCOUNT"
          " AND az.TIPO_AZIENDA = 'TERZISTA' AND (az.ATTIVA IS NULL OR az.ATTIVA = 'TRUE') ORDER BY az.NOME_BREVE";
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // The upper bound is midnight after the last day and is compared with "<", so events late on
  // that day are still counted.
  QVariantMap params{{"DA", QDateTime(from, QTime(0, 0))}, {"A", QDateTime(to.addDays(1), QTime(0, 0))}};
  // Only the employees' statement contains :OGGI, and byPlace takes precedence over employees,
  // hence both conditions.
  if (!byPlace && employees) params.insert("OGGI", today);
  accsql::Prepare(q, sql, params);
  q.Open();
  QList<ChartBarRow> out;
  for (q.First(); !q.Eof(); q.Next())
    out.append({int(out.size()) + 1, q.Fields(0).asString(), PresenceValue(q.Fields(1).asInteger(), from, to)});
  return out;
}

}  // namespace att
