// A long read of a data set's rows: the hook is told of it while it lasts,
// the busy cursor and the dialog go when it ends, and "Interrompi" leaves the
// data set as it was before the read, without a word.
#include <QApplication>
#include <algorithm>
#include <QPushButton>
#include <QTimer>

#include "DbQueryFixture.h"
#include "Messages.h"
#include "ReadProgress.h"
#include "ReadSign.h"

using namespace dbquery_test;

namespace {

// One millisecond a row: the data set asks the clock once per row read.
qint64 g_now = 0;
qint64 FakeClock() { return ++g_now; }

constexpr int kMany = 3000;

struct Told : ReadProgress {
  QList<qint64> rows;
  int ends = 0;
  void reading(qint64 n, qint64, bool stoppable) override {
    rows << n;
    canStop = stoppable;
  }
  bool canStop = true;
  void ended() override { ++ends; }
};

QWidget* ReadDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ReadProgress") return w;
  return nullptr;
}

class ReadProgressTest : public DbQueryTest {
 protected:
  void SetUp() override {
    DbQueryTest::SetUp();
    Exec(conn, QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                       "INSERT INTO PROVA (ACCOUNT, NOME, IMPORTO) VALUES (300, 'RIGA ' || :I, :I); I = I + 1; "
                       "END END")
                   .arg(kMany));
    g_now = 0;
    SetMessages(&msgs);
  }
  void TearDown() override {
    SetReadProgress(nullptr);
    SetMessages(nullptr);
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    DbQueryTest::TearDown();
  }
  void useSign() { SetReadProgress(&sign, FakeClock); }
  // Presses "Interrompi" as soon as the dialog lets the events through.
  void stopAtTheDialog() {
    QTimer::singleShot(0, [this] {
      if (QWidget* d = ReadDialog()) {
        stopped = true;
        d->findChild<QPushButton*>()->click();
      }
    });
  }
  // The account's rows become many after the data set has read its few.
  void makeAccount100Long() { Exec(conn, "UPDATE PROVA SET ACCOUNT = 100 WHERE ACCOUNT = 300"); }

  ScriptedMessages msgs;
  ReadSign sign{300, 1000};
  bool stopped = false;
};

TEST_F(ReadProgressTest, TheHookIsToldOfALongReadOnlyAndOfItsEnd) {
  Told told;
  SetReadProgress(&told, FakeClock);
  const struct {
    int account;
    int rows;
    bool toldOf;
  } cases[] = {{100, 4, false}, {300, kMany, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    told = Told();
    q.Close();
    q.ParamByName("ACCOUNT").setAsInteger(c.account);
    q.Open();
    EXPECT_EQ(q.RecordCount(), c.rows);
    EXPECT_EQ(told.ends, c.toldOf ? 1 : 0);
    if (!c.toldOf) {
      EXPECT_TRUE(told.rows.isEmpty());
      continue;
    }
    // About every hundred rows at one millisecond each, counting up.
    EXPECT_GE(told.rows.size(), kMany / 100 - 2);
    EXPECT_LE(told.rows.size(), kMany / 100 + 1);
    EXPECT_TRUE(std::is_sorted(told.rows.cbegin(), told.rows.cend()));
    EXPECT_LE(told.rows.last(), kMany);
  }
}

TEST_F(ReadProgressTest, StopWhileOpeningLeavesTheDataSetClosedAndSaysNothing) {
  useSign();
  q.ParamByName("ACCOUNT").setAsInteger(300);
  stopAtTheDialog();
  EXPECT_FALSE(Guard([&] { q.Open(); }));
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ReadDialog(), nullptr);
  // Read again to its end, the data set is whole.
  q.Open();
  EXPECT_EQ(q.RecordCount(), kMany);
}

// Inside a transaction its caller holds open, a long read shows the dialog
// without "Interrompi" and reads to its end: a stop there would leave the
// caller's writes neither kept nor undone.
TEST_F(ReadProgressTest, AReadInsideTheCallersTransactionShowsButCannotBeStopped) {
  useSign();
  trans.StartTransaction();
  q.ParamByName("ACCOUNT").setAsInteger(300);
  bool seen = false, button = true;
  QTimer::singleShot(0, [&] {
    if (QWidget* d = ReadDialog()) {
      seen = true;
      button = d->findChild<QPushButton*>() != nullptr;
    }
  });
  q.Open();
  EXPECT_TRUE(seen);
  EXPECT_FALSE(button);
  EXPECT_EQ(q.RecordCount(), kMany);
  EXPECT_TRUE(trans.Active());
  trans.Rollback();
  EXPECT_EQ(ReadDialog(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The rows, their layout and the current record stay as the last complete read
// left them, whether the rows hold every column, a few (also once a search on
// another column has them read whole, in another order than the statement's),
// or an owner's fill.
TEST_F(ReadProgressTest, StopWhileRefreshingKeepsThePreviousRows) {
  useSign();
  enum Kind { Whole, HeldColumns, HeldColumnsReadWhole, AfterReadFill };
  for (const Kind kind : {Whole, HeldColumns, HeldColumnsReadWhole, AfterReadFill}) {
    SCOPED_TRACE(kind);
    Exec(conn, "UPDATE PROVA SET ACCOUNT = 300 WHERE NOME STARTING WITH 'RIGA '");
    DbQuery d(&conn, &trans);
    d.setSQL("SELECT ID, IMPORTO, ATTIVO, NOME FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    d.ParamByName("ACCOUNT").setAsInteger(100);
    int fills = 0;
    if (kind == HeldColumns || kind == HeldColumnsReadWhole) d.setHeldColumns({"NOME"});
    if (kind == AfterReadFill)
      d.setAfterRead([&](DbQuery& r) {
        ++fills;
        for (int i = 0; i < r.sourceRowCount(); ++i) r.setReadValue(i, r.fieldIndex("ATTIVO"), "LETTO");
      });
    d.Open();
    if (kind == HeldColumnsReadWhole) { ASSERT_TRUE(d.Locate("IMPORTO", 20.25)); }
    ASSERT_TRUE(d.Locate("NOME", "VERDI"));
    const QStringList fields = d.fieldNames();
    makeAccount100Long();
    stopAtTheDialog();
    stopped = false;
    EXPECT_FALSE(Guard([&] { d.Refresh(); }));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(d.Active());
    EXPECT_EQ(d.RecordCount(), 4);
    EXPECT_EQ(d.fieldNames(), fields);
    EXPECT_EQ(d.FieldByName("NOME").asString(), "VERDI");
    d.First();
    EXPECT_EQ(d.FieldByName("NOME").asString(), "ROSSI");
    EXPECT_DOUBLE_EQ(d.FieldByName("IMPORTO").asFloat(), 10.5);
    EXPECT_EQ(d.FieldByName("ATTIVO").asString(), kind == AfterReadFill ? "LETTO" : "TRUE");
    EXPECT_EQ(fills, kind == AfterReadFill ? 1 : 0);
    EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join('|').toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ReadDialog(), nullptr);
  }
}

TEST_F(ReadProgressTest, TheCursorAndTheDialogGoWhenTheReadFails) {
  useSign();
  // A row past the dialog's second that the server cannot compute.
  const int failing = Scalar(conn, "SELECT MIN(ID) FROM PROVA WHERE ACCOUNT = 300").toInt() + 1500;
  q.setSQL("SELECT ID, 1 / (ID - CAST(:FAILING AS INTEGER)) AS X FROM PROVA WHERE ACCOUNT = 300");
  q.ParamByName("FAILING").setAsInteger(failing);
  bool cursorWasBusy = false;
  QTimer::singleShot(0, [&] { cursorWasBusy = QApplication::overrideCursor() && ReadDialog(); });
  EXPECT_THROW(q.Open(), DbError);
  EXPECT_TRUE(cursorWasBusy);
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ReadDialog(), nullptr);
}

// While the dialog lets the events through, a second read of the same data set
// ends quietly and the first goes on to its end; another data set reads whole.
TEST_F(ReadProgressTest, ASecondReadOfTheSameDataSetMeanwhileEndsQuietly) {
  useSign();
  q.ParamByName("ACCOUNT").setAsInteger(300);
  DbQuery other(&conn, &trans);
  other.setSQL("SELECT ID FROM PROVA WHERE ACCOUNT = 300");
  bool nested = true;
  QTimer::singleShot(0, [&] {
    nested = Guard([&] { q.Open(); });
    Guard([&] { other.Open(); });
  });
  q.Open();
  EXPECT_FALSE(nested);
  EXPECT_EQ(q.RecordCount(), kMany);
  EXPECT_EQ(other.RecordCount(), kMany);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join('|').toStdString();
}

}  // namespace
