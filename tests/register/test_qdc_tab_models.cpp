// The models tab, and the register tab's cost prints, coverage and chart, on a
// database of two accounts.
#include "QdcTabFixture.h"

using namespace qdc_tab_test;

namespace {

TEST_F(QdcTabTest, ModelsPlacesSurfaceAndDeletion) {
  // Two models for the tab's account and one for account 200, which must stay out of the list and
  // survive the deletions below.
  seed::Add(main(), seed::TreatmentType{.id = 1, .name = "VIGNETO"});
  seed::Add(main(), seed::TreatmentType{.id = 2, .name = "ZZ LIBERO"});
  seed::Add(main(), seed::TreatmentType{.id = 51, .account = 200, .name = "ALTRO"});
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsModelli"));
  plat::DbQuery& q = data->Q("SQLTipoTratta");
  EXPECT_EQ(q.RecordCount(), 2);
  auto* op = child<QComboBox>(w, "cbModelloOP");
  EXPECT_EQ(op->currentText(), "TUTTI TR PROGR.");
  // The entry for all planned treatments plus the account's two models.
  EXPECT_EQ(op->count(), 3);
  EXPECT_EQ(child<QComboBox>(w, "cbModelloTP")->currentText(), "TUTTI TR PROGR.");
  auto* clb = child<plat::CheckListBox>(w, "clbLuoghi");
  ASSERT_EQ(clb->count(), 2);
  ASSERT_TRUE(q.Locate("ID", 1));
  w.visualizzaModelli();
  // The boxes are set first and the signal is sent by hand once, so the handler works on the final
  // choice: 0012 ticked, the other place not.
  for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, clb->itemText(i).startsWith("0012"));
  emit clb->clickCheck(0);
  EXPECT_EQ(Scalar(main(), "SELECT LUOGHI_IDS FROM TIPO_TRATTAMENTO WHERE ID = 1").toString(), "0012");
  // The surface follows the ticked places: with 0012 alone it is 1200.
  EXPECT_EQ(Scalar(main(), "SELECT SUPERFICIE FROM TIPO_TRATTAMENTO WHERE ID = 1").toDouble(), 1200.0);
  // The timer runs from the change of places until the apply button is pressed.
  EXPECT_TRUE(w.tmrAlertBt->isActive());
  child<QAbstractButton>(w, "btApplicaATP")->click();
  EXPECT_FALSE(w.tmrAlertBt->isActive());
  // Unticking every place stores nothing and 0.
  child<QAbstractButton>(w, "rbNModelli")->click();
  // A NULL would read as an empty text too, and as 0 in the surface below, so both checks accept
  // either way of storing nothing.
  EXPECT_EQ(Scalar(main(), "SELECT LUOGHI_IDS FROM TIPO_TRATTAMENTO WHERE ID = 1").toString(), "");
  EXPECT_EQ(Scalar(main(), "SELECT SUPERFICIE FROM TIPO_TRATTAMENTO WHERE ID = 1").toDouble(), 0.0);
  // BIO twice gives a conventional model back.
  w.btBIOClick();
  EXPECT_EQ(q.FieldByName("BIO").asString(), "TRUE");
  w.btBIOClick();
  EXPECT_EQ(q.FieldByName("BIO").asString(), "");
  // Drops the edit that the BIO button opened, so the later steps do not start on a half-changed
  // record.
  q.Cancel();
  // "-" cannot be typed in the name.
  auto* nome = child<plat::DbEdit>(w, "eNomeModelli");
  QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, "-");
  nome->setFocus();
  // sendEvent delivers the key before it returns, so the text can be checked at once.
  QCoreApplication::sendEvent(nome, &minus);
  EXPECT_FALSE(nome->text().contains('-'));
  // A model in use is not deleted.
  seed::AddDone(main(), 100, {{"DATA", QDate::currentDate()}, {"TIPO_TRATTAMENTO", 1}});
  ASSERT_TRUE(q.Locate("ID", 1));
  auto* nav = child<plat::DbNavigator>(w, "DBNavTipoAlert");
  nav->BtnClick(plat::DbNavigator::nbDelete);
  // The refusal comes without a question, which is why no answer was queued for it.
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ID = 1").toInt(), 1);
  // An unused one is, after the question; account 200's model stays.
  ASSERT_TRUE(q.Locate("ID", 2));
  msgs.dialogAnswers << plat::mbYes;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  // The question is still the last message: a deletion that succeeds adds none of its own.
  EXPECT_EQ(msgs.last(), "Vuoi Veramente cancellare il Modello Selezionato?");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ID = 2").toInt(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ACCOUNT = 200").toInt(), 1);
  // A model without a name, or with one too long, is refused on post.
  nav->BtnClick(plat::DbNavigator::nbInsert);
  ASSERT_EQ(q.state(), plat::DbQuery::dsInsert);
  // The account is filled in on insertion, before anything is typed.
  EXPECT_EQ(q.FieldByName("ACCOUNT").asInteger(), 100);
  msgs.dialogAnswers << plat::mbOK;
  nav->BtnClick(plat::DbNavigator::nbPost);
  EXPECT_TRUE(msgs.last().contains("- Descrizione"));
  // Set on the same new record: the refused post left it open, so the person can correct it and
  // try again.
  q.FieldByName("NOME").setValue(QString(200, 'A'));
  msgs.dialogAnswers << plat::mbOK;
  nav->BtnClick(plat::DbNavigator::nbPost);
  EXPECT_TRUE(msgs.last().contains("valori non validi"));
  // Only model 1 is left, since model 2 was deleted above and neither refused post stored a row.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TIPO_TRATTAMENTO WHERE ACCOUNT = 100").toInt(), 1);
  q.Cancel();
}

// A model typed in the tab lands on that model alone; once another user has
// stored a change to it since the tab read it, the save is refused with the
// owner's message and the other user's values stay.
TEST_F(QdcTabTest, AModelTypedIsSavedAloneAndAnotherUsersChangeIsKept) {
  seed::Add(main(), seed::TreatmentType{.id = 1, .name = "VIGNETO"});
  seed::Add(main(), seed::TreatmentType{.id = 51, .account = 200, .name = "ALTRO"});
  // A second connection to the same database plays the other user.
  plat::DbConnection other("altro-pc-modelli");
  testsupport::ConnectLocal(other, mainPath);
  // Gives the models as ID|NOME|COLORE joined by semicolons, with a dash for a missing colour,
  // such as 1|VIGNETO|-. It reads through the other connection, so it sees what the tab has really
  // committed and not what is still pending in it.
  auto stored = [&](const QString& where) {
    return Scalar(other, "SELECT LIST(ID || '|' || NOME || '|' || COALESCE(COLORE, '-'), ';') FROM"
                         " (SELECT * FROM TIPO_TRATTAMENTO WHERE " + where + " ORDER BY ID)").toString();
  };
  const QString altrui = stored("ACCOUNT = 200");
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsModelli"));
  plat::DbQuery& q = data->Q("SQLTipoTratta");
  auto* nav = child<plat::DbNavigator>(w, "DBNavTipoAlert");
  auto* nome = child<plat::DbEdit>(w, "eNomeModelli");

  nav->BtnClick(plat::DbNavigator::nbInsert);
  nome->setText("FRUTTETO");
  nav->BtnClick(plat::DbNavigator::nbPost);
  EXPECT_EQ(q.state(), plat::DbQuery::dsBrowse);
  const int nuovo = q.FieldByName("ID").asInteger();
  EXPECT_EQ(stored("ACCOUNT = 100"), "1|VIGNETO|-;" + QString::number(nuovo) + "|FRUTTETO|-");

  // The cases run in order and the second builds on the first. VIGNETO NUOVO is saved; then the
  // other user stores clRed while VIGNETO TERZO is being typed, the post is refused, and the row
  // stays 1|VIGNETO NUOVO|clRed.
  const struct {
    const char* typed;
    const char* otherUser;  // stored by another user once the tab has read the model
    const char* message;    // empty: saved
    const char* after;
  } cases[] = {
      {"VIGNETO NUOVO", nullptr, "", "1|VIGNETO NUOVO|-"},
      {"VIGNETO TERZO", "UPDATE TIPO_TRATTAMENTO SET COLORE = 'clRed' WHERE ID = 1",
       "Modifica non salvata: un altro utente ha cambiato questo record", "1|VIGNETO NUOVO|clRed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The tab must read the model before the other user writes; a read after that write would
    // leave no conflict to detect.
    q.Refresh();
    ASSERT_TRUE(q.Locate("ID", 1));
    msgs.log.clear();
    nome->setFocus();
    // Selected first, so that the insertion replaces the old name instead of adding to it.
    nome->selectAll();
    nome->insert(c.typed);  // as typed
    // Between the typing and the post, the moment at which the tab's copy of the record goes out
    // of date.
    if (c.otherUser) Exec(other, c.otherUser);
    nav->BtnClick(plat::DbNavigator::nbPost);
    if (*c.message) {
      ASSERT_FALSE(msgs.log.isEmpty());
      EXPECT_TRUE(msgs.last().contains(c.message)) << msgs.last().toStdString();
      // The refused edit is still pending and is given up here.
      q.Cancel();
    } else {
      EXPECT_TRUE(msgs.log.isEmpty()) << msgs.last().toStdString();
    }
    EXPECT_EQ(stored("ID = 1"), c.after);
  }
  // Compared with the text taken at the start: neither the insertion nor the two saves reached the
  // other account's model.
  EXPECT_EQ(stored("ACCOUNT = 200"), altrui);
}

TEST_F(QdcTabTest, CostPrintsAndPriceUpdateFromTheMenus) {
  const QString cwd = QDir::currentPath();
  // The current directory belongs to the whole process, so it is changed only for the prints and
  // put back before the checks.
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  TfrmMainQDC w;
  openRegister(w);
  int stampe = 0;
  // Takes the place of the real output and only counts the reports handed to it, one for each of
  // the four menu items.
  w.stampaFitoAppo = [&](plat::Report&) { ++stampe; };
  for (const char* voce : {"miDettaglio", "miSintetico", "miTotali", "miREALE"})
    w.pmStampaTratta->findChild<QAction*>(voce)->trigger();
  QDir::setCurrent(cwd);
  EXPECT_EQ(stampe, 4);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();

  // From the planned tab's title the planned rows are priced, the done ones are not.
  Exec(main(), "UPDATE FITOFARMACI SET COSTO = 3 WHERE ID IN (5, 55)");
  for (int acc : {100, 200})
    seed::AddPlanned(main(), acc, {{"DATA", QDate(2024, 5, 1)}, {"FITOFARMACO", acc == 100 ? 5 : 55}, {"QTA_TOT", 4}});
  // The title's text tells the price update which table to work on, as it tells the popup which
  // items to show.
  w.pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->setText("** AGGIORNA PREZZI TRATTAMENTI PR.**");
  w.pmUtilityTRPopup();
  QAction* tutti = w.pmUtilityTR->findChild<QAction*>("miPrzTutti");
  ASSERT_TRUE(tutti->isVisible());
  msgs.dialogAnswers = {plat::mbYes};
  // The first and last day of the period, which holds the planned rows of 1 May 2024.
  msgs.inputs = {"01/01/2024", "31/12/2024"};
  tutti->trigger();
  EXPECT_EQ(msgs.last(), "Allineamento prezzi Completato");
  // 4 units at a cost of 3 make 12. Account 200 has the same quantity and cost, so its empty total
  // below shows that the account limits the update.
  EXPECT_DOUBLE_EQ(Scalar(main(), "SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE ACCOUNT = 100").toDouble(), 12);
  EXPECT_TRUE(Scalar(main(), "SELECT COSTO_TOTALE FROM TRATTAMENTI_PROG WHERE ACCOUNT = 200").isNull());
  // The rows already done keep their total of 10.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM TRATTAMENTI WHERE COSTO_TOTALE <> 10").toInt(), 0);
}

TEST_F(QdcTabTest, CoverageTabTakesItsPeriodFromTheLastTreatment) {
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsAnalisiCopertura"));
  // The last treatment is today's or the fixture's other date, whichever is later, so the test
  // holds whatever day it runs. The period goes from 5 days before it to 10 after: for 10 June,
  // from 5 to 20 June.
  const QDate ultimo = std::max(QDate::currentDate(), altro);
  EXPECT_EQ(child<QDateEdit>(w, "dtpDaDataChart")->date(), ultimo.addDays(-5));
  EXPECT_EQ(child<QDateEdit>(w, "dtpADataChart")->date(), ultimo.addDays(10));
  // No product of the rows has a coverage rule.
  emit child<plat::ImageBox>(w, "imgRefreshCop")->clicked();
  EXPECT_EQ(msgs.last(), "Non ho trovato nessun Trattamento con questi parametri.");
}

TEST_F(QdcTabTest, ChartOfTheRowsGroupPlacesAndOperators) {
  {
    // This window lives in its own block, so it is gone before the groups are rewritten and the
    // second one reads them afresh.
    TfrmMainQDC w;
    openRegister(w);
    child<QPushButton>(w, "btVediQDC")->click();
    EXPECT_EQ(child<QLabel>(w, "lbInfoStQDC")->text(), "NON TROVO IL RAGGRUPPAMENTO");
    EXPECT_FALSE(child<QWidget>(w, "dbcQDC")->isVisible());
  }
  seed::Add(main(), seed::TreatmentType{.id = 4, .name = "ESCA"});
  Exec(main(), "UPDATE TRATTAMENTI SET TP_T_RAGGRUPPAMENTO = 'TR;2026-06-04;0004', TIPO_TRATTAMENTO = 4"
               " WHERE ACCOUNT = 100 AND TP_T_RAGGRUPPAMENTO = 'TR;A;0001'");
  // Leaves the group with place 0012 only, so that the account's other place counts as untreated
  // in the second chart.
  Exec(main(), "UPDATE TRATTAMENTI SET LUOGHI_IDS = '0012' WHERE ACCOUNT = 100 AND TP_T_RAGGRUPPAMENTO LIKE 'TR;2%'");
  TfrmMainQDC w;
  openRegister(w);
  auto* bt = child<QPushButton>(w, "btVediQDC");
  auto* chart = child<QChartView>(w, "dbcQDC");
  // The button charts the current row of the grouped list. Its key holds the day 2026-06-04 and
  // the type 0004, which the title shows as ESCA DEL 04.06.2026.
  ASSERT_TRUE(w.SQLTrattaSINT.Locate("TP_T_RAGGRUPPAMENTO", "TR;2026-06-04;0004"));
  bt->click();
  EXPECT_EQ(bt->text(), "NASCONDI");
  ASSERT_TRUE(chart->isVisible());
  EXPECT_TRUE(ShownChartTitle(chart->chart()).startsWith("TERRENI TRATTATI CON: ESCA DEL 04.06.2026"))
      << chart->chart()->title().toStdString();
  EXPECT_TRUE(ShownChartTitle(chart->chart()).contains("           PRODOTTI: "));
  // The same button hides the chart, and its caption names what the next click will do.
  bt->click();
  EXPECT_EQ(bt->text(), "VISUALIZZA");
  EXPECT_FALSE(chart->isVisible());
  // The other place of the account was not treated by the group.
  child<QRadioButton>(w, "rbLuoghiNonTrattQDC")->click();
  bt->click();
  EXPECT_TRUE(ShownChartTitle(chart->chart()).startsWith("TERRENI  NON  TRATTATI CON: ESCA DEL 04.06.2026"));
  // Choosing another chart hides the one shown.
  child<QRadioButton>(w, "rbOperatoriQDC")->click();
  EXPECT_FALSE(chart->isVisible());
  // The caption goes back with the chart; otherwise the next click would seem to hide a chart that
  // is no longer there.
  EXPECT_EQ(bt->text(), "VISUALIZZA");
  // No operator of the account took part.
  bt->click();
  EXPECT_FALSE(chart->isVisible());
  // With nothing to draw the chart stays hidden and the reason goes in the label.
  EXPECT_EQ(child<QLabel>(w, "lbInfoStQDC")->text(), "NESSUN TRATTAMENTO SELEZIONATO.");
}

}  // namespace
