#pragma once
// Runs SQL scripts written for isql: statements end with the terminator (";"
// unless "SET TERM" changes it, as scripts with triggers do). Stops at the
// first failing statement unless told to go on.
#include <QString>
#include <QStringList>

#include "DbConnection.h"

namespace plat {

// Splits a script into statements; comments are kept inside statements, SET
// TERM lines are consumed.
QStringList SplitSqlScript(const QString& script);

class DbScript {
 public:
  explicit DbScript(DbConnection* conn = nullptr, DbTransaction* trans = nullptr) : conn_(conn), trans_(trans) {}
  void setConnection(DbConnection* conn, DbTransaction* trans) { conn_ = conn; trans_ = trans; }
  // Each statement runs on its own (and is committed) unless the transaction
  // is active. Throws DbError with the failing statement's text.
  void ExecuteScript(const QString& script);
  void ExecuteFile(const QString& path);
  // Runs one statement; returns false and sets *error instead of throwing.
  bool ExecuteStatement(const QString& sql, QString* error);

 private:
  DbConnection* conn_;
  DbTransaction* trans_;
};

}  // namespace plat
