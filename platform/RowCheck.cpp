/*
 * Reads stored rows back under a lock and compares them with the values an editor read earlier,
 * throwing RowChanged on the first difference. The checks get their rows through readLocked, and
 * SameStoredValue then decides column by column. The lock lasts only as long as the transaction
 * open on the connection, so check and write must share one. CheckedWrite provides it: make it
 * first, then check, write and call commit(); a throw in between rolls back a transaction it
 * began.
 */
#include "RowCheck.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTime>
#include <cmath>

#include "LockWait.h"

namespace plat {

QString RowChanged::Text(Kind kind, Action action) {
  if (action == Saving)
    return kind == Changed ? QString::fromUtf8("Modifica non salvata: un altro utente ha cambiato questo record dopo che "
                                               "l'hai aperto.\r\nRiapri il record per leggere i dati aggiornati e "
                                               "ripeti la modifica.")
                           : QString::fromUtf8("Modifica non salvata: un altro utente ha cancellato questo record dopo "
                                               "che l'hai aperto.");
  return kind == Changed ? QString::fromUtf8("Cancellazione non eseguita: un altro utente ha cambiato questo record "
                                             "dopo che l'hai letto.\r\nRileggi il record e, se serve ancora, ripeti "
                                             "la cancellazione.")
                         : QString::fromUtf8("Il record era già stato cancellato da un altro utente.");
}

namespace {

// Drops blanks at the end only, since a fixed-length column comes back padded: "AB  " gives "AB",
// while " AB" keeps its leading blank.
QString textOf(const QVariant& v) {
  QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == ' ') --n;
  s.truncate(n);
  return s;
}

bool isText(const QVariant& v) { return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray; }

// An edit that holds no figure leaves an empty text in a number's field.
bool noValue(const QVariant& v) { return v.isNull() || (isText(v) && textOf(v).trimmed().isEmpty()); }

// With a scale both sides are rounded to it: at scale 2, "12,304" and 12.3 both become 1230 and
// are equal, while "12,31" becomes 1231 and differs. Text that is no number counts as a change,
// not as zero.
bool sameNumber(const QVariant& read, double stored, int scale) {
  bool ok = false;
  const double r = isText(read) ? textOf(read).trimmed().replace(',', '.').toDouble(&ok) : read.toDouble(&ok);
  if (!ok) return false;
  if (scale >= 0) {
    // As the driver stores a double in a scaled column: rounded to the scale.
    const double f = std::pow(10.0, scale);
    const double a = std::round(r * f), b = std::round(stored * f);
    // Up to about 9e15 a double holds whole numbers exactly, so == is exact; above that the
    // tolerance below decides.
    if (std::abs(a) < 9e15 && std::abs(b) < 9e15) return a == b;
  }
  // A FLOAT column keeps about seven digits of what was written.
  return std::abs(r - stored) <= 1e-6 * std::max({1.0, std::abs(r), std::abs(stored)});
}

// A quoted name is matched in its exact case, so callers pass upper case. A quote inside is
// doubled, or it would end the name.
QString quoted(const QString& column) { return '"' + QString(column).replace('"', "\"\"") + '"'; }

// A row held by another transaction (uncommitted, or committed after this
// transaction began) is the lock-wait sentence: the next try, in a new
// transaction, compares with what that user stored.
[[noreturn]] void fail(const QSqlError& e) {
  throw DbError(LockedRowText(e.databaseText().isEmpty() ? e.text() : e.databaseText()));
}

// columns[i] and scales[i] belong to rows[n][i + 1], because the key comes first; scale -1 means
// no fixed number of decimals.
struct Stored {
  QStringList columns;
  QList<int> scales;
  QList<QVariantList> rows;  // each: the key, then the columns
};

// With no columns the key is still selected, so a call can serve just to lock a row and learn
// whether it exists.
Stored readLocked(DbConnection& conn, const QString& table, const QString& keyColumn, const QString& whereColumn,
                  const QVariant& whereValue, const QVariant& account, const QStringList& columns) {
  QStringList select{quoted(keyColumn.toUpper())};
  for (const QString& c : columns) select << quoted(c);
  QString sql = "SELECT " + select.join(", ") + " FROM " + CheckIdent(table).toUpper() + " WHERE " +
                quoted(whereColumn.toUpper()) + " = ?";
  if (!account.isNull()) sql += " AND ACCOUNT = ?";
  sql += " WITH LOCK";
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  if (!q.prepare(sql)) fail(q.lastError());
  q.addBindValue(whereValue);
  if (!account.isNull()) q.addBindValue(account);
  if (!q.exec()) fail(q.lastError());
  Stored s;
  s.columns = columns;
  const QSqlRecord rec = q.record();
  for (int i = 1; i < rec.count(); ++i) {
    const QSqlField f = rec.field(i);
    // The driver gives a scaled column's decimals as its precision.
    s.scales << (f.metaType().id() == QMetaType::Double && f.precision() > 0 ? f.precision() : -1);
  }
  while (q.next()) {
    QVariantList row;
    for (int i = 0; i < rec.count(); ++i) row << q.value(i);
    s.rows << row;
  }
  // next() also returns false on an error. Unchecked, a lock conflict would look like a missing
  // row and be reported as deleted.
  if (q.lastError().isValid()) fail(q.lastError());
  q.finish();
  return s;
}

bool sameRow(const Stored& s, const QVariantList& stored, const RowValues& read) {
  for (int i = 0; i < s.columns.size(); ++i)
    if (!SameStoredValue(read.value(s.columns[i]), stored.value(i + 1), s.scales.value(i, -1))) return false;
  return true;
}

// The key is left out because readLocked selects it anyway. sameRow looks values up by these
// upper-case names, so the keys of read must be upper case already.
QStringList columnsOf(const RowValues& read, const QString& keyColumn) {
  QStringList cols;
  for (auto it = read.cbegin(); it != read.cend(); ++it)
    if (it.key().compare(keyColumn, Qt::CaseInsensitive) != 0) cols << it.key().toUpper();
  return cols;
}

}  // namespace

bool SameStoredValue(const QVariant& read, const QVariant& stored, int scale) {
  // The driver gives a null of the column's type: the type tells how to compare.
  const int type = stored.typeId();
  // Text goes before the null test because a null and an empty text are equal here.
  if (type == QMetaType::QString || type == QMetaType::QByteArray)
    return (read.isNull() ? QString() : textOf(read)) == (stored.isNull() ? QString() : textOf(stored));
  // A cleared number field equals a stored null but not a stored 0.
  if (noValue(read) || stored.isNull()) return noValue(read) && stored.isNull();
  switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
      return sameNumber(read, stored.toDouble(), scale);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return sameNumber(read, stored.toDouble(), 0);
    case QMetaType::QDate:
      return (read.typeId() == QMetaType::QDateTime ? read.toDateTime().date() : read.toDate()) == stored.toDate();
    case QMetaType::QDateTime:
      return (read.typeId() == QMetaType::QDate ? read.toDate().startOfDay() : read.toDateTime()) ==
             stored.toDateTime();
    case QMetaType::QTime:
      return read.toTime() == stored.toTime();
    case QMetaType::Bool:
      return read.toBool() == stored.toBool();
    default:
      return textOf(read) == textOf(stored);
  }
}

// keyColumn, with account when given, must single out one row: only the first row found is
// compared.
void CheckRowUnchanged(DbConnection& conn, const QString& table, const QString& keyColumn, const QVariant& key,
                       const QVariant& account, const RowValues& read, RowChanged::Action action) {
  const Stored s = readLocked(conn, table, keyColumn, keyColumn, key, account, columnsOf(read, keyColumn));
  if (s.rows.isEmpty()) throw RowChanged(RowChanged::Deleted, action);
  if (!sameRow(s, s.rows.first(), read)) throw RowChanged(RowChanged::Changed, action);
}

// Equal counts and a match for each stored key show that no row came or went: with keys 1, 2, 3
// read and 1, 2, 4 stored the counts agree, but 4 is not found. Losing some rows is reported as
// Changed, losing all as Deleted.
void CheckRowsUnchanged(DbConnection& conn, const QString& table, const QString& keyColumn,
                        const QString& groupColumn, const QVariant& group, const QVariant& account,
                        const QList<RowValues>& read, RowChanged::Action action) {
  QStringList cols;
  for (const RowValues& r : read)
    for (const QString& c : columnsOf(r, keyColumn))
      if (!cols.contains(c)) cols << c;
  const Stored s = readLocked(conn, table, keyColumn, groupColumn, group, account, cols);
  if (s.rows.isEmpty() && !read.isEmpty()) throw RowChanged(RowChanged::Deleted, action);
  QHash<qlonglong, const RowValues*> byKey;
  // Keys are compared as whole numbers, so keyColumn must hold integers. The map points into read
  // and copies nothing.
  for (const RowValues& r : read) byKey.insert(r.value(keyColumn.toUpper()).toLongLong(), &r);
  if (s.rows.size() != byKey.size()) throw RowChanged(RowChanged::Changed, action);
  for (const QVariantList& row : s.rows) {
    const RowValues* r = byKey.value(row.value(0).toLongLong());
    if (!r || !sameRow(s, row, *r)) throw RowChanged(RowChanged::Changed, action);
  }
}

void CheckDataSetRowUnchanged(DbConnection& conn, const QString& table, const QString& keyColumn,
                              const QVariant& key, const QVariant& account, const QString& sql,
                              const QVariantList& values, const QStringList& fields, const QVariantList& read,
                              RowChanged::Action action) {
  // Lock first, then read: nobody can change the row between the comparison below and the caller's
  // write.
  if (readLocked(conn, table, keyColumn, keyColumn, key, account, {}).rows.isEmpty())
    throw RowChanged(RowChanged::Deleted, action);
  const QStringList& tcols = conn.tableColumns(table);
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  // The placeholders inside sql come before the key's, so values are bound first and the key last.
  if (!q.prepare("SELECT * FROM (" + sql + ") WHERE " + quoted(keyColumn.toUpper()) + " = ?")) {
    // A statement the server cannot wrap: its table's columns as they are stored.
    RowValues byName;
    for (int i = 0; i < fields.size(); ++i)
      if (tcols.contains(fields[i].toUpper())) byName.insert(fields[i].toUpper(), read.value(i));
    byName.remove("ACCOUNT");
    CheckRowUnchanged(conn, table, keyColumn, key, account, byName, action);
    return;
  }
  for (const QVariant& v : values) q.addBindValue(v);
  q.addBindValue(key);
  if (!q.exec()) fail(q.lastError());
  const QSqlRecord rec = q.record();
  // Moved out of the data set's own rows by that change: changed all the same.
  if (!q.next() || rec.count() != fields.size()) throw RowChanged(RowChanged::Changed, action);
  for (int i = 0; i < fields.size(); ++i) {
    const QString f = fields[i].toUpper();
    // A computed column has no counterpart in the table and may change while this row does not, so
    // it is not compared.
    if (f == "ACCOUNT" || !tcols.contains(f)) continue;
    const QSqlField sf = rec.field(i);
    const int scale = sf.metaType().id() == QMetaType::Double && sf.precision() > 0 ? sf.precision() : -1;
    if (!SameStoredValue(read.value(i), q.value(i), scale)) throw RowChanged(RowChanged::Changed, action);
  }
}

// If the transaction is already active this object only joins it: mine_ stays false, and commit or
// rollback is left to whoever began it.
CheckedWrite::CheckedWrite(DbConnection& conn, DbTransaction* tr) : own_(&conn), tr_(tr ? tr : &own_) {
  if (tr_->Active()) return;
  tr_->StartTransaction();
  mine_ = true;
}

CheckedWrite::~CheckedWrite() {
  if (!mine_) return;
  // The destructor may run while RowChanged unwinds the stack; a second exception leaving it would
  // end the program.
  try {
    tr_->Rollback();
  } catch (...) {
  }
}

void CheckedWrite::commit() {
  if (!mine_) return;
  // Cleared before Commit, so the destructor attempts no rollback afterwards, even when Commit
  // throws.
  mine_ = false;
  tr_->Commit();
}

}  // namespace plat
