#include "FitoAppoRows.h"

namespace fitoappo {

namespace {

using rowtable::Kind;
using rowtable::Table;

struct Row {
  QVariant ID, DATA, TITOLO, AZIENDA, NOME_AZIENDA, AZIENDA_NOMI, TIPO_COLTURA, NOME_COLTURA, SUPERFICE, LUNGHEZZA_FILARI, FITOFARMACO, FITO_NOME, FITO_FERTI, AVVERSITA, UM_FITO, COSTO_FITO_UM, COSTO_TOTALE, PERC_FITO_EROGATA, ACQUA_HA_EROGATA, QTA_MAX_HA, QTA_HA, QTA_TOT, QTA_A_MAGAZZINO, QTA_DA_ORDINARE, VALORE_ORDINE, QTA_TOT_TERZ, QTA_DA_ORDINARE_TERZ, COSTO_TOT_TERZ, COSTO_TOT_ORD_TERZ, AZIENDA_TERZISTA, AZIENDA_TERZISTA_NOME, LUOGHI_IDS, LUOGHI_NOMI, PODERI_IDS, N_PODERI, PODERI_NOMI, APPEZZAMENTI_IDS, APPEZZA_NOMI, TUTTI_POD, TUTTI_APZ, OPERATORI_IDS, NOME_OPERATORI, NOME_ATR, NOTE, TP_ID, TP_RAGGRUPPAMENTO, CERTIFICAZIONE, GG_LAVORO, ORE_LAVORO, ORE_PREPARAZIONE, ORE_TOT, ORE_TRASFERIMENTO, N_BOTTI, KM_TRASFERIMENTO, MIN_PREPARAZIONE_ATR, QTA_ACQUA_BOTTE_PARZ, QTA_ACQUA_BOTTE_PIENA, QTA_ACQUA_TOT, QTA_PROD_BOTTE_PARZ, QTA_PROD_BOTTE_PIENA, VELOCITA;
};

#define COL(n, k) rowtable::Column<Row>(#n, &Row::n, Kind::k)

const Table<Row>& TheTable() {
  static const Table<Row> t(
      "FITO_APPO", COL(ID, Integer),
      {COL(DATA, Date),
       COL(TITOLO, Text),
       COL(AZIENDA, Integer),
       COL(NOME_AZIENDA, Text),
       COL(AZIENDA_NOMI, Text),
       COL(TIPO_COLTURA, Integer),
       COL(NOME_COLTURA, Text),
       COL(SUPERFICE, Number),
       COL(LUNGHEZZA_FILARI, Number),
       COL(FITOFARMACO, Integer),
       COL(FITO_NOME, Text),
       COL(FITO_FERTI, Text),
       COL(AVVERSITA, Text),
       COL(UM_FITO, Text),
       COL(COSTO_FITO_UM, Number),
       COL(COSTO_TOTALE, Number),
       COL(PERC_FITO_EROGATA, Number),
       COL(ACQUA_HA_EROGATA, Number),
       COL(QTA_MAX_HA, Number),
       COL(QTA_HA, Number),
       COL(QTA_TOT, Number),
       COL(QTA_A_MAGAZZINO, Number),
       COL(QTA_DA_ORDINARE, Number),
       COL(VALORE_ORDINE, Number),
       COL(QTA_TOT_TERZ, Number),
       COL(QTA_DA_ORDINARE_TERZ, Number),
       COL(COSTO_TOT_TERZ, Number),
       COL(COSTO_TOT_ORD_TERZ, Number),
       COL(AZIENDA_TERZISTA, Integer),
       COL(AZIENDA_TERZISTA_NOME, Text),
       COL(LUOGHI_IDS, Text),
       COL(LUOGHI_NOMI, Text),
       COL(PODERI_IDS, Text),
       COL(N_PODERI, Integer),
       COL(PODERI_NOMI, Text),
       COL(APPEZZAMENTI_IDS, Text),
       COL(APPEZZA_NOMI, Text),
       COL(TUTTI_POD, Text),
       COL(TUTTI_APZ, Text),
       COL(OPERATORI_IDS, Text),
       COL(NOME_OPERATORI, Text),
       COL(NOME_ATR, Text),
       COL(NOTE, Text),
       COL(TP_ID, Integer),
       COL(TP_RAGGRUPPAMENTO, Text),
       COL(CERTIFICAZIONE, Text),
       COL(GG_LAVORO, Number),
       COL(ORE_LAVORO, Text),
       COL(ORE_PREPARAZIONE, Text),
       COL(ORE_TOT, Text),
       COL(ORE_TRASFERIMENTO, Text),
       COL(N_BOTTI, Number),
       COL(KM_TRASFERIMENTO, Number),
       COL(MIN_PREPARAZIONE_ATR, Number),
       COL(QTA_ACQUA_BOTTE_PARZ, Number),
       COL(QTA_ACQUA_BOTTE_PIENA, Number),
       COL(QTA_ACQUA_TOT, Number),
       COL(QTA_PROD_BOTTE_PARZ, Number),
       COL(QTA_PROD_BOTTE_PIENA, Number),
       COL(VELOCITA, Number)});
  return t;
}

#undef COL

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

void Clear() { TheTable().remove({}); }

void Insert(const QVariantMap& byColumn) {
  Row r;
  TheTable().assign(r, byColumn);
  TheTable().insert(r);
}

int SetOnAll(const QString& column, const QVariant& value) {
  const QString c = plat::CheckIdent(column);
  for (const auto& col : TheTable().columns())
    if (col.name == c) return rowtable::Exec({}, "UPDATE FITO_APPO SET " + c + " = :V WHERE ACCOUNT = :ACCOUNT",
                                             {{"V", value}});
  throw plat::DbError("Colonna sconosciuta in FITO_APPO: " + column);
}

}  // namespace fitoappo
