/*
 * Computes product stock from document lines, treatments and app withdrawals not yet imported, and
 * opens the ledger, print and stock queries built on it; planned treatments are set against
 * MOVI_PRODOTTI instead. The SQL builders return text whose optional parameters depend on their
 * flags, so an opener must pass a flag and bind its parameter together. The remaining functions
 * change data: they delete products, crop rules and limits, state limits and run two realignments.
 * The product delete and the realignments write inside an AtomicWork, which they leave without
 * commit when there is nothing to do or a check refuses.
 */
#include "Magazzino.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "EditedRows.h"
#include "RigheLette.h"
#include "FitofarmaciRows.h"
#include "Guard.h"
#include "LimitiRows.h"
#include "MagazzinoRules.h"
#include "Messages.h"
#include "OpzioniRows.h"
#include "RowCheck.h"
#include "StockMoveRows.h"
#include "VCLEdit.h"

using plat::DbQuery;

namespace {

// Text that is no whole number becomes -1 and is bound like any other id: " 12 " gives 12, while
// an empty text or "abc" gives -1. Callers that treat a blank as "no filter" must therefore test
// for it before they come here.
int idOf(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? v : -1;
}

// A company condition on a column, or nothing for every warehouse.
QString azCond(bool perAzienda, const QString& col) { return perAzienda ? " AND " + col + " = :AZIENDA" : QString(); }

// Every movement of the kind's products dated dateOp :param as rows PID, C
// (loads), S (unloads, treatments and app withdrawals); with one product or
// one company when asked. Order lines never move stock.
QString flussi(const MagKind& k, const QString& dateOp, const QString& param, bool perAzienda, bool unProdotto) {
  // Even with no single product asked, the column must be non-null: that is what keeps lines of
  // the other kind of product, or of no product, out of the sums.
  const QString prod = unProdotto ? " = :ID" : " IS NOT NULL";
  // UNION ALL is needed, as a plain UNION would merge two equal movements of one day into one. App
  // events count while both TP_IMPORTATO and DATA_ELIMINAZIONE are null. Their company is read
  // from the user who made them, so UTENTE is joined only when a company is asked.
  return "SELECT d." + k.docCol + " AS PID,"
         " CAST(CASE WHEN d.AZIONE = '+ CARICO' THEN d.QUANTITA_ART ELSE 0 END AS DOUBLE PRECISION) AS C,"
         " CAST(CASE WHEN d.AZIONE = '- SCARICO' THEN d.QUANTITA_ART ELSE 0 END AS DOUBLE PRECISION) AS S"
         " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT AND d." + k.docCol + prod +
         " AND d.AZIONE IN ('+ CARICO', '- SCARICO') AND d.DATA_DOC " + dateOp + " :" + param +
         azCond(perAzienda, "d.AZIENDA") + " UNION ALL SELECT t." + k.rowCol +
         ", 0, t.QTA_TOT FROM TRATTAMENTI t WHERE t.ACCOUNT = :ACCOUNT AND t." + k.rowCol + prod + " AND t.DATA " +
         dateOp + " :" + param + azCond(perAzienda, "t.AZIENDA_CHE_SCARICA") + " UNION ALL SELECT e." + k.rowCol +
         ", 0, e.QUANTITA FROM EVENTO e" + (perAzienda ? " JOIN UTENTE u ON u.ID = e.UTENTE"
         " AND u.ACCOUNT = e.ACCOUNT" : "") +
         " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701 AND e." + k.rowCol + prod +
         " AND e.TP_IMPORTATO IS NULL AND e.DATA_ELIMINAZIONE IS NULL AND CAST(e.DATA_EVENTO AS DATE) " + dateOp +
         " :" + param + azCond(perAzienda, "u.AZIENDA");
}

// Every product of the account with its movements, to be grouped by product:
// a zero row per product keeps those that never moved. Joined to the product
// by its key, the sums take one pass over the movements.
QString perProdotto(const MagKind& k, const QString& dateOp, const QString& param, bool perAzienda,
                    bool unProdotto) {
  // A product with a load of 10 and a withdrawal of 4 gives the rows (0, 0), (10, 0) and (0, 4),
  // which the caller sums to C 10 and S 4. One that never moved gives just (0, 0), so its sums are
  // 0 and not null.
  return "(SELECT p0.ID AS PID, CAST(0 AS DOUBLE PRECISION) AS C, CAST(0 AS DOUBLE PRECISION) AS S FROM " + k.table +
         " p0 WHERE p0.ACCOUNT = :ACCOUNT" + (unProdotto ? " AND p0.ID = :ID" : "") + " UNION ALL " +
         flussi(k, dateOp, param, perAzienda, unProdotto) + ")";
}

// These casts give the branches of a UNION the same column types. kA puts the quotes itself and
// takes a bare text such as + CARICO; the others take an SQL expression, so a literal given to
// them must bring its own quotes, as 'TOT' does below.
const char* const kD = "CAST(%1 AS DATE)";
const char* const kA = "CAST('%1' AS VARCHAR(20))";
const char* const kU = "CAST(%1 AS VARCHAR(16))";
const char* const kQ = "CAST(%1 AS DOUBLE PRECISION)";

// azCond leaves :AZIENDA out of the text when every warehouse is asked, so the parameter is looked
// for before it is bound.
void bindAzienda(DbQuery& q, const QString& azienda) {
  if (q.hasParam("AZIENDA")) q.ParamByName("AZIENDA").setAsInteger(idOf(azienda));
}

}  // namespace

// One pass over the product's movements up to the later of the day and the
// year's start: those before the year fold into the opening row, the year's
// into a row per day, kind and unit; the current stock is the window sum of
// every part dated up to the day, plus the initial stock.
QString LedgerSQL(bool fito, bool perAzienda) {
  const MagKind k = MagKindOf(fito);
  const QString prima = "CAST(%1 AS DATE) < :INIZIO";
  // One movement: its row (the opening row before the year), signed
  // quantity Q and its part T of the current stock.
  auto mov = [&](const QString& data, const QString& azione, const QString& um, const QString& qta) {
    const QString p = QString(prima).arg(data);
    // With :INIZIO at 1 January 2024, a load of 5 dated 10 November 2023 becomes a row of 1
    // January, "+ MAGAZZINO INI", with no unit, and so falls into one group with the other earlier
    // movements. Q is kept whatever the day, while T is null for a movement after :FINE, which
    // leaves it out of the current stock.
    return "SELECT " + QString(kD).arg("CASE WHEN " + p + " THEN :INIZIO ELSE " + data + " END") + " AS DATA_DOC, " +
           "CASE WHEN " + p + " THEN " + QString(kA).arg("+ MAGAZZINO INI") + " ELSE " + azione + " END AS AZIONE, " +
           "CASE WHEN " + p + " THEN " + QString(kU).arg("NULL") + " ELSE " + QString(kU).arg(um) + " END AS UM, " +
           qta + " AS Q, CASE WHEN CAST(" + data + " AS DATE) <= :FINE THEN " + qta + " END AS T," +
           " CAST(NULL AS VARCHAR(16)) AS PUM, 0 AS A";
  };
  // The first condition matters when :FINE lies before the year's start: movements between the two
  // dates still belong to the opening row, though their T is null and the current stock leaves
  // them out.
  auto finoA = [](const QString& data) {
    return " AND (CAST(" + data + " AS DATE) < :INIZIO OR CAST(" + data + " AS DATE) <= :FINE)";
  };
  // The ledger's load label differs from the stored action: '+ CARICO' in a document is shown as
  // '+ CARICO DOC.', so the CASE below compares with the stored text and returns this one.
  const QString caricoDoc = QString(kA).arg("+ CARICO DOC.");
  const QString scaricoDoc = QString(kA).arg("- SCARICO");
  QString x;
  // The product's own rows: the initial stock, the opening row even with no
  // movement, the current stock.
  auto fisso = [&](const QString& data, const QString& azione, const QString& um, const QString& qta) {
    // T repeats Q, which is how the initial stock enters the current stock. A = 1 marks a row that
    // comes from the product itself, against 0 for a movement, and PUM carries the product's unit
    // for the outer query to hand to the opening rows.
    return "SELECT " + QString(kD).arg(data) + " AS DATA_DOC, " + QString(kA).arg(azione) + " AS AZIONE, " +
           QString(kU).arg(um) + " AS UM, " + qta + " AS Q, " + qta + " AS T, CAST(p." + k.um +
           " AS VARCHAR(16)) AS PUM, 1 AS A FROM " + k.table +
           " p WHERE p.ACCOUNT = :ACCOUNT AND p.ID = :ID";
  };
  x += fisso(":INIZIO", "+ GIACENZA INI", "NULL", "COALESCE(p.GIACENZA_INIZIALE, 0)");
  // Its unit must be NULL like that of the folded movements: GROUP BY puts nulls together, so this
  // zero row and the movements before the year end up as one opening row.
  x += " UNION ALL " + fisso(":INIZIO", "+ MAGAZZINO INI", "NULL", "0");
  // The label's leading space is part of the value: the outer query compares with exactly this
  // text to replace the 0 with the window sum.
  x += " UNION ALL " + fisso(":FINE_ANNO", " GIACENZA ATTUALE", "'TOT'", "0");
  x += " UNION ALL " +
       mov("d.DATA_DOC", "CASE WHEN d.AZIONE = '+ CARICO' THEN " + caricoDoc + " ELSE " + scaricoDoc + " END",
           "d.UM", "CASE WHEN d.AZIONE = '+ CARICO' THEN d.QUANTITA_ART ELSE -d.QUANTITA_ART END") +
       " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT AND d." + k.docCol +
       " = :ID AND d.AZIONE IN ('+ CARICO', '- SCARICO')" + finoA("d.DATA_DOC") + azCond(perAzienda, "d.AZIENDA");
  // Loads are positive and withdrawals negative in Q, so one SUM gives the balance without looking
  // at the action again.
  x += " UNION ALL " + mov("t.DATA", QString(kA).arg("- SCARICO TRAT."), "t.UM", "-t.QTA_TOT") +
       " FROM TRATTAMENTI t WHERE t.ACCOUNT = :ACCOUNT AND t." + k.rowCol + " = :ID" + finoA("t.DATA") +
       azCond(perAzienda, "t.AZIENDA_CHE_SCARICA");
  // The unit comes from the product, joined as pe, since no unit is read from the event.
  x += " UNION ALL " + mov("e.DATA_EVENTO", QString(kA).arg("- DA APP NON IMP"), "pe." + k.um, "-e.QUANTITA") +
       " FROM EVENTO e JOIN " + k.table + " pe ON pe.ID = e." + k.rowCol + " AND pe.ACCOUNT = e.ACCOUNT" +
       (perAzienda ? " JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT" : "") +
       " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701 AND e." + k.rowCol +
       " = :ID AND e.TP_IMPORTATO IS NULL AND e.DATA_ELIMINAZIONE IS NULL" + finoA("e.DATA_EVENTO") +
       azCond(perAzienda, "u.AZIENDA");
  // Traced with an initial stock of 10, a load of 5 before the year and a withdrawal of 3 within
  // it, before :FINE: the groups carry T of 10, 5 and -3, the current row adds 0, and the window
  // sum shows 12. SUM skips null T, so a later movement is listed without changing that 12. SUM(A)
  // is above 0 on the opening row when the product's own zero row is in it, which the final WHERE
  // relies on.
  const QString g = "SELECT x.DATA_DOC, x.AZIONE, x.UM, SUM(x.Q) AS Q, SUM(x.T) AS T, MAX(x.PUM) AS PUM,"
                    " SUM(x.A) AS A FROM (" + x + ") x GROUP BY x.DATA_DOC, x.AZIONE, x.UM";
  // The opening rows carry the product's unit; without the product there is
  // no opening or current row.
  return "SELECT g.DATA_DOC, g.AZIONE, CAST(CASE WHEN g.AZIONE IN ('+ GIACENZA INI', '+ MAGAZZINO INI')"
         " THEN MAX(g.PUM) OVER () ELSE g.UM END AS VARCHAR(16)) AS UM,"
         " CAST(CASE WHEN g.AZIONE = ' GIACENZA ATTUALE' THEN SUM(g.T) OVER () ELSE g.Q END AS DOUBLE PRECISION)"
         " AS QTA FROM (" + g + ") g WHERE g.A > 0 OR g.AZIONE <> '+ MAGAZZINO INI' ORDER BY 1 DESC, 2";
}

// fino sets the day of the current stock, while anno sets the opening day and the date of the
// current-stock row. A blank azienda selects the query for every warehouse.
void movimentiMag(DbQuery& q, bool fito, const QString& id, const QString& azienda, int anno,
                  const QDateTime& fino) {
  const bool perAzienda = !azienda.trimmed().isEmpty();
  accsql::Prepare(q, LedgerSQL(fito, perAzienda));
  q.ParamByName("ID").setAsInteger(idOf(id));
  q.ParamByName("INIZIO").setAsDate(MagInizioAnno(anno));
  q.ParamByName("FINE").setAsDate(fino.date());
  q.ParamByName("FINE_ANNO").setAsDate(MagFineAnno(anno));
  bindAzienda(q, azienda);
  q.Open();
}

QString MovimentiStampaSQL(bool fito, bool unProdotto, bool perAzienda) {
  const MagKind k = MagKindOf(fito);
  const QString prodotti = " WHERE p.ACCOUNT = :ACCOUNT" + QString(unProdotto ? " AND p.ID = :ID" : "");
  // Every branch of the print goes through this one select, which keeps column order and types
  // equal; the ORDER BY by position at the end depends on that. The parentheses around qta matter
  // for the opening row: with C 10, S 4 and cost 2, (10 - 4) * 2 is 12, while without them 10 - 4
  // * 2 would be 2. COSTO stands outside the sums, so each grouped branch must name it in its
  // GROUP BY.
  auto sel = [&](const QString& che, const QString& dove, const QString& data, const QString& azione,
                 const QString& um, const QString& qta) {
    return "SELECT p.ID AS ID_PRODOTTO, CAST(p.DESCRIZIONE AS VARCHAR(128)) AS PRODOTTO, CAST(" + che +
           " AS VARCHAR(40)) AS NOME_AZIENDA_CHE, CAST(" + dove + " AS VARCHAR(40)) AS NOME_AZIENDA_DOVE, " +
           QString(kD).arg(data) + " AS DATA_DOC, " + QString(kA).arg(azione) + " AS AZIONE, " +
           QString(kU).arg(um) + " AS UM, " + QString(kQ).arg(qta) + " AS QTA, " +
           QString(kQ).arg("(" + qta + ") * p.COSTO") + " AS COSTO_EURO";
  };
  const QString nul = "NULL";
  QString s;
  s += sel(nul, nul, ":INIZIO", "+ GIACENZA INI", "p." + k.um, "COALESCE(p.GIACENZA_INIZIALE, 0)") + " FROM " +
       k.table + " p" + prodotti;
  // Strictly before :INIZIO, because the year's movements follow as rows of their own from that
  // day on. The zero rows of perProdotto give an opening row also to a product with no earlier
  // movement.
  s += " UNION ALL " + sel(nul, nul, ":INIZIO", "+ MAGAZZINO INI", "p." + k.um, "SUM(x.C) - SUM(x.S)") + " FROM " +
       perProdotto(k, "<", "INIZIO", perAzienda, unProdotto) + " x JOIN " + k.table +
       " p ON p.ID = x.PID AND p.ACCOUNT = :ACCOUNT GROUP BY p.ID, p.DESCRIZIONE, p.COSTO, p." + k.um;
  // One row per product, company, day and unit: two loads of 5 and 3 on the same day and in the
  // same unit print as 8. segno goes before the SUM, so withdrawals print negative. The company is
  // joined with LEFT JOIN, so a line without a matching company keeps its quantity and has an
  // empty name.
  auto doc = [&](const QString& azione, const QString& nome, const QString& segno) {
    return " UNION ALL " + sel("a.NOME_BREVE", nul, "d.DATA_DOC", nome, "d.UM", segno + "SUM(d.QUANTITA_ART)") +
           " FROM DOCUMENTI_GEST d JOIN " + k.table + " p ON p.ID = d." + k.docCol +
           " AND p.ACCOUNT = d.ACCOUNT LEFT JOIN AZIENDA a ON a.ID = d.AZIENDA AND a.ACCOUNT = d.ACCOUNT" + prodotti +
           " AND d.ACCOUNT = :ACCOUNT AND d.AZIONE = '" + azione + "' AND d.DATA_DOC BETWEEN :INIZIO AND :FINE" +
           azCond(perAzienda, "d.AZIENDA") +
           " GROUP BY p.ID, p.DESCRIZIONE, p.COSTO, a.NOME_BREVE, d.DATA_DOC, d.UM";
  };
  s += doc("+ CARICO", "+ CARICO DOC.", "");
  s += doc("- SCARICO", "- SCARICO", "-");
  // Two companies are read here: a1 is the one whose stock is used and fills the first name
  // column, a2 the one on the treatment and fills the second. The company filter looks at the
  // first.
  s += " UNION ALL " + sel("a1.NOME_BREVE", "a2.NOME_BREVE", "t.DATA", "- SCARICO TRAT.", "t.UM", "-SUM(t.QTA_TOT)") +
       " FROM TRATTAMENTI t JOIN " + k.table + " p ON p.ID = t." + k.rowCol +
       " AND p.ACCOUNT = t.ACCOUNT LEFT JOIN AZIENDA a1 ON a1.ID = t.AZIENDA_CHE_SCARICA AND a1.ACCOUNT = t.ACCOUNT"
       " LEFT JOIN AZIENDA a2 ON a2.ID = t.AZIENDA_ID AND a2.ACCOUNT = t.ACCOUNT" +
       prodotti + " AND t.ACCOUNT = :ACCOUNT AND t.DATA BETWEEN :INIZIO AND :FINE" +
       azCond(perAzienda, "t.AZIENDA_CHE_SCARICA") +
       " GROUP BY p.ID, p.DESCRIZIONE, p.COSTO, a1.NOME_BREVE, a2.NOME_BREVE, t.DATA, t.UM";
  // DATA_EVENTO is cast to a date both in the filter and in the grouping: with a time of day left
  // in, events later on the last day would fall outside BETWEEN, and those of one day would not
  // sum into one row.
  s += " UNION ALL " +
       sel("a.NOME_BREVE", nul, "CAST(e.DATA_EVENTO AS DATE)", "- DA APP NON IMP", "p." + k.um, "-SUM(e.QUANTITA)") +
       " FROM EVENTO e JOIN " + k.table + " p ON p.ID = e." + k.rowCol +
       " AND p.ACCOUNT = e.ACCOUNT JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
       " JOIN AZIENDA a ON a.ID = u.AZIENDA AND a.ACCOUNT = u.ACCOUNT" + prodotti +
       " AND e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO = 701 AND e.TP_IMPORTATO IS NULL AND e.DATA_ELIMINAZIONE IS NULL"
       " AND CAST(e.DATA_EVENTO AS DATE) BETWEEN :INIZIO AND :FINE" +
       azCond(perAzienda, "u.AZIENDA") +
       " GROUP BY p.ID, p.DESCRIZIONE, p.COSTO, p." + k.um + ", a.NOME_BREVE, CAST(e.DATA_EVENTO AS DATE)";
  // By position: product name, then its id so that two products of the same name do not mix, then
  // the latest day first and the action.
  s += " ORDER BY 2, 1, 5 DESC, 6";
  return s;
}

bool apriStampaMovimenti(DbQuery& q, bool fito, const QString& id, const QString& azienda, int anno,
                         const QDateTime& fino) {
  const bool perAzienda = !azienda.trimmed().isEmpty();
  // A blank id prints every product of the account. The flag must reach both the builder and the
  // bind below, as :ID is in the text only when it is true.
  const bool unProdotto = !id.trimmed().isEmpty();
  accsql::Prepare(q, MovimentiStampaSQL(fito, unProdotto, perAzienda));
  if (unProdotto) q.ParamByName("ID").setAsInteger(idOf(id));
  q.ParamByName("INIZIO").setAsDate(MagInizioAnno(anno));
  q.ParamByName("FINE").setAsDate(fino.date());
  bindAzienda(q, azienda);
  q.Open();
  // False tells the caller that the query is open but has nothing to print.
  return !q.IsEmpty();
}

QString GiacenzeSQL(bool fito, bool perAzienda) {
  const MagKind k = MagKindOf(fito);
  const QString ini = "COALESCE(p.GIACENZA_INIZIALE, 0)";
  // With an initial stock of 10, loads of 5 and withdrawals of 3 the stock is 12; at a cost of 2
  // its value is 24. The expression is put in parentheses before it is multiplied, and a missing
  // cost counts as 0.
  const QString giac = ini + " + m.C - m.S";
  // Summed per product before the join: one key look-up per product, not per movement.
  return "SELECT p.ID, p.DESCRIZIONE, p." + k.um + " AS UM, p.COSTO, CAST(" + ini +
         " AS DOUBLE PRECISION) AS GIACENZA_INIZIALE, CAST(" + giac +
         " AS DOUBLE PRECISION) AS GIACENZA_ATTUALE, CAST(m.C AS DOUBLE PRECISION) AS TOT_CARICO,"
         " CAST(m.S AS DOUBLE PRECISION) AS TOT_SCARICO, CAST((" +
         giac + ") * COALESCE(p.COSTO, 0) AS DOUBLE PRECISION) AS VALORE_MAGAZZINO,"
         " CAST(:NOME_AZIENDA AS VARCHAR(128)) AS NOME_AZIENDA, CAST(:FINE AS DATE) AS DATA_GIACENZA"
         " FROM (SELECT x.PID, SUM(x.C) AS C, SUM(x.S) AS S FROM " +
         perProdotto(k, "<=", "FINE", perAzienda, false) + " x GROUP BY x.PID) m JOIN " + k.table +
         " p ON p.ID = m.PID AND p.ACCOUNT = :ACCOUNT ORDER BY p.DESCRIZIONE, p.ID";
}

// One row per product up to and including the day of fino, with the company's name repeated on
// each row for the print heading. The initial stock is the product's own, so it is added whole
// also when the movements are limited to one company.
bool apriGiacenze(DbQuery& q, bool fito, const QString& azienda, const QDateTime& fino) {
  const bool perAzienda = !azienda.trimmed().isEmpty();
  accsql::Prepare(q, GiacenzeSQL(fito, perAzienda));
  q.ParamByName("FINE").setAsDate(fino.date());
  QString nome = " TUTTE LE AZIENDE";
  if (perAzienda)
    nome = getFieldsWhere("NOME", "AZIENDA", " AND ID = :ID", {{"ID", idOf(azienda)}}).toUpper();
  // The query casts this parameter to VARCHAR(128), so a longer name is cut here instead of
  // failing there.
  q.ParamByName("NOME_AZIENDA").setAsString(nome.left(128));
  bindAzienda(q, azienda);
  q.Open();
  return !q.IsEmpty();
}

// A line with both FITO and FERTI set is shown as FITOFARMACO, since FITO is tested first for the
// name and for the kind. AZIONE is a column and not a filter. ANACLIFOR and AZIENDA are inner
// joins, so a line without a matching customer or supplier, or company, is not listed. In the
// ORDER BY, 2 is the kind and 1 the product name.
QString VerificaCarichiSQL(bool perAzienda, bool perAnno) {
  return "SELECT CAST(CASE WHEN d.FITO IS NOT NULL THEN f.DESCRIZIONE ELSE z.DESCRIZIONE END AS VARCHAR(128))"
         " AS NOME_PRODOTTO,"
         " CASE WHEN d.FITO IS NOT NULL THEN CAST('FITOFARMACO' AS VARCHAR(13)) ELSE CAST('FERTILIZZANTE' AS VARCHAR(13)) END AS FITO_FERTI,"
         " d.AZIENDA, a.NOME_BREVE AS NOME_AZ, d.ANNO, d.TIPO_DOC, d.NUMERO_DOC, d.DATA_DOC, d.CLI_FOR,"
         " c.NOME_BREVE AS NOME_CLIFOR, d.UM, d.FITO, d.FERTI, d.QUANTITA_ART, d.PREZZO_ART, d.IMPORTO_ART,"
         " d.IMPOSTA_ART, d.IMPORTO_E_IMPOSTA_ART, d.ALIQUOTA_IVA_ART, d.TOTALE_IMPONIBILE_DOC, d.TOTALE_IMPOSTA_DOC,"
         " d.TOTALE_DOCUMENTO, d.AZIONE, d.DDT_RIF, d.DATA_DDT_RIF"
         " FROM DOCUMENTI_GEST d JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT"
         " JOIN AZIENDA a ON a.ID = d.AZIENDA AND a.ACCOUNT = d.ACCOUNT"
         " LEFT JOIN FITOFARMACI f ON f.ID = d.FITO AND f.ACCOUNT = d.ACCOUNT"
         " LEFT JOIN FERTILIZZANTI z ON z.ID = d.FERTI AND z.ACCOUNT = d.ACCOUNT"
         " WHERE d.ACCOUNT = :ACCOUNT AND (d.FITO IS NOT NULL OR d.FERTI IS NOT NULL) AND d.DATA_DOC <= :FINE" +
         QString(perAzienda ? " AND d.AZIENDA = :AZIENDA" : "") +
         (perAnno ? " AND EXTRACT(YEAR FROM d.DATA_DOC) = :ANNO" : "") +
         " ORDER BY d.AZIENDA, 2, 1, d.DATA_DOC DESC";
}

// Zero or a negative number for azienda or anno means no filter; the parameter is then missing
// from the text, so the binds repeat the same tests.
bool apriVerificaCarichi(DbQuery& q, int azienda, int anno, const QDateTime& fino) {
  accsql::Prepare(q, VerificaCarichiSQL(azienda > 0, anno > 0));
  q.ParamByName("FINE").setAsDate(fino.date());
  if (azienda > 0) q.ParamByName("AZIENDA").setAsInteger(azienda);
  if (anno > 0) q.ParamByName("ANNO").setAsInteger(anno);
  q.Open();
  return !q.IsEmpty();
}

QString DisponibilitaSQL(bool tuttiMag) {
  // Grouped to one row per product before the join, so that a planned treatment is never repeated
  // by its product's movements. The sum has no date limit: each treatment of a product shows the
  // same total, not what remains after the earlier ones. A product without movements finds no row
  // here and is shown as 0.
  auto somma = [tuttiMag](const QString& col) {
    return "(SELECT " + col + " AS PID, SUM(QTA_PRODOTTO) AS QTA FROM MOVI_PRODOTTI WHERE ACCOUNT = :ACCOUNT AND " +
           col + " IS NOT NULL" + (tuttiMag ? "" : " AND AZIENDA = :AZIENDA") + " GROUP BY " + col + ")";
  };
  return "SELECT t.ACCOUNT, t.DATA, t.SUPERFICIE, CAST(:TITOLO AS VARCHAR(60)) AS TITOLO,"
         " CAST(:NOME_AZIENDA AS VARCHAR(128)) AS NOME_AZIENDA,"
         " CAST(CASE WHEN t.FITOFARMACO IS NOT NULL THEN f.UM_FITO ELSE z.UM END AS VARCHAR(16)) AS UM,"
         " CAST(CASE WHEN t.FITOFARMACO IS NOT NULL THEN f.DESCRIZIONE ELSE z.DESCRIZIONE END AS VARCHAR(128))"
         " AS FITO_NOME, t.COSTO_FITO_UM, t.QTA_TOT, t.COSTO_TOTALE,"
         " CAST(CASE WHEN t.FITOFARMACO IS NOT NULL THEN COALESCE(mp.QTA, 0) ELSE COALESCE(mf.QTA, 0) END"
         " AS DOUBLE PRECISION) AS QTA_A_MAGAZZINO"
         " FROM TRATTAMENTI_PROG t LEFT JOIN FITOFARMACI f ON f.ID = t.FITOFARMACO AND f.ACCOUNT = t.ACCOUNT"
         " LEFT JOIN FERTILIZZANTI z ON z.ID = t.FERTILIZZANTE AND z.ACCOUNT = t.ACCOUNT"
         " LEFT JOIN " +
         somma("PRODOTTO") + " mp ON mp.PID = t.FITOFARMACO LEFT JOIN " + somma("FERTILIZZANTE") +
         " mf ON mf.PID = t.FERTILIZZANTE"
         " WHERE t.ACCOUNT = :ACCOUNT AND t.DATA BETWEEN :DA AND :A ORDER BY t.FITOFARMACO, t.FERTILIZZANTE, t.DATA";
}

// An empty text means that the query can run. One is returned only when a single warehouse is
// asked and no company is chosen; any mode other than "TUTTI MAG" counts as a single warehouse.
QString DisponibilitaMancanti(const QString& modo, int azienda) {
  if (modo == "TUTTI MAG" || azienda > 0) return {};
  return QString("Per procedere sono devi completare con\r\n") + "- Magazzino di quale Azienda " + "\r\n";
}

bool apriDisponibilita(DbQuery& q, bool tuttiMag, int azienda, const QString& aziendaNome, const QDate& da,
                       const QDate& a) {
  accsql::Prepare(q, DisponibilitaSQL(tuttiMag));
  q.ParamByName("DA").setAsDate(da);
  q.ParamByName("A").setAsDate(a);
  // The query gives the title 60 characters; this text always fits with four-digit years, as "Da
  // Data 01.01.2024  a Data 31.01.2024" takes 37.
  q.ParamByName("TITOLO").setAsString("Da Data " + da.toString("dd.MM.yyyy") + "  a Data " +
                                      a.toString("dd.MM.yyyy"));
  q.ParamByName("NOME_AZIENDA").setAsString(tuttiMag ? QString(" TUTTE LE AZIENDE") : aziendaNome.toUpper().left(128));
  if (!tuttiMag) q.ParamByName("AZIENDA").setAsInteger(azienda);
  q.Open();
  return !q.IsEmpty();
}

// Collects what the list holds for one registration number, in the shape that cancellaFito
// compares with the database. A closed list gives two empty lists.
FitoLetti FitoDallaLista(DbQuery& lista, int nreg) {
  FitoLetti out;
  if (!lista.Active()) return out;
  // The rule's columns under the names the list gives them: every one, so
  // that a change another user made to any of them keeps the rule.
  static const QList<std::pair<const char*, const char*>> kRegola = {
      {"ID_FITO_COLTURA", "ID"}, {"FITO_NREG", "FITO_NREG"}, {"TIPO_COLTURA", "TIPO_COLTURA"},
      {"TIPO_COLTURA_ID_COMUNE", "TIPO_COLTURA_ID_COMUNE"}, {"INTERVALLO_SICUREZZA", "INTERVALLO_SICUREZZA"},
      {"TEMPO_DI_RIENTRO", "TEMPO_DI_RIENTRO"}, {"TEMPO_DI_COPERTURA", "TEMPO_DI_COPERTURA"},
      {"DOSE_HA_MIN", "DOSE_HA_MIN"}, {"DOSE_HA_MAX", "DOSE_HA_MAX"}, {"DOSE_HL_MAX", "DOSE_HL_MAX"},
      {"QTA_MAX_ANNO_HA", "QTA_MAX_ANNO_HA"}, {"N_MAX_INTERVENTI_ANNO", "N_MAX_INTERVENTI_ANNO"},
      {"MAX_CONSECUTIVI", "MAX_CONSECUTIVI"}, {"AVVERSITA_COLTURA", "AVVERSITA"},
      {"AVV_COLLATERALI_COLTURA", "AVVERSITA_COLLATERALI"}, {"UTILIZZO", "UTILIZZO"}, {"FINO_A_FASE", "FINO_A_FASE"},
      {"DOPO_FASE", "DOPO_FASE"}, {"FASE_DIVIETO", "FASE_DIVIETO"}, {"NOTE_LIMITI_USO", "NOTE_LIMITI_USO"},
      {"FASCE_COLTURA", "FASCE_DI_RISPETTO"}, {"UM_COLTURA", "UM_FITO"}, {"IND_PERICOLO_H_COLTURA", "INDICAZIONI_DI_PERICOLO_H"},
      {"M_CORPI_IDRICI_COLTURA", "M_DA_CORPI_IDRICI"}, {"FASE_UTILIZZO", "FASE_UTILIZZO"}, {"MOA", "MOA"},
      {"GRUPPO_CHIMICO", "GRUPPO_CHIMICO"}, {"NOTE", "NOTE"}};
  // The list also carries fields from elsewhere, such as the crop rule's. Only names that are real
  // FITOFARMACI columns enter the product's map, so the later comparison finds each of them in the
  // table.
  const QStringList& colonne = lista.connection()->tableColumns("FITOFARMACI");
  const int reg = lista.fieldIndex("NUMERO_REGISTRAZIONE");
  QSet<int> prodotti;
  // A list without the registration column gives reg below 0 and the loop never starts.
  for (int src = 0; reg >= 0 && src < lista.sourceRowCount(); ++src) {
    if (lista.sourceValueAt(src, reg).toInt() != nreg) continue;
    QVariantMap regola;
    for (const auto& [campo, colonna] : kRegola)
      if (const int i = lista.fieldIndex(campo); i >= 0) regola.insert(colonna, lista.sourceValueAt(src, i));
    out.regole << regola;
    const int id = lista.sourceValueAt(src, lista.fieldIndex("ID")).toInt();
    // A product stands on one row per crop rule, so the rule is added for each row but the product
    // once: three rules of one product give three entries in regole and one in prodotti.
    if (prodotti.contains(id)) continue;
    prodotti.insert(id);
    QVariantMap prodotto;
    for (int i = 0; i < lista.FieldCount(); ++i) {
      const QString f = lista.fieldNames().at(i).toUpper();
      if (f != "ACCOUNT" && colonne.contains(f)) prodotto.insert(f, lista.sourceValueAt(src, i));
    }
    out.prodotti << prodotto;
  }
  return out;
}

// Returns false when the product is in use, true once the delete is committed, and throws
// RowChanged when the rows are no longer as read. With tutte the product goes by its registration
// number, otherwise only the rule for tipoColtura does. Without letti there is no comparison at
// all.
bool cancellaFito(int idProdotto, int nreg, int tipoColtura, bool tutte, const FitoLetti* letti) {
  AtomicWork work;
  // Rows another user deleted are told first, as no use of the product can
  // keep them; a product in use then, before another user's change.
  std::optional<plat::RowChanged> cambiate;
  if (letti) {
    const QVariantMap p{{"NREG", nreg}, {"TC", tipoColtura}};
    QList<QVariantMap> regole;
    // For a single crop the list's rules are narrowed the same way as the SQL condition below;
    // otherwise the other crops' rules would seem to be missing from the database.
    for (const QVariantMap& r : letti->regole)
      if (tutte || r.value("TIPO_COLTURA").toInt() == tipoColtura) regole << r;
    try {
      righelette::Invariate("FITO_COLTURA",
                            tutte ? " AND FITO_NREG = :NREG" : " AND FITO_NREG = :NREG AND TIPO_COLTURA = :TC",
                            tutte ? QVariantMap{{"NREG", nreg}} : p, regole);
      if (tutte)
        righelette::Invariate("FITOFARMACI", " AND NUMERO_REGISTRAZIONE = :NREG", {{"NREG", nreg}}, letti->prodotti);
    } catch (const plat::RowChanged& e) {
      // A deletion is reported at once. Any other change is first checked for a rule that has
      // vanished, and then waits in cambiate for the in-use test.
      if (e.kind() == plat::RowChanged::Deleted) throw;
      // The crop's rule the list showed, no longer there, went with another
      // user's delete; of the whole product, the product changed.
      if (!tutte)
        for (const QVariantMap& r : regole)
          if (accsql::Scalar("SELECT COUNT(*) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                             {{"ID", r.value("ID")}})
                  .toInt() == 0)
            throw plat::RowChanged(plat::RowChanged::Deleted, plat::RowChanged::Deleting);
      // Kept, not thrown: a product in use must end in false even if another user also changed it.
      // Only when it is free does the throw below report the change.
      cambiate = e;
    }
  }
  if (idBusyFitoFertiArt(QString::number(idProdotto), "FITOFARMACO", true)) return false;
  if (cambiate) throw *cambiate;
  if (tutte)
    fitofarmacirows::RemoveProduct(nreg);
  else
    fitofarmacirows::RemoveRule(nreg, tipoColtura);
  // Every earlier exit, by return or by exception, skips this commit.
  work.commit();
  return true;
}

// A national code found more than once in COMUNI_IT is joined through its lowest ID alone: with
// IDs 7 and 9 the limit appears once, with the data of 7. A limit whose municipality or statement
// is not found is left out by the inner joins. There is no account filter, so the list also shows
// limits that cancellaLimite will refuse to delete.
QString LimitiSQL() {
  return "SELECT l.ID, l.COD_NAZIONALE_COMUNE, l.ACCOUNT_INSERIMENTO, l.SIGLA_IP, c.DENOMINAZIONE AS NOME_COMUNE,"
         " c.SIGLA_PROV, c.REGIONE, l.INDICAZIONE_DI_PERICOLO, i.DESCRIZIONE AS DESCRIZIONE_IP, l.DATA_INS"
         " FROM LIMITI_COMUNE_INDPER l"
         " JOIN COMUNI_IT c ON c.ID = (SELECT FIRST 1 k.ID FROM COMUNI_IT k WHERE k.COD_NAZIONALE ="
         " l.COD_NAZIONALE_COMUNE ORDER BY k.ID)"
         " JOIN INDICAZIONI_PERICOLO i ON i.ID = l.INDICAZIONE_DI_PERICOLO ORDER BY c.DENOMINAZIONE, l.SIGLA_IP";
}

// Both a municipality and a positive statement id are needed before anything is written. The list
// is refreshed only after a successful save and only if it is open.
bool inserisciLimite(DbQuery& limiti, const QString& codComune, int indPericolo, const QString& sigla) {
  if (codComune.trimmed().isEmpty() || indPericolo <= 0) {
    plat::ShowMessage(kLimitiScegli);
    return false;
  }
  if (!Guard([&] { limitirows::Save(codComune, indPericolo, sigla, AccountUtente); })) return false;
  if (limiti.Active()) limiti.Refresh();
  return true;
}

bool cancellaLimite(DbQuery& limiti) {
  if (!limiti.Active() || limiti.IsEmpty()) return false;
  // Tested before the question, so nobody is asked to confirm a delete that would be refused.
  // Remove repeats the account in its own condition.
  if (limiti.FieldByName("ACCOUNT_INSERIMENTO").asInteger() != AccountUtente) {
    plat::ShowMessage(kLimitiAltri);
    return false;
  }
  if (plat::MessageDlg(LimitiDomandaCancella(limiti.FieldByName("SIGLA_IP").asString(),
                                             limiti.FieldByName("NOME_COMUNE").asString()),
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return false;
  const int id = limiti.FieldByName("ID").asInteger();
  // The key and the row are taken from the list before the delete, while it still stands on them;
  // this copy is what Remove compares with the stored row.
  const QVariantMap letto = editedrows::Read(limiti, "LIMITI_COMUNE_INDPER");
  const bool fatto = Guard([&] { limitirows::Remove(id, AccountUtente, &letto); });
  // Gone, or as another user left it.
  Guard([&] { limiti.Refresh(); });
  return fatto;
}

// Returns true only when this call did the realignment; a run already made today, a failed
// connection or an error gives false. mostra receives the progress and the outcome as text.
bool RiallineaFITOdaMAIN(const std::function<void(const QString&)>& mostra) {
  const QString formatoData = QLocale().dateFormat(QLocale::ShortFormat);
  const QString formato = QLocale().dateTimeFormat(QLocale::ShortFormat);
  static const QString kUltimo = QStringLiteral("UltimoAggFito");
  const QString ultimo = MCFP->GetOptionFromDatabase(kUltimo).toString();
  // A first look that spares the connection and the reading of both tables. The check that decides
  // is repeated inside the work, once the account is held.
  if (AggFitoDiOggi(ultimo, QDate::currentDate(), formatoData)) {
    mostra(AggFitoUltimo(ultimo));
    return false;
  }
  plat::DbConnection& comuni = MDBData->FDConnectionCOMUNI;
  if (!comuni.Connected()) {
    QString err;
    if (!comuni.TryConnect(&err)) {
      mostra("Fallita connessione al DB COMUNE: " + err);
      plat::ShowMessage("Fallita connessione al DB COMUNE: " + err);
      return false;
    }
  }
  static const QStringList kCopia = {"DESCRIZIONE", "PRODUTTORE", "BIO_CONSENTITO", "SQNPI_CONSENTITO",
                                     "PRINCIPIO_ATTIVO", "STATO_AMMINISTRATIVO", "DATA_DECORRENZA_REVOCA",
                                     "SCADENZA_AUTORIZZAZIONE", "DATA_SMALTIMENTO_SCORTE", "ATTIVITA",
                                     "GR_PER_100G_DI_PRODOTTO", "GRAMMI_RAME_PER_100G_PRODOTTO", "ETICHETTA",
                                     "APPROVATO_DA_CONSORZIO", "NON_APPROVATO_DA_CONSORZIO"};
  // m counts the account's products and n those found in the reference list, including the ones
  // that turn out equal and are not written. With 40 products and 35 found, the progress ends at
  // "35 di 40".
  int n = 0, m = 0;
  QString ora, giaFatto;
  // On an error nothing is stored, so the next opening tries again.
  if (!Guard([&] {
    // The columns both tables hold; the revocation date has another name in the account's.
    const QStringList rif = comuni.tableColumns("FITOFARMACI");
    const QStringList mie = MDBData->FDConnection.tableColumns("FITOFARMACI");
    QList<QPair<QString, QString>> colonne;
    // A column missing on either side is skipped. The pairs fix one order that destinazioni, the
    // rows of righe and valori all follow, so an index means the same column in each of them.
    for (const QString& c : kCopia) {
      const QString dest = c == "DATA_DECORRENZA_REVOCA" ? "DATA_REVOCA" : c;
      if (rif.contains(c) && mie.contains(dest)) colonne << qMakePair(c, dest);
    }
    DbQuery main(&comuni, &MDBData->FDTransactionCOMUNI);
    main.setSQL("SELECT a.* FROM FITOFARMACI a");
    main.Open();
    QHash<QString, int> perNumero;
    QList<QVariantList> righe;
    for (main.First(); !main.Eof(); main.Next()) {
      const QVariant nr = main.FieldByName("NUMERO_REGISTRAZIONE").value();
      if (nr.isNull()) continue;
      QVariantList v;
      for (const auto& c : colonne) v << main.FieldByName(c.first).value();
      // The number is trimmed and put in upper case here and again at the look-up, so " 123a " and
      // "123A" meet. It maps to the index its row is about to take in righe, so this must come
      // before the append. If a number is repeated, the last row read wins.
      perNumero.insert(nr.toString().trimmed().toUpper(), int(righe.size()));
      righe << v;
    }
    QStringList destinazioni;
    for (const auto& c : colonne) destinazioni << c.second;
    const auto proprie = accsql::Rows("SELECT ID, NUMERO_REGISTRAZIONE" +
                                      (destinazioni.isEmpty() ? QString() : ", " + destinazioni.join(", ")) +
                                      " FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE, ID");
    m = int(proprie.size());
    // The day's check and the realignment are one work: whoever runs it holds
    // the account, and the day of the run is stored with the products, so a
    // second user never realigns the same day twice.
    AtomicWork work;
    accsql::HoldAccountRow();
    const QVariant gia = accsql::Scalar(
        "SELECT PARAM_VALUE FROM OPZIONI WHERE ACCOUNT = :ACCOUNT AND PARAM_NAME = :N ORDER BY ID ROWS 1",
        {{"N", kUltimo}});
    // Another user finished the run in the meantime: the lambda returns without commit and without
    // an error, so Guard succeeds and giaFatto is what tells the two endings apart afterwards.
    if (AggFitoDiOggi(gia.toString(), QDate::currentDate(), formatoData)) {
      giaFatto = gia.toString();
      return;
    }
    // With no common column there is nothing to set: the setter stays empty, the loop skips every
    // product and n remains 0, while the day of the run is still stored.
    std::optional<fitofarmacirows::ColumnSetter> upd;
    if (!destinazioni.isEmpty()) upd.emplace(destinazioni);
    for (const accsql::Row& mio : proprie) {
      const auto it = perNumero.constFind(mio.value("NUMERO_REGISTRAZIONE").toString().trimmed().toUpper());
      if (it == perNumero.constEnd() || !upd) continue;
      ++n;
      mostra(QString::number(n) + " di " + QString::number(m));
      QVariantList valori;
      for (qsizetype i = 0; i < destinazioni.size(); ++i)
        valori << ValoreRiallineato(mio.value(destinazioni[i]), righe[*it].value(i));
      // A card already as the list has it is not written again.
      bool uguale = true;
      // Null is compared apart from the value, because QVariant equality can take a null number
      // for 0; a column that goes from null to 0 would otherwise look unchanged. The loop stops at
      // the first difference.
      for (qsizetype i = 0; i < destinazioni.size() && uguale; ++i)
        uguale = valori[i].isNull() == mio.value(destinazioni[i]).isNull() && valori[i] == mio.value(destinazioni[i]);
      if (!uguale) upd->set(mio.value("ID").toInt(), valori);
    }
    ora = QDateTime::currentDateTime().toString(formato);
    opzionirows::Set(kUltimo, ora);
    work.commit();
  })) return false;
  if (!giaFatto.isNull()) {
    mostra(AggFitoUltimo(giaFatto));
    return false;
  }
  // Reached only after the commit; an open product list is read again to show the new values.
  if (MDBData->hasQuery("SQLFItofarmaci") && MDBData->Q("SQLFItofarmaci").Active()) MDBData->Q("SQLFItofarmaci").Refresh();
  mostra(AggFitoFatto(n, m, ora));
  return true;
}

// Writes, for the account, one counter-row dated 31 December 2020 for each movement up to that
// day. Returns true only when this call wrote them.
bool riallineaMoviProdotti() {
  const QDate fine2020(2020, 12, 31);
  // Guard succeeds both when the rows are written and when they were already there, so these flags
  // carry the actual outcome out of the lambda.
  bool fatto = false, giaFatto = false;
  if (!Guard([&] {
    // Checked and written in one work that holds the account: a second user
    // at the same time would count the counter-rows again.
    AtomicWork work;
    accsql::HoldAccountRow();
    // The counter-rows are their own mark: a single one with this action and this date stops any
    // later run.
    if (accsql::Scalar("SELECT COUNT(*) FROM MOVI_PRODOTTI WHERE ACCOUNT = :ACCOUNT AND AZIONE = :AZ AND DATA_AZIONE = :D",
                       {{"AZ", "- Riallineamento MAG"}, {"D", fine2020}})
            .toInt() > 0) {
      giaFatto = true;
      return;
    }
    // The null test is needed because in SQL a null AZIONE compared with <> is neither true nor
    // false, and those movements would be lost. Before 1 January also takes in a movement of 31
    // December that carries a time of day.
    const auto movimenti = accsql::Rows(
        "SELECT AZIENDA, AZIENDA_DOVE, PRODOTTO, FERTILIZZANTE, UM, QTA_PRODOTTO FROM MOVI_PRODOTTI"
        " WHERE ACCOUNT = :ACCOUNT AND DATA_AZIONE < :D AND (AZIONE IS NULL OR AZIONE <> :AZ) ORDER BY ID",
        {{"D", QDate(2021, 1, 1)}, {"AZ", "- Riallineamento MAG"}});
    // A null id stays empty; toInt on it would give 0, which would name a product or company
    // instead of none.
    const auto id = [](const QVariant& v) { return v.isNull() ? stockmoverows::Int() : stockmoverows::Int(v.toInt()); };
    std::vector<stockmoverows::MoveRow> contro;
    for (const accsql::Row& r : movimenti) {
      stockmoverows::MoveRow m;
      m.azienda = id(r.value("AZIENDA"));
      m.aziendaDove = id(r.value("AZIENDA_DOVE"));
      m.prodotto = id(r.value("PRODOTTO"));
      m.fertilizzante = id(r.value("FERTILIZZANTE"));
      m.um = r.value("UM").toString();
      m.azione = "- Riallineamento MAG";
      m.dataAzione = m.dataDoc = fine2020;
      // The movements are not summed: each quantity goes through ControRiga by itself, and the row
      // keeps the movement's companies, product and unit, so the correction falls on the same
      // stock.
      m.qtaProdotto = ControRiga(r.value("QTA_PRODOTTO").toDouble());
      contro.push_back(m);
    }
    stockmoverows::Insert(contro);
    work.commit();
    fatto = true;
  }))
    return false;
  // Told once the account is free again.
  if (giaFatto) plat::ShowMessage("Riallineamento già eseguito");
  // The case left here is the run already done, which has just been told and ends in false like an
  // error.
  if (!fatto) return false;
  plat::ShowMessage("Fatto");
  return true;
}
