/*
 * Builds the values, texts and SQL statements behind the accounting lists and the payment-term
 * editor, without touching a database or a widget. In the list statements each filter that is set
 * adds its condition to the text and its value to params, so the two have to be passed on
 * together. Percentages are added as whole ten-thousandths, which keeps floating-point errors out
 * of the sum that is checked and written out. CreaDescrizione puts the type and base of a payment
 * term into a short text as marks, and LeggiDescrizione searches such a text for them.
 */
#include "ContaRules.h"

#include "CFPText.h"
#include "Scadenziario.h"

namespace conta {

namespace {
const QStringList kMesi{"GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
                        "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};
const QStringList kContabili{"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR"};

bool Filled(const QString& s) { return !s.isEmpty(); }

// One bound value per listed text, for an IN (...) list.
QString InList(const QString& prefix, const QStringList& values, QVariantMap& params) {
  // Each value gets its own numbered name: prefix CT with four texts yields (:CT0, :CT1, :CT2,
  // :CT3) and four entries in params. Prefixes used in one statement must differ, or the later
  // list would overwrite values of the earlier one.
  QStringList names;
  for (int i = 0; i < values.size(); ++i) {
    const QString n = QString("%1%2").arg(prefix).arg(i);
    params.insert(n, values[i]);
    names << ":" + n;
  }
  return "(" + names.join(", ") + ")";
}
}  // namespace

QStringList MonthItems() {
  QStringList out;
  for (int m = 1; m <= 12; ++m) out << QString("%1- %2").arg(m, 2, 10, QChar('0')).arg(kMesi[m - 1]);
  return out;
}

QStringList YearItems(int currentYear) {
  QStringList out;
  for (int y = currentYear; y >= 2020; --y) out << QString::number(y);
  return out;
}

bool MonthPeriod(const QString& monthItem, const QString& yearItem, QDate& from, QDate& to) {
  bool okM = false, okY = false;
  const int m = monthItem.section('-', 0, 0).trimmed().toInt(&okM);
  const int y = yearItem.trimmed().toInt(&okY);
  if (!okM || !okY || m < 1 || m > 12) return false;
  from = QDate(y, m, 1);
  // The last day is found by stepping one month on and one day back, so month lengths and leap
  // years need no table: February 2024 goes to 1 March and back to 29 February.
  to = from.addMonths(1).addDays(-1);
  return true;
}

// An invalid date has month 0, and value(-1) then gives an empty text instead of reading outside
// the list.
QString MonthItemOf(const QDate& day) { return MonthItems().value(day.month() - 1); }

QStringList TipiDocumento() {
  return {"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT",
          "DDT FOR", "PROFORMA",    "CARICO MAG",   "SCARICO MAG"};
}

QStringList TipiDocSwitch(bool tutti) { return tutti ? TipiDocumento() : kContabili; }

// Unlike TipiDocSwitch, the wide choice here leaves out CARICO MAG and SCARICO MAG, so DocListSQL
// lists those two only when one is picked as the type.
QStringList TipiDocSenzaScelta(bool tutti) {
  return tutti ? kContabili + QStringList{"DDT", "DDT FOR", "PROFORMA"} : kContabili;
}

// RDB$RECORD_VERSION is a Firebird pseudo column whose value changes when a row is rewritten, so
// an update moves the sum even though the count stays the same.
QString ColonneGruppoLetto(const QString& alias) {
  return "COUNT(*) AS N_RIGHE, SUM(" + alias + ".RDB$RECORD_VERSION) AS VERSIONI_RIGHE";
}

// The filters act on single document lines inside the grouped subquery, and the head is joined
// back by the lowest ID, so one document gives one row. :ACCOUNT stands in the text but is not put
// into params here; it must be bound before the statement runs.
QString DocListSQL(const DocFilter& f, QVariantMap& params) {
  QString where;
  if (!f.tipo.isEmpty()) {
    where += " AND d.TIPO_DOC = :TIPO_DOC";
    params.insert("TIPO_DOC", f.tipo);
  } else {
    where += " AND d.TIPO_DOC IN " + InList("TIPO", TipiDocSenzaScelta(f.tutti), params);
  }
  if (f.azienda) {
    where += " AND d.AZIENDA = :AZIENDA";
    params.insert("AZIENDA", f.azienda);
  }
  if (f.causale) {
    where += " AND d.CAUSALE = :CAUSALE";
    params.insert("CAUSALE", f.causale);
  }
  if (f.cliFor) {
    where += " AND d.CLI_FOR = :CLI_FOR";
    params.insert("CLI_FOR", f.cliFor);
  }
  where += " AND d.DATA_DOC >= :DA_DATA AND d.DATA_DOC <= :A_DATA";
  params.insert("DA_DATA", f.from);
  params.insert("A_DATA", f.to);
  // These types have a prefix of their own because the type filter may add a second list to the
  // same statement. The CASE expressions that use them have no ELSE, so other types get null in
  // TOT_PAGATO and TOT_RESIDUO. Only instalments with a payment date count as paid: a total of
  // 1000 with 300 paid leaves 700.
  const QString contabili = InList("CT", kContabili, params);
  // The lines of a document carry the same head: group the narrow keys, then
  // read the head from the document's first line.
  return "SELECT h.AZIENDA, h.ANNO, az.NOME_BREVE AS NOME_AZ, az.COLORE, az.PARTITA_IVA, h.TIPO_DOC, h.NUMERO_DOC,"
         " h.NUMERO_DOC_INTERNO, h.DATA_DOC, h.CAUSALE, h.CLI_FOR, cf.NOME_BREVE AS NOME_CLIFOR,"
         " h.TOTALE_IMPONIBILE_DOC, h.TOTALE_IMPOSTA_DOC, h.TOTALE_DOCUMENTO, h.INVIATO_PDF, h.INVIATO_XML,"
         " CAST(CASE WHEN g.N_ATR > 0 THEN 'SI' ELSE 'NO' END AS VARCHAR(2)) AS ATR, h.NOTE,"
         " CASE WHEN h.TIPO_DOC IN " + contabili + " THEN COALESCE(p.PAGATO, 0) END AS TOT_PAGATO,"
         " CASE WHEN h.TIPO_DOC IN " + contabili + " THEN h.TOTALE_DOCUMENTO - COALESCE(p.PAGATO, 0) END"
         " AS TOT_RESIDUO, g.N_RIGHE, g.VERSIONI_RIGHE"
         " FROM (SELECT d.NUMERO_DOC_INTERNO, MIN(d.ID) AS ID_TESTA, COUNT(d.ATTREZZATURA) AS N_ATR, " +
         ColonneGruppoLetto("d") + " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT" + where +
         " GROUP BY d.NUMERO_DOC_INTERNO) g"
         " JOIN DOCUMENTI_GEST h ON h.ID = g.ID_TESTA AND h.ACCOUNT = :ACCOUNT"
         " LEFT JOIN ANACLIFOR cf ON cf.ID = h.CLI_FOR AND cf.ACCOUNT = h.ACCOUNT"
         " LEFT JOIN AZIENDA az ON az.ID = h.AZIENDA AND az.ACCOUNT = h.ACCOUNT"
         " LEFT JOIN (SELECT s.NUMERO_DOC_INTERNO, SUM(s.IMPORTO_RATA) AS PAGATO FROM SCADENZIARIO s"
         " WHERE s.ACCOUNT = :ACCOUNT AND s.DATA_PAGAMENTO IS NOT NULL GROUP BY s.NUMERO_DOC_INTERNO) p"
         " ON p.NUMERO_DOC_INTERNO = h.NUMERO_DOC_INTERNO"
         " ORDER BY h.AZIENDA, h.TIPO_DOC, h.DATA_DOC DESC";
}

Tinta TintaTipoDoc(const QString& tipoDoc) {
  if (tipoDoc == "FATTURA" || tipoDoc == "NOTA CREDITO FOR") return Tinta::Green;
  if (tipoDoc == "FATTURA FOR" || tipoDoc == "NOTA CREDITO") return Tinta::Red;
  return Tinta::Yellow;
}

Tinta TintaResiduo(const QVariant& residuo) {
  if (residuo.isNull()) return Tinta::White;
  // Working to four decimals keeps the tiny remainder of a floating-point subtraction from showing
  // as open: 0.00001 becomes 0 and is green, and so is a negative residue.
  return scad::ToFixed4(residuo.toDouble()) > 0 ? Tinta::Red : Tinta::Green;
}

QColor ColoreTinta(Tinta t) {
  switch (t) {
    case Tinta::Green: return QColor(0, 128, 0);
    case Tinta::Red: return QColor(255, 0, 0);
    case Tinta::Yellow: return QColor(255, 255, 0);
    case Tinta::White: return QColor(255, 255, 255);
    case Tinta::None: break;
  }
  return {};
}

bool MostraIconeSDI(bool hasRows, const QString& tipoDoc) {
  return hasRows && (tipoDoc == "FATTURA" || tipoDoc == "NOTA CREDITO");
}

QString DomandaCancellaDocumento(const DocInfo& d) {
  return "SEI SICURO DI VOLER CANCELLARE IL DOCUMENTO\r\n\r\n\tTipo   \t" + d.tipo + "\r\n" + "\t" + "Numero " + "\t" +
         d.numero + "\r\n" + "\t" + "Data   " + "\t" + d.data + "\r\n" + "\t" + "Cli-For" + "\t" + d.cliFor + "\r\n" +
         "\t" + "Azienda" + "\t" + d.azienda + " ?" + "\r\n" + "\r\n" + "*** VERRANNO RIALLINEATI  ANCHE ***" +
         "\r\n" + "\r\n" + "\t" + " - Scadenze" + "\r\n" + "\t" + " - Importazione da Terzisti" + "\r\n" + "\t" +
         " - Importazioni da APP" + "\r\n";
}

QString DomandaReinvioPdf(const QString& tipo, const QString& numero, const QString& data) {
  return "IL DOCUMENTO  \r\n\r\n\tTipo Documento\t" + tipo + "\r\n" + "\t" + "N. Documento  " + "\t" + numero +
         "\r\n" + "\t" + "Data          " + "\t" + data + "\r\n" + "\r\n" + "E' GIA' STATO INVIATO" + "\r\n" + "\r\n" +
         "VUOI INVIARLO COMUNQUE?";
}

QString OggettoMailCortesia(const QString& tipo, const QString& numero, const QString& data,
                            const QString& azienda) {
  return tipo + " PDF di cortesia " + " n. " + numero + " del " + data + " Fornitore " + azienda;
}

QString CorpoMailCortesia(const QString& tipo, const QString& numero, const QString& data) {
  return "Buongiorno,\r\n\r\nIn allegato la " + tipo + " di cortesia n. " + numero + " del " + data + "." + "\r\n" +
         "\r\n" + "Il file XML della fattura elettronica è già stato inoltrato all'Agenzia delle Entrate" + "\r\n" +
         "\r\n" + "che provvederà a consegnarvelo entro 5 giorni" + "\r\n" + "\r\n" + "Cordiali Saluti";
}

QString PdfCortesia(int account) { return QString("Tmp/(%1) - fattura di Cortesia.pdf").arg(account); }

// The joins are inner ones, so an instalment appears only if its farm, party, payment term and
// document exist for the account. As in DocListSQL, :ACCOUNT is left for the caller to bind.
// PAGATO_DOC and NON_PAGATO_DOC cover all instalments of the document whatever the filter, while
// PAGATO and NON_PAGATO concern the row alone.
QString ScadListSQL(const ScadFilter& f, QVariantMap& params) {
  QString where = " WHERE a.ACCOUNT = :ACCOUNT";
  if (!f.tipo.isEmpty()) {
    where += " AND a.TIPO_DOC = :TIPO_DOC";
    params.insert("TIPO_DOC", f.tipo);
  }
  if (f.azienda) {
    where += " AND a.AZIENDA = :AZIENDA";
    params.insert("AZIENDA", f.azienda);
  }
  if (f.causale) {
    where += " AND dg.CAUSALE = :CAUSALE";
    params.insert("CAUSALE", f.causale);
  }
  if (f.cliFor) {
    where += " AND a.CLI_FOR = :CLI_FOR";
    params.insert("CLI_FOR", f.cliFor);
  }
  if (f.stato == ScadFilter::NonPagate) where += " AND a.DATA_PAGAMENTO IS NULL";
  if (f.stato == ScadFilter::Pagate) where += " AND a.DATA_PAGAMENTO IS NOT NULL";
  where += " AND a.DATA_SCADENZA >= :DA_DATA AND a.DATA_SCADENZA <= :A_DATA";
  params.insert("DA_DATA", f.from);
  params.insert("A_DATA", f.to);
  QString mese = "CAST(CASE EXTRACT(MONTH FROM a.DATA_SCADENZA)";
  for (int m = 1; m <= 12; ++m) mese += QString(" WHEN %1 THEN '%2'").arg(m).arg(kMesi[m - 1]);
  mese += " END AS VARCHAR(10)) AS MESE";
  // The document is read once per instalment, whatever its number of lines;
  // a document's paid and unpaid sums come from one grouped pass.
  return "SELECT a.*, dg.TOTALE_DOCUMENTO, az.NOME_BREVE AS NOME_AZ, az.COLORE, cf.NOME_BREVE AS NOME_CLIFOR,"
         " pg.DESCRIZIONE AS NOME_PAG, " + mese + ","
         " EXTRACT(YEAR FROM a.DATA_SCADENZA) AS ANNO_SCAD, EXTRACT(MONTH FROM a.DATA_SCADENZA) AS MESE_SCAD,"
         " sd.PAGATO_DOC, sd.NON_PAGATO_DOC,"
         " CASE WHEN a.DATA_PAGAMENTO IS NOT NULL THEN a.IMPORTO_RATA ELSE 0 END AS PAGATO,"
         " CASE WHEN a.DATA_PAGAMENTO IS NULL THEN a.IMPORTO_RATA ELSE 0 END AS NON_PAGATO"
         " FROM SCADENZIARIO a"
         " JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
         " JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
         " JOIN PAGAMENTI pg ON pg.ID = a.PAGAMENTO AND pg.ACCOUNT = a.ACCOUNT"
         " JOIN (SELECT d.NUMERO_DOC_INTERNO, MAX(d.TOTALE_DOCUMENTO) AS TOTALE_DOCUMENTO, MAX(d.CAUSALE) AS CAUSALE"
         " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = :ACCOUNT GROUP BY d.NUMERO_DOC_INTERNO) dg"
         " ON dg.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO"
         " JOIN (SELECT s2.NUMERO_DOC_INTERNO,"
         " SUM(CASE WHEN s2.DATA_PAGAMENTO IS NULL THEN 0 ELSE s2.IMPORTO_RATA END) AS PAGATO_DOC,"
         " SUM(CASE WHEN s2.DATA_PAGAMENTO IS NULL THEN s2.IMPORTO_RATA ELSE 0 END) AS NON_PAGATO_DOC"
         " FROM SCADENZIARIO s2 WHERE s2.ACCOUNT = :ACCOUNT GROUP BY s2.NUMERO_DOC_INTERNO) sd"
         " ON sd.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO" +
         where;
}

// MESE_SCAD is the month number, so months follow the calendar; sorting by the name in MESE would
// put APRILE before GENNAIO.
QString ScadListOrder() { return "NOME_AZ;TIPO_DOC;ANNO_SCAD;MESE_SCAD;NOME_CLIFOR;NUMERO_DOC_INTERNO"; }

QString DomandaPagata(const QDate& data) {
  return "Sei SICURO di Registrare come PAGATA \r\nIn data " + data.toString("dd/MM/yyyy") + "\r\n" +
         "La Rata Selezionata?";
}

QString ChiaveDocumento(const QVariant& azienda, const QString& tipo, const QVariant& numero) {
  return azienda.toString() + "|" + tipo + "|" + numero.toString();
}

// ---- payment terms

QString QuotaUguale(int n) {
  if (n <= 0) return {};
  const qint64 q4 = (1000000LL * 2 + n) / (2 * n);  // 100 / n to four decimals, halves up
  if (q4 % 10000 == 0) return QString::number(q4 / 10000);
  // For n = 3 q4 is 333333, which rounds to 3333 and is written 33,33; for n = 8 it is 125000,
  // written 12,50. Whole shares have already returned without decimals, as 50 for n = 2.
  const qint64 q2 = (q4 + 50) / 100;  // two decimals
  return QString("%1,%2").arg(q2 / 100).arg(q2 % 100, 2, 10, QChar('0'));
}

// Each share becomes an integer before it is added, so 33,33 three times is exactly 999900; empty
// slots are skipped.
qint64 SommaPercentuali(const Edits& e) {
  qint64 sum = 0;
  for (const QString& s : e)
    if (Filled(s)) sum += scad::ToFixed4(stof(s));
  return sum;
}

QString TestoSomma(qint64 sum4) {
  const bool neg = sum4 < 0;
  const qint64 a = neg ? -sum4 : sum4;
  QString t = QString::number(a / 10000);
  qint64 frac = a % 10000;
  if (frac) {
    // Padding to four digits keeps the leading zeros: 1000200 leaves 200, which becomes 0200 and
    // then 02 once the trailing zeros go, giving 100,02.
    QString f = QString("%1").arg(frac, 4, 10, QChar('0'));
    while (f.endsWith('0')) f.chop(1);
    t += "," + f;
  }
  return neg ? "-" + t : t;
}

QString VerificaPercentuale(const Edits& e) {
  const qint64 sum = SommaPercentuali(e);
  if (sum >= 999900 && sum <= 1000000) return {};
  return "La somma della % Rate ( " + TestoSomma(sum) + " ) Non e 100." + "\r\n" + "VERIFICA";
}

// Joins the type mark, the advance and delivery shares, the filled day slots and the base mark, in
// that order. Day slots contribute their number of days, not their percentage: 50 in G30 and 50 in
// G60 with Bonifico and FineMese gives BB 30 60 FM.
Descrizione CreaDescrizione(TipoPag tipo, const Edits& e, Base base) {
  Descrizione d;
  d.base = base;
  switch (tipo) {
    case TipoPag::Bonifico: d.testo = "BB"; break;
    case TipoPag::Assegno: d.testo = "AB"; break;
    case TipoPag::Ricevuta: d.testo = "RB"; break;
    case TipoPag::Contanti: d.testo = "Contanti"; break;
  }
  if (Filled(e[Acconto])) d.testo += " " + e[Acconto] + "% Acconto ";
  if (Filled(e[Consegna])) d.testo += " " + e[Consegna] + "% alla Consegna ";
  Edits first{e[Acconto], e[Consegna], {}, {}, {}, {}};
  const qint64 sumAC = SommaPercentuali(first);
  // The remainder is announced only when advance and delivery together are above 0 and below 99
  // percent, so a share that is nearly complete gets no such note.
  if (!d.testo.isEmpty() && sumAC > 0 && sumAC < 990000) d.testo += " - Rimanente : ";
  const char* days[4] = {" 30", " 60", " 90", " 120"};
  bool anyDay = false;
  for (int i = G30; i <= G120; ++i)
    if (Filled(e[i])) {
      d.testo += days[i - G30];
      anyDay = true;
    }
  if (anyDay) {
    if (base == Base::FineMese) d.testo += " FM";
    if (base == Base::DataFattura) d.testo += " DF";
  } else {
    // Without a day share no end of month can apply, so the requested base gives way to
    // DataFattura and fineMese becomes N.
    d.base = Base::DataFattura;
  }
  d.fineMese = d.base == Base::FineMese ? "S" : "N";
  return d;
}

QString PagamentoMancante(const QString& descrizione, const QString& nRate) {
  QString out;
  if (descrizione.isEmpty()) out += "- Descrizione" + QString("\r\n");
  if (nRate.isEmpty() || nRate == "0") out += "- Rate" + QString("\r\n");
  return out;
}

TermineLetto LeggiDescrizione(const QString& descrizione) {
  TermineLetto t;
  // These four checks are independent and the last match wins; with no mark found the type stays
  // Bonifico. For the base, FM is looked for before DF, and a text with neither is read as
  // AllaConsegna.
  if (descrizione.contains("BB")) t.tipo = TipoPag::Bonifico;
  if (descrizione.contains("AB")) t.tipo = TipoPag::Assegno;
  if (descrizione.contains("RB")) t.tipo = TipoPag::Ricevuta;
  if (descrizione.contains("Contanti")) t.tipo = TipoPag::Contanti;
  if (descrizione.contains("FM"))
    t.base = Base::FineMese;
  else if (descrizione.contains("DF"))
    t.base = Base::DataFattura;
  else
    t.base = Base::AllaConsegna;
  return t;
}

}  // namespace conta
