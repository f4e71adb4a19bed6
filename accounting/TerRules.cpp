/*
 * Builds the SQL that prices work done for other farms, and turns its result rows into invoice
 * lines, texts and colours. ConteggioSQL and the three identifier statements share the same FROM
 * builders, so what gets marked as billed matches what was counted. Each builder returns SQL text
 * and puts its values in the caller's parameter map, so text and map must be used together.
 * LineaDaRiga then takes a summary row, already discounted and taxed by the SQL, and shapes it
 * into an invoice line without computing the tax again.
 */
#include "TerRules.h"

#include <QDateTime>
#include <cmath>

#include "DayAmount.h"
#include "VCLGrid.h"

namespace conta {

namespace {
// Three letters per month with no separators, because both AnnoMese and ConteggioSQL find a month
// by its position.
const char* const kMesi = "GENFEBMARAPRMAGGIULUGAGOSETOTTNOVDIC";

void periodo(const TerFilter& f, QVariantMap& p) {
  p["DA"] = f.da;
  p["A"] = f.a;
}
// The result starts with AND, so it can only follow an existing WHERE condition. Tutti adds
// nothing.
QString stato(const TerFilter& f, const QString& col) {
  switch (f.stato) {
    case TerStato::NonFatturati: return " AND " + col + " IS NULL";
    case TerStato::Fatturati: return " AND " + col + " IS NOT NULL";
    case TerStato::Tutti: break;
  }
  return {};
}
// The variant for a text column, where an empty string counts as not invoiced just like null.
QString statoTesto(const TerFilter& f, const QString& col) {
  switch (f.stato) {
    case TerStato::NonFatturati: return " AND COALESCE(" + col + ", '') = ''";
    case TerStato::Fatturati: return " AND COALESCE(" + col + ", '') <> ''";
    case TerStato::Tutti: break;
  }
  return {};
}
// A place list naming one place, written "0000", joins that place.
const char* const kLuogoOre = " LEFT JOIN LUOGO l ON l.ACCOUNT = o.ACCOUNT AND LPAD(l.ID, 4, '0') = TRIM(o.LUOGHI_IDS)";
// LPAD gives four characters, so place 12 matches "0012" while a longer list matches no place. The
// left join then keeps the treatment with a null place name.
const char* const kLuogoTr = " LEFT JOIN LUOGO l ON l.ACCOUNT = t.ACCOUNT AND LPAD(l.ID, 4, '0') = TRIM(t.LUOGHI_IDS)";

// Used for both the priced hours and their identifiers; a condition added to only one of those
// statements would bill rows that were not counted, or leave counted ones unmarked. The :CHE and
// :DOVE values are set by farms.
QString oreFrom(const TerFilter& f, QVariantMap& p) {
  periodo(f, p);
  QString s =
      " FROM ORE_OPERATORI o JOIN OPERATORI op ON op.ID = o.OPERATORE AND op.ACCOUNT = o.ACCOUNT"
      " JOIN TIPOLAVO tl ON tl.ID = o.TIPOLAVO AND tl.ACCOUNT = o.ACCOUNT"
      " JOIN AZIENDA ad ON ad.ID = o.AZIENDA AND ad.ACCOUNT = o.ACCOUNT"
      " JOIN AZIENDA ac ON ac.ID = o.AZIENDA_CHE_ESEGUE AND ac.ACCOUNT = o.ACCOUNT" +
      QString(kLuogoOre) +
      " WHERE o.ACCOUNT = :ACCOUNT AND o.DATA BETWEEN :DA AND :A AND o.TIPOLAVO NOT IN (950, 951, 952)";
  if (f.aziendaChe > 0) s += " AND o.AZIENDA_CHE_ESEGUE = :CHE";
  if (f.aziendaDove > 0) s += " AND o.AZIENDA = :DOVE";
  return s + stato(f, "o.NDOC_INT_TER");
}
// The counterpart of oreFrom for treatments, shared in the same way by the summary and
// TrattamentiIdsSQL.
QString trFrom(const TerFilter& f, QVariantMap& p) {
  periodo(f, p);
  QString s =
      " FROM TRATTAMENTI t JOIN AZIENDA ad ON ad.ID = t.AZIENDA_ID AND ad.ACCOUNT = t.ACCOUNT"
      " JOIN AZIENDA ac ON ac.ID = t.AZIENDA_CHE_ESEGUE AND ac.ACCOUNT = t.ACCOUNT" +
      QString(kLuogoTr) + " WHERE t.ACCOUNT = :ACCOUNT AND t.DATA BETWEEN :DA AND :A";
  if (f.aziendaChe > 0) s += " AND t.AZIENDA_CHE_ESEGUE = :CHE";
  if (f.aziendaDove > 0) s += " AND t.AZIENDA_ID = :DOVE";
  return s + stato(f, "t.NDOC_INT_TER");
}
// One row per event: the farm worked for is the first estate of the place
// (of the chosen farm when one is chosen), so a place with several estates
// counts its withdrawal once.
QString evFrom(const TerFilter& f, QVariantMap& p) {
  p["DA"] = f.da;
  // The whole last day, read through the date index.
  p["DOPO"] = QDateTime(f.a.addDays(1), QTime(0, 0));
  // Picks a single estate with the lowest ID. With a chosen farm only its estates qualify, so the
  // result is null when the place has none.
  const QString dove = QString("(SELECT FIRST 1 pd.AZIENDA FROM PODERE pd WHERE pd.ACCOUNT = e.ACCOUNT"
                               " AND pd.LUOGO = e.LUOGO%1 ORDER BY pd.ID)")
                           .arg(f.aziendaDove > 0 ? " AND pd.AZIENDA = :DOVE" : "");
  // The inner query gives the computed farm a name, DOVE, that the outer joins can use. An event
  // whose DOVE is null finds no match in the join on ad and drops out, which is how the chosen
  // farm filters events.
  QString s = " FROM (SELECT e.ID, e.ACCOUNT, e.LUOGO, e.ARTICOLO, e.QUANTITA, e.DATA_EVENTO, u.AZIENDA AS CHE, " +
              dove +
              " AS DOVE FROM EVENTO e JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT"
              " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_LAVORAZIONE = 122 AND e.ARTICOLO IS NOT NULL"
              " AND e.DATA_ELIMINAZIONE IS NULL AND e.DATA_EVENTO >= :DA AND e.DATA_EVENTO < :DOPO" +
              statoTesto(f, "e.NUMERO_DOC_INTERNO");
  // Must be added before the parenthesis closes, since the alias u exists only inside the inner
  // query.
  if (f.aziendaChe > 0) s += " AND u.AZIENDA = :CHE";
  s += ") ev JOIN ARTICOLI ar ON ar.ID = ev.ARTICOLO AND ar.ACCOUNT = ev.ACCOUNT"
       " JOIN AZIENDA ad ON ad.ID = ev.DOVE AND ad.ACCOUNT = ev.ACCOUNT"
       " JOIN AZIENDA ac ON ac.ID = ev.CHE AND ac.ACCOUNT = ev.ACCOUNT"
       " LEFT JOIN LUOGO l ON l.ID = ev.LUOGO AND l.ACCOUNT = ev.ACCOUNT WHERE 1 = 1";
  return s;
}
// Binds a farm only under the same test that puts its placeholder in the SQL, so statement and map
// agree. Changing one condition means changing the other.
void farms(const TerFilter& f, QVariantMap& p) {
  if (f.aziendaChe > 0) p["CHE"] = f.aziendaChe;
  if (f.aziendaDove > 0) p["DOVE"] = f.aziendaDove;
}
}  // namespace

// Joins up to three grouped sources with UNION ALL, then computes discount and tax once over all
// of them. The three sources share the period and farm parameters in one map.
QString ConteggioSQL(const TerFilter& f, QVariantMap& p) {
  farms(f, p);
  p["SCONTO"] = f.sconto;
  const bool det = f.dettagliata;
  // Without detail every row gets the same place text and the groupings leave the place out, so
  // all places merge. The cast gives both forms one type.
  const QString luogo = det ? "CAST(l.NOME_BREVE AS VARCHAR(40))" : "CAST('TUTTI I LUOGHI   ' AS VARCHAR(40))";
  // The hours of every person of a row, as the hours windows total them.
  const QString secs = "SUM(" + AllPersonsSecondsSql("o") + ")";
  // This expression is also in the GROUP BY, so equal work at two hourly prices gives two rows
  // instead of mixing the prices.
  const QString prezzo = f.prezzoOperatore ? "op.PREZZO_ORA" : "tl.PREZZO_ORA";
  // Columns of each branch: names and colours, place, description, kind,
  // quantity, VAT, price, amount, year, month, article, article quantity.
  QString ore = "SELECT ac.NOME_BREVE AS NOME_AZ_CHE, ac.COLORE AS COLORE_AZ_CHE, ad.NOME_BREVE AS NOME_AZ_DOVE,"
                " ad.COLORE AS COLORE_AZ_DOVE, " + luogo + " AS NOME_LUOGO, " +
                (det ? "CAST(tl.NOME AS VARCHAR(128))" : "CAST('LAVORAZIONI PER VS/CONTO' AS VARCHAR(128))") +
                " AS DESCRIZIONE, " +
                (det ? "CAST(LEFT(tl.TIPO_LAVORAZIONE, 3) AS VARCHAR(3))" : "CAST('GEN' AS VARCHAR(3))") +
                " AS MAN_MEC, CAST(((" + secs + ") / 3600) || ':' || LPAD((MOD(" + secs +
                ", 3600) / 60), 2, '0') AS VARCHAR(20)) AS QTA, CAST(tl.ALIVA AS DECIMAL(18,4)) AS ALIVA, CAST(" +
                prezzo + " AS DECIMAL(18,4)) AS PREZZO, CAST(CAST(" + secs + " AS DOUBLE PRECISION) * " + prezzo +
                " / 3600 AS DECIMAL(18,2)) AS IMPORTO, EXTRACT(YEAR FROM o.DATA) AS ANNO,"
                " EXTRACT(MONTH FROM o.DATA) AS MESE, CAST(NULL AS INTEGER) AS ID_ARTICOLO,"
                " CAST(0 AS DECIMAL(18,2)) AS QTA_ARTICOLO" +
                oreFrom(f, p) +
                " GROUP BY ac.NOME_BREVE, ac.COLORE, ad.NOME_BREVE, ad.COLORE, EXTRACT(YEAR FROM o.DATA),"
                " EXTRACT(MONTH FROM o.DATA), " +
                (det ? "l.NOME_BREVE, tl.TIPO_LAVORAZIONE, tl.NOME, " : "") + "tl.ALIVA, " + prezzo;
  QString sql = ore;
  // Columns match the first branch by position, and that branch alone names them. The price is
  // null because the amount is a sum of totals already stored on the treatments.
  if (f.prodotti)
    sql += " UNION ALL SELECT ac.NOME_BREVE, ac.COLORE, ad.NOME_BREVE, ad.COLORE, " + luogo +
           ", CASE WHEN t.FITO_FERTI = 'FITO' THEN CAST('~ FITOFARMACI' AS VARCHAR(128))"
           " ELSE CAST('~ FERTILIZZANTI' AS VARCHAR(128)) END,"
           " CAST(CASE WHEN t.FITO_FERTI = 'FITO' THEN 'FIT' ELSE 'FER' END AS VARCHAR(3)),"
           " CAST(NULL AS VARCHAR(20)), CAST(t.ALIVA AS DECIMAL(18,4)), CAST(NULL AS DECIMAL(18,4)),"
           " CAST(SUM(t.PREZZO_TOTALE) AS DECIMAL(18,2)), EXTRACT(YEAR FROM t.DATA), EXTRACT(MONTH FROM t.DATA),"
           " CAST(NULL AS INTEGER), CAST(0 AS DECIMAL(18,2))" +
           trFrom(f, p) +
           " GROUP BY ac.NOME_BREVE, ac.COLORE, ad.NOME_BREVE, ad.COLORE, EXTRACT(YEAR FROM t.DATA),"
           " EXTRACT(MONTH FROM t.DATA), " +
           (det ? "l.NOME_BREVE, " : "") + "t.FITO_FERTI, t.ALIVA";
  // The detailed form also groups by the place's ID, so two places with the same short name stay
  // apart. A missing article price counts as zero.
  if (f.articoli)
    sql += " UNION ALL SELECT ac.NOME_BREVE, ac.COLORE, ad.NOME_BREVE, ad.COLORE, " + luogo +
           ", CAST(ar.DESCRIZIONE AS VARCHAR(128)), CAST('ART' AS VARCHAR(3)),"
           " CAST(CAST(SUM(ev.QUANTITA) AS DECIMAL(18,2)) AS VARCHAR(20)), CAST(ar.ALIQUOTA_IVA AS DECIMAL(18,4)),"
           " CAST(ar.PREZZO AS DECIMAL(18,4)), CAST(SUM(ev.QUANTITA * COALESCE(ar.PREZZO, 0)) AS DECIMAL(18,2)),"
           " EXTRACT(YEAR FROM ev.DATA_EVENTO), EXTRACT(MONTH FROM ev.DATA_EVENTO), ar.ID,"
           " CAST(SUM(ev.QUANTITA) AS DECIMAL(18,2))" +
           evFrom(f, p) +
           " GROUP BY ac.NOME_BREVE, ac.COLORE, ad.NOME_BREVE, ad.COLORE, " +
           (det ? "l.NOME_BREVE, l.ID, " : "") +
           "EXTRACT(YEAR FROM ev.DATA_EVENTO), EXTRACT(MONTH FROM ev.DATA_EVENTO), ar.ID, ar.DESCRIZIONE,"
           " ar.PREZZO, ar.ALIQUOTA_IVA";
  // The cast gives the parameter a definite type, as it also appears alone in the select list.
  const QString pc = "CAST(:SCONTO AS DECIMAL(18,4))";
  // Each step works on the rounded one before it. An amount of 100.00 with 10 per cent discount
  // and 22 per cent tax gives 10.00 off, 90.00 taxable, 19.80 tax and 109.80 in all.
  const QString sconto = "CAST(z.IMPORTO * " + pc + " / 100 AS DECIMAL(18,2))";
  const QString imponibile = "(z.IMPORTO - " + sconto + ")";
  // An article or work type without a VAT rate is taxed at zero instead of making tax and total
  // null.
  const QString imposta = "CAST(" + imponibile + " * COALESCE(z.ALIVA, 0) / 100 AS DECIMAL(18,2))";
  // The ORDER BY uses column positions: 17 and 18 are the numeric year and month, which sort by
  // calendar where the month's text would not. A column inserted before them shifts these numbers.
  return "SELECT z.NOME_AZ_CHE, z.COLORE_AZ_CHE, z.NOME_AZ_DOVE, z.COLORE_AZ_DOVE, z.NOME_LUOGO,"
         " z.DESCRIZIONE, z.MAN_MEC, z.QTA, z.ALIVA, z.PREZZO, z.IMPORTO, " + pc + " AS SCONTO_PERC, " + sconto +
         " AS SCONTO_EURO, CAST(" + imponibile + " AS DECIMAL(18,2)) AS IMPONIBILE, " + imposta +
         " AS IMPOSTA, CAST(" + imponibile + " + " + imposta +
         " AS DECIMAL(18,2)) AS IMP_E_IVA, z.ANNO, z.MESE,"
         " CAST(TRIM(SUBSTRING('" + QString(kMesi) +
         "' FROM z.MESE * 3 - 2 FOR 3)) || ' ' || z.ANNO AS VARCHAR(10)) AS ANNO_MESE, z.ID_ARTICOLO,"
         " z.QTA_ARTICOLO FROM (" + sql + ") z ORDER BY 1, 3, 5, 17, 18, 6";
}

QString OreIdsSQL(const TerFilter& f, QVariantMap& p) {
  farms(f, p);
  return "SELECT o.ID" + oreFrom(f, p);
}
QString TrattamentiIdsSQL(const TerFilter& f, QVariantMap& p) {
  farms(f, p);
  return "SELECT t.ID" + trFrom(f, p);
}
// Keeps the outer joins of evFrom, so an event without a matching article or farm is not marked
// either.
QString EventiIdsSQL(const TerFilter& f, QVariantMap& p) {
  farms(f, p);
  return "SELECT ev.ID" + evFrom(f, p);
}

QString OreMinuti(qint64 secondi) {
  // Hours do not wrap at 24, and leftover seconds are dropped: 25559 seconds leave 359 after 7
  // hours, which is 5 whole minutes, so "7:05".
  return QString("%1:%2").arg(secondi / 3600).arg((secondi % 3600) / 60, 2, 10, QChar('0'));
}

QString AnnoMese(int anno, int mese) {
  if (mese < 1 || mese > 12) return {};
  // April, month 4, starts at index 9 and gives "APR".
  return QString(kMesi).mid((mese - 1) * 3, 3) + " " + QString::number(anno);
}

namespace {
// Rounds to two decimals, with halves going away from zero.
double cents(double v) { return std::round(v * 100.0) / 100.0; }
}  // namespace

// The kind code decides the article and text. Only article lines take their own quantity; the
// others keep the default of 1, so their price equals their amount.
LineaFattura LineaDaRiga(const RigaConteggio& r, bool dettagliata) {
  LineaFattura l;
  QString testo;
  if (r.manMec.contains("FIT")) {
    l.articolo = 900;
    testo = "FITOFARMACI  ";
  } else if (r.manMec.contains("FER")) {
    l.articolo = 901;
    testo = "FERTILIZZANTI ";
  } else if (r.manMec.contains("ART")) {
    l.articolo = r.idArticolo;
    l.quantita = r.qtaArticolo;
    testo = " " + r.descrizione;
    l.azione = "- SCARICO";
  } else {
    // Hours of any kind end up here, including the merged "GEN" rows.
    l.articolo = 903;
    testo = r.descrizione.toLower() + "  ";
  }
  if (dettagliata) testo = r.nomeLuogo + "  -->  " + testo;
  // The month comes last, so it is the first part lost when place and description are long.
  l.descrizione = (testo + "  " + r.annoMese).left(64);
  l.importo = r.imponibile;
  // The price derives from the discounted amount. For 100.00 over 3 units it is 33.33, while the
  // amount stays 100.00 and is not recomputed from the price. A zero quantity takes the whole
  // amount as price, avoiding a division by zero.
  l.prezzo = l.quantita != 0 ? cents(r.imponibile / l.quantita) : r.imponibile;
  l.aliquota = r.aliva;
  l.imposta = r.imposta;
  l.totale = r.impEIva;
  return l;
}

// Each flag says that the item is present, so only false ones add a line.
QString FatturaTerMancante(bool pagamento, bool aziendaChe, bool aziendaDove, bool cliente, bool righe) {
  QString s;
  if (!pagamento) s += "- Pagamento\r\n";
  if (!aziendaChe) s += "- Azienda CHE EMETTE la FATTURA\r\n";
  if (!aziendaDove) s += "- Azienda DOVE si è LAVORATO\r\n";
  if (!cliente) s += "- Azienda a CUI FATTURARE\r\n";
  if (!righe) s += "- Nessuna Selezione Valida\r\n";
  return s;
}

QString DomandaFatturaTer(const QString& aziendaChe, const QString& cliente, const QDate& da, const QDate& a,
                          const QDate& dataFattura) {
  const QString fmt = "dd.MM.yyyy";
  return "VUOI EMETTERE LA FATTURA ?                                                \r\n\r\n\tAzienda CHE EMETTE     \t" +
         aziendaChe + "\r\n" + "\t" + "Azienda CHE RICEVE     " + "\t" + cliente + "\r\n" + "\t" + "Da Data       " +
         "\t" + "\t" + da.toString(fmt) + "\r\n" + "\t" + "A Data        " + "\t" + "\t" + a.toString(fmt) + "\r\n" +
         "\r\n" + "\t" + "DATA FATTURA  " + "\t" + "\t" + dataFattura.toString(fmt);
}

QString NotaTer(const QDate& da, const QDate& a) {
  return "Lavorazioni per Vostro Conto   Dal " + da.toString("dd.MM.yyyy") + "  Al " + a.toString("dd.MM.yyyy");
}

// The column title is matched exactly, so renaming a grid column also means changing it here.
// Unknown titles give an invalid colour.
QColor ColoreConteggio(const QString& titolo, const QString& testo, const QString& coloreAzienda) {
  if (titolo == "Azienda CHE" || titolo == "Azienda DOVE") {
    // No colour of its own, or the default window text colour, counts as no choice.
    if (coloreAzienda.isEmpty() || coloreAzienda == "clWindowText") return {};
    return StringToColor(coloreAzienda);
  }
  if (titolo == "TL") {
    if (testo.isEmpty()) return {};
    if (testo == "MAN") return QColor(255, 69, 0);
    if (testo == "MEC") return QColor(0, 255, 0);
    if (testo == "ART") return QColor(255, 255, 0);
    if (testo == "FIT") return QColor(255, 0, 0);
    if (testo == "FER") return QColor(0, 128, 0);
    // Other codes, including "GEN" from the summary without detail, share this colour.
    return QColor(0, 255, 255);
  }
  if (titolo == "Lavorazione") {
    // Matches the "~ FITOFARMACI" and "~ FERTILIZZANTI" texts made by ConteggioSQL.
    if (testo.contains("FITO")) return QColor(255, 0, 0);
    if (testo.contains("FERTI")) return QColor(0, 128, 0);
  }
  return {};
}

}  // namespace conta
