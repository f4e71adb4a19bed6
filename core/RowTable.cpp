/*
 * Holds the parts of the table layer that need no row type: converting values, asking the
 * catalogue about columns, and choosing the database and account a statement runs on. Table's
 * templates call these around each read and write: Scales and FromStored on the way in, Check and
 * NextId on the way out. An On without a connection means the session's main database, and one
 * without an account means the session's account.
 */
#include "RowTable.h"

#include <QMetaType>
#include <limits>
#include <QSqlError>
#include <QSqlQuery>

#include "AtomicWork.h"
#include "DBData.h"
#include "LockWait.h"
#include "Session.h"
#include "TypedValue.h"

namespace rowtable {

QVariant TypedNull(Kind k) {
  switch (k) {
    case Kind::Integer: return QVariant(QMetaType::fromType<int>());
    case Kind::Number: return QVariant(QMetaType::fromType<double>());
    case Kind::Text: return QVariant(QMetaType::fromType<QString>());
    case Kind::Date: return QVariant(QMetaType::fromType<QDate>());
    case Kind::Time: return QVariant(QMetaType::fromType<QTime>());
    case Kind::Timestamp: return QVariant(QMetaType::fromType<QDateTime>());
  }
  return {};
}

QVariant FromStored(const QVariant& v, int scale) {
  if (scale < 0 || v.isNull() || v.typeId() != QMetaType::Double) return v;
  // Goes through decimal text to get the nearest double: with scale 2, 12.300000000000001 becomes
  // "12.30" and then 12.3.
  return QString::number(v.toDouble(), 'f', scale).toDouble();
}

Work::Work(const On& on) {
  // With a caller's connection work_ stays null, so commit() and the destructor do nothing and the
  // caller's transaction decides.
  if (!on.conn) work_ = new AtomicWork;
}

Work::~Work() { delete work_; }

void Work::commit() {
  if (work_) work_->commit();
}

namespace detail {

plat::DbConnection& ConnectionOf(const On& on) { return on.conn ? *on.conn : MDBData->FDConnection; }

static int AccountOf(const On& on) { return on.account ? on.account : AccountUtente; }

// A generator is no account's data: asked of the database directly.
qlonglong NextId(const On& on, const QString& generator) {
  QSqlQuery q(ConnectionOf(on).db());
  // A generator's step is not undone by a rollback, so a failed insert leaves a gap in the
  // numbers.
  if (!q.exec("SELECT GEN_ID(" + plat::CheckIdent(generator) + ", 1) FROM RDB$DATABASE") || !q.next()) {
    const QSqlError e = q.lastError();
    throw plat::DbError(plat::LockedRowText(e.databaseText().isEmpty() ? e.text() : e.databaseText()));
  }
  return q.value(0).toLongLong();
}

QVariant FromText(const QVariant& v, QMetaType to, const QString& column, const QString& caption) {
  const QString t = v.toString().trimmed();
  if (t.isEmpty()) return QVariant(to);
  // As a program writes it first; an int through a wider one, which the
  // plain conversion would wrap.
  const bool narrow = to.id() == QMetaType::Int;
  // The order matters: "1.234" for a double converts here as 1.234 and never reaches the typed
  // reading, while "12,5" fails here and goes on to it. For an int, "3000000000" fits the wider
  // type but not the range, so it goes on too.
  QVariant c(t);
  if (c.convert(narrow ? QMetaType::fromType<qlonglong>() : to) &&
      (!narrow || (c.toLongLong() >= std::numeric_limits<int>::min() && c.toLongLong() <= std::numeric_limits<int>::max())))
    return narrow ? QVariant(int(c.toLongLong())) : c;
  const plat::TypedText r = plat::ReadTypedText(t, to.id(), {});
  if (!r.refusal.isEmpty()) throw plat::RefusedValue(r.refusal, column, caption);
  return r.value;
}

void Check(plat::DbConnection& conn, const QString& table, const QString& column, const QVariant& value,
           const QString& caption) {
  // Called only for its throw; the converted value is dropped.
  plat::ColumnValue(conn.columnSpecs(table).value(column), value, column, caption);
}

// The schema's catalogue: no account to filter on.
QList<bool> Defaulted(plat::DbConnection& conn, const QString& table, const QStringList& columns) {
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  q.prepare(
      "SELECT TRIM(rf.RDB$FIELD_NAME), IIF(rf.RDB$DEFAULT_SOURCE IS NULL AND f.RDB$DEFAULT_SOURCE IS NULL"
      " AND rf.RDB$IDENTITY_TYPE IS NULL AND f.RDB$COMPUTED_BLR IS NULL, 0, 1)"
      " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
      " WHERE rf.RDB$RELATION_NAME = ?");
  q.addBindValue(table.toUpper());
  if (!q.exec()) throw plat::DbError(q.lastError().databaseText());
  // True for a column that the engine would leave null when omitted. One missing from the
  // catalogue falls to false below and is reported as defaulted, so Inserter binds it even when
  // null.
  QHash<QString, bool> plain;
  while (q.next()) plain.insert(q.value(0).toString(), q.value(1).toInt() == 0);
  QList<bool> out;
  for (const QString& c : columns) out << !plain.value(c.toUpper(), false);
  return out;
}

QList<int> Scales(plat::DbConnection& conn, const QString& table, const QStringList& columns) {
  const QHash<QString, plat::ColumnSpec>& specs = conn.columnSpecs(table);
  QList<int> out;
  for (const QString& c : columns) {
    const plat::ColumnSpec s = specs.value(c);
    // Kept in step with columns, one entry each, because Table::read picks the scale by position;
    // -1 makes FromStored return the value untouched.
    out << (s.kind == plat::ColumnSpec::Decimal && s.scale > 0 ? s.scale : -1);
  }
  return out;
}

[[noreturn]] void UnknownColumn(const QString& table, const QString& column) {
  throw plat::DbError("Colonna sconosciuta in " + table + ": " + column);
}

}  // namespace detail

std::vector<accsql::Row> Rows(const On& on, const QString& sql, const QVariantMap& params) {
  if (!on.conn && !on.account) return accsql::Rows(sql, params);
  if (!on.conn) return accsql::Rows(MDBData->FDConnection, MDBData->FDTransaction, on.account, sql, params);
  // A caller's connection must come with its transaction, as tr is dereferenced here.
  return accsql::Rows(*on.conn, *on.tr, detail::AccountOf(on), sql, params);
}

int Exec(const On& on, const QString& sql, const QVariantMap& params) {
  if (!on.conn && !on.account) return accsql::Exec(sql, params);
  if (!on.conn) return accsql::Exec(MDBData->FDConnection, MDBData->FDTransaction, on.account, sql, params);
  return accsql::Exec(*on.conn, *on.tr, detail::AccountOf(on), sql, params);
}

int TextLength(const On& on, const QString& table, const QString& column) {
  return detail::ConnectionOf(on).textColumnLengths(table).value(column.toUpper(), -1);
}

QString Fitted(const On& on, const QString& table, const QString& column, const QString& text) {
  const int max = TextLength(on, table, column);
  // size() counts UTF-16 units, never fewer than the characters, so a text within max by this
  // measure surely fits.
  if (max < 0 || text.size() <= max) return text;
  // The column counts characters: a pair of surrogates is one, never split.
  qsizetype at = 0;
  // With max 2, a letter, a surrogate pair and another letter (4 units) move at to 1 and then 3,
  // keeping the letter and the whole pair.
  for (int n = 0; n < max && at < text.size(); ++n)
    at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
  return text.left(at);
}

}  // namespace rowtable
