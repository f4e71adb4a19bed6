/*
 * Builds the SQL of two prints, the work register and the planned works, and sends the rows
 * through a report template to the preview or to a PDF. The register joins four sources into rows
 * of one shape, one for each place. The planned works get their conditions from the filter, and
 * PrintLavorazioniProg must bind exactly the parameters that PlannedPrintSQL wrote for the same
 * filter. Ids stored as comma lists are matched in SQL by ListHolds.
 */
#include "LavoPrints.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbQuery.h"
#include "Report.h"

using plat::DbQuery;

namespace {

// An element of a comma list of ids ("0007,0012", "7", quoted) equal to the id column.
QString ListHolds(const QString& list, const QString& id) {
  // Commas are put around both the cleaned list and the id, so that 7 does not match inside 17.
  // The list "0007,0012" becomes ,0007,0012, and id 12 is found as ,0012, while a list of plain
  // "7" is found by the second LIKE. A null list becomes two commas and holds no id. Both
  // arguments are pasted in as SQL, so they must be column names or expressions, not values.
  const QString l = "(',' || REPLACE(REPLACE(COALESCE(" + list + ", ''), ' ', ''), '\"', '') || ',')";
  return "(" + l + " LIKE '%,' || LPAD(" + id + ", 4, '0') || ',%' OR " + l + " LIKE '%,' || " + id + " || ',%')";
}

// The column order and the casts must agree with the other branches of the union in SQLRegistro.
// The join on ListHolds gives one row for each place: a row with places 0007,0012 comes out twice.
// A work type whose REGISTRO_LAVO is null counts as kept in the register. extra is appended to the
// WHERE, so it must begin with AND.
QString Branch(const QString& table, const QString& day, const QString& extra) {
  return "SELECT R.ACCOUNT, R.AZIENDA, AD.NOME_BREVE AS NOME_AZ_DOVE, L.ID AS LUOGHI_IDS, L.NOME_BREVE, R.TIPOLAVO,"
         " T.NOME AS NOME_LAVO, T.TIPO_LAVORAZIONE, " + day + " AS DATA, CAST('" +
         (table == "ORE_OPERATORI" ? "OPERATORI" : "TERZISTI") +
         "' AS VARCHAR(16)) AS FONTE"
         " FROM " + table + " R JOIN TIPOLAVO T ON T.ID = R.TIPOLAVO AND T.ACCOUNT = R.ACCOUNT"
         " JOIN AZIENDA AD ON AD.ID = R.AZIENDA AND AD.ACCOUNT = R.ACCOUNT JOIN LUOGO L ON L.ACCOUNT = R.ACCOUNT AND " +
         ListHolds("R.LUOGHI_IDS", "L.ID") +
         " WHERE R.ACCOUNT = :ACCOUNT AND R.AZIENDA = :AZIENDA AND " + day + " BETWEEN :DADATA AND :ADATA" + extra +
         " AND (T.REGISTRO_LAVO = 'TRUE' OR T.REGISTRO_LAVO IS NULL)";
}

bool Output(plat::Report& r, const QString& pdf) { return pdf.isEmpty() ? r.Preview() : r.PrintToPdf(pdf); }

}  // namespace

// Type 101 comes only from the TRATTAMENTI branch; the others leave it out so that it is not
// listed again under another source. UNION drops equal rows: two operators on the same work, place
// and day give one line. An EVENTO row is taken when the company has an estate in its place, and
// its time of day is cut off so that the last day counts in full. Places whose planted area, over
// all the account's plots, is 100 or less are left out. Within a place the newest day comes first.
QString SQLRegistro() {
  return "SELECT * FROM (" + Branch("ORE_OPERATORI", "R.DATA", " AND R.TIPOLAVO NOT IN (101, 950, 951, 952)") +
         " UNION " + Branch("LAVORAZIONI", "R.DATA_ESEC_PREVISTA", " AND R.TIPOLAVO <> 101") +
         " UNION SELECT R.ACCOUNT, R.AZIENDA_ID, AD.NOME_BREVE, L.ID, L.NOME_BREVE, 101,"
         " CAST('TRATTAMENTO' AS VARCHAR(128)), CAST('MECCANICA' AS VARCHAR(16)), R.DATA_QDC,"
         " CAST('TRATTAMENTI' AS VARCHAR(16))"
         " FROM TRATTAMENTI R JOIN AZIENDA AD ON AD.ID = R.AZIENDA_ID AND AD.ACCOUNT = R.ACCOUNT"
         " JOIN LUOGO L ON L.ACCOUNT = R.ACCOUNT AND " +
         ListHolds("R.LUOGHI_IDS", "L.ID") +
         " WHERE R.ACCOUNT = :ACCOUNT AND R.AZIENDA_ID = :AZIENDA AND R.DATA_QDC BETWEEN :DADATA AND :ADATA"
         " UNION SELECT E.ACCOUNT, AD.ID, AD.NOME_BREVE, L.ID, L.NOME_BREVE, E.TIPO_LAVORAZIONE, T.NOME,"
         " T.TIPO_LAVORAZIONE, CAST(E.DATA_EVENTO AS DATE), CAST('EVENTI DA IMP.' AS VARCHAR(16))"
         " FROM EVENTO E JOIN TIPOLAVO T ON T.ID = E.TIPO_LAVORAZIONE AND T.ACCOUNT = E.ACCOUNT"
         " JOIN LUOGO L ON L.ID = E.LUOGO AND L.ACCOUNT = E.ACCOUNT"
         " JOIN AZIENDA AD ON AD.ID = :AZIENDA AND AD.ACCOUNT = E.ACCOUNT"
         " WHERE E.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM PODERE P WHERE P.ACCOUNT = E.ACCOUNT"
         " AND P.LUOGO = E.LUOGO AND P.AZIENDA = :AZIENDA)"
         " AND CAST(E.DATA_EVENTO AS DATE) BETWEEN :DADATA AND :ADATA AND E.TIPO_EVENTO IN (900, 901)"
         " AND E.DATA_LAVORAZIONE IS NULL AND E.DATA_ELIMINAZIONE IS NULL"
         " AND E.TIPO_LAVORAZIONE NOT IN (101, 950, 951, 952)"
         " AND (T.REGISTRO_LAVO = 'TRUE' OR T.REGISTRO_LAVO IS NULL)"
         ") X WHERE (SELECT COALESCE(SUM(A.SUPERFICIE_VITATA), 0) FROM APPEZZAMENTO A WHERE A.ACCOUNT = X.ACCOUNT"
         " AND A.LUOGO = X.LUOGHI_IDS) > 100"
         " ORDER BY 1, 2, 3, 4, 5, 9 DESC, 6, 7, 8";
}

// The queries are declared before the report, so they are destroyed after it and its pipelines
// never point to a dead query. False also means that the template could not be loaded.
bool PrintRegistroLavorazioni(int azienda, const QDate& daData, const QDate& aData, const QString& pdf) {
  DbQuery SQLAziUnion(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(SQLAziUnion, "SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :AZIENDA",
                  {{"AZIENDA", azienda}});
  SQLAziUnion.Open();
  DbQuery SQLLuoghiUnion(&MDBData->FDConnection, &MDBData->FDTransaction);
  // One row for each place and crop, with the area of this company's plots only; a place with two
  // such crops gives two rows. The period plays no part here.
  accsql::Prepare(
      SQLLuoghiUnion,
      "SELECT A.AZIENDA, L.NOME, L.NOME_BREVE, L.INDIRIZZO, L.CAP, L.LOCALITA, L.PROVINCIA, C.NOME AS COLTURA,"
      " SUM(A.SUPERFICIE_VITATA) AS SUPERFICIE_VITATA FROM APPEZZAMENTO A"
      " JOIN LUOGO L ON L.ID = A.LUOGO AND L.ACCOUNT = A.ACCOUNT"
      " JOIN TIPO_COLTURA C ON C.ID = A.TIPO_COLTURA AND C.ACCOUNT = A.ACCOUNT AND C.TRATTAMENTI = 'TRUE'"
      " WHERE A.ACCOUNT = :ACCOUNT AND A.AZIENDA = :AZIENDA AND A.SUPERFICIE_VITATA > 0"
      " GROUP BY A.AZIENDA, L.NOME, L.NOME_BREVE, L.INDIRIZZO, L.CAP, L.LOCALITA, L.PROVINCIA, C.NOME",
      {{"AZIENDA", azienda}});
  SQLLuoghiUnion.Open();
  DbQuery registro(&MDBData->FDConnection, &MDBData->FDTransaction);
  // A year's work: read forward by the print, never held.
  accsql::Prepare(registro, SQLRegistro(), {{"AZIENDA", azienda}, {"DADATA", daData}, {"ADATA", aData}});
  plat::Report ppRegistro;
  if (!ppRegistro.LoadTemplate("Reports\\Lavorazioni.rtm")) return false;
  ppRegistro.StreamPipeline("dbpRegistro", &registro);
  ppRegistro.SetPipeline("dbpAziUnion", &SQLAziUnion);
  ppRegistro.SetPipeline("dbpLuoghiUnion", &SQLLuoghiUnion);
  return Output(ppRegistro, pdf);
}

// The joins on id lists multiply the rows: a day with two operators and two implements gives four.
// A day with no matching operator is left out, while a missing implement or tractor leaves its
// name blank. New columns belong at the end of the list, because the ORDER BY counts positions.
QString PlannedPrintSQL(const QString& mode, const lavo::PlanFilter& f) {
  QString sql =
      "SELECT DISTINCT R.DATA_INS AS DATA_INIZIO, R.DATA_FINE, R.GG_PREV, R.DATA_ESEC_PREVISTA,"
      " R.AZIENDA_CHE_ESEGUE, AC.NOME_BREVE AS NOME_AZ_ESEGUE, R.OPERATORE_IDS, R.AZIENDA AS AZIENDA_DOVE,"
      " AD.NOME_BREVE AS NOME_AZ_DOVE, UPPER(O.NOME) || ' ' || O.COGNOME AS NOME_OPERATORE,"
      " T.NOME AS NOME_LAVORAZIONE, T.TIPO_LAVORAZIONE AS MECC_O_MAN, R.NOME_PODERI, R.NOTE,"
      " ATR.DESCRIZIONE AS NOME_ATR, COALESCE(TR.TARGA, '') || ' ' || COALESCE(TR.DESCRIZIONE, '') AS NOME_TRATTRICE,"
      " O.NOME AS NOME_OP_ORDINE, T.ID AS TIPOLAVO"
      " FROM LAVORAZIONI_PROG R JOIN TIPOLAVO T ON T.ID = R.TIPOLAVO AND T.ACCOUNT = R.ACCOUNT"
      " JOIN AZIENDA AD ON AD.ID = R.AZIENDA AND AD.ACCOUNT = R.ACCOUNT"
      " JOIN AZIENDA AC ON AC.ID = R.AZIENDA_CHE_ESEGUE AND AC.ACCOUNT = R.ACCOUNT"
      " JOIN OPERATORI O ON O.ACCOUNT = R.ACCOUNT AND " + ListHolds("R.OPERATORE_IDS", "O.ID") +
      " LEFT JOIN ATTREZZATURE ATR ON ATR.ACCOUNT = R.ACCOUNT AND " + ListHolds("R.ATTREZZATURA_IDS", "ATR.ID") +
      " LEFT JOIN ATTREZZATURE TR ON TR.ACCOUNT = R.ACCOUNT AND " + ListHolds("R.TRATTRICE_IDS", "TR.ID") +
      " WHERE R.ACCOUNT = :ACCOUNT AND R.DATA_ESEC_PREVISTA BETWEEN :DADATA AND :ADATA";
  // A choice of 0 adds neither the condition nor its parameter.
  if (f.tipoLavo) sql += " AND R.TIPOLAVO = :TIPOLAVO";
  if (f.aziendaChe) sql += " AND R.AZIENDA_CHE_ESEGUE = :CHE";
  if (f.aziendaDove) sql += " AND R.AZIENDA = :DOVE";
  if (f.placeId) {
    const QString col = f.placeKind == "Luogo" ? "R.LUOGHI_IDS" : f.placeKind == "Podere" ? "R.PODERI_IDS"
                        : f.placeKind == "Appezzamento" ? "R.APPEZZAMENTI_IDS" : QString();
    // An unknown kind of place adds no condition, and the statement then has no PLACE parameter.
    // The cast gives the parameter a type, which it would lack inside the text functions of
    // ListHolds.
    if (!col.isEmpty()) sql += " AND " + ListHolds(col, "CAST(:PLACE AS INTEGER)");
  }
  // By position (the list is distinct): 17 operator's name, 10 its full name (two
  // operators of the same name stay apart), 8 company where, 4 day, 18 work type, 5 executing company.
  sql += mode == "PER DIPENDENTE" ? " ORDER BY 17, 10, 8, 4, 18" : " ORDER BY 5, 8, 4, 17, 18";
  return sql;
}

bool PrintLavorazioniProg(const QString& mode, const lavo::PlanFilter& f, const QString& pdf) {
  // The query belongs to MDBReport and is shared, so it is closed before its text is replaced.
  DbQuery& q = MDBReport->Q("SQLLavorazioni");
  q.Close();
  QVariantMap params{{"DADATA", f.from}, {"ADATA", f.to}};
  if (f.tipoLavo) params.insert("TIPOLAVO", f.tipoLavo);
  if (f.aziendaChe) params.insert("CHE", f.aziendaChe);
  if (f.aziendaDove) params.insert("DOVE", f.aziendaDove);
  accsql::Prepare(q, PlannedPrintSQL(mode, f), params);
  // PLACE is looked up instead of put in the map, since it exists only when the kind of place was
  // recognised.
  if (plat::DbParam* p = q.FindParam("PLACE")) p->setAsInteger(f.placeId);
  q.Open();
  if (!MDBReport->LoadTemplate("ppLavorazioni",
                               mode == "PER DIPENDENTE" ? "LavorazioniProgDIP.rtm" : "LavorazioniProg.rtm"))
    return false;
  return Output(MDBReport->report("ppLavorazioni"), pdf);
}

// The empty filter leaves just the account and period conditions, so the registered statement has
// the same columns as any later print.
void RegisterWorkPrintQueries() {
  // The planned-work prints replace it with their own choices.
  RegisterReportQueryDecls({{.name = "SQLLavorazioni", .sql = PlannedPrintSQL("PER AZIENDA", {})}});
}
