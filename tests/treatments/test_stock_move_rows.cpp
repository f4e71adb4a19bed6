// Stock movements over two accounts and two computers: a field work's
// movements go with it and nothing else does, movements of a past date are
// stored as written, a value past its column writes none of the rows handed
// over, and another computer's pending change of a work's movement is kept.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "AtomicWork.h"
#include "DbConnection.h"
#include "LockWait.h"
#include "StockMoveRows.h"
#include "TreatmentsFixture.h"

namespace {

class StockMoveRowsTest : public treattest::TreatmentsTest {
 protected:
  void SetUp() override {
    TreatmentsTest::SetUp();
    AccountUtente = 100;
    other = std::make_unique<plat::DbConnection>("movimenti-altro-pc");
    testsupport::ConnectLocal(*other, mainPath);
    // Two works of each account under the same group keys, and a warehouse load.
    for (int account : {100, 200}) {
      seed::AddMove(account, Move("LAV0001", "- SCARICO", QDate(2024, 6, 3), -2.5));
      seed::AddMove(account, Move("LAV0001", "- SCARICO", QDate(2024, 6, 4), -1.25));
      seed::AddMove(account, Move("LAV0002", "- SCARICO", QDate(2024, 7, 1), -3));
      seed::AddMove(account, Move({}, "+ CARICO", QDate(2024, 1, 10), 40));
    }
  }
  void TearDown() override {
    plat::SetLockWaitSeconds(10);
    other.reset();
    TreatmentsTest::TearDown();
  }
  static stockmoverows::MoveRow Move(const QString& work, const QString& azione, const QDate& d, double qta) {
    stockmoverows::MoveRow m;
    m.azienda = 1;
    m.raggruppaDoc = work;
    m.azione = azione;
    m.dataAzione = m.dataDoc = d;
    m.prodotto = 11;
    m.um = "KG";
    m.qtaProdotto = qta;
    return m;
  }
  // The movements as the other computer reads them, every column but the key as text.
  QStringList Stored(const QString& where = "TRUE") {
    QStringList out;
    QSqlQuery q(other->db());
    other->db().transaction();
    EXPECT_TRUE(q.exec("SELECT ACCOUNT, RAGGRUPPA_DOC, AZIONE, DATA_AZIONE, DATA_DOC, PRODOTTO, UM,"
                       " CAST(QTA_PRODOTTO AS VARCHAR(24)), CAST(COSTO_UM AS VARCHAR(24)), NOTE"
                       " FROM MOVI_PRODOTTI WHERE " + where + " ORDER BY ACCOUNT, DATA_AZIONE, ID"));
    const int columns = q.record().count();
    while (q.next()) {
      QStringList cols;
      for (int i = 0; i < columns; ++i)
        cols << (q.value(i).typeId() == QMetaType::QDate ? q.value(i).toDate().toString(Qt::ISODate)
                                                          : q.value(i).toString());
      out << cols.join('|');
    }
    other->db().commit();
    return out;
  }
  // Rows as a failure prints them readably.
  static std::string Text(const QStringList& rows) { return rows.join('\n').toStdString(); }
  std::unique_ptr<plat::DbConnection> other;
};

// A work deleted takes its own movements of the account and nothing else:
// another work's, the warehouse's, the other account's under the same key.
TEST_F(StockMoveRowsTest, AWorksMovementsGoWithItAndNothingElse) {
  const QStringList theirs = Stored("ACCOUNT = 200");
  const struct {
    const char* work;
    int removed;
    QStringList left;
  } cases[] = {
      {"LAV0001", 2,
       {"100||+ CARICO|2024-01-10|2024-01-10|11|KG|40.0000||", "100|LAV0002|- SCARICO|2024-07-01|2024-07-01|11|KG|-3.0000||"}},
      {"LAV0009", 0,
       {"100||+ CARICO|2024-01-10|2024-01-10|11|KG|40.0000||", "100|LAV0002|- SCARICO|2024-07-01|2024-07-01|11|KG|-3.0000||"}},
      {"LAV0002", 1, {"100||+ CARICO|2024-01-10|2024-01-10|11|KG|40.0000||"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    AtomicWork work;
    EXPECT_EQ(stockmoverows::RemoveOfWork(c.work), c.removed);
    work.commit();
    EXPECT_EQ(Text(Stored("ACCOUNT = 100")), Text(c.left));
    EXPECT_EQ(Text(Stored("ACCOUNT = 200")), Text(theirs));
  }
}

// Counter-rows dated at the end of a past year are stored as written, amounts
// at their decimals, in the account only; movements of other dates stay.
TEST_F(StockMoveRowsTest, MovementsOfAPastDateAreStoredAsWritten) {
  const QStringList before = Stored();
  stockmoverows::MoveRow contro = Move({}, "- Riallineamento MAG", QDate(2020, 12, 31), -36.1234);
  contro.costoUm = 1.1;
  contro.note = "Riallineamento è fatto";
  stockmoverows::MoveRow zero = Move({}, "- Riallineamento MAG", QDate(2020, 12, 31), 0);
  stockmoverows::Insert({contro, zero});
  QStringList expected = before;
  expected.insert(0, "100||- Riallineamento MAG|2020-12-31|2020-12-31|11|KG|-36.1234|1.1000|Riallineamento è fatto");
  expected.insert(1, "100||- Riallineamento MAG|2020-12-31|2020-12-31|11|KG|0.0000||");
  EXPECT_EQ(Text(Stored()), Text(expected));
}

// A movement its column cannot hold refuses every movement handed over with
// it, whether the caller has a work of its own open or not.
TEST_F(StockMoveRowsTest, AMovementPastItsColumnWritesNoneOfTheRows) {
  stockmoverows::MoveRow longNote = Move("LAV0003", "- SCARICO", QDate(2024, 8, 1), -1);
  longNote.note = QString(241, QChar(u'ò'));
  stockmoverows::MoveRow longWork = Move(QString(25, 'L'), "- SCARICO", QDate(2024, 8, 1), -1);
  stockmoverows::MoveRow huge = Move("LAV0003", "- SCARICO", QDate(2024, 8, 1), -1e15);
  const struct {
    const char* name;
    stockmoverows::MoveRow bad;
    bool ownWork;
    const char* message;
  } cases[] = {
      {"note", longNote, false,
       "Il campo NOTE accetta al massimo 240 caratteri (ne sono stati scritti 241): nulla è stato salvato"},
      {"group key in the caller's work", longWork, true,
       "Il campo RAGGRUPPA_DOC accetta al massimo 24 caratteri (ne sono stati scritti 25): nulla è stato salvato"},
      {"quantity", huge, false,
       "Il campo QTA_PRODOTTO accetta numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, con al massimo 4 "
       "decimali (è stato scritto -1.000.000.000.000.000): nulla è stato salvato"},
  };
  const QStringList before = Stored();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<stockmoverows::MoveRow> rows = {Move("LAV0003", "- SCARICO", QDate(2024, 8, 1), -2), c.bad,
                                                   Move("LAV0003", "- SCARICO", QDate(2024, 8, 2), -3)};
    try {
      if (c.ownWork) {
        AtomicWork work;
        stockmoverows::Insert(rows);
        work.commit();
      } else {
        stockmoverows::Insert(rows);
      }
      ADD_FAILURE() << "accepted";
    } catch (const plat::ValueRangeError& e) {
      EXPECT_EQ(e.text().toStdString(), QString::fromUtf8(c.message).toStdString());
    }
    EXPECT_FALSE(MDBData->FDTransaction.Active());
    EXPECT_EQ(Text(Stored()), Text(before));
  }
}

// Another computer changing or deleting a movement of a work, not yet
// committed: our delete of the work's movements is refused as data in use,
// nothing of ours is deleted, and the other computer's change stands.
TEST_F(StockMoveRowsTest, AnotherComputersPendingChangeOfAWorksMovementIsKept) {
  const struct {
    const char* name;
    const char* otherUser;
    QStringList workAfter;  // the work's movements once the other computer commits
  } cases[] = {
      {"changed",
       "UPDATE MOVI_PRODOTTI SET QTA_PRODOTTO = -9 WHERE ACCOUNT = 100 AND RAGGRUPPA_DOC = 'LAV0001'"
       " AND DATA_AZIONE = '2024-06-04'",
       {"100|LAV0001|- SCARICO|2024-06-03|2024-06-03|11|KG|-2.5000||",
        "100|LAV0001|- SCARICO|2024-06-04|2024-06-04|11|KG|-9.0000||"}},
      {"deleted",
       "DELETE FROM MOVI_PRODOTTI WHERE ACCOUNT = 100 AND RAGGRUPPA_DOC = 'LAV0001' AND DATA_AZIONE = '2024-06-04'",
       {"100|LAV0001|- SCARICO|2024-06-03|2024-06-03|11|KG|-2.5000||"}},
  };
  plat::SetLockWaitSeconds(1);
  const QString work = "ACCOUNT = 100 AND RAGGRUPPA_DOC = 'LAV0001'";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList rest = Stored("NOT (" + work + ")");
    {
      plat::DbTransaction held(other.get());
      held.StartTransaction();
      QSqlQuery q(other->db());
      ASSERT_TRUE(q.exec(c.otherUser));
      try {
        AtomicWork mine;
        stockmoverows::RemoveOfWork("LAV0001");
        mine.commit();
        ADD_FAILURE() << "accepted";
      } catch (const plat::DbError& e) {
        EXPECT_TRUE(e.text().startsWith("Dati in uso da un altro utente: nulla è stato salvato"))
            << e.text().toStdString();
      }
      EXPECT_FALSE(MDBData->FDTransaction.Active());
      held.Commit();
    }
    EXPECT_EQ(Text(Stored(work)), Text(c.workAfter));
    EXPECT_EQ(Text(Stored("NOT (" + work + ")")), Text(rest));
    testsupport::Exec(main(), "DELETE FROM MOVI_PRODOTTI WHERE " + work);
    seed::AddMove(100, Move("LAV0001", "- SCARICO", QDate(2024, 6, 3), -2.5));
    seed::AddMove(100, Move("LAV0001", "- SCARICO", QDate(2024, 6, 4), -1.25));
  }
}

}  // namespace
