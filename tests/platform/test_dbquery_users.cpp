// The data set among other connections and users: an unreachable database,
// the network path, a row another user holds, what a column holds against
// what was read, and changes another user stored after the read.
#include "DbQueryFixture.h"

using namespace dbquery_test;

namespace {

TEST(DbConnectionErrors, UnreachableDatabaseIsAMessageNotACrash) {
  DbConnection c("missing");
  c.setParam("Database", "/nonexistent/folder/none.fdb");
  c.setParam("Protocol", "Local");
  QString err;
  EXPECT_FALSE(c.TryConnect(&err));
  EXPECT_FALSE(err.isEmpty());
  DbQuery q(&c, nullptr);
  q.setSQL("SELECT 1 FROM RDB$DATABASE");
  EXPECT_THROW(q.Open(), DbError);
  EXPECT_THROW(CheckIdent("T; DROP TABLE X"), DbError);
}

// The network path: runs when a Firebird server is given (CI starts one).
TEST(DbConnectionServer, ConnectsOverTcp) {
  const QString host = qEnvironmentVariable("SOLVARTA_TEST_FB_HOST");
  const QString folder = qEnvironmentVariable("SOLVARTA_TEST_FB_DIR");
  if (host.isEmpty() || folder.isEmpty()) GTEST_SKIP() << "no Firebird server configured";
  const QString pwd = qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD");
  const QString file = folder + "/srv-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
  CreateFirebirdDatabase(file, host, 3050, "SYSDBA", pwd);
  {
    DbConnection c("server");
    c.setParam("Server", host);
    c.setParam("Protocol", "TCPIP");
    c.setParam("Database", file);
    c.setParam("Password", pwd);
    c.setParam("Port", "3050");
    c.Connect();
    EXPECT_FALSE(c.isEmbedded());
    Exec(c, "CREATE TABLE T (ID INTEGER, NOME VARCHAR(20))");
    Exec(c, "INSERT INTO T VALUES (1, ?)", {QString::fromUtf8("perché")});
    EXPECT_EQ(Scalar(c, "SELECT NOME FROM T").toString(), QString::fromUtf8("perché"));
    Exec(c, "DROP TABLE T");
    DbConnection bad("server-bad");
    bad.setParam("Server", host);
    bad.setParam("Database", file);
    bad.setParam("Password", "sbagliata");
    QString err;
    EXPECT_FALSE(bad.TryConnect(&err));
    EXPECT_FALSE(err.isEmpty());
  }
  QFile::remove(file);
}

// Another user holds the row (changed, not committed): the write gives up
// after the lock wait with a sentence the user can act on, and writes nothing.
TEST_F(DbQueryTest, RowHeldByAnotherUserFailsAfterTheLockWait) {
  SetLockWaitSeconds(1);
  DbConnection holder("holder");
  ConnectLocal(holder, path);
  DbTransaction held(&holder);
  held.StartTransaction();
  DbQuery lock(&holder, &held);
  lock.setSQL("UPDATE PROVA SET NOME = 'TENUTO' WHERE ID = 1");
  lock.ExecSQL();

  struct Case {
    const char* what;
    bool inTransaction;
  };
  for (const Case c : {Case{"in a transaction", true}, Case{"on its own", false}}) {
    SCOPED_TRACE(c.what);
    DbQuery w(&conn, c.inTransaction ? &trans : nullptr);
    w.setSQL("UPDATE PROVA SET NOME = 'MIO' WHERE ID = 1");
    if (c.inTransaction) trans.StartTransaction();
    QElapsedTimer t;
    t.start();
    QString error;
    try {
      w.ExecSQL();
    } catch (const DbError& e) {
      error = e.text();
    }
    if (c.inTransaction) trans.Rollback();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(error.startsWith("Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi."))
        << error.toStdString();
  }
  held.Rollback();
  EXPECT_EQ(Scalar(conn, "SELECT NOME FROM PROVA WHERE ID = 1").toString(), "ROSSI");
  SetLockWaitSeconds(10);
}

// What a column holds, compared with what an editor read of it.
TEST(RowCheck, AValueReadIsTheStoredOneAsItsColumnHoldsIt) {
  const QVariant nullText(QMetaType::fromType<QString>()), nullNumber(QMetaType::fromType<double>());
  struct Case {
    const char* what;
    QVariant read, stored;
    int scale;
    bool same;
  };
  const Case cases[] = {
      {"a decimal as the driver stored it", 0.125, 0.13, 2, true},
      {"a decimal one unit apart", 0.12, 0.13, 2, false},
      {"a decimal with binary noise", 1234.5600000000002, 1234.56, 4, true},
      {"a FLOAT keeps seven digits", 0.1, double(0.1f), -1, true},
      {"a FLOAT changed", 0.1, 0.2, -1, false},
      {"an integer", 3, qlonglong(3), -1, true},
      {"an integer changed", 3, 4, -1, false},
      {"no figure in a number's edit", QString(""), nullNumber, 2, true},
      {"a number where none was", QVariant(), 1.0, 2, false},
      {"a text without its padding", QString("ROSSI"), QString("ROSSI   "), -1, true},
      {"an empty text and no text", QString(""), nullText, -1, true},
      {"a text changed in case", QString("rossi"), QString("ROSSI"), -1, false},
      {"a long text read as bytes", QString("perché"), QByteArray("perch\xc3\xa9"), -1, true},
      {"a day", QDate(2026, 12, 14), QDate(2026, 12, 14), -1, true},
      {"another day", QDate(2026, 12, 14), QDate(2026, 12, 15), -1, false},
      {"a moment to the millisecond", QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0, 1)),
       QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0, 2)), -1, false},
      {"a time", QTime(7, 30), QTime(7, 30), -1, true},
      {"a time where none was", QTime(7, 30), QVariant(QMetaType::fromType<QTime>()), -1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameStoredValue(c.read, c.stored, c.scale), c.same) << c.what;
}

// User B works on the data set q, user A on a connection of its own; a third
// connection reads what is stored.
class TwoUsersTest : public DbQueryTest {
 protected:
  static constexpr int kNone = -1;
  void SetUp() override {
    DbQueryTest::SetUp();
    ConnectLocal(a, path);
    ConnectLocal(third, path);
  }
  QVariant stored(const char* column, int id) {
    QVariant v = Scalar(third, QString("SELECT %1 FROM PROVA WHERE ID = ?").arg(column), {id});
    return v.typeId() == QMetaType::QByteArray ? QVariant(QString::fromUtf8(v.toByteArray())) : v;
  }
  // B's post of a new name on row id: the refusal's kind, or kNone.
  int postName(int id, const QString& name) {
    EXPECT_TRUE(q.Locate("ID", id));
    q.Edit();
    q.FieldByName("NOME").setValue(name);
    try {
      q.Post();
    } catch (const RowChanged& e) {
      EXPECT_EQ(e.action(), RowChanged::Saving);
      q.Cancel();
      return e.kind();
    }
    return kNone;
  }
  DbConnection a{"utente-a"};
  DbConnection third{"terzo"};
};

TEST_F(TwoUsersTest, AChangeStoredAfterTheReadIsNeverOverwritten) {
  struct Case {
    const char* what;
    int id;
    const char* byA;  // committed
    const char* column;
    QVariant valueOfA;
    int told;
  };
  const Case cases[] = {
      {"the same column", 1, "UPDATE PROVA SET NOME = 'NOME DI A' WHERE ID = 1", "NOME", "NOME DI A",
       RowChanged::Changed},
      {"another column", 2, "UPDATE PROVA SET IMPORTO = 11.25 WHERE ID = 2", "IMPORTO", 11.25, RowChanged::Changed},
      {"a long text", 3, "UPDATE PROVA SET NOTE = 'nota di A' WHERE ID = 3", "NOTE", "nota di A",
       RowChanged::Changed},
      {"the row deleted", 5, "DELETE FROM PROVA WHERE ID = 5", "COUNT(*)", 0, RowChanged::Deleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q.Close();
    q.Open();
    Exec(a, c.byA);
    EXPECT_EQ(postName(c.id, "NOME DI B"), c.told);
    EXPECT_EQ(stored(c.column, c.id), c.valueOfA);
    if (c.told == RowChanged::Deleted) continue;
    // Read again, B's change goes in and A's stays.
    q.Refresh();
    EXPECT_EQ(postName(c.id, "NOME DI B"), kNone);
    EXPECT_EQ(stored("NOME", c.id).toString(), "NOME DI B");
    if (QString(c.column) != "NOME") { EXPECT_EQ(stored(c.column, c.id), c.valueOfA); }
  }
}

// What B itself stored, or shows through an expression, is no change.
TEST_F(TwoUsersTest, OwnPostsAndExpressionsOfTheStatementAreNoChange) {
  q.Open();
  ASSERT_TRUE(q.Locate("ID", 1));
  q.Edit();
  // Stored at four places: the data set keeps the figure it posted.
  q.FieldByName("IMPORTO").setValue(10.12345);
  q.Post();
  EXPECT_EQ(postName(1, "ROSSI DUE"), kNone);
  q.Close();
  q.setSQL("SELECT ID, ACCOUNT, UPPER(NOME) AS NOME, IMPORTO FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
  q.ParamByName("ACCOUNT").setAsInteger(100);
  q.Open();
  ASSERT_TRUE(q.Locate("ID", 5));
  q.Edit();
  q.FieldByName("IMPORTO").setValue(2.5);
  EXPECT_NO_THROW(q.Post());
  EXPECT_EQ(stored("IMPORTO", 5).toDouble(), 2.5);
}

TEST_F(TwoUsersTest, DeletingARowAnotherUserChangedOrDeletedIsTold) {
  struct Case {
    const char* what;
    int id;
    const char* byA;
    RowChanged::Kind told;
  };
  const Case cases[] = {
      {"changed", 1, "UPDATE PROVA SET NOME = 'NOME DI A' WHERE ID = 1", RowChanged::Changed},
      {"deleted", 2, "DELETE FROM PROVA WHERE ID = 2", RowChanged::Deleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    q.Close();
    q.Open();
    Exec(a, c.byA);
    ASSERT_TRUE(q.Locate("ID", c.id));
    try {
      q.Delete();
      ADD_FAILURE() << "deleted";
    } catch (const RowChanged& e) {
      EXPECT_EQ(e.kind(), c.told);
      EXPECT_EQ(e.action(), RowChanged::Deleting);
    }
    const bool kept = c.told == RowChanged::Changed;
    EXPECT_EQ(stored("COUNT(*)", c.id).toInt(), kept ? 1 : 0);
    if (!kept) continue;
    // Read again, the deletion goes.
    q.Refresh();
    ASSERT_TRUE(q.Locate("ID", c.id));
    q.Delete();
    EXPECT_EQ(stored("COUNT(*)", c.id).toInt(), 0);
  }
}

}  // namespace
