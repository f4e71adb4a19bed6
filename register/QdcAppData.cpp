/*
 * Serves the field app's events to the office: it builds the SQL of the event and withdrawal
 * lists, marks groups as concluded or imported, and loads a group into the scratch table FITO_APPO
 * for reconciliation. A group is the set of planned rows sharing one TP_T_RAGGRUPPAMENTO, passed
 * around as KEY and matched through the shared fragments kGruppo and kPresenze. The load first
 * looks for presences, then refuses implausible events, and only then replaces the scratch rows.
 * The chart functions turn places and operators into bars, marked from the app's events or from
 * the register's rows. SQL builders only return text and fill params; the caller binds ACCOUNT and
 * runs them.
 */
#include "QdcAppData.h"

#include <QSet>
#include <functional>
#include <QStringList>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "FitoAppoRows.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "EventRows.h"
#include "Eventi.h"
#include "Giacenza.h"
#include "IdLists.h"
#include "Messages.h"
#include "QdcAppInterno.h"
#include "QdcAppRules.h"
#include "RigheLette.h"
#include "RowTable.h"

using plat::DbQuery;
using qdcapp::EventiNonPlausibili;
using qdcapp::kGruppo;
using qdcapp::kPresenze;

namespace {

// Who did it: the operator with the user's app account, else the firm with it.
const char* const kChiEffettua =
    "CASE WHEN u.TIPO_UTENTE = 'OPERATORE' THEN"
    " (SELECT FIRST 1 o.COGNOME || '  ' || o.NOME FROM OPERATORI o"
    "   WHERE o.ACCOUNT = e.ACCOUNT AND o.ID_UTENTE_ACC_APP = u.ID_UTENTE_ACC_APP ORDER BY o.ID)"
    " ELSE (SELECT FIRST 1 UPPER(a.NOME_BREVE) FROM AZIENDA a"
    "   WHERE a.ACCOUNT = e.ACCOUNT AND a.ID_UTENTE_ACC_APP = u.ID_UTENTE_ACC_APP ORDER BY a.ID) END";


// Conditions shared by both lists. The text starts with AND and uses the alias e, so it must
// follow an existing WHERE over EVENTO e. A value of importati other than 1 or 2 adds nothing.
// DATA_EVENTO is cast to a date so that events at any hour of the last day still fall within the
// period.
QString filtroComune(const AppFiltro& f, QVariantMap& params) {
  QString w;
  if (f.importati == 1) w += " AND e.TP_IMPORTATO IS NOT NULL";
  if (f.importati == 2) w += " AND e.TP_IMPORTATO IS NULL";
  if (f.utente > 0) {
    w += " AND e.UTENTE = :UTENTE";
    params.insert("UTENTE", f.utente);
  }
  w += " AND CAST(e.DATA_EVENTO AS DATE) BETWEEN :DA AND :A";
  params.insert("DA", f.da);
  params.insert("A", f.a);
  return w;
}

QString lista(const QStringList& l) { return l.join(','); }

// Names the reconciliation copies for the sheet to show: their beginning is
// kept where the column is shorter, as the sheet always showed it. Lists of
// identifiers are never cut (a cut one names other rows): the row layer refuses them.
QVariant nomiPerIlFoglio(const char* column, const QVariant& text) {
  // A null stays null; going through toString would turn it into an empty text.
  if (text.isNull()) return text;
  return rowtable::Fitted({}, "FITO_APPO", QString::fromLatin1(column), text.toString());
}

}  // namespace

// The inner query reduces events to distinct rows per day, user, place, work and planned row, and
// the outer one adds the company's name and colour. Since the event's time is cut to its date, two
// presences of one user in the same place, day and job become one row if their other columns
// agree. An ordine other than "UTENTE" sorts by day, latest first. Rows whose planned treatment
// yields no product text are dropped by the outer WHERE.
QString AppEventiSQL(const AppFiltro& f, const QString& ordine, QVariantMap& params) {
  QString w = filtroComune(f, params);
  if (f.luogo > 0) {
    w += " AND e.LUOGO = :LUOGO";
    params.insert("LUOGO", f.luogo);
  }
  // The company of the place is computed inside the inner query, so its filter has to stand
  // outside, on the alias x. It continues the outer WHERE and therefore starts with AND.
  QString fuori;
  if (f.azienda > 0) {
    fuori = " AND x.AZ_DOVE_ID = :AZIENDA";
    params.insert("AZIENDA", f.azienda);
  }
  // A place can have several PODERE rows; the one with the lowest ID decides its company. With
  // rows of companies 4 and 9 in that order, the place is listed under 4 and a filter on 9 does
  // not find it.
  const QString primoPodere =
      "(SELECT FIRST 1 po.AZIENDA FROM PODERE po WHERE po.ACCOUNT = e.ACCOUNT AND po.LUOGO = e.LUOGO ORDER BY po.ID)";
  // STATO turns to CONCLUSO for the whole group as soon as one of its planned rows has a 702
  // event. IMPORTAZIONE is SI when the event carries an internal document number, PARZIALE when
  // only the register already holds rows of the group, else NO. PRODOTTI gathers the planned rows
  // with the same date and AZIENDA, not those of the group, and is cut to 260 characters.
  const QString sql =
      "SELECT x.*, UPPER(az.NOME_BREVE) AS AZ_DOVE, az.COLORE AS COLORE_AZ FROM (SELECT DISTINCT e.ACCOUNT, e.UTENTE,"
      " e.LUOGO, e.TRATTAMENTO_PROGRAMMATO, e.TP_IMPORTATO, e.NUMERO_DOC_INTERNO, l.NOME AS NOME_LUOGO,"
      " CAST(e.DATA_EVENTO AS DATE) AS DATA, tl.NOME AS NOME_LAVORO, e.TIPO_LAVORAZIONE, u.AZIENDA AS AZ_UTENTE, " +
      QString(kChiEffettua) + " AS CHI_EFFETTUA, " + primoPodere +
      " AS AZ_DOVE_ID, p.TIPO_TRATTAMENTO AS ID_TIPO_TRATTAMENTO,"
      " tt.NOME || ' ' || EXTRACT(DAY FROM p.DATA) || '/' || EXTRACT(MONTH FROM p.DATA) AS TIPO_TRATTAMENTO,"
      // The app's name holds fifteen letters of the product: the product's own name is whole.
      " (SELECT CAST(LEFT(LIST(COALESCE(f2.DESCRIZIONE, fe2.DESCRIZIONE, TRIM(SUBSTRING(p2.NOME FROM 11))), ','), 260)"
      "   AS VARCHAR(260)) FROM TRATTAMENTI_PROG p2"
      "   LEFT JOIN FITOFARMACI f2 ON f2.ID = p2.FITOFARMACO AND f2.ACCOUNT = p2.ACCOUNT"
      "   LEFT JOIN FERTILIZZANTI fe2 ON fe2.ID = p2.FERTILIZZANTE AND fe2.ACCOUNT = p2.ACCOUNT"
      "   WHERE p2.ACCOUNT = p.ACCOUNT AND p2.DATA = p.DATA AND p2.AZIENDA = p.AZIENDA)"
      " AS PRODOTTI,"
      " CASE WHEN EXISTS (SELECT 1 FROM EVENTO c JOIN TRATTAMENTI_PROG pc ON pc.ID = c.TRATTAMENTO_PROGRAMMATO"
      "   WHERE c.ACCOUNT = e.ACCOUNT AND c.TIPO_EVENTO = 702 AND pc.ACCOUNT = e.ACCOUNT"
      "   AND pc.TP_T_RAGGRUPPAMENTO = p.TP_T_RAGGRUPPAMENTO) THEN 'CONCLUSO' ELSE 'IN CORSO' END AS STATO,"
      " CASE WHEN e.NUMERO_DOC_INTERNO IS NOT NULL THEN 'SI' WHEN EXISTS (SELECT 1 FROM TRATTAMENTI t"
      "   WHERE t.ACCOUNT = e.ACCOUNT AND t.TP_T_RAGGRUPPAMENTO = p.TP_T_RAGGRUPPAMENTO) THEN 'PARZIALE'"
      " ELSE 'NO' END AS IMPORTAZIONE,"
      " p.TP_T_RAGGRUPPAMENTO"
      " FROM EVENTO e JOIN TRATTAMENTI_PROG p ON p.ID = e.TRATTAMENTO_PROGRAMMATO AND p.ACCOUNT = e.ACCOUNT"
      " LEFT JOIN LUOGO l ON l.ID = e.LUOGO AND l.ACCOUNT = e.ACCOUNT"
      " LEFT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
      " LEFT JOIN TIPOLAVO tl ON tl.ID = e.TIPO_LAVORAZIONE AND tl.ACCOUNT = e.ACCOUNT"
      " LEFT JOIN TIPO_TRATTAMENTO tt ON tt.ID = p.TIPO_TRATTAMENTO AND tt.ACCOUNT = e.ACCOUNT"
      " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO IN (900, 901) AND e.DATA_ELIMINAZIONE IS NULL"
      " AND e.TRATTAMENTO_PROGRAMMATO IS NOT NULL" +
      w +
      ") x LEFT JOIN AZIENDA az ON az.ID = x.AZ_DOVE_ID AND az.ACCOUNT = x.ACCOUNT"
      " WHERE x.PRODOTTI IS NOT NULL" +
      fuori +
      (ordine == "UTENTE" ? " ORDER BY x.AZ_UTENTE, x.UTENTE, x.DATA DESC, x.LUOGO, x.TIPO_LAVORAZIONE"
                          : " ORDER BY x.DATA DESC, x.AZ_UTENTE, x.UTENTE, x.LUOGO, x.TIPO_LAVORAZIONE");
  return sql;
}

// One row per withdrawal event (type 701), without DISTINCT, so two equal withdrawals both show.
// Quantities are shown without sign, and a missing one as 0. The company is that of the person who
// withdrew: the operator's, or the firm tied to the same app account. The place in the filter is
// not used here.
QString AppScarichiSQL(const AppFiltro& f, const QString& ordine, QVariantMap& params) {
  const QString w = filtroComune(f, params);
  QString fuori;
  // Filters on a column the inner query computes, so it goes outside. The outer query has no other
  // condition, hence WHERE here and AND in AppEventiSQL.
  if (f.azienda > 0) {
    fuori = " WHERE x.ID_AZIENDA = :AZIENDA";
    params.insert("AZIENDA", f.azienda);
  }
  return "SELECT x.*, az.NOME_BREVE AS AZIENDA_NOME, az.COLORE AS AZIENDA_COLORE FROM (SELECT e.ID,"
         " CAST(e.DATA_EVENTO AS DATE) AS DATA, e.TP_IMPORTATO, e.NOTE, e.UTENTE, e.FITOFARMACO, e.FERTILIZZANTE,"
         " CAST(ABS(COALESCE(e.QUANTITA, 0)) AS DECIMAL(18,2)) AS QUANTITA, CAST('SCARICO MAG' AS VARCHAR(16)) AS EVENTO, " +
         QString(kChiEffettua) +
         " AS CHI_EFFETTUA,"
         " CASE WHEN u.TIPO_UTENTE = 'OPERATORE' THEN (SELECT FIRST 1 o.AZIENDA FROM OPERATORI o"
         "   WHERE o.ACCOUNT = e.ACCOUNT AND o.ID_UTENTE_ACC_APP = u.ID_UTENTE_ACC_APP ORDER BY o.ID)"
         " ELSE (SELECT FIRST 1 a.ID FROM AZIENDA a WHERE a.ACCOUNT = e.ACCOUNT"
         "   AND a.ID_UTENTE_ACC_APP = u.ID_UTENTE_ACC_APP ORDER BY a.ID) END AS ID_AZIENDA,"
         " CASE WHEN e.FITOFARMACO IS NOT NULL THEN f.DESCRIZIONE ELSE fe.DESCRIZIONE END AS PRODOTTO,"
         " CASE WHEN e.FITOFARMACO IS NOT NULL THEN f.UM_FITO ELSE fe.UM END AS UM,"
         " CASE WHEN e.FITOFARMACO IS NOT NULL THEN 'FITO' ELSE 'FERTI' END AS FITO_FERTI,"
         " LEFT(p.AZIENDA, 10) || ' ' || EXTRACT(DAY FROM p.DATA) || '/' || EXTRACT(MONTH FROM p.DATA)"
         " AS TIPO_TRATTAMENTO"
         " FROM EVENTO e JOIN TRATTAMENTI_PROG p ON p.ID = e.TRATTAMENTO_PROGRAMMATO AND p.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN FITOFARMACI f ON f.ID = e.FITOFARMACO AND f.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN FERTILIZZANTI fe ON fe.ID = e.FERTILIZZANTE AND fe.ACCOUNT = e.ACCOUNT"
         " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701 AND e.DATA_ELIMINAZIONE IS NULL"
         " AND e.TRATTAMENTO_PROGRAMMATO IS NOT NULL" +
         w + ") x LEFT JOIN AZIENDA az ON az.ID = x.ID_AZIENDA AND az.ACCOUNT = :ACCOUNT" + fuori +
         (ordine == "AZIENDA" ? " ORDER BY x.ID_AZIENDA, x.DATA DESC, x.UTENTE, x.FERTILIZZANTE, x.FITOFARMACO"
                              : " ORDER BY x.DATA DESC, x.ID_AZIENDA, x.FERTILIZZANTE, x.FITOFARMACO");
}

void AppImpostaConcluso(int utente, int trattamentoProgrammato) {
  InsertEventoConclusione(utente, trattamentoProgrammato);
}

namespace {
// The condition and its parameters are kept side by side because the names :TIPO and :TP must
// match the keys of the map below.
const QString kConclusioniDel = " AND TIPO_EVENTO = :TIPO AND TRATTAMENTO_PROGRAMMATO = :TP";
QVariantMap conclusioniDel(int tp) { return {{"TIPO", eventrows::kConcluded}, {"TP", tp}}; }
}  // namespace

// Reads the conclusions of the whole account at once, so a window can pick those of one planned
// row with AppConclusioniDel and later hand them to AppImpostaInCorso as letti.
QList<QVariantMap> AppConclusioni() {
  return righelette::Lette("EVENTO", " AND TIPO_EVENTO = :TIPO", {{"TIPO", eventrows::kConcluded}});
}

// Works on rows already in memory, without a new query, and keeps their order. A planned row
// without conclusions gives an empty list.
QList<QVariantMap> AppConclusioniDel(const QList<QVariantMap>& conclusioni, int trattamentoProgrammato) {
  QList<QVariantMap> out;
  for (const QVariantMap& e : conclusioni)
    if (e.value("TRATTAMENTO_PROGRAMMATO").toInt() == trattamentoProgrammato) out << e;
  return out;
}

// Puts a planned row back in progress by removing its conclusions, and returns the count
// RemoveConclusions gives. The comparison with letti runs inside the same work as the removal and
// before it; if either throws, the commit is not reached. A null letti skips the comparison.
int AppImpostaInCorso(int trattamentoProgrammato, const QList<QVariantMap>* letti) {
  AtomicWork work;
  if (letti) righelette::Invariate("EVENTO", kConclusioniDel, conclusioniDel(trattamentoProgrammato), *letti);
  const int n = eventrows::RemoveConclusions(trattamentoProgrammato);
  work.commit();
  return n;
}

// Each call draws a fresh unique number and passes it as text along with the time and the note, so
// two groups marked by hand do not share one.
int AppRendiImportato(const QString& tpRaggruppamento, const QDateTime& quando) {
  return eventrows::StampImportedByHand(tpRaggruppamento, quando, QString::number(getUniqueID()), " RESO IMP MAN");
}

int AppRendiNonImportato(const QString& numeroDocInterno) {
  // A blank number identifies no import, so nothing is touched and the count is 0.
  if (numeroDocInterno.trimmed().isEmpty()) return 0;
  return eventrows::ClearImported(numeroDocInterno, " RESO NON IMP MAN");
}

// Day of the group's earliest event that is neither imported nor deleted. MIN over no rows gives
// null, which becomes an invalid QDate, so callers must test it with isValid.
QDate AppDataTrattamento(const QString& tpRaggruppamento) {
  const QVariant prima =
      accsql::Scalar("SELECT MIN(e.DATA_EVENTO) FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT AND e.TP_IMPORTATO IS NULL"
                     " AND e.DATA_ELIMINAZIONE IS NULL AND" +
                         QString(kGruppo),
                     {{"KEY", tpRaggruppamento}});
  return prima.isNull() ? QDate() : prima.toDateTime().date();
}

namespace {


// One product of the group. The id alone is ambiguous, since products and fertilisers live in
// separate tables: fito tells which table it belongs to.
struct Prodotto {
  bool fito = true;
  int id = 0;
  QVariant tipoColtura, um, doseMax;
};


}  // namespace

namespace qdcapp {

// Events of the group not yet imported that cannot be true, one line each.
QStringList EventiNonPlausibili(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& key) {
  // The LEFT JOIN keeps events whose place is missing from the account's LUOGO, with NOTO 0; an
  // inner join would hide exactly the events this check has to judge. Both presences (900, 901)
  // and withdrawals (701) are read, while imported and deleted events are left out.
  const auto eventi = accsql::Rows(conn, tr,
                                   "SELECT e.ID, e.TIPO_EVENTO, e.DATA_EVENTO, e.LUOGO,"
                                   " CASE WHEN l.ID IS NULL THEN 0 ELSE 1 END AS NOTO, e.QUANTITA FROM EVENTO e"
                                   " LEFT JOIN LUOGO l ON l.ID = e.LUOGO AND l.ACCOUNT = e.ACCOUNT"
                                   " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO IN (900, 901, 701)"
                                   " AND e.TP_IMPORTATO IS NULL AND e.DATA_ELIMINAZIONE IS NULL AND" +
                                       QString(kGruppo) + " ORDER BY e.DATA_EVENTO, e.ID",
                                   {{"KEY", key}});
  QStringList out;
  for (const accsql::Row& r : eventi) {
    AppEventoLetto e;
    e.id = r.value("ID").toInt();
    e.tipo = r.value("TIPO_EVENTO").toInt();
    const QDateTime t = r.value("DATA_EVENTO").toDateTime();
    // Rebuilt from its date and time parts so that it counts as local time, whatever time
    // specification the database value carried.
    e.quando = QDateTime(t.date(), t.time());
    e.luogo = r.value("LUOGO");
    e.luogoNoto = r.value("NOTO").toInt() != 0;
    e.quantita = r.value("QUANTITA");
    // An empty answer means the event is plausible; only the reasons of the others are collected,
    // in order of time.
    const QString why = AppEventoNonPlausibile(e, QDate::currentDate());
    if (!why.isEmpty()) out << why;
  }
  return out;
}

}  // namespace qdcapp

// Loads the group into FITO_APPO, one row for each pair of planned row with presences and product
// of the group: 2 planned rows and 3 products give 6 rows. Returns false, after a message, when
// there is no presence, when an event is implausible, or when a planned row has no planted
// surface. The date given is written on each row and sets the moment of the stock figure.
bool controllaCaricaScarichiAPP(const QString& tpRaggruppamento, const QDate& data) {
  CustomCommitTransaction(MDBData->FDTransaction);
  const QVariantMap key{{"KEY", tpRaggruppamento}};
  // DISTINCT because a planned row is joined once for each of its presence events; without it the
  // scratch rows would be repeated.
  const auto tps = accsql::Rows("SELECT DISTINCT p.ID, p.AZIENDA, p.DATA, p.TIPO_COLTURA FROM EVENTO e JOIN TRATTAMENTI_PROG p"
                  " ON p.ID = e.TRATTAMENTO_PROGRAMMATO AND p.ACCOUNT = e.ACCOUNT WHERE e.ACCOUNT = :ACCOUNT AND" +
                      QString(kPresenze) + kGruppo + " ORDER BY p.ID",
                  key);
  if (tps.empty()) {
    plat::ShowMessage(kAppNessunRecord);
    return false;
  }
  // One implausible event stops the whole load, because its quantity or place would enter the sums
  // below.
  const QString assurdi =
      AppEventiDaCorreggere(EventiNonPlausibili(MDBData->FDConnection, MDBData->FDTransaction, tpRaggruppamento));
  if (!assurdi.isEmpty()) {
    CustomCommitTransaction(MDBData->FDTransaction);
    plat::ShowMessage(assurdi);
    return false;
  }
  // Placed after both checks, so a load they refuse leaves the previous scratch rows as they were.
  fitoapporows::Clear();

  // The products of the group, one per planned row, in the column of its kind.
  QList<Prodotto> prodotti;
  {
    // The key joins column name and id, so product 12 and fertiliser 12 stay distinct. When a
    // product occurs in several planned rows, the one with the lowest ID supplies its crop, unit
    // and maximum dose.
    QSet<QString> visti;
    for (const accsql::Row& pr :
         accsql::Rows("SELECT ID, FITOFARMACO, FERTILIZZANTE, TIPO_COLTURA, UM, DOSE_HA_MAX FROM TRATTAMENTI_PROG"
                      " WHERE ACCOUNT = :ACCOUNT AND TP_T_RAGGRUPPAMENTO = :KEY ORDER BY ID",
                      key)) {
      Prodotto p;
      p.fito = !pr.value("FITOFARMACO").isNull();
      const QString col = p.fito ? "FITOFARMACO" : "FERTILIZZANTE";
      // A planned row naming neither product nor fertiliser has nothing to reconcile.
      if (pr.value(col).isNull()) continue;
      p.id = pr.value(col).toInt();
      if (visti.contains(col + QString::number(p.id))) continue;
      visti.insert(col + QString::number(p.id));
      p.tipoColtura = pr.value("TIPO_COLTURA");
      p.um = pr.value("UM");
      p.doseMax = pr.value("DOSE_HA_MAX");
      prodotti << p;
    }
  }

  // A failing statement leaves no half-written rows behind.
  AtomicWork work;
  for (const accsql::Row& tp : tps) {
    const int tpId = tp.value("ID").toInt();
    const QVariant coltura = tp.value("TIPO_COLTURA");
    // Operators' presence events only; each plot counts once.
    const QString operatori =
        " FROM EVENTO e JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
        " JOIN OPERATORI o ON o.ACCOUNT = e.ACCOUNT"
        " AND o.ID_UTENTE_ACC_APP = u.ID_UTENTE_ACC_APP WHERE e.ACCOUNT = :ACCOUNT AND" +
        QString(kPresenze) + kGruppo;
    // The surface covers the places of the whole group, limited to plots with this planned row's
    // crop. IN tests membership instead of joining: with two operators present in a place whose
    // plots measure 2 and 3, the sum is 5 and not 10.
    const double superficie =
        accsql::Scalar("SELECT SUM(ap.SUPERFICIE_VITATA) FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = :ACCOUNT"
                       " AND ap.TIPO_COLTURA = :COLTURA AND ap.LUOGO IN (SELECT e.LUOGO" +
                           operatori + ")",
                       {{"KEY", tpRaggruppamento}, {"COLTURA", coltura}})
            .toDouble();
    // No matching plot makes SUM null, read as 0. Written as a negated comparison, the test also
    // stops on a value that is not a number, before the surface goes into the dose calculation.
    // The work is closed before the message, so it does not stay open while the user reads; rows
    // of earlier planned rows are kept.
    if (!(superficie > 0)) {
      work.commit();
      plat::ShowMessage(kAppSuperficieZero);
      return false;
    }
    // Ids and names are filled in the same loop, ordered by ID, so the nth id belongs to the nth
    // name. A name cut to its column's length can break this match at the end; the ids are the
    // ones to rely on.
    QStringList luoghiIds, luoghiNomi, opIds, opNomi;
    for (const accsql::Row& lu :
         accsql::Rows("SELECT l.ID, l.NOME FROM LUOGO l WHERE l.ACCOUNT = :ACCOUNT AND l.ID IN (SELECT e.LUOGO" +
                          operatori + ") ORDER BY l.ID",
                      key)) {
      luoghiIds << lu.value("ID").toString();
      luoghiNomi << lu.value("NOME").toString();
    }
    for (const accsql::Row& op :
         accsql::Rows("SELECT o2.ID, o2.NOME, o2.COGNOME FROM OPERATORI o2 WHERE o2.ACCOUNT = :ACCOUNT AND o2.ID IN"
                      " (SELECT o.ID" +
                          operatori + ") ORDER BY o2.ID",
                      key)) {
      opIds << op.value("ID").toString();
      // The name and the first three letters of the surname, as the sheet shows them.
      opNomi << op.value("NOME").toString() + " " + op.value("COGNOME").toString().left(3);
    }
    const QString nomeAtr = tp.value("AZIENDA").toString() + " DEL " + tp.value("DATA").toDate().toString("dd.MM.yyyy");

    // Each product of the group is paired with each planned row, whichever planned row named it.
    for (const Prodotto& p : prodotti) {
      const QString col = p.fito ? "FITOFARMACO" : "FERTILIZZANTE";
      const QVariantMap par{{"KEY", tpRaggruppamento}, {"PROD", p.id}};
      // Withdrawals of this product in the group, shared by the list of people and the sum so that
      // both speak of the same events. A column name cannot be bound as a parameter; col is one of
      // two fixed names, and the id stays bound. The sum covers the group, so it repeats on each
      // planned row and must not be added up across them.
      const QString prelievi = " FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701"
                               " AND e.TP_IMPORTATO IS NULL AND e.DATA_ELIMINAZIONE IS NULL AND e." +
                               col + " = :PROD AND" + kGruppo;
      QStringList utenti;
      for (const accsql::Row& chi : accsql::Rows("SELECT DISTINCT u.NOME FROM UTENTE u WHERE u.ACCOUNT = :ACCOUNT"
                                                 " AND u.ID IN (SELECT e.UTENTE" + prelievi +
                                                     ") ORDER BY u.NOME",
                                                 par))
        utenti << chi.value("NOME").toString();
      // Without withdrawals SUM gives null, read as 0, and the product still gets its row.
      const double quantita = accsql::Scalar("SELECT SUM(COALESCE(e.QUANTITA, 0))" + prelievi, par).toDouble();
      const auto nome = accsql::Rows(p.fito ? "SELECT DESCRIZIONE FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND ID = :PROD"
                                            : "SELECT DESCRIZIONE FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT AND ID = :PROD",
                                     {{"PROD", p.id}});
      // A null crop matches no row, and the name is then written as null.
      const auto nc =
          accsql::Rows("SELECT NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", p.tipoColtura}});
      // Stock is asked for at midnight, at the start of the given day.
      const double stock = getQTAProdottoDisponibile(QDateTime(data, QTime(0, 0)), p.fito ? "FITO" : "FERTI", p.id,
                                                     QString(), false, false);
      const AppDosaggio d = AppDosa(superficie, quantita, p.doseMax.toDouble());

      // Some columns hold something other than their name says. FITOFARMACO carries the id of a
      // fertiliser too, with FITO_FERTI telling which; APPEZZA_NOMI holds the users who made the
      // withdrawals; AZIENDA_NOMI holds the scarichi text from AppDosa. QTA_DA_ORDINARE_TERZ is
      // stock minus withdrawn, so a shortage is negative: 12 in stock and 20 withdrawn give -8.
      fitoapporows::Insert(
          {{"DATA", data},
           {"FITOFARMACO", p.id},
           {"FITO_NOME", nomiPerIlFoglio("FITO_NOME", nome.empty() ? QVariant() : nome.front().value("DESCRIZIONE"))},
           {"FITO_FERTI", p.fito ? "FITOFARMACO" : "FERTILIZZANTE"},
           {"UM_FITO", p.um},
           {"QTA_MAX_HA", p.doseMax},
           {"TIPO_COLTURA", p.tipoColtura},
           {"NOME_COLTURA", nomiPerIlFoglio("NOME_COLTURA", nc.empty() ? QVariant() : nc.front().value("NOME"))},
           {"LUOGHI_IDS", lista(luoghiIds)},
           {"LUOGHI_NOMI", nomiPerIlFoglio("LUOGHI_NOMI", lista(luoghiNomi))},
           {"OPERATORI_IDS", lista(opIds)},
           {"NOME_OPERATORI", nomiPerIlFoglio("NOME_OPERATORI", lista(opNomi))},
           {"APPEZZA_NOMI", nomiPerIlFoglio("APPEZZA_NOMI", utenti.isEmpty() ? QString("NESSUN OPERATORE") : lista(utenti))},
           {"NOME_ATR", nomiPerIlFoglio("NOME_ATR", nomeAtr)},
           {"SUPERFICE", superficie},
           {"QTA_TOT", quantita},
           {"QTA_HA", d.qtaHa},
           {"PERC_FITO_EROGATA", d.perc},
           {"AZIENDA_NOMI", d.scarichi},
           {"NOTE", d.note},
           {"TITOLO", d.titolo},
           {"QTA_A_MAGAZZINO", stock},
           {"QTA_DA_ORDINARE_TERZ", stock - quantita},
           {"TP_ID", tpId},
           {"TP_RAGGRUPPAMENTO", tpRaggruppamento}});
    }
  }
  work.commit();
  return true;
}

// Companies of the users who recorded presences in the group, not the owners of the places
// visited. IN lists each company once, however many of its users took part.
QList<QPair<int, QString>> AppAziendeCoinvolte(const QString& tpRaggruppamento) {
  QList<QPair<int, QString>> out;
  for (const accsql::Row& r : accsql::Rows(
           "SELECT a.ID, a.NOME_BREVE FROM AZIENDA a WHERE a.ACCOUNT = :ACCOUNT AND a.ID IN"
           " (SELECT u.AZIENDA FROM EVENTO e JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
           " WHERE e.ACCOUNT = :ACCOUNT AND" +
               QString(kPresenze) + kGruppo + ") ORDER BY a.ID",
           {{"KEY", tpRaggruppamento}}))
    out << qMakePair(r.value("ID").toInt(), r.value("NOME_BREVE").toString());
  return out;
}

namespace {

// Leaves the EXISTS parenthesis open: the caller adds its own link to the place or operator and
// closes it. With an empty number the text has no :NUMERO, so callers bind that parameter only
// when the number is not empty.
QString presenzaDellaRiga(const QString& numero) {
  return " EXISTS (SELECT 1 FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO IN (900, 901)"
         " AND e.DATA_ELIMINAZIONE IS NULL AND e.TRATTAMENTO_PROGRAMMATO = :TP AND " +
         QString(numero.isEmpty() ? "e.NUMERO_DOC_INTERNO IS NULL" : "e.NUMERO_DOC_INTERNO = :NUMERO");
}

// Expects the name in column 0 and the 0/1 mark in column 1. Bars are numbered from 1 in query
// order; an unmarked one keeps the default costo of AppBarra.
QList<AppBarra> barre(accsql::Statement& q) {
  QList<AppBarra> out;
  int prog = 0;
  while (q.next()) {
    AppBarra b;
    b.nome = q.value(0).toString();
    b.prog = ++prog;
    if (q.value(1).toInt() == 1) b.costo = 10;
    out << b;
  }
  return out;
}

}  // namespace

// Bars of the places that have at least one plot with planted surface above 10 and not sold by
// oggi; a plot sold on that very day no longer counts. Places without a matching presence are
// included too, unmarked.
QList<AppBarra> AppChartLuoghi(int trattamentoProgrammato, const QString& numeroDocInterno, const QDate& oggi) {
  QVariantMap par{{"TP", trattamentoProgrammato}, {"OGGI", oggi}};
  if (!numeroDocInterno.isEmpty()) par.insert("NUMERO", numeroDocInterno);
  accsql::Statement q("SELECT l.NOME_BREVE, CASE WHEN" + presenzaDellaRiga(numeroDocInterno) +
                      " AND e.LUOGO = l.ID) THEN 1 ELSE 0 END FROM LUOGO l WHERE l.ACCOUNT = :ACCOUNT AND EXISTS"
                      " (SELECT 1 FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = l.ACCOUNT AND ap.LUOGO = l.ID"
                      " AND ap.SUPERFICIE_VITATA > 10 AND (ap.DATA_VENDITA IS NULL OR ap.DATA_VENDITA > :OGGI))"
                      " ORDER BY l.NOME_BREVE, l.ID");
  q.run(par);
  return barre(q);
}

// Events name a user, not an operator, so the two are linked through the shared app account. An
// operator without one matches no event and stays unmarked. Whoever's employment ends on oggi is
// already left out.
QList<AppBarra> AppChartOperatori(int trattamentoProgrammato, const QString& numeroDocInterno, const QDate& oggi) {
  QVariantMap par{{"TP", trattamentoProgrammato}, {"OGGI", oggi}};
  if (!numeroDocInterno.isEmpty()) par.insert("NUMERO", numeroDocInterno);
  accsql::Statement q("SELECT o.NOME, CASE WHEN" + presenzaDellaRiga(numeroDocInterno) +
                      " AND e.UTENTE IN (SELECT u.ID FROM UTENTE u WHERE u.ACCOUNT = o.ACCOUNT"
                      " AND u.ID_UTENTE_ACC_APP = o.ID_UTENTE_ACC_APP))"
                      " THEN 1 ELSE 0 END FROM OPERATORI o WHERE o.ACCOUNT = :ACCOUNT"
                      " AND (o.DATA_FINE_RAPPORTO IS NULL OR o.DATA_FINE_RAPPORTO > :OGGI) ORDER BY o.NOME, o.ID");
  q.run(par);
  return barre(q);
}

namespace {

// The group's register rows as sets of places and operators.
void righeRegistro(const QString& key, QSet<int>& luoghi, QSet<int>& operatori) {
  // A group can have several register rows, so their id lists are merged; sets make repeated ids
  // harmless.
  for (const accsql::Row& r : accsql::Rows("SELECT LUOGHI_IDS, OPERATORI_IDS FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT"
                                           " AND TP_T_RAGGRUPPAMENTO = :KEY",
                                           {{"KEY", key}})) {
    luoghi.unite(ParseIdList(r.value("LUOGHI_IDS").toString()));
    operatori.unite(ParseIdList(r.value("OPERATORI_IDS").toString()));
  }
}

// Differs from barre in its columns, id first and name second, because the mark is decided here by
// a function on the id: the register keeps ids as text lists, which are parsed in memory rather
// than joined in SQL.
QList<AppBarra> barreDi(accsql::Statement& q, const std::function<bool(int)>& segnata) {
  QList<AppBarra> out;
  int prog = 0;
  while (q.next()) {
    AppBarra b;
    b.nome = q.value(1).toString();
    b.prog = ++prog;
    if (segnata(q.value(0).toInt())) b.costo = 10;
    out << b;
  }
  return out;
}

}  // namespace

QList<AppBarra> RegChartLuoghi(const QString& tpRaggruppamento, bool nonTrattati, const QDate& oggi) {
  QSet<int> luoghi, operatori;
  righeRegistro(tpRaggruppamento, luoghi, operatori);
  accsql::Statement q("SELECT l.ID, l.NOME_BREVE FROM LUOGO l WHERE l.ACCOUNT = :ACCOUNT AND EXISTS"
                      " (SELECT 1 FROM APPEZZAMENTO ap WHERE ap.ACCOUNT = l.ACCOUNT AND ap.LUOGO = l.ID"
                      " AND ap.SUPERFICIE_VITATA > 10 AND (ap.DATA_VENDITA IS NULL OR ap.DATA_VENDITA > :OGGI))"
                      " ORDER BY l.NOME_BREVE, l.ID");
  q.run({{"OGGI", oggi}});
  // The inequality flips the choice: with nonTrattati false the places in the register are marked,
  // with true those absent from it. A place found there gives true != false, marked, or true !=
  // true, unmarked.
  return barreDi(q, [&](int id) { return luoghi.contains(id) != nonTrattati; });
}

QList<AppBarra> RegChartOperatori(const QString& tpRaggruppamento, const QDate& oggi) {
  QSet<int> luoghi, operatori;
  righeRegistro(tpRaggruppamento, luoghi, operatori);
  accsql::Statement q("SELECT o.ID, o.NOME FROM OPERATORI o WHERE o.ACCOUNT = :ACCOUNT"
                      " AND (o.DATA_FINE_RAPPORTO IS NULL OR o.DATA_FINE_RAPPORTO > :OGGI) ORDER BY o.NOME, o.ID");
  q.run({{"OGGI", oggi}});
  return barreDi(q, [&](int id) { return operatori.contains(id); });
}

// An unknown or null id finds no row and gives an empty text.
QString NomeTipoTrattamento(const QVariant& id) {
  plat::DbQuery m(&MDBData->FDConnection, nullptr);
  accsql::Prepare(m, "SELECT NOME FROM TIPO_TRATTAMENTO WHERE ID = :ID AND ACCOUNT = :ACCOUNT", {{"ID", id}});
  m.Open();
  return m.IsEmpty() ? QString() : m.Fields(0).asString();
}

// Distinct adversities named for the account's crops, leaving out nulls. The query sets no order,
// so callers should not count on one.
QStringList AvversitaColture() {
  plat::DbQuery fc(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(fc, "SELECT DISTINCT AVVERSITA FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND AVVERSITA IS NOT NULL");
  CustomOpenQuery(fc);
  QStringList ammesse;
  for (int r = 0; r < fc.RecordCount(); ++r) ammesse.append(fc.valueAt(r, 0).toString());
  return ammesse;
}

// EXISTS lists a place once even if it has several PODERE rows, where a join would repeat it. With
// azienda 0 or less any such row is enough, but a place with none stays out.
QString AppLuoghiSQL(int azienda, QVariantMap& params) {
  QString cond;
  if (azienda > 0) {
    cond = " AND po.AZIENDA = :AZIENDA";
    params.insert("AZIENDA", azienda);
  }
  return "SELECT l.ID, l.NOME FROM LUOGO l WHERE l.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM PODERE po"
         " WHERE po.ACCOUNT = l.ACCOUNT AND po.LUOGO = l.ID" +
         cond + ") ORDER BY l.NOME";
}

// Includes users of other accounts who hold a permission on this one. The parentheses around the
// OR matter: without them ATTIVO and the company condition would each bind to only one side.
QString AppUtentiSQL(int azienda, QVariantMap& params) {
  QString cond;
  if (azienda > 0) {
    cond = " AND u.AZIENDA = :AZIENDA";
    params.insert("AZIENDA", azienda);
  }
  return "SELECT u.ID, u.NOME_BREVE FROM UTENTE u WHERE u.ATTIVO = 1 AND (u.ACCOUNT = :ACCOUNT OR EXISTS"
         " (SELECT 1 FROM PERMESSO pe WHERE pe.UTENTE = u.ID AND pe.ACCOUNT = :ACCOUNT))" +
         cond + " ORDER BY u.NOME_BREVE, u.ID";
}

QString AppAziendeSQL() { return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"; }

// Same choice of users as AppUtentiSQL with no company, but showing NOME instead of NOME_BREVE.
QString AppUtentiAttiviSQL() {
  return "SELECT u.ID, u.NOME FROM UTENTE u WHERE u.ATTIVO = 1 AND (u.ACCOUNT = :ACCOUNT OR EXISTS (SELECT 1 FROM"
         " PERMESSO pe WHERE pe.UTENTE = u.ID AND pe.ACCOUNT = :ACCOUNT)) ORDER BY u.NOME, u.ID";
}

// Lists one by one the withdrawals of a product in a group, under the same type, import and
// deletion conditions as the sum in controllaCaricaScarichiAPP. The flag picks both the columns
// shown and the one compared with :PROD, so the id passed must be of the same kind. The caller
// binds PROD and KEY.
QString AppScarichiProdottoSQL(bool ferti) {
  return "SELECT e.ID, CAST(e.DATA_EVENTO AS DATE) AS DATA, e.UTENTE, u.NOME AS UTENTE_NOME, " +
         QString(ferti ? "fe.DESCRIZIONE AS PRODOTTO, fe.UM AS UM" : "f.DESCRIZIONE AS PRODOTTO, f.UM_FITO AS UM") +
         ", e.QUANTITA FROM EVENTO e LEFT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN FITOFARMACI f ON f.ID = e.FITOFARMACO AND f.ACCOUNT = e.ACCOUNT"
         " LEFT JOIN FERTILIZZANTI fe ON fe.ID = e.FERTILIZZANTE AND fe.ACCOUNT = e.ACCOUNT"
         " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701 AND e.TP_IMPORTATO IS NULL"
         " AND e.DATA_ELIMINAZIONE IS NULL AND e." +
         QString(ferti ? "FERTILIZZANTE" : "FITOFARMACO") +
         " = :PROD AND e.TRATTAMENTO_PROGRAMMATO IN (SELECT g.ID FROM TRATTAMENTI_PROG g"
         " WHERE g.ACCOUNT = :ACCOUNT AND g.TP_T_RAGGRUPPAMENTO = :KEY) ORDER BY e.DATA_EVENTO, e.ID";
}
