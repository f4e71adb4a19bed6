#pragma once
// Supplier orders on the database: lines from the planned needs, the lines of
// an order (one DOCUMENTI_GEST row per product), totals, numbering, deletion
// and the mail mark. Every statement is bound and on the current account.
#include <QList>
#include <QVariantMap>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

#include "AccountSql.h"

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
// letti: the order's lines as the window read them; a line another user
// changed, deleted or added since refuses the delete (plat::RowChanged).
void CancellaRigaOrdine(const QString& ndi, bool fito, int prodotto, const QList<QVariantMap>* letti = nullptr);
void CancellaOrdine(const QString& ndi, const QList<QVariantMap>* letti = nullptr);
// Highest number of the type, company and year + 1 (1 when none) on every line.
int NumeraOrdine(const QString& ndi, int azienda, const QDate& data);
void SegnaOrdineInviato(const QString& ndi, const QDate& oggi);
// Short names of the companies holding the order's number, type and
// reference, as comma text.
QString AziendeOrdine(const QVariant& numeroDoc, const QString& tipoDoc, const QString& riferimento);
// Lines of the order; whether any holds a plant protection product.
int RigheOrdine(const QString& ndi, bool* conFito = nullptr);

// ---- what the order editor and the orders tab read (parameter ACCOUNT)

// The order's lines (parameter NDI) with their product's name, id and kind.
QString OrdineRigheSQL();
// The needs the scratch MOVI_PROD_APPO holds, by company.
QString OrdineFabbisogniSQL();
// The planned rows of the year ANNO of the product FITO or fertiliser FERTI
// (0 for neither), with their model's name, by day.
QString OrdineUtilizziSQL();
// The editor's choice lists (ID and name).
enum class OrdineLista { Aziende, Fornitori, Pagamenti, Prodotti, Fertilizzanti };
QString OrdineListaSQL(OrdineLista lista);
// The company AZ's operators whose licence runs past D, employed on D.
QString OrdineOperatoriSQL();
// The products and the suppliers some document names.
QString OrdiniProdottiSQL();
QString OrdiniFornitoriSQL();
// The header of the order's first line with its operator's licence
// (N_PATENTINO_FITO, DATA_PATENTINO_FITO); none when the order has no line.
std::optional<accsql::Row> TestataOrdine(const QString& ndi);
// A product's (fito) or fertiliser's unit and cost; none when not found.
std::optional<std::pair<QVariant, QVariant>> UmCostoProdotto(bool fito, int id);
// A supplier's payment (null for none); none when not found.
std::optional<QVariant> PagamentoFornitore(int id);
// An operator's licence date and number; none when not found.
std::optional<std::pair<QVariant, QVariant>> PatentinoOperatore(int id);
