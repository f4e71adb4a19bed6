/*
 * Builds the SQL of the article movement list, the movement print and the stock print, and picks
 * the grid's text colours. Each builder returns text with named placeholders and fills params; an
 * optional filter adds its condition and its value together, so neither is left without the other.
 * :ACCOUNT stays in the text and is not put in params here. The movement statements join document
 * lines and app withdrawals by position, so their column lists must keep the same order and
 * number.
 */
#include "MagArtRules.h"

#include "VCLGrid.h"

namespace conta {

namespace {
// The two AZIONE values that count as document movements; sign and space are part of the text
// compared.
const char* const kAzioni = "('+ CARICO', '- SCARICO')";
// Open app withdrawals: not taken over by a document and not cancelled.
const char* const kPrelievo =
    "e.TIPO_LAVORAZIONE = 122 AND e.ARTICOLO IS NOT NULL AND COALESCE(e.NUMERO_DOC_INTERNO, '') = ''"
    " AND e.DATA_ELIMINAZIONE IS NULL";
// The farm of the first estate of the event's place; one row per event even
// when the place has several estates.
const char* const kAziendaDove =
    "(SELECT FIRST 1 ap.NOME_BREVE FROM PODERE p JOIN AZIENDA ap ON ap.ID = p.AZIENDA AND ap.ACCOUNT = p.ACCOUNT"
    " WHERE p.ACCOUNT = e.ACCOUNT AND p.LUOGO = e.LUOGO ORDER BY p.ID)";
}  // namespace

// A union of two selects with 22 columns each: document lines one by one, withdrawals summed by
// group. Names come from the first select, and columns a withdrawal lacks are typed NULLs.
QString MovimentiArtSQL(const MagArtFilter& f, QVariantMap& params) {
  params["DA"] = f.da;
  params["A"] = f.a;
  // The inner joins drop a line whose article or customer is not found in the account; the left
  // join keeps one without a farm.
  QString docs =
      "SELECT d.AZIENDA, az.NOME_BREVE AS NOME_AZ, az.COLORE, d.ANNO, d.TIPO_DOC, d.NUMERO_DOC,"
      " d.NUMERO_DOC_INTERNO, d.DATA_DOC, d.CLI_FOR, cf.NOME_BREVE AS NOME_CLIFOR, d.ARTICOLO, ar.ID AS ID_ART,"
      " ar.CODICE AS COD_ART, ar.DESCRIZIONE AS NOME_ART, ar.GIACENZA_INIZIALE, d.UM,"
      " CAST(d.QUANTITA_ART AS DECIMAL(18,4)) AS QUANTITA_ART, d.PREZZO_ART,"
      " CAST(d.IMPORTO_ART AS DECIMAL(18,4)) AS IMPORTO_ART, d.AZIONE,"
      " CAST(CASE WHEN d.AZIONE = '+ CARICO' THEN d.QUANTITA_ART ELSE 0 END AS DECIMAL(18,4)) AS CARICO,"
      " CAST(CASE WHEN d.AZIONE = '- SCARICO' THEN d.QUANTITA_ART ELSE 0 END AS DECIMAL(18,4)) AS SCARICO"
      " FROM DOCUMENTI_GEST d"
      " JOIN ARTICOLI ar ON ar.ID = d.ARTICOLO AND ar.ACCOUNT = d.ACCOUNT"
      " JOIN ANACLIFOR cf ON cf.ID = d.CLI_FOR AND cf.ACCOUNT = d.ACCOUNT"
      " LEFT JOIN AZIENDA az ON az.ID = d.AZIENDA AND az.ACCOUNT = d.ACCOUNT"
      " WHERE d.ACCOUNT = :ACCOUNT AND ar.ABILITA_MAGAZZINO = 'TRUE' AND d.AZIONE IN " +
      QString(kAzioni) + " AND d.DATA_DOC BETWEEN :DA AND :A";
  // The inner select works out the day and the place's farm so that the outer one can group on
  // them. Withdrawals of 2 and 3 on one day, alike in the other grouped columns, give one row of
  // 5, and at COSTO 4 an amount of 20.
  QString app =
      "SELECT x.AZIENDA, x.NOME_AZ, x.COLORE, EXTRACT(YEAR FROM x.GIORNO), CAST('DA APP NON IMP' AS VARCHAR(20)),"
      " CAST(NULL AS INTEGER), CAST(NULL AS VARCHAR(50)), x.GIORNO, CAST(NULL AS INTEGER), x.NOME_DOVE,"
      " x.ID_ART, x.ID_ART, x.COD_ART, x.NOME_ART, x.GIACENZA_INIZIALE, x.UM,"
      " CAST(SUM(x.QUANTITA) AS DECIMAL(18,2)), x.PREZZO,"
      " CAST(SUM(x.QUANTITA) * COALESCE(x.COSTO, 0) AS DECIMAL(18,2)), CAST('- DA APP NON IMP' AS VARCHAR(20)),"
      " CAST(0 AS DECIMAL(18,4)), CAST(SUM(x.QUANTITA) AS DECIMAL(18,2))"
      " FROM (SELECT u.AZIENDA, azu.NOME_BREVE AS NOME_AZ, azu.COLORE, CAST(e.DATA_EVENTO AS DATE) AS GIORNO, " +
      QString(kAziendaDove) +
      " AS NOME_DOVE, ar.ID AS ID_ART, ar.CODICE AS COD_ART, ar.DESCRIZIONE AS NOME_ART, ar.GIACENZA_INIZIALE,"
      " ar.UM, ar.PREZZO, ar.COSTO, e.QUANTITA"
      " FROM EVENTO e JOIN ARTICOLI ar ON ar.ID = e.ARTICOLO AND ar.ACCOUNT = e.ACCOUNT"
      " JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
      " LEFT JOIN AZIENDA azu ON azu.ID = u.AZIENDA AND azu.ACCOUNT = u.ACCOUNT"
      " WHERE e.ACCOUNT = :ACCOUNT AND " +
      QString(kPrelievo) +
      " AND ar.ABILITA_MAGAZZINO = 'TRUE' AND CAST(e.DATA_EVENTO AS DATE) BETWEEN :DA AND :A";
  if (!f.tipoDoc.isEmpty()) {
    docs += " AND d.TIPO_DOC = :TIPO_DOC";
    params["TIPO_DOC"] = f.tipoDoc;
  }
  if (f.azienda > 0) {
    docs += " AND d.AZIENDA = :AZIENDA";
    app += " AND u.AZIENDA = :AZIENDA";
    params["AZIENDA"] = f.azienda;
  }
  if (f.articolo > 0) {
    docs += " AND d.ARTICOLO = :ARTICOLO";
    app += " AND e.ARTICOLO = :ARTICOLO";
    params["ARTICOLO"] = f.articolo;
  }
  if (f.cliFor > 0) {
    docs += " AND d.CLI_FOR = :CLI_FOR";
    params["CLI_FOR"] = f.cliFor;
  }
  // The derived table is closed only here because the filters above append to its WHERE. COSTO is
  // grouped as well, since the amount multiplies by it outside the SUM.
  app += ") x GROUP BY x.AZIENDA, x.NOME_AZ, x.COLORE, x.GIORNO, x.NOME_DOVE, x.ID_ART, x.COD_ART, x.NOME_ART,"
         " x.GIACENZA_INIZIALE, x.UM, x.PREZZO, x.COSTO";
  // The union is sorted by position: 12 is ID_ART, 5 the document type, 8 the date. A column
  // inserted before these shifts the numbers.
  return docs + " UNION ALL " + app + " ORDER BY 12, 5, 8";
}

// The union has five selects of nine columns each. Quantities and costs carry their sign, so an
// article's rows add up to its stock at the end of day a.
QString StampaMovArtSQL(int articolo, int azienda, const QDate& da, const QDate& a, QVariantMap& params) {
  params["DA"] = da;
  params["A"] = a;
  QString artD, artE, artA, azD, azE;
  if (articolo > 0) {
    params["ARTICOLO"] = articolo;
    artA = " AND ar.ID = :ARTICOLO";
  }
  if (azienda > 0) {
    params["AZIENDA"] = azienda;
    azD = " AND d.AZIENDA = :AZIENDA";
    azE = " AND u.AZIENDA = :AZIENDA";
  }
  const QString cols =
      " CAST(NULL AS VARCHAR(16)) AS NOME_AZIENDA_CHE, CAST(NULL AS VARCHAR(40)) AS NOME_AZIENDA_DOVE,";
  const QString ini =
      "SELECT ar.DESCRIZIONE AS PRODOTTO," + cols +
      " CAST(:DA AS DATE) AS DATA_DOC, CAST('+ GIACENZA INI' AS VARCHAR(20)) AS AZIONE, ar.UM,"
      " CAST(COALESCE(ar.GIACENZA_INIZIALE, 0) AS DECIMAL(18,4)) AS QTA,"
      " CAST(COALESCE(ar.GIACENZA_INIZIALE, 0) * COALESCE(ar.COSTO, 0) AS DECIMAL(18,4)) AS COSTO_EURO, ar.ID AS ID_PRODOTTO"
      " FROM ARTICOLI ar WHERE ar.ACCOUNT = :ACCOUNT AND ar.ABILITA_MAGAZZINO = 'TRUE'" + artA;
  // Net movement before da: loads of 100, unloads of 30 and open withdrawals of 5 give 65. Each
  // SUM has its own COALESCE, since one NULL would make the whole difference NULL. The test is <
  // :DA because the period's rows include da; <= would count that day twice.
  const QString saldo =
      "(COALESCE((SELECT SUM(CASE WHEN d.AZIONE = '+ CARICO' THEN d.QUANTITA_ART ELSE -d.QUANTITA_ART END)"
      " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = ar.ACCOUNT AND d.ARTICOLO = ar.ID AND d.AZIONE IN " +
      QString(kAzioni) + " AND d.DATA_DOC < :DA" + azD +
      "), 0) - COALESCE((SELECT SUM(e.QUANTITA) FROM EVENTO e JOIN UTENTE u ON u.ID = e.UTENTE AND"
      " u.ACCOUNT = e.ACCOUNT WHERE e.ACCOUNT = ar.ACCOUNT AND e.ARTICOLO = ar.ID AND " + QString(kPrelievo) +
      " AND CAST(e.DATA_EVENTO AS DATE) < :DA" + azE + "), 0))";
  // GIACENZA_INIZIALE is left out because the row above already carries it. saldo is written
  // twice, for quantity and for cost: 65 at COSTO 2 gives 130.
  const QString apertura =
      "SELECT ar.DESCRIZIONE," + cols + " CAST(:DA AS DATE), CAST('+ MAGAZZINO INI' AS VARCHAR(20)), ar.UM,"
      " CAST(" + saldo + " AS DECIMAL(18,4)), CAST(" + saldo + " * COALESCE(ar.COSTO, 0) AS DECIMAL(18,4)), ar.ID"
      " FROM ARTICOLI ar WHERE ar.ACCOUNT = :ACCOUNT AND ar.ABILITA_MAGAZZINO = 'TRUE'" + artA;
  // %1 is the printed label, %2 the AZIONE looked for, %3 the sign before both sums: an unload of
  // 30 at COSTO 2 prints as -30 and -60. arg() takes the label first, the lambda the action first.
  auto righe = [&](const char* azione, const char* etichetta, const char* segno) {
    return QString("SELECT ar.DESCRIZIONE, az.NOME_BREVE, CAST(NULL AS VARCHAR(40)), d.DATA_DOC,"
                   " CAST('%1' AS VARCHAR(20)), d.UM, CAST(%3SUM(d.QUANTITA_ART) AS DECIMAL(18,4)),"
                   " CAST(%3SUM(d.QUANTITA_ART) * COALESCE(ar.COSTO, 0) AS DECIMAL(18,4)), ar.ID"
                   " FROM DOCUMENTI_GEST d JOIN ARTICOLI ar ON ar.ID = d.ARTICOLO AND ar.ACCOUNT = d.ACCOUNT"
                   " LEFT JOIN AZIENDA az ON az.ID = d.AZIENDA AND az.ACCOUNT = d.ACCOUNT"
                   " WHERE d.ACCOUNT = :ACCOUNT AND ar.ABILITA_MAGAZZINO = 'TRUE' AND d.AZIONE = '%2'"
                   " AND d.DATA_DOC BETWEEN :DA AND :A")
               .arg(etichetta, azione, segno) +
           azD + artA + " GROUP BY ar.ID, ar.DESCRIZIONE, ar.COSTO, d.AZIENDA, az.NOME_BREVE, d.DATA_DOC, d.UM";
  };
  const QString app =
      "SELECT x.DESCRIZIONE, x.NOME_CHE, x.NOME_DOVE, x.GIORNO, CAST('- DA APP NON IMP' AS VARCHAR(20)), x.UM,"
      " CAST(-SUM(x.QUANTITA) AS DECIMAL(18,4)), CAST(-SUM(x.QUANTITA) * COALESCE(x.COSTO, 0) AS DECIMAL(18,4)), x.ID"
      " FROM (SELECT ar.ID, ar.DESCRIZIONE, ar.UM, ar.COSTO, azu.NOME_BREVE AS NOME_CHE, " +
      QString(kAziendaDove) +
      " AS NOME_DOVE, CAST(e.DATA_EVENTO AS DATE) AS GIORNO, e.QUANTITA"
      " FROM EVENTO e JOIN ARTICOLI ar ON ar.ID = e.ARTICOLO AND ar.ACCOUNT = e.ACCOUNT"
      " JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
      " LEFT JOIN AZIENDA azu ON azu.ID = u.AZIENDA AND azu.ACCOUNT = u.ACCOUNT"
      " WHERE e.ACCOUNT = :ACCOUNT AND ar.ABILITA_MAGAZZINO = 'TRUE' AND " + QString(kPrelievo) +
      " AND CAST(e.DATA_EVENTO AS DATE) BETWEEN :DA AND :A" + azE + artA +
      ") x GROUP BY x.ID, x.DESCRIZIONE, x.UM, x.COSTO, x.NOME_CHE, x.NOME_DOVE, x.GIORNO";
  // Sorted by product, then newest day first, so the two opening rows, dated da, come after the
  // movements of later days.
  return ini + " UNION ALL " + apertura + " UNION ALL " + righe("+ CARICO", "+ CARICO DOC.", "") +
         " UNION ALL " + righe("- SCARICO", "- SCARICO", "-") + " UNION ALL " + app + " ORDER BY 1, 4 DESC";
}

// Totals are subqueries per article rather than joins, so an article that never moved still gets a
// row, with totals of 0. azienda narrows these totals only; the initial stock belongs to the
// article and enters whole.
QString GiacenzeArtSQL(int azienda, const QString& nomeAzienda, const QDate& a, QVariantMap& params) {
  params["A"] = a;
  // Cut to the length of the VARCHAR(128) it is cast to below.
  params["NOME_AZIENDA"] = nomeAzienda.left(128);
  QString azD, azE;
  if (azienda > 0) {
    params["AZIENDA"] = azienda;
    azD = " AND d.AZIENDA = :AZIENDA";
    azE = " AND u.AZIENDA = :AZIENDA";
  }
  const QString carico = "COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = ar.ACCOUNT"
                         " AND d.ARTICOLO = ar.ID AND d.AZIONE = '+ CARICO' AND d.DATA_DOC <= :A" + azD + "), 0)";
  const QString scarico =
      "(COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = ar.ACCOUNT"
      " AND d.ARTICOLO = ar.ID AND d.AZIONE = '- SCARICO' AND d.DATA_DOC <= :A" + azD +
      "), 0) + COALESCE((SELECT SUM(e.QUANTITA) FROM EVENTO e JOIN UTENTE u ON u.ID = e.UTENTE AND"
      " u.ACCOUNT = e.ACCOUNT WHERE e.ACCOUNT = ar.ACCOUNT AND e.ARTICOLO = ar.ID AND " + QString(kPrelievo) +
      " AND CAST(e.DATA_EVENTO AS DATE) <= :A" + azE + "), 0))";
  // The y level names the totals so that stock and value can be computed from them: 10 initial,
  // 100 loaded and 35 unloaded leave 75, worth 150 at COSTO 2.
  return "SELECT y.*, y.GIACENZA_INIZIALE + y.TOT_CARICO - y.TOT_SCARICO AS GIACENZA_ATTUALE,"
         " (y.GIACENZA_INIZIALE + y.TOT_CARICO - y.TOT_SCARICO) * COALESCE(y.COSTO, 0) AS VALORE_MAGAZZINO"
         " FROM (SELECT ar.DESCRIZIONE, ar.UM, ar.COSTO, CAST(:NOME_AZIENDA AS VARCHAR(128)) AS NOME_AZIENDA,"
         " CAST(:A AS DATE) AS DATA_GIACENZA,"
         " CAST(COALESCE(ar.GIACENZA_INIZIALE, 0) AS DECIMAL(18,4)) AS GIACENZA_INIZIALE,"
         " CAST(" + carico + " AS DECIMAL(18,4)) AS TOT_CARICO, CAST(" + scarico +
         " AS DECIMAL(18,4)) AS TOT_SCARICO"
         " FROM ARTICOLI ar WHERE ar.ACCOUNT = :ACCOUNT AND ar.ABILITA_MAGAZZINO = 'TRUE') y"
         " ORDER BY y.DESCRIZIONE";
}

// Titles are matched as exact text, so a renamed column loses its colour. A NULL quantity converts
// to 0 and gives the invalid colour.
QColor ColoreMagArt(const QString& titolo, const QString& tipoDoc, const QVariant& carico, const QVariant& scarico,
                    const QString& coloreAzienda) {
  if (titolo == "Azienda") {
    if (coloreAzienda.isEmpty() || coloreAzienda == "clWindowText") return {};
    return StringToColor(coloreAzienda);
  }
  if (titolo == "CARICO +") return carico.toDouble() > 0 ? QColor(0, 255, 0) : QColor();
  if (titolo == "SCARICO -") return scarico.toDouble() > 0 ? QColor(255, 0, 0) : QColor();
  if (titolo == "Tipo Documento" && !tipoDoc.isEmpty()) {
    // A credit note takes the colour opposite to that of its invoice.
    if (tipoDoc == "FATTURA" || tipoDoc == "NOTA CREDITO FOR") return QColor(0, 128, 0);
    if (tipoDoc == "FATTURA FOR" || tipoDoc == "NOTA CREDITO") return QColor(255, 0, 0);
    // Must stay equal to the type MovimentiArtSQL gives its withdrawal rows.
    if (tipoDoc == "DA APP NON IMP") return QColor(0, 255, 255);
    return QColor(255, 255, 0);
  }
  return {};
}

// Zero stock is red, like a negative one.
QColor ColoreGiacenzaArt(double giacenza) { return giacenza > 0 ? QColor(0, 255, 0) : QColor(255, 0, 0); }

}  // namespace conta
