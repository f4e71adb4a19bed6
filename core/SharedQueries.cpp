/*
 * Declares, under fixed names, the SQL that other code opens by name, together with how each
 * result may be written, summed and bound. RegisterSharedQueries hands the whole list to
 * RegisterQueryDecls; the helpers above it only build text that several declarations share or that
 * is too long to write in place. A declaration without a connection uses the default one, while
 * the others name the second, demonstration or municipalities connection. The account parameter's
 * name follows the connection: ACCOUNT on the default one, ACCOUNT_ASSOCIATO on the second and
 * ACCOUNT_DEMO on the demonstration one.
 */
#include "SharedQueries.h"

#include <QDate>

#include "QueryDecls.h"

namespace {

// Builds an SQL expression that turns a date column into a three-letter Italian month. For
// "p.DATA" the text runs from "CAST(CASE EXTRACT(MONTH FROM p.DATA) WHEN 1 THEN 'GEN'" to "WHEN 12
// THEN 'DIC' END AS VARCHAR(3))". There is no ELSE branch, so a null date gives a null month. The
// column is pasted into the statement as it stands, so it must be a column expression written in
// the code and not a value. The caller adds the alias, as SQLTrattamenti_Program2 does with
// MESE_NOME.
QString meseBreve(const QString& dateCol) {
  QString s = "CAST(CASE EXTRACT(MONTH FROM " + dateCol + ")";
  const char* mesi[] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU", "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
  // EXTRACT counts months from 1 and the array from 0, hence m + 1. The order of the array is
  // therefore the calendar's, and moving an entry would rename a month. Each piece starts with a
  // space because the pieces are joined with no other separator.
  for (int m = 0; m < 12; ++m) s += QString(" WHEN %1 THEN '%2'").arg(m + 1).arg(mesi[m]);
  return s + " END AS VARCHAR(3))";
}

// Work rows with the names of both companies and of the work type.
QString lavoSQL(const QString& table, const QString& extra) {
  // The extra columns follow a comma and come just before FROM, so the text must hold at least one
  // column and must not end with a comma. It may use the aliases r, ad, ac and t; SQLLavo does so
  // for DATA_FINE, where a start on 10 May with GG_PREV 3 gives 10 + 3 - 1, that is 12 May, as the
  // first day counts. The joins are outer, so a row without a second company or work type still
  // appears with null names. They match the account besides the identifier, which keeps names of
  // another account out.
  return "SELECT DISTINCT r.*, ad.NOME_BREVE AS NOME_AZ, ad.COLORE, ac.NOME_BREVE AS NOME_AZ_CHE,"
         " ac.COLORE AS COLORE_CHE, t.NOME AS NOME_LAVO," +
         extra + " FROM " + table +
         " r"
         " LEFT JOIN AZIENDA ad ON ad.ID = r.AZIENDA AND ad.ACCOUNT = r.ACCOUNT"
         " LEFT JOIN AZIENDA ac ON ac.ID = r.AZIENDA_CHE_ESEGUE AND ac.ACCOUNT = r.ACCOUNT"
         " LEFT JOIN TIPOLAVO t ON t.ID = r.TIPOLAVO AND t.ACCOUNT = r.ACCOUNT"
         " WHERE r.ACCOUNT = :ACCOUNT ORDER BY r.DATA_ESEC_PREVISTA DESC, r.ID DESC";
}

// The argument is the text of a parameter, such as ":ACCOUNT_DEMO", and not an account number; the
// declaration must then supply a value under that name. The join to AZIENDA is an inner one, so
// hardware whose company is not found in the same account is left out. Place, farm and plot are
// joined as outer tables, and hardware lacking them stays in the list with null names.
QString hardwareSQL(const QString& account) {
  return "SELECT h.*, a.NOME_BREVE AS NOME_AZ, a.COLORE, l.NOME AS NOME_LUOGO, p.NOME AS NOME_PODERE,"
         " z.NOME AS NOME_APPEZZAMENTO FROM HARDWARE h"
         " JOIN AZIENDA a ON a.ID = h.AZIENDA AND a.ACCOUNT = h.ACCOUNT"
         " LEFT JOIN LUOGO l ON l.ID = h.LUOGO AND l.ACCOUNT = h.ACCOUNT"
         " LEFT JOIN PODERE p ON p.ID = h.PODERE AND p.ACCOUNT = h.ACCOUNT"
         " LEFT JOIN APPEZZAMENTO z ON z.ID = h.APPEZZAMENTO AND z.ACCOUNT = h.ACCOUNT"
         " WHERE h.ACCOUNT = " +
         account + " ORDER BY h.TIPO_HDW, h.ID";
}

// Documents of the account with their company and party.
const char* const kDocGestHead =
    " FROM DOCUMENTI_GEST a"
    " LEFT JOIN AZIENDA az ON az.ACCOUNT = a.ACCOUNT AND az.ID = a.AZIENDA"
    " LEFT JOIN ANACLIFOR cf ON cf.ACCOUNT = a.ACCOUNT AND cf.ID = a.CLI_FOR";

}  // namespace

void RegisterSharedQueries() {
  // The flag makes repeated calls harmless: the first call registers the list and later ones
  // return at once, so no name is declared twice from here. It is set before the registration
  // begins, so a call made while that runs would also return without adding anything.
  static bool done = false;
  if (done) return;
  done = true;
  // The demonstration station always reads account 100, whoever is logged in.
  const QVariantMap demo{{"ACCOUNT_DEMO", 100}};
  // A separate copy, so that the two farm identifiers reach SQLPodereDEMO only. SQLHardwareDEMO
  // takes the plain map, because its statement has no parameter besides the account.
  QVariantMap poderiDemo = demo;
  // The keys of this map must match the parameter names in the statement of SQLPodereDEMO,
  // :PODERE1 and :PODERE2, without the colon. Renaming one means changing both places, since a
  // parameter left null in the IN list matches no row.
  poderiDemo.insert("PODERE1", 230);
  poderiDemo.insert("PODERE2", 410);
  // The designated fields must keep the order in which the declaration type lists them, and a
  // field left out takes its default. Each entry that names an updateTable also sets ownerWrites;
  // an entry without one is meant for reading. Aggregates refer to the result's column names, so
  // an alias such as SUPERFICE has to be spelled alike in the statement and in its sum.
  // CustomOpenQuery checks only a parameter called ACCOUNT: whoever opens a query on
  // ACCOUNT_ASSOCIATO must bind it first, as a null there matches no row and raises no error from
  // that check.
  RegisterQueryDecls({
      // Read only: no window edits the parcels.
      {.name = "SQLMappale",
       .sql = "SELECT m.*, p.CODICE AS CODICE_PODERE, p.NOME AS NOME_PODERE, a.ID AS AZIENDA, a.NOME AS NOME_AZIENDA"
              " FROM MAPPALE m JOIN PODERE p ON p.ID = m.PODERE AND p.ACCOUNT = m.ACCOUNT"
              " JOIN AZIENDA a ON a.ID = p.AZIENDA AND a.ACCOUNT = p.ACCOUNT"
              " WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.NOME, p.CODICE, m.CODICE",
       .filtered = true},
      {.name = "SQLDocApp",
       .sql = "SELECT * FROM DOCUMENTI WHERE ACCOUNT = :ACCOUNT AND FROM_TABLE = :FROM_TABLE"
              " AND FROM_CODICE = :FROM_CODICE ORDER BY ID"},
      // One row per day, company, product and places of the treatments.
      {.name = "SQLSelTrattamenti",
       .sql = "SELECT t.DATA, t.AZIENDA_ID, az.NOME_BREVE AS NOME_AZ, az.COLORE, t.AZIENDA_CHE_ESEGUE,"
              " ae.NOME_BREVE AS NOME_AZ_CHE, t.FITOFARMACO, t.FERTILIZZANTE, t.NOME_PRODOTTO, f.DESCRIZIONE AS"
              " DESCRIZIONE_FITO, t.NOME_LUOGHI, t.UM, SUM(t.SUPERFICIE) AS SUPERFICE, SUM(t.QTA_TOT) AS QUANTITA,"
              " SUM(t.COSTO_TOTALE) AS COSTO, SUM(t.ORE_LAVORO) AS ORE_LAVORO,"
              " SUM(t.LUNGHEZZA_FILARI) AS LUNGHEZZA_FILARI, AVG(t.VELOCITA) AS VELOCITA"
              " FROM TRATTAMENTI t"
              " LEFT JOIN AZIENDA az ON az.ID = t.AZIENDA_ID AND az.ACCOUNT = t.ACCOUNT"
              " LEFT JOIN AZIENDA ae ON ae.ID = t.AZIENDA_CHE_ESEGUE AND ae.ACCOUNT = t.ACCOUNT"
              " LEFT JOIN FITOFARMACI f ON f.ID = t.FITOFARMACO AND f.ACCOUNT = t.ACCOUNT"
              " WHERE t.ACCOUNT = :ACCOUNT"
              " GROUP BY t.DATA, t.AZIENDA_ID, az.NOME_BREVE, az.COLORE, t.AZIENDA_CHE_ESEGUE, ae.NOME_BREVE,"
              " t.FITOFARMACO, t.FERTILIZZANTE, t.NOME_PRODOTTO, f.DESCRIZIONE, t.NOME_LUOGHI, t.UM"
              " ORDER BY t.DATA DESC, t.AZIENDA_ID, t.NOME_PRODOTTO, t.NOME_LUOGHI",
       .fetchGenerator = false,
       .aggregates = {{"SUM_COSTO", "SUM(COSTO)"}, {"SUM_QUANTITA", "SUM(QUANTITA)"},
                      {"SUM_SUPERFICE", "SUM(SUPERFICE)"}}},
      // Written through the hours rows only: no update table here.
      {.name = "SQLLavo",
       .sql = lavoSQL("LAVORAZIONI", " r.DATA_ESEC_PREVISTA + r.GG_PREV - 1 AS DATA_FINE,"
                                     " CAST(CASE WHEN r.TUTTI_APZ CONTAINING 'PARZIALE' THEN 'PARZIALE'"
                                     " ELSE 'TUTTI' END AS VARCHAR(8)) AS NOME_TERRENO"),
       .generator = "GEN_LAVORAZIONI_ID"},
      {.name = "SQLLavoProg",
       .sql = lavoSQL("LAVORAZIONI_PROG",
                      " CAST(COALESCE(r.SUPERFICIE, 0) / 10000 * COALESCE(t.PREZZO_HA, 0) AS DECIMAL(18,4))"
                      " AS COSTO_PREV"),
       .updateTable = "LAVORAZIONI_PROG", .ownerWrites = true, .generator = "GEN_LAVORAZIONI_PROG_ID",
       .fetchGenerator = false,
       .aggregates = {{"SUM_SUPERFICIE", "SUM(SUPERFICIE)"}, {"SUM_LUNGHEZZA_FILARI", "SUM(LUNGHEZZA_FILARI)"},
                      {"SUM_COSTO_PREV", "SUM(COSTO_PREV)"}},
       .aggregatesActive = false},
      // Read only: the planned work's deletion is the one writer of these rows.
      {.name = "SQLLavoProgProd", .sql = "SELECT * FROM LAVO_PROG_PRODOTTI WHERE ACCOUNT = :ACCOUNT ORDER BY ID"},
      // Read only: the work's deletion is the one writer of these rows.
      {.name = "SQLLavoProd", .sql = "select a.* FROM lavo_prodotti a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.ID"},
      // Read only, as nothing in the program writes these rows or the next.
      {.name = "SQLChartAppoPR", .sql = "SELECT * FROM CHART_APPO_PROD WHERE ACCOUNT = :ACCOUNT ORDER BY ID"},
      {.name = "SQLChartAppoCOP", .sql = "SELECT * FROM CHART_APPO_COP WHERE ACCOUNT = :ACCOUNT ORDER BY ID"},
      // Written through the hours rows only: no update table here.
      {.name = "SQLOreOPE", .sql = "SELECT * FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT ORDER BY DATA DESC, ID",
       .generator = "GEN_ORE_OPERATORI_ID"},
      // Read only: the supplier orders fill this table of needs themselves.
      {.name = "SQLMoviAppo",
       .sql = "SELECT m.*, COALESCE(f.DESCRIZIONE, z.DESCRIZIONE) AS DESCRIZIONE_FITO,"
              " TRIM(o.COGNOME) || ' ' || TRIM(o.NOME) AS OP_NOME, c.DENOMINAZIONE AS FOR_NOME"
              " FROM MOVI_PROD_APPO m"
              " LEFT JOIN FITOFARMACI f ON f.ID = m.PRODOTTO AND f.ACCOUNT = m.ACCOUNT"
              " LEFT JOIN FERTILIZZANTI z ON z.ID = m.FERTILIZZANTE AND z.ACCOUNT = m.ACCOUNT"
              " LEFT JOIN OPERATORI o ON o.ID = m.OPERATORE AND o.ACCOUNT = m.ACCOUNT"
              " LEFT JOIN ANACLIFOR c ON c.ID = m.FORNITORE AND c.ACCOUNT = m.ACCOUNT"
              " WHERE m.ACCOUNT = :ACCOUNT ORDER BY m.DATA_DOC DESC, m.ID DESC",
       .aggregates = {{"SUM_QTA_PRODOTTO", "SUM(QTA_PRODOTTO)"}}},
      {.name = "SQLFitoAppoAPP", .sql = "SELECT * FROM FITO_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY FITO_NOME, ID",
       .updateTable = "FITO_APPO", .ownerWrites = true, .generator = "GEN_FITO_APPO_ID"},
      {.name = "SQLLuoghiColtivati",
       .sql = "SELECT l.*, (SELECT SUM(z.SUPERFICIE_VITATA) FROM APPEZZAMENTO z JOIN PODERE p ON p.ID = z.PODERE"
              " AND p.ACCOUNT = z.ACCOUNT WHERE p.LUOGO = l.ID AND z.ACCOUNT = l.ACCOUNT) AS SUPERFICIE_VITATA"
              " FROM LUOGO l WHERE l.ACCOUNT = :ACCOUNT ORDER BY l.NOME, l.ID",
       .updateTable = "LUOGO", .ownerWrites = true, .generator = "GEN_LUOGO_ID"},
      {.name = "SQLStazioniLuogo",
       .sql = "SELECT ID, DESCRIZIONE FROM HARDWARE WHERE ATTIVO = 'TRUE' AND ACCOUNT = :account AND LUOGO = :luogoId"
              " ORDER BY DESCRIZIONE, ID",
       .generator = "GEN_HARDWARE_ID"},
      // Their rows file writes the reasons: the accounting's tab hands it its edits.
      {.name = "SQLCausali", .sql = "SELECT * FROM CAUSALI WHERE ACCOUNT = :ACCOUNT",
       .updateTable = "CAUSALI", .ownerWrites = true, .generator = "GEN_CAUSALI_ID", .indexFieldNames = "DESCRIZIONE"},
      // Documents are written through their rows' writer only: these read.
      {.name = "SQLGestDoc",
       .sql = QString("SELECT a.*, az.COLORE, az.NOME AS NOME_AZ, az.NOME_BREVE AS NOME_BREVE_AZ, az.EMAIL AS EMAIL_AZI,"
                      " cf.DENOMINAZIONE AS NOME_CLIFOR, cf.EMAIL AS EMAIL_CLIFOR, pg.DESCRIZIONE AS NOME_PAG,"
                      " ca.DESCRIZIONE AS NOME_CAUSALE, COALESCE(f.DESCRIZIONE, fe.DESCRIZIONE) AS NOME_PRODOTTO") +
              kDocGestHead +
              " LEFT JOIN PAGAMENTI pg ON pg.ACCOUNT = a.ACCOUNT AND pg.ID = a.PAGAMENTO"
              " LEFT JOIN CAUSALI ca ON ca.ACCOUNT = a.ACCOUNT AND ca.ID = a.CAUSALE"
              " LEFT JOIN FITOFARMACI f ON f.ACCOUNT = a.ACCOUNT AND f.ID = a.FITO"
              " LEFT JOIN FERTILIZZANTI fe ON fe.ACCOUNT = a.ACCOUNT AND fe.ID = a.FERTI"
              " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_DOC = :TIPODOC ORDER BY a.AZIENDA, a.NUMERO_DOC, a.ID",
       .generator = "GEN_DOCUMENTI_GEST_ID"},
      {.name = "SQLDocumentiContabili",
       .sql = QString("SELECT a.*, az.NOME_BREVE AS AZIENDA_NOME, az.COLORE, cf.NOME_BREVE AS CLIFOR") + kDocGestHead +
              " WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.NUMERO_DOC_INTERNO, a.ID",
       .generator = "GEN_DOCUMENTI_GEST_ID"},
      {.name = "SQLxml",
       .sql = "SELECT a.*, art.CODICE AS CODICE_ART, COALESCE(a.DESCRIZIONE_ART, art.DESCRIZIONE) AS"
              " DESCRIZIONE_ARTICOLO FROM DOCUMENTI_GEST a"
              " LEFT JOIN ARTICOLI art ON art.ID = a.ARTICOLO AND art.ACCOUNT = a.ACCOUNT"
              " WHERE a.ACCOUNT = :account AND a.NUMERO_DOC_INTERNO = :nDocInt ORDER BY a.ID",
       .generator = "GEN_DOCUMENTI_GEST_ID"},
      // Read only, as nothing in the program writes these rows.
      {.name = "SQLConsVite", .conn = DbConn::Comuni, .sql = "SELECT * FROM CONSORZI_VITE ORDER BY DESCRIZIONE, ID"},
      // The copy into an associated account binds that account itself.
      {.name = "SQLFito2", .conn = DbConn::Second,
       .sql = "SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT_ASSOCIATO ORDER BY DESCRIZIONE, ID",
       .updateTable = "FITOFARMACI", .ownerWrites = true, .generator = "GEN_FITOFARMACI_ID", .refreshAll = true},
      // Read only: the copy into an associated account writes through the crop types' owner.
      {.name = "SQLTipoColtura2", .conn = DbConn::Second,
       .sql = "SELECT * FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT_ASSOCIATO ORDER BY NOME, ID"},
      {.name = "SQLTrattamenti_Program2", .conn = DbConn::Second,
       .sql = "SELECT p.*, " + meseBreve("p.DATA") +
              " AS MESE_NOME, f.DESCRIZIONE AS DESCRIZIONE_FITO, tc.NOME AS NOME_COLTURA"
              " FROM TRATTAMENTI_PROG p"
              " LEFT JOIN FITOFARMACI f ON f.ID = p.FITOFARMACO AND f.ACCOUNT = p.ACCOUNT"
              " LEFT JOIN TIPO_COLTURA tc ON tc.ID = p.TIPO_COLTURA AND tc.ACCOUNT = p.ACCOUNT"
              " WHERE p.ACCOUNT = :ACCOUNT_ASSOCIATO ORDER BY p.DATA DESC, p.ID",
       .updateTable = "TRATTAMENTI_PROG", .ownerWrites = true, .generator = "GEN_TRATTAMENTI_PROG_ID"},
      {.name = "SQLFitoTC2", .conn = DbConn::Second,
       .sql = "SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT_ASSOCIATO ORDER BY FITO_NREG, TIPO_COLTURA, ID",
       .updateTable = "FITO_COLTURA", .ownerWrites = true, .generator = "GEN_FITO_COLTURA_ID"},
      {.name = "SQLPodereDEMO", .conn = DbConn::Demo,
       .sql = "SELECT p.*, a.NOME_BREVE AS AZIENDA_NOME, a.COLORE FROM PODERE p"
              " JOIN AZIENDA a ON a.ID = p.AZIENDA AND a.ACCOUNT = p.ACCOUNT"
              " WHERE p.ACCOUNT = :ACCOUNT_DEMO AND p.ID IN (:PODERE1, :PODERE2) ORDER BY p.NOME",
       .generator = "GEN_PODERE_ID", .params = poderiDemo},
      {.name = "SQLHardwareDEMO", .conn = DbConn::Demo, .sql = hardwareSQL(":ACCOUNT_DEMO"),
       .generator = "GEN_HARDWARE_ID", .params = demo},
  });
}
