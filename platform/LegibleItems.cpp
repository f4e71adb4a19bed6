/*
 * Paints item view cells so that their text keeps enough contrast with whatever lies behind it.
 * The delegate works out the colour the record asks for, finds the background the cell will have,
 * corrects the colour if needed and hands the style an option whose palette carries the result.
 */
#include "LegibleItems.h"

#include <QAbstractItemView>
#include <QApplication>

#include "Contrast.h"

namespace plat {

namespace {

QPalette::ColorGroup GroupOf(const QStyleOptionViewItem& o) {
  if (!(o.state & QStyle::State_Enabled)) return QPalette::Disabled;
  return (o.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

}  // namespace

// The order matters: a selected cell shows the highlight even when the record has its own
// background, and that background in turn hides the alternate row.
QColor CellBackground(const QStyleOptionViewItem& o) {
  const QPalette::ColorGroup cg = GroupOf(o);
  if (o.state & QStyle::State_Selected) return o.palette.color(cg, QPalette::Highlight);
  if (o.backgroundBrush.style() != Qt::NoBrush) return o.backgroundBrush.color();
  if (o.features & QStyleOptionViewItem::Alternate) return o.palette.color(cg, QPalette::AlternateBase);
  return o.palette.color(cg, QPalette::Base);
}

QColor LegibleText(const QColor& wanted, const QColor& behind) {
  return ContrastRatio(wanted, behind) >= 4.5 ? wanted : LegibleOn(wanted, behind, 5.2);
}

void LegibleItemDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const bool selected = opt.state & QStyle::State_Selected;
  const QPalette::ColorGroup cg = GroupOf(opt);
  // A record's own colour keeps its hue on the selection too, as in DbGrid.
  const QVariant asked = index.data(Qt::ForegroundRole);
  const QColor wanted = asked.canConvert<QBrush>() && asked.value<QBrush>().style() != Qt::NoBrush
                            ? asked.value<QBrush>().color()
                            : opt.palette.color(cg, selected ? QPalette::HighlightedText : QPalette::Text);
  const QColor pen = LegibleText(wanted, CellBackground(opt));
  // The style reads one role or the other depending on the selection, so both get the colour.
  opt.palette.setColor(QPalette::Text, pen);
  opt.palette.setColor(QPalette::HighlightedText, pen);
  const QWidget* w = opt.widget;
  QStyle* st = w ? w->style() : QApplication::style();
  st->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);
}

void MakeLegible(QAbstractItemView* view) { view->setItemDelegate(new LegibleItemDelegate(view)); }

}  // namespace plat
