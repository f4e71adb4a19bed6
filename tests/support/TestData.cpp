/*
 * Gives tests their own database files and small helpers to fill and query them. Templates are
 * copied, then opened in the embedded engine or placed where a local server can reach them.
 * Statements go through Qt's SQL classes and throw DbError with the engine's text and the SQL,
 * while the plan is asked of the Firebird client API directly.
 */
#include "TestData.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace testsupport {

QString CopyTemplate(const QTemporaryDir& dir, const QString& name, const QString& as) {
  const QString src = QDir(SOLVARTA_TEMPLATES).filePath(name);
  const QString dst = dir.filePath(as.isEmpty() ? name : as);
  // QFile::copy does not overwrite, so a second copy in the same dir needs another name through
  // `as`, or this throws.
  if (!QFile::copy(src, dst)) throw std::runtime_error(("template mancante: " + src).toStdString());
  // The copy inherits the template's permissions, which may be read-only.
  QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
  return dst;
}

QString CopyForServer(const QTemporaryDir& dir, const QString& source, const QString& name) {
  QString folder = qEnvironmentVariable("SOLVARTA_TEST_FB_DIR");
  // An unset variable gives an empty path, which is not writable, so the fallback applies.
  if (!QFileInfo(folder).isWritable()) {
    folder = dir.filePath("server");
    QDir().mkpath(folder);
    // The parent is opened too: the server's user must pass through it to reach the folder.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
  }
  const QString copy = folder + "/" + name + "-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
  // Clears a leftover of an earlier process with the same id, which would make the copy fail.
  QFile::remove(copy);
  if (!QFile::copy(source, copy)) return {};
  QFile::setPermissions(copy, QFileDevice::Permissions(0x6666));
  return copy;
}

void ConnectLocal(plat::DbConnection& c, const QString& path) {
  c.setParam("Database", path);
  c.setParam("Protocol", "Local");
  c.setParam("Server", "");
  c.Connect();
}

void Exec(plat::DbConnection& c, const QString& sql, const QVariantList& values) {
  QSqlQuery q(c.db());
  if (!q.prepare(sql)) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
  // Values bind by position, in the order of the placeholders.
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
}

QVariant Scalar(plat::DbConnection& c, const QString& sql, const QVariantList& values) {
  QSqlQuery q(c.db());
  if (!q.prepare(sql)) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
  // No row gives an invalid QVariant; otherwise the first column of the first row.
  return q.next() ? q.value(0) : QVariant();
}

QString PlanOf(plat::DbConnection& conn, QString sql) {
  // The API takes positional markers: "ID = :ID" becomes "ID = ?". Names must be capitals and
  // underscores.
  sql.replace(QRegularExpression(":[A-Z_]+"), "?");
  const QByteArray text = sql.toUtf8();
  ISC_STATUS_ARRAY st{};
  isc_db_handle db = conn.engineHandle();
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  QString plan;
  // These calls return zero on success, hence the negations.
  if (!isc_start_transaction(st, &tr, 1, &db, 0, nullptr)) {
    if (!isc_dsql_allocate_statement(st, &db, &stmt) &&
        !isc_dsql_prepare(st, &tr, &stmt, 0, text.constData(), SQL_DIALECT_V6, nullptr)) {
      const char item = isc_info_sql_get_plan;
      char buf[4096] = {};
      if (!isc_dsql_sql_info(st, &stmt, 1, &item, sizeof buf, buf) && buf[0] == isc_info_sql_get_plan) {
        // The reply is one item byte, a two-byte length, then the text from byte 3.
        const int len = isc_vax_integer(buf + 1, 2);
        plan = QString::fromUtf8(buf + 3, len).simplified();
      }
      isc_dsql_free_statement(st, &stmt, DSQL_drop);
    }
    // The statement is prepared but not executed, so there is nothing to commit.
    isc_rollback_transaction(st, &tr);
  }
  return plan;
}

}  // namespace testsupport
