#pragma once
// What the treatment saves read before they plan their rows: the estates,
// plots and places chosen, the rows already stored, the products' cards.
#include <QDate>
#include <QList>
#include <optional>

#include "TreatmentPlan.h"

namespace tdata {

// The estates in the given order, each with its place and those of the
// ticked plots that lie in it.
QList<tplan::Podere> Poderi(const QList<int>& poderi, const QList<int>& appezzamentiSpuntati);

// Plots of the company with the crop (and in the place, when one is given).
int AppezzamentiColtura(int azienda, int coltura, std::optional<int> luogo = std::nullopt);

// Rows stored on the date for the company (done) or the model (planned), the
// crop and the product.
QList<tplan::Esistente> Esistenti(bool fatto, const QDate& data, int aziendaOModello, int coltura, bool fito,
                                  int prodotto);

// The ticked plots by company and place, ordered by both, each group with
// the ticked estates it holds, the names and its count of the crop's plots.
QList<tplan::Gruppo> Gruppi(const QList<int>& appezzamenti, const QList<int>& poderi, int coltura);

// The planned row with the card of its product; none when the row is not the account's.
std::optional<tplan::Voce> Voce(int idProgrammato, bool fito, int prodotto);

// The done rows a confirmation of the model on the date made before, by
// group and product.
std::map<tplan::Chiave, trows::DoneTreatment> Confermati(const QDate& data, int modello, int coltura,
                                                         const QList<tplan::Gruppo>& gruppi,
                                                         const QList<tplan::Voce>& voci);

}  // namespace tdata
