#pragma once
// The hours editor's list: the period's rows kept compact as read, their
// texts and colours made only when the view asks for a cell.
#include <QAbstractTableModel>
#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <QHash>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "OreData.h"
#include "SortedRowsModel.h"

namespace accsql {
class Statement;
}
namespace plat {
class ReadWatch;
}

namespace ore {

// One listed row. A null number is kNull (NaN for amounts); a null time or
// date is invalid; a null text is a null QString.
struct HoursRow {
  static constexpr int kNull = std::numeric_limits<int>::min();
  int id = 0;
  int tipoLavo = kNull, operatori = kNull, chi = kNull, azCheEsegue = kNull, azienda = kNull;
  QDate data;
  QTime oreTot, in, out, in2, out2, in3, out3;
  double costoGG = qQNaN(), retrGG = qQNaN(), costoOra = qQNaN(), retrOra = qQNaN();
  // Repeated texts share one copy across rows.
  QString nome, note, allTot, gruppo, luoghiIds, poderiIds, appezzamentiIds, azNome, luoghi;
  // Whether its person (operator, or contractor firm) is there to list it by:
  // a row without one still counts in the period's totals.
  bool listed = true;
  // The crew's day as the totals sum it: minutes, and the two amounts in
  // hundredths as stored (none counts 0).
  int allMinutes = 0;
  qint64 allFirst = 0, allSecond = 0;
};

// The rows of HoursListStatement, read forward on the session's connection.
std::vector<HoursRow> LoadHoursRows(const HoursFilter& f, bool everyRow = false);

// The same rows a piece at a time, each piece whole days in the list's
// order: a list shows its latest days while the older ones are read.
class HoursReader {
 public:
  // Runs the statement. watched: its read shows its progress by itself
  // (off when the caller reads it a piece at a time between the window's events).
  explicit HoursReader(const HoursFilter& f, bool everyRow = false, bool watched = true);
  ~HoursReader();
  HoursReader(const HoursReader&) = delete;
  HoursReader& operator=(const HoursReader&) = delete;
  // Appends to out the days read in about ms milliseconds, at least one day
  // and leastRows rows (a negative ms: every row left), each row ticked on
  // watch when given; whether the last row is in.
  bool read(std::vector<HoursRow>& out, int ms = -1, plat::ReadWatch* watch = nullptr, int leastRows = 0);
  bool done() const { return !q_; }
  qint64 rowsRead() const { return read_; }

 private:
  HoursRow take();
  void handDay(std::vector<HoursRow>& out);

  std::unique_ptr<accsql::Statement> q_;
  bool contractors_ = false;
  QHash<QString, QString> pool_;  // repeated texts share one copy
  std::vector<int> at_;           // the statement's column of each value
  std::vector<HoursRow> day_;     // the day being read
  qint64 read_ = 0;
};

// The order within each day of rows read by day, latest day first: an
// employee's by operator (none first), then the latest entry first (none
// last); a contractor's by row. Equal rows keep their order.
void OrderWithinDays(std::vector<HoursRow>& rows, bool contractors);

// Whether a row read for a wider filter is one f asks for: its person, days,
// kind and, with origin, its origin.
bool Matches(const HoursRow& r, const HoursFilter& f, bool origin);
// What is read for a filter: its person and period. Kind and origin are
// applied to the rows held, and a narrower person or period too (Holds).
HoursFilter ReadFilter(const HoursFilter& f);
// Whether the rows read for `held` (a ReadFilter) hold every row of `wanted`.
bool Holds(const HoursFilter& held, const HoursFilter& wanted);
// The period's totals of the rows f asks for, whatever their origin and
// whether listed or not, as summed by LoadHoursTotals.
HoursTotals TotalsOf(const std::vector<HoursRow>& rows, const HoursFilter& f);

// The listed row by its table's column names (ORE_OPERATORI, or LAVORAZIONI
// for contractors): what the editor shows of it, as its save compares it
// with the stored row.
QVariantMap ShownColumns(const HoursRow& r, bool contractors);

// The value behind a listed column, as the hours lists sort it.
enum class HoursKey { Text, Date, OreGG, In, Out, In2, Out2, In3, Out3, Costo, Retri, Persone, AllTot };

// Sorts `order` (view row -> index in rows) by the key: a text, as `text`
// makes it, in the language's order, any other by its value (an "h:mm" of
// all persons by its minutes); an empty value first, equal values keep
// their order.
void SortHoursRows(const std::vector<HoursRow>& rows, std::vector<int>& order, HoursKey key,
                   const std::function<QString(const HoursRow&)>& text, Qt::SortOrder sortOrder);

using SortedRowsModel = plat::SortedRowsModel;

// Rows of hours held as read, those a filter lets through listed in the
// order last chosen by sort(). A list read a piece at a time appends each
// piece as it comes.
class HeldHoursModel : public SortedRowsModel {
 public:
  using SortedRowsModel::SortedRowsModel;

  // Every row held anew, each listed.
  void setRows(std::vector<HoursRow> rows);
  // Of the rows held, those keep lets through are listed, in the same order.
  void setShown(const std::function<bool(const HoursRow&)>& keep);
  // Rows read after the others, held and those keep lets through listed
  // after the listed ones: the list's own order, or the one chosen, kept.
  void appendRows(std::vector<HoursRow> more, const std::function<bool(const HoursRow&)>& keep);
  // Every row held, listed or not.
  const std::vector<HoursRow>& rows() const { return rows_; }
  const HoursRow* rowAt(int viewRow) const;  // nullptr when not listed
  int rowOfId(int id) const;                 // -1 when not listed
  int rowCount(const QModelIndex& parent = {}) const override;

 protected:
  std::vector<HoursRow> rows_;
};

class HoursListModel : public HeldHoursModel {
  Q_OBJECT
 public:
  enum Col { cChi, cData, cTipo, cOreGG, cCheck, cIn, cOut, cIn2, cOut2, cIn3, cOut3, cCosto, cRetri, cPersone, cOreTot };
  static constexpr int kColumns = cOreTot + 1;

  explicit HoursListModel(QObject* parent = nullptr);

  // Contractors: the first title reads "Terzista" and every row's kind LAV.
  void setContractors(bool on);
  // With details the kind, hours and origin cells take their warning colours
  // (hours under lower or over upper); without, every cell is white.
  void setMarks(bool details, int lower, int upper);

  int columnCount(const QModelIndex& parent = {}) const override;
  // Qt::UserRole: the cell's colour name ("" for the default).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
  // sort(): by the value behind the cell (dates, times, amounts, counts), an
  // empty value first; equal values keep their order.

  QString text(const HoursRow& r, int col) const;
  QString colour(const HoursRow& r, int col) const;

 private:
  void applySort() override;

  bool contractors_ = false;
  bool details_ = false;
  int lower_ = 0, upper_ = 0;
  QLocale it_{QLocale::Italian};
};

}  // namespace ore
