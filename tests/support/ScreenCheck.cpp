#include "ScreenCheck.h"
#include "ScreenCheckParts.h"

#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionButton>
#include <functional>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QPieLegendMarker>
#include <QSet>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QValueAxis>
#include <QXYSeries>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include "Contrast.h"
#include "ScreenFit.h"
#include "Styles.h"
#include "ElidedLabel.h"
#include "Widgets.h"

namespace testsupport {

namespace screen_check {

// How many pixels of r have each colour.
QHash<QRgb, int> ColourCounts(const QImage& img, const QRect& r) {
  QHash<QRgb, int> count;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++count[img.pixel(x, y)];
  return count;
}

QRgb MostCommon(const QHash<QRgb, int>& count) {
  QRgb most = 0;
  int n = -1;
  for (auto it = count.cbegin(); it != count.cend(); ++it)
    if (it.value() > n) n = it.value(), most = it.key();
  return most;
}

QRgb MostCommon(const QImage& img, const QRect& r) { return MostCommon(ColourCounts(img, r)); }

bool Visible(const QWidget* w, const QWidget* window) { return w->isVisible() && w->window() == window; }

// Inside Qt's composite controls (a line edit's clear button, a tab bar's
// scroll arrows, a calendar's navigation): not the window's own buttons.
bool PartOfQtControl(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    if (qobject_cast<const QLineEdit*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QComboBox*>(p) || p->inherits("QCalendarWidget"))
      return true;
    if (p->isWindow()) break;
  }
  return false;
}

}  // namespace screen_check

using namespace screen_check;

namespace {

QString NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// Drawn pixels that differ from the cell's most common colour: text, icon, check.
bool PaintsOnlyBackground(const QImage& img, const QRect& r) {
  const QHash<QRgb, int> count = ColourCounts(img, r);
  const QRgb bg = MostCommon(count);
  int ink = 0;
  for (auto it = count.cbegin(); it != count.cend(); ++it) {
    const QRgb c = it.key();
    const int d = std::abs(qRed(c) - qRed(bg)) + std::abs(qGreen(c) - qGreen(bg)) + std::abs(qBlue(c) - qBlue(bg));
    if (d > 30) ink += it.value();
  }
  return ink < 3;
}

// Controls whose children are laid one over the other by Qt itself.
bool StacksItsChildren(const QWidget* p) {
  return qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QStackedWidget*>(p) ||
         qobject_cast<const QTabWidget*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
         qobject_cast<const QComboBox*>(p) || qobject_cast<const QLineEdit*>(p) || p->inherits("QCalendarWidget") ||
         (p->parentWidget() && qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) &&
          static_cast<const QAbstractScrollArea*>(p->parentWidget())->viewport() == p);
}

bool IsViewport(const QWidget* p) {
  const auto* area = p->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
  return area && area->viewport() == p;
}

// What a person reads or uses; the frames and pages that hold them are not.
bool IsControl(const QWidget* c) {
  return qobject_cast<const QAbstractButton*>(c) || qobject_cast<const QLabel*>(c) || qobject_cast<const QLineEdit*>(c) ||
         qobject_cast<const QAbstractSpinBox*>(c) || qobject_cast<const QComboBox*>(c) || qobject_cast<const QTabBar*>(c) ||
         (qobject_cast<const QAbstractScrollArea*>(c) && !qobject_cast<const QScrollArea*>(c)) ||
         qobject_cast<const plat::ImageBox*>(c) || c->inherits("QCalendarWidget") || c->inherits("QSlider") ||
         c->inherits("QProgressBar") || c->inherits("QDateTimeEdit");
}

QSize MinimumOf(const QWidget* w) {
  const QSize hint = w->minimumSizeHint();
  return {w->minimumWidth() > 0 ? w->minimumWidth() : std::max(0, hint.width()),
          w->minimumHeight() > 0 ? w->minimumHeight() : std::max(0, hint.height())};
}

void LayOut(QWidget* window) {
  // Twice: what the first pass delivers (a panel's reading) is laid out by the second.
  for (int pass = 0; pass < 2; ++pass) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (window->layout()) window->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    SettleCharts(window);
  }
}

// The layout that holds w itself, inside l.
QLayout* Holding(QLayout* l, const QWidget* w, int* at) {
  for (int i = 0; l && i < l->count(); ++i) {
    QLayoutItem* it = l->itemAt(i);
    if (it->widget() == w) return *at = i, l;
    if (QLayout* found = it->layout() ? Holding(it->layout(), w, at) : nullptr) return found;
  }
  return nullptr;
}

// The width left empty in the row that holds w: spacers beside it, in its
// own row and in the rows that hold that row, up to its window.
int EmptyBeside(const QWidget* w) {
  int empty = 0;
  for (const QWidget* inner = w; inner && !inner->isWindow(); inner = inner->parentWidget()) {
    QWidget* p = inner->parentWidget();
    if (!p || !p->layout()) continue;
    int at = -1;
    QLayout* l = Holding(p->layout(), inner, &at);
    for (QLayout* lay = l; lay; ) {
      int row = -1, col = 0, rows = 0, cols = 0;
      auto* grid = qobject_cast<QGridLayout*>(lay);
      if (grid && at >= 0) grid->getItemPosition(at, &row, &col, &rows, &cols);
      const auto* box = qobject_cast<QBoxLayout*>(lay);
      const bool across = box && (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft);
      for (int i = 0; i < lay->count(); ++i) {
        QSpacerItem* sp = lay->itemAt(i)->spacerItem();
        if (!sp || i == at) continue;
        if (grid) {
          int r = 0, c = 0, rs = 0, cs = 0;
          grid->getItemPosition(i, &r, &c, &rs, &cs);
          if (r > row || r + rs <= row) continue;
        } else if (!across) {
          continue;
        }
        empty += sp->geometry().width();
      }
      // Up to the layout that holds this one.
      QLayout* outer = qobject_cast<QLayout*>(lay->parent());
      if (!outer) break;
      at = outer->indexOf(lay);
      lay = outer;
    }
  }
  return empty;
}

// The width a stretched column holds beyond what its title and its cells in
// sight need: a cut column beside it could have it.
int StretchedSlack(const QTableView* v, int first) {
  const QHeaderView* h = v->horizontalHeader();
  const QAbstractItemModel* m = v->model();
  int last = -1;
  for (int vis = h->count() - 1; vis >= 0 && last < 0; --vis)
    if (!h->isSectionHidden(h->logicalIndex(vis)) && h->sectionSize(h->logicalIndex(vis)) > 0) last = h->logicalIndex(vis);
  int slack = 0;
  for (int col = 0; col < h->count(); ++col) {
    const bool stretched = h->sectionResizeMode(col) == QHeaderView::Stretch || (col == last && h->stretchLastSection());
    if (!stretched || h->isSectionHidden(col)) continue;
    int need = h->sectionSizeHint(col);
    for (int row = first; row < m->rowCount() && row < first + 12; ++row)
      need = std::max(need, v->sizeHintForIndex(m->index(row, col)).width());
    slack += std::max(0, h->sectionSize(col) - need);
  }
  return slack;
}

}  // namespace

bool ProgramStyleInForce() {
  const QString name = CurrentVisualStyle();
  if (name.isEmpty()) return false;
  if (name == "Windows") {
    // The program wraps Qt's Windows style in its own outlines.
    const QStyle* st = QApplication::style();
    const auto* proxy = qobject_cast<const QProxyStyle*>(st);
    if (!proxy) return false;
    return proxy->baseStyle()->name().compare("windows", Qt::CaseInsensitive) == 0;
  }
  return QApplication::palette().color(QPalette::Window) == VisualStylePalette(name).color(QPalette::Window);
}

// At its minimum size a window is as narrow as its user made it: a value
// label shows its text elided there, whatever room the screen has.
static QList<ScreenFault> Faults(QWidget* w, bool grab, bool atMinimum) {
  QWidget* window = w->window();
  LayOut(window);
  const QImage img = grab ? window->grab().toImage() : QImage();
  const QString win = window->metaObject()->className();
  // SCREENCHECK_DIR keeps every grab, to look at what the check saw.
  if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); grab && !keep.isEmpty()) {
    static int n = 0;
    img.save(QString("%1/%2-%3.png").arg(keep).arg(++n, 3, 10, QChar('0')).arg(win));
  }
  const QSize screen = WindowRoom(window);
  QList<ScreenFault> out;
  auto fault = [&](const QWidget* c, const QString& reason) {
    const ScreenFault f{win, NameOf(c), reason};
    if (!out.contains(f)) out << f;
  };
  auto texts = [&](const QWidget* c, const QString& t) {
    if (HasFloatNoise(t)) fault(c, "numero con decimali spuri \"" + t + "\"");
    if (IsEnglishText(t)) fault(c, "testo inglese \"" + t + "\"");
  };

  // A control left with its updates off never paints again: on screen it
  // keeps whatever was there before (another tab's picture), in a grab it is black.
  for (QWidget* c : window->findChildren<QWidget*>())
    if (Visible(c, window) && !c->updatesEnabled() && (c->parentWidget() == nullptr || c->parentWidget()->updatesEnabled()))
      fault(c, "non si ridisegna (aggiornamenti disattivati)");

  // Colours are the program's once one of its styles is applied; Qt's bare
  // style is never what a person sees.
  if (grab && ProgramStyleInForce())
    Contrast(window, img, [&](const QWidget* c, const QString& reason) { fault(c, reason); });

  for (QTableView* v : window->findChildren<QTableView*>()) {
    if (!Visible(v, window) || !v->model()) continue;
    const QAbstractItemModel* m = v->model();
    QWidget* vp = v->viewport();
    // A grid inside a scrolled area shows only the part the area leaves in sight.
    const QRect area = vp->visibleRegion().boundingRect();
    const QPoint at = vp->mapTo(window, QPoint(0, 0));
    const int first = v->rowAt(0);
    if (first < 0) continue;
    for (int row = first; row < m->rowCount() && row < first + 12; ++row) {
      for (int col = 0; col < m->columnCount(); ++col) {
        if (v->isColumnHidden(col)) continue;
        const QModelIndex idx = m->index(row, col);
        const QString text = m->data(idx, Qt::DisplayRole).toString().trimmed();
        if (text.isEmpty()) continue;
        const QRect cell = v->visualRect(idx);
        if (!area.contains(cell)) continue;
        texts(v, text);
        if (!grab) continue;
        const QRect inside = cell.adjusted(2, 2, -2, -2).translated(at).intersected(img.rect());
        if (inside.width() < 6 || inside.height() < 6) continue;
        if (PaintsOnlyBackground(img, inside))
          fault(v, QString("cella senza testo (riga %1, \"%2\": \"%3\")")
                       .arg(row)
                       .arg(m->headerData(col, Qt::Horizontal).toString(), text));
      }
    }
  }

  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!Visible(b, window) || PartOfQtControl(b)) continue;
    texts(b, b->text());
    if (const QString cut = ButtonCut(b); !cut.isEmpty()) fault(b, cut);
    if (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) {
      const auto* tb = qobject_cast<QToolButton*>(b);
      if (tb && tb->arrowType() != Qt::NoArrow) continue;
      const bool picture = !b->icon().isNull() && !b->icon().pixmap(b->iconSize()).isNull();
      if (b->text().trimmed().isEmpty() && !picture) fault(b, "pulsante senza testo né figura");
    }
  }
  for (plat::ImageBox* box : window->findChildren<plat::ImageBox*>())
    if (Visible(box, window) && box->clickable() && box->isEmpty()) fault(box, "figura cliccabile vuota");
  // Room for a cut text: the window, wider by what the text lacks, still fits
  // the screen. Where there is room nothing may be cut; where there is none
  // (or at the window's minimum) a value label may show its text elided, the
  // whole of it in its tooltip.
  for (QLabel* l : window->findChildren<QLabel*>())
    if (Visible(l, window) && !PartOfQtControl(l)) {
      texts(l, l->text());
      int lacking = 0;
      const QString cut = LabelCut(l, &lacking);
      if (cut.isEmpty()) continue;
      const auto* value = qobject_cast<const plat::ElidedLabel*>(l);
      const bool room = !atMinimum && window->width() + lacking <= screen.width();
      if (!value || !value->isElided())
        fault(l, cut);
      else if (room)
        fault(l, cut + QString(", la finestra ha posto (%1 px su %2)").arg(window->width() + lacking).arg(screen.width()));
    }
  // A name cut in a list box (the entry it shows, or the widest it offers
  // once chosen) or in a field that only shows it, where the window could
  // widen by what it lacks or its row leaves that much empty. A name of up to
  // kWholeChars letters shows whole; of a longer one its first kShownChars
  // letters show: the open list, or the field's tip, has the rest.
  constexpr int kWholeChars = 40, kShownChars = 20;
  auto nameCut = [&](const QWidget* c, const QString& text, QString cut, int lacking) {
    if (cut.isEmpty() || atMinimum) return;
    if (text.size() > kWholeChars)
      lacking -= TextWidth(c->fontMetrics(), text) - TextWidth(c->fontMetrics(), text.left(kShownChars));
    if (lacking <= 1) return;
    const int empty = EmptyBeside(c);
    if (window->width() + lacking <= screen.width())
      fault(c, cut + QString(", la finestra ha posto (%1 px su %2)").arg(window->width() + lacking).arg(screen.width()));
    else if (empty >= lacking)
      fault(c, cut + QString(", %1 px vuoti accanto").arg(empty));
  };
  for (QComboBox* c : window->findChildren<QComboBox*>()) {
    if (!Visible(c, window) || PartOfQtControl(c)) continue;
    int lacking = 0;
    if (const QString cut = ComboCut(c, &lacking); !cut.isEmpty()) {
      nameCut(c, c->currentText(), cut, lacking);
      continue;
    }
    if (c->isEditable()) continue;
    QString widest;
    for (int i = 0; i < std::min(c->count(), 200); ++i)
      if (TextWidth(c->fontMetrics(), c->itemText(i)) > TextWidth(c->fontMetrics(), widest)) widest = c->itemText(i);
    if (const QString cut = ComboCut(c, widest, "testo della voce", &lacking); !cut.isEmpty())
      nameCut(c, widest, cut + " una volta scelta", lacking);
  }
  for (QLineEdit* e : window->findChildren<QLineEdit*>()) {
    if (!Visible(e, window) || PartOfQtControl(e) || !e->isReadOnly() || e->echoMode() != QLineEdit::Normal) continue;
    const QMargins m = e->textMargins();
    const int has = e->contentsRect().width() - m.left() - m.right() - 4;
    const int need = TextWidth(e->fontMetrics(), e->text());
    if (need > has + 1) nameCut(e, e->text(), Cut("testo del campo", e->text(), need, has), need - has);
  }
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (Visible(e, window)) texts(e->parentWidget() && qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ? e->parentWidget() : e, e->text());
  for (QGroupBox* g : window->findChildren<QGroupBox*>())
    if (Visible(g, window)) texts(g, g->title());
  for (QTabBar* t : window->findChildren<QTabBar*>())
    if (Visible(t, window))
      for (int i = 0; i < t->count(); ++i) texts(t, t->tabText(i));

  // Column titles cut while the grid has room to widen their column.
  for (QTableView* v : window->findChildren<QTableView*>()) {
    const QHeaderView* h = v->horizontalHeader();
    if (!Visible(v, window) || !v->model() || !h->isVisible()) continue;
    const int room = v->viewport()->width() - h->length();
    const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int col = 0; col < h->count(); ++col) {
      if (h->isSectionHidden(col) || h->sectionSize(col) == 0) continue;
      const QString title = v->model()->headerData(col, Qt::Horizontal).toString();
      int need = TextWidth(h->fontMetrics(), title) + margin;
      if (h->isSortIndicatorShown() && h->sortIndicatorSection() == col)
        need += h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h);
      const int has = h->sectionSize(col);
      if (need > has && room >= need - has)
        fault(v, Cut("titolo di colonna", title, need, has) + QString(", %1 px liberi").arg(room));
    }
  }

  // Cell texts elided or wrapped while the grid has room to widen their
  // column: room left of no column, or held empty by a column stretched over it.
  for (QTableView* v : window->findChildren<QTableView*>()) {
    if (!Visible(v, window) || !v->model()) continue;
    const QAbstractItemModel* m = v->model();
    const int first = v->rowAt(0);
    if (first < 0) continue;
    const int room = v->viewport()->width() - v->horizontalHeader()->length() + StretchedSlack(v, first);
    if (room <= 0) continue;
    for (int row = first; row < m->rowCount() && row < first + 12; ++row)
      for (int col = 0; col < m->columnCount(); ++col) {
        if (v->isColumnHidden(col)) continue;
        const QModelIndex idx = m->index(row, col);
        const QString text = m->data(idx, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) continue;
        const int need = v->sizeHintForIndex(idx).width(), has = v->columnWidth(col);
        if (need > has && room >= need - has)
          fault(v, Cut("testo di cella", text, need, has) + QString(", riga %1, %2 px liberi").arg(row).arg(room));
      }
  }

  // Controls laid over one another.
  QList<QWidget*> parents = window->findChildren<QWidget*>();
  parents.prepend(window);
  for (QWidget* p : parents) {
    if (!p->isVisible() || p->window() != window || StacksItsChildren(p) || PartOfQtControl(p)) continue;
    QList<QWidget*> kids;
    for (QObject* o : p->children())
      if (auto* k = qobject_cast<QWidget*>(o); k && !k->isWindow() && k->isVisible() && k->width() > 0 && k->height() > 0)
        kids << k;
    for (int i = 0; i < kids.size(); ++i)
      for (int j = i + 1; j < kids.size(); ++j) {
        // Only what shows inside the parent: a control parked outside it overlaps nothing.
        const QRect both = kids[i]->geometry() & kids[j]->geometry() & p->rect();
        if (both.width() > 2 && both.height() > 2) fault(kids[i], "sovrapposto a " + NameOf(kids[j]));
      }
  }

  for (QChartView* cv : window->findChildren<QChartView*>()) {
    if (!Visible(cv, window) || !cv->chart()) continue;
    const QChart* c = cv->chart();
    const QColor behind = Behind(cv);
    auto legible = [&](const QColor& text, const QString& what) {
      const double ratio = plat::ContrastRatio(text, behind);
      if (ratio < 3.0)
        fault(cv, QString("%1 poco leggibile (%2 su %3, contrasto %4:1)")
                      .arg(what, text.name(), behind.name())
                      .arg(ratio, 0, 'f', 1));
    };
    if (!c->title().isEmpty()) legible(c->titleBrush().color(), "titolo del grafico");
    QList<QAbstractSeries*> shown;
    for (QAbstractSeries* s : c->series())
      if (s->isVisible()) shown << s;
    for (const QAbstractAxis* a : c->axes()) {
      if (!a->isVisible()) continue;
      bool used = false;
      for (QAbstractSeries* s : shown) used = used || s->attachedAxes().contains(a);
      if (!used) continue;
      if (!a->labelsVisible())
        fault(cv, "asse senza etichette");
      else
        legible(a->labelsBrush().color(), "etichette dell'asse");
      if (a->isTitleVisible() && !a->titleText().isEmpty()) legible(a->titleBrush().color(), "titolo dell'asse");
    }
    if (c->legend() && c->legend()->isVisible())
      legible(c->legend()->labelColor(), "legenda");
    for (QAbstractSeries* s : shown)
      for (const QAbstractAxis* a : s->attachedAxes()) {
        double lo = 0, hi = 0;
        if (!a->isVisible() || !Range(a, &lo, &hi)) continue;
        const double eps = std::max(1e-9, (hi - lo) * 1e-6);
        for (double v : ValuesOn(s, a->orientation()))
          if (v < lo - eps || v > hi + eps) {
            fault(cv, QString("serie \"%1\" fuori dall'asse (%2 su %3..%4)").arg(s->name()).arg(v).arg(lo).arg(hi));
            break;
          }
      }
    if (Shown(shown) > 1 && !Named(c, shown))
      fault(cv, QString("%1 serie senza legenda né etichette").arg(Shown(shown)));
  }

  // Controls a person cannot reach: partly or wholly outside what their window
  // shows, and not in a scroll area that brings them into view.
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (!Visible(c, window) || PartOfQtControl(c) || c->width() <= 0 || c->height() <= 0 || !IsControl(c)) continue;
    // Parked above or left of its parent, out of the way on purpose.
    if (c->geometry().right() < 0 || c->geometry().bottom() < 0) continue;
    const QRect whole(c->mapTo(window, QPoint(0, 0)), c->size());
    QRect shown = whole;
    QString stuck;
    for (const QWidget* p = c->parentWidget(); p && shown.isValid(); p = p->parentWidget()) {
      const QRect place(p->mapTo(window, QPoint(0, 0)), p->size());
      if (IsViewport(p)) {
        // A scroll area brings into view what it holds, but only in a
        // direction it scrolls: with that bar always off, its edge is a wall.
        const auto* area = static_cast<const QAbstractScrollArea*>(p->parentWidget());
        const bool across = area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
        const bool down = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
        QStringList ways;
        if (across && (shown.left() < place.left() || shown.right() > place.right())) ways << "in orizzontale";
        if (down && (shown.top() < place.top() || shown.bottom() > place.bottom())) ways << "in verticale";
        if (across) shown &= QRect(place.left(), shown.top(), place.width(), shown.height());
        if (down && shown.isValid()) shown &= QRect(shown.left(), place.top(), shown.width(), place.height());
        if (!ways.isEmpty()) stuck = QString(", in %1 che non scorre %2").arg(NameOf(area), ways.join(" né "));
        break;
      }
      shown &= place;
      if (p == window) break;
    }
    const int hidden = whole.width() * whole.height() - (shown.isValid() ? shown.width() * shown.height() : 0);
    // A border pixel or two is the style's, not a cut.
    if (shown.width() < whole.width() - 2 || shown.height() < whole.height() - 2)
      fault(c, QString("fuori dall'area visibile della finestra (%1 px su %2 nascosti, %3×%4 in %5×%6)")
                   .arg(hidden).arg(whole.width() * whole.height())
                   .arg(whole.width()).arg(whole.height()).arg(window->width()).arg(window->height()) + stuck);
  }

  const QSize min = MinimumOf(window);
  const QRect area = plat::ScreenArea(window);
  if (min.width() > screen.width() || min.height() > screen.height()) {
    // The control that asks for the most width is most often the cause.
    const QWidget* widest = nullptr;
    for (const QWidget* c : window->findChildren<QWidget*>())
      if (Visible(c, window) && !PartOfQtControl(c) && c->findChildren<QWidget*>().isEmpty() &&
          (!widest || c->minimumSizeHint().width() > widest->minimumSizeHint().width()))
        widest = c;
    QString why;
    if (widest && widest->minimumSizeHint().width() > screen.width() / 2)
      why = QString(" (%1 chiede %2 px)").arg(NameOf(widest)).arg(widest->minimumSizeHint().width());
    fault(window, QString("misura minima %1×%2 oltre lo spazio %3×%4 dello schermo %5×%6%7")
                      .arg(min.width()).arg(min.height()).arg(screen.width()).arg(screen.height())
                      .arg(area.width()).arg(area.height()).arg(why));
  } else if (!atMinimum && !(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
    const QRect frame = window->frameGeometry();
    if (window->width() > screen.width() || window->height() > screen.height())
      fault(window, QString("si apre a %1×%2, oltre lo spazio %3×%4 dello schermo %5×%6")
                        .arg(window->width()).arg(window->height()).arg(screen.width()).arg(screen.height())
                        .arg(area.width()).arg(area.height()));
    else if (window->isVisible() && !area.contains(frame))
      fault(window, QString("si apre fuori dallo schermo: cornice %1×%2 in (%3, %4), schermo %5×%6")
                        .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                        .arg(area.width()).arg(area.height()));
  }
  return out;
}

QSize WindowRoom(const QWidget* w) {
  return plat::ScreenArea(w->window()).size().shrunkBy(QMargins(0, plat::kTitleBarHeight, 0, 0));
}

QList<ScreenFault> ScreenFaults(QWidget* w, bool grab) { return Faults(w, grab, false); }

QList<ScreenFault> ScreenFaultsAtMinimumSize(QWidget* w) {
  QWidget* window = w->window();
  const QSize was = window->size();
  window->resize(MinimumOf(window));
  QList<ScreenFault> out = Faults(window, false, true);
  for (ScreenFault& f : out) f.reason += " (a misura minima)";
  window->resize(was);
  LayOut(window);
  return out;
}

QMap<QString, QRect> ControlPlaces(QWidget* w) {
  QApplication::processEvents();
  QMap<QString, QRect> out;
  for (QWidget* c : w->findChildren<QWidget*>())
    if (!c->objectName().isEmpty() && !c->objectName().startsWith("qt_") && c->isVisible())
      out[c->objectName()] = QRect(c->mapTo(w, QPoint(0, 0)), c->size());
  return out;
}

QString MovedControls(const QMap<QString, QRect>& before, const QMap<QString, QRect>& now, bool cornersOnly) {
  QStringList moved;
  for (auto it = now.cbegin(); it != now.cend(); ++it) {
    const auto was = before.constFind(it.key());
    if (was != before.cend() && (cornersOnly ? was->topLeft() != it->topLeft() : *was != *it)) moved << it.key();
  }
  return moved.join(", ");
}

void ExpectStepsMoveNothing(QWidget* w, QSize size, const QList<Step>& steps, bool cornersOnly,
                            const std::function<void(const QMap<QString, QRect>&)>& after) {
  QMap<QString, QRect> before = ControlPlaces(w);
  for (const auto& [step, take] : steps) {
    SCOPED_TRACE(step);
    take();
    const QMap<QString, QRect> now = ControlPlaces(w);
    EXPECT_EQ(w->size(), size);
    EXPECT_EQ(MovedControls(before, now, cornersOnly).toStdString(), "");
    if (after) after(now);
    if (::testing::Test::HasFatalFailure()) return;
    before = now;
  }
}

}  // namespace testsupport
