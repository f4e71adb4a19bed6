/*
 * Keeps the program-wide list of registered editors and supplies the small steps that drive their
 * windows the way a person would. Registration fills one list that lives as long as the process,
 * and readers get it by reference. The driving helpers find widgets by objectName, act on them and
 * emit the signal a hand action would give, reporting failure by false or null. Captions are
 * worked out from the laid-out window, trying the surest link between a label and its control
 * first and falling back to distances in pixels.
 */
#include "EditorCatalogue.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>
#include <limits>

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AccountSql.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Widgets.h"
#include "DbQuery.h"
#include "Session.h"

namespace editors {

namespace {

// The list is built on the first call, so a registration made while other static objects are still
// being constructed finds it ready.
QList<Editor>& all() {
  static QList<Editor> e;
  return e;
}

QString labelText(const QLabel* l) {
  QString t = l->text();
  static const QRegularExpression tags("<[^>]*>");
  // "&nbsp;" has to go before the single '&' marks, or "nbsp;" would stay in the text:
  // "<b>&Data</b>&nbsp;:" becomes "Data :".
  t.remove(tags).replace("&nbsp;", " ").remove('&');
  return t.simplified();
}

// The label at (row, column) of the grid, if that cell holds one.
const QLabel* gridLabel(const QGridLayout* g, int row, int column) {
  // Callers pass column - 1 or row - 1, which is -1 for a control on the grid's edge.
  if (row < 0 || column < 0) return nullptr;
  const QLayoutItem* item = g->itemAtPosition(row, column);
  return item && item->widget() ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
}

// The label laid out with the control: its form row's, or the grid's cell
// before it (or above it).
const QLabel* laidOutLabel(const QWidget* control) {
  const QWidget* parent = control->parentWidget();
  if (!parent || !parent->layout()) return nullptr;
  if (const auto* f = qobject_cast<const QFormLayout*>(parent->layout()))
    return qobject_cast<const QLabel*>(f->labelForField(const_cast<QWidget*>(control)));
  if (const auto* g = qobject_cast<const QGridLayout*>(parent->layout())) {
    const int at = g->indexOf(control);
    if (at < 0) return nullptr;
    int row = 0, column = 0, rows = 0, columns = 0;
    g->getItemPosition(at, &row, &column, &rows, &columns);
    // A label with no readable text does not count, so the cell above still gets its turn.
    if (const QLabel* l = gridLabel(g, row, column - 1); l && !labelText(l).isEmpty()) return l;
    if (const QLabel* l = gridLabel(g, row - 1, column); l && !labelText(l).isEmpty()) return l;
  }
  return nullptr;
}

// The nearest label before the control on its line, else the nearest above it.
const QLabel* nearLabel(const QWidget* control) {
  // Positions are compared in the window's coordinates, since label and control may sit in
  // different containers.
  const QWidget* top = control->window();
  const QRect c(control->mapTo(top, QPoint(0, 0)), control->size());
  const QLabel* best = nullptr;
  int bestDistance = std::numeric_limits<int>::max();
  for (const QLabel* l : top->findChildren<QLabel*>()) {
    // isVisibleTo asks whether the label would show once the window does, so this also works on a
    // window not shown yet. Labels holding a picture are passed over.
    if (!l->isVisibleTo(top) || labelText(l).isEmpty() || !l->pixmap().isNull()) continue;
    const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
    if (r.center().y() >= c.top() && r.center().y() <= c.bottom() && r.left() < c.left()) {
      const int d = c.left() - r.right();
      // Up to 4 pixels of overlap are accepted. A label ending at x = 89 before a control starting
      // at 95 has distance 6; on a tie the first one found stays.
      if (d >= -4 && d < bestDistance) best = l, bestDistance = d;
    }
  }
  if (best) return best;
  for (const QLabel* l : top->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(top) || labelText(l).isEmpty() || !l->pixmap().isNull()) continue;
    const QRect r(l->mapTo(top, QPoint(0, 0)), l->size());
    const bool overColumn = r.left() < c.right() && r.right() > c.left();
    const int d = c.top() - r.bottom();
    // Reached only when the line gave no label, so bestDistance is still the maximum. The limit of
    // 40 pixels keeps out headings far above.
    if (overColumn && d >= -4 && d < 40 && d < bestDistance) best = l, bestDistance = d;
  }
  return best;
}

}  // namespace

void RegisterEditor(Editor e) {
  for (Editor& x : all())
    if (x.name == e.name) {
      // Replaced in place, so the editor keeps its position in the list.
      x = std::move(e);
      return;
    }
  all().append(std::move(e));
}

const QList<Editor>& Editors() { return all(); }

bool LocateShared(const QString& query, const QVariant& key, const QString& keyColumn) {
  plat::DbQuery& q = MDBData->Q(query);
  // The query is shared with other windows: an edit pending on it is dropped before it is read
  // again.
  if (q.modified()) q.Cancel();
  q.Close();
  CustomOpenQuery(q);
  return q.Locate(keyColumn, key);
}

bool ShowPage(QWidget* window, const QString& page) {
  QWidget* p = window ? window->findChild<QWidget*>(page) : nullptr;
  // A tab widget keeps its pages inside an inner stack, so the page's direct parent is not the tab
  // widget and the walk has to go further up.
  for (QWidget* w = p ? p->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w); tabs && tabs->indexOf(p) >= 0) {
      tabs->setCurrentWidget(p);
      return true;
    }
  return false;
}

bool PickDate(QWidget* window, const QString& picker, const QDate& day) {
  auto* p = window ? window->findChild<plat::DatePicker*>(picker) : nullptr;
  if (!p) return false;
  p->setDate(day);
  // Setting the date in code closes no calendar, so the signal is emitted here for the handlers
  // that wait for it.
  emit p->closeUp();
  return true;
}

bool ChooseRow(QWidget* window, const QString& grid, const QVariant& key, const QString& keyColumn) {
  auto* g = window ? window->findChild<plat::DbGrid*>(grid) : nullptr;
  plat::DbQuery* q = g ? g->dataSource() : nullptr;
  // Locate moves the query before the click is emitted, so the click's handlers already find it on
  // the chosen row.
  if (!q || !q->Active() || !q->Locate(keyColumn, key)) return false;
  emit g->clicked(g->currentIndex());
  return true;
}

QVariant ValueOf(const QString& table, const QString& column, const QVariant& key, const QString& keyColumn) {
  // Names cannot be bound as parameters, so each passes CheckIdent before it is joined to the
  // text; the key is bound.
  return accsql::Scalar("SELECT FIRST 1 " + plat::CheckIdent(column) + " FROM " + plat::CheckIdent(table) +
                           " WHERE ACCOUNT = :ACCOUNT AND " + plat::CheckIdent(keyColumn) + " = :KEY",
                       {{"KEY", key}});
}

QWidget* Opener(QWidget* owner, std::function<void(QWidget* owner)> open) {
  auto* w = new QWidget(owner, Qt::Window);
  auto* b = new QPushButton("Apri", w);
  b->setObjectName("btApri");
  (new QVBoxLayout(w))->addWidget(b);
  // The lambda holds its own copy of open, and with w as context the connection ends when the
  // window is destroyed.
  QObject::connect(b, &QPushButton::clicked, w, [w, open] { open(w); });
  return w;
}

QWidget* FindPath(QWidget* window, const QString& path) {
  QWidget* w = window;
  for (const QString& name : path.split('/', Qt::SkipEmptyParts)) {
    if (!w) return nullptr;
    // The first name may be the window's own; after that each name is searched at any depth below
    // the previous match. An empty path gives the window itself.
    w = w->objectName() == name && w == window ? w : w->findChild<QWidget*>(name);
  }
  return w;
}

QString CaptionOf(const QWidget* control) {
  if (!control) return {};
  // A buddy settles it at once, even when its text turns out empty.
  for (const QLabel* l : control->window()->findChildren<QLabel*>())
    if (l->buddy() == control) return labelText(l);
  if (const QLabel* l = laidOutLabel(control)) return labelText(l);
  if (const QLabel* l = nearLabel(control)) return labelText(l);
  // A control alone in its box is named by the box.
  for (const QWidget* p = control->parentWidget(); p; p = p->parentWidget())
    if (const auto* box = qobject_cast<const QGroupBox*>(p); box && !box->title().isEmpty())
      return box->title().remove('&').simplified();
  return {};
}

}  // namespace editors
