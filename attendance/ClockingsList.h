#pragma once
// The clockings tab's list: the period's clockings read plainly, their names
// and colours looked up in the account's small tables read once, each row kept
// compact and each cell's text and colour made only when the view asks for it.
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <climits>
#include <memory>
#include <vector>

#include "AttendanceData.h"
#include "SortedRowsModel.h"

namespace accsql {
class Statement;
}
namespace plat {
class ReadWatch;
}

namespace att {

struct ClockingRow {
  static constexpr int kNull = INT_MIN;
  QDate day;  // DATA_EVENTO
  QTime time;
  QDateTime worked;  // DATA_LAVORAZIONE: imported into hours or work
  QString note;
  int id = 0;
  int user = 0;
  int kind = 0;  // TIPO_EVENTO
  int company = kNull, place = kNull, work = kNull, persons = kNull;
  int person = -1;  // the name shown for the user: index into ClockingNames::people
  bool cancelled = false;
  bool automatic = false;  // with a position: "AUT", else "MAN"
};

// The account's names the rows point to.
struct ClockingNames {
  struct Company {
    QString name;
    QColor colour;  // as the company columns paint it
  };
  QHash<int, Company> companies;
  QHash<int, QString> events, places, works, wherePlace;  // wherePlace: firms owning an estate of the place
  QStringList people;
};

// The list's one statement on the clockings: no join, the names come from the
// small tables read apart.
struct ClockingsQuery {
  QString sql;
  QVariantMap params;  // all but the account
};
ClockingsQuery ClockingsStatement(const EventsFilter& f);

// The clockings of the filter, in the list's order: employees newest day
// first, then by company, person and newest time; contractors by person,
// newest first. The same rows as the statement of PrepareEventsList.
struct Clockings {
  std::vector<ClockingRow> rows;
  ClockingNames names;
};
Clockings LoadClockings(const EventsFilter& f);

// Reads them a piece at a time (see ListPieces): the employees' by whole
// days, latest first; the contractors' whole at the first piece.
class ClockingsReader {
 public:
  // Reads the names and runs the statement. watched: its read shows its
  // progress by itself (off when the caller shows it).
  explicit ClockingsReader(const EventsFilter& f, bool watched = true);
  ~ClockingsReader();
  ClockingsReader(const ClockingsReader&) = delete;
  ClockingsReader& operator=(const ClockingsReader&) = delete;
  const ClockingNames& names() const { return names_; }
  bool read(std::vector<ClockingRow>& out, int ms = -1, plat::ReadWatch* watch = nullptr, int leastRows = 0);

  // Who a clocking's user is: employees through each operator of the app
  // user (each a row of its own), contractors through their firm.
  struct Who {
    int person = -1;
    int company = ClockingRow::kNull;
    int operatorId = ClockingRow::kNull;
  };

 private:
  void take(std::vector<ClockingRow>& into);
  void handOver(std::vector<ClockingRow>& out);

  EventsFilter f_;
  ClockingNames names_;
  QHash<int, std::vector<Who>> users_;
  QHash<QString, QString> notes_;  // the same note shared by the rows that repeat it
  std::unique_ptr<accsql::Statement> q_;
  std::vector<ClockingRow> held_;  // the day being read
  QDate heldDay_;
  qint64 read_ = 0;
};

class ClockingsModel : public plat::SortedRowsModel {
  Q_OBJECT
 public:
  explicit ClockingsModel(QObject* parent = nullptr);

  void setEmployees(bool on);
  // The rows listed anew, in the order last chosen by sort(); the column
  // chosen is kept.
  void setRows(Clockings list);
  // Rows read after the others, listed after them: the list's own order, or
  // the one chosen, kept.
  void appendRows(std::vector<ClockingRow> more);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  // First column: the "imported" icon, Qt::UserRole its number, Qt::UserRole + 1 the ID.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // sort(): by the value behind the cell (dates, times, numbers, names), an empty
  // value first; equal values keep their order.

 private:
  enum Field { fImp, fCompany, fPerson, fWhere, fPlace, fWork, fDate, fTime, fKind, fSource, fPersons, fWorked, fNote };
  QString text(const ClockingRow& r, Field f) const;
  const QString* name(const ClockingRow& r, Field f) const;  // nullptr: no value
  // The text colour of a cell: the employees' events grid colours the work
  // type as well; the contractors' grid does not.
  QColor dbgEventiDrawColumnCell(const ClockingRow& r, Field f) const;
  QColor dbgTerziDrawColumnCell(const ClockingRow& r, Field f) const;
  void applySort() override;

  std::vector<ClockingRow> rows_;
  ClockingNames names_;
  std::vector<Field> fields_;
  bool employees_ = true;
};

}  // namespace att
