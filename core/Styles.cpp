#include "Styles.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "Contrast.h"

namespace {

struct Scheme {
  const char* window;
  const char* base;
  const char* text;
  const char* button;
  const char* highlight;
};

// Colours chosen to echo each name: dark slates, light greys, a warm accent.
const QHash<QString, Scheme>& schemes() {
  static const QHash<QString, Scheme> s = {
      {"Onyx Blue", {"#37414f", "#2c343f", "#e6e9ed", "#36404d", "#3b7dd8"}},
      {"Silver", {"#e6e7e9", "#ffffff", "#1e1e1e", "#d4d6d9", "#7f9db9"}},
      {"Glow", {"#262a2e", "#1d2023", "#e2e4e6", "#32373c", "#2f8fd8"}},
      {"Carbon", {"#2d2d2d", "#232323", "#dcdcdc", "#3a3a3a", "#4d7fb0"}},
      {"Sky", {"#dbe8f5", "#ffffff", "#1c2a3a", "#c8dcf0", "#4a90d9"}},
      {"Luna", {"#ece9d8", "#ffffff", "#000000", "#e3dfcc", "#316ac5"}},
      {"Amakrits", {"#313131", "#262626", "#e8e8e8", "#3d3d3d", "#d9822b"}},
      {"Aqua Graphite", {"#40444a", "#34383e", "#eeeeee", "#454a51", "#3f78b0"}},
      {"Auric", {"#2e2b26", "#24221e", "#efe6d0", "#3a3630", "#c9a227"}},
      {"Charcoal Dark Slate", {"#343a40", "#2b3035", "#e9ecef", "#40474e", "#5c7c8a"}},
      {"Light", {"#f5f5f5", "#ffffff", "#202020", "#e8e8e8", "#0078d7"}},
  };
  return s;
}

QString& current() {
  static QString c;
  return c;
}

// The selection's colour, darkened until white reads on the selected row at
// 4.5:1 where the letters' anti-aliased strokes fall short of their pen, and
// under the hover tint; the hue stays the style's.
QColor SelectionColour(const QColor& highlight) { return plat::LegibleOn(highlight, Qt::white, 5.5); }

// Qt's own Windows colours, with a selection white reads on.
QPalette WindowsPalette(const QStyle* st) {
  QPalette p = st->standardPalette();
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Highlight, SelectionColour(p.color(group, QPalette::Highlight)));
    p.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  return p;
}

QPalette fromScheme(const Scheme& s) {
  const QColor window(s.window), base(s.base), text(s.text), button(s.button);
  const QColor highlight = SelectionColour(QColor(s.highlight));
  const bool dark = window.lightness() < 128;
  QPalette p;
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, dark ? base.lighter(115) : base.darker(104));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  // On a dark button the thin strokes of a sign read only in white.
  p.setColor(QPalette::ButtonText, dark ? QColor(Qt::white) : text);
  p.setColor(QPalette::Highlight, highlight);
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, dark ? text.darker(160) : text.lighter(250));
  // Links keep the style's own accent, made for its window.
  const QColor accent(s.highlight);
  p.setColor(QPalette::Link, dark ? accent.lighter(130) : accent.darker(120));
  p.setColor(QPalette::BrightText, Qt::red);
  p.setColor(QPalette::Light, button.lighter(130));
  p.setColor(QPalette::Midlight, button.lighter(115));
  p.setColor(QPalette::Mid, button.darker(130));
  p.setColor(QPalette::Dark, button.darker(160));
  p.setColor(QPalette::Shadow, Qt::black);
  const QColor disabled = dark ? text.darker(180) : text.lighter(300);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

// The outline of a box or field that stands out at 3:1 on its window, a
// little over as an anti-aliased edge shows less than its pen. Tab pages
// and buttons are painted a shade lighter than the window on a dark style:
// the outline must stand out there too. A focused field keeps the
// highlight it is given, as strong.
QColor OutlineColour(const QStyleOption* o, bool focusedField) {
  const QColor window = o->palette.color(QPalette::Window);
  const bool dark = window.lightness() < 128;
  const QColor behind = dark ? o->palette.color(QPalette::Light) : window;
  const QColor start = focusedField ? o->palette.color(QPalette::Highlight) : window.darker(140);
  return plat::LegibleOn(plat::LegibleOn(start, window, 3.6), behind, 3.6);
}

void DrawOutline(QPainter* p, const QRect& r, const QColor& pen) {
  p->save();
  p->setRenderHint(QPainter::Antialiasing, true);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  p->restore();
}

// Both Fusion and the Windows style outline check boxes, radio buttons and
// fields, combo boxes and spin boxes a shade off the window's colour: on a
// dark window, and on a light one, they all but vanish. Their outline is
// drawn again in a shade that stands out.
class VisibleOutlines : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawPrimitive(PrimitiveElement pe, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
    QProxyStyle::drawPrimitive(pe, o, p, w);
    const bool box = pe == PE_IndicatorCheckBox, radio = pe == PE_IndicatorRadioButton, field = pe == PE_FrameLineEdit;
    if (!(box || radio || field) || !(o->state & State_Enabled)) return;
    const QColor pen = OutlineColour(o, field && (o->state & State_HasFocus));
    if (field) return DrawOutline(p, o->rect, pen);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, radio);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    if (box)
      p->drawRect(o->rect.adjusted(0, 0, -1, -1));
    else
      p->drawEllipse(QRectF(o->rect).adjusted(0.5, 0.5, -0.5, -0.5));
    p->restore();
  }

  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p, const QWidget* w) const override {
    QProxyStyle::drawComplexControl(cc, o, p, w);
    if (!(o->state & State_Enabled)) return;
    bool framed = false;
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(o); combo && cc == CC_ComboBox)
      framed = combo->frame;
    else if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(o); spin && cc == CC_SpinBox)
      framed = spin->frame;
    if (framed) DrawOutline(p, o->rect, OutlineColour(o, o->state & State_HasFocus));
  }

  int styleHint(StyleHint hint, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
    // A list of choices opens below its field: the entries never move under
    // the pointer that opened it.
    if (hint == SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, o, w, r);
  }
};

}  // namespace

const QStringList& VisualStyleNames() {
  static const QStringList names = {"Windows", "Silver", "Onyx Blue", "Glow", "Carbon", "Sky",
                                    "Luna", "Amakrits", "Aqua Graphite", "Auric", "Charcoal Dark Slate", "Light"};
  return names;
}

bool IsVisualStyle(const QString& name) { return VisualStyleNames().contains(name); }

QPalette VisualStylePalette(const QString& name) {
  auto it = schemes().constFind(name);
  if (it != schemes().constEnd()) return fromScheme(*it);
  if (name == "Windows") {
    // Qt's Windows style's own colours, whatever style is in force now.
    const std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    if (windows) return WindowsPalette(windows.get());
  }
  if (QStyle* st = QApplication::style()) return st->standardPalette();
  return QPalette();
}

bool ApplyVisualStyle(const QString& name) {
  if (!IsVisualStyle(name)) return false;
  const bool native = name == "Windows";
  if (QStyle* st = QStyleFactory::create(native ? "Windows" : "Fusion")) QApplication::setStyle(new VisibleOutlines(st));
  QApplication::setPalette(VisualStylePalette(name));
  current() = name;
  return true;
}

QString CurrentVisualStyle() { return current(); }

QColor ReadableInLight(const QColor& colour, const QColor& behind, double ratio) {
  return current() == "Light" ? plat::LegibleOn(colour, behind, ratio) : colour;
}

QImage ReadableInLight(const QImage& icon, const QColor& behind) {
  if (current() != "Light" || icon.isNull()) return icon;
  QImage out = icon.convertToFormat(QImage::Format_ARGB32);
  QHash<QRgb, QRgb> done;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      if (qAlpha(p) == 0) continue;
      auto it = done.constFind(p);
      if (it == done.constEnd()) {
        // Each stroke's own colour, its edge's transparency kept.
        const QColor c = plat::LegibleOn(QColor(qRed(p), qGreen(p), qBlue(p)), behind, 3.0);
        it = done.insert(p, qRgba(c.red(), c.green(), c.blue(), qAlpha(p)));
      }
      line[x] = *it;
    }
  }
  return out;
}
