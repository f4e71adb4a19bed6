/*
 * Makes a colour readable on a background by shifting its HSL lightness step by step until the
 * contrast of their luminances suffices, with plain white or black as the last resort.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

double Luminance(const QColor& c) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const QColor r = c.toRgb();
  return 0.2126 * lin(r.redF()) + 0.7152 * lin(r.greenF()) + 0.0722 * lin(r.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor LegibleOn(const QColor& colour, const QColor& background, double minRatio) {
  // Near 0.18 white and black contrast about equally: 1.05 / 0.23 is 4.57 and 0.23 / 0.05 is 4.6.
  const bool darkBehind = Luminance(background) < 0.18;
  const auto shade = [darkBehind](const QColor& from, int step) {
    QColor hsl = from.toHsl();
    const int l = hsl.lightness();
    hsl.setHsl(hsl.hslHue(), hsl.hslSaturation(), darkBehind ? std::min(255, l + step) : std::max(0, l - step));
    return hsl.toRgb();
  };
  QColor c = colour.toRgb();
  // Forty steps of 12 exceed the 255 lightness levels, so the end of the scale is reached before
  // the loop gives up.
  for (int i = 0; i < 40 && ContrastRatio(c, background) < minRatio; ++i) c = shade(c, 12);
  if (ContrastRatio(c, background) < minRatio) c = darkBehind ? QColor(Qt::white) : QColor(Qt::black);
  // Eight bits a channel, as a screen paints it and a palette compares it.
  return QColor(qRgb(c.red(), c.green(), c.blue()));
}

}  // namespace plat
