// The harvest window's yield chart, prints and statistics on a copied database.
#include "YieldWindowFixture.h"

using namespace yield_window_test;

namespace {

TEST_F(YieldWindowTest, YieldChartAndPrints) {
  // The 70 quintals delivered are the produced side of the chart. The producible side comes from
  // the disciplinare and the plots.
  Exec(main(), "INSERT INTO RACCOLTA (ID, ACCOUNT, DISCIPLINARE, PODERI_IDS, QLI_CONSEGNATI) VALUES (1, 100, 9001, '9001', 70)");
  TfrmMainRaccolta w;
  // The year list opens on the current year, so it is emptied to reach the message for a missing
  // year.
  w.cbAnnoCHART->setCurrentIndex(-1);
  w.ReseSuDisciplinare("CHART");
  EXPECT_EQ(msgs.last(), "Devi inserire l'Anno di Riferimento");
  harvesttest::Choose(w.cbAnnoCHART, "2024");
  w.ReseSuDisciplinare("CHART");
  ASSERT_TRUE(w.dbcRaccolto->chart());
  EXPECT_EQ(ShownChartTitle(w.dbcRaccolto->chart()),
            "RACCOLTA -  Q.LI PRODUCIBILI 60,00 Q.LI PRODOTTI 70,00 Q.LI DELTA 10,00");
  // The switch redraws the open chart in euros without another call. The amounts match 9 euros a
  // quintal: 60 gives 540, 70 gives 630 and the difference of 10 gives 90.
  w.tsQliEur->setOn(false);
  EXPECT_EQ(ShownChartTitle(w.dbcRaccolto->chart()), "RACCOLTA -  € PRODUCIBILI 540,00 € PRODOTTI 630,00 € DELTA 90,00");

  // A year without data must also hide the chart drawn for 2024, or old figures would stay under
  // the new year.
  harvesttest::Choose(w.cbAnnoCHART, "2019");
  w.ReseSuDisciplinare("CHART");
  EXPECT_EQ(msgs.last(), "Nessun Dato rilevato");
  EXPECT_TRUE(w.dbcRaccolto->isHidden());

  QTemporaryDir dir;
  harvesttest::Choose(w.cbAnnoDisc, "2019");
  w.ReseSintetico("NORMALE", dir.filePath("vuoto.pdf"));
  EXPECT_EQ(msgs.last(), "Nessun Dato rilevato per la stampa");
  EXPECT_FALSE(QFile::exists(dir.filePath("vuoto.pdf")));
  harvesttest::Choose(w.cbAnnoDisc, "2024");
  // The chart's own list still shows 2019, which has no data, so the prints below take their year
  // from the lists set to 2024.
  harvesttest::Choose(w.cbAnnoStDisc, "2024");
  // Each print is the report module's, loaded with its template.
  const struct {
    std::function<void()> print;
    const char *pdf, *report, *templ;
  } prints[] = {
      {[&] { w.ReseSuDisciplinare("STAMPA", dir.filePath("verifica.pdf")); }, "verifica.pdf", "ppRese",
       "ReseVerifica.rtm"},
      {[&] { w.ReseSintetico("CON VARIAZIONI", dir.filePath("sint.pdf")); }, "sint.pdf", "ppRese",
       "ReseVerificaSintConVAR.rtm"},
      {[&] { w.StampaReseConVAR("APPEZZAMENTO", dir.filePath("appezza.pdf")); }, "appezza.pdf", "ppDisciplinare",
       "ReseDisciplinareAppezza.rtm"},
      {[&] { w.StampaDaDisciplinare(dir.filePath("disc.pdf")); }, "disc.pdf", "ppDisciplinare",
       "ReseDaDisciplinare.rtm"},
  };
  // The checks follow each print at once, because TemplateFilename holds one value and the prints
  // share two reports: ppRese, for example, is loaded with two different templates.
  for (const auto& p : prints) {
    p.print();
    EXPECT_TRUE(QFile::exists(dir.filePath(p.pdf))) << p.pdf;
    EXPECT_EQ(TemplateFilename.toStdString(), p.templ) << p.pdf;
    EXPECT_TRUE(MDBReport->report(p.report).TemplateFile().endsWith(p.templ)) << p.pdf;
  }
  EXPECT_EQ(Count("DISCIPLINARE_RESE_APPO", "ACCOUNT = 100"), 2);
}

// The statistics page, first brought forward, draws this year's check with no
// press of "ATTIVA CHART"; a year with no disciplinare leaves it quiet.
TEST_F(YieldWindowTest, StatisticsPageDrawsThisYearsYieldsWhenFirstClicked) {
  const int year = QDate::currentDate().year();
  Exec(main(), "INSERT INTO RACCOLTA (ID, ACCOUNT, DISCIPLINARE, PODERI_IDS, QLI_CONSEGNATI) VALUES (1, 100, 9001, '9001', 70)");
  const struct {
    int discYear;
    bool drawn;
    int bars;
  } cases[] = {{year, true, 3}, {year - 1, false, 0}};
  // Moving the same disciplinare to this year or the last decides whether the page has anything to
  // draw. The year is changed before the window is built.
  for (const auto& c : cases) {
    Exec(main(), "UPDATE DISCIPLINARE SET ANNO_DISCIPLINARE = ? WHERE ACCOUNT = 100", {c.discYear});
    // Messages add up over both passes, so the count taken here is the base for showing that
    // opening the page raised none.
    const int shownBefore = msgs.texts().size();
    TfrmMainRaccolta w;
    auto* tabs = w.findChild<QTabWidget*>("pcRaccolta");
    auto* page = w.findChild<QWidget*>("tsStatistiche");
    ASSERT_TRUE(tabs && page);
    // Another page is put in front first, so that the click on the statistics tab is a real change
    // of page.
    tabs->setCurrentWidget(w.findChild<QWidget*>("tsDisciplinare"));
    w.resize(1300, 800);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.dbcRaccolto->isHidden()) << c.discYear;
    testsupport::ClickTab(tabs, page);
    EXPECT_EQ(w.dbcRaccolto->isVisible(), c.drawn) << c.discYear;
    EXPECT_EQ(testsupport::PointsInView(w.dbcRaccolto), c.bars) << c.discYear;  // each bar inside the value axis
    EXPECT_EQ(msgs.texts().size(), shownBefore) << c.discYear;
    if (c.drawn) {
      EXPECT_EQ(ShownChartTitle(w.dbcRaccolto->chart()),
                "RACCOLTA -  Q.LI PRODUCIBILI 60,00 Q.LI PRODOTTI 70,00 Q.LI DELTA 10,00");
      // The picture is saved only when the variable names a folder; the checks do not depend on
      // it.
      const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
      if (!keep.isEmpty()) w.grab().save(keep + "/raccolta-statistiche.png");
    }
  }
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM RESE WHERE ACCOUNT = 200").toInt(), 0);
}

TEST_F(YieldWindowTest, APerPlotRowThatCannotBeStoredNamesItsEstateAndKeepsTheLastPrint) {
  QTemporaryDir dir;
  TfrmMainRaccolta w;
  harvesttest::Choose(w.cbAnnoDisc, "2024");
  harvesttest::Choose(w.cbAnnoStDisc, "2024");
  w.StampaReseConVAR("APPEZZAMENTO", dir.filePath("prima.pdf"));
  ASSERT_EQ(Count("DISCIPLINARE_RESE_APPO", "ACCOUNT = 100"), 2);
  // The rows of the first print are marked, so that they can be told from rows written again with
  // the same content.
  Exec(main(), "UPDATE DISCIPLINARE_RESE_APPO SET NOTE = 'STAMPA PRECEDENTE' WHERE ACCOUNT = 100");
  Exec(main(), "CREATE EXCEPTION E_TEST_APPO 'riga rifiutata'");
  // The trigger refuses just the row with ID 2, so the print fails while filling the table and not
  // before it starts.
  Exec(main(), "CREATE TRIGGER T_TEST_APPO FOR DISCIPLINARE_RESE_APPO BEFORE INSERT AS BEGIN"
               " IF (NEW.ID = 2) THEN EXCEPTION E_TEST_APPO; END");
  w.StampaReseConVAR("APPEZZAMENTO", dir.filePath("seconda.pdf"));
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Appezzamento:\r\n")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("riga rifiutata"));
  EXPECT_TRUE(msgs.last().endsWith("\r\nAppezzamento: PODERE UNO")) << msgs.last().toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("seconda.pdf")));
  // Both marked rows must survive, so replacing them and inserting the new ones has to succeed or
  // be undone as a whole.
  EXPECT_EQ(Count("DISCIPLINARE_RESE_APPO", "ACCOUNT = 100 AND NOTE = 'STAMPA PRECEDENTE'"), 2);
}

// A plot without a planting year has no age: the synthetic check leaves it out
// of the surfaces and quintals instead of counting it at full yield.
TEST_F(YieldWindowTest, SyntheticCheckLeavesOutAPlotWithoutPlantingYear) {
  // Plot 3 adds 4000 square metres with a null planting year to the 5000 already there.
  Plot(3, 4000, QVariant());
  QTemporaryDir dir;
  TfrmMainRaccolta w;
  ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
  w.ReseSintetico("NORMALE", dir.filePath("sint.pdf"));
  EXPECT_TRUE(QFile::exists(dir.filePath("sint.pdf")));
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM RESE WHERE ACCOUNT = 100").toInt(), 1);
  // Counting the plot would raise the surface to 9000. The 50 quintals are half a hectare at 100
  // per hectare; at full yield the extra plot would make them 90.
  EXPECT_EQ(testsupport::Scalar(other,
                                "SELECT CAST(MQ_RESA100 AS INTEGER) || '|' || CAST(MQ_TOTALI AS INTEGER) || '|' ||"
                                " CAST(QLI_RESA100_BASE AS INTEGER) FROM RESE WHERE ACCOUNT = 100")
                .toString(),
            "5000|5000|50");
}

}  // namespace
