/*
 * Shows one plain line of text and, where the label is too narrow for it, cuts the drawing with an
 * ellipsis and offers the whole text as tip. plainLine tells whether this treatment applies,
 * isElided adds the width test, and painting and the tip follow from it. QLabel::setText cannot be
 * overridden, so the tip is brought up to date on painting, resizing and tip requests instead.
 */
#include "ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "Widgets.h"

namespace plat {

ElidedLabel::ElidedLabel(QWidget* parent, Shrink shrink) : ElidedLabel(QString(), parent, shrink) {}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent, Shrink shrink) : QLabel(text, parent), shrink_(shrink) {
  // The texts come from the data: never read as markup.
  setTextFormat(Qt::PlainText);
}

bool ElidedLabel::plainLine() const {
  const QString t = text();
  if (t.isEmpty() || wordWrap() || !pixmap().isNull() || t.contains('\n')) return false;
  return textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(t));
}

QRect ElidedLabel::textRect() const {
  const int m = margin();
  QRect r = contentsRect().adjusted(m, m, -m, -m);
  // A negative indent, QLabel's default, counts as none here; a positive one moves only the side
  // the text is aligned to, so centred text ignores it.
  const int in = std::max(0, indent());
  if (in > 0) {
    if (alignment() & Qt::AlignRight)
      r.setRight(r.right() - in);
    else if (alignment() & (Qt::AlignLeft | Qt::AlignJustify) || !(alignment() & Qt::AlignHCenter))
      r.setLeft(r.left() + in);
  }
  return r;
}

QSize ElidedLabel::minimumSizeHint() const {
  QSize s = QLabel::minimumSizeHint();
  if (!plainLine()) return s;
  const QFontMetrics fm = fontMetrics();
  const int least = shrink_ == kValue ? kComboShortChars * fm.horizontalAdvance(QLatin1Char('X'))
                                      : fm.horizontalAdvance(text().left(3) + QChar(0x2026));
  // What the label adds around its text: hint 110 less text 90 leaves 20, so a least of 30 gives a
  // minimum of 50.
  const int frame = s.width() - fm.horizontalAdvance(text());
  s.setWidth(std::min(s.width(), least + std::max(0, frame)));
  return s;
}

bool ElidedLabel::isElided() const {
  return plainLine() && fontMetrics().horizontalAdvance(text()) > textRect().width();
}

void ElidedLabel::paintEvent(QPaintEvent* e) {
  updateTip();
  if (!isElided()) return QLabel::paintEvent(e);
  // The frame and background as a label draws them, then the text with its ellipsis.
  QFrame::paintEvent(e);
  QPainter p(this);
  const QRect r = textRect();
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
  style()->drawItemText(&p, r, QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), shown,
                        foregroundRole());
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
  // Both start empty, so the first tip can be set; after that a differing tip is not this label's
  // and stays.
  if (toolTip() != tipShown_) return;
  const QString tip = isElided() ? text() : QString();
  if (tip == tipShown_) return;
  tipShown_ = tip;
  setToolTip(tip);
}

}  // namespace plat
