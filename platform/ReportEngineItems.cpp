// One item of a band as placed: its box, its style, a shape's lines, and the
// designer's picture of it. Shared by the printed layout and the designer.
#include <QFontMetricsF>
#include <algorithm>
#include <numeric>

#include "ReportEngine.h"
#include "ReportEngineLayout.h"

namespace plat::rpt {

// Turns template items into drawing ops and works out how tall a band is. The box functions give
// an item's rectangle, StyleText and ShapeOp copy its look into an op, and MoveOp shifts an op
// that is already laid out. Two functions work on whole bands: StaticHeight from the items alone,
// PushDown once texts have grown. DesignOp joins box, style and text layout to show a single item
// in its place.
double FontLineHeight(const QFont& f) { return QFontMetricsF(f, MetricsDevice()).height(); }

double ItemHeight(const Item& it) { return it.h >= 0 ? Mm(it.h) : FontLineHeight(it.font); }

QRectF ItemBox(const Item& it) { return QRectF(Mm(it.x), Mm(it.y), Mm(it.w), Mm(it.h)); }

QRectF TextBox(const Item& it, double width) {
  // A negative w means none is set. An item placed past the band's right edge gets width 0, not a
  // negative one.
  const double w = it.w >= 0 ? Mm(it.w) : std::max(0.0, width - Mm(it.x));
  return QRectF(Mm(it.x), Mm(it.y), w, ItemHeight(it));
}

void StyleText(const Item& it, Op& op) {
  op.kind = it.html ? Op::Rich : Op::Text;
  op.font = it.font;
  op.color = it.color;
  op.valign = it.valign;
  op.option.setAlignment(it.align);
  op.option.setWrapMode(it.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  op.option.setTabStopDistance(it.tab);
  // LayOutText puts no limit on the height of a text that grows, so it is not cut to its box.
  op.grows = it.stretch;
}

void ShapeOp(const Item& it, Op& op) {
  op.penWidth = it.penWidth;
  op.color = it.color;
  if (it.kind == ItemKind::Line) {
    op.kind = Op::Line;
    op.line = it.line;
    // A line drawn upwards or leftwards would give a negative size; top and bottom must be in
    // order for PushDown.
    op.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
  } else {
    op.kind = Op::Rect;
    op.rect = ItemBox(it);
    op.fill = it.fill;
  }
}

void MoveOp(Op& op, double dx, double dy) {
  // LayOutText derived origin from rect, so a box moved alone would leave its text behind.
  op.rect.translate(dx, dy);
  op.line.translate(dx, dy);
  op.origin += QPointF(dx, dy);
}

double StaticHeight(const Band& b) {
  if (!b.present) return 0;
  // A height set on the band wins, even over items that reach below it.
  if (b.height >= 0) return Mm(b.height);
  double h = 0;
  for (const Item& it : b.items) {
    if (it.kind == ItemKind::Line) h = std::max(h, std::max(it.line.y1(), it.line.y2()));
    else h = std::max(h, Mm(it.y) + ItemHeight(it));
  }
  return h;
}

double PushDown(std::vector<Op>& ops, size_t first, const std::vector<double>& grown, double h) {
  const size_t n = grown.size();
  if (std::all_of(grown.begin(), grown.end(), [](double g) { return g <= 0; })) return h;
  std::vector<QRectF> at(n);  // where the template put each op
  for (size_t i = 0; i < n; ++i) {
    const Op& op = ops[first + i];
    // Growth is taken off again, so that what stands below what is judged as designed.
    at[i] = QRectF(op.rect.topLeft(), QSizeF(op.rect.width(), op.rect.height() - grown[i]));
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // From the top down, so that an op's own shift is final before it is passed on.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return at[a].top() < at[b].top(); });
  std::vector<double> shift(n, 0.0);
  const double touch = Mm(0.1);
  for (size_t k = 0; k < n; ++k) {
    const size_t j = order[k];
    for (size_t m = 0; m < k; ++m) {
      const size_t i = order[m];
      if (grown[i] <= 0 || at[i].bottom() > at[j].top() + touch) continue;
      if (at[i].right() <= at[j].left() + touch || at[j].right() <= at[i].left() + touch) continue;
      // The largest push counts, not the sum. In a column where A grew by 10 and B below it by 5,
      // B moves 10 and C under both moves max(10, 10 + 5) = 15.
      shift[j] = std::max(shift[j], shift[i] + grown[i]);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    Op& op = ops[first + i];
    if (shift[i] <= 0) continue;
    MoveOp(op, 0, shift[i]);
    h = std::max(h, op.rect.bottom());
  }
  return h;
}

Op DesignOp(const Item& it, const QString& shown, double width) {
  Op op;
  switch (it.kind) {
    case ItemKind::Text:
    case ItemKind::Field:
    case ItemKind::Calc:
      op.rect = TextBox(it, width);
      StyleText(it, op);
      // As designed: the box as placed, the text cut to it.
      op.grows = false;
      // Undoes the Rich that StyleText sets for html: the text is shown as it was passed in.
      op.kind = Op::Text;
      op.text = shown;
      // Comes last, as it reads the box, font, options and text set above.
      LayOutText(op);
      break;
    case ItemKind::Line:
    case ItemKind::Rect:
      ShapeOp(it, op);
      break;
    case ItemKind::Image:
      // The picture is data or a file found at print time: its box stands for it.
      op.kind = Op::Rect;
      op.rect = ItemBox(it);
      op.penWidth = Mm(0.2);
      op.color = Qt::gray;
      op.fill = QColor(0xf0, 0xf0, 0xf0);
      break;
  }
  return op;
}

}  // namespace plat::rpt
