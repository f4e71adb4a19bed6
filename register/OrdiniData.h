#pragma once
// Supplier orders on the database: lines from the planned needs, the lines of
// an order (one DOCUMENTI_GEST row per product), totals, numbering, deletion
// and the mail mark. Every statement is bound and on the current account.
#include <QDate>
#include <QString>
#include <QVariant>

// Fills MOVI_PROD_APPO with the needs of [da, a] against the stock at a of the
// warehouse company (magazzino <= 0: every company). False with the message
// shown, scratch untouched, when no planned row lies in the period.
bool CreaOrdini(const QDate& da, const QDate& a, int magazzino, const QString& nomeMagazzino);

struct RigaOrdine {
  QString ndi;          // internal number
  int numeroDoc = 0;    // negative while the order is new
  QDate data;
  int azienda = 0;
  QVariant fornitore, pagamento, operatore;
  QString note;
  bool fito = true;     // FITO, else FERTI
  int prodotto = 0;
  QString um;
  double qta = 0, prezzo = 0;
};
// Changes the order's line of the product, or adds one; then the totals.
void SalvaRigaOrdine(const RigaOrdine& r);
// The document totals written on every line of the order.
void ScriviTotaliOrdine(const QString& ndi);
// The header fields written on every line of the order.
void AggiornaTestataOrdine(const RigaOrdine& r);
void CancellaRigaOrdine(const QString& ndi, bool fito, int prodotto);
void CancellaOrdine(const QString& ndi);
// Highest number of the type, company and year + 1 (1 when none) on every line.
int NumeraOrdine(const QString& ndi, int azienda, const QDate& data);
void SegnaOrdineInviato(const QString& ndi, const QDate& oggi);
// Short names of the companies holding the order's number, type and
// reference, as comma text.
QString AziendeOrdine(const QVariant& numeroDoc, const QString& tipoDoc, const QString& riferimento);
// Lines of the order; whether any holds a plant protection product.
int RigheOrdine(const QString& ndi, bool* conFito = nullptr);
