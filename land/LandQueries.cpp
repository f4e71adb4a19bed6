#include "LandQueries.h"

#include "DBData.h"

void RegisterLandQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterQueryDecls({
      {.name = "SQLTipoColtura", .sql = "SELECT * FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME",
       .updateTable = "TIPO_COLTURA", .generator = "GEN_TIPO_COLTURA_ID"},
      {.name = "SQLTipoColturaCOM", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM TIPO_COLTURA ORDER BY DESCRIZIONE"},
      {.name = "SQLVarietaColt",
       .sql = "SELECT v.*, t.NOME AS NOME_TIPO_COLTURA FROM VARIETA_COLTURA v"
              " LEFT JOIN TIPO_COLTURA t ON t.ID = v.TIPO_COLTURA AND t.ACCOUNT = v.ACCOUNT"
              " WHERE v.ACCOUNT = :ACCOUNT AND v.TIPO_COLTURA = :tipocolturaID"
              " ORDER BY v.NOME_VARIETA, v.NOME_CLONE",
       .updateTable = "VARIETA_COLTURA", .generator = "GEN_VARIETA_COLTURA_ID"},
      {.name = "SQLVarietaColtura",
       .sql = "SELECT * FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_VARIETA, NOME_CLONE",
       .updateTable = "VARIETA_COLTURA", .generator = "GEN_VARIETA_COLTURA_ID"},
      {.name = "SQLVarietaColCOM", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM VARIETA_COLTURA ORDER BY NOME_VARIETA, NOME_CLONE"},
      // Phases in calendar order: the start read as a day of the leap year 2020, so 29/02 is valid.
      {.name = "SQLFasiFenologiche",
       .sql = "SELECT f.*, t.NOME AS NOME_TCOLTURA FROM FASI_FENOLOGICHE f"
              " LEFT JOIN TIPO_COLTURA t ON t.ID = f.TIPO_COLTURA AND t.ACCOUNT = f.ACCOUNT"
              " WHERE f.ACCOUNT = :ACCOUNT AND f.TIPO_COLTURA = :tipocolturaID"
              " ORDER BY CAST(SUBSTRING(f.DA_GG_MESE FROM 1 FOR 2) || '.' || SUBSTRING(f.DA_GG_MESE FROM 4 FOR 2)"
              " || '.2020' AS DATE), f.ORDINAMENTO",
       .updateTable = "FASI_FENOLOGICHE", .generator = "GEN_FASI_FENOLOGICHE_ID"},
  });
}
