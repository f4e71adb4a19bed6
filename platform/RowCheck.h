#pragma once
// Two people on one installation: a save must never overwrite what the other
// stored after the row was read. A writer holds the stored row in its own
// transaction (SELECT ... WITH LOCK, so that nobody changes it before the
// write) and compares it with the values its editor read; on a difference
// nothing is written and the user is told why.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "DbConnection.h"

namespace plat {

// The values of one row as an editor read them, by upper-case column name.
using RowValues = QVariantMap;

// The refusal: the row is no longer what the editor read. Its text is the
// whole message for the user (no "Errore " before it).
class RowChanged : public DbError {
 public:
  enum Kind { Changed, Deleted };
  enum Action { Saving, Deleting };
  RowChanged(Kind kind, Action action) : DbError(Text(kind, action)), kind_(kind), action_(action) {}
  Kind kind() const { return kind_; }
  Action action() const { return action_; }
  static QString Text(Kind kind, Action action);

 private:
  Kind kind_;
  Action action_;
};

// Whether a value read earlier is what the column holds now: a decimal
// compared at its scale (what the driver would store of it), other numbers
// by value, texts without trailing blanks and an empty text as no text.
bool SameStoredValue(const QVariant& read, const QVariant& stored, int scale = -1);

// In the caller's transaction on conn: the row whose keyColumn is key (and
// whose ACCOUNT is account, unless null) is held until that transaction ends
// and each column of read is compared with it. Throws RowChanged when one
// differs or the row is gone, DbError on a database error (a row another
// user holds uncommitted: after the lock wait).
void CheckRowUnchanged(DbConnection& conn, const QString& table, const QString& keyColumn, const QVariant& key,
                       const QVariant& account, const RowValues& read, RowChanged::Action action = RowChanged::Saving);

// The same for a data set's row, which may show a column through an
// expression of its own (a timestamp cast to its day): the row is held by its
// key, read again through the data set's statement (sql, bound by position
// with values; the key column is one of its columns) and compared where a
// column of fields, the data set's, is a column of the table.
void CheckDataSetRowUnchanged(DbConnection& conn, const QString& table, const QString& keyColumn,
                              const QVariant& key, const QVariant& account, const QString& sql,
                              const QVariantList& values, const QStringList& fields, const QVariantList& read,
                              RowChanged::Action action);

// The same for the rows that share one value of groupColumn (a document, a
// work over several days): each row of read carries its keyColumn; a row
// added or gone is a change too.
void CheckRowsUnchanged(DbConnection& conn, const QString& table, const QString& keyColumn,
                        const QString& groupColumn, const QVariant& group, const QVariant& account,
                        const QList<RowValues>& read, RowChanged::Action action = RowChanged::Saving);

// A check and its write in one transaction: the one open on the connection,
// or one begun here and committed by commit() (rolled back otherwise).
class CheckedWrite {
 public:
  explicit CheckedWrite(DbConnection& conn, DbTransaction* tr);
  ~CheckedWrite();
  CheckedWrite(const CheckedWrite&) = delete;
  CheckedWrite& operator=(const CheckedWrite&) = delete;
  void commit();

 private:
  DbTransaction own_;
  DbTransaction* tr_;
  bool mine_ = false;
};

}  // namespace plat
