/*
 * Saves, totals, lists and deletes hours of work, kept in ORE_OPERATORI for employees and in
 * LAVORAZIONI for contractors; a contractors flag picks the table throughout. SaveHours checks the
 * entry, looks for a duplicate and writes the row within one AtomicWork. HoursListStatement gives
 * both tables the same column names, so LoadHoursList can turn either into the same kind of map
 * and order each day's rows. A save or a deletion can be given the row as the caller read it, to
 * be checked against the stored one first. The functions at the end supply choices, rates and
 * prices.
 */
#include "OreData.h"

#include <QStringList>
#include <QTime>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "EditedRows.h"
#include "HoursRows.h"
#include "OreRules.h"
#include "PersonName.h"

using plat::DbQuery;

namespace ore {

// Pads each id to four digits and joins them with commas: 7 and 123 become "0007,0123". A longer
// id such as 12345 keeps all its digits.
QString IdsText(const QList<int>& ids) {
  QStringList s;
  for (int id : ids) s << QStringLiteral("%1").arg(id, 4, 10, QChar('0'));
  return s.join(',');
}

namespace {

// A blank field becomes a null of type double and not 0, so a rate left out differs from a rate of
// zero.
QVariant MoneyOrNull(const QString& t) {
  return t.trimmed().isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(stof(t));
}

QString PlaceNames(const QList<int>& luoghi) {
  // An empty list must return here, because IN () with nothing inside is not valid SQL.
  if (luoghi.isEmpty()) return {};
  QStringList marks;
  // One marker is made per id, so two places give ":L0,:L1", and the values are bound under the
  // same names below. The names come back in id order, whatever order the list had.
  for (int i = 0; i < luoghi.size(); ++i) marks << QStringLiteral(":L%1").arg(i);
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  QVariantMap ids;
  for (int i = 0; i < luoghi.size(); ++i) ids.insert(QStringLiteral("L%1").arg(i), luoghi[i]);
  accsql::Prepare(q, "SELECT NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID IN (" + marks.join(',') + ") ORDER BY ID",
                  ids);
  q.Open();
  QStringList names;
  for (q.First(); !q.Eof(); q.Next()) names << q.Fields(0).asString();
  return names.join(',');
}

// Tells whether another row has the same worker, day and first pair of times; the second pair is
// not compared. exceptId leaves out the row being modified, and a new entry passes 0.
bool Duplicate(const HoursEntry& e, int exceptId) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  QVariantMap params{{"CHI", e.chi}, {"DAY", e.day}, {"IN", ParseTime(e.in)}, {"OUT", ParseTime(e.out)}, {"ID", exceptId}};
  // Bound only for employees: their statement asks for the company besides the person, while for
  // contractors the company is the worker itself.
  if (!e.contractors) params.insert("AZ", e.aziendaCheEsegue);
  accsql::Prepare(q,
                  e.contractors
                      ? "SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = :ACCOUNT AND AZIENDA_CHE_ESEGUE = :CHI"
                        " AND DATA_ESEC_PREVISTA = :DAY AND ORA_IN = :IN AND ORA_OUT = :OUT AND ID <> :ID"
                      : "SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND AZIENDA_CHE_ESEGUE = :AZ"
                        " AND OPERATORE = :CHI AND DATA = :DAY AND ORA_IN = :IN AND ORA_OUT = :OUT AND ID <> :ID",
                  params);
  q.Open();
  return q.Fields(0).asInteger() > 0;
}

}  // namespace

// Inserts when modifyId is 0, otherwise modifies that row. An empty result means saved; any other
// text is the message for the person. A row changed by someone else is not reported that way: it
// leaves as a RowChanged exception.
QString SaveHours(const HoursEntry& e, int modifyId, const QVariantMap* read) {
  const QString refusal = InsModRefusal(e.chi > 0, e.tipoLavo > 0, !e.in.trimmed().isEmpty() && !e.out.trimmed().isEmpty(),
                                        !e.luoghi.isEmpty() && !e.poderi.isEmpty() && !e.appezzamenti.isEmpty());
  if (!refusal.isEmpty()) return refusal;
  // A time that is no time of day is never stored as none.
  if (const QString impossible = ImpossibleTimes(e.in, e.out, e.in2, e.out2); !impossible.isEmpty())
    return impossible + "\r\n" + (modifyId ? "Modifica" : "Inserimento") + " Impossibile.";
  const QString action = modifyId ? "MODIFICA: " : "INSERIMENTO: ";
  const QString h1 = PairHours(e.in, e.out), h2 = PairHours(e.in2, e.out2);
  // The second pair is optional: its missing hours are an error only if a second start was typed.
  if (h1.isEmpty() || (!e.in2.isEmpty() && h2.isEmpty()))
    return action + "Errore  inserimento ORE \r\nOrario non valido";
  const DayTotal day = DayTotalOf(h1, h2);
  if (!day.ok) return kDayTooLong;
  // A crew counts from 1 to 20 persons, so 0 is taken as 1 and 25 as 20.
  const int persons = qBound(1, e.persons, 20);
  try {
    // Opened before the checks that read the database, so that they and the write belong to one
    // unit. The returns inside leave it without a commit.
    AtomicWork work;
    // A modify keeps the columns the editor does not show.
    hoursrows::EmployeeRow emp;
    hoursrows::ContractorRow con;
    QString note = kNoteInsert;
    if (modifyId) {
      // A caller that passes no earlier reading skips this comparison.
      if (read) editedrows::Unchanged(e.contractors ? "LAVORAZIONI" : "ORE_OPERATORI", modifyId, *read);
      const QVariantMap id{{"ID", modifyId}};
      QString oldNote;
      bool found = false;
      if (e.contractors) {
        const auto rows = hoursrows::ReadContractors(" AND ID = :ID", id);
        if ((found = !rows.empty())) con = rows.front();
        oldNote = con.note;
      } else {
        const auto rows = hoursrows::ReadEmployees(" AND ID = :ID", id);
        if ((found = !rows.empty())) emp = rows.front();
        oldNote = emp.note;
      }
      if (!found) return action + "Errore  inserimento ORE \r\nRecord non trovato";
      note = NoteAfterModify(oldNote);
      // Another row of the same day and times would count the hours twice.
      if (Duplicate(e, modifyId)) return kDuplicateModify;
    } else if (Duplicate(e, 0)) {
      return "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'";
    }
    // The columns both tables share.
    auto common = [&](auto& r) {
      r.aziendaCheEsegue = e.aziendaCheEsegue;
      r.azienda = e.aziendaDove;
      r.oraIn = ParseTime(e.in);
      r.oraOut = ParseTime(e.out);
      r.oraIn2 = ParseTime(e.in2);
      r.oraOut2 = ParseTime(e.out2);
      r.note = note;
      r.tipoLavo = e.tipoLavo;
      r.luoghi = int(e.luoghi.size());
      r.luoghiIds = IdsText(e.luoghi);
      r.poderi = int(e.poderi.size());
      r.poderiIds = IdsText(e.poderi);
      r.appezzamenti = int(e.appezzamenti.size());
      r.appezzamentiIds = IdsText(e.appezzamenti);
      r.nomeLuoghi = PlaceNames(e.luoghi);
      r.operatori = persons;
      // The day's minutes become a time of day: 510 gives 8:30.
      r.oreGiornoTot = QTime(day.minutes / 60, day.minutes % 60);
      // The crew's hours as stored stay when they are the same hours (the
      // upgrade wrote them as "hh:mm"): a save that changes no hour rewrites none.
      const int crew = day.minutes * persons;
      // Eight hours for three persons are 1440 minutes, so a stored "24:00" is kept. An insert, a
      // text without a colon or a different sum gets a newly written text.
      auto same = [&](const QString& stored) {
        return modifyId && stored.contains(':') && SpanMinutes(stored) == crew;
      };
      if (!same(r.oreGiornoAllTotS)) r.oreGiornoAllTotS = AllPersonsText(day.minutes, persons);
      if (!same(r.oreGiornoAllTotDt)) r.oreGiornoAllTotDt = AllPersonsSpan(day.minutes, persons);
    };
    if (!e.contractors) {
      common(emp);
      emp.data = e.day;
      // An imported row has no group: an empty editor field leaves it so.
      if (!(modifyId && emp.lavoRaggruppamento.isNull() && e.raggruppa.isEmpty()))
        emp.lavoRaggruppamento = e.raggruppa;
      emp.operatore = e.chi;
      // The day amounts and the crew's follow from the rates: the writer prices them.
      emp.costoOra = MoneyOrNull(e.rate1);
      emp.retribuzioneOra = MoneyOrNull(e.rate2);
      if (modifyId)
        hoursrows::Update(emp);
      else
        hoursrows::Insert(emp);
    } else {
      common(con);
      // The entry date is set to the current day on a modify as well as on an insert.
      con.dataIns = QDate::currentDate();
      con.dataEsecPrevista = e.day;
      con.prezzoHa = MoneyOrNull(e.rate1);
      con.prezzoOra = MoneyOrNull(e.rate2);
      if (modifyId) {
        hoursrows::Update(con);
      } else {
        // A new contractor row starts with empty lists and zero counts for what the hours entry
        // does not ask; a modify keeps what the row already had.
        con.operatoreIds = con.trattriceIds = con.attrezzaturaIds = con.prodottiIds = con.raggruppamento = "";
        con.trattrice = con.attrezzatura = con.prodotti = 0;
        hoursrows::Insert(con);
      }
    }
    work.commit();
  } catch (const plat::RowChanged&) {
    throw;
  } catch (const std::exception& ex) {
    return action + "Errore  inserimento ORE \r\n" + QString::fromUtf8(ex.what());
  }
  return {};
}

// Sums the crew's minutes and two amounts over a period that includes both end days. The amounts
// are cost and pay for employees, hectare and hour prices for contractors. Without a connection
// the session's own is used, together with its transaction.
HoursTotals LoadHoursTotals(bool contractors, int chi, const QDate& from, const QDate& to, const QString& kind,
                            plat::DbConnection* c, plat::DbTransaction* tr) {
  if (!c) {
    c = &MDBData->FDConnection;
    tr = &MDBData->FDTransaction;
  }
  const QString chiCol = contractors ? "AZIENDA_CHE_ESEGUE" : "OPERATORE";
  const QString dayCol = contractors ? "DATA_ESEC_PREVISTA" : "DATA";
  DbQuery q(c, tr);
  QVariantMap params{{"DA", from}, {"A", to}};
  // A chi of 0 or less means everybody; the clause and its parameter depend on the same test and
  // must stay together.
  if (chi > 0) params.insert("CHI", chi);
  accsql::Prepare(q,
                  QString("SELECT a.ORE_GIORNO_ALL_TOT_DT, ") +
                      (contractors ? "a.PREZZO_HA_GG_ALL_TOT, a.PREZZO_ORA_GG_ALL_TOT FROM LAVORAZIONI a"
                                   : "a.COSTO_GG_ALL_TOT, a.RETRIBUZIONE_GG_ALL_TOT FROM ORE_OPERATORI a") +
                      " WHERE a.ACCOUNT = :ACCOUNT AND a." + dayCol + " >= :DA AND a." + dayCol + " <= :A" +
                      (chi > 0 ? " AND a." + chiCol + " = :CHI" : QString()) + HourKindCondition(kind, "a.TIPOLAVO"),
                  params);
  q.Open();
  HoursTotals t;
  for (q.First(); !q.Eof(); q.Next()) {
    // Added as minutes, since a crew's hours can run past the 24 hours of a time of day.
    t.minutes += SpanMinutes(q.Fields(0).asString());
    t.first += q.Fields(1).asFloat();
    t.second += q.Fields(2).asFloat();
  }
  return t;
}

// Builds the list's SQL and its parameters without running anything. Both branches must offer the
// same column names, because the readers look values up by name; contractors have no third pair of
// times, so typed nulls take its place.
HoursListQuery HoursListStatement(const HoursFilter& f, bool everyRow) {
  const bool terz = f.contractors;
  const QString day = terz ? "a.DATA_ESEC_PREVISTA" : "a.DATA";
  // The person joined outer: the rows' own index gives their order, where an
  // inner join led by the few persons sorted the period's every row first.
  const QString person = "LEFT JOIN";
  QString sql =
      terz ? "SELECT a.ID, z.NOME_BREVE AS NOME_OPE, a.DATA_ESEC_PREVISTA AS DATA, a.TIPOLAVO, a.ORE_GIORNO_TOT, a.NOTE, "
             "a.ORA_IN, a.ORA_OUT, a.ORA_IN2, a.ORA_OUT2, CAST(NULL AS TIME) AS ORA_IN3, CAST(NULL AS TIME) AS ORA_OUT3, "
             "a.PREZZO_HA_GG AS COSTO_GG, a.PREZZO_ORA_GG AS RETRIBUZIONE_GG, a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, "
             "a.AZIENDA_CHE_ESEGUE AS CHI, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.PREZZO_HA AS COSTO_ORA, "
             "a.PREZZO_ORA AS RETRIBUZIONE_ORA, a.RAGGRUPPAMENTO AS GRUPPO, a.LUOGHI_IDS, a.PODERI_IDS, "
             "a.APPEZZAMENTI_IDS, a.NOME_LUOGHI, z.NOME_BREVE AS AZ_CHE_NOME_BREVE, z.ID AS LISTED, "
             "a.ORE_GIORNO_ALL_TOT_DT AS TOT_ORE, a.PREZZO_HA_GG_ALL_TOT AS TOT_1, a.PREZZO_ORA_GG_ALL_TOT AS TOT_2 "
             "FROM LAVORAZIONI a " + person + " AZIENDA z ON z.ID = a.AZIENDA_CHE_ESEGUE AND z.ACCOUNT = a.ACCOUNT"
           : "SELECT a.ID, o.NOME || ' ' || COALESCE(o.COGNOME, '') AS NOME_OPE, a.DATA, "
             "a.TIPOLAVO, a.ORE_GIORNO_TOT, a.NOTE, a.ORA_IN, a.ORA_OUT, a.ORA_IN2, a.ORA_OUT2, a.ORA_IN3, a.ORA_OUT3, "
             "a.COSTO_GG, a.RETRIBUZIONE_GG, a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, a.OPERATORE AS CHI, "
             "a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.COSTO_ORA, a.RETRIBUZIONE_ORA, a.LAVO_RAGGRUPPAMENTO AS GRUPPO, "
             "a.LUOGHI_IDS, a.PODERI_IDS, a.APPEZZAMENTI_IDS, a.NOME_LUOGHI, z.NOME_BREVE AS AZ_CHE_NOME_BREVE, "
             "o.ID AS LISTED, a.ORE_GIORNO_ALL_TOT_DT AS TOT_ORE, a.COSTO_GG_ALL_TOT AS TOT_1, "
             "a.RETRIBUZIONE_GG_ALL_TOT AS TOT_2 FROM ORE_OPERATORI a " + person +
             " OPERATORI o ON o.ID = a.OPERATORE AND o.ACCOUNT = a.ACCOUNT LEFT JOIN AZIENDA z ON "
             "z.ID = a.AZIENDA_CHE_ESEGUE AND z.ACCOUNT = a.ACCOUNT";
  sql += " WHERE a.ACCOUNT = :ACCOUNT AND " + day + " >= :DA AND " + day + " <= :A";
  // The outer join lets through rows whose person is not found. This test drops them again, so the
  // result is that of an inner join, unless the caller wants every row.
  if (!everyRow) sql += terz ? " AND z.ID IS NOT NULL" : " AND o.ID IS NOT NULL";
  const bool oneChi = f.chi > 0;
  if (oneChi) sql += terz ? " AND a.AZIENDA_CHE_ESEGUE = :CHI" : " AND a.OPERATORE = :CHI";
  // The kind of hours narrows the employees' list only; for contractors an empty kind is passed.
  sql += HourKindCondition(terz ? QString() : f.kind, "a.TIPOLAVO");
  if (!f.origin.isEmpty()) sql += " AND a.NOTE LIKE :ORIGINE";
  // By day as the index reads them; the readers order each day (OrderWithinDays).
  // The account leads the order as it leads the descending index: the engine
  // then walks the index and hands the latest day's rows over first, instead
  // of sorting the whole period before the first row.
  sql += " ORDER BY a.ACCOUNT DESC, " + day + " DESC";
  QVariantMap params{{"DA", f.from}, {"A", f.to}};
  if (oneChi) params.insert("CHI", f.chi);
  // The text may stand anywhere in the note. The parameter exists only when the clause above was
  // added.
  if (!f.origin.isEmpty()) params.insert("ORIGINE", "%" + f.origin + "%");
  return {sql, params};
}

QList<QVariantMap> LoadHoursList(const HoursFilter& f, plat::DbConnection* c, plat::DbTransaction* tr) {
  if (!c) {
    c = &MDBData->FDConnection;
    tr = &MDBData->FDTransaction;
  }
  const HoursListQuery s = HoursListStatement(f);
  QList<QVariantMap> rows;
  // Every row is a copy of one map of the column names, its values set in the
  // map's order: no name is made or compared per row.
  QVariantMap proto;
  // For each key in the map's sorted order, the column that supplies its value. Columns ID,
  // NOME_OPE, DATA are sorted as DATA, ID, NOME_OPE, so order holds 2, 0, 1.
  std::vector<int> order;
  auto start = [&](const QStringList& names) {
    for (const QString& n : names) proto.insert(n.toUpper(), QVariant());
    // A name given twice keeps its last column's value.
    for (auto it = proto.cbegin(); it != proto.cend(); ++it) {
      int last = 0;
      for (int i = 0; i < names.size(); ++i)
        if (names[i].toUpper() == it.key()) last = i;
      order.push_back(last);
    }
  };
  auto add = [&](const std::function<QVariant(int)>& value) {
    QVariantMap m = proto;
    int k = 0;
    // A copy of proto has the same keys in the same order, so walking both side by side puts each
    // value under its name.
    for (auto it = m.begin(); it != m.end(); ++it) *it = value(order[k++]);
    rows << m;
  };
  if (!c) {
    // The session's list: read forward, without a copy of every row in a data set.
    accsql::Statement q(s.sql);
    q.run(s.params);
    bool first = true;
    while (q.next()) {
      if (first) start(q.columnNames());
      first = false;
      add([&](int i) { return q.value(i); });
    }
  } else {
    DbQuery q(c, tr);
    accsql::Prepare(q, s.sql, s.params);
    q.Open();
    QStringList names;
    for (int i = 0; i < q.FieldCount(); ++i) names << q.Fields(i).fieldName();
    start(names);
    for (q.First(); !q.Eof(); q.Next()) add([&](int i) { return q.Fields(i).value(); });
  }
  // Each day in the list's order, as the rows' compact reading orders it.
  auto before = [&f](const QVariantMap& a, const QVariantMap& b) {
    if (f.contractors) return a.value("ID").toInt() < b.value("ID").toInt();
    const QVariant ca = a.value("CHI"), cb = b.value("CHI");
    if (ca.isNull() != cb.isNull()) return ca.isNull();
    if (ca.toInt() != cb.toInt()) return ca.toInt() < cb.toInt();
    const QTime ia = a.value("ORA_IN").toTime(), ib = b.value("ORA_IN").toTime();
    if (ia.isValid() != ib.isValid()) return ia.isValid();
    return ia > ib;
  };
  // The query returns the rows by day, so equal dates stand together and each run is sorted alone.
  // The first row always matches its own date, so every pass moves forward; the stable sort keeps
  // the query's order for ties.
  for (auto day = rows.begin(); day != rows.end();) {
    const QVariant d = day->value("DATA");
    const auto next = std::find_if(day, rows.end(), [&](const QVariantMap& r) { return r.value("DATA") != d; });
    std::stable_sort(day, next, before);
    day = next;
  }
  return rows;
}

// Returns false when no row had this id. If the comparison with the earlier reading throws, the
// deletion is not reached and nothing is committed.
bool DeleteHours(bool contractors, int id, const QVariantMap* read) {
  AtomicWork work;
  if (read) editedrows::Unchanged(contractors ? "LAVORAZIONI" : "ORE_OPERATORI", id, *read, plat::RowChanged::Deleting);
  // The row writer's flag means employees, the opposite of this function's, so it is turned round.
  const bool deleted = hoursrows::Delete(!contractors, id) > 0;
  work.commit();
  return deleted;
}

// Contractors are not offered the six work types listed by id; employees get all types of the
// account.
QString TipiLavoOreSQL(bool contractors) {
  QString tipi = "SELECT a.ID, a.NOME FROM TIPOLAVO a WHERE a.ACCOUNT = :ACCOUNT";
  if (contractors)
    tipi += " AND NOT (a.ID = 950 OR a.ID = 951 OR a.ID = 952 OR a.ID = 101 OR a.ID = 105 OR a.ID = 120)";
  return tipi + " ORDER BY a.NOME";
}

QString OperatoriOreSQL(bool contractors) {
  return contractors ? "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = "
                       "'TERZISTA' ORDER BY NOME_BREVE"
                     : "SELECT ID, " + PersonNameSql() + " FROM OPERATORI WHERE ACCOUNT = :ACCOUNT ORDER BY 2";
}

// A null kind has to be admitted by name: in SQL a null compared with <> is not true, and such
// companies would drop out.
QString AziendeDoveSQL() {
  return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND "
         "(TIPO_AZIENDA IS NULL OR TIPO_AZIENDA <> 'TERZISTA') ORDER BY NOME_BREVE";
}

// Gives nothing when the operator does not exist. A null rate leaves its field untouched, so it is
// not mistaken for a rate of zero, and the outer join keeps an operator who has no company.
std::optional<OperatorCost> CostoOperatore(int id) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT o.COSTO_ORA, o.RETRIBUZIONE_ORA, o.AZIENDA, z.NOME_BREVE FROM OPERATORI o LEFT JOIN AZIENDA z "
                  "ON z.ID = o.AZIENDA AND z.ACCOUNT = o.ACCOUNT WHERE o.ACCOUNT = :ACCOUNT AND o.ID = :ID",
                  {{"ID", id}});
  q.Open();
  if (q.Eof()) return std::nullopt;
  OperatorCost c;
  if (!q.Fields(0).isNull()) c.costoOra = q.Fields(0).asFloat();
  if (!q.Fields(1).isNull()) c.retribuzioneOra = q.Fields(1).asFloat();
  c.azienda = q.Fields(2).isNull() ? QString() : q.Fields(2).asString();
  c.nomeAzienda = q.Fields(3).asString();
  return c;
}

// Gives the price per hectare first and per hour second, or nothing when the type does not exist.
std::optional<WorkTypePrices> PrezziTipoLavo(int id) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT PREZZO_HA, PREZZO_ORA FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
  q.Open();
  if (q.Eof()) return std::nullopt;
  return WorkTypePrices{q.Fields(0).asFloat(), q.Fields(1).asFloat()};
}

}  // namespace ore
