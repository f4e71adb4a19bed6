// Texts, boxes and fields' frames as they read on what is painted behind them.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QItemSelectionModel>

#include "Contrast.h"
#include "DbGrid.h"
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
// 4.5:1 at least (a grid cell's included), a check box's or radio button's
// box and a field's frame (a combo box's, a spin box's) at 3:1. Measured on the grab; disabled controls are left out, as they ask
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
  // A field's frame against what lies round it: line edits, combo boxes,
  // spin boxes and date fields alike.
  auto frame = [&](const QWidget* e) {
    if (!Visible(e, window) || !e->isEnabled() || PartOfQtControl(e) || !e->parentWidget()) return;
    const QRect round = QRect(e->geometry().adjusted(-4, -4, 4, 4)).intersected(e->parentWidget()->rect());
    const QRect r = ShownRect(e->parentWidget(), window, round).intersected(img.rect());
    const QRect field = ShownRect(e, window, e->rect());
    if (r.width() < 3 || r.height() < 3 || !field.isValid()) return;
    QHash<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (!field.contains(x, y)) ++count[img.pixel(x, y)];
    QRgb behind = 0;
    int n = -1;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
      if (it.value() > n) n = it.value(), behind = it.key();
    if (n <= 0) return;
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
  };
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (e->hasFrame()) frame(e);
  for (QComboBox* c : window->findChildren<QComboBox*>())
    if (c->hasFrame()) frame(c);
  for (QAbstractSpinBox* sb : window->findChildren<QAbstractSpinBox*>())
    if (sb->hasFrame()) frame(sb);

  // Grid texts on what each cell paints behind them, the selected row's and
  // a record's own colours included; the first cell under 4.5:1 per grid.
  for (QTableView* v : window->findChildren<QTableView*>()) {
    if (!Visible(v, window) || !v->isEnabled() || !v->model()) continue;
    const QAbstractItemModel* m = v->model();
    const QRect area = v->viewport()->rect();
    const int first = v->rowAt(0);
    if (first < 0) continue;
    bool found = false;
    for (int row = first; row < m->rowCount() && row < first + 12 && !found; ++row)
      for (int col = 0; col < m->columnCount() && !found; ++col) {
        if (v->isColumnHidden(col)) continue;
        const QModelIndex idx = m->index(row, col);
        if (m->data(idx, Qt::DisplayRole).toString().trimmed().isEmpty()) continue;
        // A grid's painting rule may show a picture in place of the text: its
        // colours are its own, as a button's picture's are.
        if (auto* g = qobject_cast<plat::DbGrid*>(v); g && g->hasDrawHook()) {
          plat::GridCell drawn = g->cellAt(row, col);
          try {
            g->runDrawHook(drawn);
          } catch (...) {
            // The grid paints the plain text then.
          }
          if (!drawn.icon.isNull() || drawn.option.text.trimmed().isEmpty()) continue;
        }
        const QRect cell = v->visualRect(idx);
        if (!area.contains(cell)) continue;
        const QRect inside = ShownRect(v->viewport(), window, cell.adjusted(2, 2, -2, -2)).intersected(img.rect());
        if (inside.width() < 6 || inside.height() < 6) continue;
        const QColor behind(MostCommon(img, inside));
        double ratio = 1;
        const QColor ink = MostContrasting(img, inside, behind, &ratio);
        // A cell that paints nothing at all is reported as such.
        if (ratio < 1.05 || ratio >= 4.5) continue;
        found = true;
        const bool selected = v->selectionModel() && v->selectionModel()->isSelected(idx);
        fault(v, QString("testo di cella poco leggibile%1 (riga %2, \"%3\": %4 su %5, contrasto %6:1)")
                     .arg(selected ? " nella riga scelta" : "")
                     .arg(row)
                     .arg(m->headerData(col, Qt::Horizontal).toString(), ink.name(), behind.name())
                     .arg(ratio, 0, 'f', 1));
      }
  }
}

}  // namespace testsupport::screen_check
