// A data set read in pieces: its first rows are there at once, the rest comes
// between the events in the statement's order, and whatever needs every row
// reads the rest first.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>

#include "DbGrid.h"
#include "DbQueryFixture.h"
#include "Messages.h"
#include "ReadProgress.h"
#include "ReadSign.h"

using namespace dbquery_test;

namespace {

constexpr int kMany = 3000;
// Some five hundred rows a piece, whatever the machine's speed.
constexpr ReadPieces kSmallPieces{0, 0, 500};

class DbQueryPiecesTest : public DbQueryTest {
 protected:
  void SetUp() override {
    DbQueryTest::SetUp();
    Exec(conn, QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                       "INSERT INTO PROVA (ACCOUNT, NOME, IMPORTO) VALUES (300, 'RIGA ' || :I, :I + 0.25); "
                       "I = I + 1; END END")
                   .arg(kMany));
    SetReadPieces(kSmallPieces);
    q.Close();
    q.ParamByName("ACCOUNT").setAsInteger(300);
    q.setReadInPieces(true);
  }
  void TearDown() override {
    SetReadPieces({});
    SetReadProgress(nullptr);
    SetMessages(nullptr);
    DbQueryTest::TearDown();
  }
  // Lets the events run until the last row is in.
  void waitForTheRest(DbQuery& d) {
    QElapsedTimer t;
    t.start();
    while (d.readingRest() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Account 300's rows by id, writable, opened in pieces.
  void openInPieces(DbQuery& d) {
    d.setSQL("SELECT * FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    d.setUpdateTable("PROVA");
    d.ParamByName("ACCOUNT").setAsInteger(300);
    d.setReadInPieces(true);
    d.Open();
  }
  // The statement's NOME in its order, read whole.
  QStringList wholeNames(const QString& held = {}) {
    DbQuery whole(&conn, &trans);
    whole.setSQL(q.SQL());
    whole.ParamByName("ACCOUNT").setAsInteger(300);
    if (!held.isEmpty()) whole.setHeldColumns({held});
    whole.Open();
    return names(whole);
  }
  static QStringList names(DbQuery& d) {
    QStringList out;
    const int c = d.fieldIndex("NOME");
    for (int i = 0; i < d.RecordCount(); ++i) out << d.valueAt(i, c).toString();
    return out;
  }
};

TEST_F(DbQueryPiecesTest, TheFirstRowsComeAtOnceAndTheRestBetweenTheEventsInTheStatementsOrder) {
  // A list that holds a few columns and reads the others by key, as the
  // season's lists do, and one that holds them all.
  for (const QString held : {"", "IMPORTO"}) {
    SCOPED_TRACE(held.toStdString());
    q.Close();
    q.setSQL("SELECT ID, NOME, IMPORTO FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME DESC");
    q.ParamByName("ACCOUNT").setAsInteger(300);
    q.setHeldColumns(held.isEmpty() ? QStringList{} : QStringList{held});
    DbGrid grid;
    grid.setDataSource(&q);
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    int appended = 0;
    QObject::connect(&q, &DbQuery::rowsAppended, [&] { ++appended; });
    q.Open();
    EXPECT_GE(q.RecordCount(), kSmallPieces.leastRows);
    EXPECT_LT(q.RecordCount(), kMany);
    EXPECT_TRUE(q.readingRest());
    EXPECT_EQ(grid.viewport()->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(q.RecNo(), 1);
    waitForTheRest(q);
    EXPECT_FALSE(q.readingRest());
    EXPECT_GE(appended, 2);
    // The list shows every row: it was told of each piece.
    EXPECT_EQ(grid.verticalHeader()->count(), kMany);
    EXPECT_NE(grid.viewport()->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(names(q), wholeNames(held));
    // A value of the last row as the statement gives it, held or read by key.
    q.Last();
    EXPECT_EQ(q.FieldByName("NOME").asString(), "RIGA 0");
    EXPECT_EQ(q.FieldByName("IMPORTO").asString(), "0.25");
    EXPECT_EQ(q.RecNo(), kMany);
  }
}

// Each of these, asked while the rest is still to come, would see a part of
// the rows as if it were all of them.
TEST_F(DbQueryPiecesTest, WhatNeedsEveryRowReadsTheRestFirst) {
  const struct {
    const char* what;
    std::function<void(DbQuery&)> act;
    std::function<void(DbQuery&)> check;
  } cases[] = {
      {"the last row", [](DbQuery& d) { d.Last(); },
       [](DbQuery& d) { EXPECT_EQ(d.FieldByName("NOME").asString(), QString("RIGA %1").arg(kMany - 1)); }},
      {"a walk to the end",
       [](DbQuery& d) {
         int n = 0;
         for (d.First(); !d.Eof(); d.Next()) ++n;
         EXPECT_EQ(n, kMany);
       },
       {}},
      {"a search", [](DbQuery& d) { EXPECT_TRUE(d.Locate("NOME", QString("RIGA %1").arg(kMany - 2))); },
       [](DbQuery& d) { EXPECT_EQ(d.RecNo(), kMany - 1); }},
      {"a value looked up",
       [](DbQuery& d) {
         EXPECT_EQ(d.Lookup("NOME", {QString("RIGA %1").arg(kMany - 1)}, "IMPORTO").toDouble(), kMany - 0.75);
       },
       {}},
      {"an order", [](DbQuery& d) { d.setIndexFieldNames("IMPORTO:D"); },
       [](DbQuery& d) {
         d.First();
         EXPECT_EQ(d.FieldByName("NOME").asString(), QString("RIGA %1").arg(kMany - 1));
       }},
      {"a sum",
       [](DbQuery& d) {
         d.addAggregate("N", "COUNT(ID)");
         EXPECT_EQ(d.aggregateValue("N").toInt(), kMany);
       },
       {}},
      {"an edit", [](DbQuery& d) { d.Edit(); }, [](DbQuery& d) { d.Cancel(); }},
      {"a new row", [](DbQuery& d) { d.Insert(); }, [](DbQuery& d) { d.Cancel(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbQuery d(&conn, &trans);
    openInPieces(d);
    ASSERT_TRUE(d.readingRest());
    c.act(d);
    EXPECT_FALSE(d.readingRest());
    if (c.check) c.check(d);
    EXPECT_EQ(d.RecordCount(), kMany);
  }
}

// A filter on columns the rows hold is applied to each piece as it comes: the
// rows read that pass are listed at once, the others as they come, in the
// statement's order. One on a column the rows leave out reads the rest first.
TEST_F(DbQueryPiecesTest, AFilterIsAppliedToEachPieceAsItComes) {
  const struct {
    const char* what;
    QStringList held;
    bool beforeOpening;
    bool restFirst;
  } cases[] = {
      {"set before opening", {}, true, false},
      {"set while reading", {}, false, false},
      {"set while reading, on a held column", {"IMPORTO"}, false, false},
      {"set while reading, on a column left out", {"NOME"}, false, true},
  };
  const QString filter = "IMPORTO < 1000";
  QStringList passing;
  for (int i = 0; i < 1000; ++i) passing << QString("RIGA %1").arg(i);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    q.Close();
    q.setFiltered(false);
    q.setHeldColumns(c.held);
    // A grid would read the left-out column of every row to paint it.
    std::unique_ptr<DbGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
    if (!c.restFirst) {
      grid = std::make_unique<DbGrid>();
      grid->setDataSource(&q);
      tester = std::make_unique<QAbstractItemModelTester>(grid->model(),
                                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    const auto filterOn = [&] {
      q.setFilter(filter);
      q.setFiltered(true);
    };
    if (c.beforeOpening) filterOn();
    q.Open();
    ASSERT_TRUE(q.readingRest());
    if (!c.beforeOpening) filterOn();
    EXPECT_EQ(q.readingRest(), !c.restFirst);
    EXPECT_GT(q.RecordCount(), 0);
    EXPECT_EQ(names(q), passing.mid(0, q.RecordCount()));
    waitForTheRest(q);
    EXPECT_EQ(names(q), passing);
    if (grid) {
      EXPECT_EQ(grid->verticalHeader()->count(), 1000);
    }
    // Off again: every row read, as the statement gives them.
    q.setFiltered(false);
    EXPECT_EQ(q.RecordCount(), kMany);
  }
}

TEST_F(DbQueryPiecesTest, ClosingEndsTheReadAndTheNextOpeningStartsAgain) {
  q.Open();
  ASSERT_TRUE(q.readingRest());
  const int first = q.RecordCount();
  q.Close();
  EXPECT_FALSE(q.readingRest());
  QCoreApplication::processEvents();
  EXPECT_EQ(q.RecordCount(), 0);
  q.Open();
  EXPECT_EQ(q.RecordCount(), first);
  waitForTheRest(q);
  EXPECT_EQ(q.RecordCount(), kMany);
  // A refresh reads the first rows again and keeps the current record: the
  // rest is read at once only when the record is not among them.
  for (const int current : {7, kMany - 1}) {
    SCOPED_TRACE(current);
    waitForTheRest(q);
    ASSERT_TRUE(q.Locate("NOME", QString("RIGA %1").arg(current)));
    q.Refresh();
    EXPECT_EQ(q.readingRest(), current < first);
    EXPECT_EQ(q.FieldByName("NOME").asString(), QString("RIGA %1").arg(current));
    waitForTheRest(q);
    EXPECT_EQ(q.RecordCount(), kMany);
  }
}

// Writes on a data set still reading: the rest is read first, then a row
// another user changed since it was read is neither overwritten nor deleted,
// and a value its column cannot hold is refused; nothing is stored either way.
TEST_F(DbQueryPiecesTest, WritesWhileReadingRefuseAnotherUsersChangeAndAValuePastItsColumn) {
  DbConnection other("other");
  ConnectLocal(other, path);
  const struct {
    const char* what;
    bool otherChanges;
    std::function<void(DbQuery&)> write;
  } cases[] = {
      {"an edit after another user's change", true,
       [](DbQuery& d) {
         d.Edit();
         d.FieldByName("NOME").setValue("MIO");
         d.Post();
       }},
      {"a deletion after another user's change", true, [](DbQuery& d) { d.Delete(); }},
      {"a name past its column", false,
       [](DbQuery& d) {
         d.Edit();
         d.FieldByName("NOME").setValue(QString(61, 'X'));
         d.Post();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbQuery d(&conn, &trans);
    openInPieces(d);
    ASSERT_TRUE(d.readingRest());
    const int id = d.FieldByName("ID").asInteger();
    if (c.otherChanges) Exec(other, "UPDATE PROVA SET NOME = ? WHERE ID = ?", {QString("SUO ") + c.what, id});
    const QString stored = Scalar(other, "SELECT NOME FROM PROVA WHERE ID = ?", {id}).toString();
    EXPECT_THROW(c.write(d), DbError);
    if (d.modified()) d.Cancel();
    EXPECT_FALSE(d.readingRest());
    EXPECT_EQ(Scalar(other, "SELECT NOME FROM PROVA WHERE ID = ?", {id}).toString(), stored);
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM PROVA WHERE ACCOUNT = 300").toInt(), kMany);
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM PROVA WHERE ACCOUNT = 100").toInt(), 4);
    EXPECT_EQ(Scalar(other, "SELECT NOME FROM PROVA WHERE ACCOUNT = 200").toString(), "ALTRO ACCOUNT");
  }
}

// Read whole as before: an order the rows are shown in, a filter on a column
// they do not hold, and a read inside a transaction the caller holds open.
TEST_F(DbQueryPiecesTest, ADataSetThatCannotShowAPartReadsWhole) {
  const struct {
    const char* what;
    std::function<void(DbQuery&)> set;
  } cases[] = {
      {"an order", [](DbQuery& d) { d.setIndexFieldNames("NOME"); }},
      {"a filter on a column the rows leave out",
       [](DbQuery& d) {
         d.setHeldColumns({"NOME"});
         d.setFilter("IMPORTO > 10");
         d.setFiltered(true);
       }},
      {"the caller's transaction", [this](DbQuery&) { trans.StartTransaction(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DbQuery d(&conn, &trans);
    d.setSQL(q.SQL());
    d.ParamByName("ACCOUNT").setAsInteger(300);
    d.setReadInPieces(true);
    c.set(d);
    d.Open();
    EXPECT_FALSE(d.readingRest());
    EXPECT_EQ(d.RecordCount(), d.filtered() ? kMany - 10 : kMany);
    if (trans.Active()) trans.Rollback();
  }
}

// "Interrompi" while the rest is read for a search: the search ends without a
// word, the rows read stay, and the rest still comes.
TEST_F(DbQueryPiecesTest, AStoppedReadOfTheRestKeepsTheRowsAndGoesOn) {
  ScriptedMessages msgs;
  SetMessages(&msgs);
  static qint64 now = 0;
  ReadSign sign(300, 1000);
  SetReadProgress(&sign, [] { return ++now; });
  q.Open();
  const int first = q.RecordCount();
  bool stopped = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "ReadProgress" && w->findChild<QPushButton*>()) {
        stopped = true;
        w->findChild<QPushButton*>()->click();
      }
  });
  EXPECT_FALSE(Guard([&] { q.Locate("NOME", QString("RIGA %1").arg(kMany - 1)); }));
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_GE(q.RecordCount(), first);
  EXPECT_TRUE(q.readingRest());
  SetReadProgress(nullptr);
  waitForTheRest(q);
  EXPECT_EQ(names(q), wholeNames());
}

}  // namespace
