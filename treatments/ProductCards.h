#pragma once
// The rules of the product, fertiliser and adversity cards as functions of
// plain values, and the re-costing of the treatments after a price change.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// ---- product card
// What the save of a product card needs filled.
struct FitoColturaValues {
  QString nReg, descrizione, avversita, rientro, copertura, sicurezza, tipoColtura, doseHaMax, ricarico, iva, um;
};
// The "- ..." lines of the missing items; empty when nothing is missing.
QString FitoColturaMissing(const FitoColturaValues& v);

// Cost with VAT written for display; empty when cost or VAT is empty.
QString CostoConIva(const QString& costo, const QString& iva);
// Selling price of one unit: the cost when the mark-up is empty or 0,
// otherwise the cost raised by it, to the cent.
double PrezzoVendita(double costo, const QString& ricarico);

// The common rule's trail with "|account;dd/mm/yyyy" appended, unless the
// account already changed it that day.
QString ChiAggiornaAppend(const QString& trail, int account, const QDate& day);

// The common list's filter bar.
struct FitoMinisteroFiltro {
  QString descrizione{}, principioAttivo{}, attivita{}, consorzio{};  // consorzio: the combo item
  QString tipo{};                                             // "Tutti", "BIO", "CONV." or "SQNPI"
};
// The filter expression for the list; empty when no element is filled. Texts
// are quoted, so any typed text is searched as it stands.
QString FitoMinisteroFilter(const FitoMinisteroFiltro& f);

// The question of "COPIA INFO DA MINISTERO" for a product the account already
// has for other crop types.
QString GiaInseritoQuestion(const QString& prodotto, const QStringList& colture, const QString& coltura);

// What the product card reads. The account's product of a registration
// number (NREG), and its rule for a crop (NREG, COMUNE, COMUNE2 and TC: a crop
// without a common crop is matched by itself); the common list's rule of the
// common crop (NREG, COMUNE); the common list of products, without those
// withdrawn on OGGI unless ritirati.
QString FitoProdottoSQL();
QString FitoRegolaSQL();
QString FitoRegolaComuneSQL();
// The account's suppliers of a card, as ID and DENOMINAZIONE.
QString FornitoriSQL();
QString FitoMinisteroSQL(bool ritirati);
// The common crop of the account's crop type; null when none.
QVariant ColturaComune(int tipoColtura);
// The hazard statement codes of the common list, trimmed.
QStringList CodiciPericolo();
// The account's crop types that are treated, by name, as "0007-NAME".
QStringList TipiColturaTrattati();
// The phenological stages of crop type TC: ID, NOME, DA_GG_MESE.
QString FasiFenologicheSQL();
// The adversities the account lists for a crop type, by name, trimmed.
QStringList AvversitaDellaColtura(int tipoColtura);
// The crops whose rules already hold the product, by name, trimmed.
QStringList ColtureConProdotto(int nreg);
// The account may write the common list's rules.
bool AbilitatoModNet(int account);

// ---- fertiliser card
struct FertilizzanteValues {
  QString descrizione, tipo, conAtomizzatore, npk, ricarico, iva, doseHaMax, um;
};
QString FertilizzanteMissing(const FertilizzanteValues& v);
// What the two cards offer: units of both, kinds of fertiliser.
extern const QStringList kUnitaProdotto;     // "KG", "LT"
extern const QStringList kTipiFertilizzante;  // "FOGLIARE", "FERTIRRIGAZIONE", "ORGANICO", "ALTRO"
// "N - P - K" from the three percentages as typed; an empty one is "0".
QString NpkComposition(const QString& n, const QString& p, const QString& k);
// Nutrient quantity per unit of product: the percentage / 100, to the cent;
// 0 for a text that is not a number.
double NpkQtaUm(const QString& perc);

// ---- adversity card
QString AvversitaMissing(const QString& account, const QString& tipoColtura, const QString& nome);
// The account's adversities of the crop type TIPOCOLTURAID with its name.
QString AvversitaGiaInseriteSQL();

// ---- re-costing of the treatments
enum class ProductKind { Fito, Ferti };

// A date as the user types it in the prompts (dd/mm/yyyy); empty when it is
// not a date of the calendar.
std::optional<QDate> DataDaTesto(const QString& text);
// Two costs as typed differ in value.
bool CostoCambiato(const QString& prima, const QString& dopo);

// Rewrites cost and totals of the account's planned and done treatments of
// the product dated from da to a (both included): planned rows get the unit
// cost and the total cost, done rows also the selling total. Each table is
// updated in its own transaction; a failure shows "Errore modifica
// TRATTAMENTI PROGRAMMATI\r\n" or "Errore modifica TRATTAMENTI\r\n" with the
// error and leaves that table as it was. True when both went through.
bool RicostaTrattamenti(ProductKind kind, int productId, double costo, const QString& ricarico, const QDate& da,
                        const QDate& a);

// After the saved cost of a product in use changed: asks whether to re-cost,
// asks the two dates (defaults 1 January and 31 December of today's year),
// re-costs and reports "Modifica eseguita correttamente". A product without
// treatments, app events or document lines asks nothing. True when the
// treatments were re-costed.
bool OffriRicosto(ProductKind kind, int productId, double costo, const QString& ricarico,
                  const QDate& oggi = QDate::currentDate());
