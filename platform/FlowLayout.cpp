/*
 * Lays widgets out in lines that wrap at the available width, and converts existing box and grid
 * layouts to that form. One routine, place(), breaks the items into lines both for measuring a
 * height and for setting geometry, so both see the same lines. The conversions empty the old
 * layout, delete it and put a flow on its spot, then refill it with label and control pairs or
 * with one vertical box per grid column. Pointers to the old layout are dead once a conversion
 * returns.
 */
#include "FlowLayout.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <algorithm>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace plat {

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void FlowLayout::addLayout(QLayout* layout) {
  // The layout must have no parent yet, or Qt refuses to adopt it. Adopting also moves its widgets
  // to the flow's widget; the item list alone would only place them.
  addChildLayout(layout);
  addItem(layout);
}

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= items_.size()) return nullptr;
  QLayoutItem* item = items_.takeAt(index);
  invalidate();
  return item;
}

// The widest and the tallest item, not their sum: the width may shrink until a line holds a single
// item.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// All shown items on one line: widths 50, 80 and 30 with spacing 6 ask for 160 + 12 = 172 plus
// margins.
QSize FlowLayout::sizeHint() const {
  int width = 0, height = 0, shown = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
    ++shown;
  }
  const QMargins m = contentsMargins();
  return {width + std::max(0, shown - 1) * std::max(0, spacing()) + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect, false);
}

int FlowLayout::place(const QRect& rect, bool measureOnly) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = std::max(0, spacing());
  QList<QLayoutItem*> shown;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) shown << item;
  int y = area.y();
  for (int first = 0; first < shown.size();) {
    // The items of this line, at least one however narrow the width.
    int used = shown[first]->sizeHint().width(), last = first;
    // With 200 to fill, a gap of 6 and widths 90, 80 and 60, the first two use 176; the third
    // would make 242 and starts the next line.
    while (last + 1 < shown.size() && used + gap + shown[last + 1]->sizeHint().width() <= area.width())
      used += gap + shown[++last]->sizeHint().width();
    int height = 0, growing = 0;
    for (int i = first; i <= last; ++i) {
      height = std::max(height, shown[i]->sizeHint().height());
      growing += (shown[i]->expandingDirections() & Qt::Horizontal) ? 1 : 0;
    }
    if (!measureOnly) {
      int spare = std::max(0, area.width() - used), x = area.x();
      for (int i = first; i <= last; ++i) {
        QLayoutItem* item = shown[i];
        int w = std::min(item->sizeHint().width(), area.width());
        if (growing > 0 && (item->expandingDirections() & Qt::Horizontal)) {
          // Dividing what remains by the growers still to come leaves no pixel over: 10 among
          // three gives 3, 3 and 4.
          const int more = spare / growing--;
          w += more;
          spare -= more;
        }
        w = std::max(w, std::min(item->minimumSize().width(), area.width()));
        const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        const int top = lineAlignment_ & Qt::AlignBottom ? height - h : (height - h) / 2;
        item->setGeometry(QRect(x, y + top, w, h));
        x += w + gap;
      }
    }
    y += height + gap;
    first = last + 1;
  }
  const QMargins m = contentsMargins();
  // The last line added a gap with nothing below it. Two lines of 20 with a gap of 6 bring y 52
  // below the area's top, so the height is 46 plus margins.
  return y - (shown.isEmpty() ? 0 : gap) - area.y() + m.top() + m.bottom();
}

namespace {

// A label and the control it names, kept together on one line.
QWidget* Pair(QWidget* label, QWidget* control, int spacing) {
  auto* both = new QWidget;
  both->setObjectName(label->objectName() + "_riga");
  auto* l = new QHBoxLayout(both);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(spacing);
  l->addWidget(label);
  // A date or a number shows whole at its own width: on a short line it
  // would otherwise take the line's whole spare width.
  l->addWidget(control, qobject_cast<QAbstractSpinBox*>(control) ? 0 : 1);
  // The pair takes the control's horizontal policy, so that place() can count it as growing when
  // the control would grow.
  both->setSizePolicy(control->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  return both;
}

}  // namespace

namespace {

// Takes every item out of old and puts a FlowLayout in its place: on old's
// widget when old is its layout, else on a widget standing where old stood.
FlowLayout* Replace(QLayout* old, QList<QLayoutItem*>* items, QList<QRect>* cells = nullptr) {
  QWidget* owner = old->parentWidget();
  auto* parentLayout = qobject_cast<QLayout*>(old->parent());
  int spacing = old->spacing();
  if (spacing < 0 && owner) spacing = owner->style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Horizontal);
  const QMargins margins = old->contentsMargins();
  auto* grid = qobject_cast<QGridLayout*>(old);
  while (old->count() > 0) {
    if (grid && cells) {
      int r = 0, c = 0, rows = 1, columns = 1;
      // Read before takeAt, which shifts the next item to index 0. The rectangle holds column, row
      // and spans, at the same index as the item in items.
      grid->getItemPosition(0, &r, &c, &rows, &columns);
      *cells << QRect(c, r, columns, rows);
    }
    QLayoutItem* item = old->takeAt(0);
    // A nested layout is the old one's child: it would go with it.
    if (QLayout* l = item->layout()) l->setParent(nullptr);
    *items << item;
  }
  QWidget* holder = owner;
  if (parentLayout) {
    const int index = parentLayout->indexOf(old);
    holder = new QWidget;
    holder->setObjectName(old->objectName());
    if (auto* box = qobject_cast<QBoxLayout*>(parentLayout)) {
      box->insertWidget(index, holder);
    } else if (auto* g = qobject_cast<QGridLayout*>(parentLayout)) {
      int r = 0, c = 0, rows = 1, columns = 1;
      g->getItemPosition(index, &r, &c, &rows, &columns);
      g->addWidget(holder, r, c, rows, columns);
    } else {
      parentLayout->addWidget(holder);
    }
    parentLayout->removeItem(old);
  }
  // A widget takes one layout at a time, so the old one goes before the flow is created on the
  // same widget.
  delete old;
  auto* flow = new FlowLayout(holder);
  flow->setSpacing(std::max(spacing, 0));
  flow->setContentsMargins(parentLayout ? QMargins() : margins);
  return flow;
}

// Deleting a widget's item frees only the wrapper and the widget stays; a nested layout is its own
// item and must live on.
void Add(FlowLayout* flow, QLayoutItem* item) {
  if (QWidget* w = item->widget()) {
    flow->addWidget(w);
    delete item;
  } else if (QLayout* l = item->layout()) {
    flow->addLayout(l);
  } else {
    delete item;  // a spacer or a stretch
  }
}

}  // namespace

QWidget* WrapRow(QBoxLayout* row) {
  QList<QLayoutItem*> items;
  FlowLayout* flow = Replace(row, &items);
  for (int i = 0; i < items.size(); ++i) {
    QWidget* w = items[i]->widget();
    QWidget* next = i + 1 < items.size() ? items[i + 1]->widget() : nullptr;
    // Of two labels in a row the first stands alone, and the second can still pair with the
    // control after it.
    if (qobject_cast<QLabel*>(w) && next && !qobject_cast<QLabel*>(next)) {
      flow->addWidget(Pair(w, next, flow->spacing()));
      delete items[i];
      delete items[++i];
    } else {
      Add(flow, items[i]);
    }
  }
  return flow->parentWidget();
}

QWidget* WrapColumns(QGridLayout* grid) {
  // Read now, because Replace deletes the grid.
  const int vertical = grid->verticalSpacing();
  QList<QLayoutItem*> items;
  QList<QRect> cells;
  FlowLayout* flow = Replace(grid, &items, &cells);
  flow->setLineAlignment(Qt::AlignBottom);
  int columns = 0;
  for (const QRect& c : cells) columns = std::max(columns, c.x() + c.width());
  // An item belongs to the column where it starts: one spanning columns 1 and 2 stands in 1, and 2
  // is skipped if nothing starts there.
  for (int column = 0; column < columns; ++column) {
    QList<int> in;
    for (int i = 0; i < cells.size(); ++i)
      if (cells[i].x() == column) in << i;
    if (in.isEmpty()) continue;
    std::sort(in.begin(), in.end(), [&](int a, int b) { return cells[a].y() < cells[b].y(); });
    auto* box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    if (vertical >= 0) box->setSpacing(vertical);
    for (int i : in) {
      if (QWidget* w = items[i]->widget()) {
        box->addWidget(w);
        delete items[i];
      } else if (QLayout* l = items[i]->layout()) {
        box->addLayout(l);
      } else {
        delete items[i];
      }
    }
    flow->addLayout(box);
  }
  return flow->parentWidget();
}

}  // namespace plat
