#pragma once
// Database work of the yield checks, the per-plot yield prints, the
// maturation samples and the copy of disciplinari. The scratch tables are
// refilled for the current account in one transaction each: a failure leaves
// them as they were.
#include <QDate>
#include <QList>
#include <QString>
#include <vector>

#include "DbConnection.h"
#include "YieldRules.h"

void RegisterYieldQueries();

namespace harvest {

// Filter codes of the windows' combos; 0 means not chosen.
struct YieldFilter {
  int anno = 0, azienda = 0, luogo = 0, tipoColtura = 0, varieta = 0, disciplinare = 0;
};

// Producible against delivered quintals per estate and disciplinare into
// RESE; rows numbered 10, 20, 30 ... Throws plat::DbError.
struct EstateCheck {
  int rows = 0;
  double producibili = 0, prodotti = 0;
};
EstateCheck ReseSuDisciplinare(const YieldFilter& f);

// The synthetic check per farm and disciplinare into RESE; rows 1, 2, 3 ...
// Throws plat::DbError.
int ReseSintetico(const YieldFilter& f);

// The bars of the yield chart over the account's RESE rows, in order.
struct ChartBar {
  QString label, disciplinare;
  double qliProducibili = 0, qliProdotti = 0, deltaQli = 0;
  double eurProducibili = 0, eurProdotti = 0, deltaEur = 0;
};
std::vector<ChartBar> ReseChart();
// Σ producible and Σ delivered quintals of RESE times the disciplinare's average price.
void ReseEuroTotals(double& producibili, double& prodotti);

// The per-plot rows of the disciplinari of the year into
// DISCIPLINARE_RESE_APPO. Throws plat::DbError; a row that cannot be stored
// throws PlotRowError naming its estate, and nothing of the fill is kept.
struct PlotRowError : plat::DbError {
  PlotRowError(const QString& msg, const QString& estate) : plat::DbError(msg), podere(estate) {}
  QString podere;
};
struct PlotPrint {
  int rows = 0;
  bool variantListed = false;
};
PlotPrint ReseConVariazioni(const YieldFilter& f);

// Stores a maturation value, replacing the one of the same key. Empty on
// success, else the error text (nothing stored).
struct MaturazioneEntry {
  int luogo = 0, tipoColtura = 0, varieta = 0;
  QString fattore, valore, note;
  QDate data;
};
QString SalvaMaturazione(const MaturazioneEntry& e);

// The maturation values of a sampling period (DAL, AL), by factor and date,
// with the names of place, crop type and variety; the conditions chosen bind
// LUO, TC, VAR and FAT.
struct MaturazioneConditions {
  bool luogo = false, tipoColtura = false, varieta = false, fattore = false;
};
QString MaturazioneSQL(const MaturazioneConditions& c);
// The maturation tab's lists: places by short name, crop types, and the
// varieties with their clone of the crop type P0.
QString MaturazioneLuoghiSQL();
QString MaturazioneColtureSQL();
QString MaturazioneVarietaSQL();

// The average of each sampling date of a factor in a year.
struct MaturazionePoint {
  QDate data;
  double media = 0;
};
std::vector<MaturazionePoint> CurvaMaturazione(int anno, int luogo, int tipoColtura, int varieta,
                                              const QString& fattore);

// Copies the disciplinari into the year, skipping those whose crop type and
// variety the year already holds, all in one transaction; the number of
// copies. Throws plat::DbError (nothing copied then).
int DuplicaDisciplinari(const QList<int>& ids, int anno);
// The disciplinari mode "TUTTI" copies: the account's, restricted by the filter.
QList<int> DisciplinariFiltrati(const YieldFilter& f);

}  // namespace harvest
