#pragma once
// A database connection and its transaction, over QtSql's QIBASE driver.
// Parameters are named as the connection definitions name them: Server, Port,
// Database, User_Name, Password, Protocol ("TCPIP" or "Local"), CharacterSet.
#include <QHash>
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
  void clearColumnCache() {  // after the schema changes
    columns_.clear();
    textLengths_.clear();
  }
  // Last ID handed out on this connection by a given generator (0 when none).
  qlonglong lastGeneratedId(const QString& generator) const;
  void noteGeneratedId(const QString& generator, qlonglong id);

 private:
  QString name_;
  QHash<QString, QString> params_;
  QHash<QString, QStringList> columns_;
  QHash<QString, QHash<QString, int>> textLengths_;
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

// Before a write: an Italian DbError naming the first column whose text is
// longer than the column holds, so that no driver truncation error is shown.
void CheckTextLengths(DbConnection& conn, const QString& table, const QStringList& columns,
                      const QVariantList& values);

// Checks that a table or column name that our own code splices into SQL is a
// plain identifier. Throws DbError otherwise.
const QString& CheckIdent(const QString& ident);

}  // namespace plat
