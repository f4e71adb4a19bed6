#pragma once
// Rules of the land browser as functions of plain values: the filter texts
// of its combos, the summary text, the selection sum and the colour rules.
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace terreni {

// The keys shown by the browser's combos; empty when nothing is chosen.
struct Choices {
  std::optional<int> luogo, azienda, podere, appezzamento, coltura;
};

// "TRUE" alone means no filter: the empty text.
QString NoTrue(const QString& filter);

// Place or company chosen: the filter of estates, plots and rows.
QString FilterLuogoAzienda(const Choices& c);
// Estate chosen: plots and rows (the place is not part of it).
QString FilterPodere(const Choices& c);
// Plot chosen: rows only; empty switches the filter off.
QString FilterAppezzamento(const Choices& c);
// Crop chosen: estates get `estates`, plots and rows `plots`.
struct CropFilter {
  QString estates, plots;
};
CropFilter FilterColtura(const Choices& c);

// The plan filter: "TRUE " and the place, company, estate, crop, variety code
// and municipality code chosen (the plot is not used); empty when none is.
QString FilterPC(const Choices& c, const std::optional<int>& varietaNazionale, const std::optional<int>& codIstat);

// "###,###,##0": whole number, halves away from zero, Italian thousands points.
QString FormatWhole(double x);

struct SummaryData {
  int aziende = 0, luoghi = 0, poderi = 0, appezzamenti = 0;
  // Null totals count as 0.
  QVariant catastale, coltivata, lunghezza, filari, piante, testate, pali, tondini;
};
// The 23 lines of the summary, each ended by "\r\n".
QString SummaryText(const SummaryData& d);

// "(n)Sup.Coltivata  " + the sum; empty values count as 0.
QString SelectionSumText(const QVariantList& superfici);

// Place grid, "Data Dismissione" column: red from the day of dismissal on.
QColor DismissioneColor(const QVariant& dataDismissione, const QDate& today);
// Plot grid: a sold plot is red in every column; otherwise the colour text
// (empty or "clWindowText" is white).
QColor PlotFontColor(const QVariant& dataVendita, const QVariant& colore);

}  // namespace terreni
