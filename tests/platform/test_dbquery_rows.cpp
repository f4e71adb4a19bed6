// Finding and showing a data set's rows: lookups, the sort by index fields,
// a whole row read again, the model's texts, and a data set holding a few
// columns answering as whole rows.
#include "DbQueryFixture.h"

using namespace dbquery_test;

namespace {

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

}  // namespace
