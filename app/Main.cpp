// Program entry: creates the long-lived windows and modules, connects the
// databases ("--supervisor=ID --account=N" opens an account without the
// login) and runs the main window.
//
// SOLVARTA_EXIT_AFTER_START=1 makes the program print what it reached once the
// main window is shown (caption, connection label, schema version) and quit:
// the tests start the real program this way; "wait" prints the same and keeps
// running (the tests end it with a signal). SOLVARTA_OPEN_AFTER_START=N then
// opens module N as its icon does and prints "OPENED=<window>" once the
// module's window is shown.
#include <QApplication>
#include <QSqlQuery>
#include <QTextStream>
#include <QTimer>
#include <exception>

#include "AppSetup.h"
#include "Application.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "EngineLock.h"
#include "Guard.h"
#include "Installation.h"
#include "LargePages.h"
#include "Login.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "SplashScreen.h"
#include "Startup.h"
#include "Subsystems.h"
#include "Styles.h"
#include "VCLCFP.h"
#include "VCLEdit.h"

namespace {

// Frees what the start-up created, windows before the data module they use.
void FreeStartupObjects() {
  delete frmSplashScreen;
  FreeSessionWindows();
  delete frmVCLCFP;
  delete frmLogin;
  delete frmMainMenuSV;
  delete MDBReport;
  MDBReport = nullptr;
  delete MCFP;
  delete MDBData;
}

void ReportStartAndQuit(bool quit) {
  QTextStream out(stdout);
  out << "CAPTION=" << frmMainMenuSV->windowTitle() << "\n";
  out << "LBSERVER=" << frmMainMenuSV->lbServer->text() << "\n";
  out << "MAIN_EMBEDDED=" << (MDBData->FDConnection.isEmbedded() ? 1 : 0) << "\n";
  out << "MAIN_DATABASE=" << MDBData->FDConnection.param("Database") << "\n";
  QSqlQuery q(MDBData->FDConnection.db());
  const bool ok = q.exec("SELECT MAX(VERSIONE) FROM VERSIONE_DB") && q.next();
  out << "VERSIONE_DB=" << (ok ? q.value(0).toString() : QString("?")) << "\n";
  out << "MALLOC_TUNING=" << qEnvironmentVariable("GLIBC_TUNABLES") << "\n";
  out << "STARTED" << Qt::endl;
  if (quit) frmMainMenuSV->close();
}

}  // namespace

int main(int argc, char** argv) {
  // First of all: it may start the process again.
  plat::PreferLargePages(argv);
  // Web pages in embedded browsers share one GL context with the windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  plat::Application app(argc, argv);
  QApplication::setApplicationName("Solvarta");
  QApplication::setApplicationVersion(SOLVARTA_VERSION);
  SetupUserInterface(app);
  StartupArgs = app.arguments().mid(1);

  const InstallConfig& cfg = Installation();
  if (!cfg.loaded) {
    plat::ShowMessage(cfg.error);
    return 1;
  }

  // The subsystems declare their shared queries before the data module is made.
  RegisterSubsystems();
  frmMainMenuSV = new TfrmMainMenuSV;
  frmLogin = new TfrmLogin;
  MDBData = new TMDBData;
  frmSplashScreen = new TfrmSplashScreen;
  ApplyVisualStyle("Onyx Blue");

  SupervisorID = ParseCommandLine(StartupArgs).supervisor;

  frmSplashScreen->show();
  QApplication::setApplicationDisplayName("Campisola");
  SplashStep("Campisola Connections ...", 0);
  frmSplashScreen->repaint();

  // A process stuck in the database engine would make the start wait for ever.
  if (const plat::EngineLockHolder stuck = plat::StuckEngineLockHolder(3000); stuck.pid != 0) {
    plat::ShowMessage(plat::StuckEngineMessage(stuck));
    FreeStartupObjects();
    return 1;
  }

  bool connected = false;
  Guard([&] { connected = frmMainMenuSV->TryConnection(SupervisorID); });
  if (!connected) {
    FreeStartupObjects();
    return 1;
  }

  SplashStep("Campisola 1 ...", 20);
  SplashStep("Campisola 2 ...", 20);
  MCFP = new TMCFP;
  frmVCLCFP = new TfrmVCLCFP;
  SplashStep("Campisola 4 ...", 40);
  MakeSessionWindows();
  SplashStep("Campisola 5 ...", 50);
  SplashStep("Campisola 6 ...", 60);

  Guard([&] {
    frmMainMenuSV->FormInitialization();
  }, "Errore ", [&] {
    // The main database is connected: the program can still be used.
    delete frmSplashScreen;
  });
  frmMainMenuSV->show();
  // The database client and the web engine may install their own handlers.
  app.catchTermination();
  const QString exitAfter = qEnvironmentVariable("SOLVARTA_EXIT_AFTER_START");
  if (exitAfter == "1") QTimer::singleShot(0, [] { ReportStartAndQuit(true); });
  if (exitAfter == "wait") QTimer::singleShot(0, [] { ReportStartAndQuit(false); });
  if (const int module = qEnvironmentVariableIntValue("SOLVARTA_OPEN_AFTER_START"); module > 0) {
    auto* shown = new QTimer(&app);
    QObject::connect(shown, &QTimer::timeout, [shown] {
      if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
        QTextStream(stdout) << "OPENED=" << w->metaObject()->className() << Qt::endl;
        shown->stop();
      }
    });
    shown->start(50);
    QTimer::singleShot(0, [module] { frmMainMenuSV->imgModClick(module); });
  }
  const int rc = app.exec();
  EndSession();
  FreeStartupObjects();
  if (exitAfter == "wait") QTextStream(stdout) << "ENDED" << Qt::endl;
  return rc;
}
