// Texts, boxes and fields' frames as they read on what is painted behind them.
#include <QAbstractButton>
#include <QCheckBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>

#include "Contrast.h"
#include "ScreenCheckParts.h"

namespace testsupport::screen_check {

namespace {

// What a person sees of c in the window's grab: its rect, less what its
// parents clip (a scroll area's viewport included).
QRect ShownRect(const QWidget* c, const QWidget* window, const QRect& inC) {
  if (c == window) return inC;
  QRect shown(c->mapTo(window, inC.topLeft()), inC.size());
  for (const QWidget* p = c->parentWidget(); p && shown.isValid(); p = p->parentWidget()) {
    shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    if (p == window) break;
  }
  return shown;
}

// The painted colour of r that stands out most from behind: the full
// strokes of a text, the line of a frame (anti-aliased edges stand out less).
QColor MostContrasting(const QImage& img, const QRect& r, QColor behind, double* ratio) {
  QColor best = behind;
  *ratio = 1.0;
  QSet<QRgb> seen;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (seen.contains(c)) continue;
      seen << c;
      const double k = plat::ContrastRatio(QColor(c), behind);
      if (k > *ratio) *ratio = k, best = QColor(c);
    }
  return best;
}

// Where a control's caption is painted: a check box's or radio button's
// text beside its box, a button's inside its frame.
QRect CaptionRect(const QAbstractButton* b) {
  QStyleOptionButton o;
  o.initFrom(b);
  o.text = b->text();
  if (qobject_cast<const QCheckBox*>(b)) return b->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, b);
  if (qobject_cast<const QRadioButton*>(b)) return b->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, b);
  return b->rect().adjusted(4, 4, -4, -4);
}

QRect IndicatorRect(const QAbstractButton* b) {
  QStyleOptionButton o;
  o.initFrom(b);
  if (qobject_cast<const QCheckBox*>(b)) return b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, b);
  if (qobject_cast<const QRadioButton*>(b)) return b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, b);
  return {};
}

}  // namespace

// Texts and controls as they read on what is painted behind them: a text at
// 4.5:1 at least, a check box's or radio button's box and a field's frame at
// 3:1. Measured on the grab; disabled controls are left out, as they ask
// nothing of the person.
void Contrast(QWidget* window, const QImage& img, const std::function<void(const QWidget*, const QString&)>& fault) {
  auto measure = [&](const QWidget* c, const QRect& inC, const QColor& behind, double least, const QString& what) {
    // What no longer repaints is reported as such.
    for (const QWidget* p = c; p && p != window; p = p->parentWidget())
      if (!p->updatesEnabled()) return;
    const QRect r = ShownRect(c, window, inC).intersected(img.rect());
    if (r.width() < 3 || r.height() < 3) return;
    // Half under a scrolling form's edge: read once scrolled to, and a control
    // cut outside a scroll area is reported as such by the reach check.
    if (r.size() != inC.size()) return;
    double ratio = 1;
    const QColor ink = MostContrasting(img, r, behind, &ratio);
    if (ratio < least)
      fault(c, QString("%1 poco leggibile (%2 su %3, contrasto %4:1)")
                   .arg(what, ink.name(), behind.name())
                   .arg(ratio, 0, 'f', 1));
  };
  auto behindOf = [&](const QWidget* c, const QRect& inC) {
    const QRect r = ShownRect(c, window, inC).intersected(img.rect());
    return r.isValid() ? QColor(MostCommon(img, r)) : QColor();
  };
  for (QLabel* l : window->findChildren<QLabel*>()) {
    if (!Visible(l, window) || !l->isEnabled() || PartOfQtControl(l) || l->text().trimmed().isEmpty() ||
        !l->pixmap().isNull())
      continue;
    const QRect r = l->contentsRect();
    measure(l, r, behindOf(l, r), 4.5, "testo");
  }
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!Visible(b, window) || !b->isEnabled() || PartOfQtControl(b)) continue;
    // A picture's colours are its own; only a caption alone is measured.
    if (!Caption(b->text()).trimmed().isEmpty() && b->icon().isNull()) {
      const QRect r = CaptionRect(b);
      measure(b, r, behindOf(b, r), 4.5, "testo");
    }
    if (const QRect box = IndicatorRect(b); box.isValid())
      measure(b, box, behindOf(b, b->rect()), 3.0, "casella");
  }
  for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
    if (!Visible(e, window) || !e->isEnabled() || !e->hasFrame() || PartOfQtControl(e) || !e->parentWidget()) continue;
    // The frame against what lies round the field.
    const QRect round = QRect(e->geometry().adjusted(-4, -4, 4, 4)).intersected(e->parentWidget()->rect());
    const QRect r = ShownRect(e->parentWidget(), window, round).intersected(img.rect());
    const QRect field = ShownRect(e, window, e->rect());
    if (r.width() < 3 || r.height() < 3 || !field.isValid()) continue;
    QHash<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (!field.contains(x, y)) ++count[img.pixel(x, y)];
    QRgb behind = 0;
    int n = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
      if (it.value() > n) n = it.value(), behind = it.key();
    if (n <= 0) continue;
    // Only the frame's ring, not the text inside.
    double best = 1;
    QColor line;
    for (const QRect& edge : {QRect(field.left(), field.top(), field.width(), 2), QRect(field.left(), field.bottom() - 1, field.width(), 2),
                              QRect(field.left(), field.top(), 2, field.height()), QRect(field.right() - 1, field.top(), 2, field.height())}) {
      double k = 1;
      const QColor c = MostContrasting(img, edge.intersected(img.rect()), QColor(behind), &k);
      if (k > best) best = k, line = c;
    }
    if (best < 3.0)
      fault(e, QString("cornice del campo poco visibile (%1 su %2, contrasto %3:1)")
                   .arg(line.name(), QColor(behind).name())
                   .arg(best, 0, 'f', 1));
  }
}

}  // namespace testsupport::screen_check
