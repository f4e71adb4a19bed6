#include "TreatmentQueries.h"

#include "DBData.h"

namespace {

QString meseBreve(const QString& dateCol) {
  return "CAST(CASE EXTRACT(MONTH FROM " + dateCol +
         ") WHEN 1 THEN 'GEN' WHEN 2 THEN 'FEB' WHEN 3 THEN 'MAR' WHEN 4 THEN 'APR' WHEN 5 THEN 'MAG'"
         " WHEN 6 THEN 'GIU' WHEN 7 THEN 'LUG' WHEN 8 THEN 'AGO' WHEN 9 THEN 'SET' WHEN 10 THEN 'OTT'"
         " WHEN 11 THEN 'NOV' WHEN 12 THEN 'DIC' END AS VARCHAR(3))";
}

// The full dose from quantity and percentage; no percentage, no dose.
QString doseHaMx(const QString& a, const QString& type) {
  return "CASE WHEN COALESCE(" + a + ".PERC_FITO_EROGATA, 0) = 0 THEN NULL ELSE CAST(CAST(" + a +
         ".QTA_HA AS DOUBLE PRECISION) * 100 / " + a + ".PERC_FITO_EROGATA AS " + type + ") END";
}

QString productJoins(const QString& a) {
  return " LEFT JOIN FITOFARMACI f ON f.ID = " + a + ".FITOFARMACO AND f.ACCOUNT = " + a + ".ACCOUNT" +
         " LEFT JOIN FERTILIZZANTI fe ON fe.ID = " + a + ".FERTILIZZANTE AND fe.ACCOUNT = " + a + ".ACCOUNT" +
         " LEFT JOIN TIPO_COLTURA tc ON tc.ID = " + a + ".TIPO_COLTURA AND tc.ACCOUNT = " + a + ".ACCOUNT" +
         " LEFT JOIN AZIENDA az ON az.ID = " + a + ".AZIENDA_ID AND az.ACCOUNT = " + a + ".ACCOUNT";
}

QString productColumns(const QString& a) {
  return ", COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS DESCRIZIONE_FITO, COALESCE(f.UM_FITO, fe.UM) AS UM_FITO,"
         " CASE WHEN " + a + ".FITOFARMACO IS NOT NULL THEN CAST('FITO' AS VARCHAR(5)) ELSE CAST('FERTI' AS VARCHAR(5))"
         " END AS TIPO,"
         " tc.NOME AS NOME_COLTURA";
}

}  // namespace

void RegisterTreatments() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterQueryDecls({
      {.name = "SQLTrattamenti",
       .sql = "SELECT t.*, " + meseBreve("t.DATA") + " AS NOME_MESE, az.COLORE" + productColumns("t") + ", " +
              doseHaMx("t", "DOUBLE PRECISION") + " AS DOSE_HA_MX FROM TRATTAMENTI t" + productJoins("t") +
              " WHERE t.ACCOUNT = :ACCOUNT",
       .updateTable = "TRATTAMENTI", .generator = "GEN_TRATTAMENTI_ID", .indexFieldNames = "DATA:D;ID:D"},
      {.name = "SQLTrattamenti_Program",
       .sql = "SELECT p.*, " + meseBreve("p.DATA") + " AS MESE_NOME, COALESCE(az.COLORE, m.COLORE) AS COLORE" +
              productColumns("p") + ", " + doseHaMx("p", "DECIMAL(18,2)") +
              " AS DOSE_HA_MX, m.NOME AS MODELLO_TP,"
              " (SELECT FIRST 1 r.TEMPO_DI_COPERTURA FROM FITO_COLTURA r WHERE r.ACCOUNT = p.ACCOUNT"
              " AND r.FITO_NREG = f.NUMERO_REGISTRAZIONE AND r.TIPO_COLTURA = p.TIPO_COLTURA ORDER BY r.ID)"
              " AS TEMPO_DI_COPERTURA FROM TRATTAMENTI_PROG p" +
              productJoins("p") +
              " LEFT JOIN TIPO_TRATTAMENTO m ON m.ID = p.TIPO_TRATTAMENTO AND m.ACCOUNT = p.ACCOUNT"
              " WHERE p.ACCOUNT = :ACCOUNT",
       .updateTable = "TRATTAMENTI_PROG", .generator = "GEN_TRATTAMENTI_PROG_ID",
       .indexFieldNames = "DATA:D;AZIENDA;ID"},
      {.name = "SQLFItofarmaci", .sql = "SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE, ID",
       .updateTable = "FITOFARMACI", .generator = "GEN_FITOFARMACI_ID"},
      {.name = "SQLFitoTC",
       .sql = "SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY FITO_NREG, TIPO_COLTURA, ID",
       .updateTable = "FITO_COLTURA", .generator = "GEN_FITO_COLTURA_ID"},
      {.name = "SQLFitoMAIN", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM FITOFARMACI ORDER BY DESCRIZIONE, NUMERO_REGISTRAZIONE"},
      {.name = "SQLFitoTCMAIN", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM FITO_COLTURA ORDER BY FITO_NREG, TIPO_COLTURA_ID_COMUNE",
       .updateTable = "FITO_COLTURA", .generator = "GEN_FITO_COLTURA_ID"},
  });
}
