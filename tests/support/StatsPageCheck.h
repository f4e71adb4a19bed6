#pragma once
// What a person sees on a statistics page: the tab brought forward by a click,
// the chart's points inside its axes, the filter labels beside their fields.
#include <QAbstractAxis>
#include <QAreaSeries>
#include <QLineSeries>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>
#include <QXYSeries>
#include <QWidget>
#include <algorithm>

namespace testsupport {

// A left click on page's tab, then the events it starts (a page's work queued on its first showing).
inline void ClickTab(QTabWidget* tabs, QWidget* page) {
  QTabBar* bar = tabs->tabBar();
  const QPoint at = bar->tabRect(tabs->indexOf(page)).center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, bar->mapToGlobal(at), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &e);
  }
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Where v lies on a, as a range check: the value axis's or the date axis's span.
inline bool OnAxis(const QAbstractAxis* a, double v) {
  if (const auto* va = qobject_cast<const QValueAxis*>(a)) return v >= va->min() && v <= va->max();
  if (const auto* da = qobject_cast<const QDateTimeAxis*>(a))
    return v >= da->min().toMSecsSinceEpoch() && v <= da->max().toMSecsSinceEpoch();
  return true;  // categories: every bar has its place
}

// The points (bars) of the chart's visible series that lie inside their axes' ranges.
inline int PointsInView(const QChartView* view) {
  int n = 0;
  if (!view || !view->chart() || !view->isVisible()) return 0;
  for (QAbstractSeries* s : view->chart()->series()) {
    if (!s->isVisible()) continue;
    const QAbstractAxis *x = nullptr, *y = nullptr;
    for (QAbstractAxis* a : s->attachedAxes()) (a->orientation() == Qt::Horizontal ? x : y) = a;
    if (auto* area = qobject_cast<QAreaSeries*>(s)) {
      for (const QPointF& p : area->upperSeries()->points())
        if (OnAxis(x, p.x()) && OnAxis(y, p.y())) ++n;
    } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
      for (const QPointF& p : xy->points())
        if (OnAxis(x, p.x()) && OnAxis(y, p.y())) ++n;
    } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
      const QAbstractAxis* value = qobject_cast<const QValueAxis*>(y) ? y : x;
      for (QBarSet* set : bars->barSets())
        for (int i = 0; i < set->count(); ++i)
          if (OnAxis(value, set->at(i))) ++n;
    }
  }
  return n;
}

// Pixels between a label and its field, across and down, on their window.
inline int GapBetween(const QWidget* label, const QWidget* field) {
  const QRect a(label->mapTo(label->window(), QPoint(0, 0)), label->size());
  const QRect b(field->mapTo(field->window(), QPoint(0, 0)), field->size());
  const int across = std::max({0, b.left() - a.right(), a.left() - b.right()});
  const int down = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
  return across + down;
}

// Top of w on its page (the page's own coordinates).
inline int TopOnPage(const QWidget* w, const QWidget* page) { return w->mapTo(page, QPoint(0, 0)).y(); }

}  // namespace testsupport
