#include "ScreenCheck.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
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

#include "Widgets.h"

namespace testsupport {

namespace {

QString NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// Drawn pixels that differ from the cell's most common colour: text, icon, check.
bool PaintsOnlyBackground(const QImage& img, const QRect& r) {
  QHash<QRgb, int> count;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++count[img.pixel(x, y)];
  QRgb bg = 0;
  int most = -1;
  for (auto it = count.cbegin(); it != count.cend(); ++it)
    if (it.value() > most) most = it.value(), bg = it.key();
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

}  // namespace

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

QList<ScreenFault> ScreenFaults(QWidget* w) {
  QWidget* window = w->window();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  if (window->layout()) window->layout()->activate();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QImage img = window->grab().toImage();
  const QString win = window->metaObject()->className();
  // SCREENCHECK_DIR keeps every grab, to look at what the check saw.
  if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty()) {
    static int n = 0;
    img.save(QString("%1/%2-%3.png").arg(keep).arg(++n, 3, 10, QChar('0')).arg(win));
  }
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
    if (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b)) {
      const auto* tb = qobject_cast<QToolButton*>(b);
      if (tb && tb->arrowType() != Qt::NoArrow) continue;
      const bool picture = !b->icon().isNull() && !b->icon().pixmap(b->iconSize()).isNull();
      if (b->text().trimmed().isEmpty() && !picture) fault(b, "pulsante senza testo né figura");
    }
  }
  for (plat::ImageBox* box : window->findChildren<plat::ImageBox*>())
    if (Visible(box, window) && box->clickable() && box->isEmpty()) fault(box, "figura cliccabile vuota");
  for (QLabel* l : window->findChildren<QLabel*>())
    if (Visible(l, window) && !PartOfQtControl(l)) texts(l, l->text());
  for (QLineEdit* e : window->findChildren<QLineEdit*>())
    if (Visible(e, window)) texts(e->parentWidget() && qobject_cast<QAbstractSpinBox*>(e->parentWidget()) ? e->parentWidget() : e, e->text());
  for (QGroupBox* g : window->findChildren<QGroupBox*>())
    if (Visible(g, window)) texts(g, g->title());
  for (QTabBar* t : window->findChildren<QTabBar*>())
    if (Visible(t, window))
      for (int i = 0; i < t->count(); ++i) texts(t, t->tabText(i));
  return out;
}

}  // namespace testsupport
