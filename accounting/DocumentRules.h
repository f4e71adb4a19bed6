#pragma once
// Rules of the management document editor as functions of plain values:
// what each type means, the line arithmetic (discount, packages, VAT), the
// input check, the texts of totals, questions and warnings, and the preview
// of the instalments.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ContaRules.h"
#include "DbConnection.h"
#include "Scadenziario.h"

namespace docgest {

// ---- document types
// The editor's type list, after its empty item.
QStringList TipiEditor();
// Received from a supplier: the number is typed, never given by the system.
bool TipoFornitore(const QString& tipo);
// The number a new document of the type shows: "-" + internal number for
// the farm's own documents, empty for supplier documents.
QString NumeroProvvisorio(const QString& tipo, const QString& ndocInterno);
// A number not yet given on confirmation.
bool NumeroProvvisorioText(const QString& numero);
// What the number edit of a new own document shows instead of its
// provisional number: the number confirmation will give (0: not known yet).
QString TestoNumeroAllaConferma(int numero);
// Digits only, at most 9: what the supplier number edit accepts.
bool NumeroFornitoreValido(const QString& numero);

struct TipoInfo {
  QString etichetta = "...";   // warehouse label
  conta::Tinta colore = conta::Tinta::White;
  int causale = 0;             // reason put in on choice; 0 leaves it
  QString captionPrezzo = "Costo UM";
  bool sconto = false;         // discount fields shown
  bool ddtRif = false;         // "DDT DI RIFERIMENTO" box
  QString azione = "NON MOVIMENTA";  // warehouse effect with the box ticked
  bool rate = false;           // instalments
};
// The type as chosen; aperto: an existing document opened, whose caption and
// discount follow the direction of its warehouse label.
TipoInfo InfoTipo(const QString& tipo, bool aperto = false);
// Warehouse effect of a line.
QString Azione(const QString& tipo, bool movimenta);

// ---- line arithmetic
struct Calcolo {
  QString scontato, importo;  // discounted price and amount as shown
};
// Leaving price, quantity or discount: empty price or quantity empties both.
Calcolo CalcolaPrezzo(const QString& prezzo, const QString& sconto, const QString& qta);

struct Confezioni {
  QString prezzo, scontato, qta, importo;
};
// Quantities entered as packages: units per package, price per package and
// number of packages. A package of 0 units gives no price and no quantity.
Confezioni CalcolaConfezioni(const QString& confDa, const QString& prezzoConf, const QString& nConf,
                             const QString& sconto);

struct Iva {
  double aliquota = 0, imponibile = 0, imposta = 0, totale = 0;
};
// VAT of a line from quantity and discounted price; "ESENTE" is rate 0. The
// taxable amount is to the cent, VAT and total follow from it.
Iva CalcolaIva(const QString& qta, const QString& scontato, const QString& aliquota);

// What keeps a line from being written as typed, "- labels: why\r\n" each:
// a price or a quantity with more digits than its amount is reckoned with
// (read as its text, TypedValue), or an amount, VAT or total past what the
// amount column (spec) holds. Empty when the line can be written.
QString CifreRigaRifiutate(const QString& prezzoLabel, const QVariant& prezzo, const QString& qtaLabel,
                           const QVariant& qta, const Iva& iva, const plat::ColumnSpec& spec);

// The price before discount of a stored line (four decimals); empty when the
// discount is 100 % or more, where it cannot be told.
QString PrezzoListino(double prezzoArt, const QVariant& percSconto);

// The rate item of a stored line: "ESENTE" for 0, else its two digits.
QString AliquotaItem(double aliquota);

// ---- input check
struct Input {
  QString tipo, numero;
  int azienda = 0, causale = 0, cliFor = 0, pagamento = 0;
  bool prodotto = false;      // an item of any kind chosen
  bool fito = false;          // a plant-protection product
  bool operatore = false;
  QString aliquota, um, prezzo, qta, importo;
};
// The missing items, each followed by "\r\n"; empty when nothing is.
QString VerificaInfo(const Input& in);
QString TestoMancanti(const QString& items);

// ---- item defaults
enum class Tipo { Fito, Ferti, Articolo };
// Card field of an article's price on this document: "PREZZO" on the sales
// side, "COSTO" on supplier documents and loads.
QString CampoPrezzoArticolo(const QString& tipoDoc);
// The price proposed for an article: its card value when it moves the
// warehouse, else 0.
QString PrezzoArticolo(const QVariant& valore, bool abilitaMagazzino);
// Products and fertilisers: the card's cost, 0 when it has none.
QString PrezzoProdotto(const QVariant& costo);
// Rate proposed from a card: "10" when it has none.
QString AliquotaProposta(const QVariant& aliquota);
// Products and fertilisers move the warehouse only on delivery notes.
bool MovimentaProdotto(const QString& tipoDoc);

// The card's new price after a line, or null to leave it: only for a line
// with an amount, when the price differs; never for an article outside the
// warehouse. Rounded to cents.
QVariant NuovoPrezzoScheda(Tipo tipo, bool abilitaMagazzino, const QVariant& valoreScheda, double scontato,
                           double importo);

// ---- texts
QString TestoNArt(int n);  // "1   PROD. INSERITO", "2   PROD. INSERITI"
struct RigaIva {
  double aliquota = 0, imponibile = 0, imposta = 0;
};
// One line per rate, ascending, each rate's sums added.
QString RiepilogoIva(const QList<RigaIva>& righe);
QString MsgDocGiaInserito(const QString& tipo, const QString& cliFor, const QString& numero, int anno);
// Told once a confirmed document is written, before the form empties.
QString MsgDocumentoSalvato(const QString& tipo, const QString& numero, const QDate& data);
// Warning over a reference delivery note already entered.
QString TestoOkkioMag(const QString& numeroDdt, bool registrato);
QString DomandaRipetuto(Tipo tipo, const QString& nome);
QString DomandaElimina(const QString& tipo, const QString& numero, const QDate& data, const QString& cliFor,
                       const QString& azienda);
// Status after writing a line.
QString TestoStato(const QString& frmStato, const QString& operazione, const QString& nome, double importo);

// ---- instalment preview
// Lines "label\tamount €\tdate" for the total typed in the totals box.
QStringList AnteprimaScadenze(const QString& tipo, const QString& totale, const QDate& data,
                              const scad::TermShares& shares, bool fineMese);

}  // namespace docgest
