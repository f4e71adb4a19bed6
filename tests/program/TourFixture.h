#pragma once
// The whole program on the demonstration installation: every module of the
// main window opens, every tab of its windows is shown, and nothing reports an
// error or leaves a window behind.
// The installation, the tour of a window and the helpers the tours share.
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
#include "DBReport.h"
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

namespace tour_test {

// Shows every page of every tab widget of w, nested ones too, as a user
// clicking through them would, and paints each page so that the grids draw
// their rows.
inline void visitTabs(QWidget* w, QStringList& visited, const std::function<void(QWidget*)>& onPage) {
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
    installedRows = RowsOfTheTwoAccounts(MDBData->FDConnection.db());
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
    session = {MDBData, MCFP, MDBReport, AccountUtente};
  }
  void SetUp() override {
    ASSERT_TRUE(connected) << msgs.texts().join(" | ").toStdString();
    // A suite of its own installation run in between leaves these cleared:
    // the session's are back for every test of the tour's installation.
    MDBData = session.data;
    MCFP = session.cfp;
    MDBReport = session.report;
    AccountUtente = session.account;
    plat::SetMessages(&msgs);
    SetProgramFolder(QDir(QCoreApplication::applicationDirPath()).filePath(".."));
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

  // Rows of accounts 100 and 200 in every table that has an account, as installed:
  // the tours add rows to account 100 (an import, a chart's scratch rows).
  static QMap<QString, std::pair<int, int>> RowsOfTheTwoAccounts(QSqlDatabase db) {
    QMap<QString, std::pair<int, int>> rows;
    QSqlQuery tables(db);
    tables.exec(
        "SELECT TRIM(r.RDB$RELATION_NAME) FROM RDB$RELATIONS r JOIN RDB$RELATION_FIELDS f"
        " ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND f.RDB$FIELD_NAME = 'ACCOUNT'"
        " WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL ORDER BY 1");
    while (tables.next()) {
      const QString t = tables.value(0).toString();
      QSqlQuery q(db);
      if (q.exec("SELECT SUM(IIF(ACCOUNT = 100, 1, 0)), SUM(IIF(ACCOUNT = 200, 1, 0)) FROM " + t +
                 " WHERE ACCOUNT IN (100, 200)") && q.next())
        rows[t] = {q.value(0).toInt(), q.value(1).toInt()};
    }
    return rows;
  }
  static inline QMap<QString, std::pair<int, int>> installedRows;
  static inline QTemporaryDir* dir = nullptr;
  static inline TourMessages msgs;
  static inline bool connected = false;
  static inline QStringList shellOpened;
  static inline testsupport::HttpStub* stub = nullptr;
  struct Session {
    TMDBData* data;
    TMCFP* cfp;
    TMDBReport* report;
    int account;
  };
  static inline Session session{};
  QStringList stayedOpen;
  QStringList screenTour(const QStringList& known);
  // Runs on every window the tour opens, before its tabs are visited.
  std::function<void(QWidget*)> onWindow;
  int currentTag = 0;
};

// The lists of page (grids and tables, with their first 500 rows) whose cells hold text.
inline QStringList CellsHolding(QWidget* page, const QString& text) {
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
inline void DoubleClickFirstRows(QWidget* page, QStringList& clicked) {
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

}  // namespace tour_test
