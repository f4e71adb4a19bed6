// The data set's statements and writes: scripts split, values bound, typed
// rows of the account read, a read error, generator ids and the account of a
// new row, two connections inserting, edit, cancel, delete, refresh, filter,
// sort, locate and sums.
#include "DbQueryFixture.h"

using namespace dbquery_test;

namespace {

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
    EXPECT_TRUE(e.text().startsWith("Numero troppo grande per il campo")) << e.text().toStdString();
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

// Columns the statement leaves to the owner are filled after every read: at
// opening, at a refresh and for a row read again after a post. A fill that
// fails leaves the rows as they were.
TEST_F(DbQueryTest, AnOwnersColumnsAreFilledAfterEveryRead) {
  q.setSQL("SELECT p.*, CAST(NULL AS DECIMAL(18,4)) AS DOPPIO FROM PROVA p WHERE p.ACCOUNT = :ACCOUNT ORDER BY p.ID");
  q.ParamByName("ACCOUNT").setAsInteger(100);
  q.setRefreshAll(true);
  bool fail = false;
  q.setAfterRead([&](DbQuery& d) {
    if (fail) throw DbError("letture non riuscite");
    const int from = d.fieldIndex("IMPORTO"), to = d.fieldIndex("DOPPIO");
    for (int r = 0; r < d.sourceRowCount(); ++r) {
      const QVariant v = d.sourceValueAt(r, from);
      d.setReadValue(r, to, v.isNull() ? QVariant() : QVariant(v.toDouble() * 2));
    }
  });
  const auto doubled = [&] {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName("DOPPIO").asString();
    return out;
  };
  q.Open();
  EXPECT_EQ(doubled(), QStringList({"21", "40.5", "", "2"}));

  // Another user's change, then ours, each seen with its column filled.
  DbConnection other("prova-altro");
  ConnectLocal(other, path);
  Exec(other, "UPDATE PROVA SET IMPORTO = 7 WHERE NOME = 'VERDI'");
  q.Refresh();
  EXPECT_EQ(doubled(), QStringList({"21", "40.5", "14", "2"}));
  q.setRecNo(1);
  q.Edit();
  q.FieldByName("IMPORTO").setValue(1.25);
  q.Post();
  EXPECT_EQ(q.FieldByName("DOPPIO").asString(), "2.5");

  fail = true;
  Exec(other, "UPDATE PROVA SET IMPORTO = 9 WHERE NOME = 'VERDI'");
  q.setRecNo(3);
  EXPECT_THROW(q.Refresh(), DbError);
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "VERDI");
  EXPECT_EQ(doubled(), QStringList({"2.5", "40.5", "14", "2"}));
  EXPECT_THROW(q.setReadValue(4, 0, 1), DbError);
  EXPECT_THROW(q.setReadValue(0, q.FieldCount(), 1), DbError);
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

}  // namespace
