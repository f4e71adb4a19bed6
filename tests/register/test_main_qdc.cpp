// The treatments register window's frame: caption, tabs, supervisor buttons,
// hover icons, popup menus and the models notice; the main window's icon opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "RegisterWindowQueries.h"
#include "DbGrid.h"
#include "PaintCheck.h"
#include "QdcCopertura.h"
#include "StatsPageCheck.h"
#include "LandQueries.h"
#include "MainQDC.h"
#include "Modules.h"
#include "RegisterRegister.h"
#include "Storage.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"

namespace {

// Each test builds its own window. The supervisor, the icon styles and the program folder are
// globals shared by the whole process, so the fixture sets or restores them around every test. The
// static helpers hand events straight to a widget, without a real pointer.
class MainQDCTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    // Every list the window opens, as the program declares them.
    RegisterWindowQueries();
    CoreTest::SetUp();
    SetProgramFolder(SOLVARTA_SOURCE_DIR);
    savedSupervisor = SupervisorID;
  }
  // GoogleTest runs this even when an ASSERT leaves a test early, so a test may change the globals
  // without cleaning up. The supervisor returns to the value saved in SetUp, the icon styles to
  // the fixed values N and O.
  void TearDown() override {
    SupervisorID = savedSupervisor;
    StileIcone = "N";
    StileIconeSEL = "O";
    SetProgramFolder({});
    CoreTest::TearDown();
  }
  static plat::ImageBox* img(QWidget& w, const char* name) { return w.findChild<plat::ImageBox*>(name); }
  // Keeps only the file name from the dynamic property, so a test can compare "Stampa_B.png"
  // whatever the folder. A widget without the property gives an empty string.
  static QString picture(QWidget* w) { return QFileInfo(w->property("pictureFile").toString()).fileName(); }
  // Sends a lone release at the widget's centre, with no press before it and no button still held.
  // sendEvent delivers it before returning, so the caller can check the effect on its next line.
  static void release(QWidget* w, Qt::MouseButton b) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  static void hover(QWidget* w, bool in) {
    if (in) {
      QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
      QCoreApplication::sendEvent(w, &e);
    } else {
      QEvent e(QEvent::Leave);
      QCoreApplication::sendEvent(w, &e);
    }
  }
  QString savedSupervisor;
};

// The grids on view when their tab opens keep their columns' share of their
// width when the window grows, and paint their rows when their tab comes back.
TEST_F(MainQDCTest, TheGridsFollowTheWindowWidth) {
  TfrmMainQDC w;
  w.show();
  // The helper returns what it finds as texts: an empty list is a pass, and a failure prints them
  // all, one to a line.
  const QStringList faults = testsupport::GridsFollowTheWindow(
      &w,
      {"DBGFito", "dbgFerti", "dbgTrattProgram", "dbgOrdini", "dbgTrattaSINT", "dbgEventi", "dbgModelli", "dbgDoc"},
      {1200, 800}, {1550, 900});
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The coverage tab, first clicked, draws every place's coverage of its default
// period, its filters in a row at the top, each label by its field.
TEST_F(MainQDCTest, CoverageTabDrawsTheBarsWhenFirstClickedWithItsFiltersOnTop) {
  using testsupport::Exec;
  seed::Add(main(), seed::Place{.id = 12, .name = "L", .shortName = "POGGIO"});
  seed::Add(main(), seed::Place{.id = 62, .account = 200, .name = "L", .shortName = "ALTRUI"});
  for (int acc : {100, 200}) {
    // Integer division gives product ids 5 and 10 for accounts 100 and 200, the numbers the
    // treatments below carry in FITOFARMACO. The rules get ids 1 and 2 and meet the products
    // through registration 77.
    seed::Add(main(), seed::Product{.id = acc / 20, .account = acc, .code = "1", .name = "ZOLFO", .registration = 77});
    seed::Add(main(), seed::ProductRule{.id = acc / 100, .account = acc, .registration = 77, .cropType = 3,
        .more = {{"TEMPO_DI_COPERTURA", 10}}});
  }
  // A date in the running year keeps the treatments inside the tab's default period whenever the
  // test is run.
  const QDate giorno(QDate::currentDate().year(), 6, 1);
  // Only the first entry names std::tuple; the braces after it take their type from that one.
  // Places are written with four digits, "0012" for place 12.
  for (auto [acc, fito, luogo, avv] : {std::tuple{100, 5, "0012", "PERONOSPORA"}, {100, 5, "0012", "OIDIO"},
                                       {200, 10, "0062", "PERONOSPORA"}})
    seed::AddDone(main(), acc, {{"DATA", giorno}, {"FITOFARMACO", fito}, {"LUOGHI_IDS", QString(luogo)},
        {"AVVERSITA", QString(avv)}});
  TfrmMainQDC w;
  w.resize(1500, 800);
  w.show();
  QCoreApplication::processEvents();
  auto* tabs = w.findChild<QTabWidget*>("pgQDC");
  auto* page = w.findChild<QWidget*>("tsAnalisiCopertura");
  auto* gantt = w.findChild<CoperturaGantt*>("dbcAvversita");
  ASSERT_TRUE(tabs && page && gantt);
  testsupport::ClickTab(tabs, page);
  ASSERT_TRUE(gantt->isVisible());
  QStringList bars;
  for (const CoperturaBarra& b : gantt->barre()) bars << b.etichetta;
  // The order of the bars is not the order of seeding: PERONOSPORA was added first but is expected
  // second. The label joins the place's short name and five letters of AVVERSITA with a full stop,
  // so PERONOSPORA reads "PERON.".
  EXPECT_EQ(bars, (QStringList{"POGGIO - OIDIO.", "POGGIO - PERON."}));  // account 200's left out
  for (const QRectF& r : gantt->rettangoli()) EXPECT_TRUE(gantt->plotRect().contains(r)) << r.x() << " " << r.width();
  EXPECT_GT(gantt->height(), page->height() / 2);
  // Finds both widgets by object name and measures the space between them, in pixels; the limits
  // below allow a label at most 12 from its field.
  auto gap = [&](const char* label, const char* field) {
    return testsupport::GapBetween(w.findChild<QWidget*>(label), w.findChild<QWidget*>(field));
  };
  EXPECT_LE(gap("lbLuoghiChart", "cbLuoghiChart"), 12);
  EXPECT_LE(gap("lbStazioni", "cbStazioni"), 12);
  EXPECT_LE(gap("lbDaDataChart", "dtpDaDataChart"), 12);
  EXPECT_LT(testsupport::TopOnPage(w.findChild<QWidget*>("cbStazioni"), page), 200);
  // With SCREENCHECK_DIR set, the window is also saved as a picture in that folder for a look by
  // eye. Without it nothing is written, and the test result does not depend on it.
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  if (!keep.isEmpty()) w.grab().save(keep + "/qdc-copertura.png");
}

TEST_F(MainQDCTest, CaptionAndElevenTabsOpeningOnTheAppTab) {
  TfrmMainQDC w;
  w.show();
  EXPECT_EQ(w.findChild<QLabel*>("pnl")->text(), "QUADERNO DI CAMPAGNA");
  auto* pg = w.findChild<QTabWidget*>("pgQDC");
  ASSERT_NE(pg, nullptr);
  // Names and captions are parallel lists in tab order, so a tab added or moved needs the same
  // change in both, and in the count of 11 below.
  const QStringList names = {"tsFito",        "tsFertilizzanti",  "tsMoviProd",         "tsModelli",
                             "tsTrattamentiProg", "tsProiezioneFito", "tsOrdiniProd",  "tsTrattamenti",
                             "tsLimitiComunali", "tsAnalisiCopertura", "tsTrattaApp"};
  const QStringList captions = {"Fitofarmaci",       "Fertilizzanti", "Documenti Carico - Scarico",
                                "Modelli",           "Trattamenti Programmati", "SIMULATORE",
                                "Riepilogo Ordini",  "QDC",           "Limiti  Comunali",
                                "Analisi Copertura", "Trattamenti da APP"};
  // Fatal on purpose: with fewer tabs, widget(i) would return null and the loop would dereference
  // it.
  ASSERT_EQ(pg->count(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(pg->widget(i)->objectName(), names[i]);
    EXPECT_EQ(pg->tabText(i), captions[i]);
  }
  EXPECT_EQ(pg->currentWidget()->objectName(), "tsTrattaApp");
  EXPECT_EQ(w.TB, 291);
  EXPECT_EQ(w.HNB, 86);
  EXPECT_EQ(w.modoBuffer, "TUTTI");
  EXPECT_EQ(w.oldModelloMagRapido, -1);
  // The register's detail rows wait for its detail view, the products with
  // their stock and the planned treatments for their tab.
  EXPECT_FALSE(data->Q("SQLTrattamenti").Active());
  EXPECT_FALSE(data->Q("SQLTrattamenti_Program").Active());
  EXPECT_FALSE(data->Q("SQLFitoCON_TC").Active());
  // Shown again on another tab, it opens on the app tab again.
  pg->setCurrentIndex(0);
  // Hiding and showing gives the same window a second show event. The tab was moved to index 0
  // just before, so finding the app tab again proves the choice is made at each show and not only
  // at construction.
  w.hide();
  w.show();
  EXPECT_EQ(pg->currentWidget()->objectName(), "tsTrattaApp");
}

TEST_F(MainQDCTest, ExportButtonsOnlyForASupervisor) {
  for (const QString& sup : {QString(), QString("7")}) {
    // Set before the window is built, so that construction and show both see the same supervisor.
    // Each pass makes a new window: first with no supervisor, then with "7".
    SupervisorID = sup;
    TfrmMainQDC w;
    w.show();
    auto* pg = w.findChild<QTabWidget*>("pgQDC");
    const struct {
      const char *name, *caption;
    } buttons[] = {{"btEsportaFito", "Esporta Fito"}, {"btEsportaTrattamento", "Esporta Trattamento"}};
    for (const auto& b : buttons) {
      auto* bt = w.findChild<QPushButton*>(b.name);
      ASSERT_NE(bt, nullptr) << b.name;
      // isVisible is true only when all the parents are visible too. Without bringing the button's
      // page to the front, the supervisor's pass would fail for a button that merely sits on a tab
      // in the background.
      pg->setCurrentWidget(bt->parentWidget());
      EXPECT_EQ(bt->isVisible(), !sup.isEmpty()) << b.name;
      EXPECT_EQ(bt->text(), b.caption);
    }
  }
}

TEST_F(MainQDCTest, IconsShowTheirHoverPicture) {
  // The styles must be in place before the window loads its icons. The file name is the code, an
  // underscore and the style: "Stampa_B.png" at rest, "Stampa_V.png" under the pointer, then
  // "Stampa_B.png" again.
  StileIcone = "B";
  StileIconeSEL = "V";
  TfrmMainQDC w;
  w.show();
  struct Case {
    const char* name;
    const char* code;
    const char* hint;
  };
  const Case cases[] = {{"imgStampaTratta", "Stampa", "STAMPE"},  {"imgUtilityTR", "113", "UTILITA'"},
                        {"imgResetTR", "116", "RESET FILTRO"},    {"imgEvidenziaQDC", "119", "EVIDENZIA DATE"},
                        {"imgResetAC", "116", "RESET FILTRO"},    {"imgRefreshCop", "118", "REFRESH GRAFICO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ImageBox* icon = img(w, c.name);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), c.hint);
    EXPECT_EQ(picture(icon), QString(c.code) + "_B.png");
    // The name comes from a property and would match even if no image had been loaded, so the box
    // itself is asked as well.
    EXPECT_FALSE(icon->isEmpty());
    hover(icon, true);
    EXPECT_EQ(picture(icon), QString(c.code) + "_V.png");
    EXPECT_FALSE(icon->isEmpty());
    hover(icon, false);
    EXPECT_EQ(picture(icon), QString(c.code) + "_B.png");
  }
}

TEST_F(MainQDCTest, MenusOpenOnALeftReleaseOnlyUnderTheirIcon) {
  TfrmMainQDC w;
  w.show();
  QList<QPair<QMenu*, QPoint>> popped;
  // Replaces the window's way of opening a menu with a recorder. The test can then read which menu
  // was asked for and where, with no real popup waiting for a choice.
  w.popupMenu = [&](QMenu* m, const QPoint& p) { popped.append({m, p}); };
  struct Case {
    const char* icon;
    QMenu* menu;
  };
  const Case cases[] = {{"imgStampaTratta", w.pmStampaTratta}, {"imgUtilityTR", w.pmUtilityTR}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    plat::ImageBox* icon = img(w, c.icon);
    // Emptied for each icon, so the size of 1 further down counts this icon's menu alone.
    popped.clear();
    release(icon, Qt::RightButton);
    release(icon, Qt::MiddleButton);
    EXPECT_TRUE(popped.isEmpty());
    release(icon, Qt::LeftButton);
    ASSERT_EQ(popped.size(), 1);
    EXPECT_EQ(popped[0].first, c.menu);
    // The menu must start at the icon's lower left corner in screen coordinates, hence x 0 and y
    // equal to the icon's height.
    EXPECT_EQ(popped[0].second, icon->mapToGlobal(QPoint(0, icon->height())));
  }
  popped.clear();
  // This icon has a left-click action of its own but no menu, so the recorder must stay empty.
  release(img(w, "imgResetTR"), Qt::LeftButton);
  EXPECT_TRUE(popped.isEmpty());
}

TEST_F(MainQDCTest, ModelsNoticeBlinksAndTellsWhatToDo) {
  TfrmMainQDC w;
  w.show();
  EXPECT_FALSE(w.tmrAlertBt->isActive());
  EXPECT_EQ(w.tmrAlertBt->interval(), 1000);
  plat::ImageBox* alert = img(w, "imgAlert");
  // The icon's page has to be in front, otherwise isVisible would be false before and after each
  // tick and the blink could not be seen.
  w.findChild<QTabWidget*>("pgQDC")->setCurrentWidget(alert->parentWidget());
  // The starting state is read and not assumed: one tick must reverse it and a second must bring
  // it back. The handler is called directly, so the test does not wait for the 1000 ms interval.
  const bool before = alert->isVisible();
  w.tmrAlertBtTimer();
  EXPECT_NE(alert->isVisible(), before);
  w.tmrAlertBtTimer();
  EXPECT_EQ(alert->isVisible(), before);
  emit alert->clicked();
  EXPECT_EQ(msgs.texts(),
            QStringList{"Per applicare le modifiche che hai Fatto al \r\nMODELLO DI TRATTAMENTO anche ai Trattamenti "
                        "\r\nProgrammati GIA' CREATI, premi il pulsante APPLICA A TP"});
}

// A model's kind reads from its picture alone, square in its cell: the
// flag's "TRUE" is not written under it.
TEST_F(MainQDCTest, ModelKindsShowTheirPictureWithoutTheFlag) {
  // Each model has one flag set and the other null, in opposite columns, so a picture drawn in the
  // wrong row or column shows up. CONV is given to neither, and its cell must have no picture.
  seed::Add(main(), seed::TreatmentType{.id = 1, .name = "OLIVETO", .more = {{"BIO", "TRUE"}, {"SQNPI", QVariant()}}});
  seed::Add(main(), seed::TreatmentType{.id = 2, .name = "VIGNETO", .more = {{"BIO", QVariant()}, {"SQNPI", "TRUE"}}});
  TfrmMainQDC w;
  w.show();
  auto* tabs = w.findChild<QTabWidget*>("pgQDC");
  tabs->setCurrentWidget(w.findChild<QWidget*>("tsModelli"));
  QApplication::processEvents();
  auto* grid = w.findChild<plat::DbGrid*>("dbgModelli");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  struct Case {
    int row;
    const char* field;
    bool picture;
  } cases[] = {{0, "BIO", true}, {0, "SQNPI", false}, {1, "BIO", false}, {1, "SQNPI", true}, {0, "CONV", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.row));
    // The cell is built and passed through the grid's draw hook without painting, so its text and
    // icon can be read as the hook left them.
    plat::GridCell cell = grid->cellAt(c.row, grid->columnByField(c.field).index());
    grid->runDrawHook(cell);
    EXPECT_TRUE(cell.option.text.isEmpty()) << cell.option.text.toStdString();
    EXPECT_EQ(!cell.icon.isNull(), c.picture);
    // Only a cell with a picture has a meaningful icon rectangle, so the square shape is checked
    // there alone.
    if (c.picture) { EXPECT_EQ(cell.iconRect.width(), cell.iconRect.height()); }
  }
}

TEST_F(MainQDCTest, TheMainWindowsOpenerShowsTheRegister) {
  // Cleared first, so that an opener found afterwards can only come from RegisterRegister.
  SetModuleOpener("TfrmMainQDC", nullptr);
  RegisterRegister();
  ASSERT_TRUE(HasModuleOpener("TfrmMainQDC"));
  QString shown;
  // OpenModule does not return until the dialog closes, so the closing step has to be queued
  // before it. The timer fires inside the dialog's own event loop, notes the class name and ends
  // the dialog.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    shown = d->metaObject()->className();
    d->done(QDialog::Rejected);
  });
  QWidget owner;
  // True means the module was opened; the dialog's own result, Rejected here, does not turn it
  // into false.
  EXPECT_TRUE(OpenModule("TfrmMainQDC", &owner));
  EXPECT_EQ(shown, "TfrmMainQDC");
}

}  // namespace
