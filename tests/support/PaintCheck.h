#pragma once
// Measures taken on what a widget paints, for the tests of legibility and room.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

class QWidget;

namespace testsupport {

// w as it is painted, after its pending events.
QImage Painted(QWidget* w);
// The colour most pixels of area have (the whole image when area is empty).
QColor BackgroundOf(const QImage& img, const QRect& area = {});
// The highest contrast of any pixel of area against its background colour:
// about 1 when nothing reads there, the text's contrast when something does.
double PaintedContrast(const QImage& img, const QRect& area = {});

// Brings forward every tab that holds w, as a click on their captions does.
void ShowTabOf(QWidget* w);

// Resizes window from one size to the other, bringing each named grid forward
// before and after as a person does, and returns what went wrong: a grid not
// found, a grid whose width did not follow, a column that did not keep its
// share of the columns' width, columns that filled the viewport and no longer
// fill it to the pixel, a grid whose rows paint nothing when its tab shows.
QStringList GridsFollowTheWindow(QWidget* window, const QStringList& grids, const QSize& from, const QSize& to);

}  // namespace testsupport
