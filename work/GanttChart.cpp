/*
 * Paints active series of dated bars, one row per level, inside a frame whose place is worked out
 * again from the widget's size and font on each paint. The setters only store what they get and
 * ask for a repaint. Painting goes from the levels in use to the frame, and from the frame to the
 * scale that turns days and levels into pixels. A null frame stops the drawing after the white
 * background, and the reported date labels come from the same geometry, so they agree with the
 * painted ones.
 */
#include "GanttChart.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMap>
#include <QPaintEvent>
#include <QPainter>

GanttChart::GanttChart(QWidget* parent) : QWidget(parent) {
  const QColor colours[gantt::kSeriesCount] = {QColor(65, 105, 225), QColor(50, 160, 60), QColor(230, 140, 20),
                                               QColor(160, 60, 160)};
  // The position in series_ is the index i the setters take, so it has to follow the order of
  // gantt::SeriesTitle.
  for (int i = 0; i < gantt::kSeriesCount; ++i) series_.append({gantt::SeriesTitle(i), colours[i], {}, false, false});
  setMinimumSize(400, 200);
}

void GanttChart::setSeriesBars(int i, const QList<gantt::SeriesBar>& bars) {
  series_[i].bars = bars;
  update();
}
void GanttChart::setSeriesActive(int i, bool on) {
  series_[i].active = on;
  update();
}
void GanttChart::setMarksVisible(int i, bool on) {
  series_[i].marks = on;
  update();
}
void GanttChart::setAxisRange(const QDate& from, const QDate& to) {
  from_ = from;
  to_ = to;
  update();
}

// Keyed by level, so the map comes out sorted and its first and last keys bound the vertical
// scale. Where two active series used the same level, the later one's label would replace the
// earlier.
QMap<int, QString> GanttChart::levelLabels() const {
  QMap<int, QString> labels;
  for (const SeriesData& s : series_)
    if (s.active)
      for (const gantt::SeriesBar& b : s.bars) labels.insert(b.level, b.label);
  return labels;
}

QRect GanttChart::plotRect(const QMap<int, QString>& labels) const {
  // A range of at least one day is required, because the callers divide the width by
  // from_.daysTo(to_).
  if (labels.isEmpty() || !from_.isValid() || !to_.isValid() || to_ <= from_) return {};
  const QFontMetrics fm(font());
  int labelWidth = 0;
  for (const QString& l : labels) labelWidth = std::max(labelWidth, fm.horizontalAdvance(l));
  // The first and last date labels are centred on the frame's edges: half of one must fit on either side.
  const int halfDate = fm.horizontalAdvance("00/00") / 2 + 4;
  // The label column fits the widest label plus 10 pixels, up to a third of the widget: a 250
  // pixel label in a 600 pixel widget gets 200, and paintEvent cuts the text to fit.
  const int left = std::max(halfDate, std::min(labelWidth + 10, width() / 3)), legendH = fm.height() + 8,
            axisH = 2 * fm.height() + 6;
  const QRect plot(left, 5, width() - left - std::max(10, halfDate), height() - 5 - axisH - legendH);
  if (plot.width() < 10 || plot.height() < 10) return {};
  return plot;
}

QList<GanttChart::DateLabel> GanttChart::dateLabels() const {
  const QRect plot = plotRect(levelLabels());
  if (plot.isNull()) return {};
  const QFontMetrics fm(font());
  const double dayW = double(plot.width()) / from_.daysTo(to_);
  // Fewer marks when a label per day has no room.
  const int step = std::max<qint64>(1, fm.horizontalAdvance("00/00") * 2 / std::max(1.0, dayW));
  QList<DateLabel> out;
  for (QDate d = from_; d <= to_; d = d.addDays(step)) {
    const int xx = int(plot.left() + dayW * from_.daysTo(d));
    const QString text = d.toString("dd/MM");
    const int w = fm.horizontalAdvance(text);
    out.append({text, QRect(xx - w / 2, plot.bottom() + 4, w, fm.height())});
  }
  return out;
}

void GanttChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  const QMap<int, QString> labels = levelLabels();
  const QRect plot = plotRect(labels);
  if (plot.isNull()) return;
  const QFontMetrics fm(font());
  const int left = plot.left(), legendH = fm.height() + 8;
  // Both keys exist: plotRect gives a null rect for an empty map, and that has returned above.
  const int minLevel = labels.firstKey(), maxLevel = labels.lastKey();
  const double rowH = double(plot.height()) / (maxLevel - minLevel + 1);
  const double dayW = double(plot.width()) / from_.daysTo(to_);
  auto x = [&](const QDate& d) { return plot.left() + dayW * from_.daysTo(d); };
  // Top edge of a level's row. The lowest level sits at the bottom: with minLevel 3 and rows of 20
  // pixels, level 3 starts 20 above the frame's bottom and level 4 starts 40 above it.
  auto y = [&](int level) { return plot.bottom() - rowH * (level - minLevel + 1); };
  p.setPen(Qt::gray);
  p.drawRect(plot);
  for (const DateLabel& l : dateLabels()) {
    const int xx = l.rect.center().x();
    p.drawLine(xx, plot.bottom(), xx, plot.bottom() + 4);
    p.drawText(l.rect, Qt::AlignHCenter | Qt::AlignTop, l.text);
  }
  p.setPen(Qt::black);
  for (auto it = labels.cbegin(); it != labels.cend(); ++it)
    p.drawText(QRect(0, int(y(it.key())), left - 5, int(rowH)), Qt::AlignRight | Qt::AlignVCenter,
               fm.elidedText(it.value(), Qt::ElideRight, left - 5));
  // Work outside the axis range is cut at the frame instead of running over the labels. The clip
  // is set after the axis texts and lifted before the legend, since both lie outside the frame.
  p.setClipRect(plot);
  for (const SeriesData& s : series_) {
    if (!s.active) continue;
    for (const gantt::SeriesBar& b : s.bars) {
      // The bar fills the middle 70% of its row, and is kept at least one pixel wide so that it
      // stays visible.
      const QRectF r(x(b.start), y(b.level) + rowH * 0.15, std::max(1.0, x(b.end) - x(b.start)), rowH * 0.7);
      p.fillRect(r, s.colour);
      if (s.marks) {
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, fm.elidedText(b.label, Qt::ElideRight, int(r.width())));
      }
    }
  }
  p.setClipping(false);
  // Legend at the bottom.
  int lx = plot.left();
  const int ly = height() - legendH + 4;
  for (const SeriesData& s : series_) {
    if (!s.active) continue;
    p.fillRect(lx, ly, 12, 12, s.colour);
    p.setPen(Qt::black);
    p.drawText(lx + 16, ly + fm.ascent(), s.title);
    lx += 16 + fm.horizontalAdvance(s.title) + 20;
  }
}
