// "Importa Ore da APP" run by two users of one account at the same time: the
// clockings are imported once, whoever runs first.
#include <QSqlError>

#include <chrono>
#include <future>
#include <thread>

#include "ClockImportFixture.h"
#include "LockWait.h"

using namespace clock_import_test;

namespace {

// What another program reads once its own transaction starts.
std::string Stored(plat::DbConnection& c, const QString& sql) {
  c.db().transaction();
  QSqlQuery q(c.db());
  EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
  QStringList out;
  while (q.next()) out << q.value(0).toString();
  c.db().commit();
  return out.join(", ").toStdString();
}

const char* const kHours =
    "SELECT ACCOUNT || ' ' || DATA || ' ' || LEFT(ORA_IN, 5) || '-' || LEFT(ORA_OUT, 5) FROM ORE_OPERATORI "
    "ORDER BY ACCOUNT, DATA, ORA_IN";
const char* const kStamped =
    "SELECT ID || IIF(DATA_LAVORAZIONE IS NULL, '-', '+') FROM EVENTO ORDER BY ID";

// Whether the account's row can be taken by another user right now.
bool Holdable(plat::DbConnection& c, int account) {
  plat::DbTransaction tr(&c);
  tr.StartTransaction();
  QSqlQuery q(c.db());
  q.prepare("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (?) MATCHING (ID)");
  q.addBindValue(account);
  const bool ok = q.exec();
  tr.Rollback();
  return ok;
}

// The import holds the account from before it reads the clockings until it
// has stamped them: another user cannot take the account meanwhile, while a
// user of account 200 goes on.
TEST_F(ClockImportTest, TheImportHoldsTheAccountForItsWholeRun) {
  ev(100, 40, 900, 12, At(kMon, 8));
  ev(100, 40, 901, 12, At(kMon, 12));
  ev(100, 40, 900, 12, At(kMon.addDays(1), 8));
  ev(100, 40, 901, 12, At(kMon.addDays(1), 12));
  plat::DbConnection other("clock_import_hold_other");
  testsupport::ConnectLocal(other, mainPath);
  att::ImportFilter f;
  f.from = QDate(2024, 5, 1);
  f.to = QDate(2024, 5, 31);
  QList<std::pair<bool, bool>> seen;  // per progress call: account 100, account 200 holdable by another user
  plat::SetLockWaitSeconds(1);
  const att::ImportResult r = att::RunClockImport(f, kToday, [&](int, int) {
    seen << std::pair{Holdable(other, 100), Holdable(other, 200)};
  });
  plat::SetLockWaitSeconds(10);
  ASSERT_EQ(r.written, 2);
  ASSERT_FALSE(seen.isEmpty());
  // The last call comes after the commit: the account is free again.
  EXPECT_EQ(seen.last(), std::pair(true, true));
  seen.removeLast();
  ASSERT_FALSE(seen.isEmpty());
  for (const auto& s : seen) EXPECT_EQ(s, std::pair(false, true));
  EXPECT_EQ(Stored(other, kStamped), "1+, 2+, 3+, 4+");
}

// Another user's import of the account runs while ours is asked for: ours
// waits for it. When it is stored ours is refused, writes nothing and says so;
// run again, it imports only the clockings the other left. When the other
// gives up, ours goes on and imports them all. Account 200 is never touched.
TEST_F(ClockImportTest, AnImportWhileAnotherUsersRunsImportsEachClockingOnce) {
  struct Case {
    const char* name;
    bool otherStores;       // the other import is stored, or given up
    bool refused;           // ours is refused at first
    std::string hours, stamped;  // after ours (run again when refused)
  } cases[] = {
      {"the other import is stored", true, true,
       "100 2024-05-06 08:00-12:00, 100 2024-05-07 08:00-12:00, 200 2024-05-06 08:00-12:00",
       "1+, 2+, 3+, 4+, 5-, 6-"},
      {"the other import is given up", false, false,
       "100 2024-05-06 08:00-12:00, 100 2024-05-07 08:00-12:00, 200 2024-05-06 08:00-12:00",
       "1+, 2+, 3+, 4+, 5-, 6-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(main(), "DELETE FROM EVENTO");
    Exec(main(), "DELETE FROM ORE_OPERATORI");
    nextEvent_ = 0;
    ev(100, 40, 900, 12, At(kMon, 8));
    ev(100, 40, 901, 12, At(kMon, 12));
    ev(100, 40, 900, 12, At(kMon.addDays(1), 8));
    ev(100, 40, 901, 12, At(kMon.addDays(1), 12));
    ev(200, 1040, 900, 1012, At(kMon, 8));
    ev(200, 1040, 901, 1012, At(kMon, 12));
    workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 1001}, {"AZIENDA", 1005}, {"AZIENDA_CHE_ESEGUE", 1007},
                          {"DATA", kMon},
                          {"ORA_IN", QTime(8, 0)}, {"ORA_OUT", QTime(12, 0)}, {"NOTE", "MANUALE"}});
    TfrmMainRisorseUmane w;
    // The other user's import, on its own computer: it holds the account, and
    // takes the first day's clockings once ours waits for the account.
    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    std::thread otherUser([&] {
      plat::DbConnection self("clock_import_other_user"), watch("clock_import_other_watch");
      testsupport::ConnectLocal(self, mainPath);
      testsupport::ConnectLocal(watch, mainPath);
      plat::DbTransaction tr(&self);
      tr.StartTransaction();
      QSqlQuery q(self.db());
      EXPECT_TRUE(q.exec("UPDATE OR INSERT INTO ACCOUNT (ID) VALUES (100) MATCHING (ID)"))
          << q.lastError().text().toStdString();
      EXPECT_TRUE(q.exec("SELECT CURRENT_CONNECTION FROM RDB$DATABASE") && q.next());
      const QString mine = q.value(0).toString();
      holding.set_value();
      // Ours waits on a statement on the account's row.
      const QString waiting =
          "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID NOT IN (CURRENT_CONNECTION, " +
          mine + ") AND (MON$SQL_TEXT CONTAINING 'FROM ACCOUNT' OR MON$SQL_TEXT CONTAINING 'INTO ACCOUNT')";
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(8);
      while (std::chrono::steady_clock::now() < giveUp && Stored(watch, waiting) == "0")
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_LT(std::chrono::steady_clock::now(), giveUp) << "the import never waited for the account";
      if (!c.otherStores) {
        tr.Rollback();
        return;
      }
      EXPECT_TRUE(q.exec("UPDATE EVENTO SET DATA_LAVORAZIONE = '2024-06-10' WHERE ACCOUNT = 100 AND ID IN (1, 2)"));
      EXPECT_TRUE(q.exec("INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, AZIENDA, AZIENDA_CHE_ESEGUE, DATA, ORA_IN, "
                         "ORA_OUT, NOTE) VALUES (100, 1, 5, 7, '2024-05-06', '08:00', '12:00', 'EAP|UAP')"))
          << q.lastError().text().toStdString();
      tr.Commit();
    });
    held.wait();
    Import(w);
    otherUser.join();
    auto* info = w.findChild<QLabel*>("lbInfo");
    plat::DbConnection check("clock_import_check");
    testsupport::ConnectLocal(check, mainPath);
    if (c.refused) {
      ASSERT_EQ(msgs.texts().size(), 2) << msgs.texts().join(" / ").toStdString();
      EXPECT_TRUE(msgs.last().startsWith(
          "Errore Dati in uso da un altro utente: nulla è stato salvato, riprovare più tardi."))
          << msgs.last().toStdString();
      EXPECT_EQ(info->text(), "");
      EXPECT_FALSE(data->FDTransaction.Active());
      // Only what the other user stored.
      EXPECT_EQ(Stored(check, kHours), "100 2024-05-06 08:00-12:00, 200 2024-05-06 08:00-12:00");
      EXPECT_EQ(Stored(check, kStamped), "1+, 2+, 3-, 4-, 5-, 6-");
      Import(w);
      EXPECT_EQ(msgs.last(), "Importazione ORE OPERATORI completata\r\nGestite 2 Entrate/Uscite.");
    } else {
      EXPECT_EQ(msgs.last(), "Importazione ORE OPERATORI completata\r\nGestite 4 Entrate/Uscite.");
    }
    EXPECT_EQ(info->text(), c.refused ? "2/2" : "4/4");
    EXPECT_EQ(Stored(check, kHours), c.hours);
    EXPECT_EQ(Stored(check, kStamped), c.stamped);
    // A further import finds nothing left.
    Import(w);
    EXPECT_EQ(msgs.last(), "Importazione ORE OPERATORI completata\r\nGestite 0 Entrate/Uscite.");
    EXPECT_EQ(Stored(check, kHours), c.hours);
    EXPECT_EQ(Stored(check, kStamped), c.stamped);
  }
}

}  // namespace
