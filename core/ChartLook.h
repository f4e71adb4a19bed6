#pragma once
// What every chart of the program shares: axes that hold every visible
// series, Italian numbers and labels legible on whatever is behind the chart.
#include <QColor>
#include <QList>
#include <QString>
#include <functional>

#include "Contrast.h"

class QAbstractAxis;
class QChart;
class QChartView;
class QStackedBarSeries;
class QAbstractBarSeries;
class QValueAxis;

using plat::ContrastRatio;
using plat::LegibleOn;

// The lowest and highest value the visible series attached to axis show on
// it (bars from zero; stacked bars by their totals); false when none shows.
bool SeriesRange(const QChart* chart, const QAbstractAxis* axis, double* low, double* high);

// Sets every value and date axis of the chart to the range of the visible
// series attached to it, with rounded ticks; an axis whose labels are
// integers ("%d") gets whole steps. Axes without visible series keep theirs.
void FitAxesToSeries(QChart* chart);

// Italian numbers on the axes, and axis labels, titles and legend in a
// colour that reads on what is behind the chart (its own background when
// shown, the view's otherwise).
void LegibleChart(QChartView* view);

// A chart title is drawn as rich text: a plain title keeps its spaces, its
// line breaks and its "<-->" through this, each line centred.
void SetPlainChartTitle(QChart* chart, const QString& plain);
// The text a chart title shows, line breaks as '\n'.
QString ShownChartTitle(const QChart* chart);

// Both of the above: call it once the series are in and attached.
void FinishChart(QChartView* view);

// The chart in the colours of the style its view has now: the axes' labels
// and titles, the chart's title and its legend in the palette's text colour,
// grid and axis lines in a grey of their own, each at 4.5:1 at least on what
// is behind the chart. The series keep their colours. Call it after
// FinishChart, once the axes are in.
void StyleChart(QChartView* view);
// StyleChart now and again, followed by also, each time the program's style
// or palette changes, for as long as the view lives: a chart then reads in
// the new style at once instead of keeping the colours of the one before.
void ChartFollowsStyle(QChartView* view, std::function<void()> also = {});
// Slice i of every pie of the chart in BarColour(i), made legible on what is
// behind the chart: a hue each, none lost on a dark panel.
void HueSlices(QChartView* view);

// On a short chart a label per default tick does not fit and each shows "…":
// the value axes keep only the ticks the plot's height has room for, now and
// whenever the plot is resized. Call it after FinishChart.
void ValueTicksFitHeight(QChart* chart);

// Category labels that do not fit their share of the plot's width show "…":
// they take a smaller font, and turn upright where that is not enough, now
// and whenever the plot is resized. Call it after FinishChart.
void CategoryLabelsFitWidth(QChart* chart);

// A bar per value in its own colour: one set per bar, stacked on a shared
// category axis so that each bar keeps the full width. Returns the series,
// already added to the chart with its axes (a category axis with the labels
// at the bottom, a value axis on the left).
QStackedBarSeries* ColouredBars(QChart* chart, const QStringList& labels, const QList<double>& values,
                                const QList<QColor>& colours);
// The colour of bar i of n, spread round the hue circle.
QColor BarColour(int i);
// The series (already in the chart) on its categories below and its values
// on the left; the value axis, for a caller that formats it.
QValueAxis* CategoryAxes(QChart* chart, QAbstractBarSeries* series, const QStringList& labels);
