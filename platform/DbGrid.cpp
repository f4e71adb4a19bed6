/*
 * Shows the rows of a query in a table view and keeps the view's current row and the query's
 * current record together, whichever of the two moves. Widths set by code or dragged by the user
 * are remembered by upper-cased field name; the others are measured from texts and titles and
 * share the viewport's width. Model resets, late rows and resizes all lead back into the same
 * fitting and spreading steps. The flags syncing_ and fitting_ keep the signals raised by these
 * steps from being taken for the user's actions. A bar of buttons moves and edits a query, each
 * button enabled by the query's state.
 */
#include "DbGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>

#include "DbGridCells.h"
#include "LegibleItems.h"
#include "Messages.h"

namespace plat {

// A first call with NAME sorts by "NAME", a second finds that order and sets "NAME:D", a third
// finds "NAME:D", which differs from "NAME", and goes back to ascending. The comparison is exact,
// so a different letter case counts as another order.
void SortByField(DbQuery& q, const QString& field) {
  if (field.isEmpty()) return;
  q.setIndexFieldNames(q.indexFieldNames() == field ? field + ":D" : field);
  q.First();
}

// A basis below 0 marks a hidden column, returned as it came. Example: basis 100, 100, 200, need
// 50, 150, 100, room 400. The shares are 100, 100, 200, so the second is held at 150; the other
// two share 250 as 83 and 166, and the pixel lost to rounding makes the last one 167.
QList<int> SpreadColumnWidths(const QList<int>& basis, const QList<int>& need, int room) {
  QList<int> w = basis;
  QList<int> shown;
  int needed = 0;
  for (int c = 0; c < basis.size(); ++c)
    if (basis[c] >= 0) {
      shown << c;
      needed += need[c];
    }
  if (shown.isEmpty()) return w;
  // Not even the needs fit: each shown column gets its need, and the sum may pass the room, which
  // leaves the view to scroll.
  if (needed >= room) {
    for (int c : shown) w[c] = need[c];
    return w;
  }
  // Columns whose share would cut them are held at their need, and the others
  // share what is left, until no share falls short.
  QSet<int> held;
  int left = room;
  qint64 weight = 0;
  // Holding one column takes room from the others, which can push another below its need, so the
  // shares are worked out again after each round that held something. The held set only grows, so
  // the loop ends.
  for (bool more = true; more;) {
    more = false;
    left = room;
    weight = 0;
    for (int c : shown)
      if (held.contains(c))
        left -= need[c];
      else
        weight += qMax(basis[c], 1);
    if (weight == 0) break;
    for (int c : shown)
      if (!held.contains(c) && qint64(qMax(basis[c], 1)) * left / weight < need[c]) {
        held.insert(c);
        more = true;
      }
  }
  int given = 0, last = shown.last();
  for (int c : shown) {
    if (held.contains(c)) {
      w[c] = need[c];
    } else {
      // The product is made in 64 bits before dividing, and a basis of 0 weighs 1 so that the
      // column still gets a share.
      w[c] = int(qint64(qMax(basis[c], 1)) * left / weight);
      last = c;
    }
    given += w[c];
  }
  // Rounding leaves a few pixels: the last shared column takes them, so no band stays at the right.
  w[last] += room - given;
  return w;
}

// Scales the widths to a new total in proportion and to the exact pixel, leaving hidden columns
// (below 0) alone. Widths 100, 50, 50 into 101 give 50, 25, 25 and one pixel over, which goes to
// the first, whose dropped fraction is a half against a quarter. When the minimums alone pass the
// total they win, and the result is wider than the total.
QList<int> RescaleColumnWidths(const QList<int>& widths, const QList<int>& minimum, int total) {
  QList<int> w = widths;
  QList<int> shown;
  for (int c = 0; c < widths.size(); ++c)
    if (widths[c] >= 0) shown << c;
  if (shown.isEmpty() || total < 0) return w;
  // A column past the end of the minimum list has a minimum of 0.
  auto least = [&](int c) { return qMax(0, minimum.value(c, 0)); };
  // Columns whose share would fall below their minimum are held there, and
  // the others share what is left, until no share falls short.
  QSet<int> held;
  qint64 left = total, weight = 0;
  for (bool more = true; more;) {
    more = false;
    left = total;
    weight = 0;
    for (int c : shown)
      if (held.contains(c))
        left -= least(c);
      else
        weight += qMax(widths[c], 1);
    if (weight == 0) break;
    // The share is compared by cross-multiplying, so no rounding enters the test. What is left can
    // be negative once the held minimums pass the total, and then counts as 0.
    for (int c : shown)
      if (!held.contains(c) && qMax(widths[c], 1) * qMax<qint64>(left, 0) < least(c) * weight) {
        held.insert(c);
        more = true;
      }
  }
  // Whole pixels first; what is left goes to the largest fractions, a tie to
  // the column it makes even (as rounding a half does).
  struct Part {
    int column;
    qint64 rest;  // the fraction dropped, in 1/weight pixels
  };
  QList<Part> parts;
  qint64 given = 0;
  for (int c : shown) {
    // When the held minimums use up the total, the columns still free are those with a minimum of
    // 0, and they get 0.
    if (held.contains(c) || weight == 0 || left <= 0) {
      w[c] = held.contains(c) ? least(c) : 0;
    } else {
      const qint64 exact = qMax(widths[c], 1) * left;
      w[c] = int(exact / weight);
      parts.append({c, exact % weight});
    }
    given += w[c];
  }
  // Widths 50 and 150 into 102 give 25 and 76, each with a half dropped. The missing pixel goes to
  // the odd 25, for 26 and 76. If the parity ties too, the stable sort favours the column further
  // left.
  std::stable_sort(parts.begin(), parts.end(), [&](const Part& a, const Part& b) {
    if (a.rest != b.rest) return a.rest > b.rest;
    return (w[a.column] % 2) > (w[b.column] % 2);
  });
  // The dropped fractions add up to less than one pixel per part, so one pass is enough. Nothing
  // is added when the minimums already pass the total.
  for (int k = 0; given < total && k < parts.size(); ++k, ++given) ++w[parts[k].column];
  return w;
}

// ---------------------------------------------------------------- columns

bool DbGridColumn::valid() const { return grid_ && index_ >= 0 && index_ < grid_->columnCount(); }
// A column handle that is not valid, such as the one columnByField returns for an unknown field,
// answers with empty text, 0 or false, and its setters do nothing.
QString DbGridColumn::fieldName() const { return valid() ? grid_->queryModel()->fieldOfColumn(index_) : QString(); }
bool DbGridColumn::hasField() const { return !fieldName().isEmpty(); }
QString DbGridColumn::title() const {
  return valid() ? grid_->queryModel()->headerData(index_, Qt::Horizontal).toString() : QString();
}
int DbGridColumn::width() const { return valid() ? grid_->columnWidthOf(index_) : 0; }
void DbGridColumn::setWidth(int w) const {
  if (valid()) grid_->setColumnWidthOf(index_, w);
}
bool DbGridColumn::visible() const { return valid() && !grid_->isColumnHidden(index_); }
void DbGridColumn::setVisible(bool on) const {
  if (valid()) grid_->setColumnVisibleOf(index_, on);
}

// ---------------------------------------------------------------- cells

DbQuery* GridCell::query() const { return grid ? grid->dataSource() : nullptr; }

bool GridCell::hasField(const QString& field) const {
  const DbQuery* q = query();
  return q && q->fieldIndex(field) >= 0;
}

// Reads the row being drawn, which need not be the query's current record. An unknown field
// throws; in a draw hook that ends in the plain drawing of the cell, so a hook can ask hasField
// first.
QVariant GridCell::value(const QString& field) const {
  DbQuery* q = query();
  const int i = q ? q->fieldIndex(field) : -1;
  if (i < 0) throw DbError("Campo '" + field + "' non trovato");
  return q->valueAt(row, i);
}

QString GridCell::text() const { return option.text; }

// Draws the cell once, however often it is called: a hook may call it and then paint over the
// result, and paint calls it only if the hook did not. A cell without a painter is just marked as
// drawn.
void GridCell::DefaultDrawColumnCell() {
  if (drawn) return;
  drawn = true;
  if (!painter) return;
  const QWidget* w = option.widget;
  QStyle* st = w ? w->style() : QApplication::style();
  QStyleOptionViewItem opt = option;
  // The style is asked only for the panel, the background and selection. Icon and text are drawn
  // here, in the rectangles and colour the hook may have changed.
  opt.text.clear();
  opt.icon = QIcon();
  opt.features &= ~QStyleOptionViewItem::HasDisplay;
  st->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
  if (!icon.isNull() && iconRect.isValid()) painter->drawPixmap(iconRect, icon);
  const bool selected = option.state & QStyle::State_Selected;
  // A record's colour (a company's) keeps its hue but must read on the cell,
  // the selection and a background the hook chose included.
  const QColor wanted =
      fontColor.isValid() ? fontColor : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  const QColor pen = LegibleText(wanted, CellBackground(option));
  const QRect tr = textRect.adjusted(3, 0, -3, 0);
  painter->save();
  painter->setFont(option.font);
  painter->setPen(pen);
  painter->drawText(tr, int(option.displayAlignment),
                    option.fontMetrics.elidedText(option.text, Qt::ElideRight, tr.width()));
  painter->restore();
}

namespace {

// Paints cells the standard way until the grid has a draw hook; from then on each cell is handed
// to the hook as a GridCell, with the default drawing as fallback.
class CellDelegate : public TypedCellDelegate {
 public:
  explicit CellDelegate(DbGrid* grid) : TypedCellDelegate(grid, grid->queryModel()), grid_(grid) {}

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    TypedCellDelegate::initStyleOption(option, index);
    option->text = ShownCellText(index.data(Qt::EditRole), option->text);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!grid_->hasDrawHook()) {
      // The standard paint calls the virtual initStyleOption above, so a cell shows the same text
      // with and without a hook.
      QStyledItemDelegate::paint(p, option, index);
      return;
    }
    GridCell cell;
    cell.grid = grid_;
    cell.painter = p;
    cell.option = option;
    initStyleOption(&cell.option, index);
    cell.row = index.row();
    cell.dataCol = index.column();
    cell.column = DbGridColumn(grid_, index.column());
    cell.textRect = option.rect;
    try {
      grid_->runDrawHook(cell);
      // A hook that only sets colours or an icon still gets its text drawn.
      if (!cell.drawn) cell.DefaultDrawColumnCell();
    } catch (...) {
      // A painting rule that fails must not take the window down.
      if (!cell.drawn) {
        // Drops the colour, icon and text area a failed hook may have left half set. If the cell
        // was already drawn before the failure, it is not drawn a second time.
        cell.fontColor = QColor();
        cell.icon = QPixmap();
        cell.textRect = option.rect;
        cell.DefaultDrawColumnCell();
      }
    }
  }

 private:
  DbGrid* grid_;
};

}  // namespace

// ---------------------------------------------------------------- grid

void DbGrid::setEditable(bool on) {
  model_->setEditable(on);
  // An edit starts from the edit key or from typing, never from a click, which only selects the
  // row.
  setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                     : QAbstractItemView::NoEditTriggers);
}

DbGrid::DbGrid(QWidget* parent) : QTableView(parent), model_(new QueryModel(nullptr, this)) {
  setModel(model_);
  setItemDelegate(new CellDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view's own sorting stays off because the order belongs to the query: SortByField changes
  // it, and updateSortIndicator sets the arrow to match.
  setSortingEnabled(false);
  setAlternatingRowColors(false);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);

  // titleClick is emitted after the sort, and also when sorting is off or has failed, so a
  // listener finds the new order already in place.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (sortOnTitle_ && query_) {
      try {
        SortByField(*query_, model_->fieldOfColumn(section));
      } catch (const DbError& e) {
        ShowMessage(e.text());
      }
    }
    emit titleClick(DbGridColumn(this, section));
  });
  // A resize that arrives outside a sync or a fit counts as the user's choice and is remembered.
  // Without the test, each automatic fit would turn its widths into chosen ones, and later fits
  // would leave those columns alone.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (syncing_ || fitting_) return;
    const QString f = model_->fieldOfColumn(section).toUpper();
    if (!f.isEmpty()) widths_.insert(f, size);
  });
  // This must follow setModel, which gives the view a new selection model; a connection made
  // earlier would hang on the old one.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DbGrid::onCurrentRowChanged);
  // Changed rows are measured again: connected before the fits below.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { measured_.clear(); });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { measured_.clear(); });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { measured_.clear(); });
  connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { measured_.clear(); });
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { measured_.clear(); });
  // Resetting the model resets the sections: keep the window's layout.
  connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { syncing_ = true; });
  // Ends what modelAboutToBeReset began: onModelReset puts the layout back and clears syncing_.
  // Until then the header's resizes and the change of current row are ignored.
  connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::onModelReset);
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
    // A list read in pieces is measured once its last piece is in: each
    // measure samples a thousand rows.
    if (query_ && query_->readingRest()) return;
    fitColumns();
    if (cutsTexts()) spreadColumns();
  });
  connect(model_, &QAbstractItemModel::dataChanged, this, &DbGrid::fitColumns);
}

// The old query is disconnected before the new one is taken, or its moves would still steer this
// grid. A null query leaves the grid without a source.
void DbGrid::setDataSource(DbQuery* query) {
  if (query_) disconnect(query_, nullptr, this, nullptr);
  query_ = query;
  model_->setQuery(query);
  // The previous query may still have been reading, and its end will no longer be heard here to
  // take the busy pointer away.
  viewport()->unsetCursor();
  if (query_) {
    connect(query_, &DbQuery::currentChanged, this, [this] { syncFromQuery(); });
    // The rows still coming are told by the pointer over the list.
    connect(query_, &DbQuery::readingChanged, this, [this](bool reading) {
      if (reading) {
        viewport()->setCursor(Qt::BusyCursor);
        return;
      }
      // The last piece is in: this is the measuring that the rowsInserted handler put off while
      // the rest was being read.
      viewport()->unsetCursor();
      fitColumns();
      if (cutsTexts()) spreadColumns();
    });
  }
  onModelReset();
}

void DbGrid::setColumns(const QStringList& fields, const QStringList& titles) { model_->setColumns(fields, titles); }

DbGridColumn DbGrid::columnByField(const QString& field) {
  for (int c = 0; c < columnCount(); ++c)
    if (model_->fieldOfColumn(c).compare(field, Qt::CaseInsensitive) == 0) return DbGridColumn(this, c);
  return {};
}

int DbGrid::columnWidthOf(int index) const { return columnWidth(index); }

// The width is recorded here as well because setting a column to the size it already has raises no
// sectionResized, and the choice would be lost.
void DbGrid::setColumnWidthOf(int index, int width) {
  setColumnWidth(index, width);
  const QString f = model_->fieldOfColumn(index).toUpper();
  if (!f.isEmpty()) widths_.insert(f, width);
}

// Resizes without changing whether the width counts as chosen: fitting_ keeps the sectionResized
// handler out, and only a width already in widths_ is stored at its new size. It leaves fitting_
// off, so it belongs outside a running fit.
void DbGrid::scaleColumnWidthOf(int index, int width) {
  const QString f = model_->fieldOfColumn(index).toUpper();
  const bool chosen = widths_.contains(f);
  fitting_ = true;
  setColumnWidth(index, width);
  fitting_ = false;
  if (chosen) widths_.insert(f, width);
}

// The choice is kept by field name, so applyColumnLayout can hide the column again after a reset,
// even at another position. A column without a field is hidden but not remembered.
void DbGrid::setColumnVisibleOf(int index, bool on) {
  setColumnHidden(index, !on);
  const QString f = model_->fieldOfColumn(index).toUpper();
  if (f.isEmpty()) return;
  if (on)
    hidden_.remove(f);
  else
    hidden_.insert(f);
}

void DbGrid::setMultiSelect(bool on) {
  multi_ = on;
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// The selection model lists rows by how they were selected; sorting puts them in grid order, which
// selectedValues follows too.
QList<int> DbGrid::selectedRows() const {
  QList<int> rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Gives one value for each selected row, nulls and duplicates included. Without a query or with an
// unknown field the list is empty.
QVariantList DbGrid::selectedValues(const QString& field) const {
  QVariantList r;
  const int f = query_ ? query_->fieldIndex(field) : -1;
  if (f < 0) return r;
  for (int row : selectedRows()) r << query_->valueAt(row, f);
  return r;
}

// Builds the cell much as paint does for the hook, but sets no painter, so the hook's colours and
// texts can be worked out without drawing.
GridCell DbGrid::cellAt(int row, int column) {
  GridCell cell;
  cell.grid = this;
  const QModelIndex idx = model_->index(row, column);
  initViewItemOption(&cell.option);
  cell.option.rect = visualRect(idx);
  cell.option.text = ShownCellText(model_->data(idx, Qt::EditRole), model_->data(idx).toString());
  if (selectionModel()->isSelected(idx)) cell.option.state |= QStyle::State_Selected;
  cell.row = row;
  cell.dataCol = column;
  cell.column = DbGridColumn(this, column);
  cell.textRect = cell.option.rect;
  return cell;
}

void DbGrid::resizeEvent(QResizeEvent* e) {
  QTableView::resizeEvent(e);
  // A grid never shown has no real width yet (a grab of its hidden page lays it
  // out at any size): its designed widths stay the basis until it is shown.
  const bool sameWidth = lastWidth_ == width();
  if (shown_) {
    // The viewport's resizes arrive here too: compare the grid's own width.
    const int was = lastWidth_, now = width();
    lastWidth_ = now;
    // Emitted before the fit below, so widths a directly connected listener sets in answer are the
    // ones the fit starts from.
    if (was >= 0 && was != now) emit widthChanged(was, now);
  }
  fitColumns();
  // A resize kept in proportion leaves the columns filling the grid; a plain
  // grid grown, or a scroll bar gone, leaves a band.
  const int vp = viewport()->width();
  // Example with a 17 pixel scroll bar: when it goes, the viewport grows from 383 to 400 beside
  // 383 of columns, and the band of 17 is spread. When it comes, columns of 400 equal the last
  // viewport width, and refill brings them towards 383.
  if (shown_ && vp != lastViewportWidth_ && vp - horizontalHeader()->length() > 8) spreadColumns();
  // A scroll bar come or gone with the grid's own width unchanged: columns
  // that filled the viewport fill it again rather than scroll by its width.
  else if (shown_ && sameWidth && lastViewportWidth_ > 0 && vp != lastViewportWidth_ &&
           horizontalHeader()->length() == lastViewportWidth_)
    refill(vp);
  lastViewportWidth_ = vp;
}

void DbGrid::showEvent(QShowEvent* e) {
  QTableView::showEvent(e);
  // Only the first showing spreads the columns; hiding and showing the grid again keeps the widths
  // it has.
  if (shown_) return;
  shown_ = true;
  lastWidth_ = width();
  // The designed widths were meant for some width; the grid has its own now.
  spreadColumns();
  lastViewportWidth_ = viewport()->width();
}

void DbGrid::changeEvent(QEvent* e) {
  // Measured widths depend on font and style, and nothing else in the cache would show the change.
  // They are dropped before the base class handles the event, which may lay the view out again.
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) measured_.clear();
  QTableView::changeEvent(e);
}

// The query moved, and the view follows. RecNo counts from 1 and rows from 0; a record with no row
// in the model, as in an empty query, is left alone.
void DbGrid::syncFromQuery() {
  if (!query_ || syncing_) return;
  const int row = query_->RecNo() - 1;
  if (row < 0 || row >= model_->rowCount()) return;
  // Stays in the column the user was in, moving right past hidden ones, so that scrollTo has a
  // visible cell to aim at.
  int col = currentIndex().isValid() ? currentIndex().column() : 0;
  while (col < model_->columnCount() - 1 && isColumnHidden(col)) ++col;
  const QModelIndex idx = model_->index(row, col);
  if (!idx.isValid()) return;
  syncing_ = true;
  if (currentIndex().row() != row) {
    // With multiple selection only the current row moves, and the rows the user picked stay
    // selected; otherwise the selection follows the record.
    if (multi_)
      selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    else
      selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  syncing_ = false;
  scrollTo(idx);
}

// The other direction: the view moved, and the query follows. A row that is already the query's
// record is skipped, which stops the two from answering each other.
void DbGrid::onCurrentRowChanged(const QModelIndex& cur, const QModelIndex&) {
  if (syncing_ || !query_ || !cur.isValid()) return;
  if (cur.row() == query_->RecNo() - 1) return;
  syncing_ = true;
  try {
    query_->setRecNo(cur.row() + 1);
  } catch (const DbError& e) {
    // The flag goes down first because syncFromQuery does nothing while it is set. That call then
    // takes the view back to the record the query is on.
    syncing_ = false;
    ShowMessage(e.text());
    syncFromQuery();
    return;
  }
  syncing_ = false;
}

// The order matters: the remembered layout goes in while syncing_ hides it from the resize
// handler, the fits start from those widths, and syncFromQuery comes last because it needs the
// flag down.
void DbGrid::onModelReset() {
  syncing_ = true;
  applyColumnLayout();
  syncing_ = false;
  fitColumns();
  // The rows come after the grid is shown: texts the spare room could show whole.
  if (cutsTexts()) spreadColumns();
  updateSortIndicator();
  syncFromQuery();
}

// A remembered width is used as it is, even narrower than the title. A column without one is only
// widened, up to its title, never narrowed.
void DbGrid::applyColumnLayout() {
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString f = model_->fieldOfColumn(c).toUpper();
    if (f.isEmpty()) continue;
    auto it = widths_.constFind(f);
    if (it != widths_.constEnd())
      setColumnWidth(c, *it);
    else if (const int title = titleWidth(c); columnWidth(c) < title)
      setColumnWidth(c, title);
    setColumnHidden(c, hidden_.contains(f));
  }
}

void DbGrid::setNameColumns(const QStringList& fields) {
  names_.clear();
  for (const QString& f : fields) names_.insert(f.toUpper());
  fitColumns();
}

// Only widens, in two passes. The named columns first grow to their text, up to a third of the
// viewport, even if the grid must then scroll. Spare room then goes from left to right to columns
// without a chosen width: with 100 pixels spare, a column short of 40 takes them and leaves 60 for
// the next.
void DbGrid::fitColumns() {
  if (fitting_) return;
  fitting_ = true;
  const int cap = viewport()->width() / 3;
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (isColumnHidden(c) || !names_.contains(model_->fieldOfColumn(c).toUpper())) continue;
    const int want = qMin(qMax(contentWidth(c), titleWidth(c)), cap);
    if (want > columnWidth(c)) setColumnWidth(c, want);
  }
  int room = viewport()->width() - horizontalHeader()->length();
  for (int c = 0; c < model_->columnCount() && room > 0; ++c) {
    const QString f = model_->fieldOfColumn(c).toUpper();
    if (f.isEmpty() || isColumnHidden(c) || widths_.contains(f)) continue;
    const int has = columnWidth(c);
    const int grow = qMin(qMax(contentWidth(c), titleWidth(c)) - has, room);
    if (grow <= 0) continue;
    setColumnWidth(c, has + grow);
    room -= grow;
  }
  fitting_ = false;
}

// Measuring a column is costly and the hint depends on the rows in view, so a width is reused only
// while visibility, first and last row in view and row count are the same. Changed texts in the
// same rows would pass this test, which is why the model's signals clear the cache.
int DbGrid::contentWidth(int column) {
  const QHeaderView* v = verticalHeader();
  const Measured now{isVisible(), v->visualIndexAt(0), v->visualIndexAt(viewport()->height()), model_->rowCount(), 0};
  const auto it = measured_.constFind(column);
  if (it != measured_.constEnd() && it->visible == now.visible && it->top == now.top && it->bottom == now.bottom &&
      it->rows == now.rows)
    return it->width;
  Measured m = now;
  m.width = sizeHintForColumn(column);
  measured_.insert(column, m);
  return m.width;
}

// Tells whether a column nobody has sized shows less than its text needs. The text counts for at
// most a third of the viewport, so one very long text does not ask for a new spread each time.
bool DbGrid::cutsTexts() {
  for (int c = 0; c < model_->columnCount(); ++c) {
    const QString f = model_->fieldOfColumn(c).toUpper();
    if (f.isEmpty() || isColumnHidden(c) || widths_.contains(f)) continue;
    if (qMin(contentWidth(c), viewport()->width() / 3) > columnWidth(c)) return true;
  }
  return false;
}

// Shares the whole viewport among the visible columns. Before the first showing it does nothing,
// as the grid has no real width yet.
void DbGrid::spreadColumns() {
  if (!shown_ || fitting_) return;
  const int room = viewport()->width();
  const int n = model_->columnCount();
  if (room <= 0 || n == 0) return;
  QList<int> basis(n, -1), need(n, 0);
  for (int c = 0; c < n; ++c) {
    if (isColumnHidden(c)) continue;
    need[c] = columnNeed(c);
    const QString f = model_->fieldOfColumn(c).toUpper();
    // A chosen width sets the column's weight, but its need stays the floor: a column chosen at 40
    // with a need of 60 comes out at 60 or more.
    basis[c] = !f.isEmpty() && widths_.contains(f) ? widths_.value(f) : need[c];
  }
  const QList<int> w = SpreadColumnWidths(basis, need, room);
  fitting_ = true;
  for (int c = 0; c < n; ++c)
    if (basis[c] >= 0 && w[c] != columnWidth(c)) {
      const QString f = model_->fieldOfColumn(c).toUpper();
      setColumnWidth(c, w[c]);
      // A chosen width stays chosen, at its new size.
      if (!f.isEmpty() && widths_.contains(f)) widths_.insert(f, w[c]);
    }
  fitting_ = false;
}

// Starts from the widths on screen rather than from needs and choices, as spreadColumns does, so
// the columns keep their proportions. If their needs pass the room, the grid scrolls.
void DbGrid::refill(int room) {
  if (fitting_) return;
  QList<int> widths, need;
  for (int c = 0; c < columnCount(); ++c) {
    widths << (isColumnHidden(c) ? -1 : columnWidth(c));
    need << (isColumnHidden(c) ? 0 : columnNeed(c));
  }
  const QList<int> w = RescaleColumnWidths(widths, need, room);
  for (int c = 0; c < w.size(); ++c)
    if (widths[c] >= 0 && w[c] != widths[c]) scaleColumnWidthOf(c, w[c]);
}

// The title is always given in full, the text only up to a third of the viewport. In a viewport of
// 600, a text of 450 under a title of 80 needs 200; under a title of 250 it needs 250.
int DbGrid::columnNeed(int index) {
  return qMax(titleWidth(index), qMin(contentWidth(index), viewport()->width() / 3));
}

int DbGrid::titleWidth(int column) const {
  const QHeaderView* h = horizontalHeader();
  const QStyle* st = h->style();
  // Room for the sort arrow too: a click on the title may show it.
  return h->fontMetrics().horizontalAdvance(model_->headerData(column, Qt::Horizontal).toString()) +
         2 * st->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + st->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + 2;
}

// The arrow shows only the first field of the order: "NAME:D;CODE" gives NAME, descending. Without
// an order set on the query, the one of its statement is read the same way; a field with no column
// here hides the arrow.
void DbGrid::updateSortIndicator() {
  QHeaderView* h = horizontalHeader();
  QString spec = query_ ? query_->indexFieldNames().trimmed() : QString();
  if (spec.isEmpty() && query_) spec = query_->statementOrder();
  spec = spec.section(';', 0, 0).trimmed();
  const QString field = spec.section(':', 0, 0).trimmed();
  const bool desc = spec.section(':', 1, 1).trimmed().startsWith('D', Qt::CaseInsensitive);
  const DbGridColumn c = field.isEmpty() ? DbGridColumn() : columnByField(field);
  if (c.valid()) {
    h->setSortIndicator(c.index(), desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    h->setSortIndicatorShown(true);
  } else {
    h->setSortIndicatorShown(false);
  }
}

// ---------------------------------------------------------------- navigator

DbNavigator::DbNavigator(QWidget* parent) : QWidget(parent) {
  struct Def {
    Btn b;
    const char* name;
    const char* glyph;
    const char* tip;
  };
  static const Def defs[] = {
      {nbFirst, "nbFirst", "|◀", "Primo"},       {nbPrior, "nbPrior", "◀", "Precedente"},
      {nbNext, "nbNext", "▶", "Successivo"},     {nbLast, "nbLast", "▶|", "Ultimo"},
      {nbInsert, "nbInsert", "+", "Inserisci"},  {nbDelete, "nbDelete", "−", "Elimina"},
      {nbEdit, "nbEdit", "✎", "Modifica"},       {nbPost, "nbPost", "✓", "Conferma"},
      {nbCancel, "nbCancel", "✗", "Annulla"},    {nbRefresh, "nbRefresh", "⟳", "Aggiorna"},
  };
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(1);
  for (const Def& d : defs) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(d.name));
    b->setText(QString::fromUtf8(d.glyph));
    b->setToolTip(QString::fromUtf8(d.tip));
    b->setAutoRaise(false);
    b->setMinimumWidth(26);
    // The thin strokes of the signs read on a button only in bold.
    QFont bold = b->font();
    bold.setBold(true);
    b->setFont(bold);
    lay->addWidget(b);
    buttons_.insert(d.b, b);
    const Btn which = d.b;
    connect(b, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
  }
  updateButtons();
}

// The links are kept in a list so that exactly these are cut when the query changes. A null query
// leaves every button disabled.
void DbNavigator::setDataSource(DbQuery* query) {
  for (const auto& c : links_) disconnect(c);
  links_.clear();
  query_ = query;
  if (query_) {
    links_ << connect(query_, &DbQuery::stateChanged, this, &DbNavigator::updateButtons);
    links_ << connect(query_, &DbQuery::currentChanged, this, &DbNavigator::updateButtons);
    links_ << connect(query_, &DbQuery::dataReset, this, &DbNavigator::updateButtons);
    // Rows arriving later raise the record count, which can enable Next and Last while the current
    // record stays where it is.
    links_ << connect(query_, &DbQuery::rowsAppended, this, &DbNavigator::updateButtons);
  }
  updateButtons();
}

// Hidden buttons are still enabled and disabled by updateButtons, and BtnClick asks only whether a
// button is enabled, not whether it is shown.
void DbNavigator::setVisibleButtons(const QList<Btn>& list) {
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it) it.value()->setVisible(list.contains(Btn(it.key())));
}

// Post and Cancel need a modified record, Edit one not yet modified. On record 1 of 5, First and
// Prior are off, Next and Last on; on record 5 it is the reverse.
void DbNavigator::updateButtons() {
  const bool open = query_ && query_->Active();
  const bool editing = open && query_->modified();
  const bool empty = !open || query_->IsEmpty();
  const int rec = open ? query_->RecNo() : 0, n = open ? query_->RecordCount() : 0;
  buttons_[nbFirst]->setEnabled(open && rec > 1);
  buttons_[nbPrior]->setEnabled(open && rec > 1);
  buttons_[nbNext]->setEnabled(open && rec < n);
  buttons_[nbLast]->setEnabled(open && rec < n);
  buttons_[nbInsert]->setEnabled(open);
  buttons_[nbDelete]->setEnabled(open && !empty);
  buttons_[nbEdit]->setEnabled(open && !empty && !editing);
  buttons_[nbPost]->setEnabled(editing);
  buttons_[nbCancel]->setEnabled(editing);
  buttons_[nbRefresh]->setEnabled(open);
}

void DbNavigator::BtnClick(Btn b) {
  QToolButton* btn = buttons_.value(b);
  // The enabled state is the one test of whether the action fits the query's state, so
  // updateButtons must have run after the last change.
  if (!query_ || !btn || !btn->isEnabled()) return;
  // The before-hook writes too (an editor deleting its documents): it shares the guard.
  bool go = true;
  const bool ok = Guard([&] {
    if (before_ && !before_(b)) { go = false; return; }
    if (!query_) { go = false; return; }  // the hook may have closed the window
    switch (b) {
      case nbFirst: query_->First(); break;
      case nbPrior: query_->Prior(); break;
      case nbNext: query_->Next(); break;
      case nbLast: query_->Last(); break;
      case nbInsert: query_->Insert(); break;
      case nbDelete:
        // Asked after the before-hook has agreed. Any answer but yes ends the click without a
        // deletion and without the clicked signal.
        if (confirmDelete_ && MessageDlg("Eliminare il record?", MsgType::Confirmation, mbYesNo) != mbYes) {
          go = false;
          return;
        }
        query_->Delete();
        break;
      case nbEdit: query_->Edit(); break;
      case nbPost: query_->Post(); break;
      case nbCancel: query_->Cancel(); break;
      case nbRefresh: query_->Refresh(); break;
    }
  });
  // A refusal, a declined question or a vanished query ends here in silence. After a failed action
  // the buttons are still brought up to date, but clicked is emitted only for one that succeeded.
  if (!go) return;
  if (query_) updateButtons();
  if (ok) emit clicked(b);
}

}  // namespace plat
