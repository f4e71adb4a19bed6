#pragma once
// The program's editors, each registered by its subsystem: the name a person
// calls it by, the rows one of its records writes, how the program opens it on
// a stored record and on a new one, what a person presses to save and to
// delete, and the column each control a person types in holds. Checks of the
// whole program walk this list, so an editor joins them by being registered.
//
// Buttons are named by objectName, a child of a child as "parent/child"
// ("DBNavTipoLavo/nbEdit").
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

namespace editors {

// The rows of one record in a table: those whose column `key` holds the
// record's key (its row id, or a group such as RAGGRUPPAMENTO), or, with
// `from`, that column of the record's own row.
struct Rows {
  QString table;
  QString key = "ID";
  QString from{};
};

// A column a save writes even when nothing was changed, and why.
struct Stamp {
  QString table, column, reason;
};

// A control a person types in that no field link ties to its column: the
// column it holds ("TABLE.COLUMN"), or, with no column, why it holds none.
// `row` picks, by a condition, the one row of the record that holds it.
struct Control {
  QString name;
  QString column;
  QString reason{};
  QString row{};
};

struct Editor {
  QString name;         // as a person calls it
  QString window;       // the editor's class
  QStringList modules{};  // the module factories and openers that reach it
  // The first: the record's own rows. None for a window that stores nothing.
  QList<Rows> writes{};
  // The account's records it edits, as a condition on the first table's
  // columns ("" for every row).
  QString records{};
  QList<Stamp> stamps{};
  // The window a person starts from, opened as the program opens it on a
  // stored record: the editor itself, or a list on the record's row from
  // which `edit` opens the editor. Owned by the caller.
  std::function<QWidget*(QWidget* owner, const QVariant& key)> open{};
  // Pressed in the opened window: it opens the editor, or starts editing in
  // the window itself; "" when the window is the editor as it opens.
  QString edit{};
  QString save{};  // pressed in the editor
  QString remove{};  // pressed to delete the record; "" when it has no delete
  bool removeInEditor = false;  // remove is in the editor, not in the opened window
  QString note{};  // the note an unchanged save may change ("" none)
  // A new record: the window opened for it and what is pressed there to
  // open the editor ("" when it is the editor). Null: no new records here.
  std::function<QWidget*(QWidget* owner)> openNew{};
  QString insert{};
  QList<Control> controls{};
};

// A second entry of the same name replaces the first.
void RegisterEditor(Editor e);
const QList<Editor>& Editors();

// The shared query read again and placed on the row whose keyColumn is key,
// as a list does before its editor opens; false when the row is not there.
bool LocateShared(const QString& query, const QVariant& key, const QString& keyColumn = "ID");

// The page (by objectName) brought forward in its tab widget, as a person
// clicks its tab; false when the window has no such page.
bool ShowPage(QWidget* window, const QString& page);

// A list's period starting on day, picked in the window's date picker as a
// person picks it in the calendar; false when there is no such picker.
bool PickDate(QWidget* window, const QString& picker, const QDate& day);

// The row of the record chosen in the window's grid as a person clicks it;
// false when the grid does not list it.
bool ChooseRow(QWidget* window, const QString& grid, const QVariant& key, const QString& keyColumn = "ID");

// A column of one of the account's rows (null when there is no such row).
QVariant ValueOf(const QString& table, const QString& column, const QVariant& key, const QString& keyColumn = "ID");

// A window with one button, "btApri", that runs open: how a person reaches an
// editor the program opens by module on a row another window has located.
QWidget* Opener(QWidget* owner, std::function<void(QWidget* owner)> open);

// The control named by a path of objectNames ("DBNavTipoLavo/nbEdit") in window.
QWidget* FindPath(QWidget* window, const QString& path);

// What a person reads as a control's name: the label whose buddy it is, or
// the label just before it on its line (or above it in its column).
QString CaptionOf(const QWidget* control);

}  // namespace editors
