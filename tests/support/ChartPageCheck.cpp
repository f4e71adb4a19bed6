/*
 * Drives and measures laid-out widgets from a test: it sends real mouse events to a tab bar,
 * counts chart bars against their value axis, and measures the space between two widgets. The
 * measurements read current geometry and axis ranges, so the page must be laid out and its chart
 * filled first.
 */
#include "ChartPageCheck.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QMouseEvent>
#include <QStackedBarSeries>
#include <QTabBar>
#include <QTabWidget>
#include <QValueAxis>

namespace testsupport {

void ClickTab(QTabWidget* tabs, QWidget* page) {
  QTabBar* bar = tabs->tabBar();
  const QPoint at = bar->tabRect(tabs->indexOf(page)).center();
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(t, at, bar->mapToGlobal(at), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
  }
  // Handles what the click queued, such as layout requests, before the caller measures the page.
  QApplication::processEvents();
}

int BarsInView(const QChartView* view) {
  int shown = 0;
  for (QAbstractSeries* s : view->chart()->series()) {
    auto* bars = qobject_cast<QAbstractBarSeries*>(s);
    if (!bars || !bars->isVisible() || bars->barSets().isEmpty()) continue;
    const QValueAxis* axis = nullptr;
    for (QAbstractAxis* a : bars->attachedAxes())
      if (auto* v = qobject_cast<QValueAxis*>(a)) axis = v;
    if (!axis) return -1;
    const bool stacked = qobject_cast<QStackedBarSeries*>(bars) != nullptr;
    int categories = 0;
    for (const QBarSet* set : bars->barSets()) categories = std::max(categories, int(set->count()));
    for (int i = 0; i < categories; ++i) {
      QList<double> heights;
      double sum = 0;
      for (const QBarSet* set : bars->barSets()) {
        // Sets may differ in length, and a zero has no height to see, so neither a missing nor a
        // zero value counts as a bar.
        if (i >= set->count() || set->at(i) == 0) continue;
        sum += set->at(i);
        if (!stacked) heights << set->at(i);
      }
      // A stacked category counts once, at its total: values 3 and 4 make one bar of 7, where
      // side-by-side sets make two.
      if (stacked && sum != 0) heights << sum;
      for (double h : heights) {
        if (h < axis->min() || h > axis->max()) return -1;
        ++shown;
      }
    }
  }
  return shown;
}

int CaptionGap(const QWidget* caption, const QWidget* field) {
  const QWidget* window = field->window();
  const QRect c(caption->mapTo(window, QPoint(0, 0)), caption->size());
  const QRect f(field->mapTo(window, QPoint(0, 0)), field->size());
  // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a caption at 10 with
  // height 20 ends at 29, and a field at 35 gives 5. Overlap gives a negative figure.
  return f.top() - c.bottom() - 1;
}

}  // namespace testsupport
