// The operator's editor: hours typed key by key, the close checks, a new
// operator's id, the birth place, expiry alerts, the address and the
// documents box.
#include "OperatoriFixture.h"
#include "Seed.h"

using namespace operatori_test;

namespace {

// Two passes on operator 10: the first editor's hours are confirmed and posted, then a second
// editor opens on the same row and reads them back. The second half therefore depends on what the
// first one stored.
TEST_F(OperatoriTest, HoursTypedKeyByKeyAndTheStandardButtons) {
  auto f = editor(10);
  Type(f->eLUN, "8");
  LeaveHour(f->eLUN);
  EXPECT_EQ(f->eLUN->text(), "08:00");
  // The colon comes in by itself after the second digit, so "123" reads "12:3". Leaving the edit
  // then fills the missing minute digit with a zero, giving 12:30.
  Type(f->eMAR, "123");
  EXPECT_EQ(f->eMAR->text(), "12:3");
  LeaveHour(f->eMAR);
  EXPECT_EQ(f->eMAR->text(), "12:30");
  // The total follows the completed hours: 08:00 and 12:30 make 20:30, so the operator's other
  // days add nothing at this point.
  EXPECT_EQ(f->eORETOT->text(), "20:30");
  EXPECT_EQ(ops().FieldByName("MAR").value().toTime(), QTime(12, 30));
  // No hour of the clock stays as typed, the record keeps its own and the
  // save refuses it by the day's caption.
  const QVariant mer = ops().FieldByName("MER").value();
  // Each text breaks a different limit: 25 is past the last hour, 75 is well over the minutes, 60
  // is the first minute refused, and 24:30 fails because 24 goes only with 00 minutes.
  for (const QString bad : {"25:00", "10:75", "10:60", "24:30"}) {
    SCOPED_TRACE(bad.toStdString());
    f->eMER->clear();
    Type(f->eMER, bad);
    // Focus is moved away first, so finding it on eMER again shows that leaving the edit brought
    // it back, not that it had never moved.
    f->eGIO->setFocus();
    LeaveHour(f->eMER);
    EXPECT_EQ(f->eMER->text(), bad);
    EXPECT_EQ(f->focusWidget(), f->eMER);
    EXPECT_EQ(ops().FieldByName("MER").value(), mer);
    msgs.clear();
    f->Confirm();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- MER: richiede un'ora da "
                                             "00:00 a 24:00 (è stato scritto «%1»)\r\n")
                               .arg(bad));
  }
  // An empty hour is valid. Without emptying the edit, the refused text of the last round would
  // still be there when the next hours are typed.
  f->eMER->clear();
  LeaveHour(f->eMER);

  // "." is typed as ":".
  Type(f->eGIO, "7.3");
  // The point after a single digit also completes the hour, so "7." becomes "07:" and the 3 lands
  // in the minutes.
  EXPECT_EQ(f->eGIO->text(), "07:3");
  LeaveHour(f->eGIO);
  EXPECT_EQ(f->eGIO->text(), "07:30");

  // Saturday gets its own hours before the button is pressed, to show that the button fills Monday
  // to Friday only. The total is 5 x 8 + 4 = 44 hours, Sunday being empty.
  f->eSAB->setText("04:00");
  LeaveHour(f->eSAB);
  f->btStandard8->click();
  for (QLineEdit* e : {f->eLUN, f->eMAR, f->eMER, f->eGIO, f->eVEN}) EXPECT_EQ(e->text(), "08:00");
  EXPECT_EQ(f->eSAB->text(), "04:00");
  EXPECT_EQ(f->eORETOT->text(), "44:00");
  // Confirm is followed by an explicit Post, because here no opener runs around the window to do
  // it. The two SELECTs read the table, not the record being edited.
  f->Confirm();
  ops().Post();
  EXPECT_EQ(Value("SELECT VEN FROM OPERATORI WHERE ID = 10").toTime(), QTime(8, 0));
  EXPECT_EQ(Value("SELECT SAB FROM OPERATORI WHERE ID = 10").toTime(), QTime(4, 0));

  // A fresh editor must show the stored hours and their total without a key being typed.
  auto g = editor(10);
  EXPECT_EQ(g->eVEN->text(), "08:00");
  EXPECT_EQ(g->eORETOT->text(), "44:00");
  g->Button5->click();
  for (QLineEdit* e : g->hourEdits()) EXPECT_EQ(e->text(), "");
  g->Confirm();
  ops().Post();
  // Emptied days are stored as NULL, not as midnight, which would be a real hour.
  EXPECT_EQ(Count("OPERATORI", "ID = 10 AND LUN IS NULL AND SAB IS NULL AND DOM IS NULL"), 1);
}

// The same window is closed three ways: a confirm with values missing, a cancel answered No and a
// cancel answered Yes. Only the last one closes it, and it must leave the query with nothing
// modified.
TEST_F(OperatoriTest, ClosingListsWhatIsMissingAndAsksBeforeCancelling) {
  DbQuery& q = ops();
  q.Insert();
  TfrmOperatori f;
  f.show();
  msgs.dialogAnswers = {plat::mbOK};
  f.Confirm();
  EXPECT_TRUE(f.isVisible());
  // Account is not in the list although OperatoreMissing knows it, because the new record already
  // has one when the window is shown.
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Cognome\r\n- Nome\r\n- Azienda\r\n"
                         "- Tipo di Operatore\r\n- Costo Ora\r\n- Retribuzione Ora\r\n- Prezzo Ora\r\n");
  // Something typed: leaving asks.
  Type(f.eDescrizione, "ROSSI");
  // The answer is put in place before the call that asks for it, since Cancel returns only after
  // the question has been answered.
  msgs.dialogAnswers = {plat::mbNo};
  f.Cancel();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate agli OPERATORI?");
  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(q.modified());
}

TEST_F(OperatoriTest, ANewOperatorReservesItsIdAndIsStoredWithIt) {
  DbQuery& q = ops();
  q.Insert();
  auto first = std::make_unique<TfrmOperatori>();
  first->show();
  // The id is already in the record once the window is shown, long before any save, so whatever
  // refers to the new operator can use it.
  const int id = q.FieldByName("ID").asInteger();
  EXPECT_GT(id, 0);
  EXPECT_EQ(first->frmStatoINIZIALE, "INSERIMENTO");
  EXPECT_TRUE(first->gbCaricaConsulta->isHidden());
  EXPECT_EQ(q.FieldByName("FORMATO_FILE").asString(), ".jpeg");
  // Another user reserving now gets the next id.
  EXPECT_GT(Value("SELECT GEN_ID(GEN_OPERATORI_ID, 1) FROM RDB$DATABASE").toInt(), id);
  q.FieldByName("COGNOME").setValue("NUOVO");
  q.FieldByName("NOME").setValue("PIETRO");
  // These two go through the combo boxes because the choice has to reach the record: the company
  // is picked by name, SECONDA, and stored as number 2.
  Choose(first->cbTipoOperatore, "COLLABORATORE FAM.");
  Choose(first->DBCAziendaNome, "SECONDA");
  for (const char* f : {"COSTO_ORA", "RETRIBUZIONE_ORA", "PREZZO_ORA"}) q.FieldByName(f).setValue(9);
  first->Confirm();
  EXPECT_FALSE(first->isVisible());
  q.Post();
  EXPECT_EQ(Count("OPERATORI", "ID = ? AND AZIENDA = 2 AND TIPO_OPERATORE = 'COLLABORATORE FAM.' AND ACCOUNT = 100",
                  {id}),
            1);
}

// The test never calls Post itself, so the row found at the end shows that OpenOperatori stores
// the confirmed record even with no owner and no grid to work from.
TEST_F(OperatoriTest, OpenedWithoutAGridConfirmStoresTheRow) {
  DbQuery& q = ops();
  ASSERT_TRUE(q.Locate("ID", 11));
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmOperatori*>(d);
        q.Edit();
        q.FieldByName("TELEFONO").setValue("0123456");
        Click(f, "Button2");
        EXPECT_FALSE(f->isVisible());
      },
      [&] { OpenOperatori(nullptr, nullptr); });
  EXPECT_EQ(Count("OPERATORI", "ID = 11 AND TELEFONO = '0123456'"), 1);
}

TEST_F(OperatoriTest, CountryOfBirthDecidesTheBirthPlaceControls) {
  Exec(main(), "UPDATE OPERATORI SET PAESE_NASCITA = 'Francia', LOCALITA_NASCITA = 'Lione' WHERE ID = 10");
  auto f = editor(10);
  EXPECT_FALSE(f->eComunediNascita->isHidden());
  EXPECT_EQ(f->eComunediNascita->text(), "Lione");
  EXPECT_TRUE(f->cbComuneNascita->isHidden());
  EXPECT_TRUE(f->eProvinciaNascita->isHidden());
  // A locality belongs to its country, so going from Francia to Spagna empties both the edit and
  // the record's field, which becomes NULL.
  Choose(f->cbNazione, "Spagna");
  EXPECT_EQ(f->eComunediNascita->text(), "");
  EXPECT_TRUE(ops().FieldByName("LOCALITA_NASCITA").value().isNull());
  // setText does not emit textEdited in Qt, so the two signals a user's typing and leaving would
  // cause are sent by hand. Without them the record might not learn of the new place.
  f->eComunediNascita->setText("Madrid");
  emit f->eComunediNascita->textEdited("Madrid");
  emit f->eComunediNascita->editingFinished();
  Choose(f->cbNazione, "Italia");
  // Choosing Italia swaps the controls but keeps the stored locality, unlike the move between two
  // foreign countries above.
  EXPECT_EQ(ops().FieldByName("LOCALITA_NASCITA").asString(), "Madrid");
  EXPECT_FALSE(f->cbComuneNascita->isHidden());
  EXPECT_FALSE(f->eProvinciaNascita->isHidden());
  EXPECT_TRUE(f->eComunediNascita->isHidden());
  f->cbNazione->setCurrentIndex(-1);
  // QComboBox emits activated only for a user's choice, so the handler is called directly. With no
  // country, neither the Italian nor the foreign control is shown.
  f->cbNazioneSelect(-1);
  EXPECT_TRUE(f->cbComuneNascita->isHidden());
  EXPECT_TRUE(f->eComunediNascita->isHidden());
}

TEST_F(OperatoriTest, ExpiriesBecomeAlertsThatFollowTheCompany) {
  // The two documents differ only in their account and point at the same table and record number.
  // An update that forgot the account would therefore change both, and the counts below would show
  // it.
  for (int account : {100, 200})
    seed::Add(main(), seed::Attachment{.account = account, .table = "OPERATORI", .record = 10, .kind = "PATENTINO",
        .more = {{"ID_TIPO_ALERT", 1016}, {"DATA_SCADENZA", QDate(2026, 1, 1)}}});
  auto f = editor(10);
  const QDate scad(2027, 6, 30), contr(2027, 12, 31);
  // Setting the date alone is not the user's choice; dateCloseUp stands for closing the calendar.
  // Nothing is confirmed in this test, so the alerts counted below are written at that moment.
  f->dtpScadPatFito->setDate(scad);
  f->dateCloseUp(f->dtpScadPatFito);
  f->dtpDataScadContratto->setDate(contr);
  f->dateCloseUp(f->dtpDataScadContratto);
  EXPECT_EQ(ops().FieldByName("DATA_SCAD_PAT_FITO").value().toDate(), scad);
  EXPECT_EQ(Count("ALERT", "ACCOUNT = 100 AND ID_TIPO_ALERT = 1016 AND FROM_TABLE = 'OPERATORI' AND FROM_ID = 10"
                           " AND DESCRIZIONE = 'ROSSI MARIO' AND AZIENDA = 1 AND DATA_SCADENZA = ?",
                  {scad}),
            1);
  EXPECT_EQ(Count("ALERT", "ID_TIPO_ALERT = 1055 AND FROM_ID = 10 AND AZIENDA = 1 AND DATA_SCADENZA = ?", {contr}), 1);
  // The licence documents follow the new expiry; another account's stay.
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100 AND DATA_SCADENZA = ?", {scad}), 1);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 200 AND DATA_SCADENZA = ?", {QDate(2026, 1, 1)}), 1);
  Choose(f->DBCAziendaNome, "SECONDA");
  // Counting two alerts in all, then two for company 2, shows that the existing ones were moved
  // and not copied.
  EXPECT_EQ(Count("ALERT", "FROM_TABLE = 'OPERATORI' AND FROM_ID = 10"), 2);
  EXPECT_EQ(Count("ALERT", "FROM_TABLE = 'OPERATORI' AND FROM_ID = 10 AND AZIENDA = 2"), 2);

  // The licence label asks, then removes the alert and empties the date.
  msgs.dialogAnswers = {plat::mbYes, plat::mbYes};
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QCoreApplication::sendEvent(f->findChild<QLabel*>("lbScadFito"), &dbl);
  EXPECT_EQ(Count("ALERT", "FROM_ID = 10 AND ID_TIPO_ALERT = 1016"), 0);
  // Removing the licence alert takes the licence document of account 100 with it. The other
  // account's document and the contract's alert, type 1055, must survive.
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 100"), 0);
  EXPECT_EQ(Count("DOCUMENTI", "ACCOUNT = 200"), 1);
  EXPECT_EQ(Count("ALERT", "FROM_ID = 10 AND ID_TIPO_ALERT = 1055"), 1);
  EXPECT_TRUE(ops().FieldByName("DATA_SCAD_PAT_FITO").value().isNull());
}

TEST_F(OperatoriTest, TheSimpleRegistryListOpensOperators) {
  std::unique_ptr<regtest::HubList> list(new regtest::HubList("DBGOperatori", "DBNavOperatori"));
  EXPECT_EQ(list->grid->objectName(), "DBGOperatori");
  EXPECT_EQ(list->grid->dataSource(), &data->Q("SQLOperatori"));
  EXPECT_EQ(data->Q("SQLOperatori").RecordCount(), 2);
}

// At the editor's minimum width a long address still reads whole, from its
// beginning.
TEST_F(OperatoriTest, ALongAddressReadsWholeAtTheMinimumWidth) {
  Exec(main(), "UPDATE OPERATORI SET EMAIL = 'mario.rossi.cantina@poggioalto-vini.example.com' WHERE ID = 10");
  auto f = editor(10);
  f->resize(f->minimumSizeHint());
  // The resize reaches the child edits through the layout, so pending events are processed before
  // anything is measured.
  QCoreApplication::processEvents();
  auto* mail = f->findChild<QLineEdit*>("eMail");
  ASSERT_NE(mail, nullptr);
  EXPECT_LE(mail->fontMetrics().horizontalAdvance(mail->text()), mail->contentsRect().width());
  // A line edit scrolls to keep its cursor in sight. A cursor within the first 8 pixels means the
  // address is shown from its beginning.
  EXPECT_LT(mail->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 8);
}

TEST_F(OperatoriTest, ADocumentTheDatabaseRefusesToDeleteIsToldAndKept) {
  seed::Add(main(), seed::Attachment{.id = 30, .account = 100, .table = "OPERATORI", .record = 10, .kind = "CONTRATTO"});
  RefuseDeletes("DOCUMENTI");
  auto f = editor(10);
  DeleteDocumentRefused(f.get());
  EXPECT_EQ(Count("DOCUMENTI", "ID = 30"), 1);
}

// The documents box lists what a user reads: type, due date, amount, note and
// the document icon, coloured by due date; a double click, or a click on the
// icon, opens the document of that row.
TEST_F(OperatoriTest, TheDocumentsGridShowsTheDocumentsAndOpensThem) {
  // The date is taken from today, so the document is overdue whenever the test runs.
  const QDate past = QDate::currentDate().addDays(-5);
  seed::Add(main(), seed::Attachment{.id = 31, .account = 100, .company = 1, .table = "OPERATORI", .record = 10,
      .kind = "PATENTINO", .format = "", .more = {{"DATA_SCADENZA", past}, {"CARICATO_FILE", "TRUE"}}});
  seed::Add(main(), seed::Attachment{.id = 32, .account = 100, .company = 1, .table = "OPERATORI", .record = 10,
      .kind = "CONTRATTO", .format = ".pdf"});
  seed::Add(main(), seed::Attachment{.id = 33, .account = 200, .company = 51, .table = "OPERATORI", .record = 10,
      .kind = "ALTRO ACCOUNT"});
  auto f = editor(10);
  plat::DbGrid* grid = f->dbgSelDoc;
  QStringList titles;
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (!grid->isColumnHidden(c)) titles << grid->model()->headerData(c, Qt::Horizontal).toString();
  // Hidden columns are left out of the titles. The cells used below rely on this order: column 1
  // is the due date and column 4 the icon.
  EXPECT_EQ(titles, QStringList({"Tipo Doc.", "Data Scad.", "Importo", "Note", "Doc"}));
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "PATENTINO");
  EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "CONTRATTO");
  ASSERT_TRUE(grid->hasDrawHook());
  // The hook writes its colours and icon into the cell it is given. Row 1 has no due date and so
  // gives the plain colour to compare with.
  plat::GridCell due = grid->cellAt(0, 1), none = grid->cellAt(1, 1), icon = grid->cellAt(0, 4);
  grid->runDrawHook(due);
  grid->runDrawHook(none);
  grid->runDrawHook(icon);
  EXPECT_NE(due.fontColor, none.fontColor);  // a past due date stands out
  EXPECT_EQ(icon.iconIndex, 4);

  // Row 1 has no file kind: the user is told, whichever way it is opened.
  msgs.clear();
  emit grid->doubleClicked(grid->model()->index(0, 0));
  EXPECT_EQ(msgs.texts(), QStringList{"Documento NON TROVATO"});
  msgs.clear();
  emit grid->clicked(grid->model()->index(0, 4));
  EXPECT_EQ(msgs.texts(), QStringList{"Documento NON TROVATO"});
  msgs.clear();
  emit grid->clicked(grid->model()->index(0, 0));  // not the icon
  EXPECT_TRUE(msgs.log.isEmpty());
  // Account 200's document is still stored, though the grid listed two rows only, and opening
  // attempts removed nothing.
  EXPECT_EQ(Count("DOCUMENTI"), 3);
}

}  // namespace
