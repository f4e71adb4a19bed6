/*
 * Stores, converts and reprices treatment rows in TRATTAMENTI and TRATTAMENTI_PROG. Whole rows go
 * through a table description that pairs columns with struct members: table() picks it by row
 * type, and the templates read and write serve both types behind the public overloads. Changes to
 * chosen columns or to several rows are SQL texts given to accsql::Exec, whose callers leave
 * ACCOUNT out of the parameters because it is bound for them. Where a function opens an
 * AtomicWork, commit() comes after the last statement, so an exception on the way keeps nothing.
 */
#include "TreatmentRows.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "EditedRows.h"
#include "IdLists.h"
#include "OwnedDataSet.h"
#include "RigheLette.h"
#include "TrattamentiRules.h"

namespace treatmentrows {

namespace {

using rowtable::Column;
using rowtable::Table;

// Pointers to TreatmentBase members convert to pointers to members of R, so one list serves both
// row types. A column named here has to exist in both tables; one that belongs to a single table
// goes into that table's tableOf.
template <class R>
std::vector<Column<R>> baseCols() {
  using B = TreatmentBase;
  return {
      {"DATA", &B::data},
      {"MESE", &B::mese},
      {"TP_T_RAGGRUPPAMENTO", &B::raggruppamento},
      {"TIPO_TRATTAMENTO", &B::tipoTrattamento},
      {"TIPO_COLTURA", &B::tipoColtura},
      {"AZIENDA_ID", &B::aziendaId},
      {"AZIENDA", &B::azienda},
      {"LUOGHI_IDS", &B::luoghiIds},
      {"PODERI_IDS", &B::poderiIds},
      {"APPEZZAMENTI_IDS", &B::appezzamentiIds},
      {"TUTTI_APZ", &B::tuttiApz},
      {"SUPERFICIE", &B::superficie},
      {"TIPO_SUPERFICIE", &B::tipoSuperficie},
      {"OPERATORI_IDS", &B::operatoriIds},
      {"FITOFARMACO", &B::fitofarmaco},
      {"FERTILIZZANTE", &B::fertilizzante},
      {"PRINCIPIO_ATTIVO", &B::principioAttivo},
      {"UM", &B::um},
      {"DOSE_HA_MAX", &B::doseHaMax},
      {"PERC_FITO_EROGATA", &B::percFitoErogata},
      {"QTA_HA", &B::qtaHa},
      {"QTA_TOT", &B::qtaTot},
      {"ACQUA_HA_EROGATA", &B::acquaHaErogata},
      {"VELOCITA", &B::velocita},
      {"VEGETAZIONE", &B::vegetazione},
      {"LUNGHEZZA_FILARI", &B::lunghezzaFilari},
      {"ORE_LAVORO", &B::oreLavoro},
      {"AVVERSITA", &B::avversita},
      {"CONDIZIONI_CLIMA", &B::condizioniClima},
      {"AZIENDA_CHE_ESEGUE", &B::aziendaCheEsegue},
      {"AZIENDA_CHE_SCARICA", &B::aziendaCheScarica},
      {"NOTE", &B::note},
      {"NOTE2", &B::note2},
      {"CTRL_RICHIESTI", &B::ctrlRichiesti},
      {"CTRL_NON_RICHIESTI", &B::ctrlNonRichiesti},
      {"CTRL_NON_VALUTABILI", &B::ctrlNonValutabili},
      {"COSTO_FITO_UM", &B::costoFitoUm},
      {"COSTO_TOTALE", &B::costoTotale},
      {"GR_RAME", &B::grRame},
      {"NOME", &B::nome},
      {"FORNITORE", &B::fornitore},
      {"DATA_ORDINE", &B::dataOrdine},
  };
}

const Table<DoneTreatment>& tableOf(const DoneTreatment*) {
  using D = DoneTreatment;
  // Built on the first call and kept for the life of the program, which is why a reference can be
  // handed out. The lambda extends the shared columns before the table takes them over.
  static const Table<D> t = [] {
    std::vector<Column<D>> v = baseCols<D>();
    v.insert(v.end(), {{"DATA_QDC", &D::dataQdc},
                       {"NOME_LUOGHI", &D::nomeLuoghi},
                       {"NOME_OPERATORE", &D::nomeOperatore},
                       {"FITO_FERTI", &D::fitoFerti},
                       {"NOME_PRODOTTO", &D::nomeProdotto},
                       {"ATTREZZATURA", &D::attrezzatura},
                       {"PREZZO_TOTALE", &D::prezzoTotale},
                       {"PERC_RICARICO", &D::percRicarico},
                       {"ALIVA", &D::aliva},
                       {"NDOC_INT_TER", &D::ndocIntTer},
                       {"INVIATO_MAIL", &D::inviatoMail},
                       {"INVIATO_MSG", &D::inviatoMsg}});
    return Table<D>("TRATTAMENTI", {"ID", &D::id}, std::move(v), "GEN_TRATTAMENTI_ID");
  }();
  return t;
}

const Table<PlannedTreatment>& tableOf(const PlannedTreatment*) {
  using P = PlannedTreatment;
  // Built like the table of done rows but with its own generator, so an identifier is unique only
  // within its table.
  static const Table<P> t = [] {
    std::vector<Column<P>> v = baseCols<P>();
    v.insert(v.end(), {{"ATTIVO", &P::attivo},
                       {"PDF_HA_ATR", &P::pdfHaAtr},
                       {"PDF_ATR_HA", &P::pdfAtrHa},
                       {"PDF_QTA_LUOGO", &P::pdfQtaLuogo}});
    return Table<P>("TRATTAMENTI_PROG", {"ID", &P::id}, std::move(v), "GEN_TRATTAMENTI_PROG_ID");
  }();
  return t;
}

// Picks the description by overload: the null pointer only carries the type and is never
// dereferenced. A tableOf for a further row type must be declared above this template, because
// lookup at the call does not find later overloads inside the unnamed namespace.
template <class R>
const Table<R>& table() {
  return tableOf(static_cast<const R*>(nullptr));
}

template <class R>
std::optional<R> read(int id, const On& on) {
  return table<R>().find(id, on);
}

// Checks the values first, then inserts or updates, and touches the caller's row only after the
// commit. The columns in read matter for a stored row alone; an insert ignores them.
template <class R>
void write(R& row, const On& on, const QVariantMap* read) {
  const Table<R>& t = table<R>();
  t.check(row, on);
  // One statement: on a connection of its own the caller's transaction holds it.
  rowtable::Work work(on);
  // The insert puts the new identifier into this copy, so a refused insert or commit leaves the
  // caller's row marked as not stored.
  R written = row;
  // A negative id counts as new too and is set to 0 before the insert.
  if (row.id <= 0) {
    written.id = 0;
    t.insert(written, on);
  } else {
    // The comparison must run where the update will: on the caller's connection, with account 0
    // standing for AccountUtente, or else on the main database. It comes before the update, which
    // would overwrite the very values to be compared.
    if (read && on.conn)
      plat::CheckRowUnchanged(*on.conn, t.name(), "ID", row.id, on.account ? on.account : AccountUtente, *read);
    else if (read)
      editedrows::Unchanged(t.name(), row.id, *read);
    // Any count but 1 means the id is not a row of this account. Throwing here skips the commit
    // below.
    if (t.update(row, {}, {}, on) != 1) throw plat::DbError("Trattamento " + QString::number(row.id) + " non trovato");
  }
  work.commit();
  row.id = written.id;
}

}  // namespace

std::optional<DoneTreatment> ReadDone(int id) { return read<DoneTreatment>(id, {}); }
std::optional<PlannedTreatment> ReadPlanned(int id, const On& on) { return read<PlannedTreatment>(id, on); }
void Write(DoneTreatment& row, const On& on, const QVariantMap* read) { write(row, on, read); }
void Write(PlannedTreatment& row, const On& on, const QVariantMap* read) { write(row, on, read); }

// The outer work spans both lists, so a planned row that is refused also undoes the done rows
// written before it. New rows are given no read columns, since those describe the one stored row
// being rewritten.
void WriteAll(std::vector<DoneTreatment>& done, std::vector<PlannedTreatment>& planned, const QVariantMap* read) {
  AtomicWork work;
  for (DoneTreatment& r : done) write(r, {}, r.id > 0 ? read : nullptr);
  for (PlannedTreatment& r : planned) write(r, {}, r.id > 0 ? read : nullptr);
  // Only a failure of the commit itself becomes CommitRefused. Errors from the writes above pass
  // through with their own type, so a caller can tell a refused row from a refused commit.
  try {
    work.commit();
  } catch (const plat::DbError& e) {
    throw CommitRefused(e.text());
  }
}

void Assign(DoneTreatment& row, const QVariantMap& byColumn) { table<DoneTreatment>().assign(row, byColumn); }
void Assign(PlannedTreatment& row, const QVariantMap& byColumn) { table<PlannedTreatment>().assign(row, byColumn); }
QVariantMap ColumnValues(const DoneTreatment& row) { return table<DoneTreatment>().values(row); }
QVariantMap ColumnValues(const PlannedTreatment& row) { return table<PlannedTreatment>().values(row); }
std::vector<rowtable::Described> Tables() {
  return {table<DoneTreatment>().described(), table<PlannedTreatment>().described()};
}

// Works in three layers whose order matters: the plan's shared columns, then the confirmation's
// details over them, then the figures computed by ConfermaRiga. NDOC_INT_TER, INVIATO_MAIL and
// INVIATO_MSG are set by none of them and keep what the row passed in held.
DoneTreatment PlannedToDone(const PlannedTreatment& p, const DoneDetails& c, DoneTreatment d) {
  // Every column both tables share is carried as planned, one added later
  // too; what the confirmation decides is set below. The done row keeps its
  // key and its order's supplier and date.
  const int id = d.id;
  const Int fornitore = d.fornitore;
  const Date dataOrdine = d.dataOrdine;
  // Assigns the base part only; members declared in DoneTreatment stay as they were. It overwrites
  // the id, supplier and order date as well, hence the copies taken before it.
  static_cast<TreatmentBase&>(d) = p;
  d.id = id;
  d.fornitore = fornitore;
  d.dataOrdine = dataOrdine;
  // The presence of a plant protection product alone decides the kind: without one the row is
  // FERTI and its planned adversity gives way to a fixed text.
  const bool fito = p.fitofarmaco.has_value();
  d.avversita = fito ? p.avversita : Text(QString("FERTILIZZANTE"));
  d.fitoFerti = QString(fito ? "FITO" : "FERTI");

  d.data = c.data;
  d.dataQdc = c.data;
  d.mese = c.mese;
  d.aziendaId = c.azienda;
  d.azienda = c.nomeAzienda;
  d.luoghiIds = FormatIdList4({c.luogo});
  d.nomeLuoghi = c.nomeLuogo;
  d.poderiIds = FormatIdList4(c.poderi);
  d.appezzamentiIds = FormatIdList4(c.appezzamenti);
  d.tuttiApz = c.tuttiApz;
  d.aziendaCheEsegue = c.aziendaCheEsegue;
  d.operatoriIds = FormatIdList4(c.operatori);
  d.nomeOperatore = c.nomiOperatori;
  d.condizioniClima = c.condizioniClima;
  // With company 3 and executing company 7, the flag stores 7 here; without it, 3.
  d.aziendaCheScarica = c.prodottiDaTerzista ? c.aziendaCheEsegue : c.azienda;
  d.nomeProdotto = c.nomeProdotto;
  d.percRicarico = c.percRicarico;
  d.aliva = c.aliva;
  d.tipoColtura = c.tipoColtura;
  d.tipoSuperficie = c.tipoSuperficie;
  d.superficie = c.superficie;
  // An empty note becomes no value, which also clears the planned note copied with the base part.
  d.note2 = c.note2.isEmpty() ? Text() : Text(c.note2);
  d.attrezzatura = c.attrezzatura;

  // Missing planned numbers enter the calculation as 0. The planned area has to be taken from p,
  // because d.superficie already holds the confirmed one.
  ConfermaRigaIn in;
  in.qtaHa = p.qtaHa.value_or(0);
  in.costoUm = p.costoFitoUm.value_or(0);
  in.ricarico = c.percRicarico;
  in.area = c.superficie;
  in.areaMostrata = c.areaMostrata;
  in.filariMostrati = c.filariMostrati;
  in.velocita = p.velocita.value_or(0);
  in.grRame = p.grRame.value_or(0);
  in.superficieProg = p.superficie.value_or(0);
  const ConfermaRigaOut o = ConfermaRiga(in);
  // These replace the planned totals, row length, hours and copper that came over with the base
  // part.
  d.qtaTot = o.qtaTot;
  d.costoTotale = o.costo;
  d.prezzoTotale = o.prezzo;
  d.lunghezzaFilari = o.filari;
  d.oreLavoro = o.ore;
  d.grRame = o.grRame;
  return d;
}

// ---------------------------------------------------------------- several rows

void DeleteDone(int id, const QVariantMap* read) { rowtable::RemoveAsRead(table<DoneTreatment>(), id, read); }

// With read, the condition serves only to verify that its rows are still those shown, and the
// delete then goes by identifier. Without it, one statement deletes whatever meets the condition
// now. Either way the result is the number of rows deleted.
int DeleteDoneWhere(const QString& condition, const QVariantMap& params, const QList<QVariantMap>* read) {
  AtomicWork work;
  int n = 0;
  if (read) {
    righelette::Invariate("TRATTAMENTI", condition, params, *read);
    // The rows read, not the condition's: one stored since is not reached.
    const QList<int> ids = righelette::Ids(*read);
    // Deletes in batches of at most 100 to bound the parameters of one statement: 250 identifiers
    // run as 100, 100 and 50. The names restart at :I0 in each batch, with a fresh map. An empty
    // list runs no statement and gives 0.
    for (qsizetype i = 0; i < ids.size(); i += 100) {
      QStringList marks;
      QVariantMap p;
      for (qsizetype j = i; j < std::min(ids.size(), i + 100); ++j) {
        marks << ":I" + QString::number(j - i);
        p.insert("I" + QString::number(j - i), ids[j]);
      }
      n += accsql::Exec("DELETE FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND ID IN (" + marks.join(", ") + ")", p);
    }
  } else {
    // The condition is joined straight after the account test, so it must bring its own leading
    // AND; an empty one reaches every done row of the account.
    n = accsql::Exec("DELETE FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT" + condition, params);
  }
  work.commit();
  return n;
}

namespace {
// A column name cannot be bound as a parameter and goes into the SQL text itself, so any name but
// these two throws before a statement is run.
QString dateColumn(const QString& column) {
  if (column != "DATA" && column != "DATA_QDC") throw plat::DbError("Colonna non valida: " + column);
  return column;
}
}  // namespace

void SetDoneDate(const QString& column, const QDate& date, int id) {
  AtomicWork work;
  accsql::Exec("UPDATE TRATTAMENTI SET " + dateColumn(column) + " = :NUOVA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
               {{"NUOVA", date}, {"ID", id}});
  work.commit();
}

// The condition must not use :NUOVA for a parameter of its own, since the insert into the copied
// map would replace its value.
int SetDoneDateWhere(const QString& column, const QDate& date, const QString& condition, const QVariantMap& params) {
  QVariantMap p = params;
  p.insert("NUOVA", date);
  AtomicWork work;
  const int n =
      accsql::Exec("UPDATE TRATTAMENTI SET " + dateColumn(column) + " = :NUOVA WHERE ACCOUNT = :ACCOUNT" + condition, p);
  work.commit();
  return n;
}

// An identifier already billed, or listed twice, adds nothing to the count the second time: for 5,
// 5 and 8, with 8 billed before, the result is 1. Callers can compare it with the number of rows
// they meant to bill.
int MarkDoneBilled(const QList<int>& ids, int ndocInterno) {
  int n = 0;
  AtomicWork work;
  // Exactly the rows counted, never rows an earlier invoice marked.
  for (int id : ids)
    n += accsql::Exec(
        "UPDATE TRATTAMENTI SET NDOC_INT_TER = :R WHERE ACCOUNT = :ACCOUNT AND ID = :ID AND NDOC_INT_TER IS NULL",
        {{"R", ndocInterno}, {"ID", id}});
  work.commit();
  return n;
}

// Puts the column back to NULL, the state MarkDoneBilled looks for, so the rows can be billed
// again.
int ClearDoneBilled(qlonglong ndocInterno) {
  return accsql::Exec("UPDATE TRATTAMENTI SET NDOC_INT_TER = NULL WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER = :NDI",
                      {{"NDI", ndocInterno}});
}

void DeletePlanned(int id, const QVariantMap* read) { rowtable::RemoveAsRead(table<PlannedTreatment>(), id, read); }

int SetPlannedActive(const QString& attivo, int id) {
  AtomicWork work;
  const int n = accsql::Exec("UPDATE TRATTAMENTI_PROG SET ATTIVO = :VALORE WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                             {{"VALORE", attivo}, {"ID", id}});
  work.commit();
  return n;
}

// The name :VALORE is taken by the new state and must not appear among the condition's parameters.
int SetPlannedActiveWhere(const QString& attivo, const QString& condition, const QVariantMap& params) {
  QVariantMap p = params;
  p.insert("VALORE", attivo);
  AtomicWork work;
  const int n = accsql::Exec("UPDATE TRATTAMENTI_PROG SET ATTIVO = :VALORE WHERE ACCOUNT = :ACCOUNT" + condition, p);
  work.commit();
  return n;
}

// Square metres over 10000 give hectares: 25000 with QTA_HA 2 and unit cost 3 gives 2.5 hectares,
// a total quantity of 5 and a cost of 15. The cost starts again from QTA_HA rather than from
// QTA_TOT, which the same statement is changing. A row without QTA_HA gets NULL totals.
int SetPlannedModelArea(int modello, const QDate& from, qint64 mq) {
  AtomicWork work;
  const int n = accsql::Exec(
      "UPDATE TRATTAMENTI_PROG SET SUPERFICIE = :MQ, QTA_TOT = CAST(QTA_HA AS DOUBLE PRECISION) * :HA_Q,"
      " COSTO_TOTALE = CAST(QTA_HA AS DOUBLE PRECISION) * :HA_C * COSTO_FITO_UM"
      " WHERE ACCOUNT = :ACCOUNT AND TIPO_TRATTAMENTO = :MOD AND DATA >= :DA",
      {{"MQ", double(mq)}, {"HA_Q", double(mq) / 10000.0}, {"HA_C", double(mq) / 10000.0}, {"MOD", modello},
       {"DA", from}});
  work.commit();
  return n;
}

// Sets the column to itself: no value changes, but the update makes the database hold the rows for
// the transaction. A group without rows holds nothing.
void LockPlannedGroup(const QString& raggruppamento, const On& on) {
  rowtable::Exec(on, "UPDATE TRATTAMENTI_PROG SET TP_T_RAGGRUPPAMENTO = TP_T_RAGGRUPPAMENTO"
                 " WHERE ACCOUNT = :ACCOUNT AND TP_T_RAGGRUPPAMENTO = :KEY",
                 {{"KEY", raggruppamento}});
}

int SetPlannedSheet(const QString& column, const QString& nome, const QString& raggruppamento) {
  // The name is joined into the statement, so only the three sheet columns are let through.
  if (column != "PDF_HA_ATR" && column != "PDF_ATR_HA" && column != "PDF_QTA_LUOGO")
    throw plat::DbError("Colonna non valida: " + column);
  return accsql::Exec("UPDATE TRATTAMENTI_PROG SET " + column +
                          " = :NOME_PDF WHERE ACCOUNT = :ACCOUNT AND TP_T_RAGGRUPPAMENTO = :RAGGR",
                      {{"NOME_PDF", nome}, {"RAGGR", raggruppamento}});
}

namespace {
// Both uses of :COSTO get the same cast, so the total is worked out from the unit cost as stored,
// to four decimals. A quantity of 3.5 at 2.1234 gives 7.4319, stored as 7.43; a row without a
// quantity gets a NULL total.
const char* const kSetCosto =
    "COSTO_FITO_UM = CAST(:COSTO AS DECIMAL(18,4)), COSTO_TOTALE = ROUND(QTA_TOT * CAST(:COSTO AS DECIMAL(18,4)), 2)";
const char* productColumn(bool fito) { return fito ? "FITOFARMACO" : "FERTILIZZANTE"; }
}  // namespace

// Both dates are included. A row without a date meets neither comparison and keeps its cost.
int RecostPlanned(bool fito, int productId, double costo, const QDate& from, const QDate& to) {
  return accsql::Exec(QString("UPDATE TRATTAMENTI_PROG SET ") + kSetCosto + " WHERE ACCOUNT = :ACCOUNT AND " +
                          productColumn(fito) + " = :ID AND DATA >= :DA AND DATA <= :A",
                      {{"COSTO", costo}, {"ID", productId}, {"DA", from}, {"A", to}});
}

// The selling price comes from the prezzo passed in, not from the cost and the row's own
// PERC_RICARICO, which stays as it is.
int RecostDone(bool fito, int productId, double costo, double prezzo, const QDate& from, const QDate& to) {
  return accsql::Exec(QString("UPDATE TRATTAMENTI SET ") + kSetCosto +
                          ", PREZZO_TOTALE = ROUND(QTA_TOT * CAST(:PREZZO AS DECIMAL(18,4)), 2)"
                          " WHERE ACCOUNT = :ACCOUNT AND " +
                          productColumn(fito) + " = :ID AND DATA >= :DA AND DATA <= :A",
                      {{"COSTO", costo}, {"PREZZO", prezzo}, {"ID", productId}, {"DA", from}, {"A", to}});
}

int RepriceFromCards(bool planned, bool soloMancanti, const QDate& from, const QDate& to) {
  const QString tabella = planned ? "TRATTAMENTI_PROG" : "TRATTAMENTI";
  int righe = 0;
  AtomicWork work;
  // One pass for each kind of product, as each has its own card table and its own column in the
  // row. Both passes share one work, so costs are never renewed for one kind only.
  for (const bool fito : {true, false}) {
    const QString prodotti = fito ? "FITOFARMACI" : "FERTILIZZANTI";
    const QString colonna = productColumn(fito);
    // Common tail of the subqueries, closing the parenthesis each of them opens. It ties the card
    // to the row's product and account; when no card matches, the subquery yields NULL and that is
    // what gets stored.
    const QString card = " FROM " + prodotti + " p WHERE p.ID = " + tabella + "." + colonna + " AND p.ACCOUNT = " +
                         tabella + ".ACCOUNT)";
    const QString costo = "(SELECT p.COSTO" + card;
    // With COSTO 10, QTA_TOT 3 and PERC_RICARICO 20, this gives 30 and the price below 36.
    const QString totale = "(SELECT p.COSTO * " + tabella + ".QTA_TOT" + card;
    // A card without mark-up sells at cost.
    const QString prezzo = "(SELECT p.COSTO * " + tabella + ".QTA_TOT + p.COSTO * " + tabella +
                           ".QTA_TOT * COALESCE(p.PERC_RICARICO, 0) / 100" + card;
    // The statement names the table it writes; the products' table is only read.
    const QString prezzoSet = planned ? QString() : ", PREZZO_TOTALE = " + prezzo;
    QString sql = QString(planned ? "UPDATE TRATTAMENTI_PROG" : "UPDATE TRATTAMENTI") +
                  " SET COSTO_FITO_UM = " + costo + ", COSTO_TOTALE = " + totale + prezzoSet +
                  " WHERE ACCOUNT = :ACCOUNT AND " + colonna + " IS NOT NULL AND DATA BETWEEN :DA AND :A";
    // A total of zero counts as missing, like NULL; the unit cost is not looked at.
    if (soloMancanti) sql += " AND (COSTO_TOTALE = 0 OR COSTO_TOTALE IS NULL)";
    righe += accsql::Exec(sql, {{"DA", from}, {"A", to}});
  }
  work.commit();
  return righe;
}

namespace {
// Brings either row type into the one form that ValoriTrattamentoNonAmmessi checks. Products are
// passed on only as present or not. A missing number stays a null QVariant, distinct from 0, while
// a missing text becomes an empty string and can no longer be told from one.
ValoriTrattamento valori(const TreatmentBase& r, bool fatto) {
  auto num = [](const auto& v) { return v ? QVariant(static_cast<double>(*v)) : QVariant(); };
  ValoriTrattamento v;
  v.fatto = fatto;
  v.fito = r.fitofarmaco.has_value();
  v.ferti = r.fertilizzante.has_value();
  v.percFito = num(r.percFitoErogata);
  v.acqua = num(r.acquaHaErogata);
  v.velocita = num(r.velocita);
  v.vegetazione = r.vegetazione.value_or(QString());
  v.condizioniClima = r.condizioniClima.value_or(QString());
  v.tipoSuperficie = r.tipoSuperficie.value_or(QString());
  v.tuttiApz = r.tuttiApz.value_or(QString());
  v.note = r.note.value_or(QString());
  v.note2 = r.note2.value_or(QString());
  return v;
}
}  // namespace

QString ValoriNonAmmessi(const DoneTreatment& row) {
  ValoriTrattamento v = valori(row, true);
  // Only done rows have this column, so it is added here and not in valori, which sees just the
  // shared part.
  v.fitoFerti = row.fitoFerti.value_or(QString());
  return ValoriTrattamentoNonAmmessi(v);
}

QString ValoriNonAmmessi(const PlannedTreatment& row) { return ValoriTrattamentoNonAmmessi(valori(row, false)); }

}  // namespace treatmentrows
