#pragma once
// Plain grids (item widgets, item models) colour their cells item by item:
// their text must read on whatever the cell paints behind it, as in DbGrid.
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace plat {

// What a cell paints behind its text: the selection, the item's own
// background, the alternate row or the view's base.
QColor CellBackground(const QStyleOptionViewItem& option);

// The colour a record asks for while it reads on behind (4.5:1); otherwise
// the same hue made lighter or darker until it reads a good deal better than
// that: a letter's anti-aliased strokes, a focus frame or a hover tint over
// the cell must not push a changed colour back under. A red stays a red.
QColor LegibleText(const QColor& wanted, const QColor& behind);

// Paints each cell with the colour its item asks for when it reads on the
// cell's background, and with the nearest colour that does otherwise.
class LegibleItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Gives view the delegate above (it owns it).
void MakeLegible(QAbstractItemView* view);

}  // namespace plat
