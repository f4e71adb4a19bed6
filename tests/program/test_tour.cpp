// The whole program on the demonstration installation: every module of the
// main window opens, every tab of its windows is shown, and nothing reports an
// error or leaves a window behind.
#include <gtest/gtest.h>

#include <iostream>

#include <QApplication>
#include <QDateEdit>
#include <QDebug>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>

#include "AccountSql.h"
#include "AppSetup.h"
#include "CFP.h"
#include "DBData.h"
#include "HttpStub.h"
#include "Impostazioni.h"
#include "Installation.h"
#include "MainRaccolta.h"
#include "MainRisorseUmane.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "ScreenFit.h"
#include "Operativita.h"
#include "RegisterAccounting.h"
#include "RegisterAttendance.h"
#include "RegisterHarvest.h"
#include "RegisterLand.h"
#include "RegisterMonitoring.h"
#include "RegisterRegister.h"
#include "RegisterRegistries.h"
#include "RegisterWork.h"
#include "Schema.h"
#include "Storage.h"
#include "Styles.h"
#include "Subsystems.h"
#include "ScreenCheck.h"
#include "Season.h"
#include "TestData.h"
#include "Terzisti.h"
#include "TreatmentQueries.h"
#include "VCLCFP.h"
#include "VCLEdit.h"
#include "YieldRules.h"

namespace {

// Shows every page of every tab widget of w, nested ones too, as a user
// clicking through them would, and paints each page so that the grids draw
// their rows.
void visitTabs(QWidget* w, QStringList& visited, const std::function<void(QWidget*)>& onPage) {
  for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
    // Nested tab widgets are visited with the page that holds them.
    bool nested = false;
    for (QWidget* p = tabs->parentWidget(); p && p != w; p = p->parentWidget())
      if (qobject_cast<QTabWidget*>(p)) nested = true;
    if (nested || !tabs->isVisible()) continue;
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      visited << tabs->tabText(i);
      QCoreApplication::processEvents();
      tabs->window()->grab();
      if (onPage) onPage(tabs->widget(i));
      visitTabs(tabs->widget(i), visited, onPage);
    }
  }
}

// Messages are recorded; closing an editor untouched confirms leaving it.
class TourMessages : public plat::ScriptedMessages {
 public:
  int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
    if ((text.contains("ANNULLARE") || text.contains("vuoi uscire comunque")) && (buttons & plat::mbYes)) {
      log.append({"dialog", text, type, buttons});
      return plat::mbYes;
    }
    return ScriptedMessages::MessageDlg(text, type, buttons);
  }
};

class Tour : public ::testing::Test {
 public:
  // Once per process: the screen tests share the installation with the others.
  static void FreeInstallation() {
    if (!dir) return;
    FreeSessionWindows();
    delete frmVCLCFP;
    frmVCLCFP = nullptr;
    delete frmMainMenuSV;
    frmMainMenuSV = nullptr;
    delete MCFP;
    MCFP = nullptr;
    delete MDBData;
    MDBData = nullptr;
    plat::SetMessages(nullptr);
    delete dir;
    dir = nullptr;
  }

 protected:
  static void SetUpTestSuite() {
    if (dir) return;
    // As the program starts: Italian texts and the style it opens with.
    SetupUserInterface(*qApp);
    ApplyVisualStyle("Onyx Blue");
    dir = new QTemporaryDir;
    const QString data = dir->filePath("data");
    QDir().mkpath(data);
    // The municipalities list is the slow part of an installation; the template holds the same.
    testsupport::CopyTemplate(*dir, "comuni.fdb", "data/COMUNI.FDB");
    const QString ini = dir->filePath("config/solvarta.ini");
    db::MakeDemo(data, ini);
    qputenv("SOLVARTA_CONFIG", ini.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir->filePath("xdg").toLocal8Bit());
    // Nothing outside answers here: fail fast instead of waiting.
    InstallConfig& cfg = Installation();
    cfg.httpConnectTimeout = 1;
    cfg.httpTimeout = 2;
    // Icons and report templates are copied beside the program by the build.
    SetProgramFolder(QDir(QCoreApplication::applicationDirPath()).filePath(".."));
    // Prints name their templates as "Reports/…", which the program finds from its own folder.
    QDir::setCurrent(QDir(QCoreApplication::applicationDirPath()).filePath(".."));

    // Files and addresses are not handed to other programs.
    SetShellOpener([](const QUrl& url) {
      shellOpened << url.toString();
      return true;
    });
    plat::SetMessages(&msgs);
    msgs.onUnexpected = [](const QString&) {};
    RegisterSubsystems();
    frmMainMenuSV = new TfrmMainMenuSV;
    MDBData = new TMDBData;
    SupervisorID = "7";
    StartupArgs = {"--supervisor=7", "--account=100"};
    connected = frmMainMenuSV->TryConnection(SupervisorID);
    if (!connected) return;
    // The account's web storage answers on loopback, as a configured one would.
    stub = new testsupport::HttpStub;
    URL_Nome = stub->host();
    cfg.storageScheme = "http";
    cfg.uploadScheme = "http";
    MCFP = new TMCFP;
    frmVCLCFP = new TfrmVCLCFP;
    MakeSessionWindows();
    frmMainMenuSV->FormInitialization();
    // TOUR_SEASON_ROWS=N: the tour over a season of N rows of every kind more.
    const int season = qEnvironmentVariableIntValue("TOUR_SEASON_ROWS");
    if (season > 0) {
      QElapsedTimer t;
      t.start();
      testsupport::FillSeason(MDBData->FDConnection, season);
      qInfo().noquote() << "season of" << season << "rows of every kind for accounts 100 and 200:" << t.elapsed() << "ms";
    }
    QElapsedTimer shown;
    shown.start();
    frmMainMenuSV->show();
    if (season > 0) {
      QCoreApplication::processEvents();
      qInfo().noquote() << "main window shown with its panels:" << shown.elapsed() << "ms";
    }
  }
  void SetUp() override {
    ASSERT_TRUE(connected) << msgs.texts().join(" | ").toStdString();
    msgs.clear();
  }

  // Opens module tag from the main window. Windows it shows, modal or not,
  // have their tabs visited and are closed; returns their class names.
  QStringList openModule(int tag, QStringList& tabsVisited, const std::function<void(QWidget*)>& onPage = {}) {
    QStringList opened;
    QSet<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before.insert(w);
    // Marked on the window itself: a later window may reuse a freed one's address.
    auto toured = [](QWidget* w) { return w->property("tourVisited").toBool(); };
    auto markToured = [](QWidget* w) { w->setProperty("tourVisited", true); };
    std::function<void(QWidget*)> tourWindow = [&](QWidget* w) {
      opened << w->metaObject()->className();
      if (onWindow) onWindow(w);
      visitTabs(w, tabsVisited, onPage);
      QPointer<QWidget> alive(w);
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else
        w->close();
      // Still open: it asked a question its closing needs; the window is reported.
      if (alive && alive->isVisible()) {
        stayedOpen << QString(alive->metaObject()->className()) + " [" + msgs.last() + "]";
        alive->hide();
        if (auto* d = qobject_cast<QDialog*>(alive.data())) d->setResult(QDialog::Rejected);
      }
    };
    QTimer closer;
    closer.setInterval(100);
    // The tour runs outside the timer's slot: a window it opens modally needs the timer again.
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      QWidget* m = QApplication::activeModalWidget();
      if (m && !toured(m)) {
        markToured(m);
        QTimer::singleShot(0, m, [&, m] { tourWindow(m); });
      }
    });
    closer.start();
    frmMainMenuSV->imgModClick(tag);
    closer.stop();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !before.contains(w) && !toured(w)) {
        markToured(w);
        tourWindow(w);
      }
    QCoreApplication::processEvents();
    return opened;
  }

  QStringList errors() const {
    QStringList out;
    for (const QString& t : msgs.texts())
      if (t.startsWith("Errore") || t.contains("non ancora disponibile") || t.startsWith("Modello di stampa") ||
          t.startsWith("Impossibile"))
        out << t;
    return out;
  }

  static inline QTemporaryDir* dir = nullptr;
  static inline TourMessages msgs;
  static inline bool connected = false;
  static inline QStringList shellOpened;
  static inline testsupport::HttpStub* stub = nullptr;
  QStringList stayedOpen;
  QStringList screenTour(const QStringList& known);
  // Runs on every window the tour opens, before its tabs are visited.
  std::function<void(QWidget*)> onWindow;
  int currentTag = 0;
};

// The lists of page (grids and tables, with their first 500 rows) whose cells hold text.
QStringList CellsHolding(QWidget* page, const QString& text) {
  QStringList out;
  for (QTableView* g : page->findChildren<QTableView*>()) {
    const QAbstractItemModel* m = g->model();
    if (!g->isVisible() || !m) continue;
    for (int r = 0; r < std::min(m->rowCount(), 500); ++r)
      for (int col = 0; col < m->columnCount(); ++col)
        if (m->index(r, col).data().toString().contains(text)) {
          out << g->window()->metaObject()->className() + QString(".") + g->objectName();
          r = m->rowCount();
          break;
        }
  }
  return out;
}

// Opens what a double click on the first row of each visible list of page opens.
void DoubleClickFirstRows(QWidget* page, QStringList& clicked) {
  for (QTableView* g : page->findChildren<QTableView*>()) {
    if (qEnvironmentVariableIsSet("TOUR_DEBUG"))
      qInfo().noquote() << "  grid" << g->objectName() << g->isVisible() << (g->model() ? g->model()->rowCount() : -1);
    if (!g->isVisible() || !g->model() || g->model()->rowCount() == 0) continue;
    const QModelIndex first = g->model()->index(0, 0);
    g->setCurrentIndex(first);
    clicked << g->objectName();
    emit g->doubleClicked(first);
    QCoreApplication::processEvents();
  }
}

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

TEST_F(Tour, EveryModuleOpensWithAllItsTabsAndReportsNoError) {
  struct Case {
    int tag;
    const char* window;
  };
  const Case cases[] = {{100, "TfrmAnagrafiche"},     {101, "TfrmMainMenuTerreni"}, {102, "TfrmMainRisorseUmane"},
                        {103, "TfrmOperativita"},     {104, "TfrmMainQDC"},         {105, "TfrmMeteo"},
                        {106, "TfrmControlloVisivo"}, {107, "TfrmSegnalazioniAPP"}, {108, "TfrmMainAlert"},
                        {109, "TfrmMainRaccolta"},    {110, "TfrmTerzisti"},        {111, "TfrmMainContabilita"}, {112, "TfrmImpostazioni"}};
  // Over a season, no list of the windows may show a row of account 200.
  const bool season = qEnvironmentVariableIntValue("TOUR_SEASON_ROWS") > 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    msgs.clear();
    QElapsedTimer t;
    t.start();
    QStringList tabs, marked;
    const QStringList opened = openModule(c.tag, tabs, [&](QWidget* page) {
      if (season) marked += CellsHolding(page, testsupport::kSeasonMark);
    });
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
    QStringList tabs, clicked;
    auto onPage = [&](QWidget* page) {
      if (page->window()->metaObject()->className() != window) return;
      // Data grids and the lists some windows fill themselves.
      DoubleClickFirstRows(page, clicked);
    };
    const QStringList opened = openModule(tag, tabs, onPage);
    if (qEnvironmentVariableIsSet("TOUR_DEBUG"))
      qInfo().noquote() << window << "OPENED:" << opened.join(",") << "GRIDS:" << clicked.join("|")
                        << "MSGS:" << msgs.texts().join(" | ");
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

// What each window paints, as a person sees it: the main window, every module
// with each of its tabs, and what a double click on each list's first row
// opens, at the size each opens with and at its minimum size. Returns the
// faults not in known, by window and control, and prints the windows visited.
QStringList Tour::screenTour(const QStringList& known) {
  QList<testsupport::ScreenFault> faults;
  QStringList windows;
  auto check = [&](QWidget* w) {
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(w) + testsupport::ScreenFaultsAtMinimumSize(w))
      if (!faults.contains(f)) faults << f;
  };
  // A person looks at the home once its panels are read: a panel painted
  // while it is checked has its legend laid out only a moment later.
  QElapsedTimer reading;
  reading.start();
  while (frmMainMenuSV->panelsReading() && reading.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  check(frmMainMenuSV);
  windows << frmMainMenuSV->metaObject()->className();
  onWindow = [&](QWidget* w) {
    windows << w->metaObject()->className();
    check(w);
  };
  for (int tag = 100; tag <= 112; ++tag) {
    const QString window = ModuleWindowOf(tag);
    QStringList tabs, clicked;
    auto onPage = [&](QWidget* page) {
      check(page);
      if (page->window()->metaObject()->className() == window) DoubleClickFirstRows(page, clicked);
    };
    openModule(tag, tabs, onPage);
    windows << "  " + window + " [" + tabs.join(", ") + "]";
    stayedOpen.clear();
  }
  onWindow = {};
  QStringList shown;
  for (const testsupport::ScreenFault& f : faults) {
    const QString line = f.line();
    if (!known.contains(line.section('"', 0, 0).section(" (", 0, 0).trimmed())) shown << line;
  }
  std::cout << "Finestre visitate:\n  " << windows.join("\n  ").toStdString() << std::endl;
  return shown;
}

// Faults seen and left to work under way elsewhere; each entry is
// "window / control: reason" up to its first quote or parenthesis.
// Temporary: emptied as that work is merged.
const QStringList kKnownScreenFaults = {};

// The screen tests run on the screen of each size and with each font the
// test run gives (a suite named "...Screen"), on the same installation.
class TourScreen : public Tour {};

class TourEnvironment : public ::testing::Environment {
  void TearDown() override { Tour::FreeInstallation(); }
};
[[maybe_unused]] ::testing::Environment* const kTourEnvironment =
    ::testing::AddGlobalTestEnvironment(new TourEnvironment);

TEST_F(TourScreen, EveryWindowShowsItsTextsPicturesAndNumbersReadably) {
  EXPECT_EQ(screenTour(kKnownScreenFaults).join("\n").toStdString(), "");
}

// The same windows in a dark style of another hue: texts, boxes and frames
// read on its backgrounds as they do on the default one.
TEST_F(TourScreen, InTheCarbonStyleEveryWindowReadsAsInTheDefaultOne) {
  ASSERT_TRUE(ApplyVisualStyle("Carbon"));
  const QStringList faults = screenTour(kKnownScreenFaults);
  ApplyVisualStyle("Onyx Blue");
  EXPECT_EQ(faults.join("\n").toStdString(), "");
}

// Where each named control of window shows, while it shows. Controls of the
// same name (the arrows of each spin button) are told apart by their order.
QMap<QString, QRect> Places(QWidget* window) {
  QMap<QString, QRect> out;
  QHash<QString, int> seen;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (c->objectName().isEmpty() || c->objectName().startsWith("qt_") || c->window() != window) continue;
    const int n = seen[c->objectName()]++;
    if (c->isVisible())
      out[n ? c->objectName() + "#" + QString::number(n + 1) : c->objectName()] =
          QRect(c->mapTo(window, QPoint(0, 0)), c->size());
  }
  return out;
}

// Every choice an editor offers, made as a person does (a radio button
// clicked, a few entries of each list picked), one after the other: after
// each, the window keeps its size and its place inside the screen, what was
// in sight stays where it was, and a choice that shows or hides a section
// leaves the window passing the screen check. Returns what failed.
QStringList ChooseEverything(QWidget* window) {
  QStringList out;
  const QString win = window->metaObject()->className();
  const QSize size = window->size();
  QMap<QString, QRect> before = Places(window);
  auto after = [&](const QString& choice) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (!window->isVisible()) return false;
    const QMap<QString, QRect> now = Places(window);
    if (window->size() != size)
      out << QString("%1 / %2: la finestra passa da %3×%4 a %5×%6")
                 .arg(win, choice).arg(size.width()).arg(size.height()).arg(window->width()).arg(window->height());
    else if (!plat::ScreenArea(window).contains(window->frameGeometry()))
      out << QString("%1 / %2: la finestra esce dallo schermo").arg(win, choice);
    QStringList moved;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
      if (before.contains(it.key()) && before[it.key()].topLeft() != it.value().topLeft()) {
        const QPoint by = it.value().topLeft() - before[it.key()].topLeft();
        moved << QString("%1 (%2, %3)").arg(it.key()).arg(by.x()).arg(by.y());
      }
    if (!moved.isEmpty()) out << QString("%1 / %2: si spostano %3").arg(win, choice, moved.join(", "));
    if (now.keys() != before.keys())
      for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(window, false))
        out << f.line() + " (dopo " + choice + ")";
    before = now;
    return true;
  };
  for (QComboBox* c : window->findChildren<QComboBox*>()) {
    if (!c->isVisible() || !c->isEnabled() || c->window() != window) continue;
    for (int i = 1; i < std::min(c->count(), 4); ++i) {
      c->setCurrentIndex(i);
      emit c->activated(i);
      if (!after(c->objectName() + " = " + c->itemText(i))) return out;
    }
  }
  for (QRadioButton* r : window->findChildren<QRadioButton*>()) {
    if (!r->isVisible() || !r->isEnabled() || r->window() != window || r->isChecked()) continue;
    r->click();
    if (!after(r->objectName())) return out;
  }
  for (QCheckBox* k : window->findChildren<QCheckBox*>()) {
    if (!k->isVisible() || !k->isEnabled() || k->window() != window) continue;
    k->click();
    if (!after(k->objectName())) return out;
  }
  return out;
}

// What a double click on each list's first row opens, on a laptop's screen
// as on a larger one: every choice it offers keeps it whole where it is.
TEST_F(TourScreen, EveryChoiceInAnEditorKeepsItsSizeAndWhatIsInSight) {
  QStringList faults, walked;
  onWindow = [&](QWidget* w) {
    const QString cls = w->metaObject()->className();
    // Editors only: a module window's choices are its filters, a preview's
    // zoom lays its page out again.
    if (!qobject_cast<QDialog*>(w) || cls == ModuleWindowOf(currentTag) || cls == "plat::ReportPreview") return;
    walked << cls;
    for (const QString& f : ChooseEverything(w))
      if (!faults.contains(f)) faults << f;
  };
  for (currentTag = 100; currentTag <= 112; ++currentTag) {
    const QString window = ModuleWindowOf(currentTag);
    QStringList tabs, clicked;
    openModule(currentTag, tabs, [&](QWidget* page) {
      if (page->window()->metaObject()->className() == window) DoubleClickFirstRows(page, clicked);
    });
    stayedOpen.clear();
  }
  onWindow = {};
  walked.removeDuplicates();
  std::cout << "Finestre provate: " << walked.join(", ").toStdString() << std::endl;
  EXPECT_EQ(faults.join("\n").toStdString(), "");
}

// Last of the tour, as it changes the demonstration data: every name and
// description of the account at its column's full width, and the same check.
TEST_F(TourScreen, WithNamesAtTheirColumnsFullWidthNothingOverlapsOrDisappears) {
  struct Column {
    QString table, field;
    int length;
  };
  QList<Column> columns;
  QSqlQuery meta(MDBData->FDConnection.db());
  ASSERT_TRUE(meta.exec(
      "SELECT TRIM(r.RDB$RELATION_NAME), TRIM(r.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH"
      " FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE"
      " JOIN RDB$RELATION_FIELDS a ON a.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND a.RDB$FIELD_NAME = 'ACCOUNT'"
      " JOIN RDB$RELATIONS t ON t.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND t.RDB$VIEW_BLR IS NULL"
      " WHERE f.RDB$FIELD_TYPE = 37 AND r.RDB$FIELD_NAME IN ('NOME', 'NOME_BREVE', 'DESCRIZIONE', 'RAGIONE_SOCIALE',"
      " 'LOCALITA', 'COGNOME', 'NOTE')"))
      << meta.lastError().text().toStdString();
  while (meta.next()) columns.append({meta.value(0).toString(), meta.value(1).toString(), meta.value(2).toInt()});
  ASSERT_GT(columns.size(), 10);
  int filled = 0;
  for (const Column& c : columns) {
    // The start of each value stays, so names stay apart and recognisable.
    const QString sql = QString("UPDATE %1 SET %2 = RPAD(%2 || ' ', %3, 'VIGNETI DI MONTALCINO E PODERE ')"
                                " WHERE ACCOUNT = :ACCOUNT AND %2 IS NOT NULL")
                            .arg(c.table, c.field)
                            .arg(c.length);
    try {
      filled += accsql::Exec(sql);
    } catch (const std::exception&) {
      // A table whose rules refuse the long value keeps its own.
    }
  }
  ASSERT_GT(filled, 20);
  CustomCommitTransaction(MDBData->FDTransaction);
  EXPECT_EQ(screenTour(kKnownScreenFaults).join("\n").toStdString(), "");
}

}  // namespace
