/*
 * Turns what is chosen on the warehouse tabs into filter texts, bound SQL conditions, cell colours
 * and messages, working on plain values without opening a query. The product and fertiliser
 * choices become filter texts whose literals pass through FilterQuote, while a document selection
 * goes through DocWhere, which keeps its values apart as parameters. Its result is then spliced
 * into DocListSQL or DocNumeriSQL, so both statements must keep the alias d that the condition
 * uses. The caller still has to bind :ACCOUNT, which DocWhere does not supply. No state is kept
 * between calls.
 */
#include "MagazzinoRules.h"

#include <QStringList>

#include "CFP.h"

const char* const kDocInviato = "Documento già inviato \r\nall'AGENZIA delle ENTRATE.";
const char* const kDocNessuno = "Nessun Record Selezionato";
const char* const kFertiDomandaCancella = "Vuoi Veramente cancellare il Fertilizzante Selezionato?";
const char* const kEtichettaNonDisponibile = "Etichetta Ministeriale NON Disponibile";
const char* const kLimitiScegli =
    "Devi selezionare un Comune \r\ne un Indicatore di Pericolo\r\nPer Effettuare un Inserimento";
const char* const kLimitiAltri = "Non è possibile cancellare un informazione inserita da altri utenti";

// The values fill MagKind by position, and four of its fields are texts: reordering them in the
// struct would swap table and column names without a compile error.
MagKind MagKindOf(bool fito) {
  if (fito) return {true, "FITOFARMACI", "UM_FITO", "FITO", "FITOFARMACO"};
  return {false, "FERTILIZZANTI", "UM", "FERTI", "FERTILIZZANTE"};
}

// FERTI wins when a text holds both words, and a text with neither gives false, so it is handled
// as a fertiliser.
bool MagIsFito(const QString& tipo) { return !tipo.contains("FERTI") && tipo.contains("FITO"); }

// A null, non-numeric, zero or negative key gives the empty text, which the ledger reads as every
// warehouse.
QString MagAzienda(const QVariant& key) {
  bool ok = false;
  const int k = key.toInt(&ok);
  return ok && k > 0 ? QString::number(k) : QString();
}

QDate MagInizioAnno(int anno) { return QDate(anno, 1, 1); }
QDate MagFineAnno(int anno) { return QDate(anno, 12, 31); }

// Later tests override earlier ones, so their order is the priority. Under "Movimentazione" an
// action with '-' and "APP" is Ciano, but one containing "INI" ends up Giallo whatever its sign.
MagColore LedgerColore(const QString& columnTitle, const QString& azione, const QVariant& qta) {
  MagColore c = MagColore::None;
  if (columnTitle == "Movimentazione" && !azione.isEmpty()) {
    if (azione.contains('+'))
      c = MagColore::Verde;
    else if (azione.contains('-'))
      c = azione.contains("APP") ? MagColore::Ciano : MagColore::Rosso;
  }
  // From here the column title is not looked at, so each cell of such a row gets the colour. A
  // current stock of exactly 0 counts as Rosso.
  if (azione.contains("GIACENZA ATTUALE")) c = qta.toDouble() > 0 ? MagColore::Lime : MagColore::Rosso;
  if (azione.contains("INI")) c = MagColore::Giallo;
  return c;
}

namespace {

// Literal containment of the typed text in upper case.
QString contiene(const QString& campo, const QString& testo) {
  return " AND UPPER(" + campo + ") CONTAINING " + FilterQuote(testo.toUpper());
}

// With sqnpi false the Sqnpi choice adds no condition, as for the fertilisers, which are filtered
// without that column.
QString radio(MagRadio r, bool sqnpi) {
  switch (r) {
    case MagRadio::Bio:
      return " AND BIO_CONSENTITO = 'TRUE'";
    case MagRadio::Convenzionali:
      return " AND BIO_CONSENTITO = 'FALSE'";
    case MagRadio::Sqnpi:
      return sqnpi ? " AND SQNPI_CONSENTITO = 'TRUE'" : QString();
    case MagRadio::Tutti:
      break;
  }
  return {};
}

}  // namespace

// A code that is not a number above 0 becomes 0, which FitoFilter takes as no crop condition.
int MagItemId(const QString& item) {
  bool ok = false;
  const int id = QdcItemCode(item).toInt(&ok);
  return ok && id > 0 ? id : 0;
}

// Starting from "TRUE " lets each condition begin with AND, whichever comes first. Crop type 3
// with Bio gives TRUE followed by AND TIPO_COLTURA = 3 and AND BIO_CONSENTITO = 'TRUE'.
QString FitoFilter(const FitoSelezione& s) {
  QString f = "TRUE ";
  if (s.tipoColtura > 0) f += " AND TIPO_COLTURA = " + QString::number(s.tipoColtura);
  if (!s.principioAttivo.isEmpty()) f += " AND PRINCIPIO_ATTIVO = " + FilterQuote(s.principioAttivo);
  if (!s.avversita.isEmpty()) f += " AND AVVERSITA_COLTURA = " + FilterQuote(s.avversita);
  if (!s.avversitaColl.isEmpty()) f += " AND AVV_COLLATERALI_COLTURA = " + FilterQuote(s.avversitaColl);
  f += radio(s.radio, true);
  if (!s.descrizione.isEmpty()) f += contiene("DESCRIZIONE", s.descrizione);
  return f;
}

// Compares with the exact starting text, trailing space included: changing it in FitoFilter alone
// would make every selection look filtered.
bool FitoHasFilter(const FitoSelezione& s) { return FitoFilter(s) != "TRUE "; }

QString FertiFilter(MagRadio r, const QString& descrizione) {
  QString f = "TRUE ";
  f += radio(r, false);
  if (!descrizione.isEmpty()) f += contiene("DESCRIZIONE", descrizione);
  return f;
}

bool FertiHasFilter(MagRadio r, const QString& descrizione) { return FertiFilter(r, descrizione) != "TRUE "; }

// The text starts with AND, so it can only follow a condition already in the WHERE clause.
SqlCondition DocWhere(const DocSelezione& s) {
  SqlCondition c;
  // The name is passed without its colon: the text gets the colon, the parameter map the bare
  // name, and the two must match for the value to be bound.
  auto bind = [&c](const QString& cond, const QString& name, const QVariant& v) {
    c.text += " AND " + cond + " = :" + name;
    c.params.insert(name, v);
  };
  bool ok = false;
  const int az = s.azienda.toInt(&ok);
  if (!s.azienda.isNull() && ok && az > 0) bind("d.AZIENDA", "F_AZIENDA", az);
  // The two kinds have separate columns, so the kind read from the text has to choose the column
  // before the identifier is bound.
  switch (QdcProdottoKind(s.prodottoText)) {
    case QdcProdotto::Fito:
      bind("d.FITO", "F_FITO", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::Ferti:
      bind("d.FERTI", "F_FERTI", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::None:
      break;
  }
  // Added on top of any product condition above, not instead of it.
  if (s.tipo == "FITO") c.text += " AND d.FITO IS NOT NULL";
  if (s.tipo == "FERTI") c.text += " AND d.FERTI IS NOT NULL";
  if (!s.tipoDoc.isEmpty()) bind("d.TIPO_DOC", "F_TIPO_DOC", s.tipoDoc);
  // The number is compared as text: whatever is typed matches literally.
  if (!s.nDoc.isEmpty()) bind("CAST(d.NUMERO_DOC AS VARCHAR(20))", "F_NDOC", s.nDoc.trimmed());
  // Both end days are included. This is the one condition added whatever the selection holds, so
  // the caller must set both dates.
  c.text += " AND d.DATA_DOC BETWEEN :F_DA AND :F_A";
  c.params.insert("F_DA", s.da);
  c.params.insert("F_A", s.a);
  return c;
}

// The condition goes after the fixed WHERE tests and before PLAN and ORDER BY. With alongIndex the
// plan names its indexes, and Firebird refuses a statement whose plan names one that does not
// exist, so kDocListIndexes must be present first. A line with a FITO is named and typed as such
// even if FERTI is filled too.
QString DocListSQL(const SqlCondition& c, bool alongIndex) {
  return "SELECT d.ID, d.ACCOUNT, d.AZIENDA, d.ANNO, d.TIPO_DOC, d.NUMERO_DOC, d.NUMERO_DOC_INTERNO, d.DATA_DOC,"
         " d.AZIONE, d.UM, d.FITO, d.FERTI, d.INVIATO_XML, d.INVIATO_PDF, d.QUANTITA_ART, d.PREZZO_ART,"
         " d.IMPORTO_ART, d.IMPOSTA_ART, d.IMPORTO_E_IMPOSTA_ART, d.TOTALE_DOCUMENTO,"
         " a.NOME_BREVE AS NOME_AZ, a.COLORE, c.ID AS CLI_FOR, c.NOME_BREVE AS NOME_CLIFOR,"
         " CASE WHEN d.FITO IS NOT NULL THEN (SELECT f.DESCRIZIONE FROM FITOFARMACI f WHERE f.ID = d.FITO"
         " AND f.ACCOUNT = d.ACCOUNT) ELSE (SELECT z.DESCRIZIONE FROM FERTILIZZANTI z WHERE z.ID = d.FERTI"
         " AND z.ACCOUNT = d.ACCOUNT) END AS NOME_ART,"
         " CASE WHEN d.FITO IS NOT NULL THEN CAST('FITO' AS VARCHAR(5)) ELSE CAST('FERTI' AS VARCHAR(5)) END AS TIPO"
         " FROM DOCUMENTI_GEST d LEFT JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT"
         " LEFT JOIN AZIENDA a ON a.ID = d.AZIENDA AND a.ACCOUNT = d.ACCOUNT"
         " WHERE d.ACCOUNT = :ACCOUNT AND (d.FITO IS NOT NULL OR d.FERTI IS NOT NULL)"
         " AND c.ID IS NOT NULL AND a.ID IS NOT NULL" +
         c.text +
         // The lines are read along the index in the list's order, the period's
         // ones picked out by the date's: the first come at once, instead of
         // after every line of the period is sorted, which the optimizer prefers.
         // The outer joins keep the documents the first stream, as the order needs;
         // the conditions above keep out the lines the inner joins kept out.
         (alongIndex ? " PLAN JOIN (JOIN (d ORDER IDX_DOCUMENTI_GEST_ORDINE INDEX (IDX_DOCUMENTI_GEST_DATA),"
                       " c INDEX (PK_ANACLIFOR)), a INDEX (PK_AZIENDA))"
                     : "") +
         " ORDER BY d.AZIENDA, d.TIPO_DOC, d.DATA_DOC, d.NUMERO_DOC";
}

QString DocNumeriSQL(const SqlCondition& c) {
  return "SELECT DISTINCT d.NUMERO_DOC FROM DOCUMENTI_GEST d"
         " JOIN ANACLIFOR c ON c.ID = d.CLI_FOR AND c.ACCOUNT = d.ACCOUNT"
         " JOIN AZIENDA a ON a.ID = d.AZIENDA AND a.ACCOUNT = d.ACCOUNT"
         " WHERE d.ACCOUNT = :ACCOUNT AND (d.FITO IS NOT NULL OR d.FERTI IS NOT NULL) AND d.NUMERO_DOC IS NOT NULL" +
         c.text + " ORDER BY d.NUMERO_DOC";
}

// Day and month are both 01, so day-first and month-first formats read the text alike. A format
// such as yyyy-MM-dd cannot read it, and then 10 March gives 5 March.
QDate DocResetDaData(const QDate& oggi, const QString& formatoData) {
  const QDate d = QDate::fromString("01/01/" + QString::number(oggi.year()), formatoData);
  return d.isValid() ? d : oggi.addDays(-5);
}

MagColore DocColore(const QString& columnTitle, const QString& azione, const QString& tipoDoc,
                    const QString& tipo) {
  // The action must equal "+ CARICO" exactly; any other non-empty text is shown as Rosso.
  if (columnTitle == "Azione" && !azione.isEmpty()) return azione == "+ CARICO" ? MagColore::Verde : MagColore::Rosso;
  if (columnTitle == "Tipo Documento" && !tipoDoc.isEmpty())
    return tipoDoc.contains(" FOR") ? MagColore::Rosso : MagColore::Verde;
  if (columnTitle == "Tipo") {
    if (tipo.contains("FERTI")) return MagColore::Verde;
    if (tipo.contains("FITO")) return MagColore::Rosso;
  }
  if (columnTitle == "Azienda") return MagColore::Bianco;
  return MagColore::None;
}

QString FitoDomandaCancella(const QString& descrizione, const QString& coltura) {
  return "Vuoi Cancellare il Fito \r\n\r\n" + descrizione + "\r\n" + "\r\n" + "Solo per la coltura " + coltura +
         "(YES)" + "\r\n" + "\r\n" + "o per TUTTE le COLTURE (ALL)?";
}

QString LimitiDomandaCancella(const QString& sigla, const QString& comune) {
  return "Sei SICURO di voler cancellare\r\nIl limite comunale :" + sigla + "\r\n" + "del Comune di  " + comune +
         "\r\n" + " ?";
}

bool AggFitoDiOggi(const QString& ultimo, const QDate& oggi, const QString& formatoData) {
  // The stored text starts with the date (ten characters in the usual formats).
  const QString giorno = oggi.toString(formatoData);
  // What follows the date must be a space or the end, or a short year would match a longer one:
  // "1/2/20" also begins "1/2/2024". The size test comes first so that at() is not asked for a
  // character past the end.
  return !ultimo.isEmpty() && !giorno.isEmpty() && ultimo.startsWith(giorno) &&
         (ultimo.size() == giorno.size() || ultimo.at(giorno.size()).isSpace());
}

// Texts are compared trimmed and without regard to case, so an own "Vite " against a common "VITE"
// stays as it is and the card is not rewritten for a mere difference of letters. Values of other
// types take the common one.
QVariant ValoreRiallineato(const QVariant& proprio, const QVariant& comune) {
  if (comune.isNull()) return proprio;
  if (!proprio.isNull() && proprio.typeId() == QMetaType::QString && comune.typeId() == QMetaType::QString &&
      proprio.toString().trimmed().compare(comune.toString().trimmed(), Qt::CaseInsensitive) == 0)
    return proprio;
  return comune;
}

QString AggFitoFatto(int n, int m, const QString& ora) {
  return "Aggiornati " + QString::number(n) + " di " + QString::number(m) + " Fito dal Ministero " + ora + ".";
}

QString AggFitoUltimo(const QString& ultimo) { return "Ultimo Aggiornamento  " + ultimo; }

// An old row of 12.5 gets -12.5 and one of -3 gets 3, so each pair sums to 0.
double ControRiga(double qta) { return -qta; }
