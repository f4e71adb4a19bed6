// The loans list with payments, date shifts and deletion, and the financial
// plan's chart, table and prints, over two accounts.
#include "ContaMutuiFixture.h"

using namespace conta_mutui_test;

namespace {

// The labels drawn left of the chart's plot: its value axis as a person reads it.
QStringList ValueAxisTexts(QChartView* view) {
  // Chart labels are scene items, not data of the axis, so they are found by where they are drawn.
  // The plot rectangle is in the chart's coordinates and the text rectangles in the scene's, so
  // comparing them directly holds while the chart sits at the scene's origin.
  QStringList shown;
  const QRectF plot = view->chart()->plotArea();
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    const QRectF at = text->sceneBoundingRect();
    // A label counts when it ends at the plot's left edge, give or take one pixel, and lies beside
    // the plot's height. The extra label height at the top keeps the label of the highest tick,
    // which is centred on the edge and so sticks out above the plot. Labels under the plot and the
    // title over it fall outside.
    if (at.right() <= plot.left() + 1 && at.bottom() >= plot.top() - at.height() && at.top() <= plot.bottom())
      shown << text->toPlainText();
  }
  return shown;
}

// Uses two schedules with different totals, 3 x 100 and 12 x 50, plus one of account 200 whose 70s
// must not reach any figure. The balances are read from the text shown, the strike-through from
// the grid's draw hook.
TEST_F(MutuiTest, ListBalancesStrikeThroughAndOtherAccount) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate vecchie", 3, {2023, 1, 10}, 100);
  const QString b = Store(100, "IMPORTO + RATE", "Rate nuove", 12, {2024, 1, 10}, 50);
  Store(200, "IMPORTO + RATE", "Rate altro account", 12, {2024, 1, 10}, 70);
  // Only the first two instalments of the newer schedule are paid, 2 x 50 = 100, so total, paid
  // and unpaid all differ and cannot be mistaken for one another.
  Exec(
      "UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA WHERE NUMERO_DOC_INTERNO = ? AND NUMERO_RATA"
      " IN ('1', '2')",
      {b});
  Open();
  EXPECT_EQ(m->SQLMutuiSint.RecordCount(), 2);
  C<QCheckBox>("cbVediSaldiML")->click();
  Aggiorna(m)->click();
  const QString info = C<QTextEdit>("reInfoML")->toPlainText();
  // 3 x 100 + 12 x 50 = 900 in all. With 100 paid, 800 stay open. Account 200's 12 x 70 = 840
  // would show here if the account filter were lost.
  EXPECT_TRUE(info.contains(" - C.INIZIALE\t" + FormatSx("900,00", 15))) << info.toStdString();
  EXPECT_TRUE(info.contains(" - C.PAGATO..\t" + FormatSx("100,00", 15)));
  EXPECT_TRUE(info.contains(" - R.NON PAG.\t" + FormatSx("800,00", 15)));
  auto* grid = C<plat::DbGrid>("dbgML");
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  // RecNo counts from 1 and the grid's rows from 0.
  const int row = m->SQLMutuiSint.RecNo() - 1;
  for (int i = 0; i < grid->columnCount(); ++i) {
    if (grid->Columns(i).title() != "Data Fine") continue;
    // The hook is run by hand on one cell, and the colour and font are read back from that same
    // cell, so nothing has to be painted. The older schedule starts on 10 January 2023 with three
    // instalments, so its end date is in March 2023.
    plat::GridCell c = grid->cellAt(row, i);
    grid->runDrawHook(c);
    EXPECT_EQ(c.fontColor, QColor(0, 255, 0));
    EXPECT_TRUE(c.option.font.strikeOut());
  }
  // The first entry is neither debit nor credit. With that choice the panel asks for one instead
  // of showing balances.
  C<QComboBox>("cbCreditoDebitoFML")->setCurrentIndex(0);
  C<QToolButton>("imgFiltraML")->click();
  EXPECT_TRUE(C<QTextEdit>("reInfoML")->toPlainText().contains("SELEZIONA DEBITO O CREDITO"));
}

// One long scenario whose steps build on each other: the payments made at the start are the state
// that the single-instalment, shift and deletion steps work on. Rate A and Rate B belong to
// different farms of account 100. Rate 200 is in the other account and must come through
// untouched.
TEST_F(MutuiTest, PaymentsShiftsAndDeletion) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate A", 12, {2024, 1, 31}, 100, 1);
  const QString b = Store(100, "IMPORTO + RATE", "Rate B", 12, {2024, 1, 31}, 100, 8);
  const QString o = Store(200, "IMPORTO + RATE", "Rate 200", 12, {2024, 1, 31}, 100, 1);
  Open();
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  C<QPushButton>("btDettagliML")->click();
  EXPECT_EQ(C<QPushButton>("btDettagliML")->text(), "-  DETTAGLI");
  EXPECT_EQ(m->SQLMutuoDett.RecordCount(), 12);

  // "Rate Fino a Data", farm A only, every document.
  C<QRadioButton>("rbRateFinoaDataML")->click();
  C<QRadioButton>("rbTuttiDocML")->click();
  // With all documents chosen the shift button is hidden. It is used further down only after the
  // selected document has been chosen.
  EXPECT_FALSE(C<QPushButton>("btSpostaDateML")->isVisibleTo(m));
  Pick("cbAziendaMLFM", "COLLE");
  C<plat::DatePicker>("dtpDataPagML")->setDate(QDate(2024, 4, 30));
  // The answer has to be queued before the click, because the question is asked and answered while
  // the click is being handled.
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("Button1")->click();
  EXPECT_TRUE(LastDialog().contains("TUTTE LE SCADENZE FINO A DATA 30.04.2024?"));
  // Monthly dates from 31 January are 31/01, 29/02, 31/03 and 30/04, so four fall due by 30 April,
  // that day included. Rate B has the same dates but another farm, and would make the count eight.
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL"), 4);
  // The picked date only sets the limit here: each instalment is paid on its own due date, not on
  // 30 April.
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + a + "' AND DATA_PAGAMENTO = DATA_SCADENZA"), 4);

  // "Tutte le Rate", every farm and kind, paid on their own due dates.
  C<QRadioButton>("rbRateTutteML")->click();
  C<QComboBox>("cbAziendaMLFM")->setCurrentIndex(0);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("Button1")->click();
  // Twelve instalments of Rate A and twelve of Rate B. The four already paid keep a payment equal
  // to their due date, so they count too.
  EXPECT_EQ(Rows("DATA_PAGAMENTO = DATA_SCADENZA"), 24);
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL", 200), 0);

  // "Rata Selezionata": the picked date, no question.
  C<QRadioButton>("rbrataSelML")->click();
  C<QRadioButton>("rbDocSelML")->click();
  C<QRadioButton>("rbNonPagatoML")->click();
  // The length of the message log is kept so that the next steps can prove that no question or
  // message was added.
  const int asked = int(msgs.log.size());
  C<QPushButton>("Button1")->click();
  EXPECT_EQ(msgs.log.size(), asked);
  // All 24 were paid just before, so one empty payment date means that only the selected
  // instalment was cleared.
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NULL"), 1);
  C<QRadioButton>("rbPagatoML")->click();
  C<plat::DatePicker>("dtpDataPagML")->setDate(QDate(2024, 5, 5));
  C<QPushButton>("Button1")->click();
  EXPECT_EQ(msgs.log.size(), asked);
  EXPECT_EQ(Rows("DATA_PAGAMENTO = '2024-05-05'"), 1);

  // Shift: bad number, bad date, then -12 months from 1 March and +1 from the start.
  msgs.inputs = {"x"};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(LastMessage(), "Numero non valido.");
  // The first input is the number of months, the second the start date. 31 February does not
  // exist, so a good number alone is not enough.
  msgs.inputs = {"1", "31/02/2024"};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(LastMessage(), "Data non valida.");
  // The schedule is read from the detail rows rather than assumed to be Rate A, since the payments
  // above rebuild the list and the shift works on the schedule shown here.
  const QString ndiDett = m->SQLMutuoDett.FieldByName("NUMERO_DOC_INTERNO").asString();
  msgs.inputs = {"-12", "01/03/2024"};
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(LastMessage(), "Spostamento Completato");
  // Reads back one instalment's due date from the table itself, not from the form's datasets.
  // Instalment numbers are stored as text, so the number is turned into a string.
  auto due = [&](const QString& ndi, int n, int account = 100) {
    return Value(
               "SELECT DATA_SCADENZA FROM PIANO_FINANZIARIO WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ? AND"
               " NUMERO_RATA = ?",
               {account, ndi, QString::number(n)})
        .toDate();
  };
  // Instalment 3 was due on 31/03/2024, after the start date, and goes back a year to 31/03/2023.
  // Instalment 2, due on 29/02/2024, comes before 1 March and stays.
  EXPECT_EQ(due(ndiDett, 3), QDate(2023, 3, 31));
  EXPECT_EQ(due(ndiDett, 2), QDate(2024, 2, 29));
  EXPECT_EQ(due(o, 3, 200), QDate(2024, 3, 31));
  // The start date is itself included: instalment 1, due on 31/01/2024, moves. One month later has
  // no day 31, so it lands on the month's last day, 29/02/2024.
  msgs.inputs = {"1", "31/01/2024"};
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(due(ndiDett, 1), QDate(2024, 2, 29));

  // Deletion asks, then removes every instalment, paid ones too.
  C<QPushButton>("btDettagliML")->click();
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", b));
  msgs.dialogAnswers = {plat::mbNo};
  C<plat::DbNavigator>("dbNavML")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(LastDialog(), "SEI SICURO DI VOLER ELIMINARE Rate B?");
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "'"), 12);
  // The schedule is located again so that the second attempt aims at Rate B wherever the list
  // stands after the refused one.
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", b));
  msgs.dialogAnswers = {plat::mbYes};
  C<plat::DbNavigator>("dbNavML")->BtnClick(plat::DbNavigator::nbDelete);
  // Rate B's instalments had been paid by the step over all farms, so a deletion that spared paid
  // rows would leave some behind.
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "'"), 0);
  EXPECT_EQ(Rows("1 = 1", 200), 12);
}

// A person who moves a schedule's dates and then deletes it is not told that
// another user changed it: the list reads the schedule as moved.
TEST_F(MutuiTest, AScheduleMovedThenDeletedGoes) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate A", 12, {2024, 1, 31}, 100, 1);
  Open();
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  C<QPushButton>("btDettagliML")->click();
  C<QRadioButton>("rbDocSelML")->click();
  msgs.inputs = {"1", "01/01/2024"};
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("btSpostaDateML")->click();
  // Without a completed shift the deletion below would prove nothing, so the test stops here if it
  // failed.
  ASSERT_EQ(LastMessage(), "Spostamento Completato");
  // The list must still stand on the moved schedule, because the navigator deletes the current
  // record.
  EXPECT_EQ(m->SQLMutuiSint.FieldByName("NUMERO_DOC_INTERNO").asString(), a);
  msgs.dialogAnswers = {plat::mbYes};
  C<plat::DbNavigator>("dbNavML")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + a + "'"), 0) << LastMessage().toStdString();
}

// "ESEGUI" rebuilds the list: the panel must stay on the schedule whose
// instalments are listed, so that MODIFICA rewrites that one.
TEST_F(MutuiTest, AfterEseguiThePanelShowsTheScheduleOfTheListedInstalments) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate A", 12, {2024, 1, 31}, 100, 1);
  const QString b = Store(100, "IMPORTO + RATE", "Rate B", 12, {2024, 1, 31}, 100, 8);
  const QString o = Store(200, "IMPORTO + RATE", "Rate 200", 12, {2024, 1, 31}, 100, 1);
  Exec("UPDATE PIANO_FINANZIARIO SET DURATA_ANNI = 1");  // as the panel stores them
  Open();
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", b));
  const int rowB = m->SQLMutuiSint.RecNo() - 1;
  // Rate A is located last on purpose: the list then stands on A, and the click on B's row below
  // is a real change of record.
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  const int rowA = m->SQLMutuiSint.RecNo() - 1;
  ASSERT_NE(rowA, rowB);
  ClickRow(C<plat::DbGrid>("dbgML"), rowB);
  ASSERT_EQ(C<QLineEdit>("enDocIntML")->text(), b);
  C<QPushButton>("btDettagliML")->click();
  auto* dett = C<plat::DbGrid>("dbgDettML");
  // Grid rows count from 0, so row 4 is instalment 5. No payment option is clicked in this test:
  // the opening choices pay just the selected instalment.
  ClickRow(dett, 4);
  ASSERT_EQ(m->SQLMutuoDett.FieldByName("NUMERO_RATA").asString(), "5");
  C<plat::DatePicker>("dtpDataPagML")->setDate(QDate(2024, 6, 3));
  C<QPushButton>("Button1")->click();

  // Detail rows, list record and panel fields are three separate states, and all must name Rate B.
  // If the list had gone back to its first row, the panel could show A while B's instalments are
  // listed.
  EXPECT_EQ(m->SQLMutuoDett.FieldByName("NUMERO_DOC_INTERNO").asString(), b);
  EXPECT_EQ(m->SQLMutuiSint.FieldByName("NUMERO_DOC_INTERNO").asString(), b);
  EXPECT_EQ(C<QLineEdit>("enDocIntML")->text(), b);
  EXPECT_EQ(C<QLineEdit>("eDescML")->text(), "Rate B");
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL"), 1);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "' AND NUMERO_RATA = '5' AND DATA_PAGAMENTO = '2024-06-03'"), 1);

  // A change in the panel reaches the schedule shown, and only it.
  Type("eDescML", "Rate B corrette");
  Inserisci();
  // The description is repeated on each instalment row, so a full rewrite of the schedule changes
  // twelve rows.
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "' AND DESCRIZIONE = 'Rate B corrette'"), 12)
      << LastDialog().toStdString() << "|" << LastMessage().toStdString();
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + a + "' AND DESCRIZIONE = 'Rate A'"), 12);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + o + "' AND DESCRIZIONE = 'Rate 200' AND DATA_PAGAMENTO IS NULL", 200),
            12);
}

// Open instalments of the documents count with the schedules: listed under
// their party, or only in the balance when the party is gone.
TEST_F(MutuiTest, PlanCountsTheDocumentsOpenInstalmentsOfItsAccount) {
  // Writes one document instalment. The farm id is shifted for the account here, but the party id
  // is passed as given, so a caller for account 200 has to shift it itself. An empty variant
  // becomes an invalid date, which stands for unpaid.
  auto scad = [&](int acc, const char* ndi, int cliFor, const char* due, const char* kind, double amount,
                  QVariant paid) {
    rates(acc, ndi,
          {{.azienda = 1 + off(acc), .tipoScadenza = kind, .numeroDoc = 12, .dataDoc = {2024, 2, 1}, .cliFor = cliFor,
            .dataScadenza = QDate::fromString(due, Qt::ISODate), .dataPagamento = paid.toDate(), .importoRata = amount}});
  };
  scad(100, "7001", 2, "2024-05-15", "CREDITO", 700, QVariant());
  scad(100, "7002", 2, "2024-05-20", "CREDITO", 50, QDate(2024, 5, 20));  // paid
  scad(100, "7003", 4242, "2024-05-10", "DEBITO", 40, QVariant());        // party gone
  // Same document number and dates as the first one but in account 200; the 9999 would stand out
  // in any total it leaked into.
  scad(200, "7001", 2 + off(200), "2024-05-15", "CREDITO", 9999, QVariant());
  Open();
  TContaPianoFinanziario* pf = Plan();
  ASSERT_NE(pf, nullptr);
  C<QRadioButton>("rbGrafico")->click();
  // Liquidity is set to zero so that the running balance holds the instalments alone.
  C<QLineEdit>("eLiquiditaPF")->setText("0");
  Aggiorna(pf)->click();
  ASSERT_EQ(pf->SQLPF.size(), 13);
  // The months sit at their own number after row 0, so 5 is May. The 50 already paid is left out
  // of the credits, while the 40 whose party is gone still counts as a debit.
  EXPECT_DOUBLE_EQ(pf->SQLPF[5].crediti, 700);
  EXPECT_DOUBLE_EQ(pf->SQLPF[5].debiti, 40);
  // 700 - 40 = 660, carried unchanged from May to December.
  EXPECT_DOUBLE_EQ(pf->SQLPF[12].deltaProg, 660);

  C<QRadioButton>("rbTabella")->click();
  C<QToolButton>("imgEseguiChPF")->click();
  plat::DbQuery& t = pf->SQLPFTabella;
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "ROSSI"));
  EXPECT_DOUBLE_EQ(t.FieldByName("IMPORTO_RATA").asFloat(), 700);
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 660);  // after the unlisted debit
  // Balance rows are skipped. Of the three documents of this account, the paid one and the one
  // without a party are not listed, which leaves one.
  int listed = 0;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("TIPO_SCADENZA").asString() != "SALDO") ++listed;
  EXPECT_EQ(listed, 1);
}

// Follows one plan through chart, table, liquidity, period choice and prints. The later steps
// reuse the farm, year and liquidity left by the earlier ones, so their order matters.
TEST_F(MutuiTest, PlanChartTableLiquidityAndPrints) {
  Store(100, "IMPORTO 1 RATA", "Debito", 1, {2024, 3, 20}, 200);
  {
    // The credits are calculated and written directly through the conta functions, as the
    // schedules made by Store count as debits here. The same input serves twice with only the date
    // changed: 10 March and 10 April.
    conta::InputML in;
    in.tipo = "IMPORTO 1 RATA";
    in.creditoDebito = "CREDITO";
    in.importoUnico = "500";
    in.dataUnica = QDate(2024, 3, 10);
    conta::TestaML t;
    t.azienda = 1;
    t.descrizione = "Credito";
    t.tipoInserimento = "IMPORTO 1 RATA";
    conta::ScriviPianoML("9001", t, conta::CalcolaPianoML(in));
    in.dataUnica = QDate(2024, 4, 10);
    conta::ScriviPianoML("9002", t, conta::CalcolaPianoML(in));
  }
  // The April credit is paid, so its 500 must be missing from the plan.
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-04-10' WHERE NUMERO_DOC_INTERNO = '9002'");
  Store(200, "IMPORTO 1 RATA", "Altro account", 1, {2024, 3, 20}, 999);
  Open();
  TContaPianoFinanziario* pf = Plan();
  ASSERT_NE(pf, nullptr);
  // Every day from 2000 to 2100, once.
  EXPECT_EQ(Value("SELECT MIN(DATA) FROM CALENDARIO").toDate(), QDate(2000, 1, 1));
  EXPECT_EQ(Value("SELECT MAX(DATA) FROM CALENDARIO").toDate(), QDate(2100, 12, 31));
  // 101 years x 365 days = 36865, plus 25 leap days from 2000 to 2096. 2100 is not a leap year.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM CALENDARIO").toInt(), 36890);
  EXPECT_EQ(C<QComboBox>("cbAnnoPF")->itemText(1), "2025");  // next year's plan too
  EXPECT_EQ(C<QComboBox>("cbAnnoPF")->itemText(C<QComboBox>("cbAnnoPF")->count() - 1), "2020");
  C<QRadioButton>("rbGrafico")->click();
  C<QLineEdit>("eLiquiditaPF")->setText("0");
  C<QToolButton>("imgEseguiChPF")->click();
  ASSERT_EQ(pf->SQLPF.size(), 13);
  // March has the open credit of 500 and the debit of 200, a difference of 300. December's running
  // balance is still 300, where the paid April credit would have made it 800.
  EXPECT_DOUBLE_EQ(pf->SQLPF[3].crediti, 500);
  EXPECT_DOUBLE_EQ(pf->SQLPF[3].debiti, 200);
  EXPECT_DOUBLE_EQ(pf->SQLPF[3].delta, 300);
  EXPECT_DOUBLE_EQ(pf->SQLPF[12].deltaProg, 300);
  EXPECT_EQ(pf->titoloChart, "PIANO FINANZIARIO      DI TUTTE LE AZIENDE      SALDO AL 31.12.2024 € 300,00");
  // As drawn: the title is rich text, and keeps its runs of spaces between the parts.
  EXPECT_EQ(ShownChartTitle(C<QChartView>("dbcPF")->chart()), pf->titoloChart);

  C<QRadioButton>("rbTabella")->click();
  C<QToolButton>("imgEseguiChPF")->click();
  plat::DbQuery& t = pf->SQLPFTabella;
  ASSERT_EQ(t.RecordCount(), 4);
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Debito"));
  // The table's DELTA runs along the dates: 500 after the credit of 10 March, then 500 - 200 = 300
  // after the debit of 20 March.
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 300);
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Credito"));
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 500);
  t.Last();
  EXPECT_EQ(t.FieldByName("TIPO_SCADENZA").asString(), "SALDO");

  // Liquidity of a farm stored under its id; the farms' sum with none.
  Pick("cbAziendaPF", "COLLE");
  C<QLineEdit>("eLiquiditaPF")->setText("1.000");
  // Setting the text from code does not emit editingFinished, and the value is stored on that
  // signal, so it is emitted by hand.
  emit C<QLineEdit>("eLiquiditaPF")->editingFinished();
  EXPECT_EQ(
      stof(Value("SELECT PARAM_VALUE FROM OPZIONI WHERE ACCOUNT = 100 AND PARAM_NAME = 'Liquidita_1'").toString()),
      1000);
  Pick("cbAziendaPF", "PIANO");
  C<QLineEdit>("eLiquiditaPF")->setText("250");
  emit C<QLineEdit>("eLiquiditaPF")->editingFinished();
  Pick("cbAziendaPF", "");
  C<QToolButton>("imgEseguiChPF")->click();
  // With no farm chosen the field shows the sum of the stored values, 1000 + 250, written in
  // Italian form.
  EXPECT_EQ(C<QLineEdit>("eLiquiditaPF")->text(), "1.250,00");

  // Opening rows with the farm: nothing before D0, L 1000.
  Pick("cbAziendaPF", "COLLE");
  C<QToolButton>("imgEseguiChPF")->click();
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Saldo Iniziale"));
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 0);
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Disponibilità"));
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 1000);

  // A month without a year leaves the period as it was.
  Pick("cbAnnoPF", "");
  Pick("cbMesePF", "02- FEBBRAIO");
  EXPECT_FALSE(LastMessage().isEmpty());
  EXPECT_EQ(C<plat::DatePicker>("dtpDaDataPF")->date(), QDate(2024, 1, 1));
  // The month chosen above is still selected, so picking the year completes the period: February
  // 2024, a leap year, ends on the 29th.
  Pick("cbAnnoPF", "2024");
  EXPECT_EQ(C<plat::DatePicker>("dtpADataPF")->date(), QDate(2024, 2, 29));

  // Nothing in a period: no row to print.
  C<plat::DatePicker>("dtpDaDataPF")->setDate(QDate(2150, 1, 1));
  C<plat::DatePicker>("dtpADataPF")->setDate(QDate(2150, 12, 31));
  pf->miStampaPFDETTClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
  pf->miStampaPFMeseClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
}

// The plan's tab, first clicked, shows the plan of its opening choices (the table) with its
// filters at the top; the chart of the same choices has its bars in view.
TEST_F(MutuiTest, PlanTabShowsTheTableWhenFirstClickedWithItsFiltersOnTop) {
  Store(100, "IMPORTO + RATE", "Rate", 3, {2024, 4, 30}, 200);
  Store(200, "IMPORTO 1 RATA", "Altro account", 1, {2024, 3, 20}, 999);
  Open();
  // A fixed size, applied by processing the pending events, makes the measurements below
  // repeatable.
  w->resize(1400, 850);
  QCoreApplication::processEvents();
  auto* page = C<QWidget>("TabSheet2");
  auto* pf = w->findChild<TContaPianoFinanziario*>();
  auto* grid = C<plat::DbGrid>("dbgPFT");
  EXPECT_FALSE(pf->SQLPFTabella.Active());  // nothing read while the tab is not looked at
  testsupport::ClickTab(C<QTabWidget>("PageControl1"), page);
  ASSERT_TRUE(grid->isVisible());
  QStringList rows;
  plat::DbQuery& t = pf->SQLPFTabella;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("TIPO_SCADENZA").asString() != "SALDO") rows << t.FieldByName("DESCRIZIONE").asString();
  // Three monthly instalments of this account, in order. The single one of account 200 must not
  // appear.
  EXPECT_EQ(rows, (QStringList{"Rate", "Rate", "Rate"}));
  EXPECT_GE(grid->model()->rowCount(), 3);
  EXPECT_GT(grid->height(), page->height() / 2);
  EXPECT_LT(grid->columnWidth(0), grid->width() / 3);  // columns as designed, not one spread over the grid
  EXPECT_LE(testsupport::GapBetween(C<QWidget>("lbDaDataPF"), C<QWidget>("dtpDaDataPF")), 12);
  EXPECT_LT(testsupport::TopOnPage(C<QWidget>("dtpDaDataPF"), page), 120);
  // Pictures are saved only when this variable names a folder. No check depends on them.
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  if (!keep.isEmpty()) w->grab().save(keep + "/piano-tabella.png");

  C<QRadioButton>("rbGrafico")->click();
  Aggiorna(pf)->click();
  // The chart has to be laid out before its points and labels can be measured on screen.
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid->isVisible());
  EXPECT_GE(testsupport::PointsInView(C<QChartView>("dbcPF")), 13);
  EXPECT_LT(testsupport::TopOnPage(C<QWidget>("dtpDaDataPF"), page), 120);
  // The amounts' axis reads as Italian whole euros, as on the other charts.
  const QStringList amounts = ValueAxisTexts(C<QChartView>("dbcPF"));
  // The loop below would pass on an empty list, so at least two labels are required first.
  ASSERT_GE(amounts.size(), 2);
  // Accepts 0, -200 and 1.000, and refuses 1000 without its separator or any decimals.
  static const QRegularExpression whole("^-?\\d{1,3}(\\.\\d{3})*$");
  for (const QString& a : amounts) EXPECT_TRUE(whole.match(a).hasMatch()) << amounts.join('|').toStdString();
  if (!keep.isEmpty()) w->grab().save(keep + "/piano-grafico.png");
}

// The only schedule belongs to the other account, so the list is empty. Both prints must then
// answer with a message, including the one for a selected schedule when none can be selected.
TEST_F(MutuiTest, ListPrintsWithoutRows) {
  Store(200, "IMPORTO + RATE", "Rate altro account", 3, {2024, 1, 31}, 777);
  Open();
  EXPECT_EQ(m->SQLMutuiSint.RecordCount(), 0);
  EXPECT_TRUE(C<QTextEdit>("reInfoML")->toPlainText().contains("NESSUN CAPITALE IN SOSPESO"));
  m->miMutuiClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
  m->miDettMutuoSelClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
}

// Prints are checked by the text they produce, against three instalments of 100 of which the first
// is paid. Account 200's 777 amounts act as a marker for rows of the wrong account.
TEST_F(MutuiTest, PrintsOfTheListOneScheduleAndThePlan) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate trattore", 3, {2024, 1, 31}, 100);
  Store(200, "IMPORTO + RATE", "Rate altro account", 3, {2024, 1, 31}, 777);
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA WHERE ACCOUNT = 100 AND NUMERO_RATA = '1'");
  Open();
  C<QCheckBox>("cbVediSaldiML")->click();
  C<QToolButton>("imgFiltraML")->click();
  const QString list = Print("RiepilogoMutui.rtm", "dbpMutuiSint", m->SQLMutuiSint);
  EXPECT_TRUE(list.contains("Rate trattore")) << list.toStdString();
  // 3 x 100 = 300 in all, 100 paid and 200 still open.
  EXPECT_TRUE(list.contains("TOTALE 300,00 100,00 200,00")) << list.toStdString();
  EXPECT_FALSE(list.contains("altro account"));
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  C<QPushButton>("btDettagliML")->click();
  const QString dett = Print("MutuoDettaglio.rtm", "dbpMutuoDett", m->SQLMutuoDett);
  // The second of three instalments starting on 31 January falls on the last day of February.
  EXPECT_TRUE(dett.contains("002/003 29/02/2024 100,00 100,00 0,00 100,00")) << dett.toStdString();
  EXPECT_TRUE(dett.contains("Pagato 100,00 Da pagare 200,00")) << dett.toStdString();

  TContaPianoFinanziario* pf = Plan();
  C<QLineEdit>("eLiquiditaPF")->setText("");
  pf->filtraTablePF("STAMPA");
  const QString table = Print("PianoFinanziarioDettaglio.rtm", "dbpPFT", pf->SQLPFTabella);
  EXPECT_TRUE(table.contains("PIANO FINANZIARIO") || table.contains("TUTTE LE AZIENDE")) << table.toStdString();
  // January is paid and left out, so the running balance is -100 after February and -200 after
  // March.
  EXPECT_TRUE(table.contains("31/03/2024 COLLE Rate trattore DEBITO 100,00 -200,00")) << table.toStdString();
  pf->filtraChartPF("STAMPA");
  // The monthly print gets its own query, which the plan fills with the same thirteen rows that
  // the chart shows.
  plat::DbQuery q(&main(), &data->FDTransaction);
  pf->ApriRighePF(q);
  EXPECT_EQ(q.RecordCount(), 13);
  const QString months = Print("PianoFinanziarioMese.rtm", "dbpPF", q);
  EXPECT_TRUE(months.contains("DI TUTTE LE AZIENDE SALDO AL 31.12.2024 € -200,00")) << months.toStdString();
  // March 2024 has no credits and 100 of debits, so the month gives -100 and the running balance,
  // February included, is -200.
  EXPECT_TRUE(months.contains("3 2024 0,00 100,00 -100,00 -200,00")) << months.toStdString();
}

}  // namespace
