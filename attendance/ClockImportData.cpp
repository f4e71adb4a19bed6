#include "ClockImportData.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <utility>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "Options.h"
#include "DBData.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "EventRows.h"
#include "HoursRows.h"
#include "Messages.h"

using plat::DbQuery;

namespace att {

namespace {

QTime WholeSeconds(const QTime& t) { return t.isValid() ? QTime(t.hour(), t.minute(), t.second()) : QTime(); }

}  // namespace

QSet<int> ImportUsers(const ImportFilter& f) {
  QString sql = f.employees ? "SELECT ID_UTENTE_ACC_APP FROM OPERATORI WHERE ACCOUNT = :ACCOUNT"
                            : "SELECT ID_UTENTE_ACC_APP FROM AZIENDA WHERE ACCOUNT = :ACCOUNT";
  sql += " AND ID_UTENTE_ACC_APP IS NOT NULL";
  const bool byCompany = f.employees && f.azienda > 0 && !f.aziendaDove;
  if (byCompany) sql += " AND AZIENDA = :AZ";
  if (f.chi > 0) sql += " AND ID = :CHI";
  QVariantMap params;
  if (byCompany) params.insert("AZ", f.azienda);
  if (f.chi > 0) params.insert("CHI", f.chi);
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, sql, params);
  q.Open();
  QSet<int> out;
  for (q.First(); !q.Eof(); q.Next()) out.insert(q.Fields(0).asInteger());
  return out;
}

namespace {

// The clockings of the filter's people between two days, not yet imported or
// (stamped) already taken by an earlier run.
QList<ImportEvent> ReadEvents(const ImportFilter& f, const QDate& from, const QDate& upper, bool stamped) {
  QList<ImportEvent> out;
  if (upper < from) return out;
  // The people of the filter are picked from their own table first, with
  // their company: joining it to every clocking costs a look-up per clocking.
  const QSet<int> users = ImportUsers(f);
  if (users.isEmpty()) return out;
  QHash<int, int> companyOf;
  for (const accsql::Row& u : accsql::Rows("SELECT ID, AZIENDA FROM UTENTE WHERE ACCOUNT = :ACCOUNT AND TIPO_UTENTE = :KIND",
                                           {{"KIND", f.employees ? "OPERATORE" : "AZIENDA"}}))
    if (users.contains(u.value("ID").toInt())) companyOf.insert(u.value("ID").toInt(), u.value("AZIENDA").toInt());
  if (companyOf.isEmpty()) return out;
  QString sql =
      "SELECT a.ID, a.UTENTE, CAST(a.DATA_EVENTO AS DATE), CAST(a.DATA_EVENTO AS TIME), a.LUOGO, a.TIPO_EVENTO, "
      "CASE WHEN a.LAT IS NULL THEN 0 ELSE 1 END AS POS, a.MOLTIPLICATORE, a.TIPO_LAVORAZIONE "
      "FROM EVENTO a "
      "WHERE a.ACCOUNT = :ACCOUNT AND a.DATA_LAVORAZIONE IS " + QString(stamped ? "NOT NULL" : "NULL") +
      " AND a.TIPO_EVENTO IN (900, 901) "
      "AND a.DATA_ELIMINAZIONE IS NULL AND a.DATA_EVENTO >= :DA AND a.DATA_EVENTO < :A";
  if (companyOf.size() == 1) sql += " AND a.UTENTE = :UTENTE";
  QVariantMap params{{"DA", QDateTime(from, QTime(0, 0))}, {"A", QDateTime(upper.addDays(1), QTime(0, 0))}};
  if (companyOf.size() == 1) params.insert("UTENTE", companyOf.cbegin().key());
  // Read forward, one row at a time: a year's clockings are not held twice.
  // The day and the time apart: the clock's reading is made once a day.
  accsql::Statement q(sql);
  q.run(params);
  while (q.next()) {
    const int user = q.value(1).toInt();
    const auto company = companyOf.constFind(user);
    if (company == companyOf.cend()) continue;
    ImportEvent e;
    e.id = q.value(0).toInt();
    e.company = *company;
    e.user = user;
    e.when = ClockReading(q.value(2).toDate(), WholeSeconds(q.value(3).toTime()));
    e.place = q.value(4).toInt();
    e.kind = q.value(5).toInt();
    e.position = q.value(6).toInt() != 0;
    e.persons = q.value(7).isNull() ? 1 : q.value(7).toInt();
    e.workType = q.value(8).isNull() ? kNoWorkType : q.value(8).toInt();
    out << e;
  }
  // In the pairing's order, sorted here rather than by the server: the
  // company, the person, the clock's day and time.
  SortImportOrder(out);
  return out;
}

// An app user's day.
using UserDay = std::pair<int, QDate>;

UserDay DayOf(const ImportEvent& e, int offset = 0) { return {e.user, e.when.date().addDays(offset)}; }

// Days followed back over clockings of exits only, whose pairing is left to the day before.
constexpr int kDaysBack = 7;

}  // namespace

QList<ImportEvent> LoadImportEvents(const ImportFilter& f, const QDate& today) {
  return ReadEvents(f, f.from, ImportUpperDate(f.to, today), false);
}

EarlierDays LoadEarlierDays(const ImportFilter& f, const QList<ImportEvent>& fresh) {
  EarlierDays out;
  // Pairs of the chosen company where they worked only: the rest of a day is not this run's.
  if (fresh.isEmpty() || (f.employees && f.aziendaDove && f.azienda > 0)) return out;
  QHash<UserDay, int> companyOf;  // the days this run pairs -> company
  QDate lo = fresh.first().when.date(), hi = lo;
  auto pairDay = [&](const ImportEvent& e, int offset) {
    companyOf.insert(DayOf(e, offset), e.company);
    lo = std::min(lo, e.when.date().addDays(offset));
    hi = std::max(hi, e.when.date().addDays(offset));
  };
  for (int i = 0; i < fresh.size(); ++i) {
    const ImportEvent& e = fresh[i];
    // New clockings of a day that begin with an exit may close the night shift
    // of the day before; ending with an entry, they may open the one the next day closes.
    if (!companyOf.contains(DayOf(e)) && e.kind == kEventExit) pairDay(e, -1);
    pairDay(e, 0);
    const bool lastOfDay = i + 1 == fresh.size() || DayOf(fresh[i + 1]) != DayOf(e);
    if (lastOfDay && e.kind == kEventEntry) pairDay(e, 1);
  }
  QHash<UserDay, QList<ImportEvent>> taken;
  for (const ImportEvent& e : ReadEvents(f, lo.addDays(-kDaysBack), hi.addDays(1), true)) taken[DayOf(e)] << e;
  if (taken.isEmpty()) return out;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, f.employees
                  ? "SELECT o.ID, op.ID_UTENTE_ACC_APP, o.DATA, o.NOTE, o.NDOC_INT_TER, o.AZIENDA_CHE_ESEGUE "
                    "FROM ORE_OPERATORI o JOIN OPERATORI op ON op.ID = o.OPERATORE AND op.ACCOUNT = o.ACCOUNT "
                    "WHERE o.ACCOUNT = :ACCOUNT AND o.DATA >= :DA AND o.DATA <= :A AND op.ID_UTENTE_ACC_APP IS NOT NULL"
                  : "SELECT l.ID, az.ID_UTENTE_ACC_APP, l.DATA_ESEC_PREVISTA, l.NOTE, CAST(NULL AS INTEGER), "
                    "l.AZIENDA_CHE_ESEGUE FROM LAVORAZIONI l JOIN AZIENDA az ON az.ID = l.AZIENDA_CHE_ESEGUE AND "
                    "az.ACCOUNT = l.ACCOUNT WHERE l.ACCOUNT = :ACCOUNT AND l.DATA_ESEC_PREVISTA >= :DA AND "
                    "l.DATA_ESEC_PREVISTA <= :A AND az.ID_UTENTE_ACC_APP IS NOT NULL",
                  {{"DA", lo}, {"A", hi}});
  q.Open();
  QHash<UserDay, QList<int>> rows;
  QSet<UserDay> locked;
  for (q.First(); !q.Eof(); q.Next()) {
    const UserDay k{q.Fields(1).asInteger(), q.Fields(2).asDate()};
    if (!taken.contains(k) || !companyOf.contains(k) || q.Fields(5).asInteger() != companyOf.value(k)) continue;
    const QString note = q.Fields(3).asString();
    // Corrected by the office or already invoiced: the day stays as it is.
    if (note.contains("UX") || !q.Fields(4).isNull()) locked.insert(k);
    else if (IsImportNote(note)) rows[k] << q.Fields(0).asInteger();
  }
  // Days around the paired ones are read as they stand, so that a night shift
  // that crosses into or out of a paired day keeps its exit: the night before
  // may still be open at midnight (a day of exits only leaves that to the day
  // before it), and a night of a paired day ends on the next.
  QSet<UserDay> kept = locked;
  for (auto it = companyOf.cbegin(); it != companyOf.cend(); ++it) {
    const auto [user, day] = it.key();
    for (int back = 1; back <= kDaysBack; ++back) {
      const UserDay before{user, day.addDays(-back)};
      if (companyOf.contains(before) || !taken.contains(before)) break;
      kept.insert(before);
      const QList<ImportEvent>& events = taken[before];
      if (std::any_of(events.cbegin(), events.cend(), [](const ImportEvent& e) { return e.kind == kEventEntry; }))
        break;
    }
    const UserDay after{user, day.addDays(1)};
    if (!companyOf.contains(after) && taken.contains(after)) kept.insert(after);
  }
  for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
    if (kept.contains(it.key())) {
      for (ImportEvent e : it.value()) {
        e.kept = true;
        out.events << e;
      }
    } else if (companyOf.contains(it.key())) {
      out.events << it.value();
      out.rows << rows.value(it.key());
    }
  }
  return out;
}

ImportLookups LoadImportLookups(bool employees, const QDate& from, const QDate& to) {
  ImportLookups lk;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  if (employees) {
    accsql::Prepare(q,
                    "SELECT ID, AZIENDA, COSTO_ORA, RETRIBUZIONE_ORA, LUN, MAR, MER, GIO, VEN, SAB, DOM, ID_UTENTE_ACC_APP "
                    "FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND ID_UTENTE_ACC_APP IS NOT NULL ORDER BY ID");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const int user = q.Fields(11).asInteger();
      if (lk.operatorsByUser.contains(user)) continue;
      ImportOperator o;
      o.id = q.Fields(0).asInteger();
      o.company = q.Fields(1).asInteger();
      o.costo = q.Fields(2).value();
      o.retribuzione = q.Fields(3).value();
      for (int d = 0; d < 7; ++d)
        if (!q.Fields(4 + d).isNull()) o.week[d] = q.Fields(4 + d).value().toTime();
      lk.operatorsByUser.insert(user, o);
    }
  } else {
    accsql::Prepare(q, "SELECT ID, PREZZO_ORA, PREZZO_HA FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
      lk.workTypes.insert(q.Fields(0).asInteger(), {q.Fields(1).value(), q.Fields(2).value()});
    accsql::Prepare(q, "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) lk.firmNames.insert(q.Fields(0).asInteger(), q.Fields(1).asString());
  }
  accsql::Prepare(q, "SELECT ID, NOME, SEDE FROM LUOGO WHERE ACCOUNT = :ACCOUNT");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    ImportPlace p;
    p.name = q.Fields(1).asString();
    p.sede = q.Fields(2).asString();
    lk.places.insert(q.Fields(0).asInteger(), p);
  }
  accsql::Prepare(q, "SELECT ID, LUOGO, AZIENDA FROM PODERE WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    const auto p = lk.places.find(q.Fields(1).asInteger());
    if (p == lk.places.end()) continue;
    if (p->estates.isEmpty()) p->estateCompany = q.Fields(2).asInteger();
    p->estates << q.Fields(0).asInteger();
  }
  // Planted area per place and crop; the crop with the largest area, the lowest on a tie.
  QHash<int, QMap<int, double>> crops;  // place -> crop (-1 none) -> area
  accsql::Prepare(q, "SELECT ID, LUOGO, SUPERFICIE_VITATA, TIPO_COLTURA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    const int luogo = q.Fields(1).asInteger();
    const auto p = lk.places.find(luogo);
    if (p == lk.places.end()) continue;
    const double area = q.Fields(2).asFloat();
    p->plots << q.Fields(0).asInteger();
    p->area += area;
    crops[luogo][q.Fields(3).isNull() ? -1 : q.Fields(3).asInteger()] += area;
  }
  for (auto it = crops.cbegin(); it != crops.cend(); ++it) {
    int best = -1;
    double bestArea = -1;
    for (auto c = it->cbegin(); c != it->cend(); ++c)
      if (c.value() > bestArea) best = c.key(), bestArea = c.value();
    if (best >= 0) lk.places[it.key()].cropType = best;
  }
  const QVariantMap days{{"DA", from}, {"A", to}};
  if (employees) {
    accsql::Prepare(q,
                    "SELECT AZIENDA_CHE_ESEGUE, OPERATORE, DATA, ORA_IN, ORA_OUT FROM ORE_OPERATORI "
                    "WHERE ACCOUNT = :ACCOUNT AND DATA >= :DA AND DATA <= :A",
                    days);
  } else {
    accsql::Prepare(q,
                    "SELECT AZIENDA_CHE_ESEGUE, AZIENDA, LUOGHI_IDS, DATA_ESEC_PREVISTA, ORA_IN, ORA_OUT FROM LAVORAZIONI "
                    "WHERE ACCOUNT = :ACCOUNT AND DATA_ESEC_PREVISTA >= :DA AND DATA_ESEC_PREVISTA <= :A",
                    days);
  }
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    if (employees)
      lk.existing.insert(EmployeeKey(q.Fields(0).asInteger(), q.Fields(1).asInteger(), q.Fields(2).asDate(),
                                     q.Fields(3).value().toTime(), q.Fields(4).value().toTime()));
    else
      lk.existing.insert(ContractorKey(q.Fields(0).asInteger(), q.Fields(1).asInteger(), q.Fields(2).asString(),
                                       q.Fields(3).asDate(), q.Fields(4).value().toTime(),
                                       q.Fields(5).value().toTime()));
  }
  return lk;
}

bool ReadImportOptions(ImportOptions& o, QString& error) {
  for (const char* name : {kOptEnt, kOptUsc}) {
    const QString v = ReadOption(name).toString();
    int n = 0;
    if (!ParseToleranceOption(v, n)) {
      error = QString("Valore NON valido per l'opzione %1: '%2'\r\nImportazione annullata.").arg(name, v);
      return false;
    }
    (QString(name) == kOptEnt ? o.entMinutes : o.uscMinutes) = n;
  }
  o.nearest = ReadOption(kOptNearest).toString().trimmed() == "SI";
  return true;
}

namespace {

// The row of one open pair; a failure is the caller's to count.
void inserisciOPE(hoursrows::Inserter& ins, const QVariantMap& cols) { ins.insert(hoursrows::EmployeeFromColumns(cols)); }
void inserisciAZI(hoursrows::Inserter& ins, const QVariantMap& cols) { ins.insert(hoursrows::ContractorFromColumns(cols)); }

}  // namespace

ImportResult RunClockImport(const ImportFilter& f, const QDate& today, const std::function<void(int, int)>& progress) {
  ImportResult r;
  ImportOptions opt;
  if (f.employees && !ReadImportOptions(opt, r.error)) return r;
  // The clockings are read, paired, written and stamped in one work that holds
  // the account from the start: another user's import of the account waits,
  // then is refused or reads only what this one left, never the same clockings.
  AtomicWork work;
  accsql::HoldAccountRow();
  QList<ImportEvent> events = LoadImportEvents(f, today);
  r.read = events.size();
  if (events.isEmpty()) {
    work.commit();
    return r;
  }

  // Late clockings of a day already imported: the day is paired again whole,
  // in place of the rows the earlier run wrote for it.
  const EarlierDays earlier = LoadEarlierDays(f, events);
  QSet<int> earlierIds, keptIds;
  for (const ImportEvent& e : earlier.events) (e.kept ? keptIds : earlierIds).insert(e.id);
  for (int id : earlier.rows) hoursrows::Delete(f.employees, id);
  events += earlier.events;
  SortImportOrder(events);
  const ImportLookups lk = LoadImportLookups(f.employees, f.from, ImportUpperDate(f.to, today));
  r.refused = TakeOutImplausible(events, lk, today);
  ImportPlan plan = f.employees ? PlanEmployeeImport(events, lk, opt, f.aziendaDove ? f.azienda : 0)
                                : PlanContractorImport(events, lk, today);
  r.duplicates = plan.duplicates;
  QHash<int, int> position;  // clocking id -> its place in the run, for the progress
  if (progress)
    for (int i = 0; i < events.size(); ++i) position.insert(events[i].id, i + 1);

  hoursrows::Inserter ins(f.employees);
  auto failed = [&](const PlannedRow& row, const QString& error) {
    // The pair's clockings stay to be imported again.
    plan.written[row.pair] = false;
    ++r.notImported;
    if (!f.employees) {
      const int firm = row.cols.value("AZIENDA_CHE_ESEGUE").toInt();
      plat::ShowMessage(
          ContractorFailure(firm, lk.firmNames.value(firm), row.cols.value("DATA_ESEC_PREVISTA").toDate(), error));
    }
  };
  for (PlannedRow& row : plan.rows) {
    if (!row.failure.isEmpty()) {
      failed(row, row.failure);
      continue;
    }
    try {
      if (f.employees)
        inserisciOPE(ins, row.cols);
      else
        inserisciAZI(ins, row.cols);
      ++r.written;
    } catch (const plat::DbError& e) {
      failed(row, e.text());
    }
    // Its values are not needed again: their memory serves the rows that follow.
    row.cols = {};
    if (progress && !plan.pairing.pairs[row.pair].events.isEmpty())
      progress(std::min(r.read, position.value(plan.pairing.pairs[row.pair].events.last())), r.read);
  }
  // An earlier clocking whose new pair is not written goes back to be imported again.
  QList<int> stamps, release;
  const QList<int> toStamp = EventsToStamp(plan.pairing, plan.written);
  const QSet<int> stamped(toStamp.cbegin(), toStamp.cend());
  for (int id : toStamp)
    if (!earlierIds.contains(id) && !keptIds.contains(id)) stamps << id;
  for (int id : earlierIds)
    if (!stamped.contains(id)) release << id;
  eventrows::SetWorked(stamps, today);
  eventrows::SetWorked(release, QDate());
  r.stamped = stamps.size();
  work.commit();
  if (progress) progress(r.read, r.read);
  return r;
}

}  // namespace att
