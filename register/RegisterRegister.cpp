/*
 * Makes the treatments register known to the rest of the program: a named opener for its window,
 * its editors, and named SQL declarations for its screens and prints. The screen declarations that
 * can be written also carry the table to update, the key generator and, for treatment types, a row
 * rule. The two read-only lists taken from the Comuni connection carry nothing but a name and a
 * text.
 */
#include "RegisterRegister.h"

#include "DBData.h"
#include "DBReport.h"
#include "QdcCartello.h"
#include "QdcStampa.h"
#include "Magazzino.h"
#include "MainQDC.h"
#include "ModelliRows.h"
#include "RegisterEditors.h"
#include "Modules.h"
#include "VCLEdit.h"

// Repeated calls are allowed: the opener and the editors are registered again each time, while the
// declarations sit behind a flag that is raised before they go in, so no name is declared twice.
void RegisterRegister() {
  SetModuleOpener("TfrmMainQDC", [](QWidget* owner) { OpenForm<TfrmMainQDC>(nullptr, owner); });
  RegisterRegisterEditors();
  static bool declared = false;
  if (declared) return;
  declared = true;
  // In SQLMoviProd a movement points at PRODOTTO or at FERTILIZZANTE. With PRODOTTO null and
  // FERTILIZZANTE 12 the row gives ID_PRODOTTO 12 and TIPO 'FERTI'; if both are filled, PRODOTTO
  // wins. AZIENDA is an inner join, so a movement without its company is not listed, whereas a
  // missing supplier or operator just leaves null names.
  RegisterQueryDecls({
      {.name = "SQLTipoTratta",
       .sql = "SELECT m.*, tc.NOME AS NOME_COLTURA FROM TIPO_TRATTAMENTO m"
              " LEFT JOIN TIPO_COLTURA tc ON tc.ID = m.TIPO_COLTURA AND tc.ACCOUNT = m.ACCOUNT"
              " WHERE m.ACCOUNT = :ACCOUNT ORDER BY m.NOME, m.ID",
       .updateTable = "TIPO_TRATTAMENTO", .ownerWrites = true, .generator = "GEN_TIPO_TRATTA_ID",
       .own = modellirows::Own},
      {.name = "SQLMoviProd",
       .sql = "SELECT m.*, a.NOME_BREVE AS AZIENDA_NOME, a.COLORE,"
              " COALESCE(f.DESCRIZIONE, z.DESCRIZIONE) AS DESCRIZIONE_FITO,"
              " COALESCE(m.PRODOTTO, m.FERTILIZZANTE) AS ID_PRODOTTO,"
              " CASE WHEN m.PRODOTTO IS NOT NULL THEN CAST('FITO' AS VARCHAR(5)) ELSE CAST('FERTI' AS VARCHAR(5)) END AS TIPO,"
              " c.DENOMINAZIONE AS FOR_NOME, TRIM(o.COGNOME) || ' ' || TRIM(o.NOME) AS OP_NOME"
              " FROM MOVI_PRODOTTI m JOIN AZIENDA a ON a.ID = m.AZIENDA AND a.ACCOUNT = m.ACCOUNT"
              " LEFT JOIN FITOFARMACI f ON f.ID = m.PRODOTTO AND f.ACCOUNT = m.ACCOUNT"
              " LEFT JOIN FERTILIZZANTI z ON z.ID = m.FERTILIZZANTE AND z.ACCOUNT = m.ACCOUNT"
              " LEFT JOIN ANACLIFOR c ON c.ID = m.FORNITORE AND c.ACCOUNT = m.ACCOUNT"
              " LEFT JOIN OPERATORI o ON o.ID = m.OPERATORE AND o.ACCOUNT = m.ACCOUNT"
              " WHERE m.ACCOUNT = :ACCOUNT",
       .updateTable = "MOVI_PRODOTTI", .ownerWrites = true, .generator = "GEN_MOVI_PRODOTTI_ID",
       .aggregates = {{"SUM_QTA_PRODOTTO", "SUM(QTA_PRODOTTO)"}},
       .indexFieldNames = "DATA_DOC:D;ID:D"},
      {.name = "SQLIndPer", .conn = DbConn::Comuni, .sql = "select * from INDICAZIONI_PERICOLO"},
      // Read only: the limits are stated and deleted through their rows file.
      {.name = "SQLLimComIndPer", .conn = DbConn::Comuni, .sql = LimitiSQL()},
  });
  // The register's prints; the movement and stock prints replace their text by the filters.
  RegisterReportQueryDecls({
      {.name = "SQLQDC", .sql = QdcSQLQDC()},  // read only: the print fills its copy itself
      {.name = "SQLPoderIQDC", .sql = QdcSQLPoderi()},
      {.name = "SQLOpeQDC", .sql = QdcSQLOperatori()},
      {.name = "SQLRame", .sql = QdcSQLRame()},
      {.name = "SQLFitoAppo", .sql = CartelloSQL()},
      {.name = "SQLStampaProd", .sql = MovimentiStampaSQL(true, false, false)},
      {.name = "SQLGiacProd", .sql = GiacenzeSQL(true, false)},
  });
}
