// The land browser's statistics tab and prints over two accounts.
#include "MainMenuTerreniFixture.h"
#include "SeedRows.h"

using namespace main_menu_terreni_test;

namespace {

// The statistics tab and the prints over the two accounts of the fixture.
class TerreniStatsTest : public TerreniTest {
 protected:
  void SetUp() override {
    TerreniTest::SetUp();
    workDir = QDir::currentPath();
    view = child<QChartView>("dbcStatistiche");
  }
  void TearDown() override {
    QDir::setCurrent(workDir);
    TerreniTest::TearDown();
  }
  void toStats() { child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsStatistiche")); }
  QList<QPair<QString, double>> bars() {
    QList<QPair<QString, double>> out;
    // A bar per category, whichever set (colour) and series (axis) draws it.
    auto* x = qobject_cast<QBarCategoryAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
    if (!x) return out;
    for (int i = 0; i < x->count(); ++i) {
      double v = 0;
      for (QAbstractSeries* series : view->chart()->series())
        if (auto* s = qobject_cast<QAbstractBarSeries*>(series))
          for (const QBarSet* set : s->barSets()) v += i < set->count() ? set->at(i) : 0;
      out.append({name(x->categories().value(i)), v});
    }
    return out;
  }
  // A category without the value a short bar writes beside it: "N. filari (5)".
  static QString name(const QString& category) {
    return QString(category).remove(QRegularExpression(" \\([0-9.]+\\)$"));
  }
  static QList<QPair<QString, double>> global(const QList<double>& v) {
    const QStringList names = {"Catastale m²", "Coltivata m²", "N. filari", "Filari m",
                               "N. piante",    "N. testate",   "N. pali",   "N. tondini"};
    QList<QPair<QString, double>> out;
    for (int i = 0; i < names.size(); ++i) out.append({names[i], v.value(i)});
    return out;
  }
  QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  QString workDir;
  QChartView* view = nullptr;
};

TEST_F(TerreniStatsTest, GlobalChartFollowsTheCombos) {
  toStats();
  EXPECT_TRUE(w->fgChart);
  // The first showing draws the global chart; a click draws it again.
  EXPECT_TRUE(child<QRadioButton>("rbGlobale")->isChecked());
  child<QRadioButton>("rbGlobale")->click();
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(child<QWidget>("pnlFiltri")->isHidden());
  EXPECT_EQ(bars(), global({5000, 3500, 5, 600, 60, 0, 0, 0}));
  // As drawn: two lines, and the runs of spaces between the filters kept.
  EXPECT_EQ(ShownChartTitle(view->chart()),
            "RIEPILOGO TERRENI\n   LUOGO :   TUTTI   AZIENDE :   TUTTE   PODERE :   TUTTI   APPEZZAMENTO :   TUTTI"
            "   COLTURA :   TUTTE");
  // A plot: its surfaces, its rows; the land lists are not filtered.
  combo("cbFilterByAppezzamento")->setKeyValue(11);
  EXPECT_EQ(bars(), global({1500, 1000, 2, 300, 30, 0, 0, 0}));
  EXPECT_TRUE(ShownChartTitle(view->chart()).contains("   APPEZZAMENTO :   APZ11"));
  EXPECT_FALSE(Q("SQLSubfilare").filtered());
  // A crop and a company.
  child<QToolButton>("imgResetFiltro")->click();
  EXPECT_EQ(bars(), global({5000, 3500, 5, 600, 60, 0, 0, 0}));
  combo("cbColtura")->setKeyValue(10);
  combo("cbFilterByAzienda")->setKeyValue(1);
  EXPECT_EQ(bars(), global({2500, 1500, 3, 400, 40, 0, 0, 0}));
}

// Surfaces of thousands of m² beside a handful of rows: every bar still stands
// clear of the axis, the surfaces read on the left and the counts on the right.
TEST_F(TerreniStatsTest, EveryGlobalBarIsTallEnoughToSee) {
  w->resize(1100, 710);
  QCoreApplication::processEvents();
  testsupport::ClickTab(child<QTabWidget>("pgArchivi"), child<QWidget>("tsStatistiche"));
  ASSERT_TRUE(view->isVisible());
  QChart* ch = view->chart();
  QMap<QString, double> heights;
  QMap<QString, Qt::Alignment> side;
  for (QAbstractSeries* series : ch->series()) {
    auto* s = qobject_cast<QAbstractBarSeries*>(series);
    ASSERT_NE(s, nullptr);
    const auto* x = qobject_cast<QBarCategoryAxis*>(ch->axes(Qt::Horizontal).value(0));
    for (int i = 0; i < x->count(); ++i) {
      double v = 0;
      for (const QBarSet* set : s->barSets()) v += i < set->count() ? set->at(i) : 0;
      if (v == 0) continue;
      heights[name(x->at(i))] = ch->mapToPosition({double(i), 0}, s).y() - ch->mapToPosition({double(i), v}, s).y();
      for (QAbstractAxis* a : s->attachedAxes())
        if (a->orientation() == Qt::Vertical) side[name(x->at(i))] = a->alignment();
    }
  }
  EXPECT_EQ(heights.keys(), (QStringList{"Catastale m²", "Coltivata m²", "Filari m", "N. filari", "N. piante"}));
  for (auto it = heights.cbegin(); it != heights.cend(); ++it)
    EXPECT_GE(it.value(), 2) << it.key().toStdString();  // 5 rows beside 5000 m² had a third of a pixel
  EXPECT_EQ(side.value("Catastale m²"), Qt::AlignLeft);
  EXPECT_EQ(side.value("Coltivata m²"), Qt::AlignLeft);
  EXPECT_EQ(side.value("N. filari"), Qt::AlignRight);
  EXPECT_EQ(side.value("N. piante"), Qt::AlignRight);
  // Each axis says what it measures; the 5 rows, a bar too short to hold its
  // value, say it beside their name and draw no label over the plot.
  QMap<int, QString> titles;
  for (QAbstractAxis* a : ch->axes(Qt::Vertical)) titles[int(a->alignment())] = a->titleText();
  EXPECT_EQ(titles.value(Qt::AlignLeft), "Superfici (m²)");
  EXPECT_EQ(titles.value(Qt::AlignRight), "Filari: numero e metri");
  auto* categories = qobject_cast<QBarCategoryAxis*>(ch->axes(Qt::Horizontal).value(0));
  EXPECT_TRUE(categories->categories().contains("N. filari (5)")) << categories->categories().join('|').toStdString();
  EXPECT_TRUE(categories->categories().contains("Catastale m²"));
  for (QAbstractSeries* series : ch->series())
    for (QBarSet* set : qobject_cast<QAbstractBarSeries*>(series)->barSets())
      if (set->label() == "N. filari") { EXPECT_EQ(set->labelColor().alpha(), 0); }
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  if (!keep.isEmpty()) w->grab().save(keep + "/terreni-globale.png");
}

// A person clicking the tab sees the global chart at once, its bars in view,
// the radios on top and each filter caption just above its combo; shown
// again, the page keeps the statistic chosen last.
TEST_F(TerreniStatsTest, TheTabClickedFirstDrawsTheGlobalChart) {
  seed::AddChart(main(), 200, {{"ID", 1}, {"NOMECH", "ALTRO"}, {"LEVELCH", 7}, {"DATA_INIZIO", QDate::currentDate()}});
  w->resize(1100, 710);
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->isHidden());
  auto* tabs = child<QTabWidget>("pgArchivi");
  auto* page = child<QWidget>("tsStatistiche");
  testsupport::ClickTab(tabs, page);
  ASSERT_TRUE(view->isVisible());
  EXPECT_TRUE(child<QRadioButton>("rbGlobale")->isChecked());
  EXPECT_EQ(bars(), global({5000, 3500, 5, 600, 60, 0, 0, 0}));
  EXPECT_EQ(testsupport::BarsInView(view), 5);
  EXPECT_LT(child<QRadioButton>("rbGlobale")->mapTo(page, QPoint(0, 0)).y(), 60);
  const QList<QPair<const char*, const char*>> captions = {{"lbLuogo", "cbFilterByLuogo"},
                                                           {"lbAzienda", "cbFilterByAzienda"},
                                                           {"lbPodere", "cbFilterByPodere"},
                                                           {"lbAppezzamento", "cbFilterByAppezzamento"},
                                                           {"lbColtura", "cbColtura"}};
  for (const auto& [label, field] : captions) {
    ASSERT_TRUE(child<QWidget>(field)->isVisible()) << field;
    EXPECT_LE(testsupport::CaptionGap(child<QWidget>(label), child<QWidget>(field)), 8) << label;
  }
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 200 AND NOMECH = 'ALTRO' AND LEVELCH = 7")
                .toInt(), 1);
  child<QRadioButton>("rbSuperfici")->click();
  testsupport::ClickTab(tabs, child<QWidget>("tsPodere"));
  testsupport::ClickTab(tabs, page);
  EXPECT_TRUE(child<QRadioButton>("rbSuperfici")->isChecked());
  EXPECT_EQ(ShownChartTitle(view->chart()), "RIEPILOGO SUPERFICI MQ");
  EXPECT_TRUE(child<QWidget>("pnlFiltri")->isHidden());
}

TEST_F(TerreniStatsTest, AnAccountWithoutPlotsHasEightZeroBars) {
  EXPECT_EQ(terreni::GlobalBars(300, {}).size(), 8);
  for (const ChartBar& b : terreni::GlobalBars(300, {})) EXPECT_EQ(b.value, 0) << b.label.toStdString();
  EXPECT_EQ(terreni::GlobalBars(300, {}).last().prog, 8);
}

TEST_F(TerreniStatsTest, EstateChartsHideTheFiltersAndLeavingShowsThem) {
  toStats();
  child<QRadioButton>("rbSuperfici")->click();
  EXPECT_TRUE(child<QWidget>("pnlFiltri")->isHidden());
  EXPECT_EQ(bars(), (QList<QPair<QString, double>>{{"P1", 1000}, {"P2", 2000}, {"P3", 500}}));
  EXPECT_EQ(ShownChartTitle(view->chart()), "RIEPILOGO SUPERFICI MQ");
  child<QRadioButton>("rbFilari")->click();
  EXPECT_EQ(bars(), (QList<QPair<QString, double>>{{"P1", 300}, {"P2", 200}, {"P3", 100}}));
  child<QTabWidget>("pgArchivi")->setCurrentWidget(child<QWidget>("tsPodere"));
  EXPECT_FALSE(w->fgChart);
  EXPECT_FALSE(child<QWidget>("pnlFiltri")->isHidden());
  EXPECT_FALSE(child<QWidget>("imgStampa")->isHidden());
}

TEST_F(TerreniStatsTest, SurfacesListPrintsPlotsAboveTenSquareMetresWithAVariety) {
  for (int account : {100, 200}) {
    const int b = account == 100 ? 0 : 50;
    seed::Add(main(), seed::Variety{.id = 800 + b, .account = account, .name = account == 100 ? "NEBBIOLO" : "ALTRO_ACCOUNT",
                                    .cropType = 10 + b});
    Exec(main(), "UPDATE APPEZZAMENTO SET VARIETA_COLTURA = ? WHERE ACCOUNT = ? AND ID IN (?, ?)",
         {800 + b, account, 11 + b, 13 + b});
  }
  Exec(main(), "UPDATE APPEZZAMENTO SET SUPERFICIE_VITATA = 10 WHERE ID = 13");
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  const QString pdf = dir.filePath("superfici_f12.pdf");
  w->IncidenzaHA2Click(pdf);
  ASSERT_TRUE(QFile::exists(pdf));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("Riepilogo Superfici"));
  EXPECT_TRUE(text.contains("APZ11"));
  EXPECT_TRUE(text.contains("NEBBIOLO"));
  EXPECT_FALSE(text.contains("APZ13"));  // 10 m2
  EXPECT_FALSE(text.contains("APZ12"));  // no variety
  EXPECT_FALSE(text.contains("ALTRO_ACCOUNT"));
  // It ran in the report module's query and report.
  plat::DbQuery& q = MDBReport->Q("SQLSuperfici");
  QStringList printed;
  for (q.First(); !q.Eof(); q.Next())
    printed << q.FieldByName("NOME_APZ").asString() + " " + q.FieldByName("NOME_VARIETA").asString();
  EXPECT_EQ(printed, QStringList({"APZ11 NEBBIOLO"}));
  EXPECT_EQ(MDBReport->report("ppSuperfici").Pipelines().value("dbpSuperfici"), &q);
  EXPECT_EQ(TemplateFilename, "Superfici.rtm");
  // The olive plot has no variety: nothing to print.
  combo("cbColtura")->setKeyValue(11);
  QFile::remove(pdf);
  w->IncidenzaHA2Click(pdf);
  EXPECT_EQ(msgs.last(), "Nessun Record");
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TerreniStatsTest, SurfacesByMunicipalityOfTheAccount) {
  for (int account : {100, 200}) {
    const int b = account == 100 ? 0 : 50;
    Exec(main(), "UPDATE APPEZZAMENTO SET LOCALITA = 'ALBA' WHERE ACCOUNT = ? AND ID IN (?, ?)",
         {account, 11 + b, 12 + b});
    Exec(main(), "UPDATE APPEZZAMENTO SET LOCALITA = 'BRA' WHERE ACCOUNT = ? AND ID = ?", {account, 13 + b});
  }
  w->SuperficieAziendaleperComune1Click();
  const QString text = child<QPlainTextEdit>("mmRAppezza")->toPlainText().remove('\r');
  EXPECT_TRUE(text.startsWith("SUP.CE AZIENDALE PER COMUNE   \n   \nA1\n")) << text.toStdString();
  EXPECT_TRUE(text.contains(" ALBA\n Catastale : 1.500\n Coltivata : 1.000\n\n BRA\n Catastale : 1.000\n"));
  EXPECT_TRUE(text.contains("TOTALI AZIENDA  \n Catastale : 2.500\n Coltivata : 1.500\n"));
  EXPECT_TRUE(text.endsWith("TOTALI AZIENDE  \n Catastale :  5.000\n Coltivata :  3.500"));
}

}  // namespace
