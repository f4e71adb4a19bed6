// The data set against real embedded Firebird files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "DbQuery.h"
#include "DbScript.h"
#include "LockWait.h"
#include "QueryModel.h"
#include "RowCheck.h"
#include "TestData.h"

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

const char* kSchema = R"(
CREATE TABLE PROVA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NOME VARCHAR(60),
  IMPORTO DECIMAL(18,4), DATA DATE, ATTIVO VARCHAR(5), NOTE BLOB SUB_TYPE TEXT);
CREATE GENERATOR GEN_PROVA_ID;
SET TERM ^ ;
CREATE TRIGGER PROVA_BI FOR PROVA BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(GEN_PROVA_ID, 1);
END^
SET TERM ; ^
-- a comment-only tail is not a statement
)";

class DbQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = CopyTemplate(dir, "storage.fdb", "prova.fdb");
    ConnectLocal(conn, path);
    DbScript(&conn, nullptr).ExecuteScript(kSchema);
    const QVariantList rows[] = {
        {100, "ROSSI", 10.5, QDate(2026, 1, 10), "TRUE"},  {100, "BIANCHI", 20.25, QDate(2026, 3, 5), "FALSE"},
        {100, "VERDI", QVariant(), QVariant(), "TRUE"},    {200, "ALTRO ACCOUNT", 99.0, QDate(2026, 1, 1), "TRUE"},
        {100, "nicolò", 1.0, QDate(2025, 12, 31), "FALSE"},
    };
    for (const auto& r : rows)
      Exec(conn, "INSERT INTO PROVA (ACCOUNT, NOME, IMPORTO, DATA, ATTIVO) VALUES (?, ?, ?, ?, ?)", r);
    q.setConnection(&conn, &trans);
    q.setSQL("SELECT * FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    q.setUpdateTable("PROVA");
    q.setGeneratorName("GEN_PROVA_ID");
    q.ParamByName("account").setAsInteger(100);
  }

  QTemporaryDir dir;
  QString path;
  DbConnection conn{"prova"};
  DbTransaction trans{&conn};
  DbQuery q;
};

TEST(DbScriptSplit, TerminatorsQuotesAndComments) {
  const QStringList st = SplitSqlScript(
      "CREATE TABLE A (X VARCHAR(10) DEFAULT ';');\n-- note; with semicolon\n"
      "SET TERM ^ ;\nCREATE TRIGGER T FOR A AS BEGIN X = 1; END^\nSET TERM ; ^\n"
      "INSERT INTO A VALUES ('it''s; fine');");
  ASSERT_EQ(st.size(), 3);
  EXPECT_TRUE(st[1].contains("X = 1; END"));
  EXPECT_TRUE(st[2].contains("'it''s; fine'"));
}

TEST_F(DbQueryTest, ParametersBindValuesNeverSql) {
  DbQuery w(&conn, nullptr);
  // A colon inside a literal or comment is no parameter.
  w.setSQL("INSERT INTO PROVA (ACCOUNT, NOME, NOTE) VALUES (:Account, :nome, ':non_param') -- :neither");
  EXPECT_EQ(w.params().size(), 2);
  for (const QString& hostile : {QString("NERO D'AVOLA"), QString("' OR 1=1 --"), QString("x'); DELETE FROM PROVA; --")}) {
    w.ParamByName("ACCOUNT").setAsInteger(300);
    w.ParamByName("NOME").setAsString(hostile);
    w.ExecSQL();
    DbQuery r(&conn, nullptr);
    r.setSQL("SELECT NOME FROM PROVA WHERE ACCOUNT = 300 AND NOME = :n");
    r.ParamByName("n").setValue(hostile);
    r.Open();
    EXPECT_EQ(r.RecordCount(), 1) << hostile.toStdString();
  }
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA").toInt(), 8);
  EXPECT_THROW(w.ParamByName("MISSING"), DbError);
  // The variables of an EXECUTE BLOCK body stay as they are.
  DbQuery b(&conn, nullptr);
  b.setSQL("EXECUTE BLOCK (N INTEGER = :QUANTI) AS DECLARE I INTEGER = 0; BEGIN "
           "WHILE (I < :N) DO BEGIN INSERT INTO PROVA (ACCOUNT, NOME) VALUES (400, 'B'); I = I + 1; END END");
  ASSERT_EQ(b.params().size(), 1);
  b.ParamByName("QUANTI").setAsInteger(3);
  b.ExecSQL();
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA WHERE ACCOUNT = 400").toInt(), 3);
}

TEST_F(DbQueryTest, OpenReadsTypedRowsOfTheAccountAndEndsTheRead) {
  q.Open();
  ASSERT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "ROSSI");
  EXPECT_DOUBLE_EQ(q.FieldByName("IMPORTO").asFloat(), 10.5);
  EXPECT_EQ(q.FieldByName("DATA").asDate(), QDate(2026, 1, 10));
  EXPECT_TRUE(q.FieldByName("ATTIVO").asBoolean());
  q.Last();
  EXPECT_EQ(q.FieldByName("NOME").asString(), QString::fromUtf8("nicolò"));
  int n = 0;
  for (q.First(); !q.Eof(); q.Next()) ++n;
  EXPECT_EQ(n, 4);
  // Another connection's committed insert is seen by a refresh: no snapshot left open.
  DbConnection other("prova-other");
  ConnectLocal(other, path);
  Exec(other, "INSERT INTO PROVA (ACCOUNT, NOME) VALUES (100, 'NUOVO')");
  q.Refresh();
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_THROW(q.FieldByName("NON_ESISTE"), DbError);
  DbQuery c(&conn, nullptr);
  c.setSQL("SELECT CASE WHEN ID = 1 THEN 'TUTTI' ELSE 'PARZIALE' END AS NOME_TERRENO FROM PROVA ORDER BY ID");
  c.Open();
  EXPECT_EQ(c.FieldByName("NOME_TERRENO").asString(), "TUTTI");  // not blank-padded
}

// A row the server cannot compute (here an overflow on the second row) stops the
// read with the server's error: the rows before it are not shown as the whole list.
TEST_F(DbQueryTest, AnErrorWhileReadingRowsIsAnErrorNotAShortList) {
  Exec(conn, "UPDATE PROVA SET IMPORTO = 900000000 WHERE NOME = 'BIANCHI'");
  DbQuery c(&conn, nullptr);
  c.setSQL("SELECT ID, CAST(IMPORTO * IMPORTO * IMPORTO AS DECIMAL(18,2)) AS CUBO FROM PROVA"
           " WHERE ACCOUNT = :ACCOUNT AND IMPORTO IS NOT NULL ORDER BY ID");
  c.ParamByName("ACCOUNT").setAsInteger(100);
  try {
    c.Open();
    FAIL() << "opened with " << c.RecordCount() << " rows";
  } catch (const DbError& e) {
    EXPECT_TRUE(e.text().contains("overflow", Qt::CaseInsensitive)) << e.text().toStdString();
  }
  EXPECT_FALSE(c.Active());
  // The connection stays usable.
  q.Open();
  EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(DbQueryTest, InsertGetsGeneratorIdAndAccountOnPost) {
  q.Open();
  q.Insert();
  EXPECT_LT(q.FieldByName("ID").asInteger(), 0);  // provisional until posted
  q.FieldByName("NOME").setValue("NUOVO");
  q.FieldByName("IMPORTO").setValue(0.125);
  q.Post();
  const int id = q.FieldByName("ID").asInteger();
  EXPECT_GT(id, 5);
  EXPECT_EQ(conn.lastGeneratedId("GEN_PROVA_ID"), id);
  EXPECT_EQ(Scalar(conn, "SELECT ACCOUNT FROM PROVA WHERE ID = ?", {id}).toInt(), 100);
  // DECIMAL rounds half away from zero on assignment.
  EXPECT_DOUBLE_EQ(Scalar(conn, "SELECT CAST(IMPORTO AS DECIMAL(18,2)) FROM PROVA WHERE ID = ?", {id}).toDouble(), 0.13);
}

// Editors leave a new row's account to the data set: it takes the account
// bound to the statement, whether or not the statement reads the column.
TEST_F(DbQueryTest, ANewRowTakesTheBoundAccount) {
  struct Case {
    const char* what;
    QString sql;
    QVariant set;  // the account an editor set itself, if any
    int stored;
  };
  const Case cases[] = {
      {"every column", "SELECT * FROM PROVA WHERE ACCOUNT = :ACCOUNT", {}, 200},
      {"the column not read", "SELECT ID, NOME FROM PROVA WHERE ACCOUNT = :ACCOUNT", {}, 200},
      {"through an alias", "SELECT p.ID, p.ACCOUNT, p.NOME FROM PROVA p WHERE p.ACCOUNT = :ACCOUNT", {}, 200},
      {"one set by the editor stays", "SELECT * FROM PROVA WHERE ACCOUNT = :ACCOUNT", 300, 300},
  };
  for (const Case& c : cases) {
    DbQuery n(&conn, &trans);
    n.setSQL(c.sql);
    n.setUpdateTable("PROVA");
    n.setGeneratorName("GEN_PROVA_ID");
    n.ParamByName("ACCOUNT").setAsInteger(200);
    n.Open();
    n.Insert();
    n.FieldByName("NOME").setValue(c.what);
    if (!c.set.isNull()) n.FieldByName("ACCOUNT").setValue(c.set);
    n.Post();
    EXPECT_EQ(Scalar(conn, "SELECT ACCOUNT FROM PROVA WHERE NOME = ?", {c.what}).toInt(), c.stored) << c.what;
  }
}

// What a new row starts with is in it before anyone hears of the row; a fill
// that fails leaves no row behind.
TEST_F(DbQueryTest, ANewRowIsFilledBeforeItIsAnnounced) {
  q.Open();
  q.setRecNo(2);
  q.setNewRowFill([](DbQuery& d) { d.FieldByName("NOME").setValue("PRONTO"); });
  QStringList heard;
  QObject::connect(&q, &DbQuery::currentChanged, [&] { heard << q.FieldByName("NOME").asString(); });
  QObject::connect(&q, &DbQuery::dataReset, [&] { heard << q.FieldByName("NOME").asString(); });
  q.Insert();
  EXPECT_EQ(heard, QStringList({"PRONTO", "PRONTO"}));
  q.Cancel();

  q.setNewRowFill([](DbQuery&) { throw DbError("nessun valore"); });
  EXPECT_THROW(q.Insert(), DbError);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHI");
}

TEST_F(DbQueryTest, TwoConnectionsInsertingNeverCollide) {
  DbConnection other("prova-2");
  ConnectLocal(other, path);
  DbTransaction t2(&other);
  DbQuery q2(&other, &t2);
  q2.setSQL(q.SQL());
  q2.setUpdateTable("PROVA");
  q2.setGeneratorName("GEN_PROVA_ID");
  q2.ParamByName("ACCOUNT").setAsInteger(100);
  q.Open();
  q2.Open();
  trans.StartTransaction();
  t2.StartTransaction();
  QSet<int> ids;
  for (int i = 0; i < 5; ++i) {
    for (DbQuery* d : {&q, &q2}) {
      d->Insert();
      d->FieldByName("NOME").setValue("N");
      d->Post();
      ids.insert(d->FieldByName("ID").asInteger());
    }
  }
  trans.Commit();
  t2.Commit();
  EXPECT_EQ(ids.size(), 10);
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(DISTINCT ID) FROM PROVA").toInt(), 15);
}

TEST_F(DbQueryTest, EditCancelAndDeleteTouchOnlyThatRow) {
  q.Open();
  ASSERT_TRUE(q.Locate("NOME", "BIANCHI"));
  q.Edit();
  q.FieldByName("NOME").setValue("CAMBIATO");
  q.Cancel();
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHI");
  q.Edit();
  q.FieldByName("IMPORTO").setValue(30);
  q.Post();
  EXPECT_DOUBLE_EQ(Scalar(conn, "SELECT IMPORTO FROM PROVA WHERE NOME = 'BIANCHI'").toDouble(), 30.0);
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA WHERE IMPORTO = 30").toInt(), 1);
  q.Delete();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA").toInt(), 4);
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA WHERE ACCOUNT = 200").toInt(), 1);
  // A row deleted by another computer is reported, not silently "saved".
  q.First();
  Exec(conn, "DELETE FROM PROVA WHERE ID = ?", {q.FieldByName("ID").asInteger()});
  q.Edit();
  q.FieldByName("NOME").setValue("X");
  EXPECT_THROW(q.Post(), DbError);
}

TEST_F(DbQueryTest, InsertCancelledLeavesNothing) {
  q.Open();
  q.Insert();
  q.FieldByName("NOME").setValue("MAI");
  q.Cancel();
  EXPECT_EQ(q.RecordCount(), 4);
  q.Refresh();
  EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(DbQueryTest, RefreshPostsPendingChangeAndKeepsPosition) {
  q.Open();
  ASSERT_TRUE(q.Locate("NOME", "VERDI"));
  q.Edit();
  q.FieldByName("IMPORTO").setValue(7);
  q.Refresh();  // the editor does not post; the refresh afterwards stores it
  EXPECT_EQ(q.FieldByName("NOME").asString(), "VERDI");
  EXPECT_DOUBLE_EQ(Scalar(conn, "SELECT IMPORTO FROM PROVA WHERE NOME = 'VERDI'").toDouble(), 7.0);
}

TEST_F(DbQueryTest, FilterSortLocateAndAggregates) {
  q.addAggregate("SUM_IMPORTO", "SUM(IMPORTO)");
  q.addAggregate("COUNT_ID", "COUNT(ID)");
  q.Open();
  EXPECT_DOUBLE_EQ(q.aggregateValue("SUM_IMPORTO").toDouble(), 31.75);
  q.setFilter("TRUE  AND ATTIVO = TRUE AND (DATA >= '01/01/2026' OR DATA IS NULL)");
  q.setFiltered(true);
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_DOUBLE_EQ(q.aggregateValue("SUM_IMPORTO").toDouble(), 10.5);
  q.setIndexFieldNames("NOME:D");
  q.First();
  EXPECT_EQ(q.FieldByName("NOME").asString(), "VERDI");
  ASSERT_TRUE(q.Locate("NOME", "VERDI"));
  q.Edit();
  q.FieldByName("IMPORTO").setValue(4.5);
  q.Post();
  EXPECT_DOUBLE_EQ(q.aggregateValue("SUM_IMPORTO").toDouble(), 15.0);
  q.setFiltered(false);
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.aggregateValue("COUNT_ID").toInt(), 4);
  EXPECT_TRUE(q.Locate("NOME;ATTIVO", {"rossi", "true"}, true));
  EXPECT_TRUE(q.Locate("NOME", {"BIA"}, false, true));
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHI");
  EXPECT_FALSE(q.Locate("NOME", "NESSUNO"));
  EXPECT_EQ(q.Lookup("NOME", {"ROSSI"}, "IMPORTO").toDouble(), 10.5);
  // A filter that does not parse is an error, never an empty grid.
  EXPECT_THROW(q.setFilter("TRUE AND (NOME = "), DbError);
  EXPECT_THROW(q.setFilter("TRUE AND COLONNA_X = 1"), DbError);
  EXPECT_EQ(q.RecordCount(), 4);
}

// Lookup answers from the rows the filter shows, without moving the current
// record; keys it cannot compare (an unknown column, a value count that does
// not match the keys) find nothing rather than the wrong row.
TEST_F(DbQueryTest, LookupReadsTheFirstVisibleMatchOrNothing) {
  q.Open();
  q.setFilter("ATTIVO = TRUE");
  q.setFiltered(true);  // ROSSI and VERDI
  q.Last();
  const struct {
    const char* keys;
    QVariantList values;
    const char* result;
    QVariant expected;
  } cases[] = {
      {"NOME", {"ROSSI"}, "IMPORTO", 10.5},
      {"NOME;ATTIVO", {"ROSSI", "TRUE"}, "DATA", QDate(2026, 1, 10)},
      {"NOME", {"BIANCHI"}, "IMPORTO", QVariant()},  // filtered out
      {"NOME", {"rossi"}, "IMPORTO", QVariant()},
      {"COLONNA_X", {"ROSSI"}, "IMPORTO", QVariant()},
      {"NOME", {"ROSSI", "TRUE"}, "IMPORTO", QVariant()},
      {"NOME;ATTIVO", {"ROSSI"}, "IMPORTO", QVariant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " -> " + c.result);
    EXPECT_EQ(q.Lookup(c.keys, c.values, c.result), c.expected);
  }
  EXPECT_EQ(q.FieldByName("NOME").asString(), "VERDI");
  EXPECT_THROW(q.Lookup("NOME", {"ROSSI"}, "COLONNA_X"), DbError);
}

// Texts equal but for case are one key, so a second key decides between them;
// empty values come first; ties keep the statement's order.
TEST_F(DbQueryTest, SortByIndexFieldsOrdersTextsWithoutCaseNullsFirstAndKeepsTies) {
  const QVariantList more[] = {
      {6, "rossi", 10.5, QDate(2026, 2, 1)}, {7, "Rossi", 3, QVariant()},
      {8, QVariant(), 7, QDate(2026, 1, 1)}, {9, "bianchi", 20.25, QDate(2026, 6, 1)},
  };
  for (const auto& r : more)
    Exec(conn, "INSERT INTO PROVA (ID, ACCOUNT, NOME, IMPORTO, DATA) VALUES (?, 100, ?, ?, ?)", r);
  // Rows 1 ROSSI, 2 BIANCHI, 3 VERDI, 5 nicolò come from the fixture.
  const struct {
    const char* spec;
    QList<int> ids;
  } cases[] = {
      {"NOME", {8, 2, 9, 5, 1, 6, 7, 3}},
      {"NOME;DATA:D", {8, 9, 2, 5, 6, 1, 7, 3}},
      {"NOME:D;DATA", {3, 7, 1, 6, 5, 2, 9, 8}},
      {"IMPORTO;DATA:D", {3, 5, 7, 8, 6, 1, 9, 2}},
      {"DATA", {3, 7, 5, 8, 1, 6, 2, 9}},
  };
  q.Open();
  for (const auto& c : cases) {
    q.setIndexFieldNames(c.spec);
    QList<int> ids;
    for (int r = 0; r < q.RecordCount(); ++r) ids << q.valueAt(r, q.fieldIndex("ID")).toInt();
    EXPECT_EQ(ids, c.ids) << c.spec;
  }
}

TEST_F(DbQueryTest, WholeRowRefreshRereadsComputedColumns) {
  DbQuery j(&conn, &trans);
  j.setSQL("SELECT p.*, UPPER(p.NOME) || '!' AS ETICHETTA FROM PROVA p WHERE p.ACCOUNT = :ACCOUNT");
  j.setUpdateTable("PROVA");
  j.setGeneratorName("GEN_PROVA_ID");
  j.setRefreshAll(true);
  j.ParamByName("ACCOUNT").setAsInteger(100);
  j.Open();
  j.Insert();
  j.FieldByName("NOME").setValue("gialli");
  j.Post();
  EXPECT_EQ(j.FieldByName("ETICHETTA").asString(), "GIALLI!");
}

TEST_F(DbQueryTest, ModelShowsItalianTextsAndSortsThroughTheIndex) {
  q.Open();
  QueryModel m(&q);
  m.setColumns({"NOME", "IMPORTO", "DATA"}, {"Nome", "Importo", "Data"});
  m.setDisplayFormat("IMPORTO", "#,0.00");
  EXPECT_EQ(m.rowCount(), 4);
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Importo");
  EXPECT_EQ(m.data(m.index(1, 1)).toString(), "20,25");
  EXPECT_EQ(m.data(m.index(0, 2)).toString(), "10/01/2026");
  EXPECT_EQ(QueryModel::displayText(1234567.5, "#,0.00"), "1.234.567,50");
  m.sort(0, Qt::AscendingOrder);
  EXPECT_EQ(m.data(m.index(0, 0)).toString(), "BIANCHI");
  q.Insert();
  EXPECT_EQ(m.rowCount(), 5);
  q.Cancel();
  EXPECT_EQ(m.rowCount(), 4);
}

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

}  // namespace

namespace {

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
    if (QString(c.column) != "NOME") EXPECT_EQ(stored(c.column, c.id), c.valueOfA);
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

// A data set holding its names alone answers every read, search, filter,
// order and sum as the one holding whole rows, and edits and deletes the
// same way.
TEST_F(DbQueryTest, RowsHoldingAFewColumnsAnswerAsWholeRows) {
  Exec(conn, "UPDATE PROVA SET NOTE = 'nota ' || NOME");
  DbQuery h(&conn, &trans);
  h.setSQL(q.SQL());
  h.setUpdateTable("PROVA");
  h.setGeneratorName("GEN_PROVA_ID");
  h.ParamByName("ACCOUNT").setAsInteger(100);
  h.setHeldColumns({"NOME"});
  q.Open();
  h.Open();
  EXPECT_EQ(h.fieldNames().mid(0, 2), QStringList({"ID", "NOME"}));
  // What each data set shows after the step: every value of every row.
  const auto shown = [](DbQuery& d) {
    QStringList out;
    for (int r = 0; r < d.RecordCount(); ++r)
      for (const char* c : {"ID", "NOME", "IMPORTO", "DATA", "ATTIVO", "NOTE"})
        out << d.valueAt(r, d.fieldIndex(c)).toString();
    return out.join('|');
  };
  const struct {
    const char* what;
    std::function<QString(DbQuery&)> step;
  } steps[] = {
      {"the current row", [](DbQuery& d) { return d.FieldByName("NOTE").asString() + d.FieldByName("ATTIVO").asString(); }},
      {"a search on a column not held",
       [](DbQuery& d) { return d.Locate("IMPORTO", 20.25) ? d.FieldByName("NOME").asString() : QString(); }},
      {"a lookup", [](DbQuery& d) { return d.Lookup("NOME", {"VERDI"}, "NOTE").toString(); }},
      {"a filter", [](DbQuery& d) {
         d.setFilter("ATTIVO = TRUE");
         d.setFiltered(true);
         return QString::number(d.RecordCount());
       }},
      {"an order", [](DbQuery& d) {
         d.setFiltered(false);
         d.setIndexFieldNames("DATA:D");
         return QString();
       }},
      {"a sum", [](DbQuery& d) {
         d.addAggregate("SUM_IMPORTO", "SUM(IMPORTO)");
         return d.aggregateValue("SUM_IMPORTO").toString();
       }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    h.Close();
    h.Open();
    EXPECT_EQ(s.step(h), s.step(q));
    EXPECT_EQ(shown(h), shown(q));
  }
  // Edited whole: the change goes in, the other values stay as stored.
  h.Close();
  h.Open();
  ASSERT_TRUE(h.Locate("NOME", "BIANCHI"));
  h.Edit();
  h.FieldByName("IMPORTO").setValue(30);
  h.Post();
  EXPECT_EQ(h.FieldByName("NOTE").asString(), "nota BIANCHI");
  EXPECT_EQ(Scalar(conn, "SELECT NOME || '/' || NOTE || '/' || IMPORTO FROM PROVA WHERE ID = 2").toString(),
            "BIANCHI/nota BIANCHI/30.0000");
  h.Insert();
  h.FieldByName("NOME").setValue("NUOVO");
  h.FieldByName("NOTE").setValue("nota nuova");
  h.Post();
  const int id = h.FieldByName("ID").asInteger();
  EXPECT_EQ(Scalar(conn, "SELECT NOTE FROM PROVA WHERE ID = ?", {id}).toString(), "nota nuova");
  // A value changed by another since the listing is not overwritten.
  ASSERT_TRUE(h.Locate("NOME", "ROSSI"));
  Exec(conn, "UPDATE PROVA SET NOME = 'ROSSI DI A' WHERE ID = 1");
  h.Edit();
  h.FieldByName("NOTE").setValue("di B");
  EXPECT_THROW(h.Post(), RowChanged);
  h.Cancel();
  EXPECT_EQ(Scalar(conn, "SELECT NOME || '/' || NOTE FROM PROVA WHERE ID = 1").toString(), "ROSSI DI A/nota ROSSI");
  ASSERT_TRUE(h.Locate("NOME", "VERDI"));
  h.Delete();
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA WHERE NOME = 'VERDI'").toInt(), 0);
  EXPECT_EQ(Scalar(conn, "SELECT COUNT(*) FROM PROVA").toInt(), 5);
}
