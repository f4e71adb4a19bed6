#pragma once
// A database connection and its transaction, over QtSql's QIBASE driver.
// Parameters are named as the connection definitions name them: Server, Port,
// Database, User_Name, Password, Protocol ("TCPIP" or "Local"), CharacterSet.
#include <QHash>
#include <QList>
#include <QStringList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace plat {

// The error every data-layer operation raises; its text is the driver's.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& msg) : std::runtime_error(msg.toStdString()), text_(msg) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};

// What a column can hold, read from the database's catalogue.
struct ColumnSpec {
  enum Kind { Other, Text, Integer, Decimal, Float };
  Kind kind = Other;
  int chars = -1;       // Text: characters
  int precision = 0;    // Decimal: digits in all
  int scale = 0;        // Decimal: digits after the point
  qint64 maxUnits = 0;  // Integer, Decimal: the largest value, in units of its last decimal place
  qint64 minUnits = 0;  // the smallest
  bool single = false;  // Float: single precision
  bool isWholeOrDecimal() const { return kind == Integer || kind == Decimal; }
  // The limit in the user's words: "al massimo 240 caratteri",
  // "numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999".
  QString limitText() const;
};

// A value its column cannot hold, refused before it is written: the message
// names the field (the caller's caption, else the column) and its limit.
class ValueRangeError : public DbError {
 public:
  ValueRangeError(const QString& msg, const QString& column, const QString& field, const QString& reason = {})
      : DbError(msg), column_(column), field_(field), reason_(reason) {}
  const QString& column() const { return column_; }
  const QString& field() const { return field_; }
  // What the field cannot take, without its name: "accetta al massimo 60 caratteri (...)".
  const QString& reason() const { return reason_; }

 private:
  QString column_, field_, reason_;
};

// The refusal of a value: "Il campo <field> <reason>: nulla è stato salvato",
// field being the caption the person sees, else the column's name.
ValueRangeError RefusedValue(const QString& reason, const QString& column, const QString& field);

class DbConnection {
 public:
  explicit DbConnection(const QString& name);
  ~DbConnection();
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  const QString& name() const { return name_; }

  void setParam(const QString& key, const QString& value);  // empty value removes it
  QString param(const QString& key) const;
  const QHash<QString, QString>& params() const { return params_; }
  void clearParams();

  // Throws DbError with the driver's text when the database cannot be reached.
  void Connect();
  // Returns false and sets *error instead of throwing.
  bool TryConnect(QString* error);
  void Disconnect();
  bool Connected() const;

  // The engine's handle of the attachment, for CancelOperation (0 when none).
  unsigned engineHandle() const;

  // Whether the connection reaches an embedded file (no server, or Protocol Local).
  bool isEmbedded() const;
  QSqlDatabase db() const;

  // Columns of a table (upper case), cached per connection.
  const QStringList& tableColumns(const QString& table);
  // Characters each text column of a table holds (upper-case names), cached.
  const QHash<QString, int>& textColumnLengths(const QString& table);
  // What each column of a table holds (upper-case names), cached.
  const QHash<QString, ColumnSpec>& columnSpecs(const QString& table);
  void clearColumnCache() {  // after the schema changes
    columns_.clear();
    textLengths_.clear();
    specs_.clear();
  }
  // Last ID handed out on this connection by a given generator (0 when none).
  qlonglong lastGeneratedId(const QString& generator) const;
  void noteGeneratedId(const QString& generator, qlonglong id);

 private:
  QString name_;
  QHash<QString, QString> params_;
  QHash<QString, QStringList> columns_;
  QHash<QString, QHash<QString, int>> textLengths_;
  QHash<QString, QHash<QString, ColumnSpec>> specs_;
  QHash<QString, qlonglong> lastIds_;
};

// One transaction per connection, as the connection definitions have it.
class DbTransaction {
 public:
  explicit DbTransaction(DbConnection* conn) : conn_(conn) {}
  DbConnection* connection() const { return conn_; }
  bool Active() const { return active_; }
  void StartTransaction();
  void Commit();
  void Rollback();
  // Rolls back and starts again, so that the caller stays inside a transaction.
  void RollbackRetaining();
  // Called when the connection drops.
  void reset() { active_ = false; }

 private:
  DbConnection* conn_;
  bool active_ = false;
};

// Asks the engine to stop the statement running on an attachment (by its
// engineHandle()) with an error, from any thread: the thread running it gets
// a DbError at once instead of reading on.
void CancelOperation(unsigned engineHandle);

// Creates an empty Firebird database (UTF8) at a local path, or on a server
// when server is not empty. Throws DbError.
// forcedWrites false trades durability for speed (test templates).
void CreateFirebirdDatabase(const QString& path, const QString& server = {}, int port = 3050,
                            const QString& user = "SYSDBA", const QString& password = "masterkey",
                            bool forcedWrites = true);

// A value as its column stores it, checked before any write. Numbers are
// read as the figure written (a double by its shortest decimal text, never by
// its binary noise) and rounded half away from zero to the column's decimals:
// the rules of each window round amounts where they must, and a typed figure
// with more decimals than its column is refused before it gets here
// (ReadTypedText), so only computed figures reach this rounding. What comes back for a scaled column is the exact
// decimal text ("-12.3400"), to be bound through ExactDecimalMarker; a whole
// number comes back as a qlonglong. Throws ValueRangeError (named by label,
// else by column) for a number past the column's digits or range, a text that
// is not a number, a text longer than the column's characters.
QVariant ColumnValue(const ColumnSpec& spec, const QVariant& value, const QString& column,
                     const QString& label = {});
// The same check, for a statement that binds a scaled column's value as a
// number where it can: for a scaled column, a double the driver scales back to
// exactly the units ColumnValue's text states; that text itself when the
// figure is too large for this (its statement then casts, CastExactDecimals).
// Every other column: as ColumnValue.
QVariant ColumnNumber(const ColumnSpec& spec, const QVariant& value, const QString& column,
                      const QString& label = {});
// The marker of a value bound as an exact decimal text: the driver would
// convert a number through a double (and wrap one past its range).
inline constexpr const char* kExactDecimalMarker = "CAST(? AS VARCHAR(24))";
// Before a write of columns of table: every value checked and replaced by
// what its column stores (ColumnValue); captions by upper-case column name.
// For each value, whether it is an exact decimal text (kExactDecimalMarker).
QList<bool> CheckColumnValues(DbConnection& conn, const QString& table, const QStringList& columns,
                              QVariantList& values, const QHash<QString, QString>& captions = {});
// The same, for callers that bind the values themselves: only the check.
void CheckTextLengths(DbConnection& conn, const QString& table, const QStringList& columns,
                      const QVariantList& values);

// The parameters an INSERT, UPDATE or UPDATE OR INSERT writes whole into a
// column (":NAME" as a value of VALUES or as the right side of SET): where
// each stands in the statement's text. Empty for any other statement.
struct ParamTarget {
  QString param;   // upper case
  QString column;  // upper case
  qsizetype at = 0, length = 0;
};
struct WriteTargets {
  QString table;  // upper case; empty when the statement writes no row
  QList<ParamTarget> params;
};
WriteTargets ParseWriteTargets(const QString& sql);
// The statement with each target of a scaled column bound as an exact text.
QString CastExactDecimals(const QString& sql, const WriteTargets& targets,
                          const QHash<QString, ColumnSpec>& specs);

// Checks that a table or column name that our own code splices into SQL is a
// plain identifier. Throws DbError otherwise.
const QString& CheckIdent(const QString& ident);

// An attached database whose file is shorter than the pages its own inventory
// counts as used (a copy cut short): the sentence of a damaged file, empty for
// a sound one. Asks the engine without starting a transaction, so nothing of
// the database is written.
QString DamagedDatabaseText(DbConnection& c);

}  // namespace plat
