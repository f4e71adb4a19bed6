#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

namespace testsupport {

QString CopyTemplate(const QTemporaryDir& dir, const QString& name, const QString& as) {
  const QString src = QDir(SOLVARTA_TEMPLATES).filePath(name);
  const QString dst = dir.filePath(as.isEmpty() ? name : as);
  if (!QFile::copy(src, dst)) throw std::runtime_error(("template mancante: " + src).toStdString());
  QFile::setPermissions(dst, QFile::ReadOwner | QFile::WriteOwner);
  return dst;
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

QStringList TabChain(QWidget* window, QWidget* first) {
  QStringList names;
  QWidget* w = first;
  for (int i = 0; i < 500; ++i) {
    const QString n = w->objectName();
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() && !n.isEmpty() &&
        !n.startsWith("qt_") && window->isAncestorOf(w))
      names << n;
    w = w->nextInFocusChain();
    if (w == first) break;
  }
  return names;
}

std::string Joined(const QStringList& names) { return names.join(' ').toStdString(); }

void CoreTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
  plat::SetMessages(&msgs);
  mainPath = CopyTemplate(dir, mainTemplate(), "main.fdb");
  data = std::make_unique<TMDBData>();
  MDBData = data.get();
  ConnectLocal(data->FDConnection, mainPath);
  cfp = std::make_unique<TMCFP>();
  MCFP = cfp.get();
  AccountUtente = 100;
}

void CoreTest::TearDown() {
  cfp.reset();
  data.reset();
  MDBData = nullptr;
  MCFP = nullptr;
  plat::SetMessages(nullptr);
}

}  // namespace testsupport
