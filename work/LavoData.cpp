/*
 * Reads and writes the data behind the work windows: lists of work done and planned, the editor's
 * groups of rows, booked resources and the SQL of pick lists. A planned work is a set of day rows
 * in LAVORAZIONI_PROG sharing a RAGGRUPPAMENTO, which the list folds into one line. Loading hands
 * out a copy of the stored rows; saving and deleting take it back as read and compare it with the
 * table before writing, inside one AtomicWork that ends in commit. The parameters built here leave
 * out the account, so statements with :ACCOUNT have to run through accsql.
 */
#include "LavoData.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "AccountSql.h"
#include "PlannedWorkRows.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "Codes.h"
#include "DBData.h"
#include "EditedRows.h"
#include "HoursRows.h"
#include "IdLists.h"
#include "LavoRules.h"
#include "WorkCodes.h"

using plat::DbQuery;

namespace lavo {

namespace {

// Names by id: the first two columns of the statement.
QHash<int, QString> NamesById(const QString& sql, const QVariantMap& params = {}) {
  // The id is the key, so if a statement returns an id twice the later name replaces the earlier
  // one. Looking up an id that is not there with value() gives an empty text.
  accsql::Statement q(sql);
  q.run(params);
  QHash<int, QString> h;
  while (q.next()) h.insert(q.value(0).toInt(), q.value(1).toString());
  return h;
}

// First id of a list, 0 when none.
int FirstId(const QString& list) {
  // Spaces and double quotes around a number are dropped, and parts that are not positive numbers
  // are passed over: the list x, 0, "0012", 7 gives 12.
  for (const QString& part : list.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int id = part.trimmed().remove('"').toInt(&ok);
    if (ok && id > 0) return id;
  }
  return 0;
}

// Every source's first columns: the row's id, then the company where and the
// executing company, each with short name and colour.
DoneLine LineWithFirms(const accsql::Statement& q) {
  // Reads by position: the SELECTs of SQLLavoUnion must keep these seven columns first and in this
  // order, and their own columns start at 7.
  DoneLine l;
  l.sourceId = q.value(0).toLongLong();
  l.azienda = q.value(1).toInt();
  l.nomeAzDove = q.value(2).toString();
  l.coloreAzDove = q.value(3).toString();
  l.aziendaChe = q.value(4).toInt();
  l.nomeAzChe = q.value(5).toString();
  l.coloreAzChe = q.value(6).toString();
  return l;
}

// The period, and each filter that is set.
QVariantMap RangeParams(const QDate& from, const QDate& to, const QList<QPair<QString, int>>& optional = {}) {
  // A filter of 0 is left out, just as the callers leave its condition out of the SQL, so the
  // markers in the statement and the values bound stay matched. The two tests have to change
  // together.
  QVariantMap p{{"DA", from}, {"A", to}};
  for (const auto& [name, v] : optional)
    if (v) p.insert(name, v);
  return p;
}

}  // namespace

QList<DoneLine> SQLLavoUnion(const DoneFilter& f) {
  // LUOGHI_IDS holds a list of ids in one text, so the place name is looked up in memory by the
  // list's first id instead of by a join.
  const QHash<int, QString> places = NamesById("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT");
  QList<DoneLine> out;
  const QString reg = f.registro ? " AND (T.REGISTRO_LAVO = 'TRUE' OR T.REGISTRO_LAVO IS NULL)" : QString();
  // Each query passes its own column names, while the markers stay :DOVE and :CHE, the names under
  // which RangeParams gets the values.
  auto common = [&](const QString& dove, const QString& che) {
    QString w;
    if (f.aziendaDove) w += " AND " + dove + " = :DOVE";
    if (f.aziendaChe) w += " AND " + che + " = :CHE";
    return w;
  };
  // Hours of employees and contractors' days.
  for (int branch = 0; branch < 2; ++branch) {
    // The two tables differ in their day and cost columns, but the statement gives the same 13
    // columns for both, so one loop can read them.
    const bool hours = branch == 0;
    const QString table = hours ? "ORE_OPERATORI" : "LAVORAZIONI";
    const QString day = hours ? "R.DATA" : "R.DATA_ESEC_PREVISTA";
    const QString cost = hours ? "R.COSTO_GG_ALL_TOT" : "R.PREZZO_ORA_GG_ALL_TOT";
    // The inner joins drop a row whose work type or either company is null or absent from the
    // account. Type 101 is excluded because its lines come from TRATTAMENTI further down.
    QString sql = "SELECT R.ID, R.AZIENDA, AD.NOME_BREVE, AD.COLORE, R.AZIENDA_CHE_ESEGUE, AC.NOME_BREVE, AC.COLORE,"
                  " R.TIPOLAVO, T.NOME, " + day + ", R.LUOGHI_IDS, T.TIPO_LAVORAZIONE, " + cost +
                  " FROM " + table + " R JOIN TIPOLAVO T ON T.ID = R.TIPOLAVO AND T.ACCOUNT = R.ACCOUNT"
                  " JOIN AZIENDA AD ON AD.ID = R.AZIENDA AND AD.ACCOUNT = R.ACCOUNT"
                  " JOIN AZIENDA AC ON AC.ID = R.AZIENDA_CHE_ESEGUE AND AC.ACCOUNT = R.ACCOUNT"
                  " WHERE R.ACCOUNT = :ACCOUNT AND R.TIPOLAVO NOT IN (101, 950, 951, 952)"
                  " AND " + day + " BETWEEN :DA AND :A" + reg + common("R.AZIENDA", "R.AZIENDA_CHE_ESEGUE");
    if (f.tipoLavo) sql += " AND R.TIPOLAVO = :TIPO";
    accsql::Statement q(sql);
    q.run(RangeParams(f.from, f.to, {{"DOVE", f.aziendaDove}, {"CHE", f.aziendaChe}, {"TIPO", f.tipoLavo}}));
    while (q.next()) {
      const QString ids = q.value(10).toString();
      // The filter looks at the whole list, but the name shown is that of the first id: a row with
      // places 4 and 9 passes a filter on 9 and shows the name of 4.
      if (f.luogo && !IdListContains(ids, f.luogo)) continue;
      DoneLine l = LineWithFirms(q);
      l.tipoLavo = q.value(7).toInt();
      l.nomeLavo = q.value(8).toString();
      l.data = q.value(9).toDate();
      l.nomeLuoghi = places.value(FirstId(ids));
      l.fonte = hours ? "OPERATORI" : "TERZISTI";
      l.tipoLavorazione = q.value(11).toString();
      l.costo = q.value(12).toDouble();
      out << l;
    }
  }
  // App check-ins not yet turned into hours: once per company owning an estate of the place.
  {
    // The join to PODERE gives one row per estate and DISTINCT folds them by company: a place with
    // two estates of company 5 and one of company 8 gives two lines for one event. Both carry the
    // event's id, so sourceId is no unique key of the list.
    QString sql =
        "SELECT DISTINCT E.ID, P.AZIENDA, AD.NOME_BREVE, AD.COLORE, U.AZIENDA, AC.NOME_BREVE, AC.COLORE,"
        " E.TIPO_LAVORAZIONE, T.NOME, CAST(E.DATA_EVENTO AS DATE), L.NOME_BREVE, T.TIPO_LAVORAZIONE"
        " FROM EVENTO E JOIN TIPOLAVO T ON T.ID = E.TIPO_LAVORAZIONE AND T.ACCOUNT = E.ACCOUNT"
        " JOIN LUOGO L ON L.ID = E.LUOGO AND L.ACCOUNT = E.ACCOUNT"
        " JOIN PODERE P ON P.LUOGO = L.ID AND P.ACCOUNT = E.ACCOUNT JOIN AZIENDA AD ON AD.ID = P.AZIENDA"
        " AND AD.ACCOUNT = P.ACCOUNT"
        " JOIN UTENTE U ON U.ID = E.UTENTE AND U.ACCOUNT = E.ACCOUNT JOIN AZIENDA AC ON AC.ID = U.AZIENDA"
        " AND AC.ACCOUNT = U.ACCOUNT"
        " WHERE E.ACCOUNT = :ACCOUNT AND E.TIPO_EVENTO IN (900, 901) AND E.DATA_LAVORAZIONE IS NULL"
        " AND E.DATA_ELIMINAZIONE IS NULL AND E.TIPO_LAVORAZIONE NOT IN (101, 950, 951, 952)"
        " AND CAST(E.DATA_EVENTO AS DATE) BETWEEN :DA AND :A" + common("P.AZIENDA", "U.AZIENDA");
    if (f.tipoLavo) sql += " AND E.TIPO_LAVORAZIONE = :TIPO";
    // An event has a single place, so this filter can run in SQL, where the other queries test an
    // id list after reading.
    if (f.luogo) sql += " AND E.LUOGO = :LUOGO";
    accsql::Statement q(sql);
    q.run(RangeParams(f.from, f.to,
                      {{"DOVE", f.aziendaDove}, {"CHE", f.aziendaChe}, {"TIPO", f.tipoLavo}, {"LUOGO", f.luogo}}));
    while (q.next()) {
      // No cost is read for an event, so costo keeps the value DoneLine starts with.
      DoneLine l = LineWithFirms(q);
      l.tipoLavo = q.value(7).toInt();
      l.nomeLavo = q.value(8).toString();
      l.data = q.value(9).toDate();
      l.nomeLuoghi = q.value(10).toString();
      l.fonte = "EVENTI DA IMP.";
      l.tipoLavorazione = q.value(11).toString();
      out << l;
    }
  }
  // Treatments, shown as the mechanical work type.
  if (!f.tipoLavo || f.tipoLavo == 101) {
    // Skipped when another type is asked for. A filter on 101 makes the treatments the whole list,
    // because the earlier queries exclude that type.
    const QString sql =
        "SELECT R.ID, R.AZIENDA_ID, AD.NOME_BREVE, AD.COLORE, R.AZIENDA_CHE_ESEGUE, AC.NOME_BREVE, AC.COLORE,"
        " R.DATA_QDC, R.LUOGHI_IDS, R.COSTO_TOTALE"
        " FROM TRATTAMENTI R JOIN AZIENDA AD ON AD.ID = R.AZIENDA_ID AND AD.ACCOUNT = R.ACCOUNT"
        " JOIN AZIENDA AC ON AC.ID = R.AZIENDA_CHE_ESEGUE AND AC.ACCOUNT = R.ACCOUNT"
        " WHERE R.ACCOUNT = :ACCOUNT AND R.DATA_QDC BETWEEN :DA AND :A" +
        common("R.AZIENDA_ID", "R.AZIENDA_CHE_ESEGUE");
    accsql::Statement q(sql);
    q.run(RangeParams(f.from, f.to, {{"DOVE", f.aziendaDove}, {"CHE", f.aziendaChe}}));
    while (q.next()) {
      const QString ids = q.value(8).toString();
      if (f.luogo && !IdListContains(ids, f.luogo)) continue;
      DoneLine l = LineWithFirms(q);
      l.tipoLavo = 101;
      l.nomeLavo = "TRATTAMENTO";
      l.data = q.value(7).toDate();
      l.nomeLuoghi = places.value(FirstId(ids));
      l.fonte = "TRATTAMENTI";
      l.tipoLavorazione = "MECCANICO";
      l.costo = q.value(9).toDouble();
      out << l;
    }
  }
  // Newest day first, then the lower type number. The sort is stable, so lines equal in both stay
  // in the order they were added: employees' hours, contractors, events, treatments.
  std::stable_sort(out.begin(), out.end(), [](const DoneLine& a, const DoneLine& b) {
    if (a.data != b.data) return a.data > b.data;
    return a.tipoLavo < b.tipoLavo;
  });
  return out;
}

double SumCost(const QList<DoneLine>& lines) {
  // A cost that is null in the table was read as 0 and adds nothing here.
  double s = 0;
  for (const DoneLine& l : lines) s += l.costo;
  return s;
}

// Works in three steps: it loads the names by id, folds the rows of the period into one line per
// group code, then attaches to each grouped line the stored rows of its work.
QList<PlanLine> LoadPlannedWork(const PlanFilter& f) {
  QHash<int, QString> ops;
  for (const accsql::Row& r : accsql::Rows("SELECT ID, NOME, COGNOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT"))
    ops.insert(r.value("ID").toInt(), ShortOperatorName(r.value("NOME").toString(), r.value("COGNOME").toString()));
  const QHash<int, QString> atr = NamesById("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT");
  // Joining texts with || gives null when one side is null, so the COALESCEs keep the label of a
  // tractor that lacks a plate or a description.
  const QHash<int, QString> tratt = NamesById(
      "SELECT ID, COALESCE(TARGA, '') || ' ' || COALESCE(DESCRIZIONE, '') FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT");
  QString sql =
      "SELECT R.RAGGRUPPAMENTO, R.DATA_ESEC_PREVISTA, R.DATA_INS, R.DATA_FINE, R.GG_PREV, R.AZIENDA,"
      " R.AZIENDA_CHE_ESEGUE, R.NOTE, AD.NOME_BREVE, AD.COLORE, AC.NOME_BREVE, AC.COLORE, T.NOME, R.SUPERFICIE,"
      " R.TUTTI_APZ, R.NOME_PODERI, R.LUOGHI_IDS, R.PODERI_IDS, R.APPEZZAMENTI_IDS, R.OPERATORE_IDS,"
      " R.ATTREZZATURA_IDS, R.TRATTRICE_IDS, R.TIPOLAVO, R.TIPO_COLTURA, R.ID"
      " FROM LAVORAZIONI_PROG R JOIN AZIENDA AD ON AD.ID = R.AZIENDA AND AD.ACCOUNT = R.ACCOUNT"
      " JOIN AZIENDA AC ON AC.ID = R.AZIENDA_CHE_ESEGUE AND AC.ACCOUNT = R.ACCOUNT"
      " JOIN TIPOLAVO T ON T.ID = R.TIPOLAVO AND T.ACCOUNT = R.ACCOUNT"
      " WHERE R.ACCOUNT = :ACCOUNT AND R.DATA_ESEC_PREVISTA BETWEEN :DA AND :A";
  if (f.aziendaDove) sql += " AND R.AZIENDA = :DOVE";
  if (f.aziendaChe) sql += " AND R.AZIENDA_CHE_ESEGUE = :CHE";
  if (f.tipoLavo) sql += " AND R.TIPOLAVO = :TIPO";
  // The order decides which row stands for a group, since the first one that passes the tests
  // below fills the line: a work on 3, 4 and 5 May is normally shown from the row of 5 May. The ID
  // settles the choice between rows of the same day.
  sql += " ORDER BY R.DATA_ESEC_PREVISTA DESC, R.ID";
  DbQuery q;
  accsql::Prepare(q, sql, RangeParams(f.from, f.to, {{"DOVE", f.aziendaDove}, {"CHE", f.aziendaChe}, {"TIPO", f.tipoLavo}}));
  q.Open();
  QList<PlanLine> out;
  QSet<QString> seen;
  for (q.First(); !q.Eof(); q.Next()) {
    PlanLine l;
    l.raggruppamento = q.Fields(0).asString();
    l.luoghiIds = q.Fields(16).asString();
    l.poderiIds = q.Fields(17).asString();
    l.appezzamentiIds = q.Fields(18).asString();
    // A place id with an empty kind filters nothing.
    if (f.placeId) {
      const QString& ids = f.placeKind == "Luogo" ? l.luoghiIds : f.placeKind == "Podere" ? l.poderiIds
                           : f.placeKind == "Appezzamento" ? l.appezzamentiIds : QString();
      if (!f.placeKind.isEmpty() && !IdListContains(ids, f.placeId)) continue;
    }
    // Rows written without a group stay lines of their own.
    const QString key = l.raggruppamento.isEmpty() ? "#" + QString::number(out.size()) : l.raggruppamento;
    // The size of out grows with every line added, so the # key of a row without a group is new
    // each time and the row is not taken for a repeat.
    if (seen.contains(key)) continue;
    l.operatoreIds = q.Fields(19).asString();
    // The operator is a partner of the line: no known operator, no line.
    const int op = FirstId(l.operatoreIds);
    if (!ops.contains(op)) continue;
    // Marked after the place and operator tests, so a group whose newest row fails one of them can
    // still get its line from another of its days.
    seen.insert(key);
    // DATA_INS and DATA_FINE carry the first and last day of the whole work, as SavePlannedWork
    // writes them. A row that lacks one falls back to its own day.
    l.dataInizio = q.Fields(2).isNull() ? q.Fields(1).asDate() : q.Fields(2).asDate();
    l.dataFine = q.Fields(3).isNull() ? q.Fields(1).asDate() : q.Fields(3).asDate();
    l.ggPrev = q.Fields(4).asInteger();
    l.azienda = q.Fields(5).asInteger();
    l.aziendaChe = q.Fields(6).asInteger();
    l.note = q.Fields(7).asString();
    l.nomeAzDove = q.Fields(8).asString();
    l.coloreAzDove = q.Fields(9).asString();
    l.nomeAzChe = q.Fields(10).asString();
    l.coloreAzChe = q.Fields(11).asString();
    l.nomeLavo = q.Fields(12).asString();
    l.superficie = qRound64(q.Fields(13).asFloat());
    l.tuttiApz = q.Fields(14).asString();
    l.nomePoderi = q.Fields(15).asString();
    l.attrezzaturaIds = q.Fields(20).asString();
    l.trattriceIds = q.Fields(21).asString();
    l.tipoLavo = q.Fields(22).asInteger();
    l.tipoColtura = q.Fields(23).asInteger();
    l.nomeOperatore = ops.value(op);
    l.nomeAtr = atr.value(FirstId(l.attrezzaturaIds));
    const int tr = FirstId(l.trattriceIds);
    l.nomeTrattrice = tratt.value(tr);
    // A line without a group code stands for its one row.
    if (l.raggruppamento.isEmpty()) l.read << editedrows::Stored("LAVORAZIONI_PROG", q.Fields(24).asInteger());
    out << l;
  }
  // Every day of each work listed, every column, as read now: a delete
  // compares them with what is stored when it runs.
  QHash<QString, QList<QVariantMap>> days;
  // One day in the period is enough to select a group, but all its days are returned: a work of 30
  // April to 2 May listed for May brings the row of 30 April too. Null never equals null in SQL,
  // so rows with a null group are not found here; their lines got their own row above.
  for (accsql::Row& r : accsql::Rows(
           "SELECT * FROM LAVORAZIONI_PROG P WHERE P.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM LAVORAZIONI_PROG R"
           " WHERE R.ACCOUNT = P.ACCOUNT AND R.RAGGRUPPAMENTO = P.RAGGRUPPAMENTO"
           " AND R.DATA_ESEC_PREVISTA BETWEEN :DA AND :A) ORDER BY P.ID",
           RangeParams(f.from, f.to))) {
    r.remove("ACCOUNT");
    days[r.value("RAGGRUPPAMENTO").toString()] << r;
  }
  for (PlanLine& l : out)
    if (!l.raggruppamento.isEmpty()) l.read = days.value(l.raggruppamento);
  return out;
}

namespace {


// ":P0,:P1,…" for the estates, and their values.
QString EstateMarks(const QList<int>& poderi, QVariantMap& params) {
  // The list 12, 40 gives the text :P0,:P1 and the values P0 = 12 and P1 = 40. An empty list gives
  // an empty text, and IN () is not valid SQL, so callers test for that first.
  QStringList marks;
  for (int i = 0; i < poderi.size(); ++i) {
    marks << QStringLiteral(":P%1").arg(i);
    params.insert(QStringLiteral("P%1").arg(i), poderi[i]);
  }
  return marks.join(',');
}

// The statement must hold %IN% where the estates' markers go. Its first column is taken as the id,
// in the statement's order and with repeats kept.
QList<int> IdsOf(const QString& sql, const QList<int>& poderi) {
  QVariantMap params;
  const QString marks = EstateMarks(poderi, params);
  accsql::Statement q(QString(sql).replace("%IN%", marks));
  q.run(params);
  QList<int> ids;
  while (q.next()) ids << q.value(0).toInt();
  return ids;
}

}  // namespace

// A null read skips the comparison with the table, an empty one means a new work, and a filled one
// is the copy of the rows the edit started from. The result is an empty text on success and
// otherwise the message; stored is set after commit, so a failed save leaves it as it was.
QString SavePlannedWork(const PlanWork& shown, const QList<QVariantMap>* read, const PlanChosen* opened,
                        QString* stored) {
  // A copy is needed because the code may be replaced below.
  PlanWork w = shown;
  try {
    AtomicWork work;
    if (read && read->isEmpty()) {
      // The code is settled inside the same work that writes the rows carrying it, with Hold
      // before Keep.
      codes::Hold(work);
      w.code = codes::Keep(workcodes::Works(false), workcodes::kPrefix, w.code);
    }
    // Has to come after the code is settled, since it looks the group up by it, and before
    // SetGroupDays, which writes over the rows compared here.
    if (read) editedrows::GroupUnchanged("LAVORAZIONI_PROG", "RAGGRUPPAMENTO", w.code, *read);
    const QStringList keep =
        read && !read->isEmpty() && opened ? KeptPlanColumns(*opened, w) : QStringList();
    // One place per checked estate, so a place with two checked estates counts twice.
    const QList<int> luoghi =
        w.poderi.isEmpty() ? QList<int>{}
                           : IdsOf("SELECT LUOGO FROM PODERE WHERE ACCOUNT = :ACCOUNT AND ID IN (%IN%) ORDER BY ID",
                                   w.poderi);
    // The plots are derived: every plot of the checked estates is taken, with no choice of single
    // plots.
    const QList<int> apz = w.poderi.isEmpty()
                               ? QList<int>{}
                               : IdsOf("SELECT ID FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND PODERE IN (%IN%)"
                                       " ORDER BY ID",
                                       w.poderi);
    const int days = PlanDays(w.from, w.to);
    auto chosen = [](const QVariant& v) { return !v.isNull() && v.toInt() > 0; };
    // A tractor or machine not chosen is none: no count, no id.
    auto idText = [&](const QVariant& v) {
      return chosen(v) ? QVariant(FormatIdList4({v.toInt()})) : QVariant(QMetaType::fromType<QString>());
    };
    // This one row holds what all the days share, including the whole period and its number of
    // days. The day itself is the one field that differs, and the loop below sets it.
    plannedworkrows::PlannedRow day = plannedworkrows::FromColumns(
        {{"RAGGRUPPAMENTO", w.code},
         {"AZIENDA_CHE_ESEGUE", w.aziendaChe},
         {"AZIENDA", w.aziendaDove},
         {"DATA_INS", w.from},
         {"DATA_FINE", w.to},
         {"GG_PREV", days},
         {"TIPO_COLTURA", w.tipoColtura},
         {"TIPOLAVO", w.tipoLavo},
         {"OPERATORI", 1},
         {"OPERATORE_IDS", FormatIdList4({w.operatore})},
         {"TRATTRICE", chosen(w.trattrice) ? 1 : 0},
         {"TRATTRICE_IDS", idText(w.trattrice)},
         {"ATTREZZATURA", chosen(w.attrezzatura) ? 1 : 0},
         {"ATTREZZATURA_IDS", idText(w.attrezzatura)},
         {"PODERI", qlonglong(w.poderi.size())},
         {"PODERI_IDS", FormatIdList4(w.poderi)},
         {"NOME_PODERI", w.nomePoderi},
         {"LUOGHI", qlonglong(luoghi.size())},
         {"LUOGHI_IDS", FormatIdList4(luoghi)},
         {"APPEZZAMENTI", qlonglong(apz.size())},
         {"APPEZZAMENTI_IDS", FormatIdList4(apz)},
         {"PRODOTTI", 0},
         {"PRODOTTI_IDS", "0"},
         {"TUTTI_APZ", w.tuttiApz},
         {"SUPERFICIE", double(w.superficie)},
         {"LUNGHEZZA_FILARI", double(w.lunghezzaFilari)},
         {"NOTE", w.note.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(w.note)}});
    std::vector<plannedworkrows::PlannedRow> rows;
    // With w.from on 3 May and days at 3, the rows get 3, 4 and 5 May.
    for (int i = 0; i < days; ++i) {
      day.dataEsecPrevista = w.from.addDays(i);
      rows.push_back(day);
    }
    plannedworkrows::SetGroupDays(w.code, rows, keep);
    work.commit();
    if (stored) *stored = w.code;
  } catch (const plat::RowChanged& ex) {
    // The text about a changed row is returned as it is, without kInsertError in front. Handlers
    // are tried in order, so this one has to stay above the general one.
    return ex.text();
  } catch (const std::exception& ex) {
    return kInsertError + QString::fromUtf8(ex.what());
  }
  return {};
}

// The rows in read are those LoadPlannedWork put in the line's read. Both branches compare before
// they remove, within one work, so a row changed in the meantime ends the call by an exception
// ahead of commit. Nothing is caught here: the caller has to handle it.
void DeletePlannedGroup(const QString& code, const QList<QVariantMap>& read) {
  AtomicWork work;
  if (code.trimmed().isEmpty()) {
    // A line without a group code is its own rows.
    QList<int> ids;
    // With no code to find the rows by, each map must carry its ID. The removal waits until the
    // loop has compared them all.
    for (const QVariantMap& r : read) {
      editedrows::Unchanged("LAVORAZIONI_PROG", r.value("ID").toInt(), r, plat::RowChanged::Deleting);
      ids << r.value("ID").toInt();
    }
    plannedworkrows::RemoveRows(ids);
  } else {
    editedrows::GroupUnchanged("LAVORAZIONI_PROG", "RAGGRUPPAMENTO", code, read, plat::RowChanged::Deleting);
    plannedworkrows::RemoveGroup(code);
  }
  work.commit();
}

Area PlantationArea(int tipoColtura, const QList<int>& poderi) {
  Area a;
  // Without a crop or an estate the Area goes back as constructed. The test also keeps the IN list
  // below from being empty.
  if (!tipoColtura || poderi.isEmpty()) return a;
  QVariantMap params;
  const QString marks = EstateMarks(poderi, params);
  const double rows = accsql::Scalar("SELECT COALESCE(SUM(LUNGHEZZA), 0) FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT"
                                     " AND PODERE IN (" + marks + ")",
                                     params)
                          .toDouble();
  // Added after the first sum has run, because that statement has no :COLTURA marker.
  params.insert("COLTURA", tipoColtura);
  const double surface = accsql::Scalar("SELECT COALESCE(SUM(SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO"
                                        " WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :COLTURA AND PODERE IN (" +
                                            marks + ")",
                                        params)
                             .toDouble();
  // The rounding applies to the surface handed back; RowLength gets the unrounded sum, so the
  // rounding does not carry into the row length.
  a.surface = qRound64(surface);
  a.rowLength = RowLength(surface, rows);
  return a;
}

QStringList InclExclNames(const QString& kind, bool included, const PlanLine& line) {
  // A kind other than Luoghi or Appezzamenti is taken as estates, here and in the choice of the
  // list.
  const QString table = kind == "Luoghi" ? "LUOGO" : kind == "Appezzamenti" ? "APPEZZAMENTO" : "PODERE";
  const QString& list = kind == "Luoghi" ? line.luoghiIds : kind == "Appezzamenti" ? line.appezzamentiIds
                                                                                   : line.poderiIds;
  const QSet<int> ids = ParseIdList(list);
  QString sql = "SELECT ID, NOME FROM " + table + " WHERE ACCOUNT = :ACCOUNT";
  // The excluded estates or plots are limited to the line's company; without this they would be
  // those of the whole account. Included names need no such limit, as the line's list already
  // fixes their ids, and places are not filtered by company.
  const bool byCompany = !included && table != "LUOGO";
  if (byCompany) sql += " AND AZIENDA = :AZIENDA";
  sql += " ORDER BY ID";
  accsql::Statement q(sql);
  q.run(byCompany ? QVariantMap{{"AZIENDA", line.azienda}} : QVariantMap{});
  // A name is kept when being in the list equals included. With ids 2 and 5 in the list and rows
  // 2, 3 and 5 read, included gives 2 and 5, and excluded gives 3.
  QStringList names;
  while (q.next())
    if (ids.contains(q.value(0).toInt()) == included) names << q.value(1).toString();
  return names;
}

// The names serve as the filter too: a planned row whose first resource is not among them, such as
// a sold machine or another company's operator, gives no bar. The company counts for operators
// alone, and a kind other than OPERATORE or TRATTRICE means the other machines.
QList<BookedBar> BookedResources(const QString& kind, int aziendaChe, const QDate& from, const QDate& to) {
  QString sql, column;
  if (kind == "OPERATORE") {
    column = "OPERATORE_IDS";
    sql = "SELECT ID, NOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND DATA_FINE_RAPPORTO IS NULL"
          " AND AZIENDA = :AZIENDA";
  } else {
    column = kind == "TRATTRICE" ? "TRATTRICE_IDS" : "ATTREZZATURA_IDS";
    // The IS NULL test keeps machines without a type: in SQL null <> 'TRATTORE' is not true, so
    // they would drop out.
    sql = QString("SELECT ID, DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT AND DATA_VENDITA IS NULL AND ") +
          (kind == "TRATTRICE" ? "TIPO_ATTREZZATURA = 'TRATTORE'"
                               : "(TIPO_ATTREZZATURA IS NULL OR TIPO_ATTREZZATURA <> 'TRATTORE')");
  }
  const QHash<int, QString> names =
      NamesById(sql, kind == "OPERATORE" ? QVariantMap{{"AZIENDA", aziendaChe}} : QVariantMap{});
  accsql::Statement q("SELECT " + column + ", DATA_ESEC_PREVISTA FROM LAVORAZIONI_PROG WHERE ACCOUNT = :ACCOUNT"
                      " AND DATA_ESEC_PREVISTA BETWEEN :DA AND :A ORDER BY DATA_ESEC_PREVISTA, ID");
  q.run(RangeParams(from, to));
  QList<BookedBar> bars;
  while (q.next()) {
    // Further ids in the same list get no bar.
    const int id = FirstId(q.value(0).toString());
    if (!names.contains(id)) continue;
    const QDate day = q.value(1).toDate();
    // The bar ends on the following day, so a booking on 3 May runs from 3 to 4 May, and bookings
    // on consecutive days touch.
    bars << BookedBar{id, day, day.addDays(1), names.value(id)};
  }
  // The rows arrive in day order, and a stable sort keeps that order within a level.
  std::stable_sort(bars.begin(), bars.end(), [](const BookedBar& a, const BookedBar& b) { return a.level < b.level; });
  return bars;
}

QString NoBookedText(const QString& kind) {
  if (kind == "OPERATORE") return "OPERATORI NON IMPIEGATI";
  if (kind == "TRATTRICE") return "TRATTRICI NON IMPIEGATE";
  return "ATR NON IMPIEGATE";
}

// The pick-list statements from here on give the id first and the text to show second. Where one
// has a further marker, such as :ID, :AZ or :AZIENDA, the caller has to bind it.
QString AziendeSQL() { return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"; }

QString AziendaSQL() {
  return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID ORDER BY NOME_BREVE";
}

QString AziendeProprieSQL() {
  return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA'"
         " ORDER BY NOME";
}

QString TipiLavoSQL() { return "SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

// Differs from TipiLavoProgrammaSQL in three types: 121 and 123 are left out here and offered
// there, while 101 is offered here and left out there.
QString TipiLavoLavorazioneSQL() {
  return "SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT"
         " AND ID NOT IN (950, 951, 952, 121, 105, 120, 123) ORDER BY NOME";
}

QString TipiLavoProgrammaSQL() {
  return "SELECT ID, NOME FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT"
         " AND ID NOT IN (950, 951, 952, 101, 105, 120) ORDER BY NOME";
}

// DISTINCT lists a type once, however many planned day rows have it.
QString TipiLavoProgrammatiSQL() {
  return "SELECT DISTINCT T.ID, T.NOME FROM LAVORAZIONI_PROG L JOIN TIPOLAVO T ON T.ID = L.TIPOLAVO"
         " AND T.ACCOUNT = L.ACCOUNT WHERE L.ACCOUNT = :ACCOUNT ORDER BY T.NOME";
}

QString ColtureAziendaSQL() {
  return "SELECT DISTINCT T.ID, T.NOME FROM APPEZZAMENTO A JOIN TIPO_COLTURA T ON T.ID = A.TIPO_COLTURA"
         " AND T.ACCOUNT = A.ACCOUNT WHERE A.ACCOUNT = :ACCOUNT AND A.AZIENDA = :AZ ORDER BY T.NOME";
}

QString LuoghiSQL() { return "SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"; }

// The surname is cut to its first three letters. Without COALESCE a null surname would make the
// whole label null.
QString OperatoriAttiviSQL() {
  return "SELECT ID, NOME || ' ' || SUBSTRING(COALESCE(COGNOME, '') FROM 1 FOR 3) FROM OPERATORI"
         " WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZIENDA AND DATA_FINE_RAPPORTO IS NULL ORDER BY NOME";
}

QString AttrezziSQL() {
  return "SELECT ID, SUBSTRING(DESCRIZIONE FROM 1 FOR 15) FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT"
         " AND DATA_VENDITA IS NULL AND TIPO_ATTREZZATURA <> 'TRATTORE' ORDER BY DESCRIZIONE";
}

QString TrattriciSQL() {
  return "SELECT ID, COALESCE(TARGA, '') || ' ' || SUBSTRING(DESCRIZIONE FROM 1 FOR 15) FROM ATTREZZATURE"
         " WHERE ACCOUNT = :ACCOUNT AND DATA_VENDITA IS NULL AND TIPO_ATTREZZATURA = 'TRATTORE' ORDER BY DESCRIZIONE";
}

// The :KIND marker is in the text just when ofKind is true, so the caller binds it in that case
// and leaves it out otherwise.
QString TipiLavoTabellaSQL(bool ofKind) {
  QString sql =
      "SELECT ID, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE, TIPO_ATTREZZATURA, VELO_HA_STIMATA, ORE_HA,"
      " COSTO_HA_STIMATO, PREZZO_HA, PREZZO_ORA, ALIVA, COLORE FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT";
  if (ofKind) sql += " AND TIPO_LAVORAZIONE = :KIND";
  return sql + " ORDER BY NOME";
}

std::optional<WorkTypeTraits> TipoLavoTraits(int id) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT TIPO_LAVORAZIONE, SOGG_A_TRATTRICE, RICH_ATTREZZA, TIPO_ATTREZZATURA, RICH_PRODOTTO, NOME"
                  " FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                  {{"ID", id}});
  q.Open();
  // No value means that the account has no type with this id, which differs from a type whose
  // flags are all false.
  if (q.Eof()) return std::nullopt;
  WorkTypeTraits t;
  t.manOMec = q.Fields(0).asString();
  // The flags are stored as text, and whatever is not exactly TRUE reads as false.
  t.trattrice = q.Fields(1).asString() == "TRUE";
  t.attrezza = q.Fields(2).asString() == "TRUE";
  t.tipoAttrezzatura = q.Fields(3).asString();
  t.prodotto = q.Fields(4).asString() == "TRUE";
  t.nome = q.Fields(5).asString();
  return t;
}

// Plots with a sale date or without a year are passed over. ORDER BY 1 sorts on the first column,
// so the years come in ascending order.
QStringList AnniImpianto(int azienda) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
                  "SELECT DISTINCT ANNO_IMPIANTO FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
                  " AND DATA_VENDITA IS NULL AND ANNO_IMPIANTO IS NOT NULL ORDER BY 1",
                  {{"AZ", azienda}});
  q.Open();
  QStringList anni;
  for (q.First(); !q.Eof(); q.Next()) anni << q.Fields(0).asString();
  return anni;
}

// The ID goes after the given columns, so their positions in the result stay those of the list and
// LoadWorkGroup can read them by index. Sorting by ID fixes which row comes first.
QString GroupDaysSQL(const QString& table, const QStringList& columns) {
  return "SELECT " + columns.join(", ") + ", ID FROM " + table +
         " WHERE ACCOUNT = :ACCOUNT AND RAGGRUPPAMENTO = :R ORDER BY ID";
}

QList<QVariantMap> ReadPlannedProducts(const QString& code) {
  return editedrows::StoredRows("LAVO_PROG_PRODOTTI", "LAVO_RAGGRUPPAMENTO", code, {});
}

// Takes the rows that ReadPlannedProducts returned for the same code. The comparison and the
// DELETE share one work, so a difference found stops the call before anything is deleted.
void DeletePlannedProducts(const QString& code, const QList<QVariantMap>& read) {
  AtomicWork work;
  editedrows::GroupUnchanged("LAVO_PROG_PRODOTTI", "LAVO_RAGGRUPPAMENTO", code, read, plat::RowChanged::Deleting);
  accsql::Exec("DELETE FROM LAVO_PROG_PRODOTTI WHERE ACCOUNT = :ACCOUNT AND LAVO_RAGGRUPPAMENTO = :R",
               {{"R", code}});
  work.commit();
}

// There is no condition on DATA_FINE_RAPPORTO, so operators whom OperatoriAttiviSQL leaves out are
// counted too.
int OperatorCount(int azienda) {
  return accsql::Scalar("SELECT COUNT(ID) FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ", {{"AZ", azienda}})
      .toInt();
}

CompanySchemes SchemesOf(int azienda) {
  const auto rows =
      accsql::Rows("SELECT BIO, SQNPI FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", azienda}});
  if (rows.empty()) return {};
  // The two flags are filled by position, BIO first.
  return {rows.front().value("BIO").toString() == "TRUE", rows.front().value("SQNPI").toString() == "TRUE"};
}

double CapacitaLt(int attrezzatura) {
  return accsql::Scalar("SELECT MAX(CAPACITA_LT) FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                        {{"ID", attrezzatura}})
      .toDouble();
}

int PlotCount(int azienda, int tipoColtura) {
  return accsql::Scalar("SELECT COUNT(ID) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
                        " AND TIPO_COLTURA = :TC",
                        {{"AZ", azienda}, {"TC", tipoColtura}})
      .toInt();
}

// A table name cannot be a bound parameter, so it is put into the text through plat::CheckIdent.
int GroupRowCount(const QString& table, const QString& code) {
  return accsql::Scalar("SELECT COUNT(ID) FROM " + plat::CheckIdent(table) +
                            " WHERE ACCOUNT = :ACCOUNT AND RAGGRUPPAMENTO = :R",
                        {{"R", code}})
      .toInt();
}

// Tractors and other machines share ATTREZZATURE, so false covers both. Double quotes are removed
// from the name, and an id not found gives an empty text.
QString ResourceName(bool operatore, int id) {
  const QString sql = operatore ? "SELECT COGNOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
                                : "SELECT DESCRIZIONE FROM ATTREZZATURE WHERE ACCOUNT = :ACCOUNT AND ID = :ID";
  return accsql::Scalar(sql, {{"ID", id}}).toString().remove('"');
}

namespace {

// What the work editor shows of an operation's rows (the field order its loading reads).
const QStringList kWorkShownColumns = {"TIPOLAVO",      "DATA_ESEC_PREVISTA", "GG_PREV",          "AZIENDA_CHE_ESEGUE",
                                       "AZIENDA",       "TIPO_COLTURA",       "OPERATORE_IDS",    "ATTREZZATURA_IDS",
                                       "TRATTRICE_IDS", "LUOGHI_IDS",         "PODERI_IDS",       "APPEZZAMENTI_IDS",
                                       "NOTE",          "SUPERFICIE",         "LUNGHEZZA_FILARI", "TUTTI_APZ",
                                       "DATA_INS"};

// Loading, re-reading and saving a group all choose their table here, so they agree on it.
QString WorkTable(bool done) { return done ? "LAVORAZIONI" : "LAVORAZIONI_PROG"; }

}  // namespace

std::optional<WorkGroup> LoadWorkGroup(bool done, const QString& code) {
  if (code.isEmpty()) return std::nullopt;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, GroupDaysSQL(WorkTable(done), kWorkShownColumns), {{"R", code}});
  q.Open();
  if (q.Eof()) return std::nullopt;
  WorkGroup g;
  // The fields below are read from the row the query stands on after this call, so ShownRows has
  // to leave it on the row meant for the editor.
  g.read = editedrows::ShownRows(q, WorkTable(done));
  // The indexes follow kWorkShownColumns: a name inserted in the middle shifts all those after it.
  // TUTTI_APZ and DATA_INS, at 15 and 16, are queried but not copied to a field of their own.
  g.tipoLavo = q.Fields(0).asInteger();
  g.from = q.Fields(1).asDate();
  // A stored count below 1 is raised to 1, so a loaded work spans at least one day.
  g.gg = std::max(1, q.Fields(2).asInteger());
  g.aziendaChe = q.Fields(3).asInteger();
  g.aziendaDove = q.Fields(4).asInteger();
  g.tipoColtura = q.Fields(5).asInteger();
  g.operatori = q.Fields(6).asString();
  g.attrezzature = q.Fields(7).asString();
  g.trattrici = q.Fields(8).asString();
  g.luoghi = q.Fields(9).asString();
  g.poderi = q.Fields(10).asString();
  g.appezzamenti = q.Fields(11).asString();
  g.note = q.Fields(12).asString();
  g.superficie = q.Fields(13).asFloat();
  g.lunghezzaFilari = q.Fields(14).asFloat();
  return g;
}

// Uses the column list of LoadWorkGroup, so the rows can be compared with those read when the work
// was opened.
QList<QVariantMap> StoredWorkGroup(bool done, const QString& code) {
  return editedrows::StoredRows(WorkTable(done), "RAGGRUPPAMENTO", code, kWorkShownColumns);
}

namespace {

// The columns written on one stored row of a work: a work of several day rows
// keeps each row's day, moved as far as its first day moved; an id list left
// empty stays as it was stored (null or empty text).
template <class Row>
QVariantMap ColumnsForRow(const QVariantMap& cols, const Row& r, const QDate& firstDay, bool severalDays) {
  // Copied because the same cols serve every row of the group. With rows on 3, 4 and 5 May and a
  // new first day of 10 May, the shift is 7 days and the rows move to 10, 11 and 12 May. Without a
  // valid day in cols, daysTo gives 0 and the days stay. A single row takes the day in cols as it
  // is.
  QVariantMap c = cols;
  if (severalDays)
    c["DATA_ESEC_PREVISTA"] = r.dataEsecPrevista.addDays(firstDay.daysTo(cols.value("DATA_ESEC_PREVISTA").toDate()));
  const std::pair<const char*, QString> lists[] = {
      {"OPERATORE_IDS", r.operatoreIds}, {"ATTREZZATURA_IDS", r.attrezzaturaIds}, {"TRATTRICE_IDS", r.trattriceIds}};
  // Taking the name out means the stored value is not set again, so a null does not become an
  // empty text or the reverse. A list that was filled and is now empty stays in the columns and is
  // cleared.
  for (const auto& [name, stored] : lists)
    if (c.contains(name) && c.value(name).toString().isEmpty() && stored.isEmpty()) c.remove(name);
  return c;
}

// The set argument puts columns on a row and write stores it, which lets contractors' rows and
// planned rows share the loop. With no rows nothing happens.
template <class Row, class Set, class Write>
void WriteGroupRows(std::vector<Row>& rows, const QVariantMap& cols, Set set, Write write) {
  // Taken before the loop, which changes the first row's own day; the later rows still need the
  // old day to measure their shift.
  const QDate firstDay = rows.empty() ? QDate() : rows.front().dataEsecPrevista;
  for (Row& r : rows) {
    set(r, ColumnsForRow(cols, r, firstDay, rows.size() > 1));
    write(r);
  }
}

}  // namespace

// An empty read means a new work: its code is settled here, handed back through code and added to
// cols. Stored rows are read, changed and written back, so columns missing from cols keep their
// values. Returns whether the group had rows before the save. Unlike SavePlannedWork, it lets
// failures leave as exceptions.
bool SaveWorkGroup(bool done, QString& code, QVariantMap cols, const QList<QVariantMap>& read) {
  const QString table = WorkTable(done);
  AtomicWork work;
  if (read.isEmpty()) {
    codes::Hold(work);
    code = codes::Keep(workcodes::Works(done), workcodes::kPrefix, code);
    cols.insert("RAGGRUPPAMENTO", code);
  }
  editedrows::GroupUnchanged(table, "RAGGRUPPAMENTO", code, read);
  // Has to be counted before the writes below, since an insert would make it true for a new work.
  const bool existed = GroupRowCount(table, code) > 0;
  if (done) {
    auto rows = hoursrows::ReadContractorGroup(code);
    // A work without stored rows is inserted as one row. The vector stays empty, so WriteGroupRows
    // then does nothing and no else is needed.
    if (rows.empty()) hoursrows::Insert(hoursrows::ContractorFromColumns(cols));
    WriteGroupRows(
        rows, cols, [](hoursrows::ContractorRow& r, const QVariantMap& c) { hoursrows::SetColumns(r, c); },
        [](const hoursrows::ContractorRow& r) { hoursrows::Update(r); });
  } else {
    // Follows the same path on the planned table. Stored rows are changed one by one, so their
    // number stays the same, whereas SavePlannedWork hands over a full new set of days.
    auto rows = plannedworkrows::ReadGroup(code);
    if (rows.empty()) plannedworkrows::Insert(plannedworkrows::FromColumns(cols));
    WriteGroupRows(
        rows, cols, [](plannedworkrows::PlannedRow& r, const QVariantMap& c) { plannedworkrows::SetColumns(r, c); },
        [](const plannedworkrows::PlannedRow& r) { plannedworkrows::Update(r); });
  }
  work.commit();
  return existed;
}

}  // namespace lavo
