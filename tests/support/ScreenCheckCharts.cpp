// Charts as a person sees them: settled, their series within their axes and named.
#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QValueAxis>
#include <QXYSeries>

#include "ScreenCheckParts.h"

namespace testsupport::screen_check {

namespace {

// A gradient brush has no colour of its own: its stops, averaged, are what shows.
QColor ColourOf(const QBrush& b) {
  const QGradient* g = b.gradient();
  if (!g || g->stops().isEmpty()) return b.color();
  double r = 0, gr = 0, bl = 0;
  for (const QGradientStop& s : g->stops()) r += s.second.redF(), gr += s.second.greenF(), bl += s.second.blueF();
  const double n = double(g->stops().size());
  return QColor::fromRgbF(float(r / n), float(gr / n), float(bl / n));
}

}  // namespace

QColor Behind(const QChartView* v) {
  const QChart* c = v->chart();
  if (c->isBackgroundVisible() && c->backgroundBrush().style() != Qt::NoBrush &&
      (c->backgroundBrush().gradient() || c->backgroundBrush().color().alpha() > 0))
    return ColourOf(c->backgroundBrush());
  if (v->backgroundBrush().style() != Qt::NoBrush) return v->backgroundBrush().color();
  const QWidget* vp = v->viewport();
  return vp->palette().color(vp->backgroundRole());
}

bool Range(const QAbstractAxis* a, double* lo, double* hi) {
  if (const auto* v = qobject_cast<const QValueAxis*>(a)) {
    *lo = v->min(), *hi = v->max();
  } else if (const auto* l = qobject_cast<const QLogValueAxis*>(a)) {
    *lo = l->min(), *hi = l->max();
  } else if (const auto* d = qobject_cast<const QDateTimeAxis*>(a)) {
    *lo = double(d->min().toMSecsSinceEpoch()), *hi = double(d->max().toMSecsSinceEpoch());
  } else {
    return false;
  }
  return true;
}

// The values a series puts along an orientation: points, or bar ends
// (stacked bars by their totals, each way from zero).
QList<double> ValuesOn(const QAbstractSeries* s, Qt::Orientation o) {
  QList<double> out;
  const QXYSeries* xy = qobject_cast<const QXYSeries*>(s);
  if (const auto* area = qobject_cast<const QAreaSeries*>(s)) xy = area->upperSeries();
  if (xy) {
    for (const QPointF& p : xy->points()) out << (o == Qt::Horizontal ? p.x() : p.y());
    return out;
  }
  const auto* bars = qobject_cast<const QAbstractBarSeries*>(s);
  if (!bars || bars->type() == QAbstractSeries::SeriesTypePercentBar ||
      bars->type() == QAbstractSeries::SeriesTypeHorizontalPercentBar)
    return out;
  const bool horizontal = bars->type() == QAbstractSeries::SeriesTypeHorizontalBar ||
                          bars->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar;
  if ((o == Qt::Horizontal) != horizontal) return out;
  const bool stacked = bars->type() == QAbstractSeries::SeriesTypeStackedBar ||
                       bars->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar;
  QHash<int, double> up, down;
  for (const QBarSet* set : bars->barSets())
    for (int i = 0; i < set->count(); ++i) {
      const double v = set->at(i);
      if (!stacked) out << v;
      else (v >= 0 ? up[i] : down[i]) += v;
    }
  for (double v : up) out << v;
  for (double v : down) out << v;
  return out;
}

// Several things drawn, each named: by the legend, by their own labels, or
// (one bar per set) by the category axis under them.
bool Named(const QChart* c, const QList<QAbstractSeries*>& shown) {
  QLegend* legend = c->legend();
  const bool byLegend = legend && legend->isVisible() && legend->isAttachedToChart();
  // A slice may be named by its label or by its own entry in the legend.
  for (QAbstractSeries* s : shown)
    if (auto* pie = qobject_cast<QPieSeries*>(s)) {
      QSet<const QPieSlice*> inLegend;
      if (byLegend)
        for (QLegendMarker* m : legend->markers(pie))
          if (auto* pm = qobject_cast<QPieLegendMarker*>(m); pm && pm->isVisible()) inLegend << pm->slice();
      for (const QPieSlice* sl : pie->slices())
        if (!sl->isLabelVisible() && !inLegend.contains(sl)) return false;
    }
  if (byLegend) return true;
  for (QAbstractSeries* s : shown) {
    if (qobject_cast<const QPieSeries*>(s)) {
      continue;
    } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
      if (bars->isLabelsVisible()) continue;
      bool onePerSet = true;
      for (const QBarSet* set : bars->barSets()) {
        int nonZero = 0;
        for (int i = 0; i < set->count(); ++i) nonZero += set->at(i) != 0;
        onePerSet = onePerSet && nonZero <= 1;
      }
      bool categories = false;
      for (const QAbstractAxis* a : bars->attachedAxes())
        categories = categories || (qobject_cast<const QBarCategoryAxis*>(a) && a->isVisible() && a->labelsVisible());
      if (!(onePerSet && categories)) return false;
    } else if (const auto* xy = qobject_cast<const QXYSeries*>(s)) {
      if (!xy->pointLabelsVisible()) return false;
    } else {
      return false;
    }
  }
  return true;
}

int Shown(const QList<QAbstractSeries*>& shown) {
  int n = 0;
  for (const QAbstractSeries* s : shown) {
    if (const auto* pie = qobject_cast<const QPieSeries*>(s))
      n += int(pie->count());
    else if (const auto* bars = qobject_cast<const QAbstractBarSeries*>(s))
      n += int(bars->count());
    else
      ++n;
  }
  return n;
}

// Charts as the user finally sees them: a running animation is cut short and
// its series and legend laid out at their end; axes and series a refresh removed leave
// their pictures to a deferred delete, which the program's event loop runs
// long before a person looks.
void SettleCharts(QWidget* window) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QChartView* v : window->findChildren<QChartView*>()) {
    QChart* c = v->chart();
    if (!c) continue;
    c->setAnimationOptions(QChart::NoAnimation);
    // Only a change of size lays the series and the legend out again: series
    // filled by a reading just now have their legend laid out a moment later.
    const QSizeF size = c->size();
    c->resize(size + QSizeF(1, 1));
    c->resize(size);
    if (QGraphicsLayout* l = c->layout()) l->activate();
    if (QGraphicsLayout* l = c->legend()->layout()) l->activate();
  }
  QCoreApplication::sendPostedEvents();
}

}  // namespace testsupport::screen_check
