/*
 * Paints the two marks at run time as white bold text on a coloured rounded badge with a
 * transparent surround, each call returning a new image.
 */
#include "Marks.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace marks {

namespace {

QImage Badge(const QString& text, const QColor& fill) {
  QImage img(96, 40, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The one-pixel inset leaves room for half of the two-pixel outline: it spans 0 to 96 across and
  // 0 to 40 down, exactly the image.
  path.addRoundedRect(QRectF(1, 1, 94, 38), 10, 10);
  p.fillPath(path, fill);
  p.setPen(QPen(fill.darker(140), 2));
  p.drawPath(path);
  QFont f("Sans", 15, QFont::Bold);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(img.rect(), Qt::AlignCenter, text);
  return img;
}

}  // namespace

QImage Bio() { return Badge("BIO", QColor(46, 125, 50)); }

QImage Sqnpi() { return Badge("SQNPI", QColor(21, 101, 192)); }

}  // namespace marks
