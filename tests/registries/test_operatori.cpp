// Operators: contract hours, close checks, birth place, licence and contract
// alerts, re-costing of recorded hours and the operator's app login.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTime>

#include "AppLogin.h"
#include "DBData.h"
#include "Operatori.h"
#include "OperatoriRules.h"
#include "RegistriesFixture.h"
#include "Seed.h"
#include "VCLEdit.h"

using plat::DbQuery;
using regtest::ConnectLocal;
using regtest::CopyTemplate;
using regtest::Exec;
using regtest::Scalar;

namespace {

// ---------------------------------------------------------------- rules

TEST(OperatoriRules, HourTextsAreCheckedAndCompleted) {
  // Completion and validity are expected separately, because an impossible hour is still
  // completed. "25:00" comes back unchanged from CompletaOra and is then refused by OraValida.
  struct Case {
    const char* typed;
    const char* completed;
    bool valid;
  };
  // The rows mark the limits: a lone hour gains its minutes, "12:3" is padded on the right to
  // "12:30", 24:00 is the highest hour accepted and 59 the highest minute. A blank entry counts as
  // valid, since a day may have no hours.
  const Case cases[] = {
      {"8", "08:00", true},    {"12", "12:00", true},   {"12:", "12:00", true},  {"12:3", "12:30", true},
      {"08:00", "08:00", true}, {"24:00", "24:00", true}, {"25:00", "25:00", false}, {"10:75", "10:75", false},
      {"10:60", "10:60", false}, {"10:59", "10:59", true}, {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CompletaOra(c.typed), c.completed);
    // The check is given the completed text, not the typed one, so "8" is judged as "08:00".
    EXPECT_EQ(OraValida(CompletaOra(c.typed)), c.valid);
  }
}

// Hours go to the TIME columns and come back as the edits show them; a whole
// day does not fit a TIME.
TEST(OperatoriRules, HoursStoredAndShownAgain) {
  // The stored value is a QVariant so that a blank entry can be expected as null, which is
  // different from a TIME of midnight.
  struct Case {
    const char* typed;
    QVariant stored;
    const char* shown;
  };
  // Blanks around the text are dropped before parsing. 24:00 is stored as 23:59, the last minute a
  // TIME can show in this format, so that entry does not come back as it was typed.
  const Case cases[] = {
      {"", QVariant(), ""},
      {"8", QTime(8, 0), "08:00"},
      {"12:30", QTime(12, 30), "12:30"},
      {" 07:05 ", QTime(7, 5), "07:05"},
      {"24:00", QTime(23, 59), "23:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(OraValore(c.typed), c.stored);
    EXPECT_EQ(OraTesto(OraValore(c.typed)), c.shown);
  }
  // A TIME read back as text keeps only hours and minutes.
  EXPECT_EQ(OraTesto(QString("06:45:00")), "06:45");
  // Text that is no time at all is shown as blank instead of being passed on to the edit.
  EXPECT_EQ(OraTesto(QString("x")), "");
}

// TastoOra is a pure rule: it takes the present text, whether it is selected and the key, and
// answers either "let the key through" or a whole new text, together with a move to the next or
// previous edit. That lets the typing be tested here without a window.
TEST(OperatoriRules, KeysTypedInAnHourEdit) {
  // Each key on the text the previous ones left.
  auto type = [](const QString& keys) {
    QString text;
    for (const QChar k : keys) {
      const OraTasto r = TastoOra(text, false, QString(k));
      // With passThrough the edit itself would append the key, which is imitated here with r.key.
      // Otherwise r.text replaces the whole content, which is how a colon can be inserted or a
      // single digit padded.
      text = r.passThrough ? text + r.key : r.text;
    }
    return text;
  };
  struct Case {
    const char* keys;
    const char* shown;
  };
  // The colon arrives with the third digit, not the second: "12" stays as it is and "123" becomes
  // "12:3". A colon after one digit pads the hour to "08:", while a leading colon, a second colon
  // and a letter are dropped. "25:00" can be typed in full, because the range is checked on
  // leaving and not key by key.
  const Case cases[] = {
      {"8", "8"},       {"123", "12:3"},  {"1230", "12:30"}, {"8:", "08:"},  {"8.3", "08:3"},
      {":", ""},        {"12::", "12:"},  {"1a2", "12"},     {"25:00", "25:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(type(c.keys), c.shown);
  }
  // A sixth key checks the entry: valid moves on, invalid empties it.
  EXPECT_EQ(TastoOra("12:30", false, "1").action, OraTasto::Next);
  // The extra digit itself is discarded, and a valid entry stays as it was.
  EXPECT_EQ(TastoOra("12:30", false, "1").text, "12:30");
  EXPECT_EQ(TastoOra("25:00", false, "1").text, "");
  // Enter moves on from an entry that is still incomplete. With the fourth argument true the same
  // key goes back instead.
  EXPECT_EQ(TastoOra("12", false, "\r").action, OraTasto::Next);
  EXPECT_EQ(TastoOra("12", false, "\r", true).action, OraTasto::Previous);
  // A selected text is replaced as usual; Backspace always works.
  EXPECT_TRUE(TastoOra("12:30", true, "9").passThrough);
  EXPECT_TRUE(TastoOra("12:30", false, "\b").passThrough);
}

TEST(OperatoriRules, WeeklyTotalAndStandardHours) {
  // The list runs from Monday to Sunday. The standard hours go to the first five days, and the
  // last two keep what they had, so 04:00 on Saturday and the blank Sunday survive.
  const QStringList week = OrarioStandard({"", "", "", "", "", "04:00", ""}, "08:00");
  EXPECT_EQ(week, (QStringList{"08:00", "08:00", "08:00", "08:00", "08:00", "04:00", ""}));
  // Five days of 8 hours plus 4 on Saturday make 44 hours; the total is a sum of hours and does
  // not wrap at midnight.
  EXPECT_EQ(TotaleOre(week), "44:00");
  // 7:30 and 7:45 make 15:15, the blank adds nothing and 24:00 counts as a full day, giving 39:15.
  // The sum works on the texts, so the 23:59 limit of the stored TIME plays no part.
  EXPECT_EQ(TotaleOre({"07:30", "07:45", "", "24:00"}), "39:15");
  EXPECT_EQ(TotaleOre({}), "0:00");
}

TEST(OperatoriRules, RecostingStartAndDayAmounts) {
  // The proposed start is the first day of the month before the given date, so a January date has
  // to step back into December of the previous year.
  EXPECT_EQ(InizioRicalcolo(QDate(2026, 1, 15)), QDate(2025, 12, 1));
  EXPECT_EQ(InizioRicalcolo(QDate(2026, 4, 30)), QDate(2026, 3, 1));
  struct Case {
    const char* hours;
    double hourly, day;
  };
  // The amount is hours times rate, rounded to cents: 7.5 x 12.5 = 93.75, and 7 h 20 min at 10
  // gives 73.33. One minute at 0.30 is 0.005 and rounds up to 0.01. "100:00" shows that the hours
  // may have three digits, so the text cannot be parsed as a time of day.
  const Case cases[] = {{"07:30", 12.5, 93.75}, {"100:00", 12.5, 1250.0}, {"00:01", 0.3, 0.01},
                        {"07:20", 10.0, 73.33}, {"", 12.5, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    // EXPECT_DOUBLE_EQ tolerates only the last few bits, so an unrounded 73.3333 would fail.
    EXPECT_DOUBLE_EQ(ImportoGiorno(c.hours, c.hourly), c.day);
  }
}

TEST(OperatoriRules, MissingValuesAndBirthPlace) {
  EXPECT_EQ(OperatoreMissing({}), "- Cognome\r\n- Nome\r\n- Azienda\r\n- Account\r\n- Tipo di Operatore\r\n"
                                  "- Costo Ora\r\n- Retribuzione Ora\r\n- Prezzo Ora\r\n");
  // The values are matched to the labels by position, so the order of this list must follow the
  // order of the messages above. A "0" counts as filled in: an operator may cost nothing, but the
  // amount has to be stated.
  EXPECT_EQ(OperatoreMissing({"ROSSI", "MARIO", "1", "100", "TITOLARE", "0", "0", "0"}), "");
  // Three outcomes are needed and not two: with no country chosen, neither the Italian nor the
  // foreign birth place controls are shown.
  EXPECT_EQ(VistaNascita(""), NascitaVista::Nessuna);
  EXPECT_EQ(VistaNascita("Italia"), NascitaVista::Italia);
  EXPECT_EQ(VistaNascita("Francia"), NascitaVista::Estero);
  EXPECT_EQ(Nazioni().first(), "Italia");
  EXPECT_TRUE(TipiOperatore().contains("COLLABORATORE FAM."));
}

// ---------------------------------------------------------------- fixture

class OperatoriTest : public regtest::RegistriesTest {
 protected:
  // The base SetUp comes first because it supplies the data module and the directory used below.
  // The accounts database gets a file of its own, since a login is written in both databases and
  // the tests compare the two.
  void SetUp() override {
    RegistriesTest::SetUp();
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
    AddCompanies();
    // Two operators belong to account 100 and one to account 200, so a query that forgets the
    // account shows up as an extra row.
    addOperator(10, 100, 1, "ROSSI", "MARIO");
    addOperator(11, 100, 1, "BIANCHI", "LUCA");
    addOperator(60, 200, 51, "VERDI", "ANNA");
  }
  void addOperator(int id, int account, int azienda, const char* cognome, const char* nome) {
    seed::Add(main(), seed::Operator{.id = id, .account = account, .company = azienda, .surname = cognome,
        .name = nome, .kind = "DIP INDETERMINATO", .costPerHour = 10, .payPerHour = 8, .more = {{"PREZZO_ORA", 20},
        {"EMAIL", QString(nome).toLower() + "@example.it"}}});
  }
  void addHours(int account, int operatore, const QDate& day, const char* hours, int persons = 1) {
    // The amounts are seeded as 1 on purpose. No hours and rate used in these tests produce that
    // figure, so a 1 found afterwards marks a row that re-costing did not touch.
    Exec(main(),
         "INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, DATA, ORE_GIORNO_TOT, COSTO_GG, COSTO_ORA, RETRIBUZIONE_GG,"
         " RETRIBUZIONE_ORA, OPERATORI, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT) VALUES (?, ?, ?, ?, 1, 10, 1, 8, ?,"
         " 1, 1)",
         {account, operatore, day, QTime::fromString(hours, "hh:mm"), persons});
  }
  plat::DbConnection& acc() { return data->FDConnACCOUNTDB; }
  int accCount(const QString& table, const QString& where = "TRUE", const QVariantList& v = {}) {
    // The condition is pasted into the statement, so values that vary belong in the placeholders
    // and are bound through v.
    return Scalar(acc(), "SELECT COUNT(*) FROM " + table + " WHERE " + where, v).toInt();
  }
  // Rows of the four login tables.
  QList<int> loginRows() {
    // The order is users and permissions of the accounts database, then users and permissions of
    // the main one. Comparing two such lists reveals added or removed rows but not changed
    // contents, so tests about edits also read the columns.
    return {accCount("UTENTE"), accCount("PERMESSO"), Count("UTENTE"), Count("PERMESSO")};
  }

  DbQuery& ops() {
    DbQuery& q = data->Q("SQLOperatori");
    // The query is opened on first use and shared afterwards, so its current row and edit state
    // carry over from one call to the next within a test.
    if (!q.Active()) CustomOpenQuery(q);
    return q;
  }
  // An editor on operator id (browse), shown.
  std::unique_ptr<TfrmOperatori> editor(int id, bool edit = false) {
    DbQuery& q = ops();
    // Tests often change rows with plain SQL first; the refresh makes the form see them. The row
    // has to be located before the form is built, because the editor works on the query's current
    // row.
    q.Refresh();
    // EXPECT is used because gtest's ASSERT macros return without a value, which a function
    // returning the editor cannot do.
    EXPECT_TRUE(q.Locate("ID", id));
    if (edit) q.Edit();
    auto f = std::make_unique<TfrmOperatori>();
    f->show();
    return f;
  }
  static void Click(QDialog* d, const char* name) { d->findChild<QPushButton*>(name)->click(); }
  // Setting a text in code does not emit editingFinished, so the tests send it themselves in place
  // of the user leaving the edit.
  static void LeaveHour(QLineEdit* e) { emit e->editingFinished(); }
};

// ---------------------------------------------------------------- window

TEST_F(OperatoriTest, HoursTypedKeyByKeyAndTheStandardButtons) {
  auto f = editor(10);
  Type(f->eLUN, "8");
  LeaveHour(f->eLUN);
  EXPECT_EQ(f->eLUN->text(), "08:00");
  Type(f->eMAR, "123");
  EXPECT_EQ(f->eMAR->text(), "12:3");
  LeaveHour(f->eMAR);
  EXPECT_EQ(f->eMAR->text(), "12:30");
  // 08:00 on Monday and 12:30 on Tuesday: the total follows as soon as an edit is left.
  EXPECT_EQ(f->eORETOT->text(), "20:30");
  // The field already holds the time here, before the window is confirmed.
  EXPECT_EQ(ops().FieldByName("MAR").value().toTime(), QTime(12, 30));
  for (const char* bad : {"25:00", "10:75", "10:60"}) {
    SCOPED_TRACE(bad);
    Type(f->eMER, bad);
    // The focus is moved away first, so that the check below can tell that an invalid hour brings
    // it back to the edit.
    f->eGIO->setFocus();
    LeaveHour(f->eMER);
    EXPECT_EQ(f->eMER->text(), "");
    EXPECT_EQ(f->focusWidget(), f->eMER);
  }

  // "." is typed as ":".
  Type(f->eGIO, "7.3");
  EXPECT_EQ(f->eGIO->text(), "07:3");
  LeaveHour(f->eGIO);
  EXPECT_EQ(f->eGIO->text(), "07:30");

  // Saturday is filled in before the button is pressed, to show that the standard hours do not
  // overwrite the weekend.
  f->eSAB->setText("04:00");
  LeaveHour(f->eSAB);
  f->btStandard8->click();
  // Tuesday's 12:30 and the blank Wednesday and Friday all become 08:00, so existing weekday hours
  // are replaced and not just the gaps.
  for (QLineEdit* e : {f->eLUN, f->eMAR, f->eMER, f->eGIO, f->eVEN}) EXPECT_EQ(e->text(), "08:00");
  EXPECT_EQ(f->eSAB->text(), "04:00");
  EXPECT_EQ(f->eORETOT->text(), "44:00");
  f->Confirm();
  // Confirm closes the editor but leaves the row pending in the query. Storing it is up to whoever
  // opened the window, a part the test plays with Post.
  ops().Post();
  EXPECT_EQ(Value("SELECT VEN FROM OPERATORI WHERE ID = 10").toTime(), QTime(8, 0));
  EXPECT_EQ(Value("SELECT SAB FROM OPERATORI WHERE ID = 10").toTime(), QTime(4, 0));

  // A second editor reads the hours back from the database, which covers the way from TIME column
  // to edit text as well.
  auto g = editor(10);
  EXPECT_EQ(g->eVEN->text(), "08:00");
  EXPECT_EQ(g->eORETOT->text(), "44:00");
  g->Button5->click();
  for (QLineEdit* e : g->hourEdits()) EXPECT_EQ(e->text(), "");
  g->Confirm();
  ops().Post();
  // Emptied days must reach the table as NULL. A TIME of midnight would later be shown as "00:00"
  // instead of a blank.
  EXPECT_EQ(Count("OPERATORI", "ID = 10 AND LUN IS NULL AND SAB IS NULL AND DOM IS NULL"), 1);
}

TEST_F(OperatoriTest, ClosingListsWhatIsMissingAndAsksBeforeCancelling) {
  DbQuery& q = ops();
  q.Insert();
  TfrmOperatori f;
  f.show();
  // Message boxes take their answers from this queue, so the answer has to be in place before the
  // call that asks.
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  // "Account" is not in the list, although OperatoreMissing knows it, because a new row already
  // carries the account.
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Cognome\r\n- Nome\r\n- Azienda\r\n"
                         "- Tipo di Operatore\r\n- Costo Ora\r\n- Retribuzione Ora\r\n- Prezzo Ora\r\n");
  // Something typed: leaving asks.
  Type(f.eDescrizione, "ROSSI");
  // Answering No must keep the window open with the entry still in it; the same call with Yes then
  // closes it.
  msgs.dialogAnswers = {plat::mbNo};
  f.Cancel();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate agli OPERATORI?");
  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
  EXPECT_FALSE(f.isVisible());
  // Closing is not enough: the pending insert has to be given up too, or a later Post would store
  // a half-filled operator.
  EXPECT_FALSE(q.modified());
}

TEST_F(OperatoriTest, ANewOperatorReservesItsIdAndIsStoredWithIt) {
  DbQuery& q = ops();
  q.Insert();
  auto first = std::make_unique<TfrmOperatori>();
  first->show();
  // The id is present as soon as the window is shown, well before the row is stored. Anything
  // linked to the operator in the meantime can therefore refer to it.
  const int id = q.FieldByName("ID").asInteger();
  EXPECT_GT(id, 0);
  EXPECT_EQ(first->frmStatoINIZIALE, "INSERIMENTO");
  EXPECT_TRUE(first->gbCaricaConsulta->isHidden());
  EXPECT_EQ(q.FieldByName("FORMATO_FILE").asString(), ".jpeg");
  // Another user reserving now gets the next id.
  EXPECT_GT(Value("SELECT GEN_ID(GEN_OPERATORI_ID, 1) FROM RDB$DATABASE").toInt(), id);
  q.FieldByName("COGNOME").setValue("NUOVO");
  q.FieldByName("NOME").setValue("PIETRO");
  Choose(first->cbTipoOperatore, "COLLABORATORE FAM.");
  Choose(first->DBCAziendaNome, "SECONDA");
  // The three rates are among the values Confirm demands, so without them the window would stay
  // open.
  for (const char* f : {"COSTO_ORA", "RETRIBUZIONE_ORA", "PREZZO_ORA"}) q.FieldByName(f).setValue(9);
  first->Confirm();
  EXPECT_FALSE(first->isVisible());
  q.Post();
  // The company was chosen by its name, while the row keeps its id: SECONDA is stored as 2.
  EXPECT_EQ(Count("OPERATORI", "ID = ? AND AZIENDA = 2 AND TIPO_OPERATORE = 'COLLABORATORE FAM.' AND ACCOUNT = 100",
                  {id}),
            1);
}

TEST_F(OperatoriTest, OpenedWithoutAGridConfirmStoresTheRow) {
  DbQuery& q = ops();
  ASSERT_TRUE(q.Locate("ID", 11));
  // The first function runs while the dialog opened by the second one is on screen; a modal window
  // blocks its caller, so the script has to be handed over beforehand.
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmOperatori*>(d);
        q.Edit();
        q.FieldByName("TELEFONO").setValue("0123456");
        Click(f, "Button2");
        EXPECT_FALSE(f->isVisible());
      },
      [&] { OpenOperatori(nullptr, nullptr); });
  // The test does not post anything itself, so finding the telephone number in the table proves
  // that OpenOperatori stored the row.
  EXPECT_EQ(Count("OPERATORI", "ID = 11 AND TELEFONO = '0123456'"), 1);
}

TEST_F(OperatoriTest, CountryOfBirthDecidesTheBirthPlaceControls) {
  // The country is written before the editor is built, because the first check is about how a
  // stored foreign birth place is loaded.
  Exec(main(), "UPDATE OPERATORI SET PAESE_NASCITA = 'Francia', LOCALITA_NASCITA = 'Lione' WHERE ID = 10");
  auto f = editor(10);
  EXPECT_FALSE(f->eComunediNascita->isHidden());
  EXPECT_EQ(f->eComunediNascita->text(), "Lione");
  EXPECT_TRUE(f->cbComuneNascita->isHidden());
  EXPECT_TRUE(f->eProvinciaNascita->isHidden());
  Choose(f->cbNazione, "Spagna");
  // Lione does not belong to the newly chosen country, so the place is cleared both in the edit
  // and in the field.
  EXPECT_EQ(f->eComunediNascita->text(), "");
  EXPECT_TRUE(ops().FieldByName("LOCALITA_NASCITA").value().isNull());
  f->eComunediNascita->setText("Madrid");
  // setText does not emit textEdited, so the signals a typing user would cause are sent by hand to
  // get the text into the field.
  emit f->eComunediNascita->textEdited("Madrid");
  emit f->eComunediNascita->editingFinished();
  Choose(f->cbNazione, "Italia");
  // Unlike the change from one foreign country to another, the change to Italia swaps the controls
  // and leaves the stored place as it is.
  EXPECT_EQ(ops().FieldByName("LOCALITA_NASCITA").asString(), "Madrid");
  EXPECT_FALSE(f->cbComuneNascita->isHidden());
  EXPECT_FALSE(f->eProvinciaNascita->isHidden());
  EXPECT_TRUE(f->eComunediNascita->isHidden());
  f->cbNazione->setCurrentIndex(-1);
  // The handler is called directly, since clearing the selection in code is not a choice made by
  // the user.
  f->cbNazioneSelect(-1);
  EXPECT_TRUE(f->cbComuneNascita->isHidden());
  EXPECT_TRUE(f->eComunediNascita->isHidden());
}

TEST_F(OperatoriTest, ExpiriesBecomeAlertsThatFollowTheCompany) {
  // Both documents name operator 10 and differ only in the account. This makes a statement that
  // filters on the operator id alone visible.
  for (int account : {100, 200})
    Exec(main(),
         "INSERT INTO DOCUMENTI (ACCOUNT, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO, ID_TIPO_ALERT, DATA_SCADENZA)"
         " VALUES (?, 'OPERATORI', 10, 'PATENTINO', 1016, ?)",
         {account, QDate(2026, 1, 1)});
  auto f = editor(10);
  const QDate scad(2027, 6, 30), contr(2027, 12, 31);
  f->dtpScadPatFito->setDate(scad);
  // Setting the date alone is not taken as the user's choice; closing the calendar is what writes
  // the field and the alert.
  f->dateCloseUp(f->dtpScadPatFito);
  f->dtpDataScadContratto->setDate(contr);
  f->dateCloseUp(f->dtpDataScadContratto);
  EXPECT_EQ(ops().FieldByName("DATA_SCAD_PAT_FITO").value().toDate(), scad);
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100 AND ID_TIPO_ALERT = 1016 AND FROM_TABLE = 'OPERATORI' AND FROM_ID = 10"
                           " AND DESCRIZIONE = 'ROSSI MARIO' AND AZIENDA = 1 AND DATA_SCADENZA = ?",
                  {scad}),
            1);
  // The contract has an alert type of its own, so it can exist beside the licence alert of the
  // same operator.
  EXPECT_EQ(Count("ALERT", "ID_TIPO_ALERT = 1055 AND FROM_ID = 10 AND AZIENDA = 1 AND DATA_SCADENZA = ?", {contr}), 1);
  // The licence documents follow the new expiry; another account's stay.
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100 AND DATA_SCADENZA = ?", {scad}), 1);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 200 AND DATA_SCADENZA = ?", {QDate(2026, 1, 1)}), 1);
  Choose(f->DBCAziendaNome, "SECONDA");
  // The total stays at two and the next count finds both under company 2: the existing alerts are
  // moved, not duplicated.
  EXPECT_EQ(Count("ALERT", "FROM_TABLE = 'OPERATORI' AND FROM_ID = 10"), 2);
  EXPECT_EQ(Count("ALERT", "FROM_TABLE = 'OPERATORI' AND FROM_ID = 10 AND AZIENDA = 2"), 2);

  // The licence label asks, then removes the alert and empties the date.
  msgs.dialogAnswers = {plat::mbYes, plat::mbYes};
  // The double click is built by hand and delivered with sendEvent, which returns after the label
  // has handled it, so the results can be checked at once.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(f->findChild<QLabel*>("lbScadFito"), &dbl);
  EXPECT_EQ(Count("ALERT", "FROM_ID = 10 AND ID_TIPO_ALERT = 1016"), 0);
  // Removing the licence expiry takes the licence document of this account along with the alert.
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 200"), 1);
  // The contract alert belongs to the same operator but to another type, and must survive.
  EXPECT_EQ(Count("ALERT", "FROM_ID = 10 AND ID_TIPO_ALERT = 1055"), 1);
  EXPECT_TRUE(ops().FieldByName("DATA_SCAD_PAT_FITO").value().isNull());
}

// ---------------------------------------------------------------- re-costing

class RecostTest : public OperatoriTest {
 protected:
  void SetUp() override {
    OperatoriTest::SetUp();
    // The first two rows are the ones to be re-costed, the second lying on the last day of the
    // month. The other three each miss by a single trait: another month, another operator, another
    // account. That is where the counts of 3 below come from.
    addHours(100, 10, QDate(2026, 3, 2), "07:30", 3);
    addHours(100, 10, QDate(2026, 3, 31), "08:00");
    addHours(100, 10, QDate(2026, 2, 27), "08:00");
    addHours(100, 11, QDate(2026, 3, 2), "08:00");
    addHours(200, 10, QDate(2026, 3, 2), "08:00");
  }
  // Changes the amount in the edit as the user does.
  static void change(TfrmOperatori* f, plat::DbEdit* e, const QString& to) {
    // The edit is entered first, as a user would do, because leaving it with the amount unchanged
    // must not raise the question. The two signals are emitted by hand since setText sends
    // neither.
    f->amountEnter(e);
    e->setText(to);
    emit e->textEdited(to);
    emit e->editingFinished();
  }
};

TEST_F(RecostTest, ACostChangeRecostsTheChosenMonthOfThisOperatorOnly) {
  auto f = editor(10);
  // The Yes answers the question about the hours already recorded, and the two inputs are then
  // taken in turn as first and last day.
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {"01/03/2026", "31/03/2026"};
  change(f.get(), f->eCostoOra, "12,50");
  EXPECT_EQ(msgs.last(), "Modifica eseguita correttamente");
  EXPECT_TRUE(msgs.texts().contains("Hai Modificato il campo Costo Orario dell'operarote\r\n"
                                    "Vuoi modificare anche i valori delle ore già INSERITE ?"));
  // 7 h 30 min at 12.50 is 93.75 for one person.
  EXPECT_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE OPERATORE = 10 AND ACCOUNT = 100 AND DATA = ?",
                  {QDate(2026, 3, 2)})
                .toDouble(),
            93.75);
  // 8 hours at 12.50 make 100. This row is dated 31 March, so the end date typed by the user is
  // included in the range.
  EXPECT_EQ(Value("SELECT COSTO_GG FROM ORE_OPERATORI WHERE OPERATORE = 10 AND ACCOUNT = 100 AND DATA = ?",
                  {QDate(2026, 3, 31)})
                .toDouble(),
            100.0);
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 100 AND OPERATORE = 10 AND COSTO_ORA = 12.5"), 2);
  // The crew of three of 2 March: 93,75 each.
  EXPECT_EQ(Count("ORE_OPERATORI", "DATA = '2026-03-02' AND OPERATORE = 10 AND ACCOUNT = 100 AND OPERATORI = 3 AND "
                                   "COSTO_GG_ALL_TOT = 281.25"),
            1);
  // Other months, operators and accounts keep their amounts; the pay keeps
  // its rate, its amounts priced on it in the rows re-costed.
  EXPECT_EQ(Count("ORE_OPERATORI", "COSTO_ORA = 10 AND COSTO_GG = 1 AND COSTO_GG_ALL_TOT = 1"), 3);
  EXPECT_EQ(Count("ORE_OPERATORI", "RETRIBUZIONE_ORA = 8 AND RETRIBUZIONE_GG = 1 AND RETRIBUZIONE_GG_ALL_TOT = 1"), 3);
  // The pay is recalculated at its old rate of 8: 7.5 x 8 = 60, times a crew of three = 180, and 8
  // x 8 = 64 for a single person. A changed cost thus refreshes both groups of amounts in the
  // chosen rows.
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 100 AND OPERATORE = 10 AND RETRIBUZIONE_ORA = 8 AND ("
                                   "RETRIBUZIONE_GG = 60 AND RETRIBUZIONE_GG_ALL_TOT = 180 OR "
                                   "RETRIBUZIONE_GG = 64 AND RETRIBUZIONE_GG_ALL_TOT = 64)"),
            2);
}

TEST_F(RecostTest, ADayAmountKeepsItsCentsAndPayHasItsOwnColumns) {
  // The table is emptied so that the queries below, which have no condition, read exactly one row.
  Exec(main(), "DELETE FROM ORE_OPERATORI");
  // The crew size and both rates are left out, so the calculation has to cope with NULL in them.
  Exec(main(), "INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, DATA, ORE_GIORNO_TOT) VALUES (100, 10, ?, '10:00')",
       {QDate(2026, 3, 5)});
  // The second argument chooses what is re-costed: false is the pay, true the cost. The result is
  // the number of rows changed.
  EXPECT_EQ(RicalcolaOreOperatore(10, false, 125.0, QDate(2026, 3, 1), QDate(2026, 3, 31)), 1);
  // Reading the amount as text shows the decimals held by the column itself, which a conversion to
  // double would hide: 10 x 125 = 1250.0000.
  EXPECT_EQ(Value("SELECT CAST(RETRIBUZIONE_GG AS VARCHAR(20)) FROM ORE_OPERATORI").toString(), "1250.0000");
  EXPECT_EQ(Value("SELECT RETRIBUZIONE_ORA FROM ORE_OPERATORI").toDouble(), 125.0);
  // The row has no cost rate, so its cost stays NULL rather than turning into zero.
  EXPECT_TRUE(Value("SELECT COSTO_GG FROM ORE_OPERATORI").isNull());
}

TEST_F(RecostTest, TheQuestionsStopOnWhatCannotBeRecosted) {
  struct Case {
    const char* what;
    QList<int> answers;
    QStringList inputs;
    const char* last;
  };
  // The cases stop one step later each time: at the question, at the first date, at the second
  // date, and finally on a valid range without rows. The inputs list holds just as many dates as
  // are asked for before the stop.
  const Case cases[] = {
      {"no", {plat::mbNo}, {}, "Hai Modificato il campo Costo Orario dell'operarote\r\n"
                               "Vuoi modificare anche i valori delle ore già INSERITE ?"},
      {"invalid start", {plat::mbYes}, {"31/02/2026"}, "Data NON VALIDA 31/02/2026"},
      {"invalid end", {plat::mbYes}, {"01/03/2026", "domani"}, "Data NON VALIDA domani"},
      {"no rows", {plat::mbYes}, {"01/01/2020", "31/01/2020"}, "Nessun record Trovato"},
  };
  auto f = editor(10);
  // The amount grows with each case, from 11,00 to 14,00. Repeating a value would be no change,
  // and the question would not come up.
  int amount = 11;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs.clear();
    msgs.dialogAnswers = c.answers;
    msgs.inputs = c.inputs;
    change(f.get(), f->eCostoOra, QString::number(amount++) + ",00");
    EXPECT_EQ(msgs.last(), c.last);
    // Checked after each case, so that a rate written before the dates were accepted would be
    // noticed.
    EXPECT_EQ(Count("ORE_OPERATORI", "COSTO_ORA <> 10"), 0);
  }
  // The price, an unchanged cost and an operator being inserted ask nothing.
  msgs.clear();
  // The price is not among the values kept in the recorded hours, which hold cost and pay.
  change(f.get(), f->ePrezzoOra, "99,00");
  change(f.get(), f->eCostoOra, f->eCostoOra->text());
  EXPECT_TRUE(msgs.texts().isEmpty());
  // The edits above have left the row modified, so Cancel asks first and needs a Yes to close.
  msgs.dialogAnswers = {plat::mbYes};
  f->Cancel();
  msgs.clear();
  ops().Insert();
  TfrmOperatori g;
  g.show();
  // An operator still being inserted has no recorded hours to bring up to date, so the change goes
  // through silently.
  change(&g, g.eCostoOra, "15,00");
  EXPECT_TRUE(msgs.texts().isEmpty());
}

// ---------------------------------------------------------------- two accounts

TEST_F(RecostTest, AnotherAccountsOperatorsDocumentsAndHoursStayOut) {
  Exec(main(), "INSERT INTO DOCUMENTI (ACCOUNT, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO) VALUES (100, 'OPERATORI', 10,"
               " 'CONTRATTO')");
  Exec(main(), "INSERT INTO DOCUMENTI (ACCOUNT, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO) VALUES (200, 'OPERATORI', 10,"
               " 'CONTRATTO')");
  DbQuery& q = ops();
  // The fixture stores three operators, and the one of account 200 must not appear, nor be found
  // by its id.
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_FALSE(q.Locate("ID", 60));
  // In surname order.
  q.First();
  // BIANCHI has id 11 and ROSSI id 10, so finding BIANCHI first rules out an order by id.
  EXPECT_EQ(q.FieldByName("NOME_COGNOME").asString(), "BIANCHI LUCA");
  EXPECT_EQ(q.FieldByName("NOME_AZ").asString(), "PRIMA");
  auto f = editor(10);
  // Two documents refer to operator 10, and just the one of the current account is listed.
  EXPECT_EQ(data->Q("SQLSelDoc").RecordCount(), 1);
  // The range covers the whole year, so the three rows of operator 10 in account 100 are changed.
  // The fourth row with that operator id belongs to account 200 and keeps its cost of 10.
  EXPECT_EQ(RicalcolaOreOperatore(10, true, 20.0, QDate(2026, 1, 1), QDate(2026, 12, 31)), 3);
  EXPECT_EQ(Count("ORE_OPERATORI", "ACCOUNT = 200 AND COSTO_ORA = 10"), 1);
}

TEST_F(OperatoriTest, TheSimpleRegistryListOpensOperators) {
  std::unique_ptr<regtest::HubList> list(new regtest::HubList("DBGOperatori", "DBNavOperatori"));
  EXPECT_EQ(list->grid->objectName(), "DBGOperatori");
  // The addresses are compared: the list must work on the very query the editor uses, as both rely
  // on its current row.
  EXPECT_EQ(list->grid->dataSource(), &data->Q("SQLOperatori"));
  EXPECT_EQ(data->Q("SQLOperatori").RecordCount(), 2);
}

// ---------------------------------------------------------------- app login

class OperatoriAppTest : public OperatoriTest {
 protected:
  // Opens operator 10, lets script work on the panel, confirms; the grid's
  // refresh is played by posting.
  void session(const std::function<void(TfrmOperatori*)>& script) {
    DbQuery& q = ops();
    q.Refresh();
    // A failed ASSERT leaves session but not the test that called it.
    ASSERT_TRUE(q.Locate("ID", 10));
    WithModal(
        [&](QDialog* d) {
          auto* f = static_cast<TfrmOperatori*>(d);
          script(f);
          // The script may have closed the window itself; otherwise the confirm button is pressed
          // for it, which is the moment the login is saved.
          if (f->isVisible()) Click(f, "Button2");
          EXPECT_FALSE(f->isVisible());
        },
        [&] { OpenForm([](QWidget* o) -> QDialog* { return new TfrmOperatori(o); }, nullptr, nullptr); });
    // The link to the login is a column of the operator's own row, so appId can see it only after
    // this post.
    if (q.modified()) q.Post();
  }
  // A NULL link converts to 0, which the tests read as "no login".
  int appId() { return Value("SELECT ID_UTENTE_ACC_APP FROM OPERATORI WHERE ID = 10").toInt(); }
};

TEST_F(OperatoriAppTest, AFirstSaveWritesFourRowsAndASecondEditsThem) {
  // The user and its permission belong to account 200, so the name typed below is taken by someone
  // the current account does not list.
  seed::Add(acc(), seed::User{.id = 700, .email = "usato@example.it"});
  seed::Add(acc(), seed::Permission{.id = 700, .account = 200, .user = 700});
  session([&](TfrmOperatori* f) {
    EXPECT_FALSE(f->btAbilitaAPP->isHidden());
    EXPECT_TRUE(f->gbAPP->isHidden());
    f->btAbilitaAPP->click();
    EXPECT_FALSE(f->gbAPP->isHidden());
    EXPECT_EQ(f->eUtenteAPP->text(), "mario@example.it");
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "1");
    // The enter and leave handlers are called directly, because setText does not move the focus
    // and would not start the check of the name.
    f->eUtenteAPPEnter();
    f->eUtenteAPP->setText("usato@example.it");
    f->eUtenteAPPExit();
    EXPECT_EQ(msgs.last(), "Nome Utente NON UTILIZZABILE. \r\nusato@example.it\r\n già in USO.\r\n");
    EXPECT_EQ(f->eUtenteAPP->text(), "");
    f->eUtenteAPP->setText("mario@example.it");
    f->ePwdAPP->setText("password1");
    // A switch stands for a date: turning it on records the day of enabling. The other switch is
    // left alone, hence the NULL expected for ABILITA_ALERT.
    f->tsAbilitaMeteo->click();
  });
  const int id = appId();
  ASSERT_GT(id, 0);
  EXPECT_EQ(accCount("UTENTE", "ID = ? AND NOME = 'MARIO' AND TIPO_UTENTE = 'OPERATORE' AND AZIENDA = 1"
                               " AND EMAIL = 'mario@example.it' AND PASSWD = 'password1' AND ABILITA_METEO = ?"
                               " AND ABILITA_ALERT IS NULL",
                     {id, QDate::currentDate()}),
            1);
  // The user has the same id in both databases, and the main row repeats it in ID_UTENTE_ACC_APP,
  // the column by which operators are linked too.
  EXPECT_EQ(Count("UTENTE", "ID = ? AND ID_UTENTE_ACC_APP = ? AND TIPO_UTENTE = 'OPERATORE' AND ATTIVO = 1"
                            " AND UTENTE_APP = 'mario@example.it' AND ABILITA_METEO = ?",
                  {id, id, QDate::currentDate()}),
            1);
  EXPECT_EQ(accCount("PERMESSO", "ACCOUNT = 100 AND UTENTE = ? AND ATTIVO = 1", {id}), 1);
  EXPECT_EQ(Count("PERMESSO", "ACCOUNT = 100 AND UTENTE = ? AND ATTIVO = 1", {id}), 1);
  const QList<int> rows = loginRows();

  // Loading keeps the stored enabling day; a second save edits the same rows.
  Exec(main(), "UPDATE UTENTE SET ABILITA_METEO = ? WHERE ID = ?", {QDate(2026, 1, 5), id});
  // The enabling day has been moved to a past date, so a save that wrote today's date again for a
  // switch already on would be caught at the end of the test.
  session([&](TfrmOperatori* f) {
    EXPECT_FALSE(f->gbAPP->isHidden());
    EXPECT_TRUE(f->btAbilitaAPP->isHidden());
    EXPECT_TRUE(f->tsAbilitaMeteo->isOn());
    EXPECT_FALSE(f->tsAbilitaAlert->isOn());
    EXPECT_EQ(f->ePwdAPP->text(), "password1");
    f->ePwdAPP->setText("nuova-password");
  });
  // Equal counts mean that the second save updated the four rows instead of adding new ones.
  EXPECT_EQ(loginRows(), rows);
  EXPECT_EQ(appId(), id);
  EXPECT_EQ(Scalar(acc(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "nuova-password");
  EXPECT_EQ(Value("SELECT ABILITA_METEO FROM UTENTE WHERE ID = ?", {id}).toDate(), QDate(2026, 1, 5));
}

TEST_F(OperatoriAppTest, AShortPasswordIsEmptiedAndNothingIsWritten) {
  session([&](TfrmOperatori* f) {
    f->btAbilitaAPP->click();
    // Seven characters, one below the minimum.
    f->ePwdAPP->setText("1234567");
    f->ePwdAPPExit();
    EXPECT_EQ(f->ePwdAPP->text(), "");
    EXPECT_TRUE(msgs.last().startsWith("La lunghezza minima della password è di 8 caratteri.\r\nSi consiglia"));
  });
  // The leave check has emptied the password, and a login without one is not saved, so the confirm
  // that ends the session writes to neither database.
  EXPECT_EQ(loginRows(), (QList<int>{0, 0, 0, 0}));
  EXPECT_EQ(appId(), 0);
}

TEST_F(OperatoriAppTest, SwitchingOffSuspendsTodayAndTheLabelsClearTheirOwnDates) {
  // The first session creates an active login with both services on, the state that the second one
  // then takes apart.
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
    f->tsAttivoUtenteApp->click();
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "0");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(f->findChild<QLabel*>("lbAbilitaMeteo"), &dbl);
    // The label clears the date it belongs to, so its switch goes off while the alert switch keeps
    // its own.
    EXPECT_FALSE(f->tsAbilitaMeteo->isOn());
    EXPECT_TRUE(f->tsAbilitaAlert->isOn());
    EXPECT_FALSE(f->eDataAttivaAPP->text().isEmpty());
  });
  const QDate today = QDate::currentDate();
  // Suspending is written to the user and to the permission, in both databases, which is why four
  // counts follow.
  EXPECT_EQ(accCount("UTENTE", "ID = ? AND ATTIVO = 0 AND ABILITA_METEO IS NULL AND ABILITA_ALERT = ?", {id, today}), 1);
  EXPECT_EQ(Count("UTENTE", "ID = ? AND ATTIVO = 0 AND DATA_SOSPENSIONE_APP = ? AND DATA_ATTIVAZIONE_APP = ?",
                  {id, today, today}),
            1);
  EXPECT_EQ(accCount("PERMESSO", "UTENTE = ? AND ATTIVO = 0 AND DATA_SOSPENSIONE = ?", {id, today}), 1);
  EXPECT_EQ(Count("PERMESSO", "UTENTE = ? AND ATTIVO = 0 AND DATA_SOSPENSIONE = ?", {id, today}), 1);

  // Suspended from tomorrow: still active; "Sospensione" re-enables.
  Exec(main(), "UPDATE UTENTE SET DATA_SOSPENSIONE_APP = ? WHERE ID = ?", {today.addDays(1), id});
  session([&](TfrmOperatori* f) {
    // ATTIVO is still 0 from the session before, and only the suspension date was changed. The
    // switch being on shows that the state is worked out from the date when the login is loaded.
    EXPECT_TRUE(f->tsAttivoUtenteApp->isOn());
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "1");
    // Today already counts as suspended, while tomorrow did not.
    f->dtpDataSospAPP->setDate(today);
    f->dtpDataSospAPPCloseUp();
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "0");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(f->findChild<QLabel*>("lbDataSospAPP"), &dbl);
    EXPECT_EQ(f->eAttivoUtenteApp->text(), "1");
    EXPECT_EQ(f->eDataSospAPP->text(), "");
  });
  // Re-enabling must clear the date as well as set ATTIVO, since a date left behind would suspend
  // the login again at the next load.
  EXPECT_EQ(Count("UTENTE", "ID = ? AND ATTIVO = 1 AND DATA_SOSPENSIONE_APP IS NULL", {id}), 1);
  EXPECT_EQ(accCount("PERMESSO", "UTENTE = ? AND ATTIVO = 1 AND DATA_SOSPENSIONE IS NULL", {id}), 1);
}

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
  // Each case makes one table of one database refuse writes. Wherever the refusal falls, what was
  // already written to the other tables has to be undone.
  const Case cases[] = {
      {"main access row", false, "PERMESSO", "Errore ACCESSO APP \r\n"},
      {"accounts access row", true, "PERMESSO", "Errore ACCESSO APP \r\n"},
      {"accounts user row", true, "UTENTE", "Errore inserimento Utente APP.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::DbConnection& db = c.onAccounts ? acc() : main();
    // The exception has to exist before the trigger that raises it, and can be dropped only after
    // that trigger, which gives the order at the end of the loop.
    Exec(db, "CREATE EXCEPTION E_RIFIUTO 'riga rifiutata'");
    Exec(db, QString("CREATE TRIGGER T_RIFIUTO FOR %1 ACTIVE BEFORE INSERT OR UPDATE POSITION 5 AS"
                     " BEGIN EXCEPTION E_RIFIUTO; END")
                 .arg(c.table));
    const QList<int> rows = loginRows();
    msgs.clear();
    session([&](TfrmOperatori* f) { f->ePwdAPP->setText("altra-password"); });
    EXPECT_EQ(loginRows(), rows);
    // The row counts would not reveal a changed password, so the old one is read back from both
    // databases.
    EXPECT_EQ(Scalar(acc(), "SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "password1");
    EXPECT_EQ(Value("SELECT PASSWD FROM UTENTE WHERE ID = ?", {id}).toString(), "password1");
    EXPECT_EQ(appId(), id);
    // The messages are joined because the expected one need not be the last shown.
    EXPECT_TRUE(msgs.texts().join("|").contains(c.message)) << msgs.texts().join("|").toStdString();
    Exec(db, "DROP TRIGGER T_RIFIUTO");
    Exec(db, "DROP EXCEPTION E_RIFIUTO");
  }
}

TEST_F(OperatoriAppTest, ALoginWithoutCompanyOrPasswordWritesNothing) {
  // The main database holds a user with a name but no password, and the operator is linked to it.
  // The panel therefore opens with a login that cannot be saved.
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

TEST_F(OperatoriAppTest, AStoredUserTheAccountsDatabaseLostIsReplacedEverywhere) {
  // User 900 is created in the main database alone, while the operator and the permission still
  // point to it.
  seed::Add(main(), seed::User{.id = 900, .email = "mario@example.it", .password = "vecchia-pw",
      .more = {{"UTENTE_APP", "mario@example.it"}, {"ID_UTENTE_ACC_APP", 900}}});
  seed::Add(main(), seed::Permission{.account = 100, .user = 900});
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 900 WHERE ID = 10");
  // With no row in the accounts database the password shown comes from the main one, and it allows
  // the login to be written again without typing.
  session([&](TfrmOperatori* f) { EXPECT_EQ(f->ePwdAPP->text(), "vecchia-pw"); });
  const int id = appId();
  EXPECT_GT(id, 0);
  // The login gets a new id instead of reusing 900, and the operator, the user and the permission
  // must all follow it, as the checks below require.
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
  // These are connections of their own, separate from those the form writes through. They see what
  // has been committed, so a change still pending in the form's transaction cannot be mistaken for
  // a stored one.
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
    // In Firebird joining text with NULL gives NULL, and LIST skips it. Without COALESCE an
    // operator with no link would drop out of the list, and a link added or lost would be harder
    // to tell.
    all << Scalar(otherMain, "SELECT LIST(ID || ':' || COALESCE(ID_UTENTE_ACC_APP, 0), ';') FROM OPERATORI").toString();
    return all;
  };
  const QStringList before = seen();
  session([&](TfrmOperatori* f) {
    f->btAbilitaAPP->click();
    EXPECT_EQ(f->eUtenteAPP->text(), "mario@example.it");
    Type(f->ePwdAPP, "password1");
    Leave(f->ePwdAPP);
  });
  EXPECT_EQ(msgs.last(), "Nome Utente NON UTILIZZABILE. \r\nmario@example.it\r\n già in USO.\r\n"
                         "L'accesso all'APP non è stato salvato.");
  // The contents are compared here, not the number of rows, so an overwritten password or
  // permission of account 200 would be noticed.
  EXPECT_EQ(seen(), before);
  EXPECT_EQ(appId(), 0);
  otherAcc.Disconnect();
  otherMain.Disconnect();
}

}  // namespace

namespace {

TEST_F(OperatoriAppTest, TabFollowsTheLayoutThroughTheShownControls) {
  // With Italia stored, the list of towns is the birth place control shown, so cbComuneNascita
  // takes its place after cbNazione; hidden controls are not part of the chain.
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
    // Enabling the app reveals the login panel, and its controls must join the chain between the
    // button and the confirm button.
    f->btAbilitaAPP->click();
    chain = testsupport::TabChain(f, f->eDescrizione);
    // Just the part from the picture button on is compared, since what comes before it was covered
    // above.
    EXPECT_EQ(testsupport::Joined(chain.mid(chain.indexOf("btCaricaImg"))),
              testsupport::Joined({"btCaricaImg", "btAbilitaAPP", "eUtenteAPP", "ePwdAPP", "tsAttivoUtenteApp",
                                   "dtpDataAttivaAPP", "dtpDataSospAPP", "tsAbilitaMeteo", "tsAbilitaAlert", "Button2",
                                   "Button1"}));
  });
}


// At the editor's minimum width a long address still reads whole, from its
// beginning.
TEST_F(OperatoriTest, ALongAddressReadsWholeAtTheMinimumWidth) {
  Exec(main(), "UPDATE OPERATORI SET EMAIL = 'mario.rossi.cantina@poggioalto-vini.example.com' WHERE ID = 10");
  auto f = editor(10);
  f->resize(f->minimumSizeHint());
  // The resize has to pass through the layout before the widths below mean anything.
  QCoreApplication::processEvents();
  auto* mail = f->findChild<QLineEdit*>("eMail");
  ASSERT_NE(mail, nullptr);
  EXPECT_LE(mail->fontMetrics().horizontalAdvance(mail->text()), mail->contentsRect().width());
  // The cursor rectangle near the left border shows that the text is not scrolled. An edit filled
  // in code may otherwise keep the cursor at the end and show the tail of a long text.
  EXPECT_LT(mail->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8);
}

TEST_F(OperatoriTest, ADocumentTheDatabaseRefusesToDeleteIsToldAndKept) {
  // The document gets a fixed id so that the same row can be looked for after the refused delete.
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO)"
               " VALUES (30, 100, 'OPERATORI', 10, 'CONTRATTO')");
  RefuseDeletes("DOCUMENTI");
  auto f = editor(10);
  DeleteDocumentRefused(f.get());
  EXPECT_EQ(Count("DOCUMENTI", "ID = 30"), 1);
}

// The documents box lists what a user reads: type, due date, amount, note and
// the document icon, coloured by due date; a double click, or a click on the
// icon, opens the document of that row.
TEST_F(OperatoriTest, TheDocumentsGridShowsTheDocumentsAndOpensThem) {
  // The date is relative to today, so the document is overdue whenever the test runs.
  const QDate past = QDate::currentDate().addDays(-5);
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO, DATA_SCADENZA, "
               "FORMATO_FILE, CARICATO_FILE) VALUES (31, 100, 1, 'OPERATORI', 10, 'PATENTINO', ?, '', 'TRUE')",
       {past});
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO, FORMATO_FILE) "
               "VALUES (32, 100, 1, 'OPERATORI', 10, 'CONTRATTO', '.pdf')");
  Exec(main(), "INSERT INTO DOCUMENTI (ID, ACCOUNT, AZIENDA, FROM_TABLE, FROM_ID, TIPO_DOCUMENTO) "
               "VALUES (33, 200, 51, 'OPERATORI', 10, 'ALTRO ACCOUNT')");
  auto f = editor(10);
  plat::DbGrid* grid = f->dbgSelDoc;
  QStringList titles;
  // Hidden columns are skipped, so the titles compared are those the user actually sees.
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (!grid->isColumnHidden(c)) titles << grid->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, QStringList({"Tipo Doc.", "Data Scad.", "Importo", "Note", "Doc"}));
  // Three documents name operator 10, and the one of account 200 must not be listed.
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "PATENTINO");
  EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "CONTRATTO");
  ASSERT_TRUE(grid->hasDrawHook());
  // The two due date cells differ in that the first is overdue and the second has no date; the
  // third cell is the icon of the first row.
  plat::GridCell due = grid->cellAt(0, 1), none = grid->cellAt(1, 1), icon = grid->cellAt(0, 4);
  // The hook is run by hand on copies of the cells, so colours and icon can be checked without
  // painting the grid.
  grid->runDrawHook(due);
  grid->runDrawHook(none);
  grid->runDrawHook(icon);
  EXPECT_NE(due.fontColor, none.fontColor);  // a past due date stands out
  EXPECT_EQ(icon.iconIndex, 4);

  // Row 1 has no file kind: the user is told, whichever way it is opened.
  msgs.clear();
  // The signal is emitted directly and carries the index of the row, which decides the document to
  // open.
  emit grid->doubleClicked(grid->model()->index(0, 0));
  EXPECT_EQ(msgs.texts(), QStringList{"Documento NON TROVATO"});
  msgs.clear();
  // Column 4 is the icon column, where a single click is enough to open the document.
  emit grid->clicked(grid->model()->index(0, 4));
  EXPECT_EQ(msgs.texts(), QStringList{"Documento NON TROVATO"});
  msgs.clear();
  emit grid->clicked(grid->model()->index(0, 0));  // not the icon
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_EQ(Count("DOCUMENTI"), 3);
}

}  // namespace
