// The operator's app login: the rows in both databases, passwords, switching
// off, refused rows, lost users, names another account holds, and the tab
// order of the panel.
#include <functional>

#include "OperatoriFixture.h"

using namespace operatori_test;

namespace {

// Each test plays one or more complete visits to the operator's editor through session(), then
// reads the tables with plain SQL. acc() is the accounts database and main() the program's own; a
// login is one UTENTE and one PERMESSO row in each, tied to the operator by
// OPERATORI.ID_UTENTE_ACC_APP. Tests that need an existing login create it with a first session
// and keep its number from appId().
class OperatoriAppTest : public OperatoriTest {
 protected:
  // Opens operator 10, lets script work on the panel, confirms; the grid's
  // refresh is played by posting.
  void session(const std::function<void(TfrmOperatori*)>& script) {
    // Tests change rows by direct SQL between two sessions, so the query is read again before the
    // editor opens on it.
    DbQuery& q = ops();
    q.Refresh();
    // A failed ASSERT returns from session() only; the calling test goes on with its own checks.
    ASSERT_TRUE(q.Locate("ID", 10));
    WithModal(
        [&](QDialog* d) {
          auto* f = static_cast<TfrmOperatori*>(d);
          script(f);
          // A script may close the window itself; the confirm button is clicked only while the
          // window is still there.
          if (f->isVisible()) Click(f, "Button2");
          EXPECT_FALSE(f->isVisible());
        },
        [&] { OpenForm([](QWidget* o) -> QDialog* { return new TfrmOperatori(o); }, nullptr, nullptr); });
    // Posting puts a pending change of the operator's row into the table, which is where appId()
    // looks for it.
    if (q.modified()) q.Post();
  }
  // A NULL link converts to 0, so 0 means an operator without an app login. Tests that go on to
  // use the number first assert that it is above 0.
  int appId() { return Value("SELECT ID_UTENTE_ACC_APP FROM OPERATORI WHERE ID = 10").toInt(); }
};

// The first session creates the login and the second edits it. The new user has one number
// everywhere: it is the ID in both UTENTE tables, the link inside the main row, the UTENTE of both
// PERMESSO rows and the operator's own link.
TEST_F(OperatoriAppTest, AFirstSaveWritesFourRowsAndASecondEditsThem) {
  // The name is taken in the accounts database, by a user of account 200, while the operator
  // belongs to account 100: names must be unique across accounts.
  seed::Add(acc(), seed::User{.id = 700, .email = "usato@example.it"});
  seed::Add(acc(), seed::Permission{.id = 700, .account = 200, .user = 700});
  session([&](TfrmOperatori* f) {
    EXPECT_FALSE(f->btAbilitaAPP->isHidden());
    EXPECT_TRUE(f->gbAPP->isHidden());
    f->btAbilitaAPP->click();
    EXPECT_FALSE(f->gbAPP->isHidden());
    EXPECT_EQ(f->eUtenteAPP->text(), "mario@example.it");
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "1");
    // The enter and exit handlers are called directly because setText moves no focus; the exit
    // handler is the one that looks the name up and empties the edit on a clash.
    f->eUtenteAPPEnter();
    f->eUtenteAPP->setText("usato@example.it");
    f->eUtenteAPPExit();
    EXPECT_EQ(msgs.last(), "Nome Utente NON UTILIZZABILE. \r\nusato@example.it\r\n già in USO.\r\n");
    EXPECT_EQ(f->eUtenteAPP->text(), "");
    // The refusal left the name empty, so a usable one is put back before the save.
    f->eUtenteAPP->setText("mario@example.it");
    f->ePwdAPP->setText("password1");
    // Switching the option on is stored as a day, not a flag: today in ABILITA_METEO of both
    // databases. The alert switch is left alone and its column stays NULL.
    f->tsAbilitaMeteo->click();
  });
  const int id = appId();
  ASSERT_GT(id, 0);
  EXPECT_EQ(accCount("UTENTE", "ID = ? AND NOME = 'MARIO' AND TIPO_UTENTE = 'OPERATORE' AND AZIENDA = 1"
                               " AND EMAIL = 'mario@example.it' AND PASSWD = 'password1' AND ABILITA_METEO = ?"
                               " AND ABILITA_ALERT IS NULL",
                     {id, QDate::currentDate()}),
            1);
  // The same number is bound twice because the main row's own ID must equal its link to the
  // accounts user.
  EXPECT_EQ(Count("UTENTE", "ID = ? AND ID_UTENTE_ACC_APP = ? AND TIPO_UTENTE = 'OPERATORE' AND ATTIVO = 1"
                            " AND UTENTE_APP = 'mario@example.it' AND ABILITA_METEO = ?",
                  {id, id, QDate::currentDate()}),
            1);
  EXPECT_EQ(accCount("PERMESSO", "ACCOUNT = 100 AND UTENTE = ? AND ATTIVO = 1", {id}), 1);
  EXPECT_EQ(Count("PERMESSO", "ACCOUNT = 100 AND UTENTE = ? AND ATTIVO = 1", {id}), 1);
  // Kept for comparison after the second session, where equal numbers show that no login row was
  // added.
  const QList<int> rows = loginRows();

  // Loading keeps the stored enabling day; a second save edits the same rows.
  Exec(main(), "UPDATE UTENTE SET ABILITA_METEO = ? WHERE ID = ?", {QDate(2026, 1, 5), id});
  session([&](TfrmOperatori* f) {
    // With a login stored, the panel opens at once and the enabling button is hidden, the reverse
    // of the first session.
    EXPECT_FALSE(f->gbAPP->isHidden());
    EXPECT_TRUE(f->btAbilitaAPP->isHidden());
    EXPECT_TRUE(f->tsAbilitaMeteo->isOn());
    EXPECT_FALSE(f->tsAbilitaAlert->isOn());
    EXPECT_EQ(f->ePwdAPP->text(), "password1");
    f->ePwdAPP->setText("nuova-password");
  });
  EXPECT_EQ(loginRows(), rows);
  EXPECT_EQ(appId(), id);
  EXPECT_EQ(Scalar(acc(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "nuova-password");
  // The stored day is deliberately not today: a save that stamped the current day again would
  // otherwise pass unnoticed.
  EXPECT_EQ(Value("SELECT ABILITA_METEO FROM UTENTE WHERE ID = ?", {id}).toDate(), QDate(2026, 1, 5));
}

// Seven characters are one short of the minimum of eight. The exit handler empties the edit, and
// session() then confirms with no password, which must leave no row in either database and no link
// on the operator.
TEST_F(OperatoriAppTest, AShortPasswordIsEmptiedAndNothingIsWritten) {
  session([&](TfrmOperatori* f) {
    f->btAbilitaAPP->click();
    f->ePwdAPP->setText("1234567");
    f->ePwdAPPExit();
    EXPECT_EQ(f->ePwdAPP->text(), "");
    EXPECT_TRUE(msgs.last().startsWith("La lunghezza minima della password è di 8 caratteri.\r\nSi consiglia"));
  });
  EXPECT_EQ(loginRows(), (QList<int>{0, 0, 0, 0}));
  EXPECT_EQ(appId(), 0);
}

// Three sessions on one login: create it with both options on, switch it off while clearing one
// option, then bring it back by clearing the suspension day. Every save must reach the PERMESSO
// rows of both databases as well as the users.
TEST_F(OperatoriAppTest, SwitchingOffSuspendsTodayAndTheLabelsClearTheirOwnDates) {
  session([&](TfrmOperatori* f) {
    f->btAbilitaAPP->click();
    f->ePwdAPP->setText("password1");
    f->tsAbilitaMeteo->click();
    f->tsAbilitaAlert->click();
  });
  const int id = appId();
  ASSERT_GT(id, 0);
  session([&](TfrmOperatori* f) {
    EXPECT_TRUE(f->tsAttivoUtenteApp->isOn());
    // Switching off also sets the suspension day to today, as the queries after this session
    // check.
    f->tsAttivoUtenteApp->click();
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "0");
    // The labels react to a double click, which is sent straight to the label; each one clears the
    // date beside it and no other, so the alert option stays on.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(f->findChild<QLabel*>("lbAbilitaMeteo"), &dbl);
    EXPECT_FALSE(f->tsAbilitaMeteo->isOn());
    EXPECT_TRUE(f->tsAbilitaAlert->isOn());
    EXPECT_FALSE(f->eDataAttivaAPP->text().isEmpty());
  });
  const QDate today = QDate::currentDate();
  EXPECT_EQ(accCount("UTENTE", "ID = ? AND ATTIVO = 0 AND ABILITA_METEO IS NULL AND ABILITA_ALERT = ?", {id, today}), 1);
  // The activation and suspension days of the user are checked in the main database's row; in the
  // accounts database the suspension day is checked on PERMESSO.
  EXPECT_EQ(Count("UTENTE", "ID = ? AND ATTIVO = 0 AND DATA_SOSPENSIONE_APP = ? AND DATA_ATTIVAZIONE_APP = ?",
                  {id, today, today}),
            1);
  EXPECT_EQ(accCount("PERMESSO", "UTENTE = ? AND ATTIVO = 0 AND DATA_SOSPENSIONE = ?", {id, today}), 1);
  EXPECT_EQ(Count("PERMESSO", "UTENTE = ? AND ATTIVO = 0 AND DATA_SOSPENSIONE = ?", {id, today}), 1);

  // Suspended from tomorrow: still active; "Sospensione" re-enables.
  Exec(main(), "UPDATE UTENTE SET DATA_SOSPENSIONE_APP = ? WHERE ID = ?", {today.addDays(1), id});
  session([&](TfrmOperatori* f) {
    // Only the day was changed by the SQL above; ATTIVO is still 0 in the row. The switch shows on
    // because the state is worked out from the suspension day, which is after today.
    EXPECT_TRUE(f->tsAttivoUtenteApp->isOn());
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "1");
    // Picking today is enough to suspend: a suspension day of tomorrow shows 1, today shows 0. The
    // close-up handler is called by hand since no calendar was opened.
    f->dtpDataSospAPP->setDate(today);
    f->dtpDataSospAPPCloseUp();
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "0");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(f->findChild<QLabel*>("lbDataSospAPP"), &dbl);
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "1");
    EXPECT_EQ(f->eDataSospAPP->text(), "");
  });
  EXPECT_EQ(Count("UTENTE", "ID = ? AND ATTIVO = 1 AND DATA_SOSPENSIONE_APP IS NULL", {id}), 1);
  EXPECT_EQ(accCount("PERMESSO", "UTENTE = ? AND ATTIVO = 1 AND DATA_SOSPENSIONE IS NULL", {id}), 1);
}

// A save spans two databases, so a row refused in one must also undo what was written in the
// other. Each case makes one table refuse writes, tries to change the password and expects the old
// one on both sides.
TEST_F(OperatoriAppTest, ARefusedRowLeavesBothDatabasesAndTheOperatorAsTheyWere) {
  session([&](TfrmOperatori* f) {
    f->btAbilitaAPP->click();
    f->ePwdAPP->setText("password1");
  });
  const int id = appId();
  ASSERT_GT(id, 0);
  struct Case {
    const char* what;
    bool onAccounts;
    const char* table;
    const char* message;
  };
  // The two access cases differ only in the database that refuses, and share one message; a
  // refused user row has its own.
  const Case cases[] = {
      {"main access row", false, "PERMESSO", "Errore ACCESSO APP \r\n"},
      {"accounts access row", true, "PERMESSO", "Errore ACCESSO APP \r\n"},
      {"accounts user row", true, "UTENTE", "Errore inserimento Utente APP.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::DbConnection& db = c.onAccounts ? acc() : main();
    // The exception has to exist before the trigger that names it.
    Exec(db, "CREATE EXCEPTION E_RIFIUTO 'riga rifiutata'");
    // The trigger covers updates too, because the login already exists and this save edits its
    // rows instead of inserting them.
    Exec(db, QString("CREATE TRIGGER T_RIFIUTO FOR %1 ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS"
                     " BEGIN EXCEPTION E_RIFIUTO; END")
                 .arg(c.table));
    const QList<int> rows = loginRows();
    // Two cases expect the same text, so a message left from the previous round could satisfy the
    // check below.
    msgs.clear();
    session([&](TfrmOperatori* f) { f->ePwdAPP->setText("altra-password"); });
    EXPECT_EQ(loginRows(), rows);
    EXPECT_EQ(Scalar(acc(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "password1");
    EXPECT_EQ(Value("SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "password1");
    EXPECT_EQ(appId(), id);
    EXPECT_TRUE(msgs.texts().join("|").contains(c.message)) << msgs.texts().join("|").toStdString();
    // Dropped in the reverse order, since an exception cannot go while a trigger depends on it;
    // the next case creates both names again.
    Exec(db, "DROP TRIGGER T_RIFIUTO");
    Exec(db, "DROP EXCEPTION E_RIFIUTO");
  }
}

// The operator is linked to a stored user whose password loads empty. Confirming shows the message
// that covers mail, company and password together, and the login rows stay as seeded.
TEST_F(OperatoriAppTest, ALoginWithoutCompanyOrPasswordWritesNothing) {
  seed::Add(main(), seed::User{.id = 900, .email = "x@example.it", .more = {{"UTENTE_APP", "x@example.it"},
      {"ID_UTENTE_ACC_APP", 900}}});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 900 WHERE ID = 10");
  seed::Add(main(), seed::Permission{.account = 100, .user = 900});
  const QList<int> rows = loginRows();
  session([&](TfrmOperatori* f) { EXPECT_EQ(f->ePwdAPP->text(), ""); });
  EXPECT_EQ(msgs.last(), "Non è stato possibile ABILITARE \r\nL'APP per l'Operatore ROSSIPerchè non è stata inserita la"
                         "\r\nMAIL, AZIENDA o la PASSWORD.");
  EXPECT_EQ(loginRows(), rows);
}

// User 900 exists in the main database only. The save cannot edit a user the accounts database
// does not have, so it makes a new one and moves the operator's link, the main user and its access
// row to the new number.
TEST_F(OperatoriAppTest, AStoredUserTheAccountsDatabaseLostIsReplacedEverywhere) {
  seed::Add(main(), seed::User{.id = 900, .email = "mario@example.it", .password = "vecchia-pw",
      .more = {{"UTENTE_APP", "mario@example.it"}, {"ID_UTENTE_ACC_APP", 900}}});
  seed::Add(main(), seed::Permission{.account = 100, .user = 900});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 900 WHERE ID = 10");
  // The password comes from the main row, so the replacement needs nothing typed.
  session([&](TfrmOperatori* f) { EXPECT_EQ(f->ePwdAPP->text(), "vecchia-pw"); });
  const int id = appId();
  EXPECT_GT(id, 0);
  EXPECT_NE(id, 900);
  EXPECT_EQ(accCount("UTENTE", "ID = ? AND TIPO_UTENTE = 'OPERATORE'", {id}), 1);
  EXPECT_EQ(Count("UTENTE", "ID = ? AND ID_UTENTE_ACC_APP = ?", {id, id}), 1);
  EXPECT_EQ(Count("PERMESSO", "UTENTE = ?", {id}), 1);
}

// "ABILITA APP" proposes the operator's e-mail, which another account's user
// holds in capitals: the leave check never runs on it, the save refuses it.
TEST_F(OperatoriAppTest, AProposedNameAnotherAccountHoldsIsRefusedAtTheSave) {
  seed::Add(acc(), seed::User{.id = 700, .email = "MARIO@EXAMPLE.IT", .kind = "OPERATORE", .password = "pw-di-200"});
  seed::Add(acc(), seed::Permission{.account = 200, .user = 700, .active = 1});
  seed::Add(main(), seed::User{.id = 700, .account = 200, .email = "MARIO@EXAMPLE.IT", .password = "pw-di-200",
      .more = {{"UTENTE_APP", "MARIO@EXAMPLE.IT"}, {"ID_UTENTE_ACC_APP", 700}}});
  seed::Add(main(), seed::Permission{.account = 200, .user = 700, .active = 1});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 700 WHERE ID = 60");
  // Separate connections to the same two databases: rows that the program's own connections had
  // written but not committed would not show up here.
  plat::DbConnection otherAcc("operatori_acc_other"), otherMain("operatori_main_other");
  ConnectLocal(otherAcc, acc().param("Database"));
  ConnectLocal(otherMain, main().param("Database"));
  // Every row of the four login tables and the operators' links, as committed.
  auto seen = [&] {
    QStringList all;
    for (plat::DbConnection* c : {&otherAcc, &otherMain}) {
      all << Scalar(*c, "SELECT LIST(ID || ':' || EMAIL || ':' || PASSWD, ';') FROM UTENTE").toString();
      all << Scalar(*c, "SELECT LIST(ACCOUNT || ':' || UTENTE || ':' || ATTIVO, ';') FROM PERMESSO").toString();
    }
    // Joining a NULL to text gives NULL, and LIST skips NULLs; without COALESCE an operator with
    // no link would drop out of the string instead of reading as 0.
    all << Scalar(otherMain, "SELECT LIST(ID || ':' || COALESCE(ID_UTENTE_ACC_APP, 0), ';') FROM OPERATORI").toString();
    return all;
  };
  const QStringList before = seen();
  session([&](TfrmOperatori* f) {
    f->btAbilitaAPP->click();
    EXPECT_EQ(f->eUtenteAPP->text(), "mario@example.it");
    // Only the password edit is entered and left; the proposed name is never touched.
    Type(f->ePwdAPP, "password1");
    Leave(f->ePwdAPP);
  });
  // The stored name is in capitals and the proposed one in small letters, so the clash is found
  // without regard to case.
  EXPECT_EQ(msgs.last(), "Nome Utente NON UTILIZZABILE. \r\nmario@example.it\r\n già in USO.\r\n"
                         "L'accesso all'APP non è stato salvato.");
  EXPECT_EQ(seen(), before);
  EXPECT_EQ(appId(), 0);
  otherAcc.Disconnect();
  otherMain.Disconnect();
}

// The chain is checked twice, with the login panel closed and then open, because hidden controls
// must not take the focus.
TEST_F(OperatoriAppTest, TabFollowsTheLayoutThroughTheShownControls) {
  Exec(main(), "UPDATE OPERATORI SET PAESE_NASCITA = 'Italia' WHERE ID = 10");
  const QStringList head = {"eDescrizione", "eNome", "DBCAziendaNome", "cbTipoOperatore", "cbMansione",
                            "DBLookupComboBox1", "DBEdit8", "DBEdit16", "DBEdit4", "eIndirizzo", "cbComune", "eCAP",
                            "eTelefono", "eMail", "cbNazione", "cbComuneNascita", "dtpDataNascita", "DBEdit24",
                            "DBEdit26", "DBEdit2", "dtpDataAssunzione", "dtpDataScadContratto",
                            "dtpDataFineRapporto", "DBEdit7", "dtpDataRilascioPatFito", "dtpScadPatFito",
                            "eCostoOra", "eRetriOra", "ePrezzoOra", "eLUN", "eMAR", "eMER", "eGIO", "eVEN", "eSAB",
                            "eDOM", "btStandard8", "Button4", "Button5", "DBEdit10"};
  session([&](TfrmOperatori* f) {
    QStringList chain = testsupport::TabChain(f, f->eDescrizione);
    // The documents (none yet: only their insert button) sit between the notes and the picture.
    EXPECT_EQ(testsupport::Joined(chain),
              testsupport::Joined(head + QStringList{"nbInsert", "dbgSelDoc", "btCaricaImg",
                                                     "btAbilitaAPP", "Button2", "Button1"}));
    // Opening the panel puts seven controls between the enabling button and the confirm button.
    // The enabling button itself keeps its place, as it stays visible until the editor is opened
    // again.
    f->btAbilitaAPP->click();
    chain = testsupport::TabChain(f, f->eDescrizione);
    // Only the end of the chain is compared, from the picture button on; the part before it was
    // checked above.
    EXPECT_EQ(testsupport::Joined(chain.mid(chain.indexOf("btCaricaImg"))),
              testsupport::Joined({"btCaricaImg", "btAbilitaAPP", "eUtenteAPP", "ePwdAPP", "tsAttivoUtenteApp",
                                   "dtpDataAttivaAPP", "dtpDataSospAPP", "tsAbilitaMeteo", "tsAbilitaAlert", "Button2",
                                   "Button1"}));
  });
}

}  // namespace
