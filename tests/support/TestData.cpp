#include "TestData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace testsupport {

QString CopyTemplate(const QTemporaryDir& dir, const QString& name, const QString& as) {
  const QString src = QDir(SOLVARTA_TEMPLATES).filePath(name);
  const QString dst = dir.filePath(as.isEmpty() ? name : as);
  if (!QFile::copy(src, dst)) throw std::runtime_error(("template mancante: " + src).toStdString());
  QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
  return dst;
}

QString CopyForServer(const QTemporaryDir& dir, const QString& source, const QString& name) {
  QString folder = qEnvironmentVariable("SOLVARTA_TEST_FB_DIR");
  if (!QFileInfo(folder).isWritable()) {
    folder = dir.filePath("server");
    QDir().mkpath(folder);
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
  }
  const QString copy = folder + "/" + name + "-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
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
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
}

QVariant Scalar(plat::DbConnection& c, const QString& sql, const QVariantList& values) {
  QSqlQuery q(c.db());
  if (!q.prepare(sql)) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw plat::DbError(q.lastError().databaseText() + " / " + sql);
  return q.next() ? q.value(0) : QVariant();
}

}  // namespace testsupport
