// The account-bound statements: the session's account is bound by the helper,
// a statement without it never runs, and rows of account 200 are neither read
// nor changed. Checked from a second connection.
#include <gtest/gtest.h>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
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
      if (Scalar(main(), "SELECT COUNT(*) FROM ACCOUNT WHERE ID = ?", {acc}).toInt() == 0)
        Exec(main(), "INSERT INTO ACCOUNT (ID) VALUES (?)", {acc});
      for (int i = 1; i <= 2; ++i)
        Exec(main(),
             "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (?, ?, 'AZ', ?, 'AZ',"
             " 'PROPRIA')",
             {acc + i, acc, QString("AZ%1").arg(acc + i)});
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

}  // namespace
