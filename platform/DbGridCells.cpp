#include "DbGridCells.h"

#include <QLineEdit>
#include <QTimer>

#include "DbGrid.h"
#include "TypedValue.h"

namespace plat {

QString ShownCellText(const QVariant& value, const QString& text) {
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
  if (text == u"TRUE") return QStringLiteral("Sì");
  if (text == u"FALSE") return QStringLiteral("No");
  return text;
}

TypedCellDelegate::TypedCellDelegate(DbGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* TypedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  if (!grid_->queryModel()->editable()) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* e = new QLineEdit(parent);
  e->setFrame(false);
  return e;
}

void TypedCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* e = qobject_cast<QLineEdit*>(editor);
  if (!e || !grid_->queryModel()->editable()) return QStyledItemDelegate::setEditorData(editor, index);
  QString t = grid_->takeRefusedText(index);
  if (t.isEmpty()) {
    const DbQuery* q = grid_->dataSource();
    const int scale = q ? q->fieldScale(q->fieldIndex(grid_->queryModel()->fieldOfColumn(index.column()))) : -1;
    t = FieldEditText(index.data(Qt::EditRole), scale);
  }
  e->setText(t);
}

void TypedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* e = qobject_cast<QLineEdit*>(editor);
  if (!e || !grid_->queryModel()->editable()) return QStyledItemDelegate::setModelData(editor, model, index);
  model->setData(index, e->text(), Qt::EditRole);
}

void DbGrid::reopenRefusedCells() {
  connect(model_, &QueryModel::valueRefused, this, [this](const QModelIndex& index, const QString& text) {
    refusedAt_ = index;
    refusedText_ = text;
    // The cell's editor closes once its value is committed: it opens again after.
    QTimer::singleShot(0, this, [this] {
      if (!refusedAt_.isValid()) return;
      setCurrentIndex(refusedAt_);
      edit(refusedAt_);
    });
  });
}

}  // namespace plat
