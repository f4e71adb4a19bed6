#include "RegistriesQueries.h"

#include "AnagraficheData.h"
#include "DBData.h"

namespace {

// Invoices less credit notes; nothing without an invoice line.
QString fatturato(const QString& extra) {
  return "COALESCE((SELECT CASE WHEN COUNT(CASE WHEN d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') THEN 1 END) = 0"
         " THEN 0 ELSE SUM(CASE WHEN d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') THEN COALESCE(d.IMPORTO_E_IMPOSTA_ART, 0)"
         " ELSE -COALESCE(d.IMPORTO_E_IMPOSTA_ART, 0) END) END"
         " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = a.ACCOUNT AND d.CLI_FOR = a.ID"
         " AND d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR')" +
         extra + "), 0)";
}

}  // namespace

void RegisterRegistriesQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterAnagraficheQueries();
  RegisterQueryDecls({
      {.name = "SQLTipoLavo", .sql = "SELECT * FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME",
       .updateTable = "TIPOLAVO", .generator = "GEN_TIPOLAVO_ID"},
      {.name = "SQLCliFor",
       .sql = "SELECT a.*, " + fatturato("") + " AS FATTURATO_TOT, " +
              fatturato(" AND EXTRACT(YEAR FROM d.DATA_DOC) = EXTRACT(YEAR FROM CURRENT_DATE)") +
              " AS FATTURATO_ANNO,"
              " COALESCE((SELECT SUM(s.IMPORTO_RATA) FROM SCADENZIARIO s WHERE s.ACCOUNT = a.ACCOUNT"
              " AND s.CLI_FOR = a.ID AND s.DATA_PAGAMENTO IS NULL), 0) AS SALDO"
              " FROM ANACLIFOR a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.NOME_BREVE",
       .updateTable = "ANACLIFOR", .generator = "GEN_ANACLIFOR_ID", .refreshAll = true},
      // Operators with their company, app login and plant.
      {.name = "SQLOperatori",
       .sql = "SELECT a.*, a.COGNOME || ' ' || a.NOME AS NOME_COGNOME, b.COLORE, b.NOME_BREVE AS NOME_AZ,"
              " u.EMAIL AS USERNAME, u.PASSWD, u.DATA_SOSPENSIONE_APP, l.NOME_BREVE AS NOME_STABILIMENTO"
              " FROM OPERATORI a JOIN AZIENDA b ON a.AZIENDA = b.ID"
              " LEFT JOIN UTENTE u ON u.ID = a.ID_UTENTE_ACC_APP"
              " LEFT JOIN LUOGO l ON l.ID = a.STABILIMENTO"
              " WHERE a.ACCOUNT = :ACCOUNT",
       .updateTable = "OPERATORI", .generator = "GEN_OPERATORI_ID", .indexFieldNames = "COGNOME"},
      // Italian municipalities of the editors' address blocks.
      {.name = "SQLComuni_IT", .conn = DbConn::Comuni, .sql = "SELECT * FROM COMUNI_IT ORDER BY DENOMINAZIONE"},
  });
}
