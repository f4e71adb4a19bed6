#pragma once
// Rules of the supplier orders (the list tab and the order editor), on plain
// values.
#include <QDate>
#include <QList>
#include <QString>

extern const char* const kOrdineAFor;  // "ORDINE A FOR"

// ---- "CREA ORDINI" from the planned needs
QString CreaOrdiniTitolo(const QDate& da, const QDate& a);
QString CreaOrdiniNota(const QString& magazzino, const QString& titolo);
QString CreaOrdiniNessuno(const QDate& da, const QDate& a);

// ---- amounts of an order line: quantity × price and its VAT
struct ImportiRiga {
  double importo = 0, imposta = 0, totale = 0;
};
ImportiRiga CalcolaRiga(double qta, double prezzo, double aliquota);
// The document's totals: the lines' sums rounded to 2 decimals.
ImportiRiga TotaliOrdine(const QList<ImportiRiga>& righe);

// Quantity proposed when a product to order is copied: what is missing.
double QtaProposta(double differenza);

// ---- required data of an order line
struct OrdineInfo {
  bool azienda = false, tipoDoc = false, fornitore = false;
  QString numeroDoc;   // eNDoc
  QString quantita{};  // eQta; ignored by a header change
  bool conFito = false;  // the order holds (or receives) a plant protection product
  bool operatore = false;
  QString numPatentino{}, dataPatentino{};
  bool prodotto = false;  // ignored by a header change
};
// The missing items, "- ..." each, joined by "\r\n"; empty when complete.
QString MancantiOrdine(const OrdineInfo& i, bool rigaCompleta);
QString MessaggioMancanti(const QString& mancanti);

// Key filter of quantity and price: "." becomes ","; digits and one comma.
QChar FiltroNumero(const QString& testo, QChar key);

// ---- list
struct FiltroOrdini {
  QDate da, a;
  int azienda = -1, prodotto = -1, fornitore = -1;
  int inviati = 0;  // 0 all, 1 sent, 2 not sent
};
QString FiltroOrdiniTesto(const FiltroOrdini& f);

// ---- mail
QString OggettoMailOrdine(const QString& numero, const QString& data, const QString& aziende);
QString CorpoMailOrdine(const QString& numero, const QString& data, const QString& aziende);
QString PdfOrdine(int account);  // under the program folder

// ---- questions
QString DomandaCancellaOrdineLista(const QString& tipo, const QString& numero, const QString& data);
QString DomandaCancellaOrdine(const QString& tipo, const QString& numero, const QDate& data,
                              const QString& fornitore, const QString& azienda);
// "n. <lines> € Tot <amount>"
QString InfoOrdine(int righe, double importo);
// A new order's number is shown as "-" + its internal number.
bool OrdineProvvisorio(const QString& numeroMostrato);
