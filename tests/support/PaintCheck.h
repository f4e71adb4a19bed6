#pragma once
// Measures taken on what a widget paints, for the tests of legibility and room.
#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace testsupport {

// w as it is painted, after its pending events.
QImage Painted(QWidget* w);
// The colour most pixels of area have (the whole image when area is empty).
QColor BackgroundOf(const QImage& img, const QRect& area = {});
// The highest contrast of any pixel of area against its background colour:
// about 1 when nothing reads there, the text's contrast when something does.
double PaintedContrast(const QImage& img, const QRect& area = {});

}  // namespace testsupport
