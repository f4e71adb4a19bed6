/*
 * Holds the texts and small calculations behind supplier orders, with no database access. Amounts
 * start in CalcolaRiga, line by line, and its results feed TotaliOrdine. MancantiOrdine lists what
 * is still lacking and MessaggioMancanti wraps that list for the user. The remaining functions
 * build the list filter, the mail, the PDF path and the delete questions from values passed in, so
 * nothing is kept between calls.
 */
#include "OrdiniRules.h"

#include <cmath>

#include "CFPText.h"

const char* const kOrdineAFor = "ORDINE A FOR";

namespace {
double R2(double v) { return RoundHalfAwayFromZero(v, 2); }
}  // namespace

QString CreaOrdiniTitolo(const QDate& da, const QDate& a) { return " Dal " + dtos(da) + "  al " + dtos(a); }

QString CreaOrdiniNota(const QString& magazzino, const QString& titolo) {
  return "Magazzino di " + magazzino + "  -  Trattamenti " + titolo;
}

QString CreaOrdiniNessuno(const QDate& da, const QDate& a) {
  return "Nessun record Trovato\r\nDa Data " + dtos(da) + "\r\n" + "A  Data " + dtos(a);
}

// The total is rounded from the unrounded sum, so it can differ by a cent from the two rounded
// parts: 1 × 2.014 at 22% gives 2.01 and 0.44, but 2.45708 becomes 2.46.
ImportiRiga CalcolaRiga(double qta, double prezzo, double aliquota) {
  const double imponibile = qta * prezzo;
  const double iva = imponibile * aliquota / 100.0;
  return {R2(imponibile), R2(iva), R2(imponibile + iva)};
}

// Adds amounts already rounded per line; the last rounding only clears the residue of binary sums.
// No lines give three zeros.
ImportiRiga TotaliOrdine(const QList<ImportiRiga>& righe) {
  ImportiRiga t;
  for (const ImportiRiga& r : righe) {
    t.importo += r.importo;
    t.imposta += r.imposta;
    t.totale += r.totale;
  }
  return {R2(t.importo), R2(t.imposta), R2(t.totale)};
}

// The difference is negative when stock falls short: -3.5 proposes 3.5, while zero or a surplus
// proposes 0.
double QtaProposta(double differenza) { return differenza < 0 ? -differenza : 0; }

QString MancantiOrdine(const OrdineInfo& i, bool rigaCompleta) {
  QStringList m;
  if (!i.azienda) m << "- Azienda";
  if (!i.tipoDoc) m << "- Tipo Documento";
  if (!i.fornitore) m << "- Fornitore";
  if (i.numeroDoc.trimmed().isEmpty()) m << "- Numero Documento";
  if (rigaCompleta && (i.quantita.trimmed().isEmpty() || i.quantita.trimmed() == "0"))
    m << "- Quantità da Ordinare";
  // Operator and licence are asked for only when a plant protection product is involved; an order
  // of fertilisers alone passes without them.
  if (i.conFito) {
    if (!i.operatore) m << "- Operatore";
    if (i.numPatentino.trimmed().isEmpty()) m << "- Numero Patentino";
    if (i.dataPatentino.trimmed().isEmpty()) m << "- Data Rilascio Patentino";
  }
  if (rigaCompleta && !i.prodotto) m << "- Prodotto (Fitofarmaco o Fertilizzante)";
  return m.join("\r\n");
}

QString MessaggioMancanti(const QString& mancanti) {
  return "Attenzione, ci sono delle informazioni mancanti \r\n" + mancanti;
}

// Returns the null character to refuse a key: with "12,5" already typed, another comma is dropped.
QChar FiltroNumero(const QString& testo, QChar key) {
  const QChar k = CheckFloatFormat(key);
  if (k == QChar(',') && testo.contains(',')) return QChar(0);
  return k;
}

// The leading TRUE lets each condition be appended with AND, whichever are present. Ids of 0 or
// less add no condition.
QString FiltroOrdiniTesto(const FiltroOrdini& f) {
  QString s = "TRUE ";
  s += "   AND DATA_DOC >= '" + dtos(f.da) + "'";
  s += "   AND DATA_DOC <= '" + dtos(f.a) + "'";
  if (f.azienda > 0) s += " AND AZIENDA = " + QString::number(f.azienda);
  if (f.prodotto > 0) s += " AND FITO = " + QString::number(f.prodotto);
  if (f.fornitore > 0) s += " AND CLI_FOR = " + QString::number(f.fornitore);
  if (f.inviati == 1) s += " AND INVIATO_PDF IS NOT NULL ";
  if (f.inviati == 2) s += " AND INVIATO_PDF IS  NULL ";
  // Same text as kOrdineAFor, written out here; the two must change together.
  s += " AND TIPO_DOC = 'ORDINE A FOR'";
  return s;
}

QString OggettoMailOrdine(const QString& numero, const QString& data, const QString& aziende) {
  return "Ordine Prodotti  n. " + numero + " data " + data + " Per " + aziende;
}

QString CorpoMailOrdine(const QString& numero, const QString& data, const QString& aziende) {
  return " In allegato troverete il Nostro Ordine Prodotti  n. " + numero + "\r\n" + "\r\n" + " data " + data +
         "\r\n" + "\r\n" + " Per " + aziende + "\r\n" + "\r\n" + " Cordiali Saluti";
}

// The name depends on the account alone, so each new order of account 7 goes to the same "Tmp/(7)
// - Ordine Prodotti.pdf".
QString PdfOrdine(int account) { return QString("Tmp/(%1) - Ordine Prodotti.pdf").arg(account); }

QString DomandaCancellaOrdineLista(const QString& tipo, const QString& numero, const QString& data) {
  return "Sei SICURO di voler cancellare  \r\n\r\nTUTTE le MOVIMENTAZIONI di  \r\n\r\nTipo Documento   " + tipo +
         "\r\n" + "\r\n" + "Numero           " + numero + "\r\n" + "\r\n" + "Data             " + data + " ?";
}

QString DomandaCancellaOrdine(const QString& tipo, const QString& numero, const QDate& data,
                              const QString& fornitore, const QString& azienda) {
  return "Sei SICURO di voler cancellare\r\nTUTTE le MOVIMENTAZIONI di\r\nTipo Documento  " + tipo + "\r\n" +
         "Numero  " + numero + "\r\n" + "Data  " + data.toString("dd.MM.yyyy") + "\r\n" + "Cli - For  " + fornitore +
         "\r\n" + "dell'Azienda " + azienda + " ?";
}

QString InfoOrdine(int righe, double importo) { return "n. " + QString::number(righe) + " € Tot " + ftos(importo); }

bool OrdineProvvisorio(const QString& numeroMostrato) { return numeroMostrato.contains('-'); }
