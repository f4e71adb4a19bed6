#pragma once
// What every grid and bar chart shares: sorting by a clicked title, the cell
// painter (deadlines, inactive records, product validity, stock, documents),
// column widths that follow the grid's width, and the hover hint of bar charts.
#include <QColor>
#include <QPixmap>
#include <QString>

#include "DbGrid.h"

class QAbstractBarSeries;
class QChartView;
class QLabel;
class QTableView;

// Ascending on the column's field, or descending when already ascending on
// it; then the first row. A grid does this on a title click by itself.
void OrderColumn(plat::DbQuery& SQLToOrder, const plat::DbGridColumn& Column);

// The cell painter: sets the cell's font colour and icon by the rules keyed on
// column titles, the grid's name and the row's values, then draws the cell.
// FNameDeadline: the column judged (may be empty); NullOrDeadlineOrBool:
// "NULL", "NOT NULL", "DEADLINE" or "BOOLEAN"; tbName: the table shown.
// A rule whose column is missing raises plat::DbError (the grid then draws
// the plain cell).
void ColorGrid(const QString& FNameDeadline, const QString& NullOrDeadlineOrBool, const QString& tbName,
               plat::GridCell& cell);
// Makes ColorGrid, with these texts, the grid's cell painter.
void SetColorGrid(plat::DbGrid* grid, const QString& FNameDeadline, const QString& NullOrDeadlineOrBool,
                  const QString& tbName);

// Scales every column by newSize / oldSize when they differ by more than 5
// pixels and the data set is open, then moves to the first row; the widths
// together make the scaled total to the pixel. A grid on screen that has just
// taken newSize has its columns fill its viewport exactly, each kept whole,
// however little it changed.
void FixDBGridColumnsWidth(plat::DbGrid* DBGrid, int oldSize, int newSize);
// Keeps the grid's columns in proportion whenever the grid is resized.
void KeepColumnsProportion(plat::DbGrid* DBGrid);

// Plain (not data-aware) grids: every shown column as wide as its widest cell
// or title, and the grid's spare width shared among them in proportion, so
// that no text is cut while the grid has room; when the texts need more than
// the grid's width it scrolls. A width set by hand or by the window itself
// (not by this fit) is kept once the grid is kept fitted.
void FitGridColumns(QTableView* grid);
// Fits the grid's columns now, whenever its rows change (after the events
// already queued) and whenever it is shown or resized.
void KeepGridColumnsFitted(QTableView* grid);

// Widens the shown columns not in kept whose cells or title are cut, in order,
// as far as the grid's spare width allows; never narrows a column.
void WidenCutColumns(QTableView* grid, const QList<int>& kept = {});

// Mouse at (X, Y) of the chart view: over the plotting area, shows in
// pnl_Hint the fieldToShow of SQLRif's row of the nearest bar, above the bar
// (shifted by incX, incY); elsewhere leaves the panel as it is.
void customShowChartHINT(QChartView* dbc, QAbstractBarSeries* serie, plat::DbQuery& SQLRif,
                         const QString& fieldToShow, QLabel* pnl_Hint, int X, int Y, int incX, int incY,
                         QWidget* FRM);

// A colour name ("clRed", "clWebOrange"), a hexadecimal $00BBGGRR or #RRGGBB
// text, or a decimal BGR number; an invalid colour (ok false) otherwise.
QColor StringToColor(const QString& text, bool* ok = nullptr);
// The pictures of the shared image list, 20 by 20: 0 warning, 1 tick,
// 2 green leaf, 3 orange leaf, 4 document, 5 document on yellow, 6 P,
// 7 T, 8 bee. A null picture for any other index.
QPixmap GridIcon(int index);
