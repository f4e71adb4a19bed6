/*
 * Turns plain values into statement texts, filters, messages and colours; no query is run and no
 * widget touched here. The statements leave their named parameters for the caller to bind. Amounts
 * are worked out in subselects tied to the outer row, and colour functions judge the figures that
 * come back.
 */
#include "ContaAnagRules.h"

#include "CFP.h"

namespace conta {

namespace {
struct Prodotto {
  const char* nome;
  int articolo;
};
// The product list and both look-ups walk this one table, so a line added here serves all three;
// names are compared exactly, letter case included.
constexpr Prodotto kProdotti[] = {{"GASOLIO AGRICOLO", 910}, {"GASOLIO AGR. SERRE", 911}, {"BENZINA AGRICOLA", 912}};

// Invoices less credit notes of the party; 0 without an invoice line.
QString fatturato(const QString& extra) {
  // The outer statement must call its ANACLIFOR row a, and extra must start with AND. Invoices of
  // 100 and 50 with a credit note of 30 give 120; the credit note alone gives 0, not -30, because
  // the invoice count is tested first.
  return "COALESCE((SELECT CASE WHEN COUNT(CASE WHEN d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') THEN 1 END) = 0"
         " THEN 0 ELSE SUM(CASE WHEN d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR') THEN COALESCE(d.IMPORTO_E_IMPOSTA_ART, 0)"
         " ELSE -COALESCE(d.IMPORTO_E_IMPOSTA_ART, 0) END) END"
         " FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = a.ACCOUNT AND d.CLI_FOR = a.ID"
         " AND d.TIPO_DOC IN ('FATTURA', 'FATTURA FOR', 'NOTA CREDITO', 'NOTA CREDITO FOR')" +
         extra + "), 0)";
}
}  // namespace

QStringList ProdottiBenzina() {
  QStringList out;
  for (const Prodotto& p : kProdotti) out << p.nome;
  return out;
}

int ArticoloBenzina(const QString& prodotto) {
  for (const Prodotto& p : kProdotti)
    if (prodotto == p.nome) return p.articolo;
  return 0;
}

QString ProdottoBenzina(int articolo) {
  for (const Prodotto& p : kProdotti)
    if (articolo == p.articolo) return p.nome;
  return {};
}

QStringList AnniAssegnazione(int currentYear) {
  QStringList out;
  // For 2024 the list runs from 2025 down to 2020; a current year before 2019 gives an empty list.
  for (int y = currentYear + 1; y >= 2020; --y) out << QString::number(y);
  return out;
}

QString MancantiAssegnazione(const AssegnazioneInput& in) {
  QString out;
  if (in.azienda <= 0) out += "- Azienda di Riferimento\r\n";
  if (in.prodotto.trimmed().isEmpty()) out += "- Prodotto\r\n";
  if (in.anno.trimmed().isEmpty()) out += "- Anno di Riferimento\r\n";
  if (in.um.trimmed().isEmpty()) out += "- Unità di Misura\r\n";
  if (in.qta.trimmed().isEmpty()) out += QString::fromUtf8("- Quantità Assegnata\r\n");
  return out;
}

double QtaAssegnata(const QString& text) {
  QString t = text.trimmed();
  t.replace(',', '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : 0.0;
}

QString MancantiBox(const QString& mancanti) {
  return "Attenzione, ci sono delle informazioni mancanti \r\n" + mancanti;
}

QString BenzineSQL() {
  const QString acquistata =
      "COALESCE((SELECT SUM(d.QUANTITA_ART) FROM DOCUMENTI_GEST d WHERE d.ACCOUNT = b.ACCOUNT"
      " AND d.ARTICOLO = b.ARTICOLO AND d.AZIENDA = b.AZIENDA"
      " AND EXTRACT(YEAR FROM d.DATA_DOC) = b.ANNO), 0)";
  // Nothing bought counts as 0, so 1000 assigned leaves 1000; the left joins keep an allowance
  // whose farm or article row is missing.
  return "SELECT b.ID, b.ACCOUNT, b.AZIENDA, z.NOME_BREVE AS NOME_AZ, z.COLORE AS COLORE_AZ, b.ARTICOLO,"
         " r.DESCRIZIONE AS NOME_ART, b.UM, b.QTA_ASSEGNATA, b.ANNO, b.NUMERO_DOC, b.DATA_DOC, b.NOTE, " +
         acquistata + " AS QTA_ACQUISTATA, b.QTA_ASSEGNATA - " + acquistata +
         " AS QTA_RIMANENTE"
         " FROM BENZINE b LEFT JOIN AZIENDA z ON z.ID = b.AZIENDA AND z.ACCOUNT = b.ACCOUNT"
         " LEFT JOIN ARTICOLI r ON r.ID = b.ARTICOLO AND r.ACCOUNT = b.ACCOUNT"
         " WHERE b.ACCOUNT = :ACCOUNT";
}

QString DocBenzineSQL() {
  // Same account, article, farm and year test as in BenzineSQL, so the quantities listed add up to
  // QTA_ACQUISTATA.
  return "SELECT c.NOME_BREVE, d.DATA_DOC, d.QUANTITA_ART, d.NUMERO_DOC_INTERNO"
         " FROM DOCUMENTI_GEST d LEFT JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT"
         " WHERE d.ACCOUNT = :account AND d.ARTICOLO = :articolo AND d.AZIENDA = :azienda"
         " AND EXTRACT(YEAR FROM d.DATA_DOC) = :anno"
         " ORDER BY d.DATA_DOC";
}

QColor RimanenteColor(const QVariant& rimanente) {
  if (!rimanente.isValid() || rimanente.isNull()) return {};
  return rimanente.toDouble() > 0 ? QColor(0, 128, 0) : QColor(Qt::red);
}

QString CliForSQL() {
  // Each total has its own subselect; joining documents and instalments instead would multiply the
  // rows and the sums.
  return "SELECT a.*, " + fatturato("") + " AS FATTURATO_TOT, " +
         fatturato(" AND EXTRACT(YEAR FROM d.DATA_DOC) = :ANNO") +
         " AS FATTURATO_ANNO,"
         " COALESCE((SELECT SUM(s.IMPORTO_RATA) FROM SCADENZIARIO s WHERE s.ACCOUNT = a.ACCOUNT"
         " AND s.CLI_FOR = a.ID AND s.DATA_PAGAMENTO IS NULL), 0) AS SALDO"
         " FROM ANACLIFOR a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.NOME_BREVE";
}

QString CliForStampaSQL() { return "SELECT a.* FROM ANACLIFOR a WHERE a.ACCOUNT = :ACCOUNT ORDER BY a.TIPO, a.DENOMINAZIONE"; }

QString CliForNameFilter(const QString& text) {
  const QString t = text.trimmed().toUpper();
  if (t.isEmpty()) return {};
  QString esc;
  for (const QChar c : t) {
    // Typed "50%_a" gives the pattern "%50\%\_A%", where only the outer signs are wildcards; the
    // backslash is escaped too because it is the escape character.
    if (c == u'%' || c == u'_' || c == u'\\') esc += u'\\';
    esc += c;
  }
  return "UPPER(DENOMINAZIONE) LIKE " + FilterQuote("%" + esc + "%") + " ESCAPE '\\'";
}

QColor TipoCliForColor(const QString& tipo) {
  if (tipo == "CLI") return QColor(0, 128, 0);
  if (tipo == "FOR") return QColor(Qt::red);
  if (tipo == "TER") return QColor(Qt::yellow);
  return QColor(Qt::cyan);
}

QColor SaldoColor(const QVariant& saldo) {
  // Null is tested first: it converts to 0 and would otherwise come out green.
  return !saldo.isNull() && saldo.toDouble() == 0.0 ? QColor(0, 128, 0) : QColor(Qt::red);
}

}  // namespace conta
