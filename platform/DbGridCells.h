#pragma once
// The cells of an editable grid are typed as text, whatever their column: no
// editor of a number or a date holds back a key or rounds what was typed. The
// grid's model reads the text against the column (QueryModel::setData).
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace plat {

class QueryModel;

// What a cell shows of its value: a flag kept as "TRUE"/"FALSE", or a
// boolean, reads "Sì"/"No"; any other value its display text.
QString ShownCellText(const QVariant& value, const QString& text);

class TypedCellDelegate : public QStyledItemDelegate {
 public:
  // view: where the cells stand; model: its rows, whose refusals reopen the cell.
  TypedCellDelegate(QAbstractItemView* view, QueryModel* model);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // A cell refused a moment ago opens with what was typed there.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  QAbstractItemView* view_;
  QueryModel* model_;
  // A refused cell opens again with what was typed, to be put right.
  mutable QPersistentModelIndex refusedAt_;
  mutable QString refusedText_;
};

}  // namespace plat
