#pragma once
// The data-aware grid and the record navigator. A grid shows a data set
// through QueryModel; its current row and the data set's current record
// follow each other. A navigator moves and edits a data set, and lets the
// window take over a button before the navigator acts.
#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <utility>

#include "DbQuery.h"
#include "QueryModel.h"

class QToolButton;

namespace plat {

class DbGrid;

// Sorts a data set in memory on one field: ascending, or descending when it
// is already sorted ascending on that field; then moves to the first row.
void SortByField(DbQuery& q, const QString& field);

// One column of a grid.
class DbGridColumn {
 public:
  DbGridColumn() = default;
  DbGridColumn(DbGrid* grid, int index) : grid_(grid), index_(index) {}
  bool valid() const;
  DbGrid* grid() const { return grid_; }
  int index() const { return index_; }
  QString fieldName() const;  // empty for a column without a field
  bool hasField() const;      // the column shows a field of the open data set
  QString title() const;
  int width() const;
  void setWidth(int w) const;
  bool visible() const;
  void setVisible(bool on) const;

 private:
  DbGrid* grid_ = nullptr;
  int index_ = -1;
};

// One cell about to be painted. A painter hook reads the row's values, sets
// the font colour, an icon and the text rectangle, then calls
// DefaultDrawColumnCell, or the grid calls it after the hook; a hook that
// paints the cell itself sets drawn. With no painter (a cell made by
// DbGrid::cellAt) the hook runs the same way and only records what it would draw.
struct GridCell {
  DbGrid* grid = nullptr;
  QPainter* painter = nullptr;
  QStyleOptionViewItem option;  // rect, state, font, palette
  int row = -1;                 // visible row of the data set
  int dataCol = -1;             // grid column
  DbGridColumn column;
  QColor fontColor;  // invalid: the style's text colour
  QPixmap icon;      // drawn in iconRect when not null
  int iconIndex = -1;
  QRect iconRect;
  QRect textRect;
  bool drawn = false;

  QRect rect() const { return option.rect; }
  QStyle::State state() const { return option.state; }
  DbQuery* query() const;
  // A field of the row being painted (not necessarily the current record).
  bool hasField(const QString& field) const;
  QVariant value(const QString& field) const;  // throws DbError when missing
  QString text() const;                        // the cell's display text
  void DefaultDrawColumnCell();
};

// Widths of a grid's columns that fill room: every column at least its need
// (just its need when together they need more than room), the rest shared in
// proportion to basis. A negative basis marks a hidden column, left as it is.
QList<int> SpreadColumnWidths(const QList<int>& basis, const QList<int>& need, int room);

// Widths of a grid's columns that together make total to the pixel: each
// keeps its share of the widths it had, the pixels rounding leaves over going
// one each to the columns that lost most, and none falls below its minimum
// (the others make up for it; when the minimums alone need more than total,
// each column gets its minimum). A negative width marks a hidden column, left
// as it is.
QList<int> RescaleColumnWidths(const QList<int>& widths, const QList<int>& minimum, int total);

class DbGrid : public QTableView {
  Q_OBJECT
 public:
  explicit DbGrid(QWidget* parent = nullptr);

  void setDataSource(DbQuery* query);
  DbQuery* dataSource() const { return query_; }
  QueryModel* queryModel() const { return model_; }

  // Fields shown, in order, with their titles; empty shows every field.
  void setColumns(const QStringList& fields, const QStringList& titles = {});
  void setDisplayFormat(const QString& field, const QString& format) {
    model_->setDisplayFormat(field, format);
    measured_.clear();
  }
  int columnCount() const { return model_->columnCount(); }
  DbGridColumn Columns(int index) { return DbGridColumn(this, index); }
  DbGridColumn columnByField(const QString& field);
  int columnWidthOf(int index) const;
  void setColumnWidthOf(int index, int width);
  // A new width that does not make the column's width a chosen one: a column
  // the grid sizes to its texts stays so (resizing in proportion uses it).
  void scaleColumnWidthOf(int index, int width);
  void setColumnVisibleOf(int index, bool on);
  // The width a shown column needs: its whole title, and its texts up to a
  // third of the grid (a long name or note may be cut rather than take the
  // room of every other column).
  int columnNeed(int index);
  // Cells of the update table's columns take typed values (F2 or a key);
  // a double click stays with the window. A cell is typed as text, whatever
  // its column: a value the column cannot take as typed is refused, by the
  // column's title, and the cell opens again with what was typed.
  void setEditable(bool on);

  // Rows selected with Ctrl and Shift clicks; otherwise one row at a time.
  void setMultiSelect(bool on);
  bool multiSelect() const { return multi_; }
  QList<int> selectedRows() const;                      // visible rows, ascending
  QVariantList selectedValues(const QString& field) const;  // one per selected row

  // A title click sorts by that column (SortByField) unless turned off;
  // titleClick is emitted either way.
  void setSortOnTitleClick(bool on) { sortOnTitle_ = on; }

  // Names read whole even where the other columns then scroll: these columns
  // are as wide as their longest text, up to a third of the grid.
  void setNameColumns(const QStringList& fields);

  // Paints every cell; an exception from the hook falls back to the plain drawing.
  void setOnDrawColumnCell(std::function<void(GridCell&)> hook) {
    drawHook_ = std::move(hook);
    viewport()->update();
  }
  bool hasDrawHook() const { return bool(drawHook_); }
  void runDrawHook(GridCell& cell) const { drawHook_(cell); }
  GridCell cellAt(int row, int column);

 signals:
  void titleClick(plat::DbGridColumn column);
  void widthChanged(int oldWidth, int newWidth);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void syncFromQuery();
  void onCurrentRowChanged(const QModelIndex& cur, const QModelIndex& prev);
  void onModelReset();
  void applyColumnLayout();
  // Widens the columns with no chosen width whose texts are cut, as far as the
  // grid's spare width allows.
  void fitColumns();
  // The width a column's texts need. Qt measures up to a thousand rows for it,
  // unwrapped, and a resize alone changes nothing it measures: kept until the
  // rows, the rows in view or the font change.
  int contentWidth(int column);
  // Fills the grid's width: cut columns get their texts' width from the
  // columns with room to spare, the rest keeps the chosen widths' proportions.
  void spreadColumns();
  // The shown columns, in their shares, made as wide together as room, each whole.
  void refill(int room);
  // A column with no chosen width shows its texts cut.
  bool cutsTexts();
  // The width a column needs to show its whole title.
  int titleWidth(int column) const;
  void updateSortIndicator();

  QPointer<DbQuery> query_;
  QueryModel* model_;
  bool multi_ = false;
  bool sortOnTitle_ = true;
  bool syncing_ = false;
  bool fitting_ = false;
  int lastWidth_ = -1;
  int lastViewportWidth_ = -1;
  bool shown_ = false;
  std::function<void(GridCell&)> drawHook_;
  QHash<QString, int> widths_;  // by field, kept across refreshes
  QSet<QString> hidden_;
  QSet<QString> names_;
  struct Measured {
    bool visible;
    int top, bottom, rows, width;
  };
  QHash<int, Measured> measured_;
};

// The record navigator.
class DbNavigator : public QWidget {
  Q_OBJECT
 public:
  enum Btn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
  Q_ENUM(Btn)

  explicit DbNavigator(QWidget* parent = nullptr);

  void setDataSource(DbQuery* query);
  DbQuery* dataSource() const { return query_; }
  void setVisibleButtons(const QList<Btn>& buttons);
  QToolButton* button(Btn b) const { return buttons_.value(b); }

  // Runs before every button's own action; returning false cancels it (the
  // window has handled the button itself).
  void setBeforeAction(std::function<bool(Btn)> hook) { before_ = std::move(hook); }
  // Asks before deleting (on by default).
  void setConfirmDelete(bool on) { confirmDelete_ = on; }

  // As if the user pressed the button.
  void BtnClick(Btn b);

 signals:
  void clicked(plat::DbNavigator::Btn button);  // after the navigator's own action

 private:
  void updateButtons();
  QPointer<DbQuery> query_;
  QHash<int, QToolButton*> buttons_;
  std::function<bool(Btn)> before_;
  bool confirmDelete_ = true;
  QList<QMetaObject::Connection> links_;
};

}  // namespace plat
