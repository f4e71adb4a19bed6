/*
 * Edits the cells of a grid as plain text while its model is editable, and leaves them to Qt's
 * standard delegate otherwise. The typed text goes to the model's setData; when the model emits
 * valueRefused, the delegate keeps the cell and the text and reopens the cell from a zero timer.
 * The editor then opened takes the kept text in place of the stored value.
 */
#include "DbGridCells.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTimer>
#include <utility>

#include "DbQuery.h"
#include "QueryModel.h"
#include "TypedValue.h"

namespace plat {

// The two words match exactly: "true" in lower case comes back unchanged.
QString ShownCellText(const QVariant& value, const QString& text) {
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
  if (text == u"TRUE") return QStringLiteral("Sì");
  if (text == u"FALSE") return QStringLiteral("No");
  return text;
}

TypedCellDelegate::TypedCellDelegate(QAbstractItemView* view, QueryModel* model)
    : QStyledItemDelegate(view), view_(view), model_(model) {
  connect(model_, &QueryModel::valueRefused, this, [this](const QModelIndex& index, const QString& text) {
    refusedAt_ = index;
    refusedText_ = text;
    // The cell's editor closes once its value is committed: it opens again after.
    QTimer::singleShot(0, this, [this] {
      // A persistent index turns invalid when its row is removed or the model reset before the
      // timer fires; nothing is reopened then.
      if (!refusedAt_.isValid()) return;
      view_->setCurrentIndex(refusedAt_);
      view_->edit(refusedAt_);
    });
  });
}

QWidget* TypedCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  if (!model_->editable()) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* e = new QLineEdit(parent);
  e->setFrame(false);
  return e;
}

void TypedCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  auto* e = qobject_cast<QLineEdit*>(editor);
  if (!e || !model_->editable()) return QStyledItemDelegate::setEditorData(editor, index);
  QString t;
  // Taken once: the next time this cell opens it starts from the model's value again.
  if (refusedAt_.isValid() && refusedAt_ == index) {
    refusedAt_ = QPersistentModelIndex();
    t = std::exchange(refusedText_, QString());
  }
  if (t.isEmpty()) {
    const DbQuery* q = model_->query();
    const int scale = q ? q->fieldScale(q->fieldIndex(model_->fieldOfColumn(index.column()))) : -1;
    t = FieldEditText(index.data(Qt::EditRole), scale);
  }
  e->setText(t);
}

void TypedCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
  auto* e = qobject_cast<QLineEdit*>(editor);
  if (!e || !model_->editable()) return QStyledItemDelegate::setModelData(editor, model, index);
  model->setData(index, e->text(), Qt::EditRole);
}

}  // namespace plat
