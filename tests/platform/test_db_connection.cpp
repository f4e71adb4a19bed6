// An EINTR left in errno by a system call a signal interrupted earlier (the
// event loop's poll when the desktop session ends) must not stall the
// engine's attach or detach: the engine retries its shared files' fstat()
// for as long as errno says EINTR.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>

#include "DbConnection.h"

namespace {

const char* kChildDb = "SOLVARTA_STALE_EINTR_DB";

TEST(DbConnectionInterrupt, AStaleInterruptStallsNeitherAttachNorDetach) {
  if (qEnvironmentVariableIsSet(kChildDb)) {
    // The child: a fresh process, so the attach opens the engine's shared files.
    plat::DbConnection c("stale-eintr");
    c.setParam("Database", qEnvironmentVariable(kChildDb));
    c.setParam("Protocol", "Local");
    errno = EINTR;
    c.Connect();
    QSqlQuery q(c.db());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM MON$ATTACHMENTS") && q.next());
    q.finish();
    errno = EINTR;
    c.Disconnect();
    std::puts("DETACHED");
    return;
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString db = dir.filePath("eintr.fdb");
  plat::CreateFirebirdDatabase(db, {}, 3050, "SYSDBA", "masterkey", false);
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kChildDb, db);
  env.remove("GTEST_TOTAL_SHARDS");
  env.remove("GTEST_SHARD_INDEX");
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=DbConnectionInterrupt.AStaleInterruptStallsNeitherAttachNorDetach"});
  ASSERT_TRUE(child.waitForStarted(10000));
  const bool ended = child.waitForFinished(30000);
  if (!ended) {
    child.kill();
    child.waitForFinished(5000);
  }
  const QByteArray out = child.readAllStandardOutput();
  ASSERT_TRUE(ended) << "the child spun in the engine\n" << out.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString() << child.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("DETACHED")) << out.toStdString();
}

}  // namespace
