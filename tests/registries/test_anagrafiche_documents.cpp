// The registry hub's prints, pictures, the machines' documents and
// maintenance, and the portal tab, over two accounts.
#include "AnagraficheFixture.h"
#include "SeedRows.h"
#include "Seed.h"

using namespace anagrafiche_test;

namespace {

// Operator 1 is the one collaborator, in company 1, and operators 2 to 8 are seven employees in
// company 2, so the totals are 1 + 7 = 8. Operator 20 belongs to account 200 and must not raise
// them.
TEST_F(HubTest, OperatorSummaryKeepsValidDocumentsOfOperators) {
  AddOperatore(1, 100, 1, "ROSSI", "COLLABORATORE");
  for (int i = 2; i <= 8; ++i) AddOperatore(i, 100, 2, QString("OP%1").arg(i), "DIP");
  AddOperatore(20, 200, 51, "ALTRO", "DIP");
  // The date is taken once and used both for the rows and for the summary, so a run that passes
  // midnight still compares like with like.
  const QDate today = QDate::currentDate();
  // Only document 1 may be listed. Number 2 is a picture, number 3 expired yesterday, number 4
  // belongs to machine 2 although an operator 2 exists as well, and number 5 points to an operator
  // of account 200.
  const struct {
    int id;
    const char* table;
    int record;
    const char* kind;
    QDate due;
  } docs[] = {
      {1, "OPERATORI", 1, "PATENTE", today.addDays(30)},
      {2, "OPERATORI", 1, "IMMAGINE", today.addDays(30)},
      {3, "OPERATORI", 1, "VISITA", today.addDays(-1)},
      {4, "ATTREZZATURE", 2, "ASSICURAZIONE", today.addDays(30)},
      {5, "OPERATORI", 20, "ALTRO ACCOUNT", today.addDays(30)},
  };
  for (const auto& d : docs)
    seed::Add(main(), seed::Attachment{.id = d.id, .account = 100, .table = d.table, .record = d.record, .kind = d.kind,
        .more = {{"DATA_SCADENZA", d.due}}});
  const QStringList lines = anag::BuildOperatorSummary({}, anag::Stato::Tutti, today);
  // Labels are cut or filled with dots to 11 characters and numbers to 10. COLLABORATORE is cut
  // after ten letters and keeps one dot, and the count 1 is written with three digits after seven
  // dots.
  EXPECT_TRUE(lines.contains("\tCOLLABORAT.\t.......001"));
  EXPECT_TRUE(lines.contains("\tDIP........\t.......007"));
  EXPECT_TRUE(lines.contains("\tN.OPERATORI\t.......008"));
  const int at = int(lines.indexOf("DOCUMENTI OPERATORE"));
  // With the heading missing indexOf gives -1, and the lines taken below would start at a
  // meaningless place, so the test stops here.
  ASSERT_GE(at, 0);
  // The two lines after the heading are skipped; everything from there to the end must be exactly
  // the name and his one valid document. An extra document or operator would make the list longer
  // and fail.
  EXPECT_EQ(lines.mid(at + 3), QStringList({"MARIO ROSSI", "\tPATENTE....\t" + today.addDays(30).toString("dd/MM/yyyy")}));
  // The company choice narrows both parts.
  EXPECT_FALSE(anag::BuildOperatorSummary(2, anag::Stato::Tutti, today).contains("DOCUMENTI OPERATORE"));
  // Active means employed, whatever the contract's own expiry says.
  Exec(main(), "UPDATE OPERATORI SET DATA_FINE_RAPPORTO = ?, DATA_SCAD_ASS_CONTRATTO = ? WHERE ID = 1",
       {today.addDays(-1), today.addDays(100)});
  Exec(main(), "UPDATE OPERATORI SET DATA_SCAD_ASS_CONTRATTO = ? WHERE ID = 2", {today.addDays(-100)});
  const QStringList active = anag::BuildOperatorSummary({}, anag::Stato::Attivi, today);
  EXPECT_TRUE(active.contains("\tN.OPERATORI\t.......007"));
  // This tells the two rules apart: operator 1 owns the only valid document, so the heading
  // disappears only if he is the one left out.
  EXPECT_FALSE(active.contains("DOCUMENTI OPERATORE"));
  EXPECT_TRUE(anag::BuildOperatorSummary({}, anag::Stato::NonAttivi, today).contains("\tN.OPERATORI\t.......001"));
}

TEST_F(HubTest, OperatorPrintsAndCredentials) {
  UseSourceReports();
  AddOperatore(1, 100, 1, "ROSSI", "DIP");
  AddOperatore(2, 100, 1, "BIANCHI", "DIP", QDate::currentDate().addDays(-5));
  AddOperatore(3, 100, 2, "VERDI", "DIP");
  AddOperatore(4, 200, 51, "NEROALTRO", "DIP");
  // The operator and the login row below are joined by this shared value, 700. Operator 3 gets no
  // such value, and the last part of the test relies on that.
  Exec(main(), "UPDATE OPERATORI SET ID_UTENTE_ACC_APP = 700 WHERE ID = 1");
  seed::Add(main(), seed::User{.id = 700, .email = "rossi@example.it", .password = "segreta1",
      .more = {{"UTENTE_APP", "rossi@example.it"}, {"ID_UTENTE_ACC_APP", 700},
      {"DATA_SOSPENSIONE_APP", "2027-03-31"}}});
  Open();
  toTab("tsOperatori");
  DbQuery& ope = Q("SQLOperatori");
  // With cbtuttiOp unticked the print follows the cursor: standing on VERDI, of company 2, it
  // leaves out ROSSI of company 1.
  ASSERT_TRUE(ope.Locate("ID", 3));
  const QString pdf = dir.filePath("operatori.pdf");
  w->StampaAnagraficaOperatori(pdf);
  QString text = pdfText(pdf);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(text.contains("VERDI"));
  EXPECT_FALSE(text.contains("ROSSI"));
  child<QCheckBox>("cbtuttiOp")->setChecked(true);
  child<QRadioButton>("rbAttiveOPE")->click();
  w->StampaAnagraficaOperatori(pdf);
  text = pdfText(pdf);
  EXPECT_TRUE(text.contains("VERDI") && text.contains("ROSSI"));
  // BIANCHI left five days ago and is dropped by the choice of active operators; NEROALTRO belongs
  // to account 200 and must be missing whatever is ticked.
  EXPECT_FALSE(text.contains("BIANCHI") || text.contains("NEROALTRO"));

  DbQuery cred(&data->FDConnection, &data->FDTransaction);
  ASSERT_TRUE(anag::OpenCredenziali(cred, 1));
  // The query returns the date already worded for the sheet, 2027-03-31 becoming a sentence that
  // ends in 31/03/2027. It is checked here first and again in the printed text, so a failure tells
  // whether the query or the report is at fault.
  EXPECT_EQ(cred.FieldByName("DATA_SOSPENSIONE_APP").asString(), "VALIDA FINO A DATA 31/03/2027");
  EXPECT_TRUE(cred.FieldByName("IMG_AZIENDA").asString().endsWith("ProgramImages/IconeProgramma/Solvarta.png"));
  ASSERT_TRUE(ope.Locate("ID", 1));
  const QString sheet = dir.filePath("credenziali.pdf");
  w->StampaCredenziali(sheet);
  text = pdfText(sheet);
  EXPECT_TRUE(text.contains("VALIDA FINO A DATA 31/03/2027"));
  EXPECT_TRUE(text.contains("segreta1"));
  msgs.clear();
  ASSERT_TRUE(ope.Locate("ID", 3));
  // The sheet printed for operator 1 would still be there and make the last check fail, so it is
  // removed before the print that must write nothing.
  QFile::remove(sheet);
  w->StampaCredenziali(sheet);
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun record Rilevato"});
  EXPECT_FALSE(QFile::exists(sheet));
}

TEST_F(HubTest, EquipmentAndCustomerPrints) {
  UseSourceReports();
  const QString pdf = dir.filePath("stampa.pdf");
  Open();
  // With no customers at all the print must give its message and leave no file behind, not even an
  // empty report.
  w->StampaCliFor(pdf);
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun Record Trovato"});
  EXPECT_FALSE(QFile::exists(pdf));
  AddCliFor(2001, 100, "CLIENTE UNO");
  AddCliFor(2002, 200, "CLIENTE ALTRO");
  // The customers were added after the hub was opened and nothing is refreshed in between, so the
  // print has to read the table itself.
  w->StampaCliFor(pdf);
  QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("CLIENTE UNO"));
  EXPECT_FALSE(text.contains("CLIENTE ALTRO"));

  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA", {}, {}, 1000);
  AddMacchina(2, 100, 1, "ATOMIZZATORE", "PROPRIETA", {}, {}, 500);
  AddMacchina(3, 100, 2, "TRATTORE", "PROPRIETA", QDate(2025, 1, 1), {}, 200);
  AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA", {}, {}, 999);
  // Machine 2 belongs to company 1 and is lent to company 2. Adding its 500 a second time under
  // the borrower would give 2.200,00 instead of the 1.700,00 expected below, which is 1000 + 500 +
  // 200.
  Exec(main(), "UPDATE ATTREZZATURE SET CONCESSO_IN_USO_A = 2 WHERE ID = 2");
  toTab("tsAttrezzature");
  w->StampaRiepilogoATR(pdf);
  text = pdfText(pdf);
  EXPECT_TRUE(text.contains("RIEPILOGO ATTREZZATURE"));
  EXPECT_TRUE(text.contains("CONCESSO IN USO DA AZ1"));
  EXPECT_TRUE(text.contains("N. Totale ATR"));
  EXPECT_TRUE(text.contains("1.700,00"));  // owned machines of account 100, the lent one at 0
  EXPECT_FALSE(text.contains("999"));
  child<QRadioButton>("rbAttiveATR")->click();
  w->StampaRiepilogoATR(pdf);
  text = pdfText(pdf);
  // Without machine 3, the one given a past date, 1000 + 500 remain. The lent machine still counts
  // with its owner.
  EXPECT_TRUE(text.contains("1.500,00"));
  EXPECT_FALSE(text.contains("MACCHINA3"));
}

TEST_F(HubTest, DevicePicturesFollowTheCurrentDevice) {
  AddHardware(1, 100, 7, "TRUE", "PRO 2 LORA", "TEMP;PLUVI;BATTERIA");
  AddHardware(2, 100, 7, "TRUE", "", "");
  Exec(main(), "UPDATE HARDWARE SET RIAVVIO_REMOTO = 'TRUE' WHERE ID = 1");
  Open();
  DbQuery& q = Q(kSQLHardware);
  ASSERT_TRUE(q.Locate("ID", 1));
  toTab("tsHardware");
  // The label keeps the name of the picture it shows in a property, so the test can compare names
  // and need not look at pixels.
  auto file = [&](const char* name) { return child<QLabel>(name)->property("imageFile").toString(); };
  EXPECT_EQ(file("imgRiavvio"), "riavvio.png");
  EXPECT_TRUE(QFile::exists(SOLVARTA_SOURCE_DIR "/ProgramImages/Hardware/riavvio.png"));  // shipped
  EXPECT_EQ(file("imgModello"), "PRO2.png");
  EXPECT_EQ(file("imgTemp"), "101.png");
  EXPECT_EQ(file("imgPluv"), "104.png");
  EXPECT_EQ(file("imgBatteria"), "108.png");
  // Device 1 lists TEMP, PLUVI and BATTERIA but no wind sensor. A sensor that is missing is still
  // shown, with the _OFF variant of its picture.
  EXPECT_EQ(file("imgVento"), "102_OFF.png");
  // The on-board pictures keep their square shape however tall the box is.
  w->resize(1600, 1000);
  // The new size reaches the labels only when the pending layout events have run, so they are
  // processed before anything is measured.
  QApplication::processEvents();
  for (QLabel* picture : child<QGroupBox>("gbPnlOnBoard")->findChildren<QLabel*>()) {
    // Labels without a name are not among the pictures meant here, and hidden ones have no
    // reliable geometry, so both are skipped.
    if (picture->objectName().isEmpty() || !picture->isVisible()) continue;
    EXPECT_NEAR(picture->height(), picture->width(), 2) << picture->objectName().toStdString();
  }
  ASSERT_TRUE(q.Locate("ID", 2));
  // The pictures are brought up to date by a direct call after the move. The restart picture was
  // switched on for device 1 alone; for device 2 its label goes blank, whereas a sensor changes to
  // its _OFF picture.
  w->UpdateImgHardware();
  EXPECT_EQ(file("imgModello"), "");
  EXPECT_EQ(file("imgTemp"), "101_OFF.png");
  EXPECT_EQ(file("imgRiavvio"), "");
}

TEST_F(HubTest, MachineDocumentsPanel) {
  Open();
  toTab("tsAttrezzature");
  // Without a machine in the list there is nothing to show documents for, and the button must say
  // so instead of opening an empty panel.
  w->btVediDocManuClick();
  EXPECT_EQ(msgs.texts(), QStringList{"nessun record trovato."});
  msgs.clear();
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddCliFor(2001, 100, "OFFICINA");
  // The three rows name the same customer and machine 1, but the third belongs to account 200. Two
  // rows of 100 each are left, hence the 2 records and the total of 200.
  for (int i = 1; i <= 3; ++i)
    seed::AddColumns(main(), "DOCUMENTI_GEST", i, i == 3 ? 200 : 100, {{"CLI_FOR", 2001}, {"ATTREZZATURA", 1},
        {"NUMERO_DOC_INTERNO", i == 1 ? "A" : "B"}, {"NUMERO_DOC", 1}, {"IMPORTO_E_IMPOSTA_ART", 100}});
  DbQuery& atr = Q(kSQLAttrezzature);
  atr.Refresh();
  ASSERT_TRUE(atr.Locate("ID", 1));
  w->btVediDocManuClick();
  EXPECT_EQ(Q(kSQLManu).RecordCount(), 2);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(200.0));
  // With "VEDI LIVE" the panel follows the machine chosen in the grid.
  AddMacchina(2, 100, 1, "TRATTORE", "PROPRIETA");
  atr.Refresh();
  child<QCheckBox>("cbLiveATR")->setChecked(true);
  ASSERT_TRUE(atr.Locate("ID", 2));
  // The move to machine 2, which has no documents, must empty the panel, and the move back must
  // fill it again. One direction alone would not show that the old rows are cleared.
  w->UpdateImgATR();
  EXPECT_TRUE(Q(kSQLManu).IsEmpty());
  ASSERT_TRUE(atr.Locate("ID", 1));
  w->UpdateImgATR();
  EXPECT_EQ(Q(kSQLManu).RecordCount(), 2);

  seed::Add(main(), seed::Attachment{.id = 30, .account = 100, .company = 1, .table = "ATTREZZATURE", .record = 1,
      .more = {{"ID_TIPO_ALERT", 1058}, {"DATA_SCADENZA", QDate(2027, 6, 30)}, {"IMPORTO", 350}}});
  seed::Add(main(), seed::Attachment{.id = 31, .account = 100, .company = 1, .table = "ATTREZZATURE", .record = 1,
      .more = {{"ID_TIPO_ALERT", 1001}, {"DATA_SCADENZA", QDate(2027, 7, 30)}, {"IMPORTO", 20}}});
  seed::AddAlert(main(), 100, {{"ID", 40}, {"ID_DOCUMENTO", 30}});
  // The switch starts on, showing maintenance; one click turns it off, and that is the documents
  // view. Its total is 350 + 20 = 370, from the two attachments just added.
  child<plat::ToggleSwitch>("tsDocMan")->click();
  EXPECT_FALSE(child<plat::ToggleSwitch>("tsDocMan")->isOn());
  EXPECT_EQ(child<QLabel>("lbCaricaConsulta")->text(), "CARICA - CONSULTA DOCUMENTI");
  DbQuery& docs = Q("SQLSelDoc");
  EXPECT_EQ(docs.RecordCount(), 2);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(370.0));
  ASSERT_TRUE(docs.Locate("ID", 31));
  // Document 31 has a deadline and an amount too, but its type is 1001. The transfer refuses it,
  // while document 30 of type 1058 is accepted just below.
  EXPECT_FALSE(anag::TransferMachineDeadline(docs, atr));
  ASSERT_TRUE(docs.Locate("ID", 30));
  w->TrasferisciScadenza();
  // The machine must have been written and closed again by the transfer, not left in edit with the
  // new values pending.
  EXPECT_EQ(atr.state(), DbQuery::dsBrowse);
  EXPECT_EQ(Value("SELECT DATA_SCAD_ASS FROM ATTREZZATURE WHERE ID = 1").toDate(), QDate(2027, 6, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT IMPORTO_ASS FROM ATTREZZATURE WHERE ID = 1").toDouble(), 350);

  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  ASSERT_TRUE(docs.Locate("ID", 30));
  child<DbNavigator>("DBNavDoc")->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(Count("DOCUMENTI", "ID = 30") + Count("ALERT", "ID = 40"), 0);
  // Document 30 takes its alert 40 with it; document 31 of the same machine shows that the delete
  // went by document and not by machine.
  EXPECT_EQ(Count("DOCUMENTI", "ID = 31"), 1);
}

// The maintenance total belongs to the machine shown in the grid, however the
// user moves there.
TEST_F(HubTest, TheMaintenanceTotalFollowsEveryMoveInTheEquipmentGrid) {
  for (int id : {1, 2, 3}) AddMacchina(id, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA");
  AddCliFor(2001, 100, "OFFICINA");
  // id, account, machine, amount
  const int costs[][4] = {{1, 100, 1, 120}, {2, 100, 1, 80}, {3, 100, 2, 50}, {4, 200, 4, 999}};
  for (const auto& c : costs)
    seed::AddColumns(main(), "DOCUMENTI_GEST", c[0], c[1], {{"CLI_FOR", 2001}, {"ATTREZZATURA", c[2]},
        {"NUMERO_DOC_INTERNO", QString("N%1").arg(c[0])}, {"NUMERO_DOC", 1}, {"IMPORTO_E_IMPOSTA_ART", c[3]}});
  const QHash<int, double> total = {{1, 200}, {2, 50}, {3, 0}};
  Open();
  toTab("tsAttrezzature");
  DbQuery& atr = Q(kSQLAttrezzature);
  atr.Refresh();
  ASSERT_EQ(atr.RecordCount(), 3);
  auto* grid = child<plat::DbGrid>("DBGAttrezzatura");
  // Finds a machine's row by its id, so the test does not depend on the order in which the grid
  // sorts the machines.
  auto rowOf = [&](int id) {
    for (int r = 0; r < atr.RecordCount(); ++r)
      if (atr.valueAt(r, atr.fieldIndex("ID")).toInt() == id) return r;
    return -1;
  };
  // Sends a real press and release to the viewport, at the middle of the row's second cell, so
  // that the grid itself moves the query as it does for a user. sendEvent returns after the event
  // is handled, so the label can be read at once.
  auto click = [&](int id) {
    const QPoint at = grid->visualRect(grid->model()->index(rowOf(id), 1)).center();
    const QPoint global = grid->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
  };
  auto key = [&](int k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, mod);
    QApplication::sendEvent(grid, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mod);
    QApplication::sendEvent(grid, &release);
  };
  // First and last are taken by position, which lets the moves below speak of rows 0 and 2
  // whichever machines are there.
  const int first = atr.valueAt(0, atr.fieldIndex("ID")).toInt();
  const int last = atr.valueAt(2, atr.fieldIndex("ID")).toInt();
  click(first);
  // The button is pressed once, and cbLiveATR is not touched in this test. From here on the total
  // must follow the moves without either of them.
  child<QPushButton>("btVediDocManu")->click();
  // The moves run in order, each starting where the one before ended: from row 0 down to 1, to the
  // end at 2, up to 1, back to 0, then a page down that stops at the last of the three rows. The
  // two clicks finish on row 2.
  const struct {
    const char* move;
    std::function<void()> act;
    int row;  // where the grid's cursor ends
  } moves[] = {
      {"Down", [&] { key(Qt::Key_Down); }, 1},
      {"Ctrl+End", [&] { key(Qt::Key_End, Qt::ControlModifier); }, 2},
      {"Up", [&] { key(Qt::Key_Up); }, 1},
      {"Ctrl+Home", [&] { key(Qt::Key_Home, Qt::ControlModifier); }, 0},
      {"PageDown", [&] { key(Qt::Key_PageDown); }, 2},
      {"click", [&] { click(first); }, 0},
      {"click", [&] { click(last); }, 2},
  };
  for (const auto& m : moves) {
    m.act();
    ASSERT_EQ(grid->currentIndex().row(), m.row) << m.move;
    const int id = atr.FieldByName("ID").asInteger();
    // RecNo counts from 1 and grid rows from 0. The check makes sure that the query has followed
    // the grid's cursor before the total is blamed.
    ASSERT_EQ(atr.RecNo() - 1, m.row) << m.move;
    const double t = total.value(id);
    // A machine without costs is expected to show what ftos gives for a null value, not for the
    // number 0, so the zero in the table is turned back into an empty QVariant.
    EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(t == 0 ? QVariant() : QVariant(t)))
        << m.move << " machine " << id;
    EXPECT_EQ(Q(kSQLManu).RecordCount(), id == 1 ? 2 : id == 2 ? 1 : 0) << m.move;
  }
  // The documents view follows the same way.
  child<plat::ToggleSwitch>("tsDocMan")->click();
  // The document is added after the view was switched, while the grid stands on the last row. The
  // click on the first machine is therefore a real move and has to read the documents anew.
  seed::Add(main(), seed::Attachment{.id = 30, .account = 100, .company = 1, .table = "ATTREZZATURE", .record = first,
      .more = {{"IMPORTO", 70}}});
  click(first);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(70.0));
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Q("SQLSelDoc").RecordCount(), 0);
  EXPECT_EQ(child<QLabel>("lbTotManu")->text(), "Tot €  " + ftos(QVariant()));
}

TEST_F(HubTest, ADocumentAddedOnTheEquipmentTabGivesTheMachineItsDeadline) {
  seed::Add(main(), seed::AlertType{.id = 1058, .account = 100, .name = "ASSICURAZIONE", .table = "ATTREZZATURE"});
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(2, 100, 1, "TRATTORE", "PROPRIETA");
  Open();
  toTab("tsAttrezzature");
  // The second machine is chosen on purpose: if the deadline went to the first row of the list,
  // the null check on machine 1 at the end would catch it.
  ASSERT_TRUE(Q(kSQLAttrezzature).Locate("ID", 2));
  child<plat::ToggleSwitch>("tsDocMan")->click();  // the documents view
  // The first function runs on the dialog once the second has opened it. The ASSERT inside it
  // leaves that function alone, not the whole test.
  WithModal(
      [&](QDialog* d) {
        auto* f = qobject_cast<TfrmDocumentiSel*>(d);
        ASSERT_NE(f, nullptr);
        Choose(f->cbTipoDoc, "1058-ASSICURAZIONE");
        // The three steps play a user who opens the calendar, picks a day and closes it. The two
        // signals are emitted by hand because setDate alone only changes the date.
        emit f->dtpDataScadDocumento->clicked();
        f->dtpDataScadDocumento->setDate(QDate(2027, 6, 30));
        emit f->dtpDataScadDocumento->closeUp();
        f->eImporto->setText("350");
        f->Button2->click();
      },
      [&] { child<DbNavigator>("DBNavDoc")->BtnClick(DbNavigator::nbInsert); });
  EXPECT_EQ(Count("DOCUMENTI", "FROM_TABLE = 'ATTREZZATURE' AND FROM_ID = 2 AND ID_TIPO_ALERT = 1058"), 1);
  EXPECT_EQ(Value("SELECT DATA_SCAD_ASS FROM ATTREZZATURE WHERE ID = 2").toDate(), QDate(2027, 6, 30));
  EXPECT_DOUBLE_EQ(Value("SELECT IMPORTO_ASS FROM ATTREZZATURE WHERE ID = 2").toDouble(), 350);
  EXPECT_TRUE(Value("SELECT DATA_SCAD_ASS FROM ATTREZZATURE WHERE ID = 1").isNull());
  // The deadline reaches the machine as part of adding the document, and the equipment list must
  // not be left in edit by it.
  EXPECT_EQ(Q(kSQLAttrezzature).state(), DbQuery::dsBrowse);
}

TEST_F(HubTest, PortalListsMachinesWithALoginAndOpensTheRoot) {
  AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA", {}, "utente40");
  AddMacchina(2, 100, 1, "TRATTORE", "PROPRIETA", {}, "");
  AddMacchina(3, 100, 1, "TRATTORE", "PROPRIETA");
  AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA", {}, "altro40");
  testsupport::HttpStub stub;
  // The installation settings outlive this test, so the address is kept here and put back at the
  // end; later tests would otherwise ask a server that is gone.
  const QString saved = Installation().machineryPortalUrl;
  Installation().machineryPortalUrl = "http://" + stub.host() + "/portale";
  Open();
  toTab("tsAtr40");
  QApplication::processEvents();
  EXPECT_EQ(column(kSQLAtr40, "ID"), QStringList{"1"});
  {
    // Before the portal shows, the machine choice sits captioned at the top of the page.
    auto* cb = child<plat::DbLookupCombo>("cbAtr40");
    auto* caption = child<QLabel>("lbAtr40");
    EXPECT_FALSE(w->portalBrowser()->isVisible());
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), "Attrezzatura");
    EXPECT_LT(caption->geometry().right(), cb->geometry().left());
    EXPECT_LT(cb->mapTo(child<QWidget>("tsAtr40"), QPoint(0, 0)).y(), 140);
  }
  // Both pictures are stored for machine 1 before it is chosen, since it is the choice that loads
  // them into the two labels checked further down.
  for (const char* slot : {"IMG1", "IMG2"}) {
    const QString pic = getFileNameEPathImgDB(100, "ATTREZZATURE", 1, 1, "png", slot);
    QDir().mkpath(QFileInfo(pic).absolutePath());
    QImage(4, 4, QImage::Format_RGB32).save(pic);
  }
  auto* cb = child<plat::DbLookupCombo>("cbAtr40");
  cb->setKeyValue(1);
  EXPECT_EQ(w->portalBrowser()->url().toString(), "http://" + stub.host() + "/portale?solvarta");
  // Asked twice, then shown.
  QElapsedTimer waited;
  waited.start();
  // The page loads through the event loop, so events must be processed while waiting. The limit of
  // 30 seconds turns a portal that does not appear into a failed check instead of a test that
  // hangs.
  while (!w->portalBrowser()->isVisible() && waited.elapsed() < 30000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(w->portalBrowser()->isVisible());
  // The stub's log must hold exactly two requests for the address. A browser shown after the first
  // answer, or one that keeps asking, gives another number.
  EXPECT_EQ(stub.log().filter("/portale?solvarta").size(), 2) << stub.log().join("; ").toStdString();
  for (const char* img : {"imgAtr40_1", "imgAtr40_2"}) EXPECT_FALSE(child<QLabel>(img)->pixmap().isNull()) << img;
  Installation().machineryPortalUrl.clear();
  // The choice goes through null so that picking machine 1 again counts as a change, and the
  // browser's address is emptied so that anything found in it afterwards can come only from that
  // choice.
  cb->setKeyValue(QVariant());
  w->portalBrowser()->setUrl(QUrl());
  cb->setKeyValue(1);
  EXPECT_TRUE(w->portalBrowser()->url().isEmpty());
  Installation().machineryPortalUrl = saved;
}

// The portal tab says what it lacks under the choice: no machine with a
// portal login (then there is nothing to choose), or no portal address.
TEST_F(HubTest, ThePortalTabSaysWhyItShowsNothing) {
  const QString saved = Installation().machineryPortalUrl;
  // Each case gives the login of the one machine of account 100 and the portal address, then what
  // must follow: whether a machine can be chosen and how the hint begins.
  struct Case {
    const char* name;
    QVariant user40;
    QString portal;
    bool choice;
    QString hint;  // the start of it; empty: no hint
  } cases[] = {
      {"no login", QVariant(), "https://portale.example", false, "Nessuna attrezzatura è collegata al portale."},
      {"no portal", "utente40", "", true, "Il portale delle attrezzature connesse non è configurato"},
      {"both", "utente40", "https://portale.example", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each turn starts from no machines in either account and with the query closed, so that Open
    // reads the rows of this case and not those of the one before.
    Exec(main(), "DELETE FROM ATTREZZATURE");
    Q(kSQLAtr40).Close();
    AddMacchina(1, 100, 1, "TRATTORE", "PROPRIETA", {}, c.user40);
    // Account 200 has a machine with a login in all the cases. In the first one the choice must
    // stay disabled all the same, so this machine does not count.
    AddMacchina(4, 200, 51, "TRATTORE", "PROPRIETA", {}, "altro40");
    Installation().machineryPortalUrl = c.portal;
    Open();
    toTab("tsAtr40");
    QApplication::processEvents();
    auto* hint = child<QLabel>("lbAtr40Hint");
    EXPECT_EQ(child<QComboBox>("cbAtr40")->isEnabled(), c.choice);
    EXPECT_EQ(hint->isVisible(), !c.hint.isEmpty());
    if (!c.hint.isEmpty()) {
      EXPECT_TRUE(hint->text().startsWith(c.hint)) << hint->text().toStdString();
      // Right under the choice, not in the middle of the page.
      EXPECT_LT(hint->mapTo(child<QWidget>("tsAtr40"), QPoint(0, 0)).y(), 200);
    }
    // The window is destroyed before the next turn changes the rows and the address, and the next
    // Open starts with a new one.
    w.reset();
  }
  Installation().machineryPortalUrl = saved;
}

}  // namespace
