// The tour of the whole program on the demonstration installation: the
// demonstration's data, every module with all its tabs, every list's first
// row, every menu entry, and the field work grids' widths.
#include <QChartView>
#include <QLabel>
#include <QXYSeries>

#include "Meteo.h"
#include "QdcEsporta.h"
#include "TourFixture.h"

using namespace tour_test;

namespace {

// The demonstration's clockings belong to its operator and its contractor:
// "Importa Ore da APP" turns them into hours and work days.
TEST_F(Tour, TheDemonstrationClockingsAreImported) {
  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  struct Case {
    TfrmAttendance* w;
    const char* done;
  };
  const Case cases[] = {{&emp, "Importazione ORE OPERATORI completata\r\nGestite 4 Entrate/Uscite."},
                        {&terz, "Importazione ORE TERZISTI completata\r\nGestite 2 Entrate/Uscite."}};
  for (const Case& c : cases) {
    // The clockings are of the last two days, whatever the month.
    c.w->findChild<QDateEdit*>("dtpDaData")->setDate(QDate::currentDate().addDays(-3));
    c.w->findChild<QDateEdit*>("dtpAData")->setDate(QDate::currentDate());
    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    c.w->findChild<QPushButton*>("Button1")->click();
    EXPECT_EQ(msgs.last().toStdString(), c.done);
  }
}

// The demonstration season as the harvest window shows it: the app's harvest
// weights, the system alert types, variants whose stored difference is the one
// their own figures give, and maturation units as the entry writes them.
TEST_F(Tour, TheDemonstrationSeasonIsCompleteForTheHarvest) {
  TfrmMainRaccolta w;
  plat::DbQuery& qta = MDBData->Q("SQLQta");
  int active = 0, cancelled = 0;
  for (qta.First(); !qta.Eof(); qta.Next()) {
    if (qta.FieldByName("TIPO_EVENTO").asInteger() != 905) continue;
    EXPECT_GT(qta.FieldByName("QUANTITA").asFloat(), 0);
    (qta.FieldByName("DATA_ELIMINAZIONE").isNull() ? active : cancelled)++;
  }
  EXPECT_GE(active, 2);
  EXPECT_GE(cancelled, 1);

  EXPECT_EQ(accsql::Scalar("SELECT COUNT(*) FROM TIPO_ALERT WHERE ACCOUNT = :ACCOUNT AND ID IN (900, 901)").toInt(), 2);

  const auto variants = accsql::Rows(
      "SELECT v.ID, v.SUPERFICIE, v.QLI_HA_VERBALE, v.QLI_HA_VERBALE_SUPERO, v.QLI_DIFFERENZA_TOT,"
      " d.RESA_QLI_HA_TOTALE, d.EURO_AVG_QLE_HA, d.EURO_QLE, d.EURO_QLE_SUPERO"
      " FROM DISCIPLINARE_VAR v JOIN DISCIPLINARE d ON d.ID = v.DISCIPLINARE AND d.ACCOUNT = :ACCOUNT"
      " WHERE v.ACCOUNT = :ACCOUNT");
  ASSERT_FALSE(variants.empty());
  for (const accsql::Row& r : variants) {
    harvest::VarInput in;
    in.totale = r["RESA_QLI_HA_TOTALE"].toDouble();
    in.avgEuro = r["EURO_AVG_QLE_HA"].toDouble();
    in.euroBase = r["EURO_QLE"].toDouble();
    in.euroSupero = r["EURO_QLE_SUPERO"].toDouble();
    in.superficie = r["SUPERFICIE"].toDouble();
    in.concessaBase = r["QLI_HA_VERBALE"].toDouble();
    in.concessaSupero = r["QLI_HA_VERBALE_SUPERO"].toDouble();
    EXPECT_NEAR(r["QLI_DIFFERENZA_TOT"].toDouble(), harvest::CalcolaVariazione(in).diffQliSel, 0.001) << r["ID"].toInt();
  }

  // A sampling day of the season, so that the list holds its year.
  w.dtpDataMaturazione->setDate(QDate::currentDate().addDays(-89));
  w.filtraMaturazione();
  plat::DbQuery& mat = w.maturazione();
  QSet<QString> factors;
  for (mat.First(); !mat.Eof(); mat.Next()) {
    const QString f = mat.FieldByName("FATTORE").asString();
    factors << f;
    EXPECT_EQ(mat.FieldByName("UM").asString(), f == "ZUCCHERI" ? "g/l" : "meq/l") << f.toStdString();
  }
  EXPECT_EQ(factors, (QSet<QString>{"ZUCCHERI", "ACIDITA", "MALICO", "TARTARICO"}));
}

// Account 200 holds rows of every kind account 100 holds, and each kind
// carries the mark in a text, so that the tour below would see one shown.
TEST_F(Tour, TheSecondAccountHoldsMarkedRowsOfEveryKindOfTheFirst) {
  QSqlDatabase db = MDBData->FDConnection.db();
  // The station's series are named uniquely over the database: account 100's alone.
  // The app's users and their access stay account 100's: a copy would let them into account 200.
  // DISCIPLINARE_RESE_APPO is the home panel's scratch table, filled as the panel shows.
  const QStringList own = {"ACCOUNT", "DATA_SERIES", "DATA_POINTS", "DATA_SUMMARY", "PERMESSO", "UTENTE", "DISCIPLINARE_RESE_APPO"};
  QStringList missing;
  int kinds = 0;
  for (auto [t, rows] : installedRows.asKeyValueRange()) {
    const auto [first, second] = rows;
    if (own.contains(t) || first == 0) continue;
    ++kinds;
    if (second < first) missing << QString("%1 (%2 su %3)").arg(t).arg(second).arg(first);
  }
  EXPECT_GT(kinds, 40);
  EXPECT_EQ(missing.join(", ").toStdString(), "");
  struct Marked {
    const char* table;
    const char* column;
  };
  for (const Marked m : {Marked{"AZIENDA", "NOME"}, Marked{"APPEZZAMENTO", "NOME"}, Marked{"TRATTAMENTI", "NOTE"},
                         Marked{"ORE_OPERATORI", "NOME_LUOGHI"}, Marked{"DOCUMENTI_GEST", "DESCRIZIONE_ART"}}) {
    SCOPED_TRACE(m.table);
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(QString("SELECT COUNT(*), SUM(IIF(%1 STARTING WITH ?, 1, 0)) FROM %2 WHERE ACCOUNT = ?")
                              .arg(m.column, m.table)));
    q.addBindValue(testsupport::kSeasonMark);
    q.addBindValue(200);
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_GT(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), q.value(0).toInt());
  }
}

// The station of the first place has yesterday's readings: the weather
// window's chart draws them instead of saying that there is nothing.
TEST_F(Tour, TheWeatherChartShowsTheStationsDay) {
  TfrmMeteo w(frmMainMenuSV);
  w.show();
  QCoreApplication::processEvents();
  auto* places = w.findChild<QComboBox*>("cbLuoghiChart");
  auto* stations = w.findChild<QComboBox*>("cbStazioni");
  auto* view = w.findChild<QChartView*>("dbcTempUmidita");
  ASSERT_TRUE(places && stations && view);
  ASSERT_GT(places->count(), 0);
  places->setCurrentIndex(places->findText("MONTALCINO", Qt::MatchContains));
  QCoreApplication::processEvents();
  ASSERT_GT(stations->findText("STAZIONE METEO POGGIO", Qt::MatchContains), -1);
  stations->setCurrentIndex(stations->findText("STAZIONE METEO POGGIO", Qt::MatchContains));
  w.imgRefreshChartClick();
  QStringList drawn;
  for (QAbstractSeries* s : view->chart()->series())
    if (auto* xy = qobject_cast<QXYSeries*>(s); xy && xy->count() > 0) drawn << xy->name();
  EXPECT_EQ(view->chart()->title().toStdString(), "");
  EXPECT_TRUE(drawn.contains(QString::fromUtf8("Temperatura"))) << drawn.join(", ").toStdString();
  EXPECT_EQ(errors().join(" | ").toStdString(), "");
  w.reject();
}

TEST_F(Tour, EveryModuleOpensWithAllItsTabsAndReportsNoError) {
  struct Case {
    int tag;
    const char* window;
  };
  const Case cases[] = {{100, "TfrmAnagrafiche"},     {101, "TfrmMainMenuTerreni"}, {102, "TfrmMainRisorseUmane"},
                        {103, "TfrmOperativita"},     {104, "TfrmMainQDC"},         {105, "TfrmMeteo"},
                        {106, "TfrmControlloVisivo"}, {107, "TfrmSegnalazioniAPP"}, {108, "TfrmMainAlert"},
                        {109, "TfrmMainRaccolta"},    {110, "TfrmTerzisti"},        {111, "TfrmMainContabilita"}, {112, "TfrmImpostazioni"}};
  // No list of the windows may show a row of account 200: the demonstration's
  // and the season's carry the mark in their texts.
  const bool season = qEnvironmentVariableIntValue("TOUR_SEASON_ROWS") > 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    msgs.clear();
    QElapsedTimer t;
    t.start();
    QStringList tabs, marked;
    onWindow = [&](QWidget* w) { marked += CellsHolding(w, testsupport::kSeasonMark); };
    const QStringList opened = openModule(c.tag, tabs, [&](QWidget* page) {
      marked += CellsHolding(page, testsupport::kSeasonMark);
    });
    onWindow = {};
    if (qEnvironmentVariableIsSet("TOUR_DEBUG") || season)
      qInfo().noquote() << c.window << t.elapsed() << "ms" << opened.join(",") << "TABS:" << tabs.join("|")
                        << "MSGS:" << msgs.texts().join(" | ");
    EXPECT_EQ(marked.join(" | ").toStdString(), "");
    EXPECT_TRUE(opened.contains(c.window)) << opened.join(", ").toStdString();
    EXPECT_EQ(errors().join(" | ").toStdString(), "") << tabs.join(", ").toStdString();
    EXPECT_EQ(stayedOpen.join(" | ").toStdString(), "");
    stayedOpen.clear();
    // A window that stalls would show here; over a season every tab reads its
    // 100 000 rows, on a machine that may be busy, so only a stall counts.
    EXPECT_LT(t.elapsed(), season ? 120000 : 20000) << tabs.join(", ").toStdString();
  }
}

// A double click on the first row of every list (data grids and tables) opens what it opens (an
// editor, most often) on the demonstration data without an error.
TEST_F(Tour, ADoubleClickOnTheFirstRowOfEveryListReportsNoError) {
  for (int tag = 100; tag <= 112; ++tag) {
    const QString window = ModuleWindowOf(tag);
    SCOPED_TRACE(window.toStdString());
    msgs.clear();
    QStringList tabs, clicked, marked;
    auto onPage = [&](QWidget* page) {
      if (page->window()->metaObject()->className() != window) return;
      // Data grids and the lists some windows fill themselves.
      DoubleClickFirstRows(page, clicked);
    };
    // The editors and lists a row opens show no row of account 200 either.
    onWindow = [&](QWidget* w) { marked += CellsHolding(w, testsupport::kSeasonMark); };
    const QStringList opened = openModule(tag, tabs, onPage);
    onWindow = {};
    if (qEnvironmentVariableIsSet("TOUR_DEBUG"))
      qInfo().noquote() << window << "OPENED:" << opened.join(",") << "GRIDS:" << clicked.join("|")
                        << "MSGS:" << msgs.texts().join(" | ");
    EXPECT_EQ(marked.join(" | ").toStdString(), "");
    EXPECT_EQ(errors().join(" | ").toStdString(), "") << clicked.join(", ").toStdString();
    EXPECT_EQ(stayedOpen.join(" | ").toStdString(), "");
    stayedOpen.clear();
  }
}

// Every entry of every menu of a module (prints, utilities), chosen on each
// of its tabs, runs on the demonstration data without an error. Questions are
// answered no, file choices cancelled.
TEST_F(Tour, EveryMenuEntryOnEveryTabReportsNoError) {
  for (int tag = 100; tag <= 112; ++tag) {
    const QString window = ModuleWindowOf(tag);
    SCOPED_TRACE(window.toStdString());
    msgs.clear();
    QStringList tabs, chosen;
    auto onPage = [&](QWidget* page) {
      QWidget* w = page->window();
      if (w->metaObject()->className() != window) return;
      for (QMenu* m : w->findChildren<QMenu*>())
        for (QAction* a : m->actions()) {
          if (a->isSeparator() || !a->isEnabled() || a->menu() || a->text().isEmpty()) continue;
          chosen << a->text();
          a->trigger();
          QCoreApplication::processEvents();
        }
    };
    const QStringList opened = openModule(tag, tabs, onPage);
    if (qEnvironmentVariableIsSet("TOUR_DEBUG"))
      qInfo().noquote() << window << "OPENED:" << opened.join(",") << "CHOSEN:" << chosen.size()
                        << "MSGS:" << msgs.texts().join(" | ");
    EXPECT_EQ(errors().join(" | ").toStdString(), "") << chosen.join(", ").toStdString();
    EXPECT_EQ(stayedOpen.join(" | ").toStdString(), "");
    stayedOpen.clear();
  }
}

// The field work window at the size it opens with: the plain grids show every
// text whole and fill their width; a wider window widens their columns.
TEST_F(Tour, TheFieldWorkGridsShowTheirTextsWholeAndFollowTheWindowsWidth) {
  FormSize = Qt::WindowNoState;
  TfrmOperativita w(frmMainMenuSV);
  w.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(w.size(), QSize(1200, 760));
  auto* tabs = w.findChild<QTabWidget*>("pcLavorazioni");
  struct Page {
    const char* tab;
    const char* grid;
  };
  for (const Page p : {Page{"tsLavorazioni", "dbgLavo"}, Page{"tsTipoLavo", "dbgTipoLavo"}}) {
    SCOPED_TRACE(p.grid);
    tabs->setCurrentWidget(w.findChild<QWidget*>(p.tab));
    QCoreApplication::processEvents();
    auto* g = w.findChild<QTableWidget*>(p.grid);
    ASSERT_TRUE(g && g->isVisible());
    ASSERT_GT(g->rowCount(), 3);
    if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
      w.grab().save(QString("%1/operativita-%2.png").arg(keep, p.tab));
    // The text of a cell is drawn inside a margin on either side.
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    QStringList cut;
    for (int r = 0; r < g->rowCount(); ++r)
      for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem* it = g->item(r, c);
        if (!it || it->text().isEmpty()) continue;
        const QFont font = it->data(Qt::FontRole).isValid() ? it->font() : g->font();
        const int need = QFontMetrics(font).horizontalAdvance(it->text()) + margin;
        if (need > g->columnWidth(c)) cut << QString("%1 (%2 px su %3)").arg(it->text()).arg(need).arg(g->columnWidth(c));
      }
    EXPECT_EQ(cut.join(", ").toStdString(), "");
    const int shown = g->viewport()->width();
    EXPECT_EQ(g->horizontalHeader()->length(), shown);

    QList<int> before;
    for (int c = 0; c < g->columnCount(); ++c) before << g->columnWidth(c);
    w.resize(1500, 760);
    QCoreApplication::processEvents();
    ASSERT_GT(g->viewport()->width(), shown + 100);
    for (int c = 0; c < g->columnCount(); ++c) EXPECT_GT(g->columnWidth(c), before[c]) << c;
    EXPECT_EQ(g->horizontalHeader()->length(), g->viewport()->width());
    w.resize(1200, 760);
    QCoreApplication::processEvents();
  }
  w.reject();
}

// The supervisor's other account is offered and the crop types and products
// of account 100 are copied into it. Last of the tour: the copy rewrites
// account 200's products, whose mark the tours above look for.
TEST_F(Tour, TheCopyToTheAssociatedAccountHasSomethingToCopy) {
  const int crops = accsql::Scalar("SELECT COUNT(*) FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT").toInt();
  const int rules = accsql::Scalar("SELECT COUNT(*) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT").toInt();
  ASSERT_GT(crops, 0);
  ASSERT_GT(rules, 0);
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  msgs.inputs = {"200"};
  QLabel progress;
  EsportaFito(&progress);
  const QStringList shown = msgs.texts();
  ASSERT_GE(shown.size(), 3) << shown.join(" | ").toStdString();
  EXPECT_TRUE(shown[1].endsWith("ACCOUNT DISPONIBILI :\r\n\r\n200-AZIENDA DEMO ASSOCIATA")) << shown[1].toStdString();
  EXPECT_EQ(shown.last().toStdString(),
            QString("Esportate %1 Colture nell'Account 200 CON SUCCESSO\r\nEsportati %2 Fito nell'Account 200 CON SUCCESSO")
                .arg(crops)
                .arg(rules)
                .toStdString());
}

class TourEnvironment : public ::testing::Environment {
  void TearDown() override { Tour::FreeInstallation(); }
};
[[maybe_unused]] ::testing::Environment* const kTourEnvironment =
    ::testing::AddGlobalTestEnvironment(new TourEnvironment);

}  // namespace
