#pragma once
// Land statistics: the eight totals of the global chart under the browser's
// choices, the per-estate bars, and the surfaces text by company and locality.
#include <QList>
#include <QString>

#include "HomePanels.h"
#include "MainMenuTerreniRules.h"

namespace terreni {

// The names shown by the combos; empty when nothing is chosen.
struct ChoiceNames {
  QString luogo, azienda, podere, appezzamento, coltura;
};
QString ChartSubtitle(const ChoiceNames& n);

// "SUP_CAT", "SUP_VIT", "N_FILARI", "M_FILARI", "N_PIANTE", "N_TESTATE",
// "N_PALI", "N_TONDINI", numbered 1..8, whole numbers; 0 when nothing is there.
QList<ChartBar> GlobalBars(int account, const Choices& c);
// What the chart writes under such a bar, with its unit: "Catastale m²".
QString GlobalBarCaption(const QString& name);
// The bars from this one on are counts and metres, read on the right axis.
constexpr int kGlobalRightFrom = 2;

// One bar per estate name: the cultivated surface (superfici) or the row
// length of its plots, numbered 1.. in name order.
QList<ChartBar> EstateBars(int account, bool superfici);

// One line of SQLSupComunale as the text report reads it.
struct SupRow {
  QString azienda, comune;
  double supcat = 0, supvit = 0;
};
QString SupComunaleText(const QList<SupRow>& rows);

}  // namespace terreni
