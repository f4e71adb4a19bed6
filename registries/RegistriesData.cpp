/*
 * Supplies the registers' editors with their SQL and with a few values read directly. Most
 * functions only return a statement with :ACCOUNT left open, which the caller binds when opening
 * it; the joins match the account as well as the id, so rows of different accounts never combine.
 * The others run at once on the connection or the shared queries of MDBData, which must exist by
 * then.
 */
#include "RegistriesData.h"

#include <QSqlQuery>

#include "AccountSql.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Session.h"

namespace regdata {

QString AziendeProprieSQL(bool withVat) {
  // The optional column comes after the first two, so ID and NOME_BREVE keep their positions in
  // both forms.
  return QString("SELECT ID, NOME_BREVE") + (withVat ? ", RECUPERO_IVA_ACQ" : "") +
         " FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA' ORDER BY NOME_BREVE";
}

QString AziendeSQL() { return "SELECT ID, NOME, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

QString FornitoriSQL() {
  return "SELECT ID, DENOMINAZIONE FROM ANACLIFOR WHERE ACCOUNT = :ACCOUNT ORDER BY DENOMINAZIONE";
}

QString PoderiSQL() { return "SELECT ID, NOME, AZIENDA, LUOGO FROM PODERE WHERE ACCOUNT = :ACCOUNT ORDER BY NOME"; }

QString AppezzamentiSQL() {
  // The company and the place come from the estate the plot belongs to, so a plot whose estate is
  // not found in the same account is not listed.
  return "SELECT z.ID, z.NOME, p.AZIENDA, p.LUOGO, z.PODERE FROM APPEZZAMENTO z"
         " JOIN PODERE p ON p.ID = z.PODERE AND p.ACCOUNT = z.ACCOUNT"
         " WHERE z.ACCOUNT = :ACCOUNT ORDER BY z.NOME";
}

QString LuoghiSQL() { return "SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"; }

QString LuoghiHardwareSQL() {
  // A place with five devices joins five times; DISTINCT lists it once.
  return "SELECT DISTINCT b.ID, b.NOME FROM HARDWARE a, LUOGO b WHERE a.ACCOUNT = :ACCOUNT AND b.ACCOUNT = a.ACCOUNT"
         " AND a.LUOGO = b.ID ORDER BY b.NOME";
}

QList<std::pair<int, QString>> LuoghiDellAzienda(int azienda) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // Several estates of one company can share a place, hence DISTINCT. Estates without a place drop
  // out in the join, and a company without estates gives an empty list.
  accsql::Prepare(q,
                  "SELECT DISTINCT a.LUOGO, b.NOME FROM PODERE a JOIN LUOGO b ON a.LUOGO = b.ID AND b.ACCOUNT = a.ACCOUNT"
                  " WHERE a.ACCOUNT = :ACCOUNT AND a.AZIENDA = :AZ ORDER BY b.NOME",
                  {{"AZ", azienda}});
  q.Open();
  QList<std::pair<int, QString>> out;
  for (q.First(); !q.Eof(); q.Next()) out.append({q.Fields(0).asInteger(), q.Fields(1).asString()});
  return out;
}

int NuovoId(const QString& generator) {
  // A generator is no account's data: asked of the database directly.
  QSqlQuery g(MDBData->FDConnection.db());
  // An identifier cannot be bound as a parameter, so the name goes through CheckIdent and into the
  // text. RDB$DATABASE has exactly one row, so GEN_ID advances once. Generators stand outside
  // transactions: a number drawn for a record that is never stored is not given back and leaves a
  // gap.
  if (!g.exec("SELECT GEN_ID(" + plat::CheckIdent(generator) + ", 1) FROM RDB$DATABASE") || !g.next())
    throw plat::DbError("Generatore " + generator + " non disponibile");
  return g.value(0).toInt();
}

// The inner query folds the rows of DOCUMENTI_GEST into one per document; MAX takes a total
// repeated on three rows once, where SUM would triple it. Paid instalments are summed per document
// before they are joined, so they add no rows. An invoice of 1000 with 400 paid shows 400 in
// TOT_PAGATO and 600 in TOT_RESIDUO; without payments COALESCE makes it 0 and 1000. Document types
// outside the four listed get null in both columns.
QString DocumentiCliForSQL() {
  return
    "SELECT x.*,"
    " CASE WHEN x.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR')"
    "  THEN COALESCE(p.PAGATO, 0) END AS TOT_PAGATO,"
    " CASE WHEN x.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR')"
    "  THEN x.TOTALE_DOCUMENTO - COALESCE(p.PAGATO, 0) END AS TOT_RESIDUO"
    " FROM (SELECT d.NUMERO_DOC_INTERNO, d.AZIENDA, az.NOME_BREVE AS NOME_AZ, az.COLORE, d.TIPO_DOC,"
    "   d.NUMERO_DOC, d.DATA_DOC,"
    "   MAX(d.TOTALE_IMPONIBILE_DOC) AS TOTALE_IMPONIBILE_DOC, MAX(d.TOTALE_IMPOSTA_DOC) AS TOTALE_IMPOSTA_DOC,"
    "   MAX(d.TOTALE_DOCUMENTO) AS TOTALE_DOCUMENTO, MAX(d.INVIATO_PDF) AS INVIATO_PDF,"
    "   MAX(d.INVIATO_XML) AS INVIATO_XML,"
    "   CASE WHEN COUNT(d.ATTREZZATURA) > 0 THEN 'SI' ELSE 'NO' END AS ATR"
    "  FROM DOCUMENTI_GEST d"
    "  JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT"
    "  LEFT JOIN AZIENDA az ON az.ID = d.AZIENDA AND az.ACCOUNT = d.ACCOUNT"
    "  WHERE d.ACCOUNT = :ACCOUNT AND d.CLI_FOR = :IDCLIFOR"
    "  GROUP BY d.NUMERO_DOC_INTERNO, d.AZIENDA, az.NOME_BREVE, az.COLORE, d.TIPO_DOC, d.NUMERO_DOC, d.DATA_DOC) x"
    " LEFT JOIN (SELECT s.NUMERO_DOC_INTERNO, SUM(s.IMPORTO_RATA) AS PAGATO FROM SCADENZIARIO s"
    "  WHERE s.ACCOUNT = :ACCOUNT AND s.DATA_PAGAMENTO IS NOT NULL GROUP BY s.NUMERO_DOC_INTERNO) p"
    "  ON p.NUMERO_DOC_INTERNO = x.NUMERO_DOC_INTERNO"
    " ORDER BY x.NOME_AZ, x.TIPO_DOC, x.DATA_DOC, x.NUMERO_DOC";
}

// One row per instalment, with its amount in either PAGATO or NON_PAGATO, while the columns ending
// in _DOC repeat the sums of the whole document. Of two instalments of 500 with one paid, the paid
// row has 500 and 0, the other 0 and 500, and both show 500 in PAGATO_DOC and in NON_PAGATO_DOC;
// adding up the _DOC columns over the rows would count them twice. Sorting uses the month's
// number, because the text in MESE would put APR before GEN. The left joins keep instalments
// without a company or payment type.
QString ScadenzeCliForSQL() {
  return
    "SELECT s.*, az.NOME_BREVE AS NOME_AZ, az.COLORE, c.NOME_BREVE AS NOME_CLIFOR, pg.DESCRIZIONE,"
    " (SELECT MAX(d.TOTALE_DOCUMENTO) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = s.ACCOUNT"
    "   AND d.NUMERO_DOC_INTERNO = s.NUMERO_DOC_INTERNO) AS TOTALE_DOCUMENTO,"
    " CAST(CASE EXTRACT(MONTH FROM s.DATA_SCADENZA) WHEN 1 THEN 'GEN' WHEN 2 THEN 'FEB' WHEN 3 THEN 'MAR'"
    "  WHEN 4 THEN 'APR' WHEN 5 THEN 'MAG' WHEN 6 THEN 'GIU' WHEN 7 THEN 'LUG' WHEN 8 THEN 'AGO'"
    "  WHEN 9 THEN 'SET' WHEN 10 THEN 'OTT' WHEN 11 THEN 'NOV' WHEN 12 THEN 'DIC' END AS VARCHAR(3)) AS MESE,"
    " CASE WHEN s.DATA_PAGAMENTO IS NOT NULL THEN s.IMPORTO_RATA ELSE 0 END AS PAGATO,"
    " CASE WHEN s.DATA_PAGAMENTO IS NULL THEN s.IMPORTO_RATA ELSE 0 END AS NON_PAGATO,"
    " (SELECT COALESCE(SUM(s2.IMPORTO_RATA), 0) FROM SCADENZIARIO s2 WHERE s2.ACCOUNT = s.ACCOUNT"
    "   AND s2.NUMERO_DOC_INTERNO = s.NUMERO_DOC_INTERNO AND s2.DATA_PAGAMENTO IS NOT NULL) AS PAGATO_DOC,"
    " (SELECT COALESCE(SUM(s2.IMPORTO_RATA), 0) FROM SCADENZIARIO s2 WHERE s2.ACCOUNT = s.ACCOUNT"
    "   AND s2.NUMERO_DOC_INTERNO = s.NUMERO_DOC_INTERNO AND s2.DATA_PAGAMENTO IS NULL) AS NON_PAGATO_DOC"
    " FROM SCADENZIARIO s"
    " LEFT JOIN AZIENDA az ON az.ID = s.AZIENDA AND az.ACCOUNT = s.ACCOUNT"
    " LEFT JOIN ANACLIFOR c ON c.ID = s.CLI_FOR AND c.ACCOUNT = s.ACCOUNT"
    " LEFT JOIN PAGAMENTI pg ON pg.ID = s.PAGAMENTO AND pg.ACCOUNT = s.ACCOUNT"
    " WHERE s.ACCOUNT = :ACCOUNT AND s.CLI_FOR = :IDCLIFOR"
    " ORDER BY az.NOME_BREVE, s.TIPO_DOC, EXTRACT(YEAR FROM s.DATA_SCADENZA), EXTRACT(MONTH FROM s.DATA_SCADENZA),"
    " c.NOME_BREVE, s.NUMERO_DOC_INTERNO";
}

bool LeggiUtenteApp(int idUtente, UtenteApp& out) {
  plat::DbQuery& u = MDBData->Q("SQLUtenti");
  // The query is closed and opened again so that the login is looked up in freshly read rows. It
  // is a shared query, so its current row changes for its other users too.
  u.Close();
  CustomOpenQuery(u);
  // When the id is not found, out stays as the caller passed it.
  if (!u.Locate("ID_UTENTE_ACC_APP", idUtente)) return false;
  out.attivo = u.FieldByName("ATTIVO").asString();
  out.utente = u.FieldByName("UTENTE_APP").asString();
  out.password = u.FieldByName("PASSWD").asString();
  // A null date becomes an invalid QDate, which DataTesto shows as an empty text.
  out.attivazione = u.FieldByName("DATA_ATTIVAZIONE_APP").value().toDate();
  out.sospensione = u.FieldByName("DATA_SOSPENSIONE_APP").value().toDate();
  out.abilitaMeteo = u.FieldByName("ABILITA_METEO").value().toDate();
  out.abilitaAlert = u.FieldByName("ABILITA_ALERT").value().toDate();
  return true;
}

}  // namespace regdata
