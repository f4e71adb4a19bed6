#include "TreatmentRows.h"

#include <QStringList>
#include <variant>
#include <vector>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "IdList.h"
#include "TrattamentiRules.h"

namespace trows {

namespace {

template <class R>
struct Col {
  const char* name;
  std::variant<Int R::*, Num R::*, Text R::*, Date R::*> field;
  int len = 0;  // characters a text column holds
};

template <class R>
std::vector<Col<R>> baseCols() {
  using B = TreatmentBase;
  return {
      {"DATA", &B::data},
      {"MESE", &B::mese, 16},
      {"TP_T_RAGGRUPPAMENTO", &B::raggruppamento, 24},
      {"TIPO_TRATTAMENTO", &B::tipoTrattamento},
      {"TIPO_COLTURA", &B::tipoColtura},
      {"AZIENDA_ID", &B::aziendaId},
      {"AZIENDA", &B::azienda, 128},
      {"LUOGHI_IDS", &B::luoghiIds, 2000},
      {"PODERI_IDS", &B::poderiIds, 2000},
      {"APPEZZAMENTI_IDS", &B::appezzamentiIds, 4000},
      {"TUTTI_APZ", &B::tuttiApz, 24},
      {"SUPERFICIE", &B::superficie},
      {"TIPO_SUPERFICIE", &B::tipoSuperficie, 16},
      {"OPERATORI_IDS", &B::operatoriIds, 2000},
      {"FITOFARMACO", &B::fitofarmaco},
      {"FERTILIZZANTE", &B::fertilizzante},
      {"PRINCIPIO_ATTIVO", &B::principioAttivo, 256},
      {"UM", &B::um, 8},
      {"DOSE_HA_MAX", &B::doseHaMax},
      {"PERC_FITO_EROGATA", &B::percFitoErogata},
      {"QTA_HA", &B::qtaHa},
      {"QTA_TOT", &B::qtaTot},
      {"ACQUA_HA_EROGATA", &B::acquaHaErogata},
      {"VELOCITA", &B::velocita},
      {"VEGETAZIONE", &B::vegetazione, 16},
      {"LUNGHEZZA_FILARI", &B::lunghezzaFilari},
      {"ORE_LAVORO", &B::oreLavoro},
      {"AVVERSITA", &B::avversita, 128},
      {"CONDIZIONI_CLIMA", &B::condizioniClima, 16},
      {"AZIENDA_CHE_ESEGUE", &B::aziendaCheEsegue},
      {"AZIENDA_CHE_SCARICA", &B::aziendaCheScarica},
      {"NOTE", &B::note, 640},
      {"NOTE2", &B::note2, 240},
      {"CTRL_RICHIESTI", &B::ctrlRichiesti, 120},
      {"CTRL_NON_RICHIESTI", &B::ctrlNonRichiesti, 120},
      {"CTRL_NON_VALUTABILI", &B::ctrlNonValutabili, 120},
      {"COSTO_FITO_UM", &B::costoFitoUm},
      {"COSTO_TOTALE", &B::costoTotale},
      {"GR_RAME", &B::grRame},
      {"NOME", &B::nome, 128},
      {"FORNITORE", &B::fornitore},
      {"DATA_ORDINE", &B::dataOrdine},
  };
}

const std::vector<Col<DoneTreatment>>& cols(const DoneTreatment*) {
  using D = DoneTreatment;
  static const std::vector<Col<D>> c = [] {
    std::vector<Col<D>> v = baseCols<D>();
    v.insert(v.end(), {{"DATA_QDC", &D::dataQdc},
                       {"NOME_LUOGHI", &D::nomeLuoghi, 256},
                       {"NOME_OPERATORE", &D::nomeOperatore, 256},
                       {"FITO_FERTI", &D::fitoFerti, 16},
                       {"NOME_PRODOTTO", &D::nomeProdotto, 128},
                       {"ATTREZZATURA", &D::attrezzatura},
                       {"PREZZO_TOTALE", &D::prezzoTotale},
                       {"PERC_RICARICO", &D::percRicarico},
                       {"ALIVA", &D::aliva},
                       {"NDOC_INT_TER", &D::ndocIntTer},
                       {"INVIATO_MAIL", &D::inviatoMail},
                       {"INVIATO_MSG", &D::inviatoMsg}});
    return v;
  }();
  return c;
}

const std::vector<Col<PlannedTreatment>>& cols(const PlannedTreatment*) {
  using P = PlannedTreatment;
  static const std::vector<Col<P>> c = [] {
    std::vector<Col<P>> v = baseCols<P>();
    v.insert(v.end(), {{"ATTIVO", &P::attivo, 16},
                       {"PDF_HA_ATR", &P::pdfHaAtr, 32},
                       {"PDF_ATR_HA", &P::pdfAtrHa, 32},
                       {"PDF_QTA_LUOGO", &P::pdfQtaLuogo, 32}});
    return v;
  }();
  return c;
}

const char* tableOf(const DoneTreatment*) { return "TRATTAMENTI"; }
const char* tableOf(const PlannedTreatment*) { return "TRATTAMENTI_PROG"; }
const char* generatorOf(const DoneTreatment*) { return "GEN_TRATTAMENTI_ID"; }
const char* generatorOf(const PlannedTreatment*) { return "GEN_TRATTAMENTI_PROG_ID"; }

template <class T>
QVariant bound(const std::optional<T>& v) {
  return v ? QVariant::fromValue(*v) : QVariant();
}

template <class R>
QVariant get(const R& row, const Col<R>& c) {
  return std::visit([&row](auto m) { return bound(row.*m); }, c.field);
}

template <class R>
void set(R& row, const Col<R>& c, const QVariant& v) {
  std::visit(
      [&](auto m) {
        using T = typename std::remove_reference_t<decltype(row.*m)>::value_type;
        if (v.isNull())
          row.*m = std::nullopt;
        else if constexpr (std::is_same_v<T, int>)
          row.*m = v.toInt();
        else if constexpr (std::is_same_v<T, double>)
          // The driver scales the stored decimal by a binary factor: back to its 4 places.
          row.*m = RoundHalfAwayFromZero(v.toDouble(), 4);
        else if constexpr (std::is_same_v<T, QDate>)
          row.*m = v.toDate();
        else
          row.*m = v.toString();
      },
      c.field);
}

template <class R>
std::optional<TooLong> firstTooLong(const R& row) {
  for (const Col<R>& c : cols(&row)) {
    if (c.len <= 0) continue;
    const auto* m = std::get_if<Text R::*>(&c.field);
    if (m && row.**m && (row.**m)->size() > c.len) return TooLong{c.name, c.len};
  }
  return std::nullopt;
}

template <class R>
std::optional<R> read(int id, const On& on) {
  const auto& cs = cols(static_cast<const R*>(nullptr));
  QStringList names;
  for (const Col<R>& c : cs) names << c.name;
  const QString sql = QString("SELECT ID, ") + names.join(", ") + " FROM " + tableOf(static_cast<const R*>(nullptr)) +
                      " WHERE ACCOUNT = :ACCOUNT AND ID = :ID";
  const auto rows = on.conn ? accsql::Rows(*on.conn, *on.tr, on.account ? on.account : AccountUtente, sql, {{"ID", id}})
                            : accsql::Rows(sql, {{"ID", id}});
  if (rows.empty()) return std::nullopt;
  R r;
  r.id = rows.front().value("ID").toInt();
  for (const Col<R>& c : cs) set(r, c, rows.front().value(c.name));
  return r;
}

int execOn(const On& on, const QString& sql, const QVariantMap& params) {
  if (!on.conn) return accsql::Exec(sql, params);
  return accsql::Exec(*on.conn, *on.tr, on.account ? on.account : AccountUtente, sql, params);
}

template <class R>
void write(R& row, const On& on, const QVariantMap* read) {
  if (const auto t = firstTooLong(row)) throw plat::DbError(TooLongMessage(*t));
  const auto& cs = cols(&row);
  QVariantMap params;
  QStringList names, marks, sets;
  for (size_t i = 0; i < cs.size(); ++i) {
    const QString p = "C" + QString::number(i);
    names << cs[i].name;
    marks << ":" + p;
    sets << QString(cs[i].name) + " = :" + p;
    params.insert(p, get(row, cs[i]));
  }
  // One statement: on a connection of its own the caller's transaction holds it.
  std::optional<AtomicWork> work;
  if (!on.conn) work.emplace();
  const QString table = tableOf(&row);
  int id = row.id;
  if (id <= 0) {
    plat::DbQuery g(on.conn ? on.conn : &MDBData->FDConnection, on.conn ? on.tr : &MDBData->FDTransaction);
    g.setSQL(QString("SELECT GEN_ID(") + generatorOf(&row) + ", 1) FROM RDB$DATABASE");
    g.Open();
    id = g.Fields(0).asInteger();
    params.insert("ID", id);
    execOn(on,
           "INSERT INTO " + table + " (ID, ACCOUNT, " + names.join(", ") + ") VALUES (:ID, :ACCOUNT, " +
               marks.join(", ") + ")",
           params);
  } else {
    params.insert("ID", id);
    if (read && on.conn)
      plat::CheckRowUnchanged(*on.conn, table, "ID", id, on.account ? on.account : AccountUtente, *read);
    else if (read)
      edited::Unchanged(table, id, *read);
    if (execOn(on, "UPDATE " + table + " SET " + sets.join(", ") + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID", params) !=
        1)
      throw plat::DbError("Trattamento " + QString::number(id) + " non trovato");
  }
  if (work) work->commit();
  row.id = id;
}

}  // namespace

std::optional<DoneTreatment> ReadDone(int id) { return read<DoneTreatment>(id, {}); }
std::optional<PlannedTreatment> ReadPlanned(int id, const On& on) { return read<PlannedTreatment>(id, on); }
void Write(DoneTreatment& row, const On& on, const QVariantMap* read) { write(row, on, read); }
void Write(PlannedTreatment& row, const On& on, const QVariantMap* read) { write(row, on, read); }
std::optional<TooLong> FirstTooLong(const DoneTreatment& row) { return firstTooLong(row); }

namespace {
template <class R>
QVariantMap columnValues(const R& row) {
  QVariantMap m{{"ID", row.id}};
  for (const Col<R>& c : cols(&row)) m.insert(c.name, get(row, c));
  return m;
}
}  // namespace

QVariantMap ColumnValues(const DoneTreatment& row) { return columnValues(row); }
QVariantMap ColumnValues(const PlannedTreatment& row) { return columnValues(row); }
std::optional<TooLong> FirstTooLong(const PlannedTreatment& row) { return firstTooLong(row); }

QString TooLongMessage(const TooLong& t) {
  return QString::fromUtf8("Il campo %1 è troppo lungo: al massimo %2 caratteri.\r\nNiente è stato salvato.")
      .arg(t.column)
      .arg(t.max);
}

DoneTreatment PlannedToDone(const PlannedTreatment& p, const Conferma& c, DoneTreatment d) {
  // Copied as planned: the products, doses, checks and the planned group key.
  d.ctrlRichiesti = p.ctrlRichiesti;
  d.ctrlNonRichiesti = p.ctrlNonRichiesti;
  d.ctrlNonValutabili = p.ctrlNonValutabili;
  d.costoFitoUm = p.costoFitoUm;
  d.principioAttivo = p.principioAttivo;
  d.um = p.um;
  d.doseHaMax = p.doseHaMax;
  d.fitofarmaco = p.fitofarmaco;
  d.fertilizzante = p.fertilizzante;
  d.nome = p.nome;
  d.percFitoErogata = p.percFitoErogata;
  d.acquaHaErogata = p.acquaHaErogata;
  d.vegetazione = p.vegetazione;
  d.tipoTrattamento = p.tipoTrattamento;
  d.raggruppamento = p.raggruppamento;
  d.velocita = p.velocita;
  d.note = p.note;
  d.qtaHa = p.qtaHa;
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
  d.aziendaCheScarica = c.prodottiDaTerzista ? c.aziendaCheEsegue : c.azienda;
  d.nomeProdotto = c.nomeProdotto;
  d.percRicarico = c.percRicarico;
  d.aliva = c.aliva;
  d.tipoColtura = c.tipoColtura;
  d.tipoSuperficie = c.tipoSuperficie;
  d.superficie = c.superficie;
  d.note2 = c.note2.isEmpty() ? Text() : Text(c.note2);
  d.attrezzatura = c.attrezzatura;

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
  d.qtaTot = o.qtaTot;
  d.costoTotale = o.costo;
  d.prezzoTotale = o.prezzo;
  d.lunghezzaFilari = o.filari;
  d.oreLavoro = o.ore;
  d.grRame = o.grRame;
  return d;
}

// ---------------------------------------------------------------- several rows

void DeleteDone(int id, const QVariantMap* read) {
  AtomicWork work;
  if (read) edited::Unchanged("TRATTAMENTI", id, *read, plat::RowChanged::Deleting);
  accsql::Exec("DELETE FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
  work.commit();
}

int DeleteDoneWhere(const QString& condition, const QVariantMap& params) {
  AtomicWork work;
  const int n = accsql::Exec("DELETE FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT" + condition, params);
  work.commit();
  return n;
}

namespace {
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

int SetDoneDateWhere(const QString& column, const QDate& date, const QString& condition, const QVariantMap& params) {
  QVariantMap p = params;
  p.insert("NUOVA", date);
  AtomicWork work;
  const int n =
      accsql::Exec("UPDATE TRATTAMENTI SET " + dateColumn(column) + " = :NUOVA WHERE ACCOUNT = :ACCOUNT" + condition, p);
  work.commit();
  return n;
}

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

int ClearDoneBilled(qlonglong ndocInterno) {
  return accsql::Exec("UPDATE TRATTAMENTI SET NDOC_INT_TER = NULL WHERE ACCOUNT = :ACCOUNT AND NDOC_INT_TER = :NDI",
                      {{"NDI", ndocInterno}});
}

void DeletePlanned(int id, const QVariantMap* read) {
  AtomicWork work;
  if (read) edited::Unchanged("TRATTAMENTI_PROG", id, *read, plat::RowChanged::Deleting);
  accsql::Exec("DELETE FROM TRATTAMENTI_PROG WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
  work.commit();
}

int SetPlannedActive(const QString& attivo, int id) {
  AtomicWork work;
  const int n = accsql::Exec("UPDATE TRATTAMENTI_PROG SET ATTIVO = :VALORE WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                             {{"VALORE", attivo}, {"ID", id}});
  work.commit();
  return n;
}

int SetPlannedActiveWhere(const QString& attivo, const QString& condition, const QVariantMap& params) {
  QVariantMap p = params;
  p.insert("VALORE", attivo);
  AtomicWork work;
  const int n = accsql::Exec("UPDATE TRATTAMENTI_PROG SET ATTIVO = :VALORE WHERE ACCOUNT = :ACCOUNT" + condition, p);
  work.commit();
  return n;
}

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

void LockPlannedGroup(const QString& raggruppamento, const On& on) {
  execOn(on, "UPDATE TRATTAMENTI_PROG SET TP_T_RAGGRUPPAMENTO = TP_T_RAGGRUPPAMENTO"
               " WHERE ACCOUNT = :ACCOUNT AND TP_T_RAGGRUPPAMENTO = :KEY",
               {{"KEY", raggruppamento}});
}

int SetPlannedSheet(const QString& column, const QString& nome, const QString& raggruppamento) {
  if (column != "PDF_HA_ATR" && column != "PDF_ATR_HA" && column != "PDF_QTA_LUOGO")
    throw plat::DbError("Colonna non valida: " + column);
  if (nome.size() > 32) throw plat::DbError(TooLongMessage({column, 32}));
  return accsql::Exec("UPDATE TRATTAMENTI_PROG SET " + column +
                          " = :NOME_PDF WHERE ACCOUNT = :ACCOUNT AND TP_T_RAGGRUPPAMENTO = :RAGGR",
                      {{"NOME_PDF", nome}, {"RAGGR", raggruppamento}});
}

namespace {
const char* const kSetCosto =
    "COSTO_FITO_UM = CAST(:COSTO AS DECIMAL(18,4)), COSTO_TOTALE = ROUND(QTA_TOT * CAST(:COSTO AS DECIMAL(18,4)), 2)";
const char* productColumn(bool fito) { return fito ? "FITOFARMACO" : "FERTILIZZANTE"; }
}  // namespace

int RecostPlanned(bool fito, int productId, double costo, const QDate& from, const QDate& to) {
  return accsql::Exec(QString("UPDATE TRATTAMENTI_PROG SET ") + kSetCosto + " WHERE ACCOUNT = :ACCOUNT AND " +
                          productColumn(fito) + " = :ID AND DATA >= :DA AND DATA <= :A",
                      {{"COSTO", costo}, {"ID", productId}, {"DA", from}, {"A", to}});
}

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
  for (const bool fito : {true, false}) {
    const QString prodotti = fito ? "FITOFARMACI" : "FERTILIZZANTI";
    const QString colonna = productColumn(fito);
    const QString card = " FROM " + prodotti + " p WHERE p.ID = " + tabella + "." + colonna + " AND p.ACCOUNT = " +
                         tabella + ".ACCOUNT)";
    const QString costo = "(SELECT p.COSTO" + card;
    const QString totale = "(SELECT p.COSTO * " + tabella + ".QTA_TOT" + card;
    // A card without mark-up sells at cost.
    const QString prezzo = "(SELECT p.COSTO * " + tabella + ".QTA_TOT + p.COSTO * " + tabella +
                           ".QTA_TOT * COALESCE(p.PERC_RICARICO, 0) / 100" + card;
    QString sql = "UPDATE " + tabella + " SET COSTO_FITO_UM = " + costo + ", COSTO_TOTALE = " + totale;
    if (!planned) sql += ", PREZZO_TOTALE = " + prezzo;
    sql += " WHERE ACCOUNT = :ACCOUNT AND " + colonna + " IS NOT NULL AND DATA BETWEEN :DA AND :A";
    if (soloMancanti) sql += " AND (COSTO_TOTALE = 0 OR COSTO_TOTALE IS NULL)";
    righe += accsql::Exec(sql, {{"DA", from}, {"A", to}});
  }
  work.commit();
  return righe;
}

namespace {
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
  v.fitoFerti = row.fitoFerti.value_or(QString());
  return ValoriTrattamentoNonAmmessi(v);
}

QString ValoriNonAmmessi(const PlannedTreatment& row) { return ValoriTrattamentoNonAmmessi(valori(row, false)); }

}  // namespace trows
