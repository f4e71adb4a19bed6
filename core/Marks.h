#pragma once
// The organic and integrated-production marks shown beside a product or a
// company that may use them. No picture of them ships with the program, so
// they are painted.
#include <QImage>

namespace marks {

QImage Bio();
QImage Sqnpi();

}  // namespace marks
