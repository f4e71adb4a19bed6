// The account-bound statements: the session's account is bound by the helper,
// a statement without it never runs, and rows of account 200 are neither read
// nor changed. Checked from a second connection.
#include <gtest/gtest.h>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "ReadProgress.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

class AccountSqlTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    testsupport::ConnectLocal(other, mainPath);
    for (int acc : {100, 200}) {
      seed::Add(main(), seed::MainAccount{.id = acc});
      for (int i = 1; i <= 2; ++i)
        seed::Add(main(), seed::Company{.id = acc + i, .account = acc, .code = "AZ",
            .name = QString("AZ%1").arg(acc + i), .shortName = "AZ", .kind = "PROPRIA"});
    }
  }
  void TearDown() override {
    other.Disconnect();
    CoreTest::TearDown();
  }
  plat::DbConnection other{"account_sql_other"};
};

TEST_F(AccountSqlTest, BindsTheSessionsAccountAndCountsTheRowsChanged) {
  const auto rows = accsql::Rows("SELECT ID, NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].value("NOME").toString(), "AZ101");
  EXPECT_EQ(accsql::Scalar("SELECT NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", 102}}).toString(),
            "AZ102");
  EXPECT_FALSE(accsql::Scalar("SELECT NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", 201}}).isValid());

  MDBData->FDTransaction.StartTransaction();
  EXPECT_EQ(accsql::Exec("UPDATE AZIENDA SET NOME = 'X' WHERE ACCOUNT = :ACCOUNT"), 2);
  MDBData->FDTransaction.Commit();
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE NOME = 'X' AND ACCOUNT = 100").toInt(), 2);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE NOME = 'X' AND ACCOUNT = 200").toInt(), 0);
}

TEST_F(AccountSqlTest, AStatementThatDoesNotNameTheAccountNeverRuns) {
  const struct {
    const char* sql;
    QVariantMap params;
  } cases[] = {
      {"UPDATE AZIENDA SET NOME = 'X'", {}},
      {"UPDATE AZIENDA SET NOME = 'X' WHERE ID = :ID", {{"ID", 201}}},
      // The account is the session's: a caller cannot pass another one.
      {"UPDATE AZIENDA SET NOME = 'X' WHERE ACCOUNT = :ACCOUNT", {{"ACCOUNT", 200}}},
  };
  for (const auto& c : cases) {
    MDBData->FDTransaction.StartTransaction();
    EXPECT_THROW(accsql::Exec(c.sql, c.params), plat::DbError) << c.sql;
    MDBData->FDTransaction.Commit();
  }
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE NOME = 'X'").toInt(), 0);
}

// A window's own query, left open behind a grid: reopened, it shows the rows of
// the session's account as it is now, and it refuses a statement without it.
TEST_F(AccountSqlTest, AWindowsQueryIsReopenedForTheSessionsAccount) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT ID FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID > :DA ORDER BY ID", {{"DA", 101}});
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.Fields(0).asInteger(), 102);
  AccountUtente = 200;
  accsql::Reopen(q);
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.Fields(0).asInteger(), 201);

  plat::DbQuery bare(&MDBData->FDConnection, &MDBData->FDTransaction);
  bare.setSQL("SELECT ID FROM AZIENDA");
  EXPECT_THROW(accsql::Reopen(bare), plat::DbError);
  EXPECT_FALSE(bare.Active());
  EXPECT_THROW(accsql::Prepare(bare, "SELECT ID FROM AZIENDA WHERE ID = :ID", {{"ID", 201}}), plat::DbError);
}

// A copy to an associated account writes that account's rows on its own
// connection, never the session's.
TEST_F(AccountSqlTest, AnotherAccountIsBoundOnItsConnection) {
  plat::DbConnection target("account_sql_target");
  testsupport::ConnectLocal(target, mainPath);
  plat::DbTransaction tr(&target);
  tr.StartTransaction();
  EXPECT_EQ(accsql::Exec(target, tr, 200, "UPDATE AZIENDA SET NOME = 'Y' WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                         {{"ID", 201}}),
            1);
  EXPECT_EQ(accsql::Exec(target, tr, 200, "UPDATE AZIENDA SET NOME = 'Y' WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                         {{"ID", 101}}),
            0);
  EXPECT_EQ(accsql::Scalar(target, tr, 200, "SELECT COUNT(*) FROM AZIENDA WHERE ACCOUNT = :ACCOUNT").toInt(), 2);
  EXPECT_THROW(accsql::Exec(target, tr, 200, "UPDATE AZIENDA SET NOME = 'Y'"), plat::DbError);
  tr.Commit();
  target.Disconnect();
  EXPECT_EQ(Scalar(other, "SELECT ACCOUNT FROM AZIENDA WHERE NOME = 'Y'").toInt(), 200);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE NOME = 'Y'").toInt(), 1);
}

// A long list read by position: two columns of the same name stay apart, and
// the other account's rows never come.
TEST_F(AccountSqlTest, AStatementReadsTheAccountsRowsByPosition) {
  accsql::Statement q(
      "SELECT a.ID, a.NOME, b.NOME FROM AZIENDA a JOIN AZIENDA b ON b.ACCOUNT = a.ACCOUNT AND b.ID = a.ID + 1"
      " WHERE a.ACCOUNT = :ACCOUNT AND b.ACCOUNT = :ACCOUNT AND a.ID >= :DA");
  q.run({{"DA", 0}});
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 101);
  EXPECT_EQ(q.value(1).toString(), "AZ101");
  EXPECT_EQ(q.value(2).toString(), "AZ102");
  EXPECT_FALSE(q.next());
  // Run again with another value, without preparing it again.
  q.run({{"DA", 102}});
  EXPECT_FALSE(q.next());
}

namespace {
qint64 g_ms = 0;
qint64 OneMsACall() { return ++g_ms; }

// Told of each long read; stops one past `stopAt` rows where it may.
struct StoppingHook : plat::ReadProgress {
  qint64 stopAt = 0;
  QList<bool> stoppable;
  int ends = 0;
  void reading(qint64 rows, qint64, bool canStop) override {
    stoppable << canStop;
    if (canStop && stopAt > 0 && rows >= stopAt) throw plat::ReadStopped();
  }
  void ended() override { ++ends; }
};
}  // namespace

// A long list read forward shows it is alive and can be stopped as a data
// set's read can, but not inside the caller's transaction; a read that has
// ended leaves the next one to be told.
TEST_F(AccountSqlTest, AStatementsLongReadIsToldAndCanBeStopped) {
  const QString sql = "WITH RECURSIVE n (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM n WHERE I < 600)"
                      " SELECT I FROM n WHERE CAST(:ACCOUNT AS INTEGER) > 0";
  const struct {
    const char* name;
    bool inTransaction;
    qint64 stopAt;
    bool stopped;
  } cases[] = {
      {"read whole", false, 0, false},
      {"stopped", false, 300, true},
      {"in the caller's transaction, not stopped", true, 300, false},
  };
  for (const auto& c : cases) {
    StoppingHook hook;
    hook.stopAt = c.stopAt;
    g_ms = 0;
    plat::SetReadProgress(&hook, OneMsACall);
    if (c.inTransaction) MDBData->FDTransaction.StartTransaction();
    int read = 0;
    bool stopped = false;
    {
      accsql::Statement q(sql);
      q.run();
      try {
        while (q.next()) ++read;
      } catch (const plat::ReadStopped&) {
        stopped = true;
      }
    }
    if (c.inTransaction) MDBData->FDTransaction.Rollback();
    EXPECT_EQ(stopped, c.stopped) << c.name;
    // Stopped where the person stopped it, not at the end.
    if (c.stopped)
      EXPECT_LT(read, 400) << c.name;
    else
      EXPECT_EQ(read, 600) << c.name;
    ASSERT_FALSE(hook.stoppable.isEmpty()) << c.name;
    EXPECT_EQ(hook.stoppable.first(), !c.inTransaction) << c.name;
    EXPECT_EQ(hook.ends, 1) << c.name;
    // The ended read no longer stands in front of the next one.
    hook.stoppable.clear();
    hook.stopAt = 0;
    plat::DbQuery next(&MDBData->FDConnection, &MDBData->FDTransaction);
    accsql::Prepare(next, sql);
    next.Open();
    EXPECT_EQ(next.RecordCount(), 600) << c.name;
    EXPECT_FALSE(hook.stoppable.isEmpty()) << c.name;
    plat::SetReadProgress(nullptr);
  }
}

// One statement per line of an import: every run belongs to the caller's
// transaction, so that undoing the work undoes every line.
TEST_F(AccountSqlTest, AStatementRunAgainStaysInTheCallersTransaction) {
  for (const bool keep : {false, true}) {
    // Made before the work begins, as an importer makes it before its loop.
    accsql::Statement u("UPDATE AZIENDA SET NOME = :NOME WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    MDBData->FDTransaction.StartTransaction();
    EXPECT_EQ(u.run({{"NOME", "X1"}, {"ID", 101}}), 1);
    EXPECT_EQ(u.run({{"NOME", "X2"}, {"ID", 102}}), 1);
    EXPECT_EQ(u.run({{"NOME", "X3"}, {"ID", 201}}), 0);
    if (keep)
      MDBData->FDTransaction.Commit();
    else
      MDBData->FDTransaction.Rollback();
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE NOME STARTING WITH 'X'").toInt(), keep ? 2 : 0)
        << keep;
  }
  EXPECT_EQ(Scalar(other, "SELECT LIST(NOME) FROM AZIENDA WHERE ACCOUNT = 200").toString(), "AZ201,AZ202");
}

// Values by position: one per name, in the order the names first stand, a
// name written twice taking one value; the account bound wherever it stands.
TEST_F(AccountSqlTest, AStatementRunByPositionBindsEachNameWhereverItStands) {
  struct Case {
    const char* sql;
    QList<QVariantList> runs;
    QList<int> changed;
  };
  const Case cases[] = {
      {"UPDATE AZIENDA SET NOME = :N, NOME_BREVE = :N WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"P1", 101}}, {1}},
      {"UPDATE AZIENDA SET NOME = :N WHERE ID = :ID AND ACCOUNT = :ACCOUNT AND CODICE = :C",
       {{"P2", 201, "AZ"}, {"P2", 102, "AZ"}, {"P3", 102, "ZZ"}},
       {0, 1, 0}},
      {"INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (:ID, :ACCOUNT, 'AZ', :N, :N,"
       " 'PROPRIA')",
       {{103, "P4"}},
       {1}},
  };
  MDBData->FDTransaction.StartTransaction();
  for (const Case& c : cases) {
    accsql::Statement q(c.sql);
    for (int i = 0; i < c.runs.size(); ++i) EXPECT_EQ(q.runPositional(c.runs[i]), c.changed[i]) << c.sql << " " << i;
  }
  // A value too many or too few, or one its column cannot hold: nothing runs.
  accsql::Statement q("UPDATE AZIENDA SET NOME = :N WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  EXPECT_THROW(q.runPositional({"P5"}), plat::DbError);
  EXPECT_THROW(q.runPositional({"P5", 101, 1}), plat::DbError);
  try {
    q.runPositional({QString(129, u'x'), 101});
    ADD_FAILURE() << "a name longer than its column was written";
  } catch (const plat::ValueRangeError& e) {
    EXPECT_EQ(e.column(), "NOME");
  }
  MDBData->FDTransaction.Commit();
  EXPECT_EQ(Scalar(other, "SELECT LIST(ID || ':' || ACCOUNT || ':' || NOME || ':' || NOME_BREVE, ' ') FROM"
                          " (SELECT * FROM AZIENDA ORDER BY ID)")
                .toString(),
            "101:100:P1:P1 102:100:P2:AZ 103:100:P4:P4 201:200:AZ201:AZ 202:200:AZ202:AZ");
  // Run after run, each value is the one given, whether the statement binds
  // the surface as a number or casts it from its exact text, and a null after
  // a value stays null. A surface past its column is refused with the row as
  // the last run left it, and the run after it stores its own values.
  {
    MDBData->FDTransaction.StartTransaction();
    accsql::Statement s("UPDATE AZIENDA SET SUPERFICIE_MQ = :S, NOME_BREVE = :B WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    const struct {
      QVariant surface;
      QVariant brief;
      const char* stored;
      bool refused = false;
    } runs[] = {
        {0.1, "B1", "0.1000:B1"},
        {"12345678901234.5678", "B2", "12345678901234.5678:B2"},
        {QVariant(), QVariant(), ":"},
        {2.5, "B4", "2.5000:B4"},
        {"99999999999999.9999", "B5", "99999999999999.9999:B5"},
        {"100000000000000", "B6", "99999999999999.9999:B5", true},
        {1e15, "B7", "99999999999999.9999:B5", true},
        {0.25, "B8", "0.2500:B8"},
    };
    for (const auto& r : runs) {
      SCOPED_TRACE(r.brief.toString().toStdString());
      if (r.refused)
        EXPECT_THROW(s.runPositional({r.surface, r.brief, 101}), plat::ValueRangeError);
      else
        EXPECT_EQ(s.runPositional({r.surface, r.brief, 101}), 1);
      EXPECT_EQ(accsql::Scalar("SELECT COALESCE(CAST(SUPERFICIE_MQ AS VARCHAR(32)), '') || ':' ||"
                               " COALESCE(NOME_BREVE, '') FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = 101")
                    .toString(),
                r.stored);
    }
    MDBData->FDTransaction.Commit();
  }
}

TEST_F(AccountSqlTest, AStatementOrADataSetWithoutTheAccountIsRefused) {
  EXPECT_THROW(accsql::Statement("UPDATE AZIENDA SET NOME = 'X' WHERE ID = :ID"), plat::DbError);
  accsql::Statement q("UPDATE AZIENDA SET NOME = 'X' WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  const QVariantMap refused[] = {{{"ACCOUNT", 200}, {"ID", 201}}, {{"ID", 101}, {"CODICE", "AZ"}}};
  MDBData->FDTransaction.StartTransaction();
  for (const QVariantMap& params : refused) EXPECT_THROW(q.run(params), plat::DbError) << params.keys().join(",").toStdString();
  MDBData->FDTransaction.Commit();

  plat::DbQuery ds;
  EXPECT_THROW(accsql::Prepare(ds, "SELECT NOME FROM AZIENDA"), plat::DbError);
  accsql::Prepare(ds, "SELECT NOME FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID > :DA ORDER BY ID", {{"DA", 0}});
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.Fields(0).asString(), "AZ101");
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE NOME = 'X'").toInt(), 0);
}

// A new row starts with the account its data set is bound to, filled in before
// anyone reads it, on the main database's tables that hold the account and on
// nothing else; the row is stored with it and the other account is untouched.
TEST_F(AccountSqlTest, ANewRowStartsWithItsDataSetsAccount) {
  testsupport::ConnectLocal(data->FDConnACCOUNTDB, testsupport::CopyTemplate(dir, "accounts.fdb"));
  const struct {
    const char* name;
    DbConn conn;
    int account;  // bound by the helper; 0: the session's
    const char* sql;
    const char* table;
    const char* key;
    const char* expected;  // empty: left null
  } cases[] = {
      {"session's rows", DbConn::Main, 0, "SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT", "AZIENDA", "ID", "100"},
      {"another account's rows", DbConn::Main, 200, "SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT",
       "AZIENDA", "ID", "200"},
      // A column of that name the table does not hold is the statement's own.
      {"table without the account", DbConn::Main, 0,
       "SELECT DATA, CAST(NULL AS INTEGER) AS ACCOUNT FROM CALENDARIO WHERE :ACCOUNT > 0 AND DATA < '2000-01-01'",
       "CALENDARIO", "DATA", ""},
      {"accounts database", DbConn::AccountDB, 0, "SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT", "AZIENDA",
       "ID", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::DbQuery q(&data->connection(c.conn), &data->transaction(c.conn));
    if (c.account)
      accsql::Prepare(q, c.account, c.sql);
    else
      accsql::Prepare(q, c.sql);
    q.setUpdateTable(c.table);
    q.setKeyField(c.key);
    q.Open();
    QString seen = "-";
    QObject::connect(&q, &plat::DbQuery::currentChanged, [&] { seen = q.FieldByName("ACCOUNT").asString(); });
    q.Insert();
    EXPECT_EQ(q.FieldByName("ACCOUNT").asString().toStdString(), c.expected);
    EXPECT_EQ(seen.toStdString(), c.expected);
    q.Cancel();
  }

  // Typed and stored: the session's account, as a second connection reads it.
  plat::DbQuery q(&data->FDConnection, &data->FDTransaction);
  accsql::Prepare(q, "SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
  q.setUpdateTable("AZIENDA");
  q.Open();
  q.Insert();
  for (const auto& [f, v] : {std::pair{"CODICE", "AZ9"}, {"NOME", "NUOVA"}, {"NOME_BREVE", "NU"}, {"TIPO_AZIENDA", "PROPRIA"}})
    q.FieldByName(f).setValue(v);
  q.Post();
  EXPECT_EQ(Scalar(other, "SELECT ACCOUNT FROM AZIENDA WHERE NOME = 'NUOVA'").toInt(), 100);
  EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM AZIENDA WHERE ACCOUNT = 200").toInt(), 2);

  // A row read keeps its own account when edited.
  plat::DbQuery theirs(&data->FDConnection, &data->FDTransaction);
  accsql::Prepare(theirs, 200, "SELECT * FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND ID = 201");
  theirs.setUpdateTable("AZIENDA");
  theirs.Open();
  theirs.Edit();
  theirs.FieldByName("NOME").setValue("RINOMINATA");
  theirs.Post();
  EXPECT_EQ(Scalar(other, "SELECT ACCOUNT FROM AZIENDA WHERE NOME = 'RINOMINATA'").toInt(), 200);
}

}  // namespace
