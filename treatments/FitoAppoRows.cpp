#include "FitoAppoRows.h"
#include "RowColumns.h"

namespace fitoapporows {

namespace {

using rowtable::Kind;
using rowtable::Table;

struct Row {
  QVariant ID, DATA, TITOLO, AZIENDA, NOME_AZIENDA, AZIENDA_NOMI, TIPO_COLTURA, NOME_COLTURA, SUPERFICE, LUNGHEZZA_FILARI, FITOFARMACO, FITO_NOME, FITO_FERTI, AVVERSITA, UM_FITO, COSTO_FITO_UM, COSTO_TOTALE, PERC_FITO_EROGATA, ACQUA_HA_EROGATA, QTA_MAX_HA, QTA_HA, QTA_TOT, QTA_A_MAGAZZINO, QTA_DA_ORDINARE, VALORE_ORDINE, QTA_TOT_TERZ, QTA_DA_ORDINARE_TERZ, COSTO_TOT_TERZ, COSTO_TOT_ORD_TERZ, AZIENDA_TERZISTA, AZIENDA_TERZISTA_NOME, LUOGHI_IDS, LUOGHI_NOMI, PODERI_IDS, N_PODERI, PODERI_NOMI, APPEZZAMENTI_IDS, APPEZZA_NOMI, TUTTI_POD, TUTTI_APZ, OPERATORI_IDS, NOME_OPERATORI, NOME_ATR, NOTE, TP_ID, TP_RAGGRUPPAMENTO, CERTIFICAZIONE, GG_LAVORO, ORE_LAVORO, ORE_PREPARAZIONE, ORE_TOT, ORE_TRASFERIMENTO, N_BOTTI, KM_TRASFERIMENTO, MIN_PREPARAZIONE_ATR, QTA_ACQUA_BOTTE_PARZ, QTA_ACQUA_BOTTE_PIENA, QTA_ACQUA_TOT, QTA_PROD_BOTTE_PARZ, QTA_PROD_BOTTE_PIENA, VELOCITA;
};

const Table<Row>& TheTable() {
  static const Table<Row> t(
      "FITO_APPO", ROW_COL(Row, ID, Integer),
      {ROW_COL(Row, DATA, Date), ROW_COL(Row, TITOLO, Text), ROW_COL(Row, AZIENDA, Integer),
       ROW_COL(Row, NOME_AZIENDA, Text), ROW_COL(Row, AZIENDA_NOMI, Text), ROW_COL(Row, TIPO_COLTURA, Integer),
       ROW_COL(Row, NOME_COLTURA, Text), ROW_COL(Row, SUPERFICE, Number), ROW_COL(Row, LUNGHEZZA_FILARI, Number),
       ROW_COL(Row, FITOFARMACO, Integer), ROW_COL(Row, FITO_NOME, Text), ROW_COL(Row, FITO_FERTI, Text),
       ROW_COL(Row, AVVERSITA, Text), ROW_COL(Row, UM_FITO, Text), ROW_COL(Row, COSTO_FITO_UM, Number),
       ROW_COL(Row, COSTO_TOTALE, Number), ROW_COL(Row, PERC_FITO_EROGATA, Number),
       ROW_COL(Row, ACQUA_HA_EROGATA, Number), ROW_COL(Row, QTA_MAX_HA, Number), ROW_COL(Row, QTA_HA, Number),
       ROW_COL(Row, QTA_TOT, Number), ROW_COL(Row, QTA_A_MAGAZZINO, Number), ROW_COL(Row, QTA_DA_ORDINARE, Number),
       ROW_COL(Row, VALORE_ORDINE, Number), ROW_COL(Row, QTA_TOT_TERZ, Number),
       ROW_COL(Row, QTA_DA_ORDINARE_TERZ, Number), ROW_COL(Row, COSTO_TOT_TERZ, Number),
       ROW_COL(Row, COSTO_TOT_ORD_TERZ, Number), ROW_COL(Row, AZIENDA_TERZISTA, Integer),
       ROW_COL(Row, AZIENDA_TERZISTA_NOME, Text), ROW_COL(Row, LUOGHI_IDS, Text), ROW_COL(Row, LUOGHI_NOMI, Text),
       ROW_COL(Row, PODERI_IDS, Text), ROW_COL(Row, N_PODERI, Integer), ROW_COL(Row, PODERI_NOMI, Text),
       ROW_COL(Row, APPEZZAMENTI_IDS, Text), ROW_COL(Row, APPEZZA_NOMI, Text), ROW_COL(Row, TUTTI_POD, Text),
       ROW_COL(Row, TUTTI_APZ, Text), ROW_COL(Row, OPERATORI_IDS, Text), ROW_COL(Row, NOME_OPERATORI, Text),
       ROW_COL(Row, NOME_ATR, Text), ROW_COL(Row, NOTE, Text), ROW_COL(Row, TP_ID, Integer),
       ROW_COL(Row, TP_RAGGRUPPAMENTO, Text), ROW_COL(Row, CERTIFICAZIONE, Text), ROW_COL(Row, GG_LAVORO, Number),
       ROW_COL(Row, ORE_LAVORO, Text), ROW_COL(Row, ORE_PREPARAZIONE, Text), ROW_COL(Row, ORE_TOT, Text),
       ROW_COL(Row, ORE_TRASFERIMENTO, Text), ROW_COL(Row, N_BOTTI, Number), ROW_COL(Row, KM_TRASFERIMENTO, Number),
       ROW_COL(Row, MIN_PREPARAZIONE_ATR, Number), ROW_COL(Row, QTA_ACQUA_BOTTE_PARZ, Number),
       ROW_COL(Row, QTA_ACQUA_BOTTE_PIENA, Number), ROW_COL(Row, QTA_ACQUA_TOT, Number),
       ROW_COL(Row, QTA_PROD_BOTTE_PARZ, Number), ROW_COL(Row, QTA_PROD_BOTTE_PIENA, Number),
       ROW_COL(Row, VELOCITA, Number)});
  return t;
}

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

}  // namespace fitoapporows
