/*
 * Supplies the harvest window with its database reads, every one limited to a single account.
 * Functions ending in SQL only return statement text, which the caller prepares, binds and opens;
 * apart from the rows list, that text selects an id first and the label to show second. The
 * remaining functions run their own query on the shared MDBData connection and hand back plain
 * values, so no cursor outlives the call. ACCOUNT is never bound here: statements run in this code
 * go through accsql::Prepare before their other parameters are set.
 */
#include "RaccoltaData.h"

#include "AccountSql.h"
#include "DBData.h"
#include "DbQuery.h"

using plat::DbQuery;

namespace harvest {

QString AziendeSQL() { return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"; }

// The inner join keeps only crops that some specification names, and DISTINCT folds a crop with
// several specifications into one entry. Matching ACCOUNT as well as the id keeps another
// account's crop out.
QString ColtureDisciplinariSQL() {
  return "SELECT DISTINCT t.ID, t.NOME FROM DISCIPLINARE d JOIN TIPO_COLTURA t ON t.ID = d.TIPO_COLTURA"
         " AND t.ACCOUNT = d.ACCOUNT WHERE d.ACCOUNT = :ACCOUNT ORDER BY 2";
}

QString VarietaDisciplinariSQL() {
  return "SELECT DISTINCT v.ID, v.NOME_VARIETA FROM DISCIPLINARE d JOIN VARIETA_COLTURA v ON v.ID = d.VARIETA_COLTURA"
         " AND v.ACCOUNT = d.ACCOUNT WHERE d.ACCOUNT = :ACCOUNT ORDER BY 2";
}

// P0, the year, exists only in the ofYear text, so bind it only when true was passed.
QString DisciplinariSQL(bool ofYear) {
  return ofYear ? "SELECT ID, NOME FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT AND ANNO_DISCIPLINARE = :P0 ORDER BY NOME"
                : "SELECT ID, NOME FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT ORDER BY NOME";
}

QString DisciplinariRaccoltaSQL() {
  return "SELECT DISTINCT d.ID, d.NOME FROM RACCOLTA r JOIN DISCIPLINARE d ON d.ID = r.DISCIPLINARE"
         " AND d.ACCOUNT = r.ACCOUNT WHERE r.ACCOUNT = :ACCOUNT ORDER BY 2";
}

QString DestinatariRaccoltaSQL() {
  return "SELECT DISTINCT x.ID, x.NOME_BREVE FROM RACCOLTA r JOIN ANACLIFOR x ON x.ID = r.DESTINATARIO_PRODOTTO"
         " AND x.ACCOUNT = r.ACCOUNT WHERE r.ACCOUNT = :ACCOUNT ORDER BY 2";
}

// Plots decide which places appear: one needs more than 10 of planted area on a single plot, so
// exactly 10 does not count and two plots of 6 are not added up. The label is NOME with a company
// and NOME_BREVE without.
QString LuoghiVitatiSQL(bool ofCompany) {
  return ofCompany
             ? "SELECT DISTINCT l.ID, l.NOME FROM LUOGO l JOIN APPEZZAMENTO a ON a.LUOGO = l.ID AND a.ACCOUNT = l.ACCOUNT"
               " WHERE l.ACCOUNT = :ACCOUNT AND a.SUPERFICIE_VITATA > 10 AND a.AZIENDA = :P0 ORDER BY 2"
             : "SELECT DISTINCT l.ID, l.NOME_BREVE FROM LUOGO l JOIN APPEZZAMENTO a ON a.LUOGO = l.ID"
               " AND a.ACCOUNT = l.ACCOUNT WHERE l.ACCOUNT = :ACCOUNT AND a.SUPERFICIE_VITATA > 10 ORDER BY 2";
}

// The year is taken from the document date, whereas the rows list filters on ANNO_DISCIPLINARE. A
// destinatario of 0 or less means every recipient.
QStringList NumeriDocRaccolta(int anno, int destinatario) {
  DbQuery q(&MDBData->FDConnection, nullptr);
  accsql::Prepare(q,
                  QString("SELECT DISTINCT NUMERO_DOC FROM RACCOLTA WHERE ACCOUNT = :ACCOUNT"
                          " AND EXTRACT(YEAR FROM DATA_DOC) = :ANNO AND NUMERO_DOC IS NOT NULL") +
                      (destinatario > 0 ? " AND DESTINATARIO_PRODOTTO = :DEST" : "") + " ORDER BY 1");
  q.ParamByName("ANNO").setAsInteger(anno);
  // Must repeat the test used to build the text, since DEST is a parameter only when that clause
  // was added.
  if (destinatario > 0) q.ParamByName("DEST").setAsInteger(destinatario);
  q.Open();
  QStringList numeri;
  for (q.First(); !q.Eof(); q.Next()) numeri << q.Fields(0).asString().trimmed();
  return numeri;
}

QString AnaclifoBreviSQL() { return "SELECT ID, NOME_BREVE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"; }

QString DestinatariSQL() { return "SELECT ID, DENOMINAZIONE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY DENOMINAZIONE"; }

QString TipiColturaSQL() { return "SELECT ID, NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

QString VarietaDiColturaSQL() {
  return "SELECT ID, NOME_VARIETA FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :P0"
         " ORDER BY NOME_VARIETA";
}

// A missing year makes the concatenation NULL, which COALESCE turns into an empty suffix: year
// 2023 gives "Name 2023", no year gives just "Name". Equal names list the newest year first.
QString DisciplinariDiVarietaSQL() {
  // Every year's specification of the variety is offered: the year reads
  // beside the name, or two years' specifications of one name look alike.
  return "SELECT ID, TRIM(NOME) || COALESCE(' ' || ANNO_DISCIPLINARE, '') FROM DISCIPLINARE"
         " WHERE ACCOUNT = :ACCOUNT AND VARIETA_COLTURA = :P0 ORDER BY NOME, ANNO_DISCIPLINARE DESC";
}

// Left joins keep a harvest row whose recipient, specification, variety or place has no match; its
// name column is then NULL. ANNO is always required, RAG only with byDocument.
QString RigheRaccoltaSQL(bool byDocument) {
  return QString("SELECT r.*, x.DENOMINAZIONE AS NOME_DESTINATARIO, d.NOME AS NOME_DISCIPLINARE, v.NOME_VARIETA,"
                 " l.NOME_BREVE AS NOME_LUOGO FROM RACCOLTA r"
                 " LEFT JOIN ANACLIFOR x ON x.ID = r.DESTINATARIO_PRODOTTO AND x.ACCOUNT = r.ACCOUNT"
                 " LEFT JOIN DISCIPLINARE d ON d.ID = r.DISCIPLINARE AND d.ACCOUNT = r.ACCOUNT"
                 " LEFT JOIN VARIETA_COLTURA v ON v.ID = r.VARIETA_COLTURA AND v.ACCOUNT = r.ACCOUNT"
                 " LEFT JOIN LUOGO l ON l.ID = CAST(r.LUOGHI_IDS AS INTEGER) AND l.ACCOUNT = r.ACCOUNT"
                 " WHERE r.ACCOUNT = :ACCOUNT AND r.ANNO_DISCIPLINARE = :ANNO") +
         (byDocument ? " AND r.RAGGRUPPAMENTO = :RAG" : "") + " ORDER BY r.ID";
}

IdNames TipiColtura() {
  DbQuery t(&MDBData->FDConnection, nullptr);
  accsql::Prepare(t, "SELECT ID, NOME FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME");
  t.Open();
  IdNames out;
  for (t.First(); !t.Eof(); t.Next()) out.append({t.Fields(0).asInteger(), t.Fields(1).asString()});
  return out;
}

IdNames VarietaColtura(int tipoColtura) {
  DbQuery v(&MDBData->FDConnection, nullptr);
  accsql::Prepare(v,
                  "SELECT ID, NOME_VARIETA FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TC"
                  " ORDER BY NOME_VARIETA");
  v.ParamByName("TC").setAsInteger(tipoColtura);
  v.Open();
  IdNames out;
  for (v.First(); !v.Eof(); v.Next()) out.append({v.Fields(0).asInteger(), v.Fields(1).asString()});
  return out;
}

// RDB$DATABASE holds exactly one row, so the two subselects always yield one result row. An id
// without a match leaves its own column NULL and does not lose the other name, as a join would.
std::pair<QString, QString> NomiColturaVarieta(const QVariant& tipoColtura, const QVariant& varieta) {
  DbQuery names(&MDBData->FDConnection, nullptr);
  accsql::Prepare(
      names,
      "SELECT (SELECT NOME FROM TIPO_COLTURA WHERE ID = :TC AND ACCOUNT = :ACCOUNT),"
      " (SELECT NOME_VARIETA FROM VARIETA_COLTURA WHERE ID = :VAR AND ACCOUNT = :ACCOUNT) FROM RDB$DATABASE");
  names.ParamByName("TC").setValue(tipoColtura);
  names.ParamByName("VAR").setValue(varieta);
  names.Open();
  return {names.Fields(0).asString(), names.Fields(1).asString()};
}

}  // namespace harvest
