#include "ChartLook.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QEvent>
#include <QFontMetricsF>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QPieSeries>
#include <QPointer>
#include <QStackedBarSeries>
#include <QTextDocument>
#include <QTimer>
#include <QValueAxis>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

namespace {

// Counts: "%d" labels, or an axis already given whole steps.
bool IntegerLabels(const QValueAxis* axis) {
  const QString f = axis->labelFormat();
  return axis->property("wholeSteps").toBool() || f.contains('d') || f.contains('i');
}

// A step of 1, 2 or 5 times a power of ten giving at most ten intervals.
double NiceStep(double span, double least) {
  const double raw = std::max(span / 10.0, least);
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

// A gradient brush has no colour of its own: its stops' middle stands for it.
QColor BrushColour(const QBrush& brush) {
  const QGradient* g = brush.gradient();
  if (!g || g->stops().isEmpty()) return brush.color();
  int r = 0, gr = 0, b = 0;
  for (const QGradientStop& s : g->stops()) r += s.second.red(), gr += s.second.green(), b += s.second.blue();
  const int n = int(g->stops().size());
  return QColor(r / n, gr / n, b / n);
}

void Widen(double* low, double* high, double zeroSpan) {
  if (*high > *low) return;
  const double pad = *low == 0 ? zeroSpan : std::abs(*low) * 0.1;
  if (*low >= 0 && *low - pad < 0) {
    *low = 0;
    *high += pad;
  } else {
    *low -= pad;
    *high += pad;
  }
}

}  // namespace

bool SeriesRange(const QChart* chart, const QAbstractAxis* axis, double* low, double* high) {
  bool any = false;
  auto take = [&](double v) {
    if (!std::isfinite(v)) return;
    *low = any ? std::min(*low, v) : v;
    *high = any ? std::max(*high, v) : v;
    any = true;
  };
  const bool horizontal = axis->orientation() == Qt::Horizontal;
  for (QAbstractSeries* s : chart->series()) {
    if (!s->isVisible() || !s->attachedAxes().contains(const_cast<QAbstractAxis*>(axis))) continue;
    if (auto* area = qobject_cast<QAreaSeries*>(s)) {
      for (const QXYSeries* xy : {static_cast<const QXYSeries*>(area->upperSeries()),
                                  static_cast<const QXYSeries*>(area->lowerSeries())})
        if (xy)
          for (const QPointF& p : xy->points()) take(horizontal ? p.x() : p.y());
    } else if (auto* xy = qobject_cast<QXYSeries*>(s)) {
      for (const QPointF& p : xy->points()) take(horizontal ? p.x() : p.y());
    } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
      if (qobject_cast<const QBarCategoryAxis*>(axis)) continue;
      const QList<QBarSet*> sets = bars->barSets();
      if (sets.isEmpty()) continue;
      take(0);
      const bool stacked = s->type() == QAbstractSeries::SeriesTypeStackedBar ||
                           s->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar;
      const bool percent = s->type() == QAbstractSeries::SeriesTypePercentBar ||
                           s->type() == QAbstractSeries::SeriesTypeHorizontalPercentBar;
      if (percent) {
        take(100);
        continue;
      }
      int count = 0;
      for (const QBarSet* set : sets) count = std::max(count, int(set->count()));
      for (int i = 0; i < count; ++i) {
        double up = 0, down = 0;
        for (const QBarSet* set : sets) {
          if (i >= set->count()) continue;
          const double v = set->at(i);
          if (!stacked) take(v);
          (v >= 0 ? up : down) += v;
        }
        if (stacked) {
          take(up);
          take(down);
        }
      }
    }
  }
  return any;
}

void FitAxesToSeries(QChart* chart) {
  for (QAbstractAxis* a : chart->axes()) {
    double low = 0, high = 0;
    if (!SeriesRange(chart, a, &low, &high)) continue;
    if (auto* v = qobject_cast<QValueAxis*>(a)) {
      if (IntegerLabels(v)) {
        Widen(&low, &high, 1);
        const double step = NiceStep(high - low, 1);
        v->setRange(std::floor(low / step) * step, std::ceil(high / step) * step);
        v->setTickType(QValueAxis::TicksDynamic);
        v->setTickAnchor(0);
        v->setTickInterval(step);
        v->setProperty("wholeSteps", true);
      } else {
        Widen(&low, &high, 1);
        // A little room, so that a line at the top or bottom is not drawn on the frame.
        const double room = (high - low) * 0.05;
        if (high > 0) high += room;
        if (low < 0) low -= room;
        v->setRange(low, high);
        v->applyNiceNumbers();
      }
    } else if (auto* d = qobject_cast<QDateTimeAxis*>(a)) {
      QDateTime from = QDateTime::fromMSecsSinceEpoch(qint64(low)), to = QDateTime::fromMSecsSinceEpoch(qint64(high));
      if (!d->format().contains('h')) {
        // Days only: ticks on midnights, so that a label names the day of the points above it.
        from = QDateTime(from.date(), QTime(0, 0));
        to = QDateTime(to.time() == QTime(0, 0) ? to.date() : to.date().addDays(1), QTime(0, 0));
        if (from == to) {
          from = from.addDays(-1);
          to = to.addDays(1);
        }
        const qint64 days = from.date().daysTo(to.date());
        if (days <= 10) d->setTickCount(int(days) + 1);
      } else if (to <= from) {
        from = from.addSecs(-3600);
        to = to.addSecs(3600);
      }
      d->setRange(from, to);
    }
  }
}

namespace {

// What the chart is drawn on: its own background when shown, the view's otherwise.
QColor Behind(QChartView* view) {
  QChart* chart = view->chart();
  if (chart->isBackgroundVisible()) return BrushColour(chart->backgroundBrush());
  if (view->backgroundBrush().style() != Qt::NoBrush) return view->backgroundBrush().color();
  return view->viewport()->palette().color(view->viewport()->backgroundRole());
}

// Restyles a chart view when the program's style or palette changes. The
// view's children take the new palette after the view hears of it, so the
// work waits for the event loop; a change of style and palette at once is
// done once.
class StyleFollower : public QObject {
 public:
  StyleFollower(QChartView* view, std::function<void()> also) : QObject(view), view_(view), also_(std::move(also)) {
    view->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == view_ && !pending_ &&
        (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        if (!view_) return;
        StyleChart(view_);
        if (also_) also_();
      });
    }
    return false;
  }

 private:
  QPointer<QChartView> view_;
  std::function<void()> also_;
  bool pending_ = false;
};

}  // namespace

void LegibleChart(QChartView* view) {
  QChart* chart = view->chart();
  const QColor behind = Behind(view);
  const QColor text = LegibleOn(view->palette().color(QPalette::Text), behind, 4.5);

  chart->setLocalizeNumbers(true);
  chart->setLocale(QLocale());
  chart->setTitleBrush(text);
  chart->legend()->setLabelColor(text);
  for (QAbstractAxis* a : chart->axes()) {
    a->setLabelsColor(LegibleOn(a->labelsColor(), behind, 4.5));
    a->setTitleBrush(text);
    // Thousands need no ".0": whole numbers unless the range is small. Localised
    // labels are drawn for floating formats only.
    if (auto* v = qobject_cast<QValueAxis*>(a)) {
      if (v->labelFormat().isEmpty())
        v->setLabelFormat(v->max() - v->min() >= 10 ? "%.0f" : "%.2f");
      else if (IntegerLabels(v))
        v->setLabelFormat("%.0f");
    }
  }
  for (QAbstractSeries* s : chart->series()) {
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
      // Value labels sit on their bar.
      for (QBarSet* set : bars->barSets())
        set->setLabelColor(ContrastRatio(Qt::white, set->color()) >= ContrastRatio(Qt::black, set->color())
                               ? QColor(Qt::white)
                               : QColor(Qt::black));
    } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
      for (QPieSlice* slice : pie->slices())
        if (slice->labelPosition() == QPieSlice::LabelOutside) slice->setLabelColor(text);
    }
  }
}

void SetPlainChartTitle(QChart* chart, const QString& plain) {
  if (plain.isEmpty()) return chart->setTitle({});
  chart->setTitle("<div align=\"center\" style=\"white-space: pre\">" + plain.toHtmlEscaped().replace('\n', "<br>") + "</div>");
}

QString ShownChartTitle(const QChart* chart) {
  QTextDocument doc;
  doc.setHtml(chart->title());
  return doc.toPlainText().replace(QChar::LineSeparator, '\n').replace(QChar::Nbsp, ' ');
}

void FinishChart(QChartView* view) {
  FitAxesToSeries(view->chart());
  LegibleChart(view);
}

void StyleChart(QChartView* view) {
  const QColor behind = Behind(view);
  const QColor text = LegibleOn(view->palette().color(QPalette::Text), behind, 4.5);
  // Halfway between the text and what is behind, then as far as it must go.
  const QColor mid = QColor::fromRgbF((text.redF() + behind.redF()) / 2, (text.greenF() + behind.greenF()) / 2,
                                      (text.blueF() + behind.blueF()) / 2);
  const QColor lines = LegibleOn(mid, behind, 4.5);
  QChart* chart = view->chart();
  // The labels start again from the text colour: made legible from the last
  // style's, they would drift with every change.
  for (QAbstractAxis* a : chart->axes()) {
    a->setLabelsColor(text);
    a->setGridLineColor(lines);
    a->setMinorGridLineColor(lines);
    a->setLinePenColor(lines);
  }
  LegibleChart(view);
}

void ChartFollowsStyle(QChartView* view, std::function<void()> also) {
  new StyleFollower(view, std::move(also));
  StyleChart(view);
}

void HueSlices(QChartView* view) {
  const QColor behind = Behind(view);
  for (QAbstractSeries* s : view->chart()->series())
    if (auto* pie = qobject_cast<QPieSeries*>(s))
      for (int i = 0; i < pie->count(); ++i) pie->slices()[i]->setColor(LegibleOn(BarColour(i), behind));
}

namespace {

// Ticks at 1, 2, 2.5 or 5 times a power of ten, at most `ticks` of them over [low, high].
void RoundTicks(QValueAxis* axis, double low, double high, int ticks) {
  const double raw = (high - low) / (ticks - 1);
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0}) {
    const double step = m * p;
    const double from = std::floor(low / step) * step, to = std::ceil(high / step) * step;
    const int count = int(std::lround((to - from) / step)) + 1;
    if (count > ticks) continue;
    axis->setRange(from, to);
    axis->setTickCount(count);
    return;
  }
}

void FitTicks(QChart* chart) {
  const double plot = chart->plotArea().height();
  if (plot <= 0) return;
  for (QAbstractAxis* a : chart->axes(Qt::Vertical)) {
    auto* v = qobject_cast<QValueAxis*>(a);
    if (!v || !v->isVisible() || v->tickType() != QValueAxis::TicksFixed) continue;
    // Qt gives each label its share of the axis' height less some padding.
    const double line = QFontMetricsF(v->labelsFont()).height() + 10;
    const int room = std::max(2, int(plot / line));
    if (v->tickCount() <= room) continue;
    double low = 0, high = 0;
    if (!SeriesRange(chart, v, &low, &high) || high <= low) continue;
    RoundTicks(v, low, high, room);
  }
}

// The category labels at the size their share of the plot's width holds:
// the axis font, else a smaller one, else the smaller one turned upright.
void FitCategoryLabels(QChart* chart) {
  const double plot = chart->plotArea().width();
  if (plot <= 0) return;
  for (QAbstractAxis* a : chart->axes(Qt::Horizontal)) {
    auto* x = qobject_cast<QBarCategoryAxis*>(a);
    if (!x || x->count() == 0) continue;
    if (!x->property("fullLabelsFont").isValid()) x->setProperty("fullLabelsFont", x->labelsFont());
    const QFont full = x->property("fullLabelsFont").value<QFont>();
    QFont small = full;
    small.setPointSizeF(std::max(6.5, full.pointSizeF() * 0.8));
    auto widest = [&](const QFont& f) {
      const QFontMetricsF m(f);
      double w = 0;
      for (const QString& c : x->categories()) w = std::max(w, m.horizontalAdvance(c));
      return w;
    };
    // Qt gives each label the plot's width over one more than the
    // categories, less its padding on both sides and the text item's own
    // margins, and cuts what is wider.
    const double room = plot / (x->count() + 1) - 22;
    const QFont font = widest(full) <= room ? full : small;
    const int angle = widest(font) <= room ? 0 : -90;
    if (x->labelsFont() != font) x->setLabelsFont(font);
    if (x->labelsAngle() != angle) x->setLabelsAngle(angle);
  }
}

}  // namespace

void ValueTicksFitHeight(QChart* chart) {
  FitTicks(chart);
  if (chart->property("ticksFitHeight").toBool()) return;
  chart->setProperty("ticksFitHeight", true);
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { FitTicks(chart); });
}

void CategoryLabelsFitWidth(QChart* chart) {
  FitCategoryLabels(chart);
  if (chart->property("labelsFitWidth").toBool()) return;
  chart->setProperty("labelsFitWidth", true);
  QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { FitCategoryLabels(chart); });
}

QValueAxis* CategoryAxes(QChart* chart, QAbstractBarSeries* series, const QStringList& labels) {
  auto* x = new QBarCategoryAxis;
  x->append(labels);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto* y = new QValueAxis;
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  return y;
}

QColor BarColour(int i) { return QColor::fromHsv((i * 47) % 360, 160, 220); }

QStackedBarSeries* ColouredBars(QChart* chart, const QStringList& labels, const QList<double>& values,
                                const QList<QColor>& colours) {
  auto* series = new QStackedBarSeries;
  for (qsizetype i = 0; i < values.size(); ++i) {
    auto* set = new QBarSet(labels.value(i));
    for (qsizetype j = 0; j < values.size(); ++j) *set << (i == j ? values[i] : 0.0);
    set->setColor(colours.value(i, BarColour(int(i))));
    set->setBorderColor(set->color());
    series->append(set);
  }
  chart->addSeries(series);
  CategoryAxes(chart, series, labels);
  return series;
}
