// The app login: four rows in two databases, written together or not at all.
#include <gtest/gtest.h>

#include "AccountsDBVersion.h"
#include "AppLogin.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::CopyTemplate;
using testsupport::ConnectLocal;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Saves app logins through aggiornaUtenteAPP into real Firebird databases and reads back what both
// of them hold. SetUp connects a copy of the accounts database beside the main one, and most tests
// take the data from login(), change a field or two, save it and compare. snapshot() gives the row
// counts of both sides, so a refused save can be held against the state before it, while changed
// values are read separately. The program's own saves belong to account 100; rows of account 200
// stand for somebody else's data. The last two tests cover the building of the name index and the
// rule for the suspension date.
class AppLoginTest : public testsupport::CoreTest {
 protected:
  // The base setup has to run first, since the next line already uses data and dir. It is repeated
  // for each test, so triggers and dropped indexes do not carry over.
  void SetUp() override {
    CoreTest::SetUp();
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
  }
  plat::DbConnection& acc() { return data->FDConnACCOUNTDB; }
  // The accounts database as another computer sees it: committed rows only.
  void connectOther(plat::DbConnection& other) { ConnectLocal(other, acc().param("Database")); }
  // Looks the index up in Firebird's own catalogue by exact name, so the constant must be spelt as
  // the catalogue stores it.
  bool nameIndex() {
    return count(acc(), "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {kAppUserNameIndex}) > 0;
  }
  int count(plat::DbConnection& c, const QString& sql, const QVariantList& v = {}) {
    return Scalar(c, sql, v).toInt();
  }
  // A complete login without a userId, so saving it as it stands creates a user. Tests that edit
  // set userId to the id the first save returned.
  static AppLoginData login() {
    AppLoginData d;
    d.companyId = 7;
    d.owner = "TERZISTA SRL";
    d.userName = "terzista@example.it";
    d.password = "password1";
    d.nome = d.nomeBreve = "TERZ";
    d.indirizzo = "Via dell'Orto 1";
    d.localita = "ROMA";
    d.attivo = true;
    d.dataAttivazione = QDate(2026, 1, 10);
    return d;
  }
  // Rows of both databases, so that "nothing changed" can be compared.
  QList<int> snapshot() {
    // The order is accounts users, accounts permissions, main users, main permissions. Only counts
    // are kept, so a row updated in place does not show here and has to be checked by value.
    return {count(acc(), "SELECT COUNT(*) FROM UTENTE"), count(acc(), "SELECT COUNT(*) FROM PERMESSO"),
            count(main(), "SELECT COUNT(*) FROM UTENTE"), count(main(), "SELECT COUNT(*) FROM PERMESSO")};
  }
};

// The id returned by the first save must be the key of the user row and of the permission row in
// both databases. Passing that id back in userId turns the second save into an edit.
TEST_F(AppLoginTest, ANewLoginWritesFourRowsWithOneIdAndASecondSaveEditsThem) {
  const int id = aggiornaUtenteAPP(login());
  ASSERT_GT(id, 0);
  EXPECT_EQ(count(acc(), "SELECT COUNT(*) FROM UTENTE WHERE ID = ? AND TIPO_UTENTE = 'AZIENDA' AND EMAIL = ?",
                  {id, "terzista@example.it"}),
            1);
  EXPECT_EQ(count(main(),
                  "SELECT COUNT(*) FROM UTENTE WHERE ID = ? AND ID_UTENTE_ACC_APP = ? AND AZIENDA = 7"
                  " AND UTENTE_APP = ? AND TIPO_UTENTE = 'AZIENDA' AND INDIRIZZO = ?",
                  {id, id, "terzista@example.it", "Via dell'Orto 1"}),
            1);
  for (plat::DbConnection* c : {&acc(), &main()})
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = ? AND ATTIVO = 1", {id}), 1);
  // Neither transaction may stay open after a save, or its rows would still be uncommitted when
  // the caller goes on.
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_FALSE(data->FDTransACCOUNTDB.Active());

  AppLoginData again = login();
  again.userId = id;
  again.password = "another-password";
  again.attivo = false;
  again.dataSospensione = QDate(2026, 2, 1);
  EXPECT_EQ(aggiornaUtenteAPP(again), id);
  // Still one row in each of the four tables: the second save updated and did not insert.
  EXPECT_EQ(snapshot(), (QList<int>{1, 1, 1, 1}));
  EXPECT_EQ(Scalar(acc(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "another-password");
  EXPECT_EQ(Scalar(main(), "SELECT ATTIVO FROM UTENTE WHERE ID = ?", {id}).toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT DATA_SOSPENSIONE FROM PERMESSO WHERE UTENTE = ?", {id}).toDate(),
            QDate(2026, 2, 1));
}

// An operator's cleared town is cleared on the app user too; a company login,
// which carries no town, keeps the one its user has.
TEST_F(AppLoginTest, AClearedTownIsClearedOnAnOperatorsUserOnly) {
  const struct {
    bool operatorFields;
    // Also chooses the check: nullptr means LOCALITA must be NULL, a text means the column must
    // still hold it.
    const char* town;
  } cases[] = {{true, nullptr}, {false, "ROMA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operatorFields);
    AppLoginData d = login();
    // Both cases write to the same databases, and a name held by another user is refused, so each
    // needs its own.
    d.userName = c.operatorFields ? "operaio@example.it" : "terzista@example.it";
    d.operatorFields = c.operatorFields;
    d.tipoUtente = c.operatorFields ? "OPERATORE" : "AZIENDA";
    const int id = aggiornaUtenteAPP(d);
    ASSERT_GT(id, 0);
    d.userId = id;
    // The first save stored ROMA, so the empty town sent now is a real change and not a value that
    // was never there.
    d.localita.clear();
    EXPECT_EQ(aggiornaUtenteAPP(d), id);
    for (plat::DbConnection* db : {&acc(), &main()}) {
      const QVariant town = Scalar(*db, "SELECT LOCALITA FROM UTENTE WHERE ID = ?", {id});
      if (c.town) EXPECT_EQ(town.toString(), c.town);
      else EXPECT_TRUE(town.isNull()) << town.toString().toStdString();
    }
  }
}

// User 900 exists in the main database only. Keeping 900 there and drawing a new id for the
// accounts side would split the login, so all four rows must move to the new id.
TEST_F(AppLoginTest, AStoredIdTheAccountsDatabaseLostGivesOneNewIdForEveryRow) {
  seed::Add(main(), seed::User{.id = 900, .email = "old@example.it", .kind = "AZIENDA"});
  AppLoginData d = login();
  d.userId = 900;
  const int id = aggiornaUtenteAPP(d);
  ASSERT_GT(id, 0);
  EXPECT_NE(id, 900);
  EXPECT_EQ(count(acc(), "SELECT COUNT(*) FROM UTENTE WHERE ID = ?", {id}), 1);
  EXPECT_EQ(count(main(), "SELECT COUNT(*) FROM UTENTE WHERE ID = ? AND ID_UTENTE_ACC_APP = ?", {id, id}), 1);
  for (plat::DbConnection* c : {&acc(), &main()})
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = ?", {id}), 1);
}

// Finding the id in the accounts database is not enough to edit that user: 700 has a permission
// for account 200 only, so the save must create a user of its own.
TEST_F(AppLoginTest, AStoredIdOfAnotherAccountsUserIsNeverOverwritten) {
  // A stale or foreign id: account 200's user keeps its name, password and permission.
  seed::Add(acc(), seed::User{.id = 700, .email = "altro@example.it", .kind = "OPERATORE", .password = "pw-di-200"});
  seed::Add(acc(), seed::Permission{.account = 200, .user = 700, .active = 1});
  AppLoginData d = login();
  d.userId = 700;
  const int id = aggiornaUtenteAPP(d);
  ASSERT_GT(id, 0);
  EXPECT_NE(id, 700);
  // Name and password are joined into one text, so a change to either fails the comparison.
  EXPECT_EQ(Scalar(acc(), "SELECT EMAIL || ':' || PASSWD FROM UTENTE WHERE ID = 700").toString(),
            "altro@example.it:pw-di-200");
  EXPECT_EQ(count(acc(), "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = 700"), 1);
  for (plat::DbConnection* c : {&acc(), &main()})
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = ?", {id}), 1);
}

// Each failure is forced by a trigger that raises an exception before an insert: first on the main
// permission row, then on the accounts user row. The save must return 0 and leave the counts of
// both databases unchanged.
TEST_F(AppLoginTest, AnyFailureLeavesBothDatabasesAsTheyWere) {
  struct Case {
    const char* what;
    bool onAccounts;
    const char* trigger;
    const char* message;
  };
  const Case cases[] = {
      {"main access row refused", false,
       "CREATE EXCEPTION E_NO_PERM 'permesso rifiutato'",
       "Errore ACCESSO APP \r\n"},
      {"accounts user row refused", true, "CREATE EXCEPTION E_NO_USER 'utente rifiutato'",
       "Errore inserimento Utente APP.\r\n"},
  };
  // The exception must exist before the trigger, whose body names it.
  Exec(main(), cases[0].trigger);
  Exec(main(),
       "CREATE TRIGGER PERMESSO_NO FOR PERMESSO ACTIVE BEFORE INSERT POSITION 5 AS BEGIN EXCEPTION E_NO_PERM; END");
  {
    SCOPED_TRACE(cases[0].what);
    const QList<int> before = snapshot();
    EXPECT_EQ(aggiornaUtenteAPP(login()), 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(msgs.last().startsWith(cases[0].message)) << msgs.last().toStdString();
    EXPECT_FALSE(data->FDTransaction.Active());
    EXPECT_FALSE(data->FDTransACCOUNTDB.Active());
  }
  // With this trigger gone, only the accounts database can refuse the second save.
  Exec(main(), "DROP TRIGGER PERMESSO_NO");
  Exec(acc(), cases[1].trigger);
  Exec(acc(), "CREATE TRIGGER UTENTE_NO FOR UTENTE ACTIVE BEFORE INSERT POSITION 5 AS BEGIN EXCEPTION E_NO_USER; END");
  {
    SCOPED_TRACE(cases[1].what);
    const QList<int> before = snapshot();
    EXPECT_EQ(aggiornaUtenteAPP(login()), 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(msgs.last().startsWith(cases[1].message));
    EXPECT_FALSE(msgs.last().startsWith("Errore ACCESSO APP"));
  }
}

// Here the statements themselves are accepted and only the accounts commit fails, so handling
// errors of single inserts and updates is not enough. The test covers an edit first, then a new
// login.
TEST_F(AppLoginTest, AFailedAccountsCommitPutsTheMainRowsBack) {
  const int id = aggiornaUtenteAPP(login());
  ASSERT_GT(id, 0);
  // The accounts database refuses to commit a login with this password or name.
  Exec(acc(), "CREATE EXCEPTION E_NO_COMMIT 'commit rifiutato'");
  Exec(acc(),
       "CREATE TRIGGER NO_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (EXISTS (SELECT 1 FROM UTENTE WHERE"
       " PASSWD = 'rifiutata' OR EMAIL = 'nuovo@example.it')) THEN EXCEPTION E_NO_COMMIT; END");
  const QList<int> before = snapshot();

  AppLoginData changed = login();
  changed.userId = id;
  changed.password = "rifiutata";
  changed.attivo = false;
  changed.dataSospensione = QDate(2026, 3, 1);
  EXPECT_EQ(aggiornaUtenteAPP(changed), 0);
  EXPECT_TRUE(msgs.last().contains("commit rifiutato")) << msgs.last().toStdString();
  EXPECT_EQ(snapshot(), before);
  // An edit leaves the counts alone, so password, active flag and suspension date are read to
  // prove that the main rows hold their old values again.
  EXPECT_EQ(Scalar(main(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "password1");
  EXPECT_EQ(Scalar(main(), "SELECT ATTIVO FROM UTENTE WHERE ID = ?", {id}).toInt(), 1);
  EXPECT_EQ(count(main(), "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = ? AND ATTIVO = 1 AND DATA_SOSPENSIONE IS NULL",
                  {id}),
            1);

  // The second round inserts instead of updating, so here equal counts do prove that no new row
  // was left behind.
  AppLoginData fresh = login();
  fresh.userName = "nuovo@example.it";
  EXPECT_EQ(aggiornaUtenteAPP(fresh), 0);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_FALSE(data->FDTransACCOUNTDB.Active());
  Exec(acc(), "DROP TRIGGER NO_COMMIT");
  EXPECT_EQ(Scalar(acc(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "password1");
}

TEST_F(AppLoginTest, IncompleteDataWritesNothing) {
  // Each function spoils one required field. The unary plus turns the lambdas into plain function
  // pointers, which gives the braced list a single element type.
  for (auto change : {+[](AppLoginData& d) { d.userName.clear(); }, +[](AppLoginData& d) { d.password.clear(); },
                      +[](AppLoginData& d) { d.companyId = 0; }}) {
    AppLoginData d = login();
    change(d);
    EXPECT_EQ(aggiornaUtenteAPP(d), 0);
    EXPECT_EQ(msgs.last(), "Non è stato possibile ABILITARE \r\nL'APP per l'Operatore TERZISTA SRLPerchè non è stata "
                           "inserita la\r\nMAIL, AZIENDA o la PASSWORD.");
  }
  EXPECT_EQ(snapshot(), (QList<int>{0, 0, 0, 0}));
}

// A permission belongs to an account and a user together. An update that looked at the user alone
// would also switch off account 200's row, so after the edit that one must still be 1 and account
// 100's 0, in both databases.
TEST_F(AppLoginTest, AnotherAccountsRowsOfTheSameUserStay) {
  const int id = aggiornaUtenteAPP(login());
  ASSERT_GT(id, 0);
  // The same user also works for account 200.
  seed::Add(acc(), seed::Permission{.account = 200, .user = id, .active = 1});
  seed::Add(main(), seed::Permission{.account = 200, .user = id, .active = 1});
  AppLoginData d = login();
  d.userId = id;
  d.attivo = false;
  EXPECT_EQ(aggiornaUtenteAPP(d), id);
  for (plat::DbConnection* c : {&acc(), &main()}) {
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 200 AND UTENTE = ? AND ATTIVO = 1", {id}), 1);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = ? AND ATTIVO = 0", {id}), 1);
  }
}

TEST_F(AppLoginTest, ANameAnotherUserHoldsIsRefusedWhateverItsCaseAndNothingIsWritten) {
  // Account 200's user.
  seed::Add(acc(), seed::User{.id = 700, .email = "Mario@Example.it", .kind = "OPERATORE", .password = "pw-di-200"});
  seed::Add(acc(), seed::Permission{.account = 200, .user = 700, .active = 1});
  const int own = aggiornaUtenteAPP(login());
  ASSERT_GT(own, 0);
  plat::DbConnection other("app_login_other");
  connectOther(other);
  auto stored = [&] {
    return QStringList{Scalar(other, "SELECT LIST(ID || ':' || EMAIL || ':' || PASSWD, ';') FROM"
                                     " (SELECT ID, EMAIL, PASSWD FROM UTENTE ORDER BY ID)").toString(),
                       Scalar(other, "SELECT LIST(ACCOUNT || ':' || UTENTE, ';') FROM PERMESSO").toString()};
  };
  struct Case {
    const char* name;
    bool ownLogin;  // a second save of the login written above
    bool refused;
  };
  // The first two cases are new logins and the third renames the existing one; all three clash
  // with user 700 when case is ignored. The fourth matches only the row being edited, which must
  // not count as a clash.
  const Case cases[] = {
      {"mario@example.it", false, true},
      {"MARIO@EXAMPLE.IT", false, true},
      {"mario@EXAMPLE.it", true, true},
      {"TERZISTA@example.it", true, false},  // its own name in another case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList before = stored();
    const QList<int> rows = snapshot();
    msgs.clear();
    AppLoginData d = login();
    d.userName = c.name;
    d.password = "changed-pw";
    if (c.ownLogin) d.userId = own;
    const int id = aggiornaUtenteAPP(d);
    EXPECT_FALSE(data->FDTransaction.Active());
    EXPECT_FALSE(data->FDTransACCOUNTDB.Active());
    if (c.refused) {
      EXPECT_EQ(id, 0);
      EXPECT_EQ(msgs.last(), QString("Nome Utente NON UTILIZZABILE. \r\n%1\r\n già in USO.\r\n"
                                     "L'accesso all'APP non è stato salvato.")
                                 .arg(c.name));
      EXPECT_EQ(stored(), before);
      EXPECT_EQ(snapshot(), rows);
    } else {
      EXPECT_EQ(id, own);
      // The new spelling is stored as typed: ignoring case applies to the comparison, not to the
      // value kept.
      EXPECT_EQ(Scalar(other, "SELECT EMAIL FROM UTENTE WHERE ID = ?", {own}).toString(), c.name);
      EXPECT_EQ(snapshot(), rows);
    }
  }
  EXPECT_EQ(Scalar(other, "SELECT EMAIL || PASSWD FROM UTENTE WHERE ID = 700").toString(), "Mario@Example.itpw-di-200");
  other.Disconnect();
}

// Dropping the index lets doubled names in. Users 1 and 3 differ only in case, 2 is unique, and 4
// and 5 have no name, which must not be reported as a double.
TEST_F(AppLoginTest, TheUpgradeListsDoubledNamesAndBuildsTheIndexOnceTheyAreMended) {
  ASSERT_TRUE(nameIndex());  // a new accounts database has it already
  Exec(acc(), QString("DROP INDEX %1").arg(kAppUserNameIndex));
  seed::Add(acc(), seed::User{.id = 1, .email = "anna@example.it"});
  seed::Add(acc(), seed::User{.id = 2, .email = "luca@example.it"});
  seed::Add(acc(), seed::User{.id = 3, .email = "ANNA@example.it"});
  seed::Add(acc(), seed::User{.id = 4, .more = {{"EMAIL", QVariant()}}});
  seed::Add(acc(), seed::User{.id = 5, .more = {{"EMAIL", QVariant()}}});

  UpdateAccountsDatabaseSchema();
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(msgs.last(),
            "Nel DB Account alcuni nomi utente APP sono usati da più utenti (maiuscole e minuscole non contano):\r\n"
            "- anna@example.it (utente 1), ANNA@example.it (utente 3)\r\n"
            "Correggere i nomi doppi: finché ci sono, il DB Account non può rifiutare un nuovo doppione.");
  // While doubles exist the index is not built, and the five rows stay as they are: the names are
  // mended by hand.
  EXPECT_FALSE(nameIndex());
  EXPECT_EQ(count(acc(), "SELECT COUNT(*) FROM UTENTE"), 5);

  // Mended: the next start builds the index and the database refuses a double.
  msgs.clear();
  Exec(acc(), "UPDATE UTENTE SET EMAIL = 'anna.bis@example.it' WHERE ID = 3");
  UpdateAccountsDatabaseSchema();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(nameIndex());
  plat::DbConnection other("app_upgrade_other");
  connectOther(other);
  // The name differs from user 2's only in case, so the rebuilt index must compare without case,
  // whichever connection inserts.
  EXPECT_THROW(Exec(other, "INSERT INTO UTENTE (ID, EMAIL) VALUES (6, 'LUCA@EXAMPLE.IT')"), plat::DbError);
  // Users without a name are still accepted: five rows, plus this one, minus the refused insert
  // makes six.
  seed::Add(other, seed::User{.id = 7, .more = {{"EMAIL", QVariant()}}});
  EXPECT_EQ(count(other, "SELECT COUNT(*) FROM UTENTE"), 6);
  other.Disconnect();

  // Running the upgrade again with the index in place must be silent, since it is repeated at
  // later starts.
  UpdateAccountsDatabaseSchema();
  EXPECT_TRUE(msgs.log.isEmpty());
}

// The suspension day itself is already inactive: with today at 10 May, a suspension on 11 May
// leaves the user active and one on 10 May does not. A null date means no suspension.
TEST(AppUser, ActiveUntilTheSuspensionDay) {
  const QDate today(2026, 5, 10);
  EXPECT_TRUE(AppUserActive(QDate(), today));
  EXPECT_TRUE(AppUserActive(today.addDays(1), today));
  EXPECT_FALSE(AppUserActive(today, today));
  EXPECT_FALSE(AppUserActive(today.addDays(-1), today));
}

}  // namespace
