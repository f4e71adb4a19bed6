/*
 * Draws a single line of plain text with an ellipsis when the label is too narrow for it, and
 * leaves other content to QLabel. plainLine() decides which texts qualify and textRect() gives the
 * room; painting and the tooltip both ask isElided(), so they agree on when the text is cut.
 */
#include "ValueLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

#include "Widgets.h"

namespace plat {

bool ValueLabel::plainLine() const {
  const QString t = text();
  if (t.isEmpty() || wordWrap() || !pixmap().isNull() || t.contains('\n')) return false;
  return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(t));
}

QRect ValueLabel::textRect() const {
  const int m = margin();
  QRect r = contentsRect().adjusted(m, m, -m, -m);
  // A negative indent() leaves the choice to Qt; here it counts as none.
  const int in = std::max(0, indent());
  if (in > 0) {
    if (alignment() & Qt::AlignRight)
      r.setRight(r.right() - in);
    else if (alignment() & (Qt::AlignLeft | Qt::AlignJustify) || !(alignment() & Qt::AlignHCenter))
      r.setLeft(r.left() + in);
  }
  return r;
}

QSize ValueLabel::minimumSizeHint() const {
  QSize s = QLabel::minimumSizeHint();
  if (!plainLine()) return s;
  const int bound = kComboShortChars * fontMetrics().horizontalAdvance(QLatin1Char('X'));
  // What the label adds around its text, put back on top of the bound: a hint of 210 for a text of
  // 200, with a bound of 120, gives 130.
  const int frame = s.width() - fontMetrics().horizontalAdvance(text());
  s.setWidth(std::min(s.width(), bound + std::max(0, frame)));
  return s;
}

bool ValueLabel::isElided() const {
  return plainLine() && fontMetrics().horizontalAdvance(text()) > textRect().width();
}

void ValueLabel::paintEvent(QPaintEvent* e) {
  if (!isElided()) return QLabel::paintEvent(e);
  // The frame and background as a label draws them, then the text with its ellipsis.
  QFrame::paintEvent(e);
  QPainter p(this);
  const QRect r = textRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
  style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), shown,
                        foregroundRole());
}

bool ValueLabel::event(QEvent* e) {
  // A tooltip set on the label takes precedence over the whole text.
  if (e->type() == QEvent::ToolTip && toolTip().isEmpty() && isElided()) {
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
    return true;
  }
  return QLabel::event(e);
}

}  // namespace plat
