/*
 * Supplies the alert queries, the numbering of alert types and the printed schedule of due dates.
 * The SQL texts all filter on :ACCOUNT, so callers run them through accsql, as the print does, or
 * bind the account themselves. For printing, AlertPrintSQL joins a filter condition into one large
 * SELECT, and StampaScadenziario binds its parameters and streams the rows into a report template.
 */
#include "AlertData.h"

#include "AccountSql.h"
#include "AlertRows.h"
#include "AlertTypes.h"
#include "AlertTypeRules.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DBReport.h"
#include "Messages.h"
#include "Report.h"

using plat::DbQuery;

// COALESCE keeps alerts whose ATTIVO is null: compared directly with 'FALSE' they would give
// unknown and drop out. Alerts without a due date do drop out, and the day :FINO itself is
// included.
QString AlertStatSQL() {
  // Grouped here, not by the server: its grouping of UTF8 texts costs more than the read.
  return "SELECT FROM_TABLE, TIPO_ALERT, DATA_SCADENZA FROM ALERT"
         " WHERE ACCOUNT = :ACCOUNT AND COALESCE(ATTIVO, '') <> 'FALSE' AND DATA_SCADENZA <= :FINO";
}

QString AlertAziendeSQL() { return "SELECT ID, NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

QString AlertAziendeFiltroSQL() {
  return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE";
}

// Lists only types that the account's alerts actually use. The label adds the first four letters
// of TABELLA, so 'ALERT' appears as "(ALER)"; without COALESCE a null TABELLA would make the whole
// label null.
QString AlertTipoFiltroSQL() {
  // One pass over the alerts: a check per type would scan them all for every type without any.
  return "SELECT t.ID, t.NOME, t.NOME || ' (' || LEFT(COALESCE(t.TABELLA, ''), 4) || ')' AS NOME_TIPO"
         " FROM TIPO_ALERT t"
         " JOIN (SELECT DISTINCT ID_TIPO_ALERT FROM ALERT WHERE ACCOUNT = :ACCOUNT) a ON a.ID_TIPO_ALERT = t.ID"
         " WHERE t.ACCOUNT = :ACCOUNT ORDER BY t.NOME";
}

// Restricted to the types a user may pick by hand; TfrmAlert fills its type combo from this.
QString AlertTipiManualiSQL() {
  return "SELECT ID, NOME FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT AND TABELLA = 'ALERT' ORDER BY NOME";
}

const codes::Kind& TipiAlertIds() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const codes::Kind k{
      .name = "tipo di avviso", .table = "TIPO_ALERT", .column = "ID", .generator = "GEN_TIPO_ALERT_ID",
                           .first = alerttypes::kPrimoTipoAccount};
  return k;
}

int NuovoIdTipoAlert() { return codes::NextId(TipiAlertIds()); }

// Gives the different descriptions already used by the account, in alphabetical order and without
// nulls.
QStringList AlertDescrizioni(int account) {
  QStringList out;
  for (const accsql::Row& r : accsql::Rows(MDBData->FDConnection, MDBData->FDTransaction, account,
                                           "SELECT DISTINCT DESCRIZIONE FROM ALERT WHERE ACCOUNT = :ACCOUNT AND "
                                           "DESCRIZIONE IS NOT NULL ORDER BY DESCRIZIONE"))
    out << r.value("DESCRIZIONE").toString();
  return out;
}

void EliminaAlertRiga(int id, const QVariantMap& read) { alertrows::RemoveAsRead(id, read); }

// Farm and type are inner joins, so an alert lacking either is not printed, while one without a
// supplier is. ORDER BY 18 refers to the position of DATA_RIF in the SELECT list: a column added
// or removed before it changes the sort without any error. cond.text is appended straight after
// the account test, so it must be empty or begin with its own AND.
QString AlertPrintSQL(const alerts::AlertCondition& cond, bool perDataAlert) {
  // The reference date drives sorting and the month and year columns. With perDataAlert it is the
  // due date less the type's GG_PRIMA days: due on 5 January 2025 with 10 days gives 26 December
  // 2024, so DICEMBRE and 202412. A null GG_PRIMA counts as 0.
  const QString rif = perDataAlert ? "DATEADD(DAY, -COALESCE(t.GG_PRIMA, 0), a.DATA_SCADENZA)" : "a.DATA_SCADENZA";
  QString mesi = "CASE EXTRACT(MONTH FROM " + rif + ")";
  const char* const names[] = {"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                               "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
  // Months run from 1 to 12 in SQL, the array from 0. A null reference date matches no branch and
  // gives a null month.
  for (int m = 1; m <= 12; ++m) mesi += QString(" WHEN %1 THEN '%2'").arg(m).arg(QLatin1String(names[m - 1]));
  mesi = "CAST(" + mesi + " END AS VARCHAR(12))";
  // ATTIVO prints as a yes or a no; a reminder without the flag counts as active.
  return "SELECT a.ID, a.DESCRIZIONE, a.FROM_TABLE, a.DATA_SCADENZA, a.ORE_KM_SCADENZA, a.DATA_SOSPENSIONE,"
         " a.RINVIATO_PER_GG, (a.ATTIVO IS DISTINCT FROM 'FALSE') AS ATTIVO, a.NOTE, a.IMPORTO, a.TIPO_SCADENZA, f.NOME_BREVE AS NOME_FORNITORE,"
         " a.ID_TIPO_ALERT, az.COLORE, az.NOME_BREVE AS NOME_AZ, t.NOME AS NOME_ALERT, t.GG_PRIMA, " +
         rif + " AS DATA_RIF, " + mesi + " AS MESE, CAST(EXTRACT(YEAR FROM " + rif + ") AS INTEGER) AS ANNO," +
         " EXTRACT(YEAR FROM " + rif + ") * 100 + EXTRACT(MONTH FROM " + rif + ") AS MESE_ANNO," +
         " CASE"
         "  WHEN a.DATA_SCADENZA IS NULL THEN NULL"
         "  WHEN a.DATA_SCADENZA > CURRENT_DATE AND DATEDIFF(DAY FROM CURRENT_DATE TO a.DATA_SCADENZA) <= 15"
         "   THEN 'In Scad. fra gg ' || DATEDIFF(DAY FROM CURRENT_DATE TO a.DATA_SCADENZA)"
         "  WHEN a.DATA_SCADENZA > CURRENT_DATE"
         "   THEN 'Scade fra gg' || DATEDIFF(DAY FROM CURRENT_DATE TO a.DATA_SCADENZA)"
         "  WHEN a.DATA_SCADENZA = CURRENT_DATE THEN 'Scade Oggi '"
         "  ELSE 'Scaduto da gg ' || DATEDIFF(DAY FROM a.DATA_SCADENZA TO CURRENT_DATE)"
         " END AS DESC_DELTA_SCADENZA2,"
         " CAST(:TITOLO AS VARCHAR(600)) AS TITOLO, CAST(:TITOLO2 AS VARCHAR(100)) AS TITOLO2"
         " FROM ALERT a"
         " JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
         " JOIN TIPO_ALERT t ON t.ID = a.ID_TIPO_ALERT AND t.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN ANACLIFOR f ON f.ID = a.FORNITORE AND f.ACCOUNT = a.ACCOUNT"
         " WHERE a.ACCOUNT = :ACCOUNT" +
         cond.text + " ORDER BY 18, a.ID_TIPO_ALERT, a.ID";
}

// Prints the filtered alerts, on screen when pdfFile is empty and otherwise into that file. today
// is passed to both the condition and the title, so the two agree even if the run crosses
// midnight.
void StampaScadenziario(const alerts::AlertFilter& f, bool perDataAlert, const QDate& today, const QString& pdfFile,
                        QWidget* parent) {
  const alerts::AlertCondition cond = alerts::AlertPrintWhere(f, today);
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q, AlertPrintSQL(cond, perDataAlert));
  q.ParamByName("TITOLO").setAsString(alerts::AlertPrintTitle(f, today));
  q.ParamByName("TITOLO2").setAsString(alerts::AlertPrintTitle2(perDataAlert));
  // Names and values come from the same condition as the SQL text, so each placeholder it adds has
  // its value here.
  for (auto it = cond.params.cbegin(); it != cond.params.cend(); ++it) q.ParamByName(it.key()).setValue(it.value());
  // Years of alerts: read forward by the print, never held.
  if (!plat::HasRows(q)) {
    // Stops before the template is loaded, so an empty selection gives a message instead of a
    // blank report.
    plat::ShowMessage("Nessun record Rilevato");
    return;
  }
  plat::Report r;
  // Not a local variable: the name remains set after this function returns.
  TemplateFilename = "Scadenze per Data Scadenza.rtm";
  if (!r.LoadTemplate("Reports\\" + TemplateFilename)) return;
  // The report reads from q while it prints, so q must outlive it; being declared earlier, q is
  // destroyed after r.
  r.StreamPipeline("dbpAlert", &q);
  if (pdfFile.isEmpty())
    r.Preview(parent);
  else
    r.PrintToPdf(pdfFile);
}
