// The app login: four rows in two databases, written together or not at all.
#include <gtest/gtest.h>

#include "AppLogin.h"
#include "TestSupport.h"

using testsupport::CopyTemplate;
using testsupport::ConnectLocal;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

class AppLoginTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
  }
  plat::DbConnection& acc() { return data->FDConnACCOUNTDB; }
  int count(plat::DbConnection& c, const QString& sql, const QVariantList& v = {}) {
    return Scalar(c, sql, v).toInt();
  }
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
    return {count(acc(), "SELECT COUNT(*) FROM UTENTE"), count(acc(), "SELECT COUNT(*) FROM PERMESSO"),
            count(main(), "SELECT COUNT(*) FROM UTENTE"), count(main(), "SELECT COUNT(*) FROM PERMESSO")};
  }
};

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
  EXPECT_FALSE(data->FDTransaction.Active());
  EXPECT_FALSE(data->FDTransACCOUNTDB.Active());

  AppLoginData again = login();
  again.userId = id;
  again.password = "another-password";
  again.attivo = false;
  again.dataSospensione = QDate(2026, 2, 1);
  EXPECT_EQ(aggiornaUtenteAPP(again), id);
  EXPECT_EQ(snapshot(), (QList<int>{1, 1, 1, 1}));
  EXPECT_EQ(Scalar(acc(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "another-password");
  EXPECT_EQ(Scalar(main(), "SELECT ATTIVO FROM UTENTE WHERE ID = ?", {id}).toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT DATA_SOSPENSIONE FROM PERMESSO WHERE UTENTE = ?", {id}).toDate(),
            QDate(2026, 2, 1));
}

TEST_F(AppLoginTest, AStoredIdTheAccountsDatabaseLostGivesOneNewIdForEveryRow) {
  Exec(main(), "INSERT INTO UTENTE (ID, EMAIL, TIPO_UTENTE) VALUES (900, 'old@example.it', 'AZIENDA')");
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
  EXPECT_EQ(Scalar(main(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "password1");
  EXPECT_EQ(Scalar(main(), "SELECT ATTIVO FROM UTENTE WHERE ID = ?", {id}).toInt(), 1);
  EXPECT_EQ(count(main(), "SELECT COUNT(*) FROM PERMESSO WHERE UTENTE = ? AND ATTIVO = 1 AND DATA_SOSPENSIONE IS NULL",
                  {id}),
            1);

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

TEST_F(AppLoginTest, AnotherAccountsRowsOfTheSameUserStay) {
  const int id = aggiornaUtenteAPP(login());
  ASSERT_GT(id, 0);
  // The same user also works for account 200.
  Exec(acc(), "INSERT INTO PERMESSO (ACCOUNT, UTENTE, ATTIVO) VALUES (200, ?, 1)", {id});
  Exec(main(), "INSERT INTO PERMESSO (ACCOUNT, UTENTE, ATTIVO) VALUES (200, ?, 1)", {id});
  AppLoginData d = login();
  d.userId = id;
  d.attivo = false;
  EXPECT_EQ(aggiornaUtenteAPP(d), id);
  for (plat::DbConnection* c : {&acc(), &main()}) {
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 200 AND UTENTE = ? AND ATTIVO = 1", {id}), 1);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = ? AND ATTIVO = 0", {id}), 1);
  }
}

TEST(AppUser, ActiveUntilTheSuspensionDay) {
  const QDate today(2026, 5, 10);
  EXPECT_TRUE(AppUserActive(QDate(), today));
  EXPECT_TRUE(AppUserActive(today.addDays(1), today));
  EXPECT_FALSE(AppUserActive(today, today));
  EXPECT_FALSE(AppUserActive(today.addDays(-1), today));
}

}  // namespace
