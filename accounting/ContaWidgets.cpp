#include "ContaWidgets.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPalette>
#include <QToolButton>

#include "CFP.h"
#include "DBData.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "Storage.h"
#include "VCLEdit.h"

namespace conta {
int ComboId(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

void HoverIcon(QToolButton* button, const QString& code) { ::HoverIcon(button, code); }

namespace {
class ShiftEscFilter : public QObject {
 public:
  explicit ShiftEscFilter(QComboBox* cb) : QObject(cb), cb_(cb) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Escape || !(k->modifiers() & Qt::ShiftModifier)) return false;
    cb_->setCurrentIndex(0);
    return true;
  }

 private:
  QComboBox* cb_;
};
}  // namespace

void DarkGrid(plat::DbGrid* grid) {
  QPalette p = grid->palette();
  // In a light style the grid keeps the style's colours: a dark island in
  // a light window, and its texts, would stand apart from every other list.
  if (p.color(QPalette::Window).lightness() >= 128) return;
  p.setColor(QPalette::Base, QColor(48, 48, 52));
  p.setColor(QPalette::AlternateBase, QColor(58, 58, 62));
  p.setColor(QPalette::Text, Qt::white);
  grid->setPalette(p);
}

void ClearOnShiftEsc(QComboBox* cb) { cb->installEventFilter(new ShiftEscFilter(cb)); }
}  // namespace conta
