// The events' one writer over two accounts that share planned rows, numbers
// and identifiers of their own: each write changes the session's account's
// events only, a value its column cannot hold is refused with nothing
// written, and a text added at the end of a note is never lost. Checked from
// a second connection.
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "EventRows.h"
#include "LockWait.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

const QDateTime kWhen(QDate(2024, 6, 6), QTime(9, 5));

class EventRowsTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    testsupport::ConnectLocal(other, mainPath);
    for (int acc : {100, 200})
      Exec(main(), "INSERT INTO TRATTAMENTI_PROG (ID, ACCOUNT, TP_T_RAGGRUPPAMENTO) VALUES (?, ?, 'TP;G')",
           {acc + 1, acc});
    seed();
  }
  // Each account's events (1001... and 2001...): of the planned group's row a
  // withdrawal, a clocking and a conclusion; a report; a withdrawal numbered
  // by an invoice.
  void seed() {
    Exec(main(), "DELETE FROM EVENTO");
    for (int acc : {100, 200}) {
      const int base = acc * 10;
      add(base + 1, acc, 701, acc + 1, {}, {});
      add(base + 2, acc, 900, acc + 1, {}, {});
      add(base + 3, acc, 702, acc + 1, {}, {});
      add(base + 4, acc, 991, {}, {}, {});
      add(base + 5, acc, 701, {}, "77", "01.01.2024 08:00");
    }
  }
  void add(int id, int acc, int tipo, const QVariant& tp, const QVariant& numero, const QVariant& stamp) {
    seed::Add(main(), seed::Event{.id = id, .account = acc, .type = tipo, .at = QDateTime({2024, 6, 1}, {8, 0}),
                                  .quantity = 1, .note = "N", .planned = tp,
                                  .more = {{"NUMERO_DOC_INTERNO", numero}, {"TP_IMPORTATO", stamp}}});
  }
  // Every column of the account's events, one line each.
  QStringList rows(int account) {
    QStringList out;
    QSqlQuery q(other.db());
    q.prepare("SELECT * FROM EVENTO WHERE ACCOUNT = ? ORDER BY ID");
    q.addBindValue(account);
    EXPECT_TRUE(q.exec());
    const int columns = q.record().count();
    while (q.next()) {
      QStringList v;
      for (int i = 0; i < columns; ++i) v << (q.isNull(i) ? "null" : q.value(i).toString());
      out << v.join('|');
    }
    return out;
  }
  plat::DbConnection other{"event_rows_other"};
};

TEST_F(EventRowsTest, EachWriteChangesTheAccountsEventsOnly) {
  const struct {
    const char* name;
    std::function<int()> write;
    int changed;  // account 100's events the write changes
  } cases[] = {
      {"stamp of the group", [] { return eventrows::StampImported("TP;G", kWhen, "5"); }, 3},
      {"stamp by hand", [] { return eventrows::StampImportedByHand("TP;G", kWhen, "6", " A MANO"); }, 2},
      {"stamp of an invoice", [] { return eventrows::StampInvoiced({1001, 1005, 2001, 2002}, "8", kWhen); }, 1},
      {"stamp cleared", [] { return eventrows::ClearImported("77", " TOLTO"); }, 1},
      {"detached", [] { return eventrows::DetachFromPlanned(101, " STACCATO"); }, 3},
      {"detached, account 200's row", [] { return eventrows::DetachFromPlanned(201, " STACCATO"); }, 0},
      {"worked", [] { return eventrows::SetWorked(QDate(2024, 6, 2), " AND e.TIPO_EVENTO > 990"); }, 1},
      {"worked by id", [] { return eventrows::SetWorked(2004, QDate(2024, 6, 2)); }, 0},
      {"cancelled", [] { return eventrows::SetCancelled(2001, kWhen, QString("X")); }, 0},
      {"quantity", [] { return eventrows::SetQuantity(2001, 5, QString("X")); }, 0},
      {"conclusions deleted", [] { return eventrows::RemoveConclusions(101); }, 1},
      {"conclusions of account 200's row", [] { return eventrows::RemoveConclusions(201); }, 0},
      {"deleted", [] { return eventrows::Remove(1004); }, 1},
      {"account 200's deleted", [] { return eventrows::Remove(2004); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed();
    const QStringList ours = rows(100), theirs = rows(200);
    EXPECT_EQ(c.write(), c.changed);
    const QStringList now = rows(100);
    int differ = 0;
    for (const QString& r : ours) differ += !now.contains(r);
    EXPECT_EQ(differ, c.changed);
    EXPECT_EQ(rows(200), theirs);
  }
}

TEST_F(EventRowsTest, AValueItsColumnCannotHoldIsRefusedWithNothingWritten) {
  const QStringList before = rows(100);
  const struct {
    const char* name;
    std::function<void()> write;
    const char* field;
  } cases[] = {
      {"a quantity too large", [] { eventrows::SetQuantity(1001, 1e15); }, "Quantità"},
      {"a note too long with a quantity", [] { eventrows::SetQuantity(1001, 2, QString(1001, 'n')); }, "Note"},
      {"a note too long with a cancellation", [] { eventrows::SetCancelled(1001, kWhen, QString(1001, 'n')); }, "Note"},
      {"a new event's note", [] {
         eventrows::EventRow e;
         e.tipoEvento = 701;
         e.note = QString(1001, 'n');
         eventrows::Insert(e);
       }, "Note"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.write();
      ADD_FAILURE() << "not refused";
    } catch (const plat::ValueRangeError& e) {
      EXPECT_TRUE(e.text().contains(c.field)) << e.text().toStdString();
    }
    EXPECT_EQ(rows(100), before);
  }
}

TEST_F(EventRowsTest, AnEndAddedToANoteIsKeptWholeAndOnlyThere) {
  const QString full(1000, 'x');
  const struct {
    const char* name;
    QVariant note;
    std::function<void()> write;
    QVariant expected;
  } cases[] = {
      {"a short note", "PRELIEVO", [] { eventrows::DetachFromPlanned(101, " ANN."); }, "PRELIEVO ANN."},
      {"no note", QVariant(), [] { eventrows::DetachFromPlanned(101, " ANN."); }, " ANN."},
      {"a full note", full, [] { eventrows::DetachFromPlanned(101, " ANN."); }, full.left(995) + " ANN."},
      {"an end longer than the column", "N", [] { eventrows::DetachFromPlanned(101, QString(1200, 'a')); },
       QString(1000, 'a')},
      {"a stamp cleared without a mark", QVariant(), [] { eventrows::ClearImported("77"); }, QVariant()},
      {"a stamp cleared with a mark", full, [] { eventrows::ClearImported("77", " TOLTO"); },
       full.left(994) + " TOLTO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    seed();
    Exec(main(), "UPDATE EVENTO SET NOTE = ?, NUMERO_DOC_INTERNO = '77' WHERE ID = 1001", {c.note});
    c.write();
    const QVariant note = Scalar(other, "SELECT NOTE FROM EVENTO WHERE ID = 1001");
    EXPECT_EQ(note.isNull(), c.expected.isNull());
    EXPECT_EQ(note.toString(), c.expected.toString());
    EXPECT_EQ(Scalar(other, "SELECT NOTE FROM EVENTO WHERE ID = 2001").toString(), "N");
  }
}

// Two users at once: a stretch is read along the key, over events it does not
// list. Another user's unfinished change to such an event, or an event they
// add inside the range, neither holds the stamps up nor is written by them;
// a listed event the other user holds refuses the stamps, with none kept.
TEST_F(EventRowsTest, StampsInAStretchLeaveAnotherUsersEventsToThem) {
  auto fill = [&] {
    Exec(main(), "DELETE FROM EVENTO");
    // Account 100's events 1 to 40 but 20, account 200's 41 to 50.
    Exec(main(), R"(EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN
        WHILE (I <= 50) DO BEGIN
          IF (I <> 20) THEN INSERT INTO EVENTO (ID, ACCOUNT, TIPO_EVENTO, NOTE) VALUES (:I, IIF(:I <= 40, 100, 200), 900, 'N');
          I = I + 1;
        END END)");
  };
  QList<int> odd;
  for (int id = 1; id <= 49; id += 2) odd << id;
  const QDate day(2024, 6, 3);
  struct Case {
    const char* name;
    const char* theirs;  // the other user's unfinished write
    bool refused;
  };
  const Case cases[] = {
      {"an event not listed, changed", "UPDATE EVENTO SET NOTE = 'B' WHERE ID = 10", false},
      {"an event added inside the range",
       "INSERT INTO EVENTO (ID, ACCOUNT, TIPO_EVENTO, NOTE) VALUES (20, 100, 900, 'B')", false},
      {"an event listed, held", "UPDATE EVENTO SET NOTE = 'B' WHERE ID = 11", true},
  };
  plat::SetLockWaitSeconds(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    QSqlDatabase theirs = other.db();
    ASSERT_TRUE(theirs.transaction());
    QSqlQuery q(theirs);
    ASSERT_TRUE(q.exec(c.theirs)) << q.lastError().text().toStdString();
    MDBData->FDTransaction.StartTransaction();
    bool refused = false;
    try {
      eventrows::SetWorked(odd, day);
      MDBData->FDTransaction.Commit();
    } catch (const plat::DbError& e) {
      refused = true;
      EXPECT_TRUE(e.text().startsWith("Dati in uso da un altro utente")) << e.text().toStdString();
      MDBData->FDTransaction.Rollback();
    }
    EXPECT_EQ(refused, c.refused);
    ASSERT_TRUE(theirs.commit());
    // Their write stands; the stamps are on account 100's listed events, or on none.
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM EVENTO WHERE NOTE = 'B'").toInt(), 1);
    EXPECT_EQ(Scalar(other, "SELECT LIST(ID, ' ') FROM (SELECT ID FROM EVENTO WHERE DATA_LAVORAZIONE IS NOT NULL"
                            " ORDER BY ID)")
                  .toString(),
              c.refused ? "" : "1 3 5 7 9 11 13 15 17 19 21 23 25 27 29 31 33 35 37 39");
  }
  plat::SetLockWaitSeconds(10);
}

// A list of identifiers into stretches, each written by one statement over its
// range with a mark per identifier, and the rest by identifier.
TEST(StampPlanTest, CloseIdentifiersMakeStretchesAndTheRestStandApart) {
  auto range = [](int from, int to, int step = 1) {
    QList<int> ids;
    for (qint64 id = from; step > 0 ? id <= to : id >= to; id += step) ids << int(id);
    return ids;
  };
  using eventrows::StampStretch;
  const QByteArray everyOther = QByteArray("10").repeated(15) + "1";
  const struct {
    const char* name;
    QList<int> ids;
    QList<StampStretch> stretches;
    QList<int> apart;
  } cases[] = {
      {"none", {}, {}, {}},
      {"seven in a row are too few", range(1, 7), {}, range(1, 7)},
      {"eight in a row", range(1, 8), {{1, 8, "11111111"}}, {}},
      {"every other one", range(1, 31, 2), {{1, 31, everyOther}}, {}},
      {"the widest step", range(10, 73, 9) + QList<int>{82}, {}, range(10, 82, 9)},
      {"steps of eight", range(8, 64, 8), {{8, 64, "1" + QByteArray("00000001").repeated(7)}}, {}},
      {"repeated and out of order", range(20, 13, -1) + range(13, 20), {{13, 20, "11111111"}}, {}},
      {"stretches and singles",
       range(1, 10) + QList<int>{100} + range(207, 200, -1),
       {{1, 10, "1111111111"}, {200, 207, "11111111"}},
       {100}},
      {"a run wider than one statement",
       range(1, 5000),
       {{1, 4096, QByteArray(4096, '1')}, {4097, 5000, QByteArray(904, '1')}},
       {}},
      {"the largest identifiers", range(2147483640, 2147483647), {{2147483640, 2147483647, "11111111"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const eventrows::StampPlan plan = eventrows::PlanStamps(c.ids);
    EXPECT_EQ(plan.stretches, c.stretches);
    EXPECT_EQ(plan.apart, c.apart);
  }
}

// Many events stamped at once, as a clocking import does: by stretches of
// close identifiers and by batches of the rest. Whatever the list, each
// of the account's listed events is written once, and no other event is.
TEST_F(EventRowsTest, ManyEventsAreStampedOnceWhateverTheirIdentifiers) {
  Exec(main(), "CREATE TABLE STAMP_LOG (ID INTEGER)");
  Exec(main(), "CREATE TRIGGER T_STAMP_LOG FOR EVENTO AFTER UPDATE AS BEGIN INSERT INTO STAMP_LOG VALUES (NEW.ID); END");
  auto range = [](int from, int to, int step = 1) {
    QList<int> ids;
    for (int id = from; step > 0 ? id <= to : id >= to; id += step) ids << id;
    return ids;
  };
  const QDate day(2024, 6, 3), earlier(2024, 1, 1);
  const struct {
    const char* name;
    QList<int> ids;
    QDate day, before;
  } cases[] = {
      {"none", {}, day, {}},
      {"one", {7}, day, {}},
      {"a run of 100", range(1, 100), day, {}},
      {"a run of 101", range(1, 101), day, {}},
      {"16 apart", range(1, 31, 2), day, {}},
      {"101 apart", range(1, 201, 2), day, {}},
      {"runs, singles and repeats, out of order", range(40, 30, -1) + QList<int>{5, 5, 9} + range(60, 69), day, {}},
      {"a run reaching account 200's events", range(230, 250), day, {}},
      {"every other one: the events between stay", range(1, 239, 2), day, {}},
      {"a stretch across account 200's events", range(200, 260, 3), day, {}},
      {"cleared", range(1, 120) + QList<int>{150}, QDate(), earlier},
      {"every third cleared", range(3, 240, 3), QDate(), earlier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Account 100's events 1 to 240, account 200's 241 to 260.
    Exec(main(), "DELETE FROM EVENTO");
    // 260 events in one statement: one insert each would slow every case.
    Exec(main(), R"(EXECUTE BLOCK (B DATE = ?) AS DECLARE I INTEGER = 1; BEGIN
        WHILE (I <= 260) DO BEGIN
          INSERT INTO EVENTO (ID, ACCOUNT, TIPO_EVENTO, DATA_LAVORAZIONE) VALUES (:I, IIF(:I <= 240, 100, 200), 900, :B);
          I = I + 1;
        END END)",
         {c.before.isValid() ? QVariant(c.before) : QVariant(QMetaType::fromType<QDate>())});
    Exec(main(), "DELETE FROM STAMP_LOG");
    eventrows::SetWorked(c.ids, c.day);
    QSet<int> ours;
    for (int id : c.ids)
      if (id <= 240) ours << id;
    EXPECT_EQ(Scalar(other, "SELECT COUNT(*) FROM STAMP_LOG").toInt(), ours.size());
    EXPECT_EQ(Scalar(other, "SELECT COUNT(DISTINCT ID) FROM STAMP_LOG").toInt(), ours.size());
    QSqlQuery q(other.db());
    ASSERT_TRUE(q.exec("SELECT ID, DATA_LAVORAZIONE FROM EVENTO ORDER BY ID"));
    QStringList wrong;
    while (q.next()) {
      const int id = q.value(0).toInt();
      const QDate expected = ours.contains(id) ? c.day : c.before;
      if (q.value(1).toDate() != expected) wrong << QString::number(id);
    }
    EXPECT_EQ(wrong.join(' ').toStdString(), "");
  }
}

}  // namespace
