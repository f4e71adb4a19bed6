// The account-bound statements: the session's account is bound by the helper,
// a statement without it never runs, and rows of account 200 are neither read
// nor changed. Checked from a second connection.
#include <gtest/gtest.h>

#include "AccountSql.h"
#include "DBData.h"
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

}  // namespace
