#pragma once
// The numbered row series of a place: the chart of its series, the creation
// of a series from average or real values and the deletion of a series. Every
// statement is restricted to the current account and the place.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "FilariRules.h"

struct PlaceRef {
  int id = 0;
  QString nome;
};

// The plot a new series goes to: the place's plot with the lowest ID.
struct SeriesPlot {
  int id = 0, azienda = 0, luogo = 0, podere = 0;
  QVariant tipoColtura;
};
std::optional<SeriesPlot> SeriesPlotOfPlace(int luogo);

struct RowsChart {
  QList<RowSeries> series;  // in the order found
  int rows = 0, plants = 0, heads = 0, posts = 0;
  double metres = 0;
  std::optional<SeriesProposal> proposal;
  QString foot;  // "Nessun Filare Inserito" or the totals
};
// Reads the place's row numbers, refills the account's chart rows (the
// generator is never reset) and returns what the chart shows.
RowsChart RefreshRowsChart(int luogo);

// Progress of a creation: n of last.
using SeriesProgress = std::function<void(int n, int last)>;

// Creation from average values (the dialogs, checks, confirmation and rows);
// true when rows were written.
bool CreateSeriesAverage(const PlaceRef& place, const SeriesPanel& panel, bool byMetres,
                         const SeriesProgress& progress = {});
// Creation from real values, asking each row's length or plants and heads.
bool CreateSeriesReal(const PlaceRef& place, const SeriesPanel& panel, bool byMetres,
                      const SeriesProgress& progress = {});
// "Elimina": the series whose rows are numbered within the panel's range.
bool DeleteSeries(const PlaceRef& place, const SeriesPanel& panel);
