#pragma once
// Text that reads on its background, whatever colour a record asks for.
#include <QColor>

namespace plat {

// The contrast ratio of two colours (1 to 21), by their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);
// The colour itself when it reads on background with a contrast of at least
// minRatio; otherwise the same hue made lighter (on a dark background) or
// darker (on a light one) until it does, white or black at worst.
QColor LegibleOn(const QColor& colour, const QColor& background, double minRatio = 3.0);

}  // namespace plat
