/*
 * Registers three queries, on alerts, alert types and documents, in one batch. Each is limited to
 * one account through :ACCOUNT and names the table its changes go to. The alerts query also works
 * out a status text from the due date, so that text follows the database server's date.
 */
#include "StorageQueries.h"

#include "QueryDecls.h"

void RegisterStorageQueries() {
  static bool done = false;
  if (done) return;
  // Set before the registration, so a repeated call returns at once and the names are registered a
  // single time.
  done = true;
  // The order of the CASE branches in SQLAlert matters: the 15-day test must precede the wider
  // future one, or it would never match. A due date 15 days ahead gives "In Scad. fra gg 15", 16
  // days ahead "Scade fra gg 16"; no date gives NULL.
  RegisterQueryDecls({
      // Only alerts whose company and type exist; the status text is the server's.
      {.name = "SQLAlert",
       .sql = "SELECT a.*, az.COLORE, az.NOME_BREVE AS NOME_AZ, t.NOME AS NOME_ALERT, f.NOME_BREVE AS NOME_FORNITORE,"
              " CASE"
              "  WHEN a.DATA_SCADENZA IS NULL THEN NULL"
              "  WHEN a.DATA_SCADENZA > CURRENT_DATE AND DATEDIFF(DAY FROM CURRENT_DATE TO a.DATA_SCADENZA) <= 15"
              "   THEN 'In Scad. fra gg ' || LEFT(CAST(DATEDIFF(DAY FROM CURRENT_DATE TO a.DATA_SCADENZA) AS VARCHAR(20)), 5)"
              "  WHEN a.DATA_SCADENZA > CURRENT_DATE"
              "   THEN 'Scade fra gg ' || LEFT(CAST(DATEDIFF(DAY FROM CURRENT_DATE TO a.DATA_SCADENZA) AS VARCHAR(20)), 5)"
              "  WHEN a.DATA_SCADENZA = CURRENT_DATE THEN 'Scade Oggi '"
              "  ELSE 'Scaduto da gg ' || LEFT(CAST(DATEDIFF(DAY FROM a.DATA_SCADENZA TO CURRENT_DATE) AS VARCHAR(20)), 5)"
              " END AS DESC_DELTA_SCADENZA2"
              " FROM ALERT a"
              " JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
              " JOIN TIPO_ALERT t ON t.ID = a.ID_TIPO_ALERT AND t.ACCOUNT = a.ACCOUNT"
              " LEFT JOIN ANACLIFOR f ON f.ID = a.FORNITORE AND f.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT"
              " ORDER BY a.DATA_SCADENZA, a.AZIENDA, t.NOME",
       .updateTable = "ALERT",
       .ownerWrites = true,
       .generator = "GEN_ALERT_ID"},
      // Their rows file writes the types: the alert types tab hands it its edits.
      {.name = "SQLTipoAlert", .sql = "SELECT * FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT ORDER BY NOME",
       .updateTable = "TIPO_ALERT", .ownerWrites = true},
      {.name = "SQLDOC", .sql = "SELECT * FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT", .updateTable = "DOCUMENTI",
       .ownerWrites = true, .generator = "GEN_DOCUMENTI_ID", .refreshAll = true},
  });
}
