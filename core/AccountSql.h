#pragma once
// Statements on the main database for the session's account. The account is
// bound here, never by the caller, and a statement that does not name it is
// refused before it reaches the database: a forgotten condition would read or
// change another account's rows.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <utility>
#include <vector>

#include "AccountBind.h"
#include "DbConnection.h"

class QSqlQuery;

namespace plat {
class DbConnection;
class DbQuery;
class DbTransaction;
class ReadWatch;
}  // namespace plat

namespace accsql {

using Row = QVariantMap;

// Rows of a SELECT; column names as the statement gives them (upper case).
std::vector<Row> Rows(const QString& sql, const QVariantMap& params = {});
// First column of the first row; a null QVariant when there is no row.
QVariant Scalar(const QString& sql, const QVariantMap& params = {});
// Runs a statement that returns no rows; the rows it changed.
int Exec(const QString& sql, const QVariantMap& params = {});

// Opens afresh a query whose statement is already set, with the session's
// account bound again.
void Reopen(plat::DbQuery& q);
// Opens a data set whose statement is already set, unless it is open, with
// the session's account bound again (on an open one too, for its next Refresh).
void Open(plat::DbQuery& q);

// The same on another connection to the main database (a second user's work,
// which must not share the session's transaction).
std::vector<Row> Rows(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& sql,
                      const QVariantMap& params = {});
QVariant Scalar(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& sql, const QVariantMap& params = {});
int Exec(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& sql, const QVariantMap& params = {});

// The same on the main database of another account (a copy to an associated
// account): that account is bound instead of the session's.
std::vector<Row> Rows(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const QString& sql,
                      const QVariantMap& params = {});
QVariant Scalar(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const QString& sql,
                const QVariantMap& params = {});
int Exec(plat::DbConnection& conn, plat::DbTransaction& tr, int account, const QString& sql,
         const QVariantMap& params = {});

// A data set the caller keeps open (a grid, a report, a lookup) or reads by
// column position: the statement set on it (on the session's connection when
// it has none) with the account bound; the caller binds the rest and opens it.
void Prepare(plat::DbQuery& q, const QString& sql, const QVariantMap& params = {});
// The same for a given account, on the connection the query already has
// (panels and prints made for an account passed to them).
void Prepare(plat::DbQuery& q, int account, const QString& sql, const QVariantMap& params = {});

// The account's own row of the main database, written when missing; whether
// it was.
bool EnsureAccountRow(plat::DbConnection& conn, plat::DbTransaction& tr, int account);
// Holds the session account's own row until the current work ends, so a
// check-then-write of one account runs once at a time: another user's waits,
// then is refused. A missing row is written first, so there is one to hold.
void HoldAccountRow();
// The same for account's row, in tr on conn.
void HoldAccountRow(plat::DbConnection& conn, plat::DbTransaction& tr, int account);

// A statement on the session's connection read forward by column position,
// without a copy of every row, and run again with new values without being
// prepared again: for long lists and for one statement per line of an import.
// It is prepared at its first run, so that it runs in the transaction open
// then (the caller's work, not one of its own); it serves that one transaction.
// A value written whole into a column is checked first, as a data set's are
// (plat::ValueRangeError names the column). Its rows read on the interface
// thread are told to the read progress as a data set's are: next() may throw
// plat::ReadStopped, outside a transaction the caller holds open.
class Statement {
 public:
  explicit Statement(const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Runs with these values (every parameter but the account); the rows a
  // write changed.
  int run(const QVariantMap& params = {});
  // The same with the values by position: one for each name the statement
  // gives but the account, in the order the names first stand in it (a name
  // written twice takes one value). Bound straight to the driver's markers,
  // for a statement run for every line of a long import.
  int runPositional(const QVariantList& values);
  bool next();
  QVariant value(int column) const;
  // The names of the columns read, as the statement gives them.
  QStringList columnNames() const;
  // Off: the caller shows the read's progress itself (a list read a piece at
  // a time, the window answering between the pieces). From the next run.
  void setWatched(bool on) { watched_ = on; }

 private:
  QString sql_;
  std::unique_ptr<QSqlQuery> prepare(const QString& sql);
  QSet<QString> names_;
  QStringList order_;  // the names by first place, the account left out
  // For run by position: the value's index and the column it is written into.
  QList<std::pair<int, QString>> checked_;
  QList<QList<int>> markers_;  // each value's markers, as the driver numbers them
  QList<int> accountMarkers_;
  qsizetype markerCount_ = 0;
  QList<plat::ColumnSpec> checkedSpecs_;  // of checked_, read at the first run
  bool located_ = false;
  plat::WriteTargets targets_;
  // With every scaled column's value cast from its exact text, and, for a run
  // by position, as written, each such value bound as a number the driver
  // scales exactly (the engine then has nothing to convert).
  std::unique_ptr<QSqlQuery> cast_, plain_;
  QSqlQuery* q_ = nullptr;  // the one last run
  // The rows of the last run, while they are being read.
  void watch();
  std::unique_ptr<plat::ReadWatch> watch_;
  qint64 read_ = 0;
  bool watched_ = true;
};

}  // namespace accsql
