#include "ScreenCheck.h"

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
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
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

namespace {

QString NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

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


QString Caption(QString t) {
  // A single '&' marks the shortcut and is not drawn.
  static const QRegularExpression mnemonic("&(?!&)");
  return t.remove(mnemonic).replace("&&", "&");
}

int TextWidth(const QFontMetrics& fm, const QString& t) {
  int w = 0;
  // Spaces at a line's end are not drawn.
  static const QRegularExpression trailing("\\s+$");
  for (const QString& line : t.split('\n')) w = std::max(w, fm.horizontalAdvance(QString(line).remove(trailing)));
  return w;
}

QString Cut(const QString& what, const QString& text, int need, int has) {
  return QString("%1 tagliato \"%2\" (%3 px su %4)").arg(what, text.simplified()).arg(need).arg(has);
}

// How much of the text the label draws: none of it cut, across or down.
QString LabelCut(const QLabel* l, int* lacking) {
  const QString t = l->text();
  if (t.trimmed().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) return {};
  if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t))) return {};
  const QFontMetrics fm = l->fontMetrics();
  const QString shown = l->buddy() ? Caption(t) : t;
  // A text in a slot of the window's own size ends with "…" and shows the whole of it as its tip.
  if (const auto* e = qobject_cast<const plat::ElidedLabel*>(l);
      e && e->shrink() == plat::ElidedLabel::kSlot && e->toolTip() == t)
    return {};
  const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  const int indent = std::max(0, l->indent());
  const int need = TextWidth(fm, shown);
  *lacking = need - (r.width() - indent);
  if (need > r.width() - indent + 1) return Cut("testo", shown, need, r.width() - indent);
  const int lines = int(shown.count('\n')) + 1;
  const int height = lines == 1 ? fm.ascent() : lines * fm.height();
  if (height > r.height() + 1) return QString("testo tagliato in altezza \"%1\" (%2 px su %3)").arg(shown.simplified()).arg(height).arg(r.height());
  return {};
}

QString ButtonCut(const QAbstractButton* b) {
  const QString shown = Caption(b->text());
  if (shown.trimmed().isEmpty()) return {};
  const QFontMetrics fm = b->fontMetrics();
  const bool picture = !b->icon().isNull();
  int need = TextWidth(fm, shown);
  if (const auto* tb = qobject_cast<const QToolButton*>(b)) {
    switch (tb->toolButtonStyle()) {
      case Qt::ToolButtonIconOnly:
        if (picture) return {};
        break;
      case Qt::ToolButtonTextUnderIcon:
        need = std::max(need, picture ? b->iconSize().width() : 0);
        break;
      case Qt::ToolButtonTextOnly:
        break;
      default:
        if (picture) need += b->iconSize().width() + 4;
    }
    need += 4;
  } else if (qobject_cast<const QCheckBox*>(b)) {
    need += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
            b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
  } else if (qobject_cast<const QRadioButton*>(b)) {
    need += b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
            b->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, b);
  } else {
    if (picture) need += b->iconSize().width() + 4;
    need += 4;
  }
  return need > b->width() ? Cut("testo", shown, need, b->width()) : QString();
}

// Controls whose children are laid one over the other by Qt itself.
bool StacksItsChildren(const QWidget* p) {
  return qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QStackedWidget*>(p) ||
         qobject_cast<const QTabWidget*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
         qobject_cast<const QComboBox*>(p) || qobject_cast<const QLineEdit*>(p) || p->inherits("QCalendarWidget") ||
         (p->parentWidget() && qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) &&
          static_cast<const QAbstractScrollArea*>(p->parentWidget())->viewport() == p);
}

// A gradient brush has no colour of its own: its stops, averaged, are what shows.
QColor ColourOf(const QBrush& b) {
  const QGradient* g = b.gradient();
  if (!g || g->stops().isEmpty()) return b.color();
  double r = 0, gr = 0, bl = 0;
  for (const QGradientStop& s : g->stops()) r += s.second.redF(), gr += s.second.greenF(), bl += s.second.blueF();
  const double n = double(g->stops().size());
  return QColor::fromRgbF(float(r / n), float(gr / n), float(bl / n));
}

QColor Behind(const QChartView* v) {
  const QChart* c = v->chart();
  if (c->isBackgroundVisible() && c->backgroundBrush().style() != Qt::NoBrush &&
      (c->backgroundBrush().gradient() || c->backgroundBrush().color().alpha() > 0))
    return ColourOf(c->backgroundBrush());
  if (v->backgroundBrush().style() != Qt::NoBrush) return v->backgroundBrush().color();
  const QWidget* vp = v->viewport();
  return vp->palette().color(vp->backgroundRole());
}

bool Range(const QAbstractAxis* a, double* lo, double* hi) {
  if (const auto* v = qobject_cast<const QValueAxis*>(a)) {
    *lo = v->min(), *hi = v->max();
  } else if (const auto* l = qobject_cast<const QLogValueAxis*>(a)) {
    *lo = l->min(), *hi = l->max();
  } else if (const auto* d = qobject_cast<const QDateTimeAxis*>(a)) {
    *lo = double(d->min().toMSecsSinceEpoch()), *hi = double(d->max().toMSecsSinceEpoch());
  } else {
    return false;
  }
  return true;
}

// The values a series puts along an orientation: points, or bar ends
// (stacked bars by their totals, each way from zero).
QList<double> ValuesOn(const QAbstractSeries* s, Qt::Orientation o) {
  QList<double> out;
  const QXYSeries* xy = qobject_cast<const QXYSeries*>(s);
  if (const auto* area = qobject_cast<const QAreaSeries*>(s)) xy = area->upperSeries();
  if (xy) {
    for (const QPointF& p : xy->points()) out << (o == Qt::Horizontal ? p.x() : p.y());
    return out;
  }
  const auto* bars = qobject_cast<const QAbstractBarSeries*>(s);
  if (!bars || bars->type() == QAbstractSeries::SeriesTypePercentBar ||
      bars->type() == QAbstractSeries::SeriesTypeHorizontalPercentBar)
    return out;
  const bool horizontal = bars->type() == QAbstractSeries::SeriesTypeHorizontalBar ||
                          bars->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar;
  if ((o == Qt::Horizontal) != horizontal) return out;
  const bool stacked = bars->type() == QAbstractSeries::SeriesTypeStackedBar ||
                       bars->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar;
  QHash<int, double> up, down;
  for (const QBarSet* set : bars->barSets())
    for (int i = 0; i < set->count(); ++i) {
      const double v = set->at(i);
      if (!stacked) out << v;
      else (v >= 0 ? up[i] : down[i]) += v;
    }
  for (double v : up) out << v;
  for (double v : down) out << v;
  return out;
}

// Several things drawn, each named: by the legend, by their own labels, or
// (one bar per set) by the category axis under them.
bool Named(const QChart* c, const QList<QAbstractSeries*>& shown) {
  QLegend* legend = c->legend();
  const bool byLegend = legend && legend->isVisible() && legend->isAttachedToChart();
  // A slice may be named by its label or by its own entry in the legend.
  for (QAbstractSeries* s : shown)
    if (auto* pie = qobject_cast<QPieSeries*>(s)) {
      QSet<const QPieSlice*> inLegend;
      if (byLegend)
        for (QLegendMarker* m : legend->markers(pie))
          if (auto* pm = qobject_cast<QPieLegendMarker*>(m); pm && pm->isVisible()) inLegend << pm->slice();
      for (const QPieSlice* sl : pie->slices())
        if (!sl->isLabelVisible() && !inLegend.contains(sl)) return false;
    }
  if (byLegend) return true;
  for (QAbstractSeries* s : shown) {
    if (qobject_cast<const QPieSeries*>(s)) {
      continue;
    } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(s)) {
      if (bars->isLabelsVisible()) continue;
      bool onePerSet = true;
      for (const QBarSet* set : bars->barSets()) {
        int nonZero = 0;
        for (int i = 0; i < set->count(); ++i) nonZero += set->at(i) != 0;
        onePerSet = onePerSet && nonZero <= 1;
      }
      bool categories = false;
      for (const QAbstractAxis* a : bars->attachedAxes())
        categories = categories || (qobject_cast<const QBarCategoryAxis*>(a) && a->isVisible() && a->labelsVisible());
      if (!(onePerSet && categories)) return false;
    } else if (const auto* xy = qobject_cast<const QXYSeries*>(s)) {
      if (!xy->pointLabelsVisible()) return false;
    } else {
      return false;
    }
  }
  return true;
}

int Shown(const QList<QAbstractSeries*>& shown) {
  int n = 0;
  for (const QAbstractSeries* s : shown) {
    if (const auto* pie = qobject_cast<const QPieSeries*>(s))
      n += int(pie->count());
    else if (const auto* bars = qobject_cast<const QAbstractBarSeries*>(s))
      n += int(bars->count());
    else
      ++n;
  }
  return n;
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

// Charts as the user finally sees them: a running animation is cut short and
// its series and legend laid out at their end; axes and series a refresh removed leave
// their pictures to a deferred delete, which the program's event loop runs
// long before a person looks.
void SettleCharts(QWidget* window) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QChartView* v : window->findChildren<QChartView*>()) {
    QChart* c = v->chart();
    if (!c) continue;
    c->setAnimationOptions(QChart::NoAnimation);
    // Only a change of size lays the series and the legend out again: series
    // filled by a reading just now have their legend laid out a moment later.
    const QSizeF size = c->size();
    c->resize(size + QSizeF(1, 1));
    c->resize(size);
    if (QGraphicsLayout* l = c->layout()) l->activate();
    if (QGraphicsLayout* l = c->legend()->layout()) l->activate();
  }
  QCoreApplication::sendPostedEvents();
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
}  // namespace

bool ProgramStyleInForce() {
  const QString name = CurrentVisualStyle();
  if (name.isEmpty()) return false;
  if (name == "Windows") return QApplication::style()->name().compare("windows", Qt::CaseInsensitive) == 0;
  return QApplication::palette().color(QPalette::Window) == VisualStylePalette(name).color(QPalette::Window);
}

bool HasFloatNoise(const QString& text) {
  // Runs of zeros or nines ending in a stray digit, or more decimals than a
  // stored scale has (six at most in this program's fields).
  static const QRegularExpression noise(R"(\d[.,](\d*(0{5,}|9{5,})[1-9]|\d{7,}))");
  return noise.match(text).hasMatch();
}

bool IsEnglishText(const QString& text) {
  static const QRegularExpression caption(
      "^(Yes|No|Cancel|Close|Apply|Save|Open|Discard|Abort|Retry|Ignore|Help|Yes to All|No to All|Restore Defaults)$");
  static const QRegularExpression names(
      R"(\b(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|January|February|March|April|June|July|August|)"
      R"(September|October|November|December)\b)",
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression shortDate(R"(\b\d{1,2}[ .-](Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[ .-]\d{2,4}\b)",
                                            QRegularExpression::CaseInsensitiveOption);
  const QString t = QString(text).remove('&').trimmed();
  return caption.match(t).hasMatch() || names.match(t).hasMatch() || shortDate.match(t).hasMatch();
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
    const QRect area = vp->rect();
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

  // Cell texts elided or wrapped while the grid has room to widen their column.
  for (QTableView* v : window->findChildren<QTableView*>()) {
    if (!Visible(v, window) || !v->model()) continue;
    const QAbstractItemModel* m = v->model();
    const int room = v->viewport()->width() - v->horizontalHeader()->length();
    const int first = v->rowAt(0);
    if (room <= 0 || first < 0) continue;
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
    for (const QWidget* p = c->parentWidget(); p && shown.isValid(); p = p->parentWidget()) {
      // What a scroll area holds is brought into view by scrolling.
      if (IsViewport(p)) break;
      shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
      if (p == window) break;
    }
    const int hidden = whole.width() * whole.height() - (shown.isValid() ? shown.width() * shown.height() : 0);
    // A border pixel or two is the style's, not a cut.
    if (shown.width() < whole.width() - 2 || shown.height() < whole.height() - 2)
      fault(c, QString("fuori dall'area visibile della finestra (%1 px su %2 nascosti, %3×%4 in %5×%6)")
                   .arg(hidden).arg(whole.width() * whole.height())
                   .arg(whole.width()).arg(whole.height()).arg(window->width()).arg(window->height()));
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
