/*
 * Describes the land registry's tables once, as a mapping between columns and row members, and
 * does the inserts, updates and deletes on them through that description. The Own functions tie a
 * shared query to its table, so edits made in a grid or editor follow the same column list as the
 * direct calls. Removals come in two forms: by key or group alone, or with the rows as they were
 * read, which are compared with the stored ones first. A mismatch is raised as plat::RowChanged,
 * so callers of the comparing forms must expect that exception.
 */
#include "LandRegistryRows.h"

#include <QSet>

#include "AccountSql.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace landregistryrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

// Each table function builds its description on the first call and returns the same object
// afterwards, so references to it stay valid.
const Table<CompanyRow>& Companies() {
  using R = CompanyRow;
  // An entry pairs a column with a row member, followed by an Italian label or by Kind::Number.
  // Columns that SQLAzienda adds, such as USERNAME and PODERE_COUNT, are not listed because
  // AZIENDA does not store them. SUPERFICIE_MQ is stored, and SumOwnCompaniesSurfaces recalculates
  // it.
  static const Table<R> t("AZIENDA", {"ID", &R::id},
                          {
                              {"CODICE", &R::codice, "Codice"},
                              {"NOME", &R::nome, "Ragione sociale"},
                              {"NOME_BREVE", &R::nomeBreve, "Nome breve"},
                              {"INDIRIZZO", &R::indirizzo, "Indirizzo"},
                              {"CAP", &R::cap, "CAP"},
                              {"LOCALITA", &R::localita, "Località"},
                              {"PROVINCIA", &R::provincia, "Provincia"},
                              {"PREFISSO_TEL", &R::prefissoTel, "Prefisso"},
                              {"COD_NAZIONALE_COMUNE", &R::codNazionaleComune, "Comune"},
                              {"TELEFONO", &R::telefono, "Telefono"},
                              {"FAX", &R::fax, "Fax"},
                              {"EMAIL", &R::email, "Email"},
                              {"PEC", &R::pec, "PEC"},
                              {"PARTITA_IVA", &R::partitaIva, "Partita IVA"},
                              {"CODICE_FISCALE", &R::codiceFiscale, "Codice fiscale"},
                              {"CODICE_SDI", &R::codiceSdi, "Codice SDI"},
                              {"CAPITALE_SOCIALE", &R::capitaleSociale, "Capitale sociale"},
                              {"REA_PROVINCIA", &R::reaProvincia, "Provincia REA"},
                              {"REA_NUMERO", &R::reaNumero, "Numero REA"},
                              {"BANCA", &R::banca, "Banca"},
                              {"FILIALE", &R::filiale, "Filiale"},
                              {"IBAN", &R::iban, "IBAN"},
                              {"NUMERO_SCHEDARIO", &R::numeroSchedario},
                              {"CODICE_ISTAT", &R::codiceIstat},
                              {"LEGALE_RAPPRESENTANTE", &R::legaleRappresentante, "Legale rappresentante"},
                              {"REGIME_FISCALE", &R::regimeFiscale, "Regime fiscale"},
                              {"UNIPERSONALE", &R::unipersonale, "Unipersonale"},
                              {"COLORE", &R::colore, "Colore"},
                              {"RECUPERO_IVA_ACQ", &R::recuperoIvaAcq, "Recupero IVA"},
                              {"BIO", &R::bio, "Bio"},
                              {"SQNPI", &R::sqnpi, "SQNPI"},
                              {"SCARICA_FITO", &R::scaricaFito, "Scarica fitofarmaci"},
                              {"ATTIVA", &R::attiva, "Attiva"},
                              {"TIPO_AZIENDA", &R::tipoAzienda, "Tipo azienda"},
                              {"DATA_INSERIMENTO", &R::dataInserimento},
                              {"SUPERFICIE_MQ", &R::superficieMq, Kind::Number},
                              {"ID_UTENTE_ACC_APP", &R::idUtenteAccApp},
                              {"FORMATO_FILE", &R::formatoFile, "Formato immagine"},
                          },
                          "GEN_AZIENDA_ID");
  return t;
}

// SUPERFICIE_VITATA of the places list is missing here on purpose: it is a total over plots and
// has no column in LUOGO.
const Table<PlaceRow>& Places() {
  using R = PlaceRow;
  static const Table<R> t("LUOGO", {"ID", &R::id},
                          {
                              {"CODICE", &R::codice, "Codice"},
                              {"NOME", &R::nome, "Descrizione"},
                              {"NOME_BREVE", &R::nomeBreve, "Nome breve"},
                              {"INDIRIZZO", &R::indirizzo, "Indirizzo"},
                              {"CAP", &R::cap, "CAP"},
                              {"PROVINCIA", &R::provincia, "Provincia"},
                              {"LOCALITA", &R::localita, "Località"},
                              {"COD_NAZIONALE_COMUNE", &R::codNazionaleComune, "Comune"},
                              {"KM_DA_SEDE", &R::kmDaSede, Kind::Number},
                              {"SEDE", &R::sede, "Sede"},
                              {"LAT", &R::lat, Kind::Number},
                              {"LNG", &R::lng, Kind::Number},
                              {"ZOOM", &R::zoom},
                              {"MAPPA_PATH", &R::mappaPath, "Mappa"},
                              {"DATA_DISMISSIONE", &R::dataDismissione},
                          },
                          "GEN_LUOGO_ID");
  return t;
}

// AZIENDA and LUOGO hold the keys of the company and the place. The names, colour and picture
// format shown beside an estate come from the joins of SQLPodere and are not written through this
// table.
const Table<EstateRow>& Estates() {
  using R = EstateRow;
  static const Table<R> t("PODERE", {"ID", &R::id},
                          {
                              {"CODICE", &R::codice, "Codice"},
                              {"NOME", &R::nome, "Descrizione"},
                              {"AZIENDA", &R::azienda},
                              {"LUOGO", &R::luogo},
                              {"INDIRIZZO", &R::indirizzo, "Indirizzo"},
                              {"CAP", &R::cap, "CAP"},
                              {"LOCALITA", &R::localita, "Località"},
                              {"PROVINCIA", &R::provincia, "Provincia"},
                              {"COD_NAZIONALE_COMUNE", &R::codNazionaleComune, "Comune"},
                              {"COMUNE", &R::comune},
                              {"LAT", &R::lat, Kind::Number},
                              {"LNG", &R::lng, Kind::Number},
                              {"ZOOM", &R::zoom},
                              {"NOTE", &R::note, "Note"},
                              {"M_DA_CORPI_IDRICI", &R::mDaCorpiIdrici},
                              {"TIPO_POSSESSO", &R::tipoPossesso, "Possesso"},
                              {"IMPORTO_A_PAGARE", &R::importoAPagare, Kind::Number},
                              {"FORNITORE", &R::fornitore},
                              {"DATA_PRIMO_PAG", &R::dataPrimoPag},
                              {"PERIODICITA_PAGAMENTO", &R::periodicitaPagamento, "Periodicità"},
                              {"DATA_SCAD_CONTR_MUTUO", &R::dataScadContrMutuo},
                              {"DATA_VENDITA", &R::dataVendita},
                              {"COSTO_ACQUISTO", &R::costoAcquisto, Kind::Number},
                              {"ONERI_ACCESSORI_ACQ", &R::oneriAccessoriAcq, Kind::Number},
                              {"COSTO_IMPIANTO", &R::costoImpianto, Kind::Number},
                              {"AMMORTAMENTO_ANNO", &R::ammortamentoAnno, Kind::Number},
                              {"PREZZO_VENDITA", &R::prezzoVendita, Kind::Number},
                              {"PODERE_OMOGENEO", &R::podereOmogeneo, "Podere omogeneo"},
                          },
                          "GEN_PODERE_ID");
  return t;
}

// The three description and distance pairs are separate columns, so a fourth pair would need a
// column, a member and an entry here. CopyCropTypeTo uses this same description on another target,
// which must therefore have these columns as well.
const Table<CropTypeRow>& CropTypes() {
  using R = CropTypeRow;
  static const Table<R> t("TIPO_COLTURA", {"ID", &R::id},
                          {
                              {"NOME", &R::nome, "Descrizione"},
                              {"HA_SESTO_IMP", &R::haSestoImp, "Ha un sesto di impianto"},
                              {"TIPO_IMPIANTO", &R::tipoImpianto, "Tipo di Impianto"},
                              {"DISTANZA_PIANTE", &R::distanzaPiante, Kind::Number},
                              {"DISTANZA_FILARI", &R::distanzaFilari, Kind::Number},
                              {"N_PIANTE_HA", &R::nPianteHa},
                              {"DESCRIZIONE1", &R::descrizione1, "Distanze tra (cm)"},
                              {"DESCRIZIONE2", &R::descrizione2, "Distanze tra (cm)"},
                              {"DESCRIZIONE3", &R::descrizione3, "Distanze tra (cm)"},
                              {"DISTANZA1", &R::distanza1, Kind::Number},
                              {"DISTANZA2", &R::distanza2, Kind::Number},
                              {"DISTANZA3", &R::distanza3, Kind::Number},
                              {"N_DESC1", &R::nDesc1},
                              {"N_DESC2", &R::nDesc2},
                              {"N_DESC3", &R::nDesc3},
                              {"SUPERFICIE_CAT_VIT_NO", &R::superficieCatVitNo, "Tipo Superficie x  Area"},
                              {"ID_TIPO_COLTURA_COMUNE", &R::idTipoColturaComune},
                              {"TRATTAMENTI", &R::trattamenti, "Soggetta a trattamenti"},
                          },
                          "GEN_TIPO_COLTURA_ID");
  return t;
}

// TIPO_COLTURA ties a phase to its crop type; WritePhases sets it itself. The start in DA_GG_MESE
// is text that SQLFasiFenologiche cuts up to sort by, so its layout matters beyond this table.
const Table<CropPhaseRow>& Phases() {
  using R = CropPhaseRow;
  static const Table<R> t("FASI_FENOLOGICHE", {"ID", &R::id},
                          {
                              {"TIPO_COLTURA", &R::tipoColtura},
                              {"ORDINAMENTO", &R::ordinamento},
                              {"NOME", &R::nome, "Fase"},
                              {"DA_GG_MESE", &R::daGgMese, "Da Data"},
                              {"A_GG_MESE", &R::aGgMese, "A Data"},
                          },
                          "GEN_FASI_FENOLOGICHE_ID");
  return t;
}

// A piece carries the keys of its company, place, estate and plot side by side, which lets
// RemovePlotRowPieces and RemovePlaceRowPieces select on one of them without a join.
const Table<RowPieceRow>& RowPieces() {
  using R = RowPieceRow;
  static const Table<R> t("SUBFILARE", {"ID", &R::id},
                          {
                              {"AZIENDA", &R::azienda},
                              {"LUOGO", &R::luogo},
                              {"PODERE", &R::podere},
                              {"APPEZZAMENTO", &R::appezzamento},
                              {"FILARE", &R::filare},
                              {"NF_LUOGO", &R::nfLuogo},
                              {"NF_APPEZZAMENTO", &R::nfAppezzamento},
                              {"SUB", &R::sub, "Sub"},
                              {"CODICE", &R::codice, "Codice"},
                              {"NOME", &R::nome, "Descrizione"},
                              {"MASTER", &R::master},
                              {"LAT", &R::lat, Kind::Number},
                              {"LNG", &R::lng, Kind::Number},
                              {"PIANTE", &R::piante},
                              {"TESTATE", &R::testate},
                              {"PALI", &R::pali},
                              {"TONDINI", &R::tondini},
                              {"LUNGHEZZA", &R::lunghezza, Kind::Number},
                              {"AREA", &R::area, Kind::Number},
                              {"TIPO_COLTURA", &R::tipoColtura},
                          },
                          "GEN_SUBFILARE_ID");
  return t;
}

// Serves both SQLVarietaColt, the varieties of one crop type, and SQLVarietaColtura, those of the
// whole account.
const Table<VarietyRow>& Varieties() {
  using R = VarietyRow;
  static const Table<R> t("VARIETA_COLTURA", {"ID", &R::id},
                          {
                              {"TIPO_COLTURA", &R::tipoColtura},
                              {"NOME_VARIETA", &R::nomeVarieta, "Varietà"},
                              {"NOME_CLONE", &R::nomeClone, "Clone"},
                              {"CODICE_NAZIONALE", &R::codiceNazionale, "Codice nazionale"},
                          },
                          "GEN_VARIETA_COLTURA_ID");
  return t;
}

// The columns named set on the account's rows whose column equals a value,
// each value checked against its column first.
template <class Row>
int setWhere(const Table<Row>& t, const QVariantMap& cols, const QString& column, const QVariant& equals) {
  // With no columns there would be nothing after SET, so the call ends with 0 rows.
  if (cols.isEmpty()) return 0;
  plat::DbConnection& conn = rowtable::detail::ConnectionOf({});
  // All values are checked before the statement runs, so a value the column refuses stops the call
  // with nothing written.
  for (auto it = cols.begin(); it != cols.end(); ++it) rowtable::detail::Check(conn, t.name(), it.key(), it.value(), {});
  QVariantMap p = cols;
  // The condition has a parameter name of its own because the column it tests may also be among
  // those being set. SetOnPlaceEstates(4, {LUOGO: 9}) binds LUOGO = 9 for the SET and WHERE_ = 4
  // for the condition, moving the estates of place 4 to place 9.
  p.insert("WHERE_", equals);
  // The column name is joined into the text, so it has to be a constant from the code; the callers
  // here pass "ID" or "LUOGO".
  return rowtable::Exec({}, t.setSql(cols.keys(), " AND " + column + " = :WHERE_"), p);
}

}  // namespace

// A table added to this file has to be added to this list too, or whoever walks the descriptions
// will not see it.
std::vector<rowtable::Described> Tables() {
  return {Companies().described(), Places().described(), Estates().described(), Phases().described(), RowPieces().described(),
          Varieties().described(), CropTypes().described()};
}

// ---------------------------------------------------------------- companies

void SumOwnCompaniesSurfaces() {
  // Recalculates the stored surface from the plots in one statement: plots of 1200 and 800 give
  // 2000. COALESCE writes 0 for a company with no plots, where SUM alone would give null.
  // Companies of the other kind keep the value they have.
  rowtable::Exec({},
                 "UPDATE AZIENDA a SET a.SUPERFICIE_MQ = COALESCE((SELECT SUM(z.SUPERFICIE_VITATA) FROM APPEZZAMENTO z"
                 " WHERE z.AZIENDA = a.ID AND z.ACCOUNT = a.ACCOUNT), 0)"
                 " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA = 'PROPRIA'");
}

// The condition begins with AND because the table puts its own WHERE in front of it. The same
// holds for the other remove calls below.
int RemoveCompany(int id) { return Companies().remove(" AND ID = :ID", {{"ID", id}}); }
void OwnCompanies(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Companies()); }

// ---------------------------------------------------------------- places

int InsertPlace(const QVariantMap& cols) { return rowtable::InsertColumns(Places(), cols); }
int SetOnPlace(int id, const QVariantMap& cols) { return setWhere(Places(), cols, "ID", id); }
int RemovePlace(int id) { return Places().remove(" AND ID = :ID", {{"ID", id}}); }
void OwnPlaces(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Places()); }

// ---------------------------------------------------------------- estates

int InsertEstate(const QVariantMap& cols) { return rowtable::InsertColumns(Estates(), cols); }
int SetOnEstate(int id, const QVariantMap& cols) { return setWhere(Estates(), cols, "ID", id); }
// Writes the same values to all the estates of a place, where SetOnEstate touches a single one.
int SetOnPlaceEstates(int luogo, const QVariantMap& cols) { return setWhere(Estates(), cols, "LUOGO", luogo); }
int RemoveEstate(int id) { return Estates().remove(" AND ID = :ID", {{"ID", id}}); }
void OwnEstates(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Estates()); }

// ---------------------------------------------------------------- crop types

int RemoveCropType(int id) { return CropTypes().remove(" AND ID = :ID", {{"ID", id}}); }

// Passes the row as the user read it along with the key, so the removal can be measured against
// what was on screen. The overload with the id alone deletes by key and compares nothing.
void RemoveCropType(int id, const QVariantMap& read) { rowtable::RemoveAsRead(CropTypes(), id, read); }

// Writes a crop type on the target given by on, where both the lookup and the write take place.
// With a positive id the stored row is loaded first and cols are laid over it, so columns missing
// from cols keep their stored values. With an id of 0 or less the row starts from its defaults and
// is inserted.
void CopyCropTypeTo(const rowtable::On& on, int id, const QVariantMap& cols) {
  const auto& t = CropTypes();
  CropTypeRow r;
  if (id > 0)
    if (std::optional<CropTypeRow> stored = t.find(id, on)) r = *stored;
  t.assign(r, cols);
  if (id > 0) {
    // Set after assign, so the key is the one the caller asked for whatever cols contained.
    r.id = id;
    t.update(r, {}, {}, on);
  } else {
    r.id = 0;
    t.insert(r, on);
  }
}

void OwnCropTypes(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, CropTypes()); }

// ---------------------------------------------------------------- phases

void WritePhases(int tipoColtura, const QList<QVariantMap>& read, std::vector<CropPhaseRow> rows) {
  // Brings the stored phases of a crop type in line with rows. If 4, 5 and 6 were read and rows
  // holds 4, 6 and a new one, kept becomes {4, 6}: phase 5 is deleted, 4 and 6 are updated and the
  // new one is inserted. The rows are a copy, so the caller's own list does not receive the new
  // keys.
  const auto& t = Phases();
  QSet<int> kept;
  for (CropPhaseRow& r : rows) {
    // The crop type comes from the argument, so a row cannot end up under another crop.
    r.tipoColtura = tipoColtura;
    // Done for the full list before the first write, so one bad row stops the save while the
    // stored phases are still untouched.
    t.check(r);
    if (!Table<CropPhaseRow>::isNew(r.id)) kept.insert(r.id);
  }
  // Compares the stored group with what was read and throws RowChanged on a difference. It has to
  // come before the deletes and updates below, which would themselves change the group.
  editedrows::GroupUnchanged(t.name(), "TIPO_COLTURA", tipoColtura, read);
  // Only phases the user had read can be deleted here, never one that was added meanwhile.
  for (const QVariantMap& r : read)
    if (const int id = r.value("ID").toInt(); !kept.contains(id)) t.remove(" AND ID = :ID", {{"ID", id}});
  for (CropPhaseRow& r : rows) {
    if (Table<CropPhaseRow>::isNew(r.id)) {
      // Any value that marks the row as new is replaced by 0 before the insert.
      r.id = 0;
      t.insert(r);
    } else if (t.update(r) != 1) {
      // An update that does not hit exactly one row means the phase no longer exists, and this is
      // told as a deletion found while saving.
      throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Saving);
    }
  }
}

// Removes the phases by their crop type without comparing them first; DependantsUnchanged can do
// that beforehand.
int RemovePhasesOf(int tipoColtura) {
  return Phases().remove(" AND TIPO_COLTURA = :TIPO_COLTURA", {{"TIPO_COLTURA", tipoColtura}});
}

void OwnPhases(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Phases()); }

// ---------------------------------------------------------------- rows that hang on a record

void DependantsUnchanged(const QString& table, const QString& groupColumn, int record,
                         const QList<QVariantMap>& read) {
  // Whatever kind of difference is found, it is reported as Changed. Even when a dependent row has
  // been deleted, the record being removed still exists, and a Deleted message would say
  // otherwise.
  try {
    editedrows::GroupUnchanged(table, groupColumn, record, read, plat::RowChanged::Deleting);
  } catch (const plat::RowChanged&) {
    throw plat::RowChanged(plat::RowChanged::Changed, plat::RowChanged::Deleting);
  }
}

// ---------------------------------------------------------------- row pieces

int InsertRowPiece(const QVariantMap& cols) { return rowtable::InsertColumns(RowPieces(), cols); }

int RemovePlotRowPieces(int appezzamento) {
  return RowPieces().remove(" AND APPEZZAMENTO = :APPEZZAMENTO", {{"APPEZZAMENTO", appezzamento}});
}

// A series is identified by its place and its name together, since the name alone may occur in
// other places. The comparison uses "=", so pieces with a null NOME are not matched.
int RemovePlaceRowPieces(int luogo, const QString& nome) {
  return RowPieces().remove(" AND LUOGO = :LUOGO AND NOME = :NOME", {{"LUOGO", luogo}, {"NOME", nome}});
}

// Supplies the rows in the form the comparing overload of RemovePlaceRowPieces takes as read: call
// it when the user is shown the series and keep the result until the removal.
QList<QVariantMap> PlaceRowPiecesOf(int luogo, const QString& nome) {
  QList<QVariantMap> rows;
  for (QVariantMap r : accsql::Rows("SELECT * FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO AND NOME = :NOME"
                                    " ORDER BY ID",
                                    {{"LUOGO", luogo}, {"NOME", nome}})) {
    // The account is the filter of the query and not part of what a user reads, so it is left out
    // of the row.
    r.remove("ACCOUNT");
    rows << r;
  }
  return rows;
}

void RemovePlaceRowPieces(int luogo, const QString& nome, const QList<QVariantMap>& read) {
  using plat::RowChanged;
  // The count finds pieces added since the read, which the comparison of each read row cannot
  // notice. With 3 read, 4 stored gives Changed and 0 stored gives Deleted. With none read and
  // none stored, the call goes on and deletes nothing.
  const int now = accsql::Scalar("SELECT COUNT(*) FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO AND"
                                 " NOME = :NOME",
                                 {{"LUOGO", luogo}, {"NOME", nome}})
                      .toInt();
  // The whole series gone is a deletion; one piece gone, changed or added a change.
  if (now == 0 && !read.isEmpty()) throw RowChanged(RowChanged::Deleted, RowChanged::Deleting);
  if (now != read.size()) throw RowChanged(RowChanged::Changed, RowChanged::Deleting);
  // Equal counts are not enough: one piece deleted and another added also leaves 3 of 3. Checking
  // each read piece by its ID finds the one that is gone.
  for (const QVariantMap& r : read) {
    try {
      editedrows::Unchanged("SUBFILARE", r.value("ID").toInt(), r, RowChanged::Deleting);
    } catch (const RowChanged&) {
      // A single piece missing arrives here as well and is told as a change, because the rest of
      // the series is still there.
      throw RowChanged(RowChanged::Changed, RowChanged::Deleting);
    }
  }
  // Deletes by place and name, not by the identifiers read, so it must stay after the checks that
  // show both sets to be the same.
  RemovePlaceRowPieces(luogo, nome);
}

void OwnRowPieces(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, RowPieces()); }

// ---------------------------------------------------------------- varieties

int InsertVariety(const QVariantMap& cols) { return rowtable::InsertColumns(Varieties(), cols); }
int RemoveVariety(int id) { return Varieties().remove(" AND ID = :ID", {{"ID", id}}); }
// Compares with the row as read, like the crop type overload; the form above removes by key alone.
void RemoveVariety(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Varieties(), id, read); }

// Removes all the varieties of a crop type in one statement, without comparing them with an
// earlier read.
int RemoveVarietiesOf(int tipoColtura) {
  return Varieties().remove(" AND TIPO_COLTURA = :TIPO_COLTURA", {{"TIPO_COLTURA", tipoColtura}});
}

void OwnVarieties(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Varieties()); }

}  // namespace landregistryrows
