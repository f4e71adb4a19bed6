#include "DocQueries.h"

#include "DBData.h"
#include "PrintDocGest.h"

void RegisterDocQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterQueryDecls({
      // The documents of one record.
      {.name = "SQLSelDoc",
       .sql = "SELECT d.*, f.NOME_BREVE AS NOME_FORNITORE"
              " FROM DOCUMENTI d"
              " LEFT JOIN ANACLIFOR f ON f.ID = d.FORNITORE AND f.ACCOUNT = d.ACCOUNT"
              " WHERE d.ACCOUNT = :ACCOUNT AND d.FROM_TABLE = :FROM_TABLE AND d.FROM_ID = :FROM_ID"
              " ORDER BY d.DATA_INSERIMENTO, d.ID",
       .updateTable = "DOCUMENTI",
       .generator = "GEN_DOCUMENTI_ID",
       .aggregates = {{"SUM_IMPORTO", "SUM(IMPORTO)"}}},
      // Payment terms of the account: documents, counterparties and the accounting window choose them.
      {.name = "SQLPagamenti", .sql = "SELECT * FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE",
       .updateTable = "PAGAMENTI", .generator = "GEN_PAGAMENTI_ID"},
  });
  // The print replaces the text for one document; as declared it lists
  // every document of the account.
  RegisterReportQueryDecls({{.name = "SQLDocGest", .sql = DocGestSQL(false)}});
}
