#include "PaintCheck.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

#include "Contrast.h"

namespace testsupport {

QImage Painted(QWidget* w) {
  QApplication::processEvents();
  QApplication::processEvents();
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

static QRect Within(const QImage& img, const QRect& area) {
  return area.isEmpty() ? img.rect() : area.intersected(img.rect());
}

QColor BackgroundOf(const QImage& img, const QRect& area) {
  QHash<QRgb, int> seen;
  const QRect r = Within(img, area);
  QRgb best = 0;
  int most = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const int n = ++seen[img.pixel(x, y)];
      if (n > most) most = n, best = img.pixel(x, y);
    }
  return QColor(best);
}

double PaintedContrast(const QImage& img, const QRect& area) {
  const QRect r = Within(img, area);
  const QColor bg = BackgroundOf(img, r);
  double best = 1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) best = std::max(best, plat::ContrastRatio(QColor(img.pixel(x, y)), bg));
  return best;
}

}  // namespace testsupport
