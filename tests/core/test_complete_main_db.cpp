// A main database made by an earlier build gets the tables and columns added
// since, keeping its rows.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "DbConnection.h"
#include "Schema.h"
#include "TestData.h"

namespace {

int Count(plat::DbConnection& c, const QString& sql) {
  QSqlQuery q(c.db());
  return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

void Exec(plat::DbConnection& c, const QString& sql) {
  QSqlQuery q(c.db());
  ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

}  // namespace

TEST(CompleteMainDb, AnOlderDatabaseGetsWhatWasAddedAndKeepsItsRows) {
  QTemporaryDir dir;
  plat::DbConnection c("complete_main_db");
  testsupport::ConnectLocal(c, testsupport::CopyTemplate(dir, "main.fdb"));
  // As an earlier build left it: no calendar, no plot surface on work rows, no maturation index.
  Exec(c, "DROP TABLE CALENDARIO");
  Exec(c, "ALTER TABLE LAVORAZIONI DROP SUPERFICIE");
  Exec(c, "DROP INDEX IDX_MATURAZIONE_ACCOUNT");
  Exec(c, "INSERT INTO LAVORAZIONI (ID, ACCOUNT) VALUES (77, 100)");
  c.clearColumnCache();

  const QStringList done = db::CompleteMainDb(c);
  EXPECT_EQ(done.filter("CREATE TABLE CALENDARIO").size(), 1) << done.join("\n").toStdString();
  EXPECT_EQ(done.filter("ALTER TABLE LAVORAZIONI ADD SUPERFICIE").size(), 1);
  EXPECT_EQ(done.filter("CREATE INDEX IDX_MATURAZIONE_ACCOUNT").size(), 1);
  EXPECT_EQ(Count(c, "SELECT COUNT(*) FROM CALENDARIO"), 36890);
  EXPECT_EQ(Count(c, "SELECT COUNT(*) FROM LAVORAZIONI WHERE ID = 77 AND SUPERFICIE IS NULL"), 1);
  // Done once: a second run finds nothing to do.
  EXPECT_EQ(db::CompleteMainDb(c), QStringList());
}

TEST(CompleteMainDb, ADatabaseOfTheScriptsAsTheUpgradeLeftItNeedsNothing) {
  QTemporaryDir dir;
  for (const char* name : {"main.fdb", "main-upgraded.fdb"}) {
    plat::DbConnection c(QString("complete_main_db_") + name);
    testsupport::ConnectLocal(c, testsupport::CopyTemplate(dir, name));
    EXPECT_EQ(db::CompleteMainDb(c), QStringList()) << name;
  }
}
