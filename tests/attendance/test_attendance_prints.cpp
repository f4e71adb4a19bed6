// Hours prints, timesheet, registry, credentials and events prints of the
// attendance windows, on a copied template with two accounts; the prints are
// read back from their PDF text.
#include "AttendancePrintsFixture.h"

namespace {

using attprints::AttendancePrintsTest;
using attprints::kMay;
using attprints::PdfText;

// Sums must carry minutes into hours and not stop at 24 hours, and account 200's rows must stay
// out of them.
TEST_F(AttendancePrintsTest, HoursAndMinutesOfTheSummaries) {
  Row(100, 1, QDate(2024, 5, 2), QTime(7, 45));
  Row(100, 1, QDate(2024, 5, 3), QTime(8, 30));
  Row(200, 1, QDate(2024, 5, 3), QTime(9, 0));
  // Runs the print's query and returns its rows, so the figures can be checked without going
  // through a PDF.
  const QList<QVariantMap> r = Open(att::EmployeesPrint(att::EmpPrint::SinteticaChe, May()));
  ASSERT_EQ(r.size(), 1);
  // 7:45 and 8:30 add up to 16:15, which the print splits into 16 hours and 15 minutes.
  EXPECT_EQ(r[0]["ORE"].toInt(), 16);
  EXPECT_EQ(r[0]["MINUTI"].toInt(), 15);
  EXPECT_EQ(r[0]["MESE"].toString(), "MAGGIO");
  EXPECT_EQ(r[0]["NOME_AZ_CHE"].toString(), "CASA");
  EXPECT_DOUBLE_EQ(r[0]["COSTO_MESE"].toDouble(), 200);

  // The text is the time of the whole crew and the QTime the job's own. The first is a string
  // because a crew's sum isn't a time of day.
  Work(100, QDate(2024, 5, 2), "12:30", QTime(6, 15));
  Work(100, QDate(2024, 5, 3), "3:45", QTime(1, 52));
  Work(200, QDate(2024, 5, 3), "9:00", QTime(4, 30));
  att::ContractorsSelection c;
  c.from = kMay;
  c.to = QDate(2024, 5, 31);
  const QList<QVariantMap> t = Open(att::ContractorsPrint(att::TerzPrint::SinteticaChe, c));
  ASSERT_EQ(t.size(), 1);
  // The crew's 12:30 and 3:45 make 16:15; the jobs' 6:15 and 1:52 make 8:07.
  EXPECT_EQ(t[0]["ORE_ALL"].toInt(), 16);
  EXPECT_EQ(t[0]["MINUTI_ALL"].toInt(), 15);
  EXPECT_EQ(t[0]["ORE"].toInt(), 8);
  EXPECT_EQ(t[0]["MINUTI"].toInt(), 7);
  // The contractors' summary honours the company where they worked.
  c.aziendaDove = 7;
  // The jobs above were done for a different company, so the condition leaves no row.
  EXPECT_TRUE(Open(att::ContractorsPrint(att::TerzPrint::SinteticaChe, c)).isEmpty());
}

TEST_F(AttendancePrintsTest, DailyTotalsTakeThePlannedHoursOfTheWeekday) {
  // Two rows on one day must merge into a single line of 4:30.
  Row(100, 1, QDate(2024, 5, 5), QTime(3, 0));   // a Sunday
  Row(100, 1, QDate(2024, 5, 5), QTime(1, 30));
  Row(100, 1, QDate(2024, 5, 6), QTime(9, 0));   // a Monday
  att::PrintSelection s = May();
  // Neither company fits ROSSI's rows, so a condition on them would empty the result.
  s.azChe = 5;  // no company condition in this print
  s.azDove = 7;
  const QList<QVariantMap> r = Open(att::EmployeesPrint(att::EmpPrint::TotaliGiorno, s));
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0]["ORE_GIORNO_TOT"].toTime(), QTime(4, 30));
  // The planned hours follow the weekday, 2:00 on the Sunday and 8:00 on the Monday, whatever was
  // actually worked.
  EXPECT_EQ(r[0]["ORE_PREVISTE_GIORNO"].toTime(), QTime(2, 0));
  EXPECT_EQ(r[1]["ORE_PREVISTE_GIORNO"].toTime(), QTime(8, 0));
  EXPECT_EQ(r[0]["NOME_OPE"].toString(), "ROSSI N");
  // The distribution ignores the companies too.
  EXPECT_EQ(Open(att::EmployeesPrint(att::EmpPrint::Podere, s)).size(), 1);
}

TEST_F(AttendancePrintsTest, KindsOfHoursAndCompanies) {
  Row(100, 1, QDate(2024, 5, 2), QTime(8, 0));
  Row(100, 1, QDate(2024, 5, 3), QTime(8, 0), 952);
  // The one row worked at company 7, and by an operator of company 5, which lets the two company
  // conditions be told apart.
  Row(100, 2, QDate(2024, 5, 3), QTime(8, 0), 951, 100, 5, 7);
  att::EntrateUscitePrintChoice e;
  e.kind = "FER";
  e.from = kMay;
  e.to = QDate(2024, 5, 31);
  // Goes through the hours tab's choice, so the translation of FER into work type 952 is covered
  // too.
  QList<QVariantMap> r = Open(att::EmployeesPrint(att::EmpPrint::Dettaglio, att::SelectionFromEntrateUscite(e)));
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0]["TIPOLAVO"].toInt(), 952);
  EXPECT_EQ(r[0]["TITOLO"].toString(), "FERIE");
  EXPECT_EQ(r[0]["TIPO_ORE"].toString(), "FERIE");
  // "CHE ESEGUONO" ignores the company where, the "DOVE" summaries honour it.
  att::PrintSelection s = May();
  s.azDove = 7;
  // One line for each combination of company and kind; honouring azDove would have left just
  // BIANCHI's.
  EXPECT_EQ(Open(att::EmployeesPrint(att::EmpPrint::SinteticaChe, s)).size(), 3);
  r = Open(att::EmployeesPrint(att::EmpPrint::SinteticaDove, s));
  // The same selection as just before now keeps a single row, the one of company 7.
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r[0]["TITOLO"].toString(), "LAVORAZIONE C/TERZI SINTETICO");
  EXPECT_EQ(r[0]["NOME_AZ"].toString(), "CASA");
  s.azDove = 5;
  s.titolo = "POTATURA";
  // The TITOLO expected below is this print's own heading and not the titolo handed in.
  r = Open(att::EmployeesPrint(att::EmpPrint::DoveDettPod, s));
  ASSERT_EQ(r.size(), 2);
  EXPECT_EQ(r[0]["NOME_LUOGHI"].toString(), "PODERE ALTO");
  EXPECT_EQ(r[0]["TITOLO"].toString(), "LAVORAZIONE C/TERZI CON DETT. LAVORI E PODERI");
}

TEST_F(AttendancePrintsTest, IncidencePerHectare) {
  // This cost and the next, 250 and 150, are the ones that count. The 999 and 777 further down are
  // odd enough to upset the figures if they slipped in.
  Row(100, 1, QDate(2024, 5, 2), QTime(8, 0), 110, 250);
  Row(100, 2, QDate(2024, 5, 3), QTime(8, 0), 110, 150);
  Row(100, 2, QDate(2024, 5, 4), QTime(8, 0), 952, 999);  // absences are no cost of work
  Row(200, 1, QDate(2024, 5, 2), QTime(8, 0), 110, 777);
  const QList<QVariantMap> r = Open(att::EmployeesPrint(att::EmpPrint::Incidenza, May()));
  ASSERT_EQ(r.size(), 1);  // the estate without vines has no row
  EXPECT_EQ(r[0]["NOME_LUOGHI"].toString(), "PODERE ALTO");
  EXPECT_DOUBLE_EQ(r[0]["SUPERFICIE"].toDouble(), 5000);
  EXPECT_DOUBLE_EQ(r[0]["COSTO_MESE"].toDouble(), 100);
  // Despite its name the column holds a cost per hectare: 100 on 5000 square metres, half a
  // hectare, gives 200.
  EXPECT_DOUBLE_EQ(r[0]["COSTO_ORA"].toDouble(), 200);
  EXPECT_DOUBLE_EQ(r[0]["RETRIBUZIONE_ORA"].toDouble(), 100);
  EXPECT_EQ(r[0]["TITOLO"].toString(), "INCIDENZA COSTI PER LAVORAZIONE");
}

// Drives the menu itself, so a caption wired to a missing template or a broken query fails here
// even when no other test prints it.
TEST_F(AttendancePrintsTest, EveryMenuEntryPrintsItsTemplate) {
  Row(100, 1, QDate(2024, 5, 2), QTime(7, 45));
  Row(200, 1, QDate(2024, 5, 2), QTime(7, 45));
  Work(100, QDate(2024, 5, 2), "12:30", QTime(6, 15));
  for (bool employees : {true, false}) {
    std::unique_ptr<TfrmAttendance> w;
    if (employees)
      w = std::make_unique<TfrmMainRisorseUmane>();
    else
      w = std::make_unique<TfrmTerzisti>();
    AttendancePrintBox* box = Box(*w);
    ASSERT_NE(box, nullptr);
    // Widens the print to the whole list, so the result doesn't depend on which row happens to be
    // current.
    w->findChild<QCheckBox*>("cbTuttiOperatori")->setChecked(true);
    w->findChild<QDateEdit*>("dtpDaDataOre")->setDate(kMay);
    w->findChild<QDateEdit*>("dtpADataOre")->setDate(QDate(2024, 5, 31));
    if (employees) {
      // On the first tab the prints take the print box's dates set above, not those of the hours
      // tab.
      w->findChild<QTabWidget*>("pcRisorseUmane")->setCurrentIndex(0);
      w->findChild<QCheckBox*>("cbTutteAziende")->setChecked(true);
    }
    // The credentials and registry entries are left out, as they have tests of their own. Disabled
    // entries and separators print nothing.
    QStringList captions;
    for (QAction* a : box->pmStampa()->actions())
      if (a->isEnabled() && !a->isSeparator() && !a->text().contains("Credenziali") &&
          !a->text().contains("Anagrafica"))
        captions << a->text();
    // Pins the number of entries; otherwise one that vanished or got disabled would be skipped
    // without a failure.
    EXPECT_EQ(captions.size(), employees ? 11 : 6);
    for (QAction* a : box->pmStampa()->actions()) {
      if (!captions.contains(a->text())) continue;
      QFile::remove(pdf);
      msgs.clear();
      a->trigger();
      // A print without rows announces itself with a message, so silence means that rows were
      // found.
      EXPECT_TRUE(msgs.log.isEmpty()) << a->text().toStdString() << ": " << msgs.last().toStdString();
      const QString text = PdfText(pdf);
      EXPECT_FALSE(text.isEmpty()) << a->text().toStdString();
      // The name with the X is the mark of the other account's firm.
      EXPECT_FALSE(text.contains("CASAX")) << a->text().toStdString();
    }
  }
}

// Checks that prints go through the shared query and report objects of MDBReport and leave them in
// a known state.
TEST_F(AttendancePrintsTest, PrintsRunInTheReportModulesQueryAndReport) {
  Row(100, 1, QDate(2024, 5, 2), QTime(7, 45));
  Row(100, 2, QDate(2024, 5, 3), QTime(6, 0), 110, 100, 5, 7);
  Row(200, 1, QDate(2024, 5, 2), QTime(7, 45));
  Work(100, QDate(2024, 5, 2), "12:30", QTime(6, 15));
  Work(200, QDate(2024, 5, 2), "12:30", QTime(6, 15));
  att::PrintSelection all = May();
  att::ContractorsSelection terzi;
  terzi.from = kMay;
  terzi.to = QDate(2024, 5, 31);
  // Names the objects each print must use, and a column whose values, read back afterwards,
  // identify the rows selected.
  struct Case {
    std::function<att::PrintOutcome()> print;
    const char *report, *query, *pipeline, *templ, *column;
    QList<int> values;  // of the column, row by row
  };
  const Case cases[] = {
      {[&] { return att::RunPrint(att::EmployeesPrint(att::EmpPrint::Dettaglio, all), "ppOre", pdf); }, "ppOre",
       "SQLOre", "dbpOre", "OreDettaglio.rtm", "OPERATORE", {1, 2}},
      {[&] { return att::RunPrint(att::ContractorsPrint(att::TerzPrint::Esteso, terzi), "ppOreTerzi", pdf); },
       "ppOreTerzi", "SQLOreTerzi", "dbpOreTerzi", "OreEstesoTerzi.rtm", "AZIENDA_CHE_ESEGUE", {31}},
      // The same query of the report module, given the credentials' statement.
      {[&] { return att::PrintCredenzialiTerzista(31, pdf); }, "ppOre", "SQLOre", "dbpOre",
       "CredenzialiUtenteAPP.rtm", "AZIENDA", {31}},
      // An operator's sheet: one row, not the other account's user of the same app key.
      {[&] { return anag::PrintCredenziali(1, pdf) ? att::PrintOutcome::Printed : att::PrintOutcome::Failed; },
       "ppOre", "SQLOre", "dbpOre", "CredenzialiUtenteAPP.rtm", "AZIENDA", {7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    QFile::remove(pdf);
    ASSERT_EQ(c.print(), att::PrintOutcome::Printed);
    EXPECT_FALSE(PdfText(pdf).isEmpty());
    // Held by reference, because the pipeline is later compared with the address of this very
    // object.
    plat::DbQuery& q = MDBReport->Q(c.query);
    // The hours prints read their rows forward: the query holds none of them.
    const plat::Report& r = MDBReport->report(c.report);
    const bool streamed = r.StreamedPipelines().contains(c.pipeline);
    // The QString makes this a comparison of text; two plain char pointers would be compared by
    // address.
    EXPECT_EQ(streamed, c.templ != QString("CredenzialiUtenteAPP.rtm"));
    // A streamed print leaves its query closed, while the credentials' query stays open with its
    // row.
    EXPECT_EQ(q.Active(), !streamed);
    EXPECT_EQ(streamed ? r.StreamedPipelines().value(c.pipeline) : r.Pipelines().value(c.pipeline), &q);
    // Opening the query again reruns the statement the print left in it, which shows the
    // conditions it was given.
    q.Open();
    QList<int> values;
    for (q.First(); !q.Eof(); q.Next()) values << q.FieldByName(c.column).asInteger();
    EXPECT_EQ(values, c.values);
    // A global that holds the template of the latest print, so it has to be read before the next
    // case runs.
    EXPECT_EQ(TemplateFilename, c.templ);
  }
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.last().toStdString();
}

TEST_F(AttendancePrintsTest, DetailFromEitherTabAndNoRows) {
  Row(100, 1, QDate(2024, 5, 2), QTime(7, 45));
  Row(100, 2, QDate(2024, 5, 3), QTime(6, 0), 110, 100, 5, 7);  // for its employer
  // Inside the month and by the same operator, but carried out for company 7, so it tells his
  // employer's hours from the rest.
  Row(100, 2, QDate(2024, 5, 4), QTime(6, 0), 110, 100, 7, 7);  // lent to another company
  Row(100, 1, QDate(2024, 6, 3), QTime(5, 0));  // outside the print box's month
  Row(200, 1, QDate(2024, 5, 2), QTime(7, 45));
  TfrmMainRisorseUmane w;
  // Makes BIANCHI the current operator, whom the print follows while the first tab is shown.
  OnOperator(w, 2);
  Box(w)->StampaOre("DETTAGLIO");
  QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("BIANCHI")) << text.toStdString();
  EXPECT_TRUE(text.contains("03/05/2024"));
  EXPECT_FALSE(text.contains("04/05/2024"));  // "Tutte le Aziende" unticked: its employer's hours only
  EXPECT_FALSE(text.contains("ROSSI"));
  EXPECT_EQ(w.findChild<QLabel*>("lbStatus")->text(), "...");
  // The hours tab with no operator: everyone in that tab's range.
  w.findChild<QTabWidget*>("pcRisorseUmane")->setCurrentIndex(1);
  // The hours tab has its own dates, reaching into June, so ROSSI's row of 3 June is now included.
  w.findChild<QDateEdit*>("dtpDaData")->setDate(kMay);
  w.findChild<QDateEdit*>("dtpAData")->setDate(QDate(2024, 6, 30));
  Box(w)->StampaOre("DETTAGLIO");
  text = PdfText(pdf);
  EXPECT_TRUE(text.contains("BIANCHI"));
  // ROSSI has two rows in this range but the name is printed once. The count would also rise with
  // a ROSSIX of the other account.
  EXPECT_EQ(text.count("ROSSI"), 1) << text.toStdString();
  EXPECT_TRUE(text.contains("03/06/2024"));
  EXPECT_FALSE(text.contains("ROSSIX"));
  // Nothing in the range.
  w.findChild<QDateEdit*>("dtpDaData")->setDate(QDate(2023, 1, 1));
  w.findChild<QDateEdit*>("dtpAData")->setDate(QDate(2023, 1, 31));
  QFile::remove(pdf);
  msgs.clear();
  // No rows ends in two different texts: a message saying Rilevato and a status label saying
  // Trovato.
  Box(w)->StampaOreAziende("CHE ESEGUONO");
  EXPECT_EQ(msgs.texts(), QStringList({"Nessun record Rilevato"}));
  EXPECT_EQ(w.findChild<QLabel*>("lbStatus")->text(), "Nessun record Trovato.");
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(AttendancePrintsTest, TimesheetFileOfAMonth) {
  Row(100, 1, QDate(2024, 5, 2), QTime(9, 0));
  // 9:00 and 0:30 for different companies must share the cell of 2 May, which then reads 09:30.
  Row(100, 1, QDate(2024, 5, 2), QTime(0, 30), 110, 100, 5);  // another company, the same day: one cell
  Row(100, 1, QDate(2024, 5, 6), QTime(8, 0), 951);
  Row(100, 2, QDate(2024, 5, 10), QTime(6, 0));
  Row(100, 3, QDate(2024, 5, 3), QTime(4, 0));
  Row(200, 1, QDate(2024, 5, 2), QTime(9, 0));
  // Sends the output into the test's directory; the export has to create the subfolder itself.
  SetProgramFolder(dir.path());  // no "Tmp" folder yet
  TfrmMainRisorseUmane w;
  OnOperator(w, 1);
  w.findChild<QCheckBox*>("cbTuttiOperatori")->setChecked(true);
  // Excludes BIANCHI's type, although his hours of 10 May fall in the month.
  auto* excluded = w.findChild<QComboBox*>("cbEscludiMansione");
  excluded->setCurrentIndex(excluded->findText("TRATTORISTA"));
  // Answers the offer to open the finished file, so no outside program is started.
  msgs.dialogAnswers = {plat::mbNo};
  for (QAction* a : Box(w)->pmExcel()->actions())
    if (a->text() == "- Con Completamento Automatico") a->trigger();
  const QString file = dir.filePath("Tmp/mag 2024.csv");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(msgs.last(), "Il file creato si trova \r\n" + QDir::toNativeSeparators(dir.filePath("Tmp") + "/") +
                             "\r\nVuoi Aprirlo?");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("MAGGIO;2024\r\nLEGENDA\r\n"));
  // Equal counts mean that no line ends in a bare newline.
  EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
  // Latin-1 maps each byte to one character, so no byte is lost in decoding. The 35 pieces are 14
  // heading lines, two blocks of 9 with 2 lines between them, and the empty piece after the last
  // line end. The second block therefore starts at 14 + 9 + 2, index 25.
  const QStringList lines = QString::fromLatin1(bytes).split("\r\n");
  // Two blocks (ROSSI and NERI of account 100; BIANCHI is of the excluded type).
  EXPECT_EQ(lines.size(), 14 + 9 + 2 + 9 + 1);
  EXPECT_TRUE(lines[14].startsWith("CASA;ROSSI N;CONTR;")) << lines[14].toStdString();
  EXPECT_TRUE(lines[25].startsWith("CASA;NERI N;CONTR;")) << lines[25].toStdString();
  EXPECT_FALSE(bytes.contains("BIANCHI"));
  EXPECT_FALSE(bytes.contains("ROSSIX"));
  const QStringList rossi = lines.mid(14, 9);
  // The first three columns name company, person and contract, and the 31 days follow, so index 1
  // is 2 May.
  EXPECT_EQ(rossi[1].split(';').mid(3, 31).at(1), "09:30");
  // Hours of kind 951 go on a separate line of the block; index 5 is 6 May.
  EXPECT_EQ(rossi[8].split(';').mid(3, 31).at(5), "08:00");
  // The line closes with its total. The two rows of 2 May count as 1, not 2.
  EXPECT_TRUE(rossi[1].endsWith(";LAVOR;9:30;1")) << rossi[1].toStdString();
  EXPECT_EQ(w.findChild<QLabel*>("lbStatus")->text(), "...");
}

TEST_F(AttendancePrintsTest, TimesheetRefusalsAndLockedFile) {
  Row(100, 1, QDate(2024, 5, 2), QTime(9, 0));
  att::PrintSelection s = May();
  // Stretches the period into a second month, which the timesheet refuses.
  s.to = QDate(2024, 6, 5);
  EXPECT_EQ(att::EsportaExcel("EXC CON COMPLETAMENTO", s, dir.filePath("t")), att::ExportOutcome::Refused);
  EXPECT_EQ(msgs.texts(), QStringList({att::kTimesheetRange}));
  // The refusal comes before anything touches the disk, so not even the folder is left behind.
  EXPECT_FALSE(QDir(dir.filePath("t")).exists());
  msgs.clear();
  s = May();
  // BIANCHI has no hours here, so the period is accepted and the export stops for lack of rows.
  s.operatore = 2;
  EXPECT_EQ(att::EsportaExcel("EXC CON COMPLETAMENTO", s, dir.filePath("t")), att::ExportOutcome::NoRows);
  EXPECT_EQ(msgs.texts(), QStringList({"Nessun record Rilevato"}));
  // The folder's place is taken by a file: a clear message, no question.
  msgs.clear();
  // A plain file with the folder's name makes creating the folder fail.
  QFile blocker(dir.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(att::EsportaExcel("EXC CON COMPLETAMENTO", May(), dir.filePath("blocked")), att::ExportOutcome::Failed);
  // A single message: after the failure there must be no offer to open a file.
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Impossibile scrivere il file")) << msgs.last().toStdString();
}

TEST_F(AttendancePrintsTest, RegistryPrintOfTheAccount) {
  TfrmMainRisorseUmane w;
  OnOperator(w, 2);
  // Ticked, it outweighs the current operator and lists the whole account.
  w.findChild<QCheckBox*>("cbTuttiOperatori")->setChecked(true);
  Box(w)->AnagraficaOperatori1Click();
  QString text = PdfText(pdf);
  for (const char* name : {"ROSSI", "BIANCHI", "NERI"}) EXPECT_TRUE(text.contains(name)) << name;
  EXPECT_FALSE(text.contains("ROSSIX"));
  // The report module's registry report over its own query, which the print narrows.
  plat::DbQuery& q = MDBReport->Q("SQLAnaOpe");
  EXPECT_EQ(MDBReport->report("ppAnaOpe").Pipelines().value("dbpAnaOPE"), &q);
  EXPECT_EQ(TemplateFilename, "RiepilogoOperatori.rtm");
  // Unticked, the registry narrows to the current operator, number 2.
  w.findChild<QCheckBox*>("cbTuttiOperatori")->setChecked(false);
  Box(w)->AnagraficaOperatori1Click();
  text = PdfText(pdf);
  EXPECT_TRUE(text.contains("BIANCHI"));
  EXPECT_FALSE(text.contains("ROSSI"));
  QStringList names;
  // The query is still open on the rows just printed, which confirms that the narrowing happened
  // in the data and not in the layout.
  for (q.First(); !q.Eof(); q.Next()) names << q.FieldByName("COGNOME").asString();
  EXPECT_EQ(names, QStringList({"BIANCHI"}));
  // A type with a quote filters without error.
  w.findChild<QCheckBox*>("cbTuttiOperatori")->setChecked(true);
  // The apostrophe would end a quoted SQL literal early if the type were pasted into the
  // statement. The right outcome is an ordinary search that finds nothing.
  w.findChild<QComboBox*>("cbTipoOPE")->setEditText("D'IP");
  msgs.clear();
  Box(w)->AnagraficaOperatori1Click();
  EXPECT_EQ(msgs.texts(), QStringList({"Nessun record Rilevato"}));
  EXPECT_EQ(w.findChild<QLabel*>("lbStatus")->text(), "Nessun record Trovato.");
}

TEST_F(AttendancePrintsTest, CredentialSheets) {
  TfrmMainRisorseUmane w;
  OnOperator(w, 1);
  Box(w)->CredenzialiUTENTEAPP1Click();
  QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("rossi.app")) << text.toStdString();
  // The first name is a prefix of the second, so the check above would pass on the wrong sheet
  // too.
  EXPECT_FALSE(text.contains("rossi.app200"));
  EXPECT_TRUE(text.contains("VALIDA FINO A DATA 31/12/2024"));
  EXPECT_FALSE(text.contains("30/06/2025"));  // the other account's user of the same app key
  {
    // A company without a cached logo: the program's picture.
    plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    ASSERT_TRUE(anag::OpenCredenziali(q, 1));
    // A user of the other account shares the app key; a join on the key alone would give two rows.
    EXPECT_EQ(q.RecordCount(), 1);
    // Only the end of the path is compared, because what comes before depends on where the program
    // runs.
    EXPECT_TRUE(q.FieldByName("IMG_AZIENDA").asString().endsWith("ProgramImages/IconeProgramma/Solvarta.png"));
    // The other account's operator reads its own user's suspension.
    AccountUtente = 200;
    // The account is read when the query is opened, so changing the global is enough to see the
    // other account's sheet.
    ASSERT_TRUE(anag::OpenCredenziali(q, 1001));
    EXPECT_EQ(q.FieldByName("DATA_SOSPENSIONE_APP").asString(), "VALIDA FINO A DATA 30/06/2025");
    AccountUtente = 100;
  }
  // Needs account 100 back in place, as restored just above.
  OnOperator(w, 3);  // no app user
  msgs.clear();
  Box(w)->CredenzialiUTENTEAPP1Click();
  EXPECT_EQ(msgs.texts(), QStringList({"Nessun record Rilevato"}));
  // The contractor's sheet, with the program's picture.
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  ASSERT_TRUE(att::OpenCredenzialiTerzista(q, 31));
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("UTENTE_APP").asString(), "terzo.app");
  EXPECT_TRUE(q.FieldByName("IMG_AZIENDA").asString().endsWith("ProgramImages/IconeProgramma/Solvarta.png"));
  // Under account 100 a firm of account 200 must not be found, even when its id is asked for
  // outright.
  EXPECT_FALSE(att::OpenCredenzialiTerzista(q, 1031));  // the other account's firm
  EXPECT_EQ(att::PrintCredenzialiTerzista(31, pdf), att::PrintOutcome::Printed);
  EXPECT_TRUE(PdfText(pdf).contains("TERZO"));
}

TEST_F(AttendancePrintsTest, ClockEventsPerPerson) {
  int id = 0;
  // User ids are given as stored, so the other account's user is written 1040 in full.
  auto ev = [&](int acc, int user, int kind, const QDateTime& when) {
    seed::Add(main(), seed::Event{.id = ++id, .account = acc, .user = user, .type = kind,
                                  .place = acc == 100 ? 12 : 1012, .at = when, .work = acc == 100 ? 110 : 1110,
                                  .multiplier = 1});
  };
  // Three entries for user 40 and three exits for user 43; the single exit added after the loop
  // brings ROSSI to four.
  for (int d = 2; d <= 4; ++d) {
    ev(100, 40, 900, QDateTime(QDate(2024, 5, d), QTime(8, 0)));
    ev(100, 43, 901, QDateTime(QDate(2024, 5, d), QTime(12, 0)));
  }
  ev(100, 40, 901, QDateTime(QDate(2024, 5, 4), QTime(17, 0)));
  ev(200, 1040, 900, QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
  att::EventsFilter f;
  f.from = kMay;
  f.to = QDate(2024, 5, 31);
  ASSERT_EQ(att::PrintEventi(f, pdf), att::PrintOutcome::Printed);
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("STAMPA EVENTI"));
  EXPECT_TRUE(text.contains("N.Timbri"));
  // Per person: BIANCHI's three events, then ROSSI's four.
  const int b = text.indexOf("TOTALE BIANCHI"), r = text.indexOf("TOTALE ROSSI");
  ASSERT_GE(b, 0) << text.toStdString();
  // The persons come in alphabetical order, and the slice taken below depends on BIANCHI standing
  // before ROSSI.
  ASSERT_GT(r, b);
  // The slice stops at ROSSI's total, so his count can't satisfy this check. Simplifying evens out
  // the spacing of the extracted text.
  EXPECT_TRUE(text.mid(b, r - b).simplified().contains("N.Timbri 3")) << text.mid(b, r - b).toStdString();
  EXPECT_TRUE(text.mid(r, 200).simplified().contains("N.Timbri 4")) << text.mid(r, 200).toStdString();
  EXPECT_FALSE(text.contains("ROSSIX"));
  // The sheet prints the name of its own template, which shows which layout was used.
  EXPECT_TRUE(text.contains("EventiIN_OUT.rtm"));
  f.from = f.to = QDate(2023, 1, 1);
  msgs.clear();
  EXPECT_EQ(att::PrintEventi(f, pdf), att::PrintOutcome::NoRows);
  EXPECT_EQ(msgs.texts(), QStringList({"Nessun record Rilevato"}));
  // The contractors' window prints its own list from the events tab's icon.
  ev(100, 41, 900, QDateTime(QDate(2024, 5, 7), QTime(7, 0)));
  // Gives the contractor an exit to pair with its entry, the two clockings counted below.
  ev(100, 41, 901, QDateTime(QDate(2024, 5, 7), QTime(15, 0)));
  TfrmTerzisti w;
  // The events tab has its own pair of dates, separate from those of the hours tab and the print
  // box.
  w.findChild<QDateEdit*>("dtpDaDataDET")->setDate(kMay);
  w.findChild<QDateEdit*>("dtpADataDET")->setDate(QDate(2024, 5, 31));
  QFile::remove(pdf);
  msgs.clear();
  w.findChild<QToolButton*>("Image1")->click();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.last().toStdString();
  const QString terz = PdfText(pdf);
  EXPECT_TRUE(terz.simplified().contains("TOTALE TERZO N.Timbri 2")) << terz.toStdString();
  EXPECT_TRUE(terz.contains("POTATURA"));
  // ROSSI's clockings lie in the same table and period, so their absence shows that this window
  // lists the contractors alone.
  EXPECT_FALSE(terz.contains("ROSSI"));
  EXPECT_EQ(w.findChild<QLabel*>("lbStatus")->text(), "...");
}

}  // namespace
