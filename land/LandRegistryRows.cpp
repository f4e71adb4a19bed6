#include "LandRegistryRows.h"

#include <QSet>

#include "AccountSql.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"
#include "RowColumns.h"

namespace landregistryrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

const Table<CompanyRow>& Companies() {
  using R = CompanyRow;
  static const Table<R> t(
      "AZIENDA", ROW_KEY(R),
      {ROW_TXT(R, CODICE, "Codice"), ROW_TXT(R, NOME, "Ragione sociale"), ROW_TXT(R, NOME_BREVE, "Nome breve"),
       ROW_TXT(R, INDIRIZZO, "Indirizzo"), ROW_TXT(R, CAP, "CAP"), ROW_TXT(R, LOCALITA, "Località"),
       ROW_TXT(R, PROVINCIA, "Provincia"), ROW_TXT(R, PREFISSO_TEL, "Prefisso"),
       ROW_TXT(R, COD_NAZIONALE_COMUNE, "Comune"), ROW_TXT(R, TELEFONO, "Telefono"), ROW_TXT(R, FAX, "Fax"),
       ROW_TXT(R, EMAIL, "Email"), ROW_TXT(R, PEC, "PEC"), ROW_TXT(R, PARTITA_IVA, "Partita IVA"),
       ROW_TXT(R, CODICE_FISCALE, "Codice fiscale"), ROW_TXT(R, CODICE_SDI, "Codice SDI"),
       ROW_TXT(R, CAPITALE_SOCIALE, "Capitale sociale"), ROW_TXT(R, REA_PROVINCIA, "Provincia REA"),
       ROW_TXT(R, REA_NUMERO, "Numero REA"), ROW_TXT(R, BANCA, "Banca"), ROW_TXT(R, FILIALE, "Filiale"),
       ROW_TXT(R, IBAN, "IBAN"), ROW_COL(R, NUMERO_SCHEDARIO, Integer), ROW_COL(R, CODICE_ISTAT, Integer),
       ROW_TXT(R, LEGALE_RAPPRESENTANTE, "Legale rappresentante"), ROW_TXT(R, REGIME_FISCALE, "Regime fiscale"),
       ROW_TXT(R, UNIPERSONALE, "Unipersonale"), ROW_TXT(R, COLORE, "Colore"),
       ROW_TXT(R, RECUPERO_IVA_ACQ, "Recupero IVA"), ROW_TXT(R, BIO, "Bio"), ROW_TXT(R, SQNPI, "SQNPI"),
       ROW_TXT(R, SCARICA_FITO, "Scarica fitofarmaci"), ROW_TXT(R, ATTIVA, "Attiva"),
       ROW_TXT(R, TIPO_AZIENDA, "Tipo azienda"), ROW_COL(R, DATA_INSERIMENTO, Date), ROW_COL(R, SUPERFICIE_MQ, Number),
       ROW_COL(R, ID_UTENTE_ACC_APP, Integer), ROW_TXT(R, FORMATO_FILE, "Formato immagine")},
      "GEN_AZIENDA_ID");
  return t;
}

const Table<PlaceRow>& Places() {
  using R = PlaceRow;
  static const Table<R> t(
      "LUOGO", ROW_KEY(R),
      {ROW_TXT(R, CODICE, "Codice"), ROW_TXT(R, NOME, "Descrizione"), ROW_TXT(R, NOME_BREVE, "Nome breve"),
       ROW_TXT(R, INDIRIZZO, "Indirizzo"), ROW_TXT(R, CAP, "CAP"), ROW_TXT(R, PROVINCIA, "Provincia"),
       ROW_TXT(R, LOCALITA, "Località"), ROW_TXT(R, COD_NAZIONALE_COMUNE, "Comune"), ROW_COL(R, KM_DA_SEDE, Number),
       ROW_TXT(R, SEDE, "Sede"), ROW_COL(R, LAT, Number), ROW_COL(R, LNG, Number), ROW_COL(R, ZOOM, Integer),
       ROW_TXT(R, MAPPA_PATH, "Mappa"), ROW_COL(R, DATA_DISMISSIONE, Date)},
      "GEN_LUOGO_ID");
  return t;
}

const Table<EstateRow>& Estates() {
  using R = EstateRow;
  static const Table<R> t(
      "PODERE", ROW_KEY(R),
      {ROW_TXT(R, CODICE, "Codice"), ROW_TXT(R, NOME, "Descrizione"), ROW_COL(R, AZIENDA, Integer),
       ROW_COL(R, LUOGO, Integer), ROW_TXT(R, INDIRIZZO, "Indirizzo"), ROW_TXT(R, CAP, "CAP"),
       ROW_TXT(R, LOCALITA, "Località"), ROW_TXT(R, PROVINCIA, "Provincia"), ROW_TXT(R, COD_NAZIONALE_COMUNE, "Comune"),
       ROW_COL(R, COMUNE, Integer), ROW_COL(R, LAT, Number), ROW_COL(R, LNG, Number), ROW_COL(R, ZOOM, Integer),
       ROW_TXT(R, NOTE, "Note"), ROW_COL(R, M_DA_CORPI_IDRICI, Integer), ROW_TXT(R, TIPO_POSSESSO, "Possesso"),
       ROW_COL(R, IMPORTO_A_PAGARE, Number), ROW_COL(R, FORNITORE, Integer), ROW_COL(R, DATA_PRIMO_PAG, Date),
       ROW_TXT(R, PERIODICITA_PAGAMENTO, "Periodicità"), ROW_COL(R, DATA_SCAD_CONTR_MUTUO, Date),
       ROW_COL(R, DATA_VENDITA, Date), ROW_COL(R, COSTO_ACQUISTO, Number), ROW_COL(R, ONERI_ACCESSORI_ACQ, Number),
       ROW_COL(R, COSTO_IMPIANTO, Number), ROW_COL(R, AMMORTAMENTO_ANNO, Number), ROW_COL(R, PREZZO_VENDITA, Number),
       ROW_TXT(R, PODERE_OMOGENEO, "Podere omogeneo")},
      "GEN_PODERE_ID");
  return t;
}

const Table<CropTypeRow>& CropTypes() {
  using R = CropTypeRow;
  static const Table<R> t(
      "TIPO_COLTURA", ROW_KEY(R),
      {ROW_TXT(R, NOME, "Descrizione"), ROW_TXT(R, HA_SESTO_IMP, "Ha un sesto di impianto"),
       ROW_TXT(R, TIPO_IMPIANTO, "Tipo di Impianto"), ROW_COL(R, DISTANZA_PIANTE, Number),
       ROW_COL(R, DISTANZA_FILARI, Number), ROW_COL(R, N_PIANTE_HA, Integer),
       ROW_TXT(R, DESCRIZIONE1, "Distanze tra (cm)"), ROW_TXT(R, DESCRIZIONE2, "Distanze tra (cm)"),
       ROW_TXT(R, DESCRIZIONE3, "Distanze tra (cm)"), ROW_COL(R, DISTANZA1, Number), ROW_COL(R, DISTANZA2, Number),
       ROW_COL(R, DISTANZA3, Number), ROW_COL(R, N_DESC1, Integer), ROW_COL(R, N_DESC2, Integer),
       ROW_COL(R, N_DESC3, Integer), ROW_TXT(R, SUPERFICIE_CAT_VIT_NO, "Tipo Superficie x  Area"),
       ROW_COL(R, ID_TIPO_COLTURA_COMUNE, Integer), ROW_TXT(R, TRATTAMENTI, "Soggetta a trattamenti")},
      "GEN_TIPO_COLTURA_ID");
  return t;
}

const Table<CropPhaseRow>& Phases() {
  using R = CropPhaseRow;
  static const Table<R> t("FASI_FENOLOGICHE", ROW_KEY(R),
                          {ROW_COL(R, TIPO_COLTURA, Integer), ROW_COL(R, ORDINAMENTO, Integer),
                           ROW_TXT(R, NOME, "Fase"), ROW_TXT(R, DA_GG_MESE, "Da Data"),
                           ROW_TXT(R, A_GG_MESE, "A Data")},
                          "GEN_FASI_FENOLOGICHE_ID");
  return t;
}

const Table<RowPieceRow>& RowPieces() {
  using R = RowPieceRow;
  static const Table<R> t(
      "SUBFILARE", ROW_KEY(R),
      {ROW_COL(R, AZIENDA, Integer), ROW_COL(R, LUOGO, Integer), ROW_COL(R, PODERE, Integer),
       ROW_COL(R, APPEZZAMENTO, Integer), ROW_COL(R, FILARE, Integer), ROW_COL(R, NF_LUOGO, Integer),
       ROW_COL(R, NF_APPEZZAMENTO, Integer), ROW_TXT(R, SUB, "Sub"), ROW_TXT(R, CODICE, "Codice"),
       ROW_TXT(R, NOME, "Descrizione"), ROW_COL(R, MASTER, Integer), ROW_COL(R, LAT, Number), ROW_COL(R, LNG, Number),
       ROW_COL(R, PIANTE, Integer), ROW_COL(R, TESTATE, Integer), ROW_COL(R, PALI, Integer),
       ROW_COL(R, TONDINI, Integer), ROW_COL(R, LUNGHEZZA, Number), ROW_COL(R, AREA, Number),
       ROW_COL(R, TIPO_COLTURA, Integer)},
      "GEN_SUBFILARE_ID");
  return t;
}

const Table<VarietyRow>& Varieties() {
  using R = VarietyRow;
  static const Table<R> t("VARIETA_COLTURA", ROW_KEY(R),
                          {ROW_COL(R, TIPO_COLTURA, Integer), ROW_TXT(R, NOME_VARIETA, "Varietà"),
                           ROW_TXT(R, NOME_CLONE, "Clone"), ROW_TXT(R, CODICE_NAZIONALE, "Codice nazionale")},
                          "GEN_VARIETA_COLTURA_ID");
  return t;
}

// The columns named set on the account's rows whose column equals a value,
// each value checked against its column first.
template <class Row>
int setWhere(const Table<Row>& t, const QVariantMap& cols, const QString& column, const QVariant& equals) {
  if (cols.isEmpty()) return 0;
  plat::DbConnection& conn = rowtable::detail::ConnectionOf({});
  for (auto it = cols.begin(); it != cols.end(); ++it) rowtable::detail::Check(conn, t.name(), it.key(), it.value(), {});
  QVariantMap p = cols;
  p.insert("WHERE_", equals);
  return rowtable::Exec({}, t.setSql(cols.keys(), " AND " + column + " = :WHERE_"), p);
}

}  // namespace

std::vector<rowtable::Described> Tables() {
  return {Companies().described(), Places().described(), Estates().described(), Phases().described(), RowPieces().described(),
          Varieties().described(), CropTypes().described()};
}

// ---------------------------------------------------------------- companies

void SumOwnCompaniesSurfaces() {
  rowtable::Exec({},
                 "UPDATE AZIENDA a SET a.SUPERFICIE_MQ = COALESCE((SELECT SUM(z.SUPERFICIE_VITATA) FROM APPEZZAMENTO z"
                 " WHERE z.AZIENDA = a.ID AND z.ACCOUNT = a.ACCOUNT), 0)"
                 " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA = 'PROPRIA'");
}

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
int SetOnPlaceEstates(int luogo, const QVariantMap& cols) { return setWhere(Estates(), cols, "LUOGO", luogo); }
int RemoveEstate(int id) { return Estates().remove(" AND ID = :ID", {{"ID", id}}); }
void OwnEstates(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Estates()); }

// ---------------------------------------------------------------- crop types

int RemoveCropType(int id) { return CropTypes().remove(" AND ID = :ID", {{"ID", id}}); }

void RemoveCropType(int id, const QVariantMap& read) { rowtable::RemoveAsRead(CropTypes(), id, read); }

void CopyCropTypeTo(const rowtable::On& on, int id, const QVariantMap& cols) {
  const auto& t = CropTypes();
  CropTypeRow r;
  if (id > 0)
    if (std::optional<CropTypeRow> stored = t.find(id, on)) r = *stored;
  t.assign(r, cols);
  if (id > 0) {
    r.id = id;
    t.update(r, {}, {}, on);
  } else {
    r.id = QVariant();
    t.insert(r, on);
  }
}

void OwnCropTypes(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, CropTypes()); }

// ---------------------------------------------------------------- phases

void WritePhases(int tipoColtura, const QList<QVariantMap>& read, std::vector<CropPhaseRow> rows) {
  const auto& t = Phases();
  QSet<int> kept;
  for (CropPhaseRow& r : rows) {
    r.TIPO_COLTURA = tipoColtura;
    t.check(r);
    if (!Table<CropPhaseRow>::isNew(r.id)) kept.insert(r.id.toInt());
  }
  editedrows::GroupUnchanged(t.name(), "TIPO_COLTURA", tipoColtura, read);
  for (const QVariantMap& r : read)
    if (const int id = r.value("ID").toInt(); !kept.contains(id)) t.remove(" AND ID = :ID", {{"ID", id}});
  for (CropPhaseRow& r : rows) {
    if (Table<CropPhaseRow>::isNew(r.id)) {
      r.id = QVariant();
      t.insert(r);
    } else if (t.update(r) != 1) {
      throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Saving);
    }
  }
}

int RemovePhasesOf(int tipoColtura) {
  return Phases().remove(" AND TIPO_COLTURA = :TIPO_COLTURA", {{"TIPO_COLTURA", tipoColtura}});
}

void OwnPhases(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Phases()); }

// ---------------------------------------------------------------- rows that hang on a record

void DependantsUnchanged(const QString& table, const QString& groupColumn, int record,
                         const QList<QVariantMap>& read) {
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

int RemovePlaceRowPieces(int luogo, const QString& nome) {
  return RowPieces().remove(" AND LUOGO = :LUOGO AND NOME = :NOME", {{"LUOGO", luogo}, {"NOME", nome}});
}

QList<QVariantMap> PlaceRowPiecesOf(int luogo, const QString& nome) {
  QList<QVariantMap> rows;
  for (QVariantMap r : accsql::Rows("SELECT * FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO AND NOME = :NOME"
                                    " ORDER BY ID",
                                    {{"LUOGO", luogo}, {"NOME", nome}})) {
    r.remove("ACCOUNT");
    rows << r;
  }
  return rows;
}

void RemovePlaceRowPieces(int luogo, const QString& nome, const QList<QVariantMap>& read) {
  using plat::RowChanged;
  const int now = accsql::Scalar("SELECT COUNT(*) FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO AND"
                                 " NOME = :NOME",
                                 {{"LUOGO", luogo}, {"NOME", nome}})
                      .toInt();
  // The whole series gone is a deletion; one piece gone, changed or added a change.
  if (now == 0 && !read.isEmpty()) throw RowChanged(RowChanged::Deleted, RowChanged::Deleting);
  if (now != read.size()) throw RowChanged(RowChanged::Changed, RowChanged::Deleting);
  for (const QVariantMap& r : read) {
    try {
      editedrows::Unchanged("SUBFILARE", r.value("ID").toInt(), r, RowChanged::Deleting);
    } catch (const RowChanged&) {
      throw RowChanged(RowChanged::Changed, RowChanged::Deleting);
    }
  }
  RemovePlaceRowPieces(luogo, nome);
}

void OwnRowPieces(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, RowPieces()); }

// ---------------------------------------------------------------- varieties

int InsertVariety(const QVariantMap& cols) { return rowtable::InsertColumns(Varieties(), cols); }
int RemoveVariety(int id) { return Varieties().remove(" AND ID = :ID", {{"ID", id}}); }
void RemoveVariety(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Varieties(), id, read); }

int RemoveVarietiesOf(int tipoColtura) {
  return Varieties().remove(" AND TIPO_COLTURA = :TIPO_COLTURA", {{"TIPO_COLTURA", tipoColtura}});
}

void OwnVarieties(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Varieties()); }

}  // namespace landregistryrows
