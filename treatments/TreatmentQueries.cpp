/*
 * Declares the treatment, product and adversity lists to the rest of the program and connects
 * named actions and dialogs to the code behind them. The helpers return pieces of SQL written
 * around a table alias, and RegisterTreatments joins them into whole statements, so the aliases f,
 * fe, tc and az have to agree between the pieces. Lists on the account's own data filter by
 * :ACCOUNT, while those on the Comuni connection have no such filter. Registration runs once, and
 * the names must be registered before anything asks for them.
 */
#include "TreatmentQueries.h"

#include "Avversita.h"
#include "AvversitaRows.h"
#include "DBData.h"
#include "DBReport.h"
#include "Dosaggi.h"
#include "Fertilizzanti.h"
#include "FertilizzantiRows.h"
#include "FitoColtura.h"
#include "FitofarmaciRows.h"
#include "Modules.h"
#include "TrattamentiProgram.h"
#include "TreatmentRows.h"
#include "ConfermaTRProgrammato.h"

namespace {

// A date in March gives 'MAR'. A null date matches no branch and gives null.
QString meseBreve(const QString& dateCol) {
  return "CAST(CASE EXTRACT(MONTH FROM " + dateCol +
         ") WHEN 1 THEN 'GEN' WHEN 2 THEN 'FEB' WHEN 3 THEN 'MAR' WHEN 4 THEN 'APR' WHEN 5 THEN 'MAG'"
         " WHEN 6 THEN 'GIU' WHEN 7 THEN 'LUG' WHEN 8 THEN 'AGO' WHEN 9 THEN 'SET' WHEN 10 THEN 'OTT'"
         " WHEN 11 THEN 'NOV' WHEN 12 THEN 'DIC' END AS VARCHAR(3))";
}

// The full dose from quantity and percentage; no percentage, no dose.
QString doseHaMx(const QString& a, const QString& type) {
  // A quantity of 1.5 per hectare at 75 percent gives a full dose of 2. COALESCE sends a null
  // percentage the same way as zero, which also keeps the division from meeting a zero. The first
  // cast makes the arithmetic floating point whatever the column's type; the caller's type applies
  // only to the result.
  return "CASE WHEN COALESCE(" + a + ".PERC_FITO_EROGATA, 0) = 0 THEN NULL ELSE CAST(CAST(" + a +
         ".QTA_HA AS DOUBLE PRECISION) * 100 / " + a + ".PERC_FITO_EROGATA AS " + type + ") END";
}

// Left joins keep a treatment in the list even when its product, crop or company is not found.
// Each join matches the account as well as the identifier. Pass withCrop false when the statement
// already joins TIPO_COLTURA as tc, since the same alias cannot be joined twice.
QString productJoins(const QString& a, bool withCrop = true) {
  return " LEFT JOIN FITOFARMACI f ON f.ID = " + a + ".FITOFARMACO AND f.ACCOUNT = " + a + ".ACCOUNT" +
         " LEFT JOIN FERTILIZZANTI fe ON fe.ID = " + a + ".FERTILIZZANTE AND fe.ACCOUNT = " + a + ".ACCOUNT" +
         (withCrop ? " LEFT JOIN TIPO_COLTURA tc ON tc.ID = " + a + ".TIPO_COLTURA AND tc.ACCOUNT = " + a + ".ACCOUNT"
                   : QString()) +
         " LEFT JOIN AZIENDA az ON az.ID = " + a + ".AZIENDA_ID AND az.ACCOUNT = " + a + ".ACCOUNT";
}

QString productColumns(const QString& a) {
  // Begins with a comma, so it has to follow at least one column, and it needs f, fe and tc joined
  // in the same statement. TIPO depends on FITOFARMACO alone: a row with neither product reads as
  // FERTI, with a null description and unit.
  return ", COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS DESCRIZIONE_FITO, COALESCE(f.UM_FITO, fe.UM) AS UM_FITO,"
         " CASE WHEN " + a + ".FITOFARMACO IS NOT NULL THEN CAST('FITO' AS VARCHAR(5)) ELSE CAST('FERTI' AS VARCHAR(5))"
         " END AS TIPO,"
         " tc.NOME AS NOME_COLTURA";
}

// Stock on hand of every product of a list, joined as g.MOV: loads less
// unloads of the documents, done treatments and the app's valid withdrawals
// not imported. A zero row per product keeps those that never moved; joined
// by key, the sums take one pass over the account's movements instead of a
// look-up per product.
QString stockJoin(const QString& p, const QString& table, const QString& docCol, const QString& rowCol) {
  // docCol is the product's column in the documents, rowCol the one in both treatments and events.
  // Loads of 100, unloads of 20, treatments of 15 and withdrawals of 5 give a MOV of 60; the
  // caller adds the initial stock. UNION ALL matters: a plain UNION would merge two equal
  // movements of one product and count them once. The zero row is also what lets this be an inner
  // join without losing products that never moved.
  return " JOIN (SELECT x.PID, SUM(x.Q) AS MOV FROM (SELECT p0.ID AS PID, CAST(0 AS DECIMAL(18,4)) AS Q FROM " + table +
         " p0 WHERE p0.ACCOUNT = :ACCOUNT"
         " UNION ALL SELECT d." + docCol + ", CASE WHEN d.AZIONE = '+ CARICO' THEN d.QUANTITA_ART ELSE -d.QUANTITA_ART END"
         " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT AND d." + docCol +
         " IS NOT NULL AND d.AZIONE IN ('+ CARICO', '- SCARICO')"
         " UNION ALL SELECT t." + rowCol + ", -t.QTA_TOT FROM TRATTAMENTI t WHERE t.ACCOUNT = :ACCOUNT AND t." + rowCol +
         " IS NOT NULL"
         " UNION ALL SELECT e." + rowCol + ", -e.QUANTITA FROM EVENTO e WHERE e.ACCOUNT = :ACCOUNT"
         " AND e.TIPO_EVENTO = 701 AND e." + rowCol + " IS NOT NULL AND e.TP_IMPORTATO IS NULL"
         " AND e.DATA_ELIMINAZIONE IS NULL) x GROUP BY x.PID) g ON g.PID = " + p + ".ID";
}

}  // namespace

void RegisterTreatments() {
  static bool done = false;
  // A repeated call does nothing. The flag is raised before the work starts, so a call made during
  // registration returns at once too.
  if (done) return;
  done = true;
  SetRecordAction(kSetFitoCost, [](int id, double costo) { fitofarmacirows::SetCost(id, costo); });
  SetRecordAction(kSetFertiCost, [](int id, double costo) { fertilizzantirows::SetCost(id, costo); });
  // Turns a map of columns into a typed row and writes it through the caller's on. The identifier
  // is set after Assign, so the argument decides which row is written even if the columns carry an
  // ID.
  SetRecordCopy(kWriteDoneTreatment, [](const rowtable::On& on, int id, const QVariantMap& cols) {
    treatmentrows::DoneTreatment t;
    treatmentrows::Assign(t, cols);
    t.id = id;
    treatmentrows::Write(t, on);
  });
  // Only swaps the order of the arguments; the lock is taken on the same on the caller passes, so
  // it belongs to the caller's work.
  SetRowsLock(kLockPlannedGroup,
              [](const rowtable::On& on, const QString& key) { treatmentrows::LockPlannedGroup(key, on); });
  // Shared by the plain statement and the one along the index, so both return the same columns. It
  // must end with its WHERE clause, because the second statement appends an ORDER BY directly.
  const QString trattamenti = "SELECT t.*, " + meseBreve("t.DATA") + " AS NOME_MESE, az.COLORE" +
                              productColumns("t") + ", " + doseHaMx("t", "DOUBLE PRECISION") +
                              " AS DOSE_HA_MX FROM TRATTAMENTI t" + productJoins("t") + " WHERE t.ACCOUNT = :ACCOUNT";
  // The planned list joins the crop itself, hence productJoins with false, and shows 0 where the
  // done list leaves the full dose null. Its cover time comes from the matching rule with the
  // lowest ID, as the subquery may return one row only. SQLFitoCON_TC has a line per product and
  // crop rule: a product with three rules appears three times, each with the same whole stock, so
  // those stocks must not be summed; one without rules is absent.
  RegisterQueryDecls({
      {.name = "SQLTrattamenti", .sql = trattamenti,
       .updateTable = "TRATTAMENTI", .ownerWrites = true, .generator = "GEN_TRATTAMENTI_ID", .indexFieldNames = "DATA:D;ID:D",
       .sqlAlongIndex = trattamenti + " ORDER BY t.ACCOUNT DESC, t.DATA DESC, t.ID DESC",
       .orderIndex = "IDX_TRATTAMENTI_GIORNI"},
      {.name = "SQLTrattamenti_Program",
       .sql = "SELECT p.*, " + meseBreve("p.DATA") + " AS MESE_NOME, COALESCE(az.COLORE, m.COLORE) AS COLORE" +
              productColumns("p") + ", COALESCE(" + doseHaMx("p", "DECIMAL(18,2)") +
              ", 0) AS DOSE_HA_MX, m.NOME AS MODELLO_TP,"
              " (SELECT FIRST 1 r.TEMPO_DI_COPERTURA FROM FITO_COLTURA r WHERE r.ACCOUNT = p.ACCOUNT"
              " AND r.FITO_NREG = f.NUMERO_REGISTRAZIONE AND r.TIPO_COLTURA = p.TIPO_COLTURA ORDER BY r.ID)"
              " AS TEMPO_DI_COPERTURA FROM TRATTAMENTI_PROG p" +
              // Only rows with both crop type and model are listed.
              " JOIN TIPO_COLTURA tc ON tc.ID = p.TIPO_COLTURA AND tc.ACCOUNT = p.ACCOUNT"
              " JOIN TIPO_TRATTAMENTO m ON m.ID = p.TIPO_TRATTAMENTO AND m.ACCOUNT = p.ACCOUNT" +
              productJoins("p", false) +
              " WHERE p.ACCOUNT = :ACCOUNT",
       .updateTable = "TRATTAMENTI_PROG", .ownerWrites = true, .generator = "GEN_TRATTAMENTI_PROG_ID",
       .indexFieldNames = "DATA:D;AZIENDA;ID"},
      {.name = "SQLFItofarmaci", .sql = "SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE, ID",
       .updateTable = "FITOFARMACI", .ownerWrites = true, .generator = "GEN_FITOFARMACI_ID"},
      {.name = "SQLFitoTC",
       .sql = "SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY FITO_NREG, TIPO_COLTURA, ID",
       .updateTable = "FITO_COLTURA", .ownerWrites = true, .generator = "GEN_FITO_COLTURA_ID"},
      {.name = "SQLFitoMAIN", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM FITOFARMACI ORDER BY DESCRIZIONE, NUMERO_REGISTRAZIONE"},
      {.name = "SQLFitoCON_TC",
       .sql = "SELECT f.*, r.ID AS ID_FITO_COLTURA, r.FITO_NREG, r.TIPO_COLTURA, r.TIPO_COLTURA_ID_COMUNE,"
              " r.INTERVALLO_SICUREZZA, r.TEMPO_DI_RIENTRO, r.TEMPO_DI_COPERTURA, r.DOSE_HA_MIN, r.DOSE_HA_MAX,"
              " r.DOSE_HL_MAX, r.QTA_MAX_ANNO_HA, r.N_MAX_INTERVENTI_ANNO, r.MAX_CONSECUTIVI,"
              " r.AVVERSITA AS AVVERSITA_COLTURA, r.AVVERSITA_COLLATERALI AS AVV_COLLATERALI_COLTURA,"
              " r.UTILIZZO, r.FINO_A_FASE, r.DOPO_FASE, r.FASE_DIVIETO, r.NOTE_LIMITI_USO,"
              " r.FASCE_DI_RISPETTO AS FASCE_COLTURA, r.UM_FITO AS UM_COLTURA,"
              " r.INDICAZIONI_DI_PERICOLO_H AS IND_PERICOLO_H_COLTURA, r.M_DA_CORPI_IDRICI AS M_CORPI_IDRICI_COLTURA,"
              " r.FASE_UTILIZZO, r.MOA, r.GRUPPO_CHIMICO, r.NOTE, tc.NOME AS NOME_COLTURA,"
              " CAST(COALESCE(f.GIACENZA_INIZIALE, 0) + g.MOV AS DECIMAL(18,4)) AS GIACENZA"
              " FROM FITOFARMACI f" +
              stockJoin("f", "FITOFARMACI", "FITO", "FITOFARMACO") +
              " JOIN FITO_COLTURA r ON r.ACCOUNT = f.ACCOUNT AND r.FITO_NREG = f.NUMERO_REGISTRAZIONE"
              " LEFT JOIN TIPO_COLTURA tc ON tc.ID = r.TIPO_COLTURA AND tc.ACCOUNT = r.ACCOUNT"
              " WHERE f.ACCOUNT = :ACCOUNT ORDER BY f.DESCRIZIONE, tc.NOME, r.ID",
       .updateTable = "FITOFARMACI", .ownerWrites = true, .generator = "GEN_FITOFARMACI_ID"},
      {.name = "SQLFertilizzanti",
       .sql = "SELECT f.*, CAST(COALESCE(f.GIACENZA_INIZIALE, 0) + g.MOV AS DECIMAL(18,4)) AS GIACENZA"
              " FROM FERTILIZZANTI f" + stockJoin("f", "FERTILIZZANTI", "FERTI", "FERTILIZZANTE") +
              " WHERE f.ACCOUNT = :ACCOUNT"
              " ORDER BY f.DESCRIZIONE, f.ID",
       .updateTable = "FERTILIZZANTI", .ownerWrites = true, .generator = "GEN_FERTILIZZANTI_ID",
       .own = fertilizzantirows::Own},
      // Read only: the card edits an adversity on SQLAvversitaANA.
      {.name = "SQLAvversita",
       .sql = "SELECT a.*, tc.NOME AS NOME_COLTURA FROM AVVERSITA a"
              " LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.TIPO_COLTURA, a.NOME, a.ID"},
      {.name = "SQLAvversitaANA",
       .sql = "SELECT a.*, tc.NOME AS NOME_COLTURA FROM AVVERSITA a"
              " LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_COLTURA = :TIPOCOLTURAID ORDER BY a.NOME, a.ID",
       .updateTable = "AVVERSITA", .ownerWrites = true, .generator = "GEN_AVVERSITA_ID",
       .own = avversitarows::Own},
      {.name = "SQLAvversitaCOM", .conn = DbConn::Comuni, .sql = "SELECT * FROM AVVERSITA ORDER BY TIPO_COLTURA, NOME"},
      {.name = "SQLFitoTCMAIN", .conn = DbConn::Comuni,
       .sql = "SELECT * FROM FITO_COLTURA ORDER BY FITO_NREG, TIPO_COLTURA_ID_COMUNE",
       .updateTable = "FITO_COLTURA", .ownerWrites = true, .generator = "GEN_FITO_COLTURA_ID"},
  });
  // Goes through the report registration, apart from the lists above, with its SQL built by
  // ProdLuogoSQL.
  RegisterReportQueryDecls({{.name = "SQLProdLuogo", .sql = ProdLuogoSQL()}});
  // The cards other subsystems open by name on their own lists.
  SetModuleFactory("TfrmFitoColtura", [](QWidget* owner) -> QDialog* { return new TfrmFitoColtura(owner); });
  // Each request builds a new dialog and hands the caller's widget to its constructor; no instance
  // is kept here.
  SetModuleFactory("TfrmFertilizzanti", [](QWidget* owner) -> QDialog* { return new TfrmFertilizzanti(owner); });
  SetModuleFactory("TfrmAvversita", [](QWidget* owner) -> QDialog* { return new TfrmAvversita(owner); });
  // These two registrations sit behind the same flag, so a repeated call to RegisterTreatments
  // does not run them again.
  RegisterTrattamentiProgram();
  RegisterConfermaTRProgrammato();
}
