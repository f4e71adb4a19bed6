/*
 * Refills a chart view from scratch with bars and the texts written on them. Both fillers drop the
 * old series and axes, build bar sets from the rows, add series and axes to the chart, finish it
 * and place the marks last, because a mark's position is mapped through the series in the chart. A
 * bar gets its own colour by being the only non-zero value of its own set in a stacked series.
 */
#include "AttendanceBars.h"

#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QStackedBarSeries>
#include <QValueAxis>

#include "CFP.h"
#include "ChartLook.h"

namespace {

// Marks of our own on the bars: Qt writes a bar's value in its number format
// ("1.431,5" for 1.431,50, "80" for 80:30 hours). Bar `category` of `series`
// is `value` high; the marks follow the plot when it moves or resizes.
struct BarMark {
  QAbstractBarSeries* series;
  int category;
  double value;
  QString text;
  QColor bar;
};
// Kept under data key 0 of each mark, so that a refill can tell marks from the chart's other child
// items.
constexpr int kMarkKey = 0x6d61726b;
void MarkBars(QChart* chart, const QList<BarMark>& marks) {
  // childItems() returns a copy of the list, so deleting inside the loop does not disturb it. This
  // runs before the empty check below, so a refill without marks still clears the old ones.
  for (QGraphicsItem* i : chart->childItems())
    if (i->data(0).toInt() == kMarkKey) delete i;
  QList<QGraphicsTextItem*> items;
  for (const BarMark& m : marks) {
    auto* t = new QGraphicsTextItem(m.text, chart);
    t->setData(0, kMarkKey);
    t->setObjectName("barMark");
    t->setDefaultTextColor(ContrastRatio(Qt::white, m.bar) >= ContrastRatio(Qt::black, m.bar) ? Qt::white : Qt::black);
    t->setZValue(10);
    items << t;
  }
  if (items.isEmpty()) return;
  // Several bar series share each category side by side, each in its slot.
  QList<QAbstractBarSeries*> shared;
  for (QAbstractSeries* s : chart->series())
    if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) shared << b;
  // Captures by value, because the lambda outlives this call as the handler of plotAreaChanged.
  auto place = [chart, marks, items, shared] {
    for (int i = 0; i < items.size(); ++i) {
      const double n = std::max<qsizetype>(1, shared.size());
      // Offset from the category's centre: with two series, index 0 gives (0 - 0.5) / 2 = -0.25
      // and index 1 gives 0.25; a single series gives 0.
      const double slot = (std::max<qsizetype>(0, shared.indexOf(marks[i].series)) - (n - 1) / 2) / n;
      // Half the value is the middle of the bar. Passing the series maps through its own axes,
      // which matters where euro and hours have different scales.
      const QPointF at = chart->mapToPosition(QPointF(marks[i].category + slot, marks[i].value / 2), marks[i].series);
      const QRectF box = items[i]->boundingRect();
      items[i]->setPos(at - QPointF(box.width() / 2, box.height() / 2));
    }
  };
  place();
  // The first mark carries the link: refilling the chart deletes it with the marks.
  QObject::connect(chart, &QChart::plotAreaChanged, items.first(), place);
}

}  // namespace

void att::FillBars(QChartView* view, const QList<att::ChartBarRow>& rows, bool marks, bool colourEach,
              const QString& title) {
  QChart* chart = view->chart();
  chart->removeAllSeries();
  // removeAxis hands the axis back to the caller, so it must be deleted here.
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  SetPlainChartTitle(chart, title);
  QStringList labels;
  for (const att::ChartBarRow& r : rows) labels << r.label;
  QAbstractBarSeries* series = nullptr;
  QList<BarMark> written;
  if (colourEach) {
    // One set per bar, so that each bar takes its own colour.
    auto* s = new QStackedBarSeries;
    for (int i = 0; i < rows.size(); ++i) {
      auto* set = new QBarSet(rows[i].label);
      // With three rows, the second set holds 0, v, 0. A null value also becomes 0 but gets no
      // mark, while a real zero is marked.
      for (int k = 0; k < rows.size(); ++k) *set << (k == i && !rows[i].value.isNull() ? rows[i].value.toDouble() : 0);
      set->setColor(BarColour(i));
      s->append(set);
      if (marks && !rows[i].value.isNull())
        written.append({s, i, rows[i].value.toDouble(), ftos(rows[i].value), set->color()});
    }
    series = s;
  } else {
    auto* s = new QBarSeries;
    auto* set = new QBarSet(QString());
    for (const att::ChartBarRow& r : rows) *set << (r.value.isNull() ? 0 : r.value.toDouble());
    s->append(set);
    series = s;
  }
  series->setBarWidth(0.1);
  // The amounts' marks are ours; counts are marked by the chart.
  series->setLabelsVisible(marks && !colourEach);
  chart->addSeries(series);
  CategoryAxes(chart, series, labels);
  chart->legend()->hide();
  FinishChart(view);
  MarkBars(chart, written);
}

void att::FillTotals(QChartView* view, const QList<att::TotalsChartRow>& rows) {
  QChart* chart = view->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* a : chart->axes()) {
    chart->removeAxis(a);
    delete a;
  }
  chart->setTitle({});
  QStringList labels;
  for (const att::TotalsChartRow& r : rows) labels << r.name;
  auto* euro = new QStackedBarSeries;
  auto* hours = new QStackedBarSeries;
  QList<BarMark> written;
  for (int i = 0; i < rows.size(); ++i) {
    auto* set = new QBarSet(rows[i].name);
    for (int k = 0; k < rows.size(); ++k) *set << (k == i ? rows[i].value : 0);
    set->setColor(BarColour(i));
    // Only the exact name "ORE" selects the hours series and with it the right axis.
    QStackedBarSeries* s = rows[i].name == QLatin1String("ORE") ? hours : euro;
    s->append(set);
    written.append({s, i, rows[i].value, rows[i].mark, set->color()});
  }
  auto* x = new QBarCategoryAxis;
  x->append(labels);
  chart->addAxis(x, Qt::AlignBottom);
  auto* yEuro = new QValueAxis;
  yEuro->setTitleText("€");
  chart->addAxis(yEuro, Qt::AlignLeft);
  auto* yHours = new QValueAxis;
  yHours->setTitleText("ore");
  chart->addAxis(yHours, Qt::AlignRight);
  // Series and axes must both be in the chart before attachAxis can join them.
  for (QStackedBarSeries* s : {euro, hours}) {
    s->setBarWidth(0.6);
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(s == euro ? yEuro : yHours);
  }
  chart->legend()->hide();
  FinishChart(view);
  MarkBars(chart, written);
}
