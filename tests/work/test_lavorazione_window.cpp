// The work editor offscreen: opened as the camera window opens it, free
// resources over the period, the checks before an insert, the written row,
// editing a group of several operators, closing, two accounts.
#include "LavorazioneWindowFixture.h"

namespace {

using lavowin::Choose;
using lavowin::Items;
using lavowin::LavorazioneWindowTest;
using lavowin::Tick;
using lavowin::View;

// Start is given one farm and one place by the camera. The farm where the work is done is narrowed
// to that farm, while the company that does the work can still be chosen among both, listed by
// name and not by id.
TEST_F(LavorazioneWindowTest, OpenedFromTheCameraOffersItsFarmAndTicksItsPlace) {
  TfrmLavorazione f;
  FromCamera(f);
  EXPECT_EQ(Items(View(f).cbAzDove), QStringList({"", "0001-UNO"}));
  EXPECT_EQ(Items(View(f).cbAzCHE), QStringList({"", "0002-DUE", "0001-UNO"}));
  EXPECT_EQ(View(f).lbData->text(), "DATA PREVISTA PER LAVORO");
  EXPECT_EQ(View(f).btInserisciLavorazione->text(), "INSERISCI LAVO PROG.");
  EXPECT_EQ(View(f).lbInfo->text(), "LAV.PROG. NON INSERITA");
  EXPECT_EQ(View(f).dtpDaData->date(), QDate(2026, 6, 21));
  EXPECT_EQ(View(f).dtpAData->date(), QDate(2026, 6, 21));
  // No work is stored yet, so the first code of the series is offered.
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000001");
  // Reserved work types are not offered; account 200's never.
  EXPECT_EQ(View(f).cbTipoLavo->findText("0105-RACCOLTA"), -1);
  EXPECT_EQ(View(f).cbTipoLavo->findText("0210-ALTRO"), -1);
  // The section of the company that does the work stays hidden until a work type is chosen.
  EXPECT_FALSE(View(f).gbAzCHE->isVisibleTo(&f));

  ChooseUpToCrop(f, "POTATURA");
  // Both places of the farm are listed, but only the one the camera named is ticked. The plots and
  // the area follow the ticked places: two vine plots, 25.000 of the 27.000 that all three make
  // up.
  ASSERT_EQ(View(f).clbLuoghi->count(), 2);
  EXPECT_EQ(View(f).clbLuoghi->itemText(0), "0007-CASCINA");
  EXPECT_TRUE(View(f).clbLuoghi->Checked(0));
  EXPECT_FALSE(View(f).clbLuoghi->Checked(1));
  EXPECT_EQ(View(f).clbAppezzamenti->count(), 2);  // the vine plots of place 7
  EXPECT_EQ(View(f).lbSuperficie->text(), "25.000");
}

TEST_F(LavorazioneWindowTest, PeriodDays) {
  TfrmLavorazione f;
  f.Start();
  // The displayed days and the field ggLavo are both checked, as they must agree after each change
  // of the period.
  SetPeriod(f, QDate(2026, 7, 3), QDate(2026, 7, 5));
  EXPECT_EQ(View(f).eGG->text(), "3");
  EXPECT_EQ(f.ggLavo, 3);
  msgs.clear();
  // A refused period puts both dates on 20 June, the current day of these tests, and not back on
  // 21 June, the day the window opened with.
  SetPeriod(f, QDate(2026, 7, 5), QDate(2026, 7, 3));
  EXPECT_EQ(msgs.last(), "Data incongruente\r\nDA DATA 05/07/2026 è dopo A DATA 03/07/2026");
  EXPECT_EQ(View(f).dtpDaData->date(), QDate(2026, 6, 20));
  EXPECT_EQ(View(f).dtpAData->date(), QDate(2026, 6, 20));
  EXPECT_EQ(View(f).eGG->text(), "1");
}

// Three days from 20 June take 20, 21 and 22. The window opens on 21 June, inside the booking, so
// operator 4 is missing from the list. On 23 June, the first day after it, he is back.
TEST_F(LavorazioneWindowTest, BookedEndedAndOtherAccountOperators) {
  // Operator 4 booked over the period; account 200 books operator 3 in vain.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-20"},
      {"GG_PREV", 3}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0004"}});
  workseed::Planned(200, {{"ID", 2}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-20"},
      {"GG_PREV", 3}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0003"}});
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  // The combo box begins with an empty entry that the check list does not have, hence three
  // entries in one and two in the other for the same two free operators.
  EXPECT_EQ(Items(View(f).cbRes[0]), QStringList({"", "0003-ROSSI", "0007-VERDI"}));
  EXPECT_EQ(View(f).clbRes[0]->count(), 2);
  // After the booking the operator is free again.
  SetPeriod(f, QDate(2026, 6, 23), QDate(2026, 6, 23));
  EXPECT_EQ(Items(View(f).cbRes[0]), QStringList({"", "0004-BIANCHI", "0003-ROSSI", "0007-VERDI"}));

  // A farm without operators is refused and reset.
  msgs.clear();
  // The refusal also clears the choice, so that later steps cannot go on with a company that has
  // nobody to do the work.
  Choose(View(f).cbAzCHE, "DUE");
  EXPECT_EQ(msgs.last(), "L'Azienda DUE\r\nNon ha NESSUN operatore ATTIVO. ");
  EXPECT_EQ(View(f).cbAzCHE->currentText(), "");
}

TEST_F(LavorazioneWindowTest, NothingFreeClearsTheFarmWhere) {
  // The three operators of the farm are all booked for the very day the window opens with.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-21"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0003,0004,0007"}});
  TfrmLavorazione f;
  f.Start();
  Choose(View(f).cbTipoLavo, "POTATURA");
  Choose(View(f).cbAzCHE, "UNO");
  // The availability check answers to the choice of the farm where the work is done, so the
  // messages are cleared just before it. The first message must be the summary.
  msgs.clear();
  Choose(View(f).cbAzDove, "UNO");
  ASSERT_FALSE(msgs.texts().isEmpty());
  EXPECT_TRUE(msgs.texts().first().startsWith(
      "Alcune RISORSE non sono disponibili\r\nRiepilogo RISORSE DISPONIBILI in DATA : 21/06/2026"));
  EXPECT_TRUE(msgs.texts().first().endsWith("Periodo richiesto: DA DATA 21/06/2026 - A DATA 21/06/2026"));
  // Clearing this farm stops the sections that depend on it until the user changes something and
  // chooses again.
  EXPECT_EQ(View(f).cbAzDove->currentText(), "");
}

// Follows one entry through the count rules: 2 operators with 1 tractor, then 2 tractors with 1
// piece of equipment, then 2 of each, which can be saved.
TEST_F(LavorazioneWindowTest, TractorCountsAndPickers) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "DISERBO");
  // Only machines of the type's kind of work are offered.
  EXPECT_EQ(Items(View(f).cbRes[1]), QStringList({"", "0040-IRR MILLE", "0041-IRR MILLECINQUE"}));
  EXPECT_EQ(Items(View(f).cbRes[2]), QStringList({"", "0051-TRATTORE DUE", "0050-TRATTORE UNO"}));
  EXPECT_FALSE(View(f).gbRes[1]->isVisibleTo(&f));  // no operator yet
  // Several operators and tractors, one piece of equipment.
  View(f).swRes[0]->click();
  EXPECT_TRUE(View(f).swRes[2]->isChecked());
  View(f).clbRes[0]->setChecked(0, true);
  View(f).clbRes[0]->setChecked(1, true);
  EXPECT_TRUE(View(f).gbRes[1]->isVisibleTo(&f));
  // This type needs equipment, so the tractor section waits for it even though the operators are
  // already ticked.
  EXPECT_FALSE(View(f).gbRes[2]->isVisibleTo(&f));
  Choose(View(f).cbRes[1], "IRR MILLE");
  ASSERT_TRUE(View(f).gbRes[2]->isVisibleTo(&f));
  View(f).clbRes[2]->setChecked(0, true);
  // The check asks through a dialog, so an answer is put ready before each call.
  msgs.dialogAnswers = {plat::mbOK};
  msgs.clear();
  EXPECT_FALSE(f.CheckInsertStuff(true));
  EXPECT_TRUE(msgs.last().contains("- N. Operatori <> N. Trattrici\r\n"));
  // One piece of equipment is enough for the one tractor ticked so far, so only the operator count
  // is reported. After the second tractor is ticked it is the other way round.
  EXPECT_FALSE(msgs.last().contains("- N. Attrezzature"));
  View(f).clbRes[2]->setChecked(1, true);
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(f.CheckInsertStuff(true));
  EXPECT_TRUE(msgs.last().contains("- N. Attrezzature < N. Trattrici\r\n"));
  EXPECT_FALSE(msgs.last().contains("- N. Operatori"));
  EXPECT_FALSE(View(f).btInserisciLavorazione->isEnabled());

  // Two sprayers of different capacity: a warning only.
  View(f).swRes[1]->click();
  msgs.clear();
  View(f).clbRes[1]->setChecked(0, true);
  View(f).clbRes[1]->setChecked(1, true);
  // Leaving the single equipment picker unticked the tractors: tick them again.
  View(f).clbRes[2]->setChecked(0, true);
  View(f).clbRes[2]->setChecked(1, true);
  EXPECT_TRUE(msgs.texts().contains(
      "Le Attrezzature selezionate\r\nHanno CAPACITA' DIVERSE.\r\nSi consiglia di effettuare\r\nINSERIMENTI LAVORAZIONE DISTINTI"));
  // Different capacities do not block the insert, unlike the count rules.
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000001\r\nInserimento Concluso");
  // The ids are stored in the order of the list on screen, which goes by name: TRATTORE DUE comes
  // before TRATTORE UNO, hence 0051 before 0050.
  EXPECT_EQ(Value("SELECT TRATTRICE || '|' || TRATTRICE_IDS || '|' || ATTREZZATURA || '|' || ATTREZZATURA_IDS"
                  " FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000001'").toString(),
            "2|0051,0050|2|0040,0041");
}

// For a type with a tractor but no equipment, the operator alone opens the tractor section, and
// the equipment section stays hidden.
TEST_F(LavorazioneWindowTest, TractorWithoutEquipmentCanBeEntered) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "ERPICATURA");
  EXPECT_FALSE(View(f).gbRes[1]->isVisibleTo(&f));
  EXPECT_FALSE(View(f).gbRes[2]->isVisibleTo(&f));
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_TRUE(View(f).gbRes[2]->isVisibleTo(&f));
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(f.CheckInsertStuff(true));
  EXPECT_TRUE(msgs.last().contains("- Trattore\r\n"));
  Choose(View(f).cbRes[2], "TRATTORE UNO");
  // One tractor, no equipment needed: complete.
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
}

// The window as a person sees it on the screen of the run (a suite named "...Screen").
class LavorazioneScreen : public LavorazioneWindowTest {};

// A new work filled in as a person does: each choice shows the next section
// in a place kept for it, so the window keeps its size and nothing in sight
// moves; filled in, it passes the screen check.
TEST_F(LavorazioneScreen, FillingInANewWorkKeepsTheWindowAndWhatIsInSight) {
  // In the style the program opens with.
  const QString style = QApplication::style()->name();
  const QPalette palette = QApplication::palette();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  TfrmLavorazione f;
  f.Start();
  f.show();
  QCoreApplication::processEvents();
  // Taken before the first choice, as the size each later step is measured against.
  const QSize size = f.size();
  // The order matters: each section appears only after the choice before it, so a step moved
  // forward would find nothing to choose from.
  const QList<testsupport::Step> steps = {
      {"tipo", [&] { Choose(View(f).cbTipoLavo, "DISERBO"); }},
      {"azienda che", [&] { Choose(View(f).cbAzCHE, "UNO"); }},
      {"azienda dove", [&] { Choose(View(f).cbAzDove, "UNO"); }},
      {"coltura", [&] { Choose(View(f).cbColtura, "VITE"); }},
      {"operatore", [&] { Choose(View(f).cbRes[0], "ROSSI"); }},
      {"attrezzatura", [&] { Choose(View(f).cbRes[1], "IRR MILLE"); }},
      {"trattrice", [&] { Choose(View(f).cbRes[2], "TRATTORE UNO"); }},
  };
  testsupport::ExpectStepsMoveNothing(&f, size, steps);
  // All faults are joined into one text, so a failure shows the complete list and not just the
  // first.
  QStringList faults;
  for (const testsupport::ScreenFault& fault : testsupport::ScreenFaults(&f)) faults << fault.line();
  EXPECT_EQ(faults.join("\n").toStdString(), "");
  // Without this, later tests in the same process would run in the style set above.
  QApplication::setStyle(style);
  QApplication::setPalette(palette);
}

TEST_F(LavorazioneWindowTest, InsertWritesOneRowAndMovesOn) {
  // The highest code stored is L000011, so the window must offer L000012.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000011"}, {"DATA_ESEC_PREVISTA", "2026-01-01"}});
  TfrmLavorazione f;
  f.Start();
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000012");
  ChooseUpToCrop(f, "POTATURA");
  SetPeriod(f, QDate(2026, 7, 3), QDate(2026, 7, 5));
  View(f).swRes[0]->click();
  Tick(View(f).clbRes[0], "0003-ROSSI");
  Tick(View(f).clbRes[0], "0007-VERDI");
  // Tick place 8 too: all three vine plots of the farm.
  View(f).clbLuoghi->setChecked(1, true);
  ASSERT_EQ(View(f).clbAppezzamenti->count(), 3);
  EXPECT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000012\r\nInserimento Concluso");
  EXPECT_EQ(View(f).lbInfo->text(), "LAVORAZIONE INSERITA");
  // After a save the window is ready for the next work: new code, companies cleared, button off.
  // The work type and the period stay, which is why the second group below chooses neither.
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000013");
  EXPECT_EQ(View(f).cbAzCHE->currentText(), "");
  EXPECT_FALSE(View(f).btInserisciLavorazione->isEnabled());
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000012'").toInt(), 1);
  // COALESCE is needed because in SQL one NULL makes the whole concatenation NULL. POTATURA uses
  // no tractor, so its count is 0 and its list NULL. The period of 3 to 5 July gives GG_PREV 3.
  EXPECT_EQ(Value("SELECT OPERATORI || '|' || OPERATORE_IDS || '|' || PRODOTTI || '|' || PRODOTTI_IDS || '|' ||"
                  " TRATTRICE || '|' || COALESCE(TRATTRICE_IDS, 'null') || '|' || TUTTI_APZ || '|' || GG_PREV || '|' ||"
                  " DATA_ESEC_PREVISTA || '|' || APPEZZAMENTI_IDS || '|' || LUOGHI_IDS || '|' || CAST(SUPERFICIE AS INTEGER)"
                  " FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000012'").toString(),
            "2|0003,0007|0|0|0|null|TUTTI-3-3|3|2026-07-03|0021,0022,0024|0007,0008|27000");

  // The same farm again, part of the plots: a second group.
  Choose(View(f).cbAzCHE, "UNO");
  // Choosing a company again starts a new entry, and the status goes back from inserted to not
  // inserted.
  EXPECT_EQ(View(f).lbInfo->text(), "LAV.PROG. NON INSERITA");
  Choose(View(f).cbAzDove, "UNO");
  Choose(View(f).cbColtura, "VITE");
  // A second click on the same switch returns to the single picker. The first work took operators
  // 3 and 7 for the period still set, so one name is left.
  View(f).swRes[0]->click();
  // Operators 3 and 7 are now booked on these days.
  EXPECT_EQ(Items(View(f).cbRes[0]), QStringList({"", "0004-BIANCHI"}));
  Choose(View(f).cbRes[0], "BIANCHI");
  // Two of three plots remain ticked, which gives PARZIALE-2-3 where the first group had
  // TUTTI-3-3.
  View(f).clbAppezzamenti->setChecked(1, false);
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.last(), "INSERITA la Lavorazione  L000013\r\nInserimento Concluso");
  EXPECT_EQ(Value("SELECT TUTTI_APZ FROM LAVORAZIONI_PROG WHERE RAGGRUPPAMENTO = 'L000013'").toString(),
            "PARZIALE-2-3");
  // Account 200 is untouched.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG WHERE ACCOUNT = 200").toInt(), 0);
}

TEST_F(LavorazioneWindowTest, AWriteErrorIsReportedAlone) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_TRUE(View(f).btInserisciLavorazione->isEnabled());
  // A text too long for its column makes the database refuse the row, so the failure comes from
  // the write itself and not from the checks before it.
  View(f).eNote->setText(QString(700, QChar('x')));  // longer than the column
  msgs.clear();
  f.btInserisciLavorazioneClick();
  // Exactly one message: the error must not be followed by the text of a successful insert.
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Lavorazioni:\r\n"));
  // The message ends with the name of the first plot. List items read id, dash, name, and
  // section('-', 1) takes all that follows the first dash.
  EXPECT_TRUE(msgs.last().endsWith("\r\nAppezzamento: " + View(f).clbAppezzamenti->itemText(0).section('-', 1)));
  // A failed insert uses up no code and leaves the status as it was, so the user can correct the
  // note and try again.
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000001");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG").toInt(), 0);
  EXPECT_EQ(View(f).lbInfo->text(), "LAV.PROG. NON INSERITA");
}

TEST_F(LavorazioneWindowTest, SevenDaysOfFreeResources) {
  // One operator is booked on the second of the seven days, so that two neighbouring days differ.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-22"},
      {"GG_PREV", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"OPERATORE_IDS", "0004"}});
  TfrmLavorazione f;
  f.Start();
  Choose(View(f).cbTipoLavo, "POTATURA");
  Choose(View(f).cbAzCHE, "UNO");
  ASSERT_TRUE(View(f).btRisorse7gg->isVisibleTo(&f));
  msgs.clear();
  f.btRisorse7ggClick();
  const QString t = msgs.last();
  EXPECT_TRUE(t.startsWith("RISORSE DISPONIBILI DA DATA 21.06.2026 A DATA 27.06.2026\r\nPER POTATURA - AZIENDA  UNO\r\n"));
  // One line per day for each resource. POTATURA needs neither equipment nor tractor, so these two
  // say so on all seven days.
  EXPECT_EQ(t.count(" Operatori   : "), 7);
  EXPECT_EQ(t.count("Attrezzature: NON RICHIESTA"), 7);
  EXPECT_EQ(t.count("Trattrici   : NON RICHIESTA"), 7);
  // Monday lacks BIANCHI, who is booked that day, while Sunday has all three: the days are
  // searched one by one and not as a single period.
  EXPECT_TRUE(t.contains("LUNEDÌ 22 GIUGNO 2026\r\n  - 2 Operatori   : ROSSI,VERDI\r\n"));
  EXPECT_TRUE(t.contains("DOMENICA 21 GIUGNO 2026\r\n  - 3 Operatori   : BIANCHI,ROSSI,VERDI\r\n"));
}

TEST_F(LavorazioneWindowTest, ChartWithoutWorkSaysSo) {
  TfrmLavorazione f;
  f.Start();
  Choose(View(f).cbTipoLavo, "POTATURA");
  Choose(View(f).cbAzCHE, "UNO");
  // The chart looks at a wider span than the period of the work: 19 June to 1 July around a single
  // day.
  EXPECT_EQ(View(f).lbChartInfo->text(), "NESSUNA LAVORAZIONE PROGRAMMATA  da Data 19/06/2026 a Data 01/07/2026");
  EXPECT_FALSE(View(f).dbc->isVisibleTo(&f));
  // A planned work of the farm around the dates draws the chart.
  workseed::Planned(100, {{"ID", 1}, {"RAGGRUPPAMENTO", "L000004"}, {"DATA_ESEC_PREVISTA", "2026-06-22"},
      {"GG_PREV", 2}, {"AZIENDA", 1}, {"AZIENDA_CHE_ESEGUE", 1}, {"TIPOLAVO", 110}, {"TIPO_COLTURA", 3},
      {"OPERATORI", 1}, {"OPERATORE_IDS", "0003"}});
  // The row was written after the last choice in the window, so the chart must be asked for again.
  // The button is found by its object name, which must stay the same.
  f.findChild<QPushButton*>("btImpegnate")->click();
  EXPECT_TRUE(View(f).dbc->isVisibleTo(&f));
  EXPECT_EQ(View(f).lbChartInfo->text(), "");
  // Turning off the operators also disables the option that depends on them. No series is left, so
  // the chart is hidden although there is work to draw.
  View(f).chkOperatori->click();
  EXPECT_FALSE(View(f).chkOpConLavo->isEnabled());
  // No series ticked: no chart.
  EXPECT_FALSE(View(f).dbc->isVisibleTo(&f));
}

TEST_F(LavorazioneWindowTest, MoreTickedPlotsThanTheFarmHoldsWriteNothing) {
  TfrmLavorazione f;
  f.Start();
  ChooseUpToCrop(f, "POTATURA");
  Choose(View(f).cbRes[0], "ROSSI");
  ASSERT_EQ(View(f).clbAppezzamenti->checkedCount(), 3);
  // A plot gone meanwhile: three ticked, two left.
  Exec(main(), "DELETE FROM APPEZZAMENTO WHERE ID = 24");
  msgs.clear();
  f.btInserisciLavorazioneClick();
  EXPECT_EQ(msgs.texts(), QStringList({"TUTTI o PARZIALE non CORRETTO "}));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM LAVORAZIONI_PROG").toInt(), 0);
  // The code is still free, as nothing was saved under it.
  EXPECT_EQ(View(f).eRaggruppamento->text(), "L000001");
}

}  // namespace
