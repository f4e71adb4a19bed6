#pragma once
// Rules of the product warehouse tabs of the register window on plain values:
// the column names of the two kinds of product, the ledger and document
// colours, the product and fertiliser filters, the document list's bound
// condition, the municipal limits' messages and the realignment texts.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "QdcFilter.h"

// ---- the two kinds of product share every query; the kind names the columns
struct MagKind {
  bool fito = true;
  QString table;   // FITOFARMACI / FERTILIZZANTI
  QString um;      // unit column of the product
  QString docCol;  // product column of a document line
  QString rowCol;  // product column of a treatment and of an app event
};
MagKind MagKindOf(bool fito);
// "FITO" / "FERTI" (or a text containing it) to the kind; true for "FITO".
bool MagIsFito(const QString& tipo);

// ---- ledger
// The company of the panel: its key as text when greater than 0, else empty (all warehouses).
QString MagAzienda(const QVariant& key);
// The first and last day of the ledger's year.
QDate MagInizioAnno(int anno);
QDate MagFineAnno(int anno);

// Text colour of a ledger cell; None keeps the grid's colour.
enum class MagColore { None, Verde, Rosso, Ciano, Lime, Giallo, Bianco };
MagColore LedgerColore(const QString& columnTitle, const QString& azione, const QVariant& qta);

// ---- product and fertiliser filters (client-side filter texts)
enum class MagRadio { Tutti, Bio, Convenzionali, Sqnpi };
struct FitoSelezione {
  int tipoColtura = 0;  // crop type identifier, 0 none
  QString principioAttivo;
  QString avversita;
  QString avversitaColl;
  QString descrizione;
  MagRadio radio = MagRadio::Tutti;
};
// "TRUE " followed by " AND ..." conditions; texts match literally.
QString FitoFilter(const FitoSelezione& s);
bool FitoHasFilter(const FitoSelezione& s);
QString FertiFilter(MagRadio radio, const QString& descrizione);
bool FertiHasFilter(MagRadio radio, const QString& descrizione);
// The crop type identifier of a combo item "0003-VITE" (0 when none).
int MagItemId(const QString& item);

// ---- load and unload documents
struct DocSelezione {
  QVariant azienda;        // company key, null for all
  int prodottoKey = 0;     // product list key: ID (FI) or ID + 10000 (FE)
  QString prodottoText;    // "NAME (FI)" / "NAME (FE)"
  QString tipo;            // "", "FITO", "FERTI"
  QString tipoDoc;         // document type text
  QString nDoc;            // document number text
  QDate da, a;
};
// Bound condition on DOCUMENTI_GEST (alias d), in the order of the controls.
SqlCondition DocWhere(const DocSelezione& s);
// The document list's statement with the condition; :ACCOUNT is the account.
// alongIndex: read along the list's order index and the date's (both made by
// the start-up upgrade), else as the engine chooses.
inline const QStringList kDocListIndexes = {"IDX_DOCUMENTI_GEST_ORDINE", "IDX_DOCUMENTI_GEST_DATA"};
QString DocListSQL(const SqlCondition& c, bool alongIndex = true);
// The distinct document numbers of the lines the same condition lists, in order.
QString DocNumeriSQL(const SqlCondition& c);
// The start date of a reset: 1 January of the year read from "01/01/" + year
// in the user's date format; today minus 5 days when that text is no date.
QDate DocResetDaData(const QDate& oggi, const QString& formatoData);
// Text colours of the document list.
MagColore DocColore(const QString& columnTitle, const QString& azione, const QString& tipoDoc,
                    const QString& tipo);
extern const char* const kDocInviato;
extern const char* const kDocNessuno;

// ---- product deletion
QString FitoDomandaCancella(const QString& descrizione, const QString& coltura);
extern const char* const kFertiDomandaCancella;
extern const char* const kEtichettaNonDisponibile;

// ---- municipal limits
extern const char* const kLimitiScegli;
extern const char* const kLimitiAltri;
QString LimitiDomandaCancella(const QString& sigla, const QString& comune);

// ---- daily realignment of the products with the common list
// Whether the stored text (locale short date and time) is of today: it
// starts with today's date in the locale's short format.
bool AggFitoDiOggi(const QString& ultimo, const QDate& oggi, const QString& formatoData);
// The value a product card keeps from the common list at the daily
// realignment: the list's, except where the list holds nothing (the card's
// own stays) or the same text in other letters.
QVariant ValoreRiallineato(const QVariant& proprio, const QVariant& comune);
QString AggFitoFatto(int n, int m, const QString& ora);
QString AggFitoUltimo(const QString& ultimo);

// ---- old movements
// The counter-row quantity of an old movement: its sign inverted.
double ControRiga(double qta);
