#include "ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace plat {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // The screen check leaves alone a label that says it ends its text with "…".
  setProperty("elidesWithTip", true);
}

bool ElidedLabel::fits() const {
  const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
  return fontMetrics().horizontalAdvance(text()) <= room;
}

QSize ElidedLabel::minimumSizeHint() const {
  const QSize whole = QLabel::minimumSizeHint();
  const int least = fontMetrics().horizontalAdvance(text().left(3) + QChar(0x2026));
  return {std::min(whole.width(), least + 2 * margin()), whole.height()};
}

void ElidedLabel::paintEvent(QPaintEvent* e) {
  updateTip();
  if (fits()) {
    QLabel::paintEvent(e);
    return;
  }
  QPainter p(this);
  const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
  style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  updateTip();
}

bool ElidedLabel::event(QEvent* e) {
  // A tip asked before the first paint after a new text is still right.
  if (e->type() == QEvent::ToolTip) updateTip();
  return QLabel::event(e);
}

void ElidedLabel::updateTip() {
  const QString tip = fits() ? QString() : text();
  if (tip == tipShown_ && toolTip() == tip) return;
  tipShown_ = tip;
  setToolTip(tip);
}

}  // namespace plat
