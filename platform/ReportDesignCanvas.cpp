/*
 * Draws a report template as bands stacked on a sheet and turns mouse and key input into edits of
 * it. The template, the selection and the edits belong to the page source d_; the canvas keeps the
 * scale, the layout in pixels and the state of a drag. relayout() works out the band tops and page
 * size that the rectangle methods, painting and hit tests read, so it has to run after a change of
 * template or scale. A press stores the template, moves show variants computed from that stored
 * one, and the release hands the result to d_->apply().
 */
#include "ReportDesignCanvas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ReportEngine.h"

namespace plat {

using rpt::JsonPath;

namespace {

constexpr double kCaption = 18;   // a band's name strip above it, px
constexpr double kGrip = 7;       // the strip below a band that drags its height, px
constexpr double kMinBandMm = 2;  // an empty band still shows, to be clicked
// Side of the selected item's square resize handle; painting and the hit test share it, so what is
// seen is what can be grabbed.
constexpr double kGripPx = 8;

}  // namespace

DesignCanvas::DesignCanvas(DesignPageSource* source, QWidget* parent) : QWidget(parent), d_(source) {
  setObjectName("canvas");
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is down, and the cursor could not
  // change on hover.
  setMouseTracking(true);
}

void DesignCanvas::setPxPerMm(double s) {
  scale_ = s;
  relayout();
}

double DesignCanvas::shownHeightMm(int band) const {
  const rpt::Band* b = d_->parsedBand(band);
  return std::max(b ? rpt::BandHeightMm(*b, d_->bandWidthMm(band)) : 0, kMinBandMm);
}

// Stacks the bands from the top margin down, each as caption, body and grip strip. At 4 px per mm
// with a 10 mm top margin, a first band 20 mm tall has its body at kPad + 58 and the second at
// kPad + 163 (40 + 18 + 80 + 7 + 18).
void DesignCanvas::relayout() {
  const rpt::Template* t = d_->parsed();
  tops_.clear();
  // With tops_ left empty, bandRect() answers null for every band, so nothing stale can be hit.
  if (!t) return;
  pageMm_ = rpt::PageSizeMm(*t);
  double y = kPad + t->margins.top() * scale_;
  for (int i = 0; i < d_->bands().size(); ++i) {
    tops_ << y + kCaption;
    y += kCaption + shownHeightMm(i) * scale_ + kGrip;
  }
  // The sheet is at least as tall as the paper, but grows when the bands with their captions and
  // strips need more.
  height_ = std::max(kPad + pageMm_.height() * scale_, y + t->margins.bottom() * scale_) + kPad;
  // sizeHint() reads pageMm_ and height_, so both must be set by now.
  resize(sizeHint());
  updateGeometry();
  update();
}

QSize DesignCanvas::sizeHint() const {
  return QSize(int(std::ceil(pageMm_.width() * scale_ + 2 * kPad)), int(std::ceil(height_)));
}

QRectF DesignCanvas::bandRect(int band) const {
  const rpt::Template* t = d_->parsed();
  if (!t || band < 0 || band >= tops_.size()) return {};
  return QRectF(kPad + (t->margins.left() + d_->bands()[band].indent) * scale_, tops_[band],
                d_->bandWidthMm(band) * scale_, shownHeightMm(band) * scale_);
}

QRectF DesignCanvas::captionRect(int band) const {
  const QRectF r = bandRect(band);
  if (r.isNull()) return {};
  // Spans the whole page, not just the band's width, so an indented band can be clicked anywhere
  // across.
  return QRectF(kPad, r.top() - kCaption, pageMm_.width() * scale_, kCaption);
}

QRectF DesignCanvas::gripRect(int band) const {
  const QRectF r = bandRect(band);
  if (r.isNull()) return {};
  return QRectF(kPad, r.bottom(), pageMm_.width() * scale_, kGrip);
}

QRectF DesignCanvas::itemRect(int band, int item) const {
  if (!d_->parsedItem(band, item)) return {};
  const QRectF mm = d_->itemBoxMm(band, item);
  return QRectF(bandRect(band).topLeft() + mm.topLeft() * scale_, mm.size() * scale_);
}

void DesignCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0xb8, 0xb8, 0xb8));
  const rpt::Template* t = d_->parsed();
  if (!t) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF page(kPad, kPad, pageMm_.width() * scale_, height_ - 2 * kPad);
  p.fillRect(page, Qt::white);
  // The margins, where nothing prints.
  p.setPen(QPen(QColor(0xa0, 0xc0, 0xe0), 1, Qt::DashLine));
  const double left = kPad + t->margins.left() * scale_, right = page.right() - t->margins.right() * scale_;
  p.drawLine(QPointF(left, page.top()), QPointF(left, page.bottom()));
  p.drawLine(QPointF(right, page.top()), QPointF(right, page.bottom()));
  p.drawLine(QPointF(page.left(), kPad + t->margins.top() * scale_),
             QPointF(page.right(), kPad + t->margins.top() * scale_));
  // Units to pixels by way of the inch: at 4 px per mm an inch is 101.6 px, shared among
  // kUnitsPerInch units.
  const double unitsToPx = scale_ * 25.4 / rpt::kUnitsPerInch;
  QFont captionFont = font();
  captionFont.setPointSizeF(std::max(7.0, captionFont.pointSizeF() * 0.9));
  for (int i = 0; i < d_->bands().size(); ++i) {
    const rpt::Band* b = d_->parsedBand(i);
    if (!b) continue;
    const QRectF r = bandRect(i);
    std::vector<rpt::Op> ops;
    const double width = rpt::Mm(d_->bandWidthMm(i));
    for (int k = 0; k < b->items.size(); ++k)
      ops.push_back(rpt::DesignOp(b->items[k], rpt::DesignText(d_->itemJson(i, k)), width));
    p.save();
    // The ops are placed from the band's own corner; the restore below brings back widget
    // coordinates, which itemRect() uses.
    p.translate(r.topLeft());
    rpt::PaintPage(p, ops, unitsToPx);
    p.restore();
    // Boxes of texts that print nothing of their own still show where they are.
    p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < b->items.size(); ++k)
      if (b->items[k].kind != rpt::ItemKind::Line && b->items[k].kind != rpt::ItemKind::Rect) p.drawRect(itemRect(i, k));
    // Items dragged over one another show it; it stays allowed.
    if (i == d_->selectedBand() && !d_->overlapping().isEmpty()) {
      p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2));
      p.setBrush(QColor(0xd0, 0x20, 0x20, 0x30));
      for (int k : d_->overlapping()) p.drawRect(itemRect(i, k));
      p.setBrush(Qt::NoBrush);
    }
    const QRectF cap = captionRect(i);
    const bool selected = i == d_->selectedBand();
    // Painted after the items, so the caption and strip stay readable where an item reaches out of
    // its band.
    p.fillRect(cap, selected ? QColor(0xc6, 0xda, 0xf2) : QColor(0xe6, 0xe6, 0xe6));
    const QRectF grip = gripRect(i);
    p.fillRect(grip, QColor(0xd4, 0xd4, 0xd4));
    p.setPen(QColor(0x90, 0x90, 0x90));
    p.drawLine(grip.topLeft(), grip.topRight());
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setFont(captionFont);
    p.drawText(cap.adjusted(6, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter,
               QString(d_->bands()[i].depth * 2, ' ') + d_->bands()[i].caption);
  }
  // Drawn after all the bands, so that no later band covers the selection or its handle.
  const QRectF sel = itemRect(d_->selectedBand(), d_->selectedItem());
  if (!sel.isNull()) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x1e, 0x64, 0xc8), 1, Qt::DashLine));
    p.drawRect(sel);
    p.fillRect(QRectF(sel.bottomRight() - QPointF(kGripPx / 2, kGripPx / 2), QSizeF(kGripPx, kGripPx)),
               QColor(0x1e, 0x64, 0xc8));
  }
}

// Chooses what the press is on and keeps the template as it was, to drag from.
void DesignCanvas::startDrag(Drag how, QPointF at, int band, int item) {
  // Selecting comes first because the moves that follow find their band and item through the
  // selection.
  d_->select(band, item);
  drag_ = how;
  pressAt_ = at;
  pressRoot_ = d_->root();
  pressItem_ = d_->itemJson(band, item);
  pressBox_ = d_->itemBoxMm(band, item);
  const rpt::Band* b = d_->parsedBand(band);
  // The printed height, not the shown one: an empty band appears 2 mm tall but is dragged from 0.
  pressHeight_ = b ? rpt::BandHeightMm(*b, d_->bandWidthMm(band)) : 0;
}

void DesignCanvas::mousePressEvent(QMouseEvent* e) {
  setFocus();
  if (e->button() != Qt::LeftButton) return;
  const QPointF at = e->position();
  drag_ = Drag::None;
  const int sb = d_->selectedBand(), si = d_->selectedItem();
  const QRectF sel = itemRect(sb, si);
  // Tested before the items, since half of the handle lies outside its box and may cover a
  // neighbour.
  if (!sel.isNull() && rpt::OnGrip(sel, at, kGripPx)) return startDrag(Drag::Resize, at, sb, si);
  // Last band first, the reverse of painting, so an item overflowing into another band is picked
  // as it is seen. Items also win over captions and strips.
  for (int i = int(d_->bands().size()) - 1; i >= 0; --i) {
    const rpt::Band* b = d_->parsedBand(i);
    if (!b) continue;
    QList<QRectF> boxes;
    for (int k = 0; k < b->items.size(); ++k) boxes << itemRect(i, k);
    // Three pixels of tolerance make thin lines clickable.
    const int hit = rpt::HitItem(boxes, at, 3);
    if (hit >= 0) return startDrag(Drag::Move, at, i, hit);
  }
  for (int i = 0; i < d_->bands().size(); ++i) {
    const QRectF r = bandRect(i);
    // The strip below a band is its bottom edge: dragged, the band's height.
    if (gripRect(i).contains(at)) return startDrag(Drag::BandHeight, at, i, -1);
    if (captionRect(i).contains(at) || QRectF(kPad, r.top(), pageMm_.width() * scale_, r.height()).contains(at))
      return d_->select(i, -1);
  }
}

// With no drag under way this only sets the cursor, trying the handle before the strips as a press
// does. The tremble threshold holds only while the template is unchanged; after that, an item can
// be brought back close to where it started.
void DesignCanvas::mouseMoveEvent(QMouseEvent* e) {
  const QPointF at = e->position();
  if (drag_ == Drag::None || !(e->buttons() & Qt::LeftButton)) {
    const QRectF sel = itemRect(d_->selectedBand(), d_->selectedItem());
    bool onGrip = false;
    for (int i = 0; i < d_->bands().size() && !onGrip; ++i) onGrip = gripRect(i).contains(at);
    setCursor(!sel.isNull() && rpt::OnGrip(sel, at, kGripPx) ? Qt::SizeFDiagCursor
              : onGrip                                        ? Qt::SizeVerCursor
                                                              : Qt::ArrowCursor);
    return;
  }
  // A hand's tremble on a click moves nothing.
  if (d_->root() == pressRoot_ && (at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  // Measured from the press, not from the last move, so the rounding of successive snaps does not
  // add up. At 4 px per mm, 10 px are 2.5 mm.
  const double dx = (at.x() - pressAt_.x()) / scale_, dy = (at.y() - pressAt_.y()) / scale_;
  if (drag_ == Drag::BandHeight) {
    // Dragging above the band's top stops at height 0.
    const double h = std::max(0.0, rpt::Snap(pressHeight_ + dy));
    d_->showDragged(rpt::JsonWith(pressRoot_, d_->bands()[d_->selectedBand()].path + JsonPath{"height"}, h));
    return;
  }
  const QJsonObject item =
      drag_ == Drag::Move ? rpt::MovedItem(pressItem_, dx, dy) : rpt::ResizedItem(pressItem_, pressBox_, dx, dy);
  if (d_->showDragged(rpt::JsonWith(pressRoot_, d_->itemPath(d_->selectedBand(), d_->selectedItem()), item)))
    d_->showOverlap(d_->selectedBand(), d_->selectedItem());
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* e) {
  if (drag_ == Drag::None || e->button() != Qt::LeftButton) return;
  const Drag was = drag_;
  drag_ = Drag::None;
  // Kept before the template is put back below, which would lose it.
  const QJsonObject dropped = d_->root();
  d_->showOverlap(-1, -1);
  // A plain click, or a drag that ended where it began, makes no edit.
  if (dropped == pressRoot_) return;
  // Puts back the template as pressed, so that apply() starts from the state before the drag and
  // not from the last one previewed.
  d_->showDragged(pressRoot_);
  d_->apply(dropped, was == Drag::Move ? "Sposta" : was == Drag::Resize ? "Ridimensiona" : "Altezza della fascia");
}

// Arrows move the selected item by one snap step of 0.5 mm; with Shift they resize it, Right and
// Down growing it, Left and Up shrinking it.
void DesignCanvas::keyPressEvent(QKeyEvent* e) {
  double dx = 0, dy = 0;
  switch (e->key()) {
    case Qt::Key_Left: dx = -rpt::kSnapMm; break;
    case Qt::Key_Right: dx = rpt::kSnapMm; break;
    case Qt::Key_Up: dy = -rpt::kSnapMm; break;
    case Qt::Key_Down: dy = rpt::kSnapMm; break;
    // Handled before the check for a selected item, so it reaches d_ also when only a band is
    // selected.
    case Qt::Key_Delete:
      d_->deleteSelected();
      return;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  if (d_->selectedItem() < 0) {
    e->ignore();  // the page scrolls instead
    return;
  }
  if (e->modifiers() & Qt::ShiftModifier) d_->resizeSelected(dx, dy);
  else d_->moveSelected(dx, dy);
}

}  // namespace plat
