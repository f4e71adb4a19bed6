#pragma once
// Estates: the homogeneous split of the rent and purchase block over the
// estate's plots, its clearing, and the checks of the estate editor.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// Percentages of each cultivated area in the total, four decimals truncated;
// nothing when the areas add up to 0.
std::optional<QList<double>> SplitPercentages(const QList<double>& areas);
// total spread by the percentages, each share rounded to a whole unit (half
// to even); the last plot takes what the others left, so the shares add up.
QList<double> SplitShares(double total, const QList<double>& percentages);

// What the estate and plot editors offer for the possession and the payments
// (their combos add an empty first item).
const QStringList& PossessiTerreno();       // "PROPRIETA", "COMODATO", "AFFITTO", "MISTO"
const QStringList& PeriodicitaPagamento();  // "MENSILE " (trailing blank), "ANNUALE"

// Lines of the rent check: only a rented ("AFFITTO") estate needs them.
struct RentTerms {
  QString tipoPossesso, periodicita;
  std::optional<double> importo;
  QDate primoPagamento, scadenza;
};
QString RentMissing(const RentTerms& t);

struct EstateRecord {
  QString nome, codice, account, codNazComune;
  int luogo = 0, azienda = 0;
};
QString PodereMissing(const EstateRecord& r);

// Labels of the block by the kind of possession: amount, supplier, expiry,
// and whether the purchase cost and charges show.
struct PossessionLabels {
  QString importo, fornitore, scadenza;
  bool acquisto = false;
};
PossessionLabels LabelsForPossession(const QString& tipoPossesso);

// "1 NAME\r\n2 NAME\r\n" of the estate's plots.
QString getNomiPoderi(int podere);
// Spreads the stored estate's rent and purchase block over its plots in
// proportion to their cultivated areas, in one transaction. The plot lines
// after "Appezzamenti Modificati:\r\n\r\n", or empty when the estate has no
// plot. Throws plat::DbError (nothing written) when the areas add up to 0.
QString SplitPodereOmogeneo(const QString& podere);
// Empties the block on every plot of the estate; the lines as above, empty
// when there is no plot or the statement failed (its message shown).
QString ClearPodereOmogeneo(const QString& podere);

// After the question of the date labels, drops the live alert of a record's
// cleared expiry date; false when the user keeps it.
bool EliminaAlertScadenza(const QString& table, int id, int tipoAlert);
