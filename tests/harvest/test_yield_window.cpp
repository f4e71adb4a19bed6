// The harvest window's yield tabs on a copied database: the inspection
// variant editor, the yield chart and prints, maturation, the copy, and the
// disciplinare list's place after its editor.
#include "DBReport.h"
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QTabWidget>
#include <QValueAxis>
#include <QLineSeries>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <tuple>

#include "ChartLook.h"
#include "Disciplinare.h"
#include "DisciplinareVAR.h"
#include "HarvestFixture.h"
#include "MainRaccolta.h"
#include "Seed.h"
#include "SeedHarvest.h"
#include "StatsPageCheck.h"
#include "RegistryEdit.h"
#include "RowCheck.h"
#include "Storage.h"
#include "YieldData.h"

using harvesttest::Choose;
using harvesttest::HarvestTest;
using plat::DbQuery;
using testsupport::Exec;

namespace {

class YieldWindowTest : public HarvestTest {
 protected:
  void SetUp() override {
    RegisterYieldQueries();
    HarvestTest::SetUp();
    workDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    Exec(main(), "UPDATE DISCIPLINARE SET RESA_QLI_HA_TOTALE = 120, EURO_QLE = 10, EURO_QLE_SUPERO = 5,"
                 " EURO_AVG_QLE_HA = 9, RESA_QLI_HA_TOTALE_ANNO1 = 60");
    Plot(1, 3000, 2020);
    Plot(2, 2000, 2020);
  }
  void TearDown() override {
    QDir::setCurrent(workDir);
    HarvestTest::TearDown();
  }
  static void Tick(plat::CheckListBox* clb, int i, bool on) {
    clb->setChecked(i, on);
    emit clb->clickCheck(i);
  }
  static void Pick(plat::DbLookupCombo* cb, int id) {
    const int i = cb->findData(id);
    ASSERT_GE(i, 0) << id;
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  QString workDir;
};

TEST_F(YieldWindowTest, VariantEditorGrantsYieldsOnTheTickedPlotsAndReopensThem) {
  DbQuery& var = data->Q("SQLDisciplinaVAR");
  CustomOpenQuery(var);
  var.Insert();
  {
    TfrmDisciplinareVAR e;
    e.show();
    EXPECT_FALSE(e.gbDisciplinare->isVisible());
    Pick(e.cbFilterByAziendaMP, 9001);
    Pick(e.cbDisciplinare, 9001);
    EXPECT_EQ(reg::FieldText(var, "ANNO_DISCIPLINARE"), "2024");
    ASSERT_EQ(e.clbLuoghi->count(), 1);
    Tick(e.clbLuoghi, 0, true);
    ASSERT_EQ(e.clbPoderi->count(), 1);
    ASSERT_EQ(e.clbAppezza->count(), 2);
    EXPECT_DOUBLE_EQ(e.superficie(), 5000);
    EXPECT_EQ(e.lbSuperficie->text(), "5.000");
    reg::SetField(var, "QLI_HA_VERBALE", 100);
    reg::SetField(var, "QLI_HA_VERBALE_SUPERO", 20);
    e.calcola2();
    EXPECT_DOUBLE_EQ(*reg::FieldNumber(var, "QLI_HA_VERBALE_TOT"), 120);
    EXPECT_DOUBLE_EQ(*reg::FieldNumber(var, "QLI_SEL_VERBALE_TOT"), 60);
    EXPECT_DOUBLE_EQ(*reg::FieldNumber(var, "QLI_DIFFERENZA_TOT"), 0);
    EXPECT_TRUE(e.gbResaDiff->isVisible());

    // Unticking every plot empties the grant: confirming lists it as missing.
    Tick(e.clbAppezza, 0, false);
    Tick(e.clbAppezza, 1, false);
    EXPECT_TRUE(reg::FieldBlank(var, "QLI_HA_VERBALE"));
    EXPECT_FALSE(e.gbResaBase->isVisible());
    msgs.dialogAnswers << plat::mbOK;
    e.Confirm();
    EXPECT_TRUE(msgs.last().contains("- Resa Concessa")) << msgs.last().toStdString();
    EXPECT_TRUE(e.isVisible());

    const int second = reg::ItemId(e.clbAppezza->itemText(0)) == 2 ? 0 : 1;
    Tick(e.clbAppezza, second, true);
    EXPECT_DOUBLE_EQ(e.superficie(), 2000);
    reg::SetField(var, "QLI_HA_VERBALE", 90);
    reg::SetField(var, "QLI_HA_VERBALE_SUPERO", 0);
    e.Confirm();
    EXPECT_FALSE(e.isVisible());
  }
  ASSERT_TRUE(CustomCommit(var));
  EXPECT_EQ(Count("DISCIPLINARE_VAR", "ACCOUNT = 100"), 1);
  EXPECT_EQ(Value("SELECT APPEZZAMENTI_IDS FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toString(), "0002");
  EXPECT_EQ(Value("SELECT PODERI_IDS FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toString(), "9001");
  EXPECT_DOUBLE_EQ(Value("SELECT SUPERFICIE FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toDouble(), 2000);
  EXPECT_DOUBLE_EQ(Value("SELECT QLI_DIFFERENZA_TOT FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toDouble(), -6);
  EXPECT_EQ(Value("SELECT TIPO_COLTURA FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toInt(), 9001);

  // The list adds the disciplinare's values on the variant's surface.
  var.Close();
  CustomOpenQuery(var);
  ASSERT_EQ(var.RecordCount(), 1);
  EXPECT_DOUBLE_EQ(var.FieldByName("QLI_SEL_NORMALE_TOT").asFloat(), 24);
  EXPECT_DOUBLE_EQ(var.FieldByName("DIFF_QLI_TOT").asFloat(), -6);
  EXPECT_EQ(var.FieldByName("AZ_NOME").asString(), "PROVA");

  // Reopening shows exactly the saved land.
  TfrmDisciplinareVAR again;
  again.show();
  ASSERT_EQ(again.clbAppezza->count(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(again.clbAppezza->Checked(i), reg::ItemId(again.clbAppezza->itemText(i)) == 2) << i;
  EXPECT_TRUE(again.clbLuoghi->Checked(0));
  EXPECT_DOUBLE_EQ(again.superficie(), 2000);
  // Left untouched, it closes without a question and keeps its row as stored.
  msgs.clear();
  again.Cancel();
  EXPECT_FALSE(again.isVisible());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_FALSE(var.modified());
  // Once a value is changed, leaving asks first.
  TfrmDisciplinareVAR changed;
  changed.show();
  Tick(changed.clbAppezza, 0, !changed.clbAppezza->Checked(0));
  msgs.dialogAnswers << plat::mbYes;
  changed.Cancel();
  EXPECT_EQ(msgs.last(), "Vuoi DAVVERO ANNULLARE le modifiche effettuate?");
  EXPECT_DOUBLE_EQ(Value("SELECT SUPERFICIE FROM DISCIPLINARE_VAR WHERE ACCOUNT = 100").toDouble(), 2000);
}

// The variants' list hands its rows to their owner: an edit over another
// user's change is refused with the owner's message and keeps that change; a
// value past its column is refused with nothing written; a deletion after
// another's change is refused too, and then takes exactly its row, nothing of
// account 200.
TEST_F(YieldWindowTest, VariantListWritesOnlyOverWhatItRead) {
  for (const auto& [id, acc] : std::vector<std::pair<int, int>>{{1, 100}, {2, 100}, {3, 200}}) {
    const int o = acc == 100 ? 0 : 50;
    seed::AddVariant(main(), acc, {{"ID", id}, {"AZIENDA", 9001 + o}, {"DISCIPLINARE", 9001 + o},
        {"ANNO_DISCIPLINARE", 2024}, {"TIPO_COLTURA", 9001 + o}, {"LUOGHI_IDS", harvest::Id4(9001 + o)},
        {"PODERI_IDS", harvest::Id4(9001 + o)}, {"APPEZZAMENTI_IDS", "0002"}, {"SUPERFICIE", 2000},
        {"QLI_HA_VERBALE", 90}, {"NOTE", "verbale"}});
  }
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT NOTE || '|' || QLI_HA_VERBALE FROM DISCIPLINARE_VAR WHERE ID = ?", {id})
        .toString();
  };
  const QString of200 = stored(3);
  TfrmMainRaccolta w;
  w.pcRaccolta->setCurrentIndex(1);
  w.show();
  DbQuery& var = data->Q("SQLDisciplinaVAR");
  ASSERT_EQ(var.RecordCount(), 2);
  plat::DbGrid* g = w.dbgDisciplinareVAR;

  harvesttest::ClickCell(g, 0, 1);
  const int edited = var.FieldByName("ID").asInteger(), kept = 3 - edited;
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* e = qobject_cast<TfrmDisciplinareVAR*>(QApplication::activeModalWidget());
    ASSERT_NE(e, nullptr);
    ran = true;
    harvesttest::Type(e->eNote, "rifatto");
    Exec(other, "UPDATE DISCIPLINARE_VAR SET NOTE = 'altro pc' WHERE ID = ?", {edited});
    e->Confirm();
    if (e->isVisible()) {
      ADD_FAILURE() << msgs.texts().join('|').toStdString();
      msgs.dialogAnswers << plat::mbYes;
      e->Cancel();
    }
  });
  harvesttest::DoubleClickCell(g, 0, 1);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(edited), "altro pc|90.0000");

  // A value past its column that reaches the row is refused with nothing written.
  var.Refresh();
  ASSERT_TRUE(var.Locate("ID", kept));
  var.Edit();
  var.FieldByName("QLI_HA_VERBALE").setValue(1e15);
  EXPECT_THROW(var.Post(), plat::ValueRangeError);
  var.Cancel();

  QToolButton* del = w.dbNavDisciplinareVAR->button(plat::DbNavigator::nbDelete);
  var.Refresh();
  ASSERT_TRUE(var.Locate("ID", edited));
  Exec(other, "UPDATE DISCIPLINARE_VAR SET QLI_HA_VERBALE = 80 WHERE ID = ?", {edited});
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(edited), "altro pc|80.0000");

  var.Refresh();
  ASSERT_TRUE(var.Locate("ID", edited));
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM DISCIPLINARE_VAR WHERE ID = ?", {edited}).toInt(), 0);
  EXPECT_EQ(stored(kept), "verbale|90.0000");
  EXPECT_EQ(stored(3), of200);
  EXPECT_EQ(var.RecordCount(), 1);
  other.Disconnect();
}

TEST_F(YieldWindowTest, YearListsHoldTheCurrentYearAndTheNext) {
  TfrmMainRaccolta w;
  const int y = QDate::currentDate().year();
  for (QComboBox* cb : {w.cbAnnoDisc, w.cbAnnoStDisc, w.cbAnnoCHART}) {
    EXPECT_EQ(cb->currentText(), QString::number(y)) << cb->objectName().toStdString();
    EXPECT_EQ(cb->itemText(cb->count() - 1), QString::number(y + 1)) << cb->objectName().toStdString();
    EXPECT_EQ(cb->itemText(0), "2019") << cb->objectName().toStdString();
  }
}

TEST_F(YieldWindowTest, VariantsOfOneDisciplinareShareTheReportPdf) {
  for (int id : {1, 2})
    seed::AddVariant(main(), 100, {{"ID", id}, {"AZIENDA", 9001}, {"DISCIPLINARE", 9001}, {"QLI_HA_VERBALE", 100}});
  QTemporaryDir dir;
  const QString source = dir.filePath("verbale.pdf");
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 verbale");
  }
  const QString cached = getFileNameEPathImgDB(100, "DISCIPLINARE_VAR", 0, 9001, "pdf", "IMG1");
  QFile::remove(cached);
  DbQuery& var = data->Q("SQLDisciplinaVAR");
  CustomOpenQuery(var);
  ASSERT_TRUE(var.Locate("ID", 1));
  {
    TfrmDisciplinareVAR e;
    e.show();
    EXPECT_FALSE(e.btApriPdf->isVisible());
    msgs.files = {source};
    e.Carica();
    EXPECT_TRUE(e.btApriPdf->isVisible());
  }
  if (var.modified()) var.Cancel();
  ASSERT_TRUE(var.Locate("ID", 2));
  TfrmDisciplinareVAR other;
  other.show();
  EXPECT_TRUE(other.btApriPdf->isVisible());
  EXPECT_TRUE(QFile::exists(cached));
  EXPECT_TRUE(stub.hasFile(storageTarget(QFileInfo(cached).fileName().toLower())));
}

TEST_F(YieldWindowTest, YieldChartAndPrints) {
  Exec(main(), "INSERT INTO RACCOLTA (ID, ACCOUNT, DISCIPLINARE, PODERI_IDS, QLI_CONSEGNATI) VALUES (1, 100, 9001, '9001', 70)");
  TfrmMainRaccolta w;
  w.cbAnnoCHART->setCurrentIndex(-1);
  w.ReseSuDisciplinare("CHART");
  EXPECT_EQ(msgs.last(), "Devi inserire l'Anno di Riferimento");
  harvesttest::Choose(w.cbAnnoCHART, "2024");
  w.ReseSuDisciplinare("CHART");
  ASSERT_TRUE(w.dbcRaccolto->chart());
  EXPECT_EQ(ShownChartTitle(w.dbcRaccolto->chart()),
            "RACCOLTA -  Q.LI PRODUCIBILI 60,00 Q.LI PRODOTTI 70,00 Q.LI DELTA 10,00");
  w.tsQliEur->setOn(false);
  EXPECT_EQ(ShownChartTitle(w.dbcRaccolto->chart()), "RACCOLTA -  € PRODUCIBILI 540,00 € PRODOTTI 630,00 € DELTA 90,00");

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
  for (const auto& c : cases) {
    Exec(main(), "UPDATE DISCIPLINARE SET ANNO_DISCIPLINARE = ? WHERE ACCOUNT = 100", {c.discYear});
    const int shownBefore = msgs.texts().size();
    TfrmMainRaccolta w;
    auto* tabs = w.findChild<QTabWidget*>("pcRaccolta");
    auto* page = w.findChild<QWidget*>("tsStatistiche");
    ASSERT_TRUE(tabs && page);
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
  Exec(main(), "UPDATE DISCIPLINARE_RESE_APPO SET NOTE = 'STAMPA PRECEDENTE' WHERE ACCOUNT = 100");
  Exec(main(), "CREATE EXCEPTION E_TEST_APPO 'riga rifiutata'");
  Exec(main(), "CREATE TRIGGER T_TEST_APPO FOR DISCIPLINARE_RESE_APPO BEFORE INSERT AS BEGIN"
               " IF (NEW.ID = 2) THEN EXCEPTION E_TEST_APPO; END");
  w.StampaReseConVAR("APPEZZAMENTO", dir.filePath("seconda.pdf"));
  EXPECT_TRUE(msgs.last().startsWith("Errore nell'Inserimento Appezzamento:\r\n")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("riga rifiutata"));
  EXPECT_TRUE(msgs.last().endsWith("\r\nAppezzamento: PODERE UNO")) << msgs.last().toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("seconda.pdf")));
  EXPECT_EQ(Count("DISCIPLINARE_RESE_APPO", "ACCOUNT = 100 AND NOTE = 'STAMPA PRECEDENTE'"), 2);
}

TEST_F(YieldWindowTest, MaturationEntryListAndChart) {
  TfrmMainRaccolta w;
  msgs.dialogAnswers << plat::mbOK;
  w.Button1->click();
  EXPECT_TRUE(msgs.last().startsWith("Attenzione, ci sono delle informazioni mancanti \r\n- Luogo\r\n"));
  ASSERT_TRUE(Choose(w.cbLuogoMaturazione, "9001-L1"));
  ASSERT_TRUE(Choose(w.cbTipoColturaMaturazione, "9001-VITE PROVA"));
  ASSERT_TRUE(Choose(w.cbVarietaColturaMaturazione, "9001-PROVA N."));
  ASSERT_TRUE(Choose(w.cbTipoValoreMaturazione, "ZUCCHERI"));
  w.eValoreMaturazione->setText("dolce");
  w.Button1->click();
  EXPECT_TRUE(msgs.last().startsWith("Errore  inserimento MATURAZIONE \r\n"));
  EXPECT_EQ(Count("MATURAZIONE"), 0);
  w.eValoreMaturazione->setText("180,5");
  w.Button1->click();
  EXPECT_EQ(w.maturazione().RecordCount(), 1);
  EXPECT_EQ(w.maturazione().FieldByName("NOME_LUOGO").asString(), "L1");
  w.imgRefreshMaturazioneClick();
  ASSERT_TRUE(w.dbcMaturazione->chart());
  EXPECT_EQ(ShownChartTitle(w.dbcMaturazione->chart()),
            "CURVE MATURAZIONE      ANNO " + QString::number(QDate::currentDate().year()) + "   LUOGO L1  ");
  w.cbMalico->setChecked(false);
  w.imgRefreshMaturazioneClick();
  int visible = 0;
  for (QAbstractSeries* s : w.dbcMaturazione->chart()->series()) visible += s->isVisible();
  EXPECT_EQ(visible, 3);
}

// Sugars near 200 and acidity near 7: every ticked curve lies inside the axes it is drawn on.
TEST_F(YieldWindowTest, MaturationChartShowsEveryCurveInsideItsAxes) {
  TfrmMainRaccolta w;
  ASSERT_TRUE(Choose(w.cbLuogoMaturazione, "9001-L1"));
  ASSERT_TRUE(Choose(w.cbTipoColturaMaturazione, "9001-VITE PROVA"));
  ASSERT_TRUE(Choose(w.cbVarietaColturaMaturazione, "9001-PROVA N."));
  for (const auto& [factor, value] : {std::pair{"ZUCCHERI", "180,5"}, {"ACIDITA", "7,5"}}) {
    ASSERT_TRUE(Choose(w.cbTipoValoreMaturazione, factor));
    w.eValoreMaturazione->setText(value);
    w.Button1->click();
  }
  w.imgRefreshMaturazioneClick();
  int shown = 0;
  for (QAbstractSeries* s : w.dbcMaturazione->chart()->series()) {
    auto* line = qobject_cast<QLineSeries*>(s);
    if (!line || !s->isVisible() || line->count() == 0) continue;
    ++shown;
    for (QAbstractAxis* a : s->attachedAxes())
      if (auto* v = qobject_cast<QValueAxis*>(a))
        for (const QPointF& p : line->points()) {
          EXPECT_GE(p.y(), v->min()) << s->name().toStdString();
          EXPECT_LE(p.y(), v->max()) << s->name().toStdString();
          // Not a flat line at the foot of a shared axis.
          EXPECT_GT(p.y() - v->min(), (v->max() - v->min()) / 10) << s->name().toStdString();
        }
  }
  EXPECT_EQ(shown, 2);
}

TEST_F(YieldWindowTest, CopyAsksTheYearAndRefusesLetters) {
  TfrmMainRaccolta w;
  // The list opens on the current year; the disciplinare is of 2024.
  ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
  ASSERT_TRUE(data->Q("SQLDisciplinare").Locate("ID", 9001));
  msgs.dialogAnswers << plat::mbYes;
  msgs.inputs << "2O24";
  w.DuplicaDisciplinare("SELEZIONATO");
  EXPECT_EQ(msgs.last(), "ANNO NON VALIDO 2O24");
  msgs.dialogAnswers << plat::mbYes;
  msgs.inputs << "2025";
  w.DuplicaDisciplinare("SELEZIONATO");
  EXPECT_EQ(Value("SELECT NOME FROM DISCIPLINARE WHERE ACCOUNT = 100 AND ANNO_DISCIPLINARE = 2025").toString(),
            "DOC PROVA 2025");
  EXPECT_EQ(w.cbAnnoDisc->currentText(), "2025");
  msgs.dialogAnswers << plat::mbYes;
  msgs.inputs << "\x1b";
  w.DuplicaDisciplinare("TUTTI");
  EXPECT_EQ(Count("DISCIPLINARE", "ACCOUNT = 100"), 2);
}

}  // namespace

namespace {

// The disciplinare list after its editor closes stays on the row the user
// chose (by mouse or key), so "- Selezionato" copies that one.
TEST_F(YieldWindowTest, AfterTheEditorTheListStaysOnTheRowShown) {
  seed::Add(main(), seed::Disciplinare{.id = 9302, .account = 100, .name = "ZETA", .cropType = 9001, .variety = 9001,
      .year = 2024, .yield = 90, .price = 12, .more = {{"CONSORZIO", "CONS"}, {"DENOMINAZIONE", "DOC"},
      {"RESA_QLI_HA_ANNO1", 45}, {"RESA_QLI_HA_TOTALE", 90}}});
  seed::Add(main(), seed::Disciplinare{.id = 9303, .account = 200, .name = "ZETA", .year = 2024,
      .more = {{"CONSORZIO", "CONS"}}});
  const std::vector<std::pair<const char*, std::function<void(plat::DbGrid*)>>> moves = {
      {"mouse", [](plat::DbGrid* g) { harvesttest::ClickCell(g, 1, 2); }},
      {"keys", [](plat::DbGrid* g) { harvesttest::PressKey(g, Qt::Key_Down); }},
  };
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto consorzio = [&](int id) {
    return testsupport::Scalar(other, "SELECT CONSORZIO FROM DISCIPLINARE WHERE ID = ?", {id}).toString();
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    Exec(main(), "UPDATE DISCIPLINARE SET CONSORZIO = 'CONS' WHERE ID = 9302");
    Exec(main(), "DELETE FROM DISCIPLINARE WHERE ANNO_DISCIPLINARE = 2025");
    TfrmMainRaccolta w;
    w.pcRaccolta->setCurrentIndex(0);
    w.show();
    ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
    DbQuery& q = data->Q("SQLDisciplinare");
    ASSERT_EQ(q.RecordCount(), 2);
    ASSERT_EQ(q.FieldByName("ID").asInteger(), 9001);
    move(w.dbgDisciplinare);
    ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);

    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* e = qobject_cast<TfrmDisciplinare*>(QApplication::activeModalWidget());
      ASSERT_NE(e, nullptr);
      ran = true;
      EXPECT_EQ(e->eDescrizione->text(), "ZETA");
      harvesttest::Type(e->eConsorzio, "NUOVO");
      e->btConferma->click();
    });
    harvesttest::DoubleClickCell(w.dbgDisciplinare, 1, 2);
    ASSERT_TRUE(ran);
    EXPECT_EQ(consorzio(9302), "NUOVO");
    EXPECT_EQ(consorzio(9001), "");
    EXPECT_EQ(consorzio(9303), "CONS");
    EXPECT_EQ(q.FieldByName("ID").asInteger(), 9302);
    EXPECT_EQ(w.dbgDisciplinare->currentIndex().row(), 1);

    msgs.dialogAnswers << plat::mbYes;
    msgs.inputs << "2025";
    w.DuplicaDisciplinare("SELEZIONATO");
    EXPECT_EQ(testsupport::Scalar(other, "SELECT LIST(NOME) FROM DISCIPLINARE WHERE ANNO_DISCIPLINARE = 2025").toString(),
              "ZETA 2025");
  }
  other.Disconnect();
}

// The editor's row and the list's deletion go to the disciplinari's owner:
// another user's change since the list read the row is kept, the save or the
// deletion refused with the owner's message; a yield its column cannot hold
// keeps the editor open with nothing written; a deletion takes exactly its
// row, and nothing of account 200.
TEST_F(YieldWindowTest, DisciplinareWritesOnlyOverWhatTheListRead) {
  seed::Add(main(), seed::Disciplinare{.id = 9302, .account = 100, .name = "ZETA", .cropType = 9001, .variety = 9001,
      .year = 2024, .yield = 90, .price = 12, .more = {{"CONSORZIO", "CONS"}, {"DENOMINAZIONE", "DOC"},
      {"RESA_QLI_HA_ANNO1", 45}, {"RESA_QLI_HA_TOTALE", 90}}});
  seed::Add(main(), seed::Disciplinare{.id = 9303, .account = 200, .name = "ZETA", .year = 2024,
      .more = {{"CONSORZIO", "CONS"}}});
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto stored = [&](int id) {
    return testsupport::Scalar(other,
                               "SELECT COALESCE(CONSORZIO, '') || '|' || COALESCE(RESA_QLI_HA_ANNO, '') FROM DISCIPLINARE"
                               " WHERE ID = ?",
                               {id})
        .toString();
  };
  const QString first = stored(9001), of200 = stored(9303);
  TfrmMainRaccolta w;
  w.pcRaccolta->setCurrentIndex(0);
  w.show();
  ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
  DbQuery& q = data->Q("SQLDisciplinare");
  ASSERT_EQ(q.RecordCount(), 2);
  auto edit = [&](const std::function<void(TfrmDisciplinare*)>& inEditor) {
    harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
    ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* e = qobject_cast<TfrmDisciplinare*>(QApplication::activeModalWidget());
      ASSERT_NE(e, nullptr);
      ran = true;
      inEditor(e);
    });
    harvesttest::DoubleClickCell(w.dbgDisciplinare, 1, 2);
    ASSERT_TRUE(ran);
  };

  // The editor's edits and steps stay inside the column; a value past it,
  // should one reach the row, is refused by the owner with nothing written.
  harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
  ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
  q.Edit();
  q.FieldByName("RESA_QLI_HA_ANNO").setValue(1e15);
  EXPECT_THROW(q.Post(), plat::ValueRangeError);
  q.Cancel();
  EXPECT_EQ(stored(9302), "CONS|90.0000");

  edit([&](TfrmDisciplinare* e) {
    harvesttest::Type(e->eConsorzio, "NUOVO");
    Exec(other, "UPDATE DISCIPLINARE SET CONSORZIO = 'ALTRO' WHERE ID = 9302");
    e->btConferma->click();
  });
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(9302), "ALTRO|90.0000");

  Exec(other, "UPDATE DISCIPLINARE SET RESA_QLI_HA_ANNO = 80 WHERE ID = 9302");
  QToolButton* del = w.dbNavDisciplinare->button(plat::DbNavigator::nbDelete);
  harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
  ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_TRUE(msgs.last().contains(plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting)))
      << msgs.last().toStdString();
  EXPECT_EQ(stored(9302), "ALTRO|80.0000");

  q.Refresh();
  harvesttest::ClickCell(w.dbgDisciplinare, 1, 2);
  ASSERT_EQ(q.FieldByName("ID").asInteger(), 9302);
  msgs.dialogAnswers << plat::mbYes;
  del->click();
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM DISCIPLINARE WHERE ID = 9302").toInt(), 0);
  EXPECT_EQ(stored(9001), first);
  EXPECT_EQ(stored(9303), of200);
  other.Disconnect();
}

}  // namespace

// A value or note typed in the maturation grid is written when posted and
// dropped when cancelled; the other columns and account 200 stay as they are.
TEST_F(YieldWindowTest, MaturationGridCorrectionsArePostedOrCancelled) {
  const QDate d = QDate::currentDate();
  for (const auto& [id, acc, fattore, valore, note] :
       std::vector<std::tuple<int, int, const char*, double, const char*>>{
           {1, 100, "ACIDITA", 7.5, "vasca 1"}, {2, 100, "ZUCCHERI", 180, ""}, {3, 200, "ACIDITA", 7.5, "vasca 1"}}) {
    const int o = acc == 100 ? 0 : 50;
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA,"
         " NOTE) VALUES (?, ?, ?, ?, 'meq/l', ?, ?, ?, ?, ?)",
         {id, acc, d, fattore, valore, 9001 + o, 9001 + o, 9001 + o, *note ? QVariant(note) : QVariant()});
  }
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT VALORE || '|' || COALESCE(NOTE, '') || '|' || UM FROM MATURAZIONE WHERE ID = ?",
                               {id})
        .toString();
  };
  const QString first = stored(1), second = stored(2), of200 = stored(3);

  TfrmMainRaccolta w;
  plat::DbGrid* g = w.dbgMaturazione;
  for (int i = 0; i < w.pcRaccolta->count(); ++i)
    if (w.pcRaccolta->widget(i)->isAncestorOf(g)) w.pcRaccolta->setCurrentIndex(i);
  w.show();
  ASSERT_TRUE(g->isVisible());
  DbQuery& q = w.maturazione();
  ASSERT_EQ(q.RecordCount(), 2);
  auto col = [&](const QString& f) { return g->columnByField(f).index(); };
  auto type = [&](int row, const QString& field, const QString& text) {
    g->selectionModel()->setCurrentIndex(g->model()->index(row, col(field)), QItemSelectionModel::ClearAndSelect);
    harvesttest::PressKey(g, Qt::Key_F2);
    auto* e = g->viewport()->findChild<QLineEdit*>();
    if (!e) return false;
    harvesttest::Type(e, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
    QCoreApplication::processEvents();  // the view commits a closed editor from its queue
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
  };
  QToolButton* post = w.dbNavMaturazione->button(plat::DbNavigator::nbPost);
  QToolButton* cancel = w.dbNavMaturazione->button(plat::DbNavigator::nbCancel);

  // The date and unit columns open no editor.
  for (const char* f : {"DATA_PRELIEVO", "UM"}) EXPECT_FALSE(type(0, f, "x")) << f;
  EXPECT_FALSE(post->isEnabled());

  // A letter in the value is refused; nothing waits to be posted.
  ASSERT_TRUE(type(0, "VALORE", "acido"));
  EXPECT_EQ(msgs.last(), "Valore non numerico: acido");
  EXPECT_FALSE(post->isEnabled());

  ASSERT_TRUE(type(0, "VALORE", "8,25"));
  ASSERT_TRUE(post->isEnabled());
  EXPECT_EQ(stored(1), first);  // typed, not yet written
  post->click();
  EXPECT_EQ(stored(1), "8.2500|vasca 1|meq/l");
  EXPECT_EQ(stored(2), second);
  EXPECT_EQ(stored(3), of200);

  ASSERT_TRUE(type(1, "NOTE", "da rifare"));
  EXPECT_EQ(g->model()->index(1, col("NOTE")).data().toString(), "da rifare");
  cancel->click();
  EXPECT_EQ(g->model()->index(1, col("NOTE")).data().toString(), "");
  EXPECT_FALSE(post->isEnabled());
  EXPECT_EQ(stored(2), second);

  // Moving to another row writes the pending note.
  ASSERT_TRUE(type(1, "NOTE", "ripetere"));
  g->selectionModel()->setCurrentIndex(g->model()->index(0, col("NOTE")), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(stored(2), "180.0000|ripetere|meq/l");
  EXPECT_EQ(stored(1), "8.2500|vasca 1|meq/l");
  EXPECT_EQ(stored(3), of200);
}

// The grid's writes go to the samples' owner: a value its column cannot hold
// is refused with nothing written; another user's change since the grid read
// the row is kept, the save or deletion refused with the owner's message; a
// deletion takes exactly its row and nothing of account 200.
TEST_F(YieldWindowTest, MaturationGridWritesOnlyWhatItRead) {
  const QDate d = QDate::currentDate();
  for (const auto& [id, acc, fattore] : std::vector<std::tuple<int, int, const char*>>{
           {1, 100, "ACIDITA"}, {2, 100, "ZUCCHERI"}, {3, 200, "ACIDITA"}}) {
    const int o = acc == 100 ? 0 : 50;
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA)"
         " VALUES (?, ?, ?, ?, 'meq/l', 7.5, ?, ?, ?)",
         {id, acc, d, fattore, 9001 + o, 9001 + o, 9001 + o});
  }
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT VALORE || '|' || COALESCE(NOTE, '') FROM MATURAZIONE WHERE ID = ?", {id})
        .toString();
  };
  const QString of200 = stored(3);

  TfrmMainRaccolta w;
  plat::DbGrid* g = w.dbgMaturazione;
  for (int i = 0; i < w.pcRaccolta->count(); ++i)
    if (w.pcRaccolta->widget(i)->isAncestorOf(g)) w.pcRaccolta->setCurrentIndex(i);
  w.show();
  DbQuery& q = w.maturazione();
  ASSERT_EQ(q.RecordCount(), 2);
  auto col = [&](const QString& f) { return g->columnByField(f).index(); };
  auto select = [&](int row) {
    g->selectionModel()->setCurrentIndex(g->model()->index(row, col("VALORE")), QItemSelectionModel::ClearAndSelect);
  };
  auto type = [&](int row, const QString& text) {
    select(row);
    harvesttest::PressKey(g, Qt::Key_F2);
    auto* e = g->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(e);
    harvesttest::Type(e, text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e, &enter);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  auto button = [&](plat::DbNavigator::Btn b) { return w.dbNavMaturazione->button(b); };

  // Sixteen digits before the decimal point: more than the column holds.
  type(0, "1234567890123456");
  msgs.clear();
  if (button(plat::DbNavigator::nbPost)->isEnabled()) button(plat::DbNavigator::nbPost)->click();
  EXPECT_TRUE(msgs.last().contains("nulla è stato salvato")) << msgs.last().toStdString();
  EXPECT_EQ(stored(1), "7.5000|");
  if (button(plat::DbNavigator::nbCancel)->isEnabled()) button(plat::DbNavigator::nbCancel)->click();

  type(0, "9");
  Exec(other, "UPDATE MATURAZIONE SET VALORE = 7.75 WHERE ID = 1");
  button(plat::DbNavigator::nbPost)->click();
  EXPECT_EQ(msgs.last().toStdString(),
            plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Saving).toStdString());
  EXPECT_EQ(stored(1), "7.7500|");
  button(plat::DbNavigator::nbCancel)->click();

  Exec(other, "UPDATE MATURAZIONE SET NOTE = 'altro pc' WHERE ID = 2");
  select(1);
  msgs.dialogAnswers << plat::mbYes;
  button(plat::DbNavigator::nbDelete)->click();
  EXPECT_EQ(msgs.last().toStdString(),
            plat::RowChanged::Text(plat::RowChanged::Changed, plat::RowChanged::Deleting).toStdString());
  EXPECT_EQ(stored(2), "7.5000|altro pc");

  button(plat::DbNavigator::nbRefresh)->click();
  select(1);
  msgs.dialogAnswers << plat::mbYes;
  button(plat::DbNavigator::nbDelete)->click();
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM MATURAZIONE WHERE ID = 2").toInt(), 0);
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(stored(1), "7.7500|");
  EXPECT_EQ(stored(3), of200);
  other.Disconnect();
}

// A plot without a planting year has no age: the synthetic check leaves it out
// of the surfaces and quintals instead of counting it at full yield.
TEST_F(YieldWindowTest, SyntheticCheckLeavesOutAPlotWithoutPlantingYear) {
  Plot(3, 4000, QVariant());
  QTemporaryDir dir;
  TfrmMainRaccolta w;
  ASSERT_TRUE(Choose(w.cbAnnoDisc, "2024"));
  w.ReseSintetico("NORMALE", dir.filePath("sint.pdf"));
  EXPECT_TRUE(QFile::exists(dir.filePath("sint.pdf")));
  plat::DbConnection other("altro-pc");
  testsupport::ConnectLocal(other, mainPath);
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM RESE WHERE ACCOUNT = 100").toInt(), 1);
  EXPECT_EQ(testsupport::Scalar(other,
                                "SELECT CAST(MQ_RESA100 AS INTEGER) || '|' || CAST(MQ_TOTALI AS INTEGER) || '|' ||"
                                " CAST(QLI_RESA100_BASE AS INTEGER) FROM RESE WHERE ACCOUNT = 100")
                .toString(),
            "5000|5000|50");
}

// The maturation tab, first clicked, draws this year's curves with its filters on top.
TEST_F(YieldWindowTest, MaturationTabDrawsThisYearsCurvesWhenFirstClicked) {
  const QDate d(QDate::currentDate().year(), 6, 15);
  for (const auto& [id, fattore, giorni, valore] : std::vector<std::tuple<int, const char*, int, double>>{
           {1, "ACIDITA", 0, 9}, {2, "ACIDITA", 7, 12}, {3, "ZUCCHERI", 0, 180}, {4, "ZUCCHERI", 7, 150}}) {
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA)"
         " VALUES (?, 100, ?, ?, 'g/l', ?, 9001, 9001, 9001)",
         {id, d.addDays(-giorni), fattore, valore});
  }
  TfrmMainRaccolta w;
  w.resize(1300, 800);
  w.show();
  QCoreApplication::processEvents();
  auto* page = w.findChild<QWidget*>("tsCurve");
  ASSERT_NE(page, nullptr);
  testsupport::ClickTab(w.findChild<QTabWidget*>("pcRaccolta"), page);
  EXPECT_EQ(testsupport::PointsInView(w.dbcMaturazione), 4);  // both curves, each point inside its axes
  EXPECT_LE(testsupport::GapBetween(w.findChild<QWidget*>("label_m1"), w.cbLuogoMaturazione), 12);
  EXPECT_LT(testsupport::TopOnPage(w.cbLuogoMaturazione, page), 80);
  EXPECT_GT(w.dbcMaturazione->height(), page->height() / 2);
  // The labels as painted: whole, the dates inside the chart, at this size, at the
  // window's narrowest and at its smallest (a resize below it stops at it), which
  // fits a 1600x1000 screen.
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  for (const QSize asked : {QSize(0, w.height()), QSize(0, 0), w.size()}) {
    w.resize(asked);
    QCoreApplication::processEvents();
    const QSize size = w.size();
    EXPECT_TRUE(size.width() <= 1600 && size.height() <= 1000) << size.width() << "x" << size.height();
    if (!keep.isEmpty()) w.grab().save(keep + QString("/raccolta-curve-%1x%2.png").arg(size.width()).arg(size.height()));
    const QRectF frame = w.dbcMaturazione->chart()->sceneBoundingRect();
    int dates = 0;
    for (QGraphicsItem* item : w.dbcMaturazione->scene()->items()) {
      auto* text = dynamic_cast<QGraphicsTextItem*>(item);
      if (!text || !text->isVisible()) continue;
      const QString shown = text->toPlainText();
      EXPECT_FALSE(shown.contains(QChar(0x2026)) || shown.contains("..."))
          << size.width() << " " << shown.toStdString();
      if (!shown.contains(QRegularExpression("^\\d\\d/"))) continue;
      ++dates;
      EXPECT_TRUE(shown.contains(QRegularExpression("^\\d\\d/\\d\\d$"))) << shown.toStdString();
      EXPECT_TRUE(frame.contains(text->sceneBoundingRect())) << shown.toStdString();
    }
    EXPECT_GE(dates, 2) << size.width();
  }
}

// The curves of acids (meq/l) and sugars (g/l) lie far apart: the value axis
// spans both, so that no curve is drawn off the chart.
TEST_F(YieldWindowTest, MaturationChartShowsEveryCurveWithinItsAxis) {
  // Samples inside the year the chart shows, whatever the day (1 January too).
  const QDate d(QDate::currentDate().year(), 6, 15);
  for (const auto& [id, fattore, giorni, valore] : std::vector<std::tuple<int, const char*, int, double>>{
           {1, "ACIDITA", 0, 120}, {2, "ACIDITA", 1, 95}, {3, "ZUCCHERI", 0, 180}, {4, "ZUCCHERI", 1, 210}}) {
    Exec(main(),
         "INSERT INTO MATURAZIONE (ID, ACCOUNT, DATA_PRELIEVO, FATTORE, UM, VALORE, LUOGO, TIPO_COLTURA, VARIETA_COLTURA)"
         " VALUES (?, 100, ?, ?, 'g/l', ?, 9001, 9001, 9001)",
         {id, d.addDays(-giorni), fattore, valore});
  }
  TfrmMainRaccolta w;
  w.imgRefreshMaturazioneClick();
  QChart* chart = w.dbcMaturazione->chart();
  ASSERT_TRUE(chart);
  // Each curve inside the value axis it is drawn on.
  int seen = 0;
  for (QAbstractSeries* s : chart->series()) {
    auto* line = qobject_cast<QLineSeries*>(s);
    if (!line || !line->isVisible() || line->count() == 0) continue;
    auto* y = qobject_cast<QValueAxis*>(line->attachedAxes().value(1));
    ASSERT_TRUE(y) << line->name().toStdString();
    for (const QPointF& p : line->points()) {
      EXPECT_LE(y->min(), p.y()) << line->name().toStdString();
      EXPECT_GE(y->max(), p.y()) << line->name().toStdString();
      ++seen;
    }
  }
  EXPECT_EQ(seen, 4);
}
