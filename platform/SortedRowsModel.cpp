/*
 * Sorts a table's view by permuting order_ while the records stay in place: the subclass's
 * applySort() does the ordering, and sort() carries the persistent indexes across it.
 */
#include "SortedRowsModel.h"

#include <QBrush>
#include <QHash>

namespace plat {

QVariant SortedRowsModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
    return titles_[section];
  return QAbstractTableModel::headerData(section, o, role);
}

QVariant SortedRowsModel::Brush(const QColor& c) {
  if (!c.isValid()) return {};
  static QHash<QRgb, QBrush> brushes;
  auto b = brushes.constFind(c.rgba());
  if (b == brushes.cend()) b = brushes.insert(c.rgba(), QBrush(c));
  return *b;
}

void SortedRowsModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= columnCount()) return;
  sortCol_ = column;
  sortOrder_ = order;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  const std::vector<int> was = order_;
  applySort();
  std::vector<int> now(order_.size());
  // Inverts the new order into record -> view row: order_ {2, 0, 1} gives now {1, 2, 0}. This
  // needs order_ to stay a permutation of 0..size-1, as each record is used as an index into now.
  for (int r = 0; r < int(order_.size()); ++r) now[order_[r]] = r;
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before)
    after << (i.row() < int(was.size()) ? index(now[was[i.row()]], i.column()) : QModelIndex());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace plat
