/*
 * Measures what widgets really paint, by grabbing them into images and comparing pixel colours.
 * PaintedContrast rates an area against its most common colour; GridsFollowTheWindow uses it after
 * resizing a window, along with the widths of each grid and its columns before and after. These
 * functions run the event loop and work on live widgets, so they belong in the GUI thread.
 */
#include "PaintCheck.h"

#include <QApplication>
#include <QHash>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include "Contrast.h"
#include "DbGrid.h"

namespace testsupport {

QImage Painted(QWidget* w) {
  QApplication::processEvents();
  // The second call handles events that the first one's handlers posted.
  QApplication::processEvents();
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

static QRect Within(const QImage& img, const QRect& area) {
  // Clipping to the image keeps the pixel loops in bounds; an empty area means the whole image.
  return area.isEmpty() ? img.rect() : area.intersected(img.rect());
}

QColor BackgroundOf(const QImage& img, const QRect& area) {
  QHash<QRgb, int> seen;
  const QRect r = Within(img, area);
  QRgb best = 0;
  int most = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const int n = ++seen[img.pixel(x, y)];
      // On a tie the colour that reached the count first wins. If the area lies outside the image
      // nothing is counted and the result is black.
      if (n > most) most = n, best = img.pixel(x, y);
    }
  return QColor(best);
}

double PaintedContrast(const QImage& img, const QRect& area) {
  const QRect r = Within(img, area);
  const QColor bg = BackgroundOf(img, r);
  // 1 is the lowest contrast there is, that of a colour against itself.
  double best = 1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) best = std::max(best, plat::ContrastRatio(QColor(img.pixel(x, y)), bg));
  return best;
}

void ShowTabOf(QWidget* w) {
  // A tab widget keeps its pages in an inner stacked widget, so a page is found two levels below
  // it. The walk goes on to the top to bring forward outer tabs too.
  for (QWidget* page = w; page && page->parentWidget(); page = page->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr) tabs->setCurrentWidget(page);
  }
  QApplication::processEvents();
}

static QList<int> ColumnWidths(plat::DbGrid* g) {
  QList<int> ws;
  // Hidden columns keep a place as -1, so indexes match between the two measurements.
  for (int c = 0; c < g->columnCount(); ++c) ws << (g->isColumnHidden(c) ? -1 : g->columnWidth(c));
  return ws;
}

QStringList GridsFollowTheWindow(QWidget* window, const QStringList& grids, const QSize& from, const QSize& to) {
  QStringList faults;
  struct Seen {
    QString name;
    plat::DbGrid* grid;
    int width, room;
    QList<int> columns;
  };
  QList<Seen> seen;
  window->resize(from);
  QApplication::processEvents();
  for (const QString& name : grids) {
    auto* g = window->findChild<plat::DbGrid*>(name);
    if (!g) {
      faults << name + ": not found";
      continue;
    }
    // Brought forward before measuring, as a page behind another tab may not have its final size
    // yet.
    ShowTabOf(g);
    seen.append({name, g, g->width(), g->viewport()->width(), ColumnWidths(g)});
  }
  window->resize(to);
  QApplication::processEvents();
  for (const Seen& s : seen) {
    ShowTabOf(s.grid);
    const int now = s.grid->width();
    // A change of 5 px or less counts as not following, and the columns are then not checked.
    if (std::abs(now - s.width) <= 5) {
      faults << QString("%1: %2 px wide before and after").arg(s.name).arg(now);
      continue;
    }
    // The columns keep their shares of the width they had together; those
    // that filled the viewport fill it again, to the pixel.
    const QList<int> columns = ColumnWidths(s.grid);
    const int room = s.grid->viewport()->width();
    int before = 0, after = 0;
    for (int c = 0; c < columns.size() && c < s.columns.size(); ++c)
      if (s.columns[c] >= 0) {
        before += s.columns[c];
        after += columns[c];
      }
    for (int c = 0; c < columns.size() && c < s.columns.size() && before > 0; ++c) {
      if (s.columns[c] < 0) continue;
      // A column of 100 px out of 400 should have 150 when the columns together have 600; 1.5 px
      // are left for rounding.
      const double share = double(s.columns[c]) * after / before;
      if (std::abs(columns[c] - share) > 1.5)
        faults << QString("%1: column %2 is %3 px, %4 expected").arg(s.name).arg(c).arg(columns[c]).arg(share);
    }
    // Asked only of columns that filled the viewport exactly before the resize.
    if (before == s.room && after != room)
      faults << QString("%1: columns %2 px wide in a %3 px viewport").arg(s.name).arg(after).arg(room);
    // The first cell of the first row that has a text in view.
    QRect cell;
    const QAbstractItemModel* m = s.grid->model();
    for (int c = 0; m && m->rowCount() > 0 && c < m->columnCount() && cell.isEmpty(); ++c) {
      const QRect r = s.grid->visualRect(m->index(0, c));
      if (!s.grid->isColumnHidden(c) && !m->index(0, c).data().toString().trimmed().isEmpty() &&
          s.grid->viewport()->rect().contains(r))
        cell = r.translated(s.grid->viewport()->mapTo(window, QPoint()));
    }
    // Without a cell that has text fully in view there is nothing to judge, and the grid passes
    // this step.
    if (!cell.isEmpty() && PaintedContrast(Painted(window), cell) < 1.5) faults << s.name + ": its rows paint nothing";
  }
  return faults;
}

}  // namespace testsupport
