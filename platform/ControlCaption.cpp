// The caption a person reads for a control: what the data layer's refusals
// name a field by, so that they speak of what is on the screen.
#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "ControlCaption.h"

namespace plat {

namespace {

QString cleanCaption(QString t) {
  t.replace("&&", QChar(0x1));
  t.remove('&');
  t.replace(QChar(0x1), "&");
  t = t.simplified();
  for (bool again = true; again && !t.isEmpty();) {
    again = false;
    for (const QString& end : {QStringLiteral("(*)"), QStringLiteral("*"), QStringLiteral(":"), QStringLiteral("?")})
      if (t.endsWith(end)) {
        t.chop(end.size());
        t = t.trimmed();
        again = true;
      }
  }
  return t;
}

QString labelText(QLayoutItem* item) {
  auto* l = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
  return l ? cleanCaption(l->text()) : QString();
}

// The layout whose items hold w itself; null when none does.
QLayout* holderOf(QLayout* lay, const QWidget* w) {
  if (!lay) return nullptr;
  for (int i = 0; i < lay->count(); ++i) {
    QLayoutItem* it = lay->itemAt(i);
    if (it->widget() == w) return lay;
    if (QLayout* found = holderOf(it->layout(), w)) return found;
  }
  return nullptr;
}

int indexOfItem(QLayout* lay, const QWidget* w, const QLayout* sub) {
  for (int i = 0; i < lay->count(); ++i) {
    QLayoutItem* it = lay->itemAt(i);
    if ((w && it->widget() == w) || (sub && it->layout() == sub)) return i;
  }
  return -1;
}

// The label that stands for item index of lay, by the layout's kind; blocked
// when another control stands where its label would, so that none does.
QString labelBefore(QLayout* lay, int index, bool* blocked) {
  *blocked = false;
  if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
    int row = 0, col = 0, rs = 0, cs = 0;
    grid->getItemPosition(index, &row, &col, &rs, &cs);
    for (int c = col - 1; c >= 0 && !*blocked; --c) {
      QLayoutItem* it = grid->itemAtPosition(row, c);
      if (!it || it->spacerItem()) continue;
      const QString t = labelText(it);
      if (!t.isEmpty()) return t;
      *blocked = true;
    }
    // Labels over their controls.
    const QString above = row > 0 ? labelText(grid->itemAtPosition(row - 1, col)) : QString();
    if (!above.isEmpty()) *blocked = false;
    return above;
  }
  if (auto* form = qobject_cast<QFormLayout*>(lay)) {
    int row = 0;
    QFormLayout::ItemRole role;
    form->getItemPosition(index, &row, &role);
    const QString t = role == QFormLayout::FieldRole ? labelText(form->itemAt(row, QFormLayout::LabelRole)) : QString();
    *blocked = t.isEmpty();
    return t;
  }
  for (int i = index - 1; i >= 0; --i) {
    QLayoutItem* it = lay->itemAt(i);
    if (it->spacerItem()) continue;
    const QString t = labelText(it);
    *blocked = t.isEmpty();
    return t;
  }
  return {};
}

}  // namespace

QString ControlCaption(const QWidget* control) {
  if (!control) return {};
  // A combo's own edit is read by the combo's label.
  if (auto* combo = qobject_cast<const QComboBox*>(control->parentWidget()); combo && combo->lineEdit() == control)
    return ControlCaption(combo);
  if (auto* b = qobject_cast<const QAbstractButton*>(control); b && !b->text().trimmed().isEmpty())
    return cleanCaption(b->text());
  for (const QLabel* l : control->window()->findChildren<QLabel*>())
    if (l->buddy() == control) return cleanCaption(l->text());
  QWidget* parent = control->parentWidget();
  QLayout* lay = parent ? holderOf(parent->layout(), control) : nullptr;
  const QWidget* w = control;
  const QLayout* sub = nullptr;
  while (lay) {
    const int index = indexOfItem(lay, w, sub);
    if (index < 0) break;
    bool blocked = false;
    const QString t = labelBefore(lay, index, &blocked);
    if (!t.isEmpty() || blocked) return t;
    // A control with its buttons in a row of their own: the row's label.
    w = nullptr;
    sub = lay;
    lay = qobject_cast<QLayout*>(lay->parent());
  }
  return {};
}

}  // namespace plat
