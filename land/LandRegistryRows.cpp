#include "LandRegistryRows.h"

#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace landrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

#define KEY(R) rowtable::Column<R>("ID", &R::id, Kind::Integer)
#define COL(R, n, k) rowtable::Column<R>(#n, &R::n, Kind::k)
#define TXT(R, n, label) rowtable::Column<R>(#n, &R::n, Kind::Text, label)

const Table<CompanyRow>& Companies() {
  using R = CompanyRow;
  static const Table<R> t(
      "AZIENDA", KEY(R),
      {TXT(R, CODICE, "Codice"), TXT(R, NOME, "Ragione sociale"), TXT(R, NOME_BREVE, "Nome breve"),
       TXT(R, INDIRIZZO, "Indirizzo"), TXT(R, CAP, "CAP"), TXT(R, LOCALITA, "Località"),
       TXT(R, PROVINCIA, "Provincia"), TXT(R, PREFISSO_TEL, "Prefisso"), TXT(R, COD_NAZIONALE_COMUNE, "Comune"),
       TXT(R, TELEFONO, "Telefono"), TXT(R, FAX, "Fax"), TXT(R, EMAIL, "Email"), TXT(R, PEC, "PEC"),
       TXT(R, PARTITA_IVA, "Partita IVA"), TXT(R, CODICE_FISCALE, "Codice fiscale"), TXT(R, CODICE_SDI, "Codice SDI"),
       TXT(R, CAPITALE_SOCIALE, "Capitale sociale"), TXT(R, REA_PROVINCIA, "Provincia REA"),
       TXT(R, REA_NUMERO, "Numero REA"), TXT(R, BANCA, "Banca"), TXT(R, FILIALE, "Filiale"), TXT(R, IBAN, "IBAN"),
       COL(R, NUMERO_SCHEDARIO, Integer), COL(R, CODICE_ISTAT, Integer),
       TXT(R, LEGALE_RAPPRESENTANTE, "Legale rappresentante"), TXT(R, REGIME_FISCALE, "Regime fiscale"),
       TXT(R, UNIPERSONALE, "Unipersonale"), TXT(R, COLORE, "Colore"), TXT(R, RECUPERO_IVA_ACQ, "Recupero IVA"),
       TXT(R, BIO, "Bio"), TXT(R, SQNPI, "SQNPI"), TXT(R, SCARICA_FITO, "Scarica fitofarmaci"),
       TXT(R, ATTIVA, "Attiva"), TXT(R, TIPO_AZIENDA, "Tipo azienda"), COL(R, DATA_INSERIMENTO, Date),
       COL(R, SUPERFICIE_MQ, Number), COL(R, ID_UTENTE_ACC_APP, Integer), TXT(R, FORMATO_FILE, "Formato immagine")},
      "GEN_AZIENDA_ID");
  return t;
}

const Table<PlaceRow>& Places() {
  using R = PlaceRow;
  static const Table<R> t(
      "LUOGO", KEY(R),
      {TXT(R, CODICE, "Codice"), TXT(R, NOME, "Descrizione"), TXT(R, NOME_BREVE, "Nome breve"),
       TXT(R, INDIRIZZO, "Indirizzo"), TXT(R, CAP, "CAP"), TXT(R, PROVINCIA, "Provincia"),
       TXT(R, LOCALITA, "Località"), TXT(R, COD_NAZIONALE_COMUNE, "Comune"), COL(R, KM_DA_SEDE, Number),
       TXT(R, SEDE, "Sede"), COL(R, LAT, Number), COL(R, LNG, Number), COL(R, ZOOM, Integer),
       TXT(R, MAPPA_PATH, "Mappa"), COL(R, DATA_DISMISSIONE, Date)},
      "GEN_LUOGO_ID");
  return t;
}

const Table<EstateRow>& Estates() {
  using R = EstateRow;
  static const Table<R> t(
      "PODERE", KEY(R),
      {TXT(R, CODICE, "Codice"), TXT(R, NOME, "Descrizione"), COL(R, AZIENDA, Integer), COL(R, LUOGO, Integer),
       TXT(R, INDIRIZZO, "Indirizzo"), TXT(R, CAP, "CAP"), TXT(R, LOCALITA, "Località"),
       TXT(R, PROVINCIA, "Provincia"), TXT(R, COD_NAZIONALE_COMUNE, "Comune"), COL(R, COMUNE, Integer),
       COL(R, LAT, Number), COL(R, LNG, Number), COL(R, ZOOM, Integer), TXT(R, NOTE, "Note"),
       COL(R, M_DA_CORPI_IDRICI, Integer), TXT(R, TIPO_POSSESSO, "Possesso"), COL(R, IMPORTO_A_PAGARE, Number),
       COL(R, FORNITORE, Integer), COL(R, DATA_PRIMO_PAG, Date), TXT(R, PERIODICITA_PAGAMENTO, "Periodicità"),
       COL(R, DATA_SCAD_CONTR_MUTUO, Date), COL(R, DATA_VENDITA, Date), COL(R, COSTO_ACQUISTO, Number),
       COL(R, ONERI_ACCESSORI_ACQ, Number), COL(R, COSTO_IMPIANTO, Number), COL(R, AMMORTAMENTO_ANNO, Number),
       COL(R, PREZZO_VENDITA, Number), TXT(R, PODERE_OMOGENEO, "Podere omogeneo")},
      "GEN_PODERE_ID");
  return t;
}

const Table<CropTypeRow>& CropTypes() {
  using R = CropTypeRow;
  static const Table<R> t(
      "TIPO_COLTURA", KEY(R),
      {TXT(R, NOME, "Descrizione"), TXT(R, HA_SESTO_IMP, "Ha un sesto di impianto"), TXT(R, TIPO_IMPIANTO, "Tipo di Impianto"),
       COL(R, DISTANZA_PIANTE, Number), COL(R, DISTANZA_FILARI, Number), COL(R, N_PIANTE_HA, Integer),
       TXT(R, DESCRIZIONE1, "Distanze tra (cm)"), TXT(R, DESCRIZIONE2, "Distanze tra (cm)"),
       TXT(R, DESCRIZIONE3, "Distanze tra (cm)"),
       COL(R, DISTANZA1, Number), COL(R, DISTANZA2, Number), COL(R, DISTANZA3, Number), COL(R, N_DESC1, Integer),
       COL(R, N_DESC2, Integer), COL(R, N_DESC3, Integer), TXT(R, SUPERFICIE_CAT_VIT_NO, "Tipo Superficie x  Area"),
       COL(R, ID_TIPO_COLTURA_COMUNE, Integer), TXT(R, TRATTAMENTI, "Soggetta a trattamenti")},
      "GEN_TIPO_COLTURA_ID");
  return t;
}

const Table<CropPhaseRow>& Phases() {
  using R = CropPhaseRow;
  static const Table<R> t("FASI_FENOLOGICHE", KEY(R),
                          {COL(R, TIPO_COLTURA, Integer), COL(R, ORDINAMENTO, Integer), TXT(R, NOME, "Fase"),
                           TXT(R, DA_GG_MESE, "Da Data"), TXT(R, A_GG_MESE, "A Data")},
                          "GEN_FASI_FENOLOGICHE_ID");
  return t;
}

const Table<RowPieceRow>& RowPieces() {
  using R = RowPieceRow;
  static const Table<R> t(
      "SUBFILARE", KEY(R),
      {COL(R, AZIENDA, Integer), COL(R, LUOGO, Integer), COL(R, PODERE, Integer), COL(R, APPEZZAMENTO, Integer),
       COL(R, FILARE, Integer), COL(R, NF_LUOGO, Integer), COL(R, NF_APPEZZAMENTO, Integer), TXT(R, SUB, "Sub"),
       TXT(R, CODICE, "Codice"), TXT(R, NOME, "Descrizione"), COL(R, MASTER, Integer), COL(R, LAT, Number),
       COL(R, LNG, Number), COL(R, PIANTE, Integer), COL(R, TESTATE, Integer), COL(R, PALI, Integer),
       COL(R, TONDINI, Integer), COL(R, LUNGHEZZA, Number), COL(R, AREA, Number), COL(R, TIPO_COLTURA, Integer)},
      "GEN_SUBFILARE_ID");
  return t;
}

const Table<VarietyRow>& Varieties() {
  using R = VarietyRow;
  static const Table<R> t("VARIETA_COLTURA", KEY(R),
                          {COL(R, TIPO_COLTURA, Integer), TXT(R, NOME_VARIETA, "Varietà"), TXT(R, NOME_CLONE, "Clone"),
                           TXT(R, CODICE_NAZIONALE, "Codice nazionale")},
                          "GEN_VARIETA_COLTURA_ID");
  return t;
}

#undef KEY
#undef COL
#undef TXT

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

void ReplacePhases(int tipoColtura, std::vector<CropPhaseRow> rows) {
  const auto& t = Phases();
  for (CropPhaseRow& r : rows) {
    r.id = QVariant();
    r.TIPO_COLTURA = tipoColtura;
    t.check(r);
  }
  RemovePhasesOf(tipoColtura);
  for (CropPhaseRow& r : rows) t.insert(r);
}

int RemovePhasesOf(int tipoColtura) {
  return Phases().remove(" AND TIPO_COLTURA = :TIPO_COLTURA", {{"TIPO_COLTURA", tipoColtura}});
}

void OwnPhases(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Phases()); }

// ---------------------------------------------------------------- row pieces

int InsertRowPiece(const QVariantMap& cols) { return rowtable::InsertColumns(RowPieces(), cols); }

int RemovePlotRowPieces(int appezzamento) {
  return RowPieces().remove(" AND APPEZZAMENTO = :APPEZZAMENTO", {{"APPEZZAMENTO", appezzamento}});
}

int RemovePlaceRowPieces(int luogo, const QString& nome) {
  return RowPieces().remove(" AND LUOGO = :LUOGO AND NOME = :NOME", {{"LUOGO", luogo}, {"NOME", nome}});
}

void OwnRowPieces(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, RowPieces()); }

// ---------------------------------------------------------------- varieties

int InsertVariety(const QVariantMap& cols) { return rowtable::InsertColumns(Varieties(), cols); }
int RemoveVariety(int id) { return Varieties().remove(" AND ID = :ID", {{"ID", id}}); }

int RemoveVarietiesOf(int tipoColtura) {
  return Varieties().remove(" AND TIPO_COLTURA = :TIPO_COLTURA", {{"TIPO_COLTURA", tipoColtura}});
}

void OwnVarieties(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Varieties()); }

}  // namespace landrows
