/*
 * Declares the named SQL queries that the registries of work types, customers and suppliers,
 * operators, machines and devices read, and the tables their edits go to. Each declaration pairs a
 * SELECT with what is needed to write back: the base table, the ID generator and an own function
 * from the matching rows module, which ties the query to typed rows. The SELECTs add joined or
 * computed columns to the base table's own, so what a grid shows is wider than what is stored. One
 * registration call sets up the code rules first and then the queries, which other code looks up
 * by name.
 */
#include "RegistriesQueries.h"

#include "AnagraficheData.h"
#include "Codes.h"
#include "DBData.h"
#include "HardwareRows.h"
#include "RegistryRows.h"
#include "TipoLavoRows.h"

namespace {

// Invoices less credit notes; nothing without an invoice line.
QString fatturato(const QString& extra) {
  // The subquery is correlated with the outer row through a.ACCOUNT and a.ID, so it works only
  // inside a SELECT that gives ANACLIFOR the alias a. Invoices of 100 and 50 with a credit note of
  // 30 give 150 - 30 = 120. A credit note of 30 alone gives 0, not -30, because the count of
  // invoice lines is 0; no documents at all give 0 the same way. A null amount counts as 0. The
  // extra text lands inside the WHERE, so it must be empty or begin with " AND" and may use the
  // alias d.
  return "COALESCE((SELECT CASE WHEN COUNT(CASE WHEN d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') THEN 1 END) = 0"
         " THEN 0 ELSE SUM(CASE WHEN d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') THEN COALESCE(d.IMPORTO_E_IMPOSTA_ART, 0)"
         " ELSE -COALESCE(d.IMPORTO_E_IMPOSTA_ART, 0) END) END"
         " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = a.ACCOUNT AND d.CLI_FOR = a.ID"
         " AND d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR')" +
         extra + "), 0)";
}

}  // namespace

// May be called repeatedly: the flag is raised before the work starts, so later calls, even one
// made during the first, return without registering a name twice. The flag is a plain bool with no
// locking, so the first call should not be raced by two threads.
void RegisterRegistriesQueries() {
  static bool done = false;
  if (done) return;
  done = true;
  // Codes of the first three letters of the record's kind and four digits.
  codes::Register({.name = "tipo di lavorazione", .table = "TIPOLAVO", .column = "CODICE",
                   .prefixColumn = "TIPO_LAVORAZIONE"});
  codes::Register({.name = "attrezzatura", .table = "ATTREZZATURE", .column = "CODICE",
                   .prefixColumn = "TIPO_ATTREZZATURA"});
  // Unlike the other three entries, this one gives a fixed prefix beside the prefix column.
  codes::Register({.name = "cliente o fornitore", .table = "ANACLIFOR", .column = "CODICE", .prefix = "TMP",
                   .prefixColumn = "TIPO", .shown = true});
  codes::Register({.name = "dispositivo", .table = "HARDWARE", .column = "CODICE", .prefixColumn = "TIPO_HDW",
                   .shown = true});
  RegisterAnagraficheQueries();
  // Apart from the municipalities, which sit on their own connection, each query is bound to
  // :ACCOUNT, and its joins and subqueries repeat the account so that names never come from
  // another account's rows. The inner join to AZIENDA drops operators, machines and devices whose
  // company is not found; SQLHardwareApp, without that join, keeps such devices. SALDO adds the
  // instalments with no payment date. PROX_MAN is 1450 for a last service at 1200 and an interval
  // of 250, and null if either is null. SQLManu also needs :idAtr and, with no update table,
  // serves reading.
  RegisterQueryDecls({
      {.name = "SQLTipoLavo", .sql = "SELECT * FROM TIPOLAVO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME",
       .updateTable = "TIPOLAVO", .ownerWrites = true, .generator = "GEN_TIPOLAVO_ID",
       .own = tipolavorows::Own},
      {.name = "SQLCliFor",
       .sql = "SELECT a.*, " + fatturato("") + " AS FATTURATO_TOT, " +
              fatturato(" AND EXTRACT(YEAR FROM d.DATA_DOC) = EXTRACT(YEAR FROM CURRENT_DATE)") +
              " AS FATTURATO_ANNO,"
              " COALESCE((SELECT SUM(s.IMPORTO_RATA) FROM SCADENZIARIO s WHERE s.ACCOUNT = a.ACCOUNT"
              " AND s.CLI_FOR = a.ID AND s.DATA_PAGAMENTO IS NULL), 0) AS SALDO"
              " FROM ANACLIFOR a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.NOME_BREVE",
       .updateTable = "ANACLIFOR", .ownerWrites = true, .generator = "GEN_ANACLIFOR_ID", .refreshAll = true,
       .own = registryrows::OwnCliFor},
      // Operators with their company, app login and plant.
      {.name = "SQLOperatori",
       .sql = "SELECT a.*, a.COGNOME || ' ' || a.NOME AS NOME_COGNOME, b.COLORE, b.NOME_BREVE AS NOME_AZ,"
              " u.EMAIL AS USERNAME, u.PASSWD, u.DATA_SOSPENSIONE_APP, l.NOME_BREVE AS NOME_STABILIMENTO"
              " FROM OPERATORI a JOIN AZIENDA b ON a.AZIENDA = b.ID AND b.ACCOUNT = a.ACCOUNT"
              " LEFT JOIN UTENTE u ON u.ID = a.ID_UTENTE_ACC_APP AND u.ACCOUNT = a.ACCOUNT"
              " LEFT JOIN LUOGO l ON l.ID = a.STABILIMENTO AND l.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT",
       .updateTable = "OPERATORI", .ownerWrites = true, .generator = "GEN_OPERATORI_ID", .indexFieldNames = "COGNOME",
       .own = registryrows::OwnOperatori},
      // Equipment with the owner's and the borrower's colour and short name and the
      // counter reading due at the next maintenance.
      {.name = "SQLAttrezzature",
       .sql = "SELECT a.*, b.COLORE, b.NOME_BREVE AS NOME_AZ,"
              " (SELECT c.COLORE FROM AZIENDA c WHERE c.ID = a.CONCESSO_IN_USO_A AND c.ACCOUNT = a.ACCOUNT)"
              " AS COLORE_AZ_CONCESSO_USO,"
              " (SELECT c.NOME_BREVE FROM AZIENDA c WHERE c.ID = a.CONCESSO_IN_USO_A AND c.ACCOUNT = a.ACCOUNT)"
              " AS NOME_AZ_CONCESSO_USO,"
              " a.ORE_KM_ULTIMA_MAN + a.INTERVALLO_MAN AS PROX_MAN"
              " FROM ATTREZZATURE a JOIN AZIENDA b ON a.AZIENDA = b.ID AND b.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT",
       .updateTable = "ATTREZZATURE", .ownerWrites = true, .generator = "GEN_ATTREZZATURE_ID", .refreshAll = true,
       .indexFieldNames = "TIPO_ATTREZZATURA;AZIENDA", .own = registryrows::OwnAttrezzature},
      // Cost documents booked to a machine, one row per document.
      {.name = "SQLManu",
       .sql = "SELECT c.NOME_BREVE, d.NUMERO_DOC, d.NUMERO_DOC_INTERNO, d.DATA_DOC, d.ATTREZZATURA,"
              " SUM(d.IMPORTO_E_IMPOSTA_ART) AS TOT_MANUTENZIONI"
              " FROM DOCUMENTI_GEST d LEFT JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT"
              " WHERE d.ACCOUNT = :ACCOUNT AND d.ATTREZZATURA = :idAtr"
              " GROUP BY c.NOME_BREVE, d.NUMERO_DOC, d.NUMERO_DOC_INTERNO, d.DATA_DOC, d.ATTREZZATURA"
              " ORDER BY d.DATA_DOC",
       .aggregates = {{"SUM_TOT_MANUTENZIONI", "SUM(TOT_MANUTENZIONI)"}}},
      // Field devices with their company, place, estate and plot names.
      {.name = "SQLHardware",
       .sql = "SELECT a.*, b.COLORE, b.NOME_BREVE AS NOME_AZ,"
              " (SELECT l.NOME FROM LUOGO l WHERE l.ID = a.LUOGO AND l.ACCOUNT = a.ACCOUNT) AS NOME_LUOGO,"
              " (SELECT p.NOME FROM PODERE p WHERE p.ID = a.PODERE AND p.ACCOUNT = a.ACCOUNT) AS NOME_PODERE,"
              " (SELECT z.NOME FROM APPEZZAMENTO z WHERE z.ID = a.APPEZZAMENTO AND z.ACCOUNT = a.ACCOUNT)"
              " AS NOME_APPEZZA"
              " FROM HARDWARE a JOIN AZIENDA b ON a.AZIENDA = b.ID AND b.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT",
       .updateTable = "HARDWARE", .ownerWrites = true, .generator = "GEN_HARDWARE_ID", .refreshAll = true,
       .indexFieldNames = "TIPO_HDW", .own = hardwarerows::Own},
      {.name = "SQLHardwareApp", .sql = "SELECT * FROM HARDWARE WHERE ACCOUNT = :ACCOUNT",
       .updateTable = "HARDWARE", .ownerWrites = true, .generator = "GEN_HARDWARE_ID", .indexFieldNames = "TIPO_HDW",
       .own = hardwarerows::Own},
      // Italian municipalities of the editors' address blocks.
      {.name = "SQLComuni_IT", .conn = DbConn::Comuni, .sql = "SELECT * FROM COMUNI_IT ORDER BY DENOMINAZIONE"},
  });
}
