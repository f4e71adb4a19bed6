// Program entry: creates the long-lived windows and modules, connects the
// databases ("--supervisor=ID --account=N" opens an account without the
// login) and runs the main window.
//
// SOLVARTA_EXIT_AFTER_START=1 makes the program print what it reached once the
// main window is shown (caption, connection label, schema version) and quit:
// the tests start the real program this way; "wait" prints the same and keeps
// running (the tests end it with a signal). SOLVARTA_OPEN_AFTER_START=N then
// opens module N as its icon does and prints "OPENED=<window>" once the
// module's window is shown. SOLVARTA_MESSAGES=log writes every message to the
// log instead of showing it and answers every question with its safest
// choice: the tests read what a person would have been told.
#include <QApplication>
#include <QDebug>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <exception>
#include <unistd.h>

#include "AppSetup.h"
#include "Application.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "EngineErrors.h"
#include "EngineLock.h"
#include "Guard.h"
#include "Installation.h"
#include "LargePages.h"
#include "Login.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "ReadSign.h"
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

// Messages written to the log and questions answered with their safest choice.
class LoggedMessages : public plat::IMessages {
 public:
  void ShowMessage(const QString& text) override { qInfo().noquote() << "Messaggio:" << text; }
  int MessageDlg(const QString& text, plat::MsgType, int buttons) override {
    qInfo().noquote() << "Messaggio:" << text;
    if ((buttons & ~plat::mbOK) == 0) return plat::mbOK;
    return (buttons & plat::mbNo) ? plat::mbNo : plat::mbCancel;
  }
  bool InputQuery(const QString&, const QString& prompt, QString&) override {
    qInfo().noquote() << "Messaggio:" << prompt;
    return false;
  }
  QString OpenFileDialog(const QString& title, const QString&, const QString&) override {
    qInfo().noquote() << "Messaggio:" << title;
    return {};
  }
  QString SaveFileDialog(const QString& title, const QString&, const QString&) override {
    qInfo().noquote() << "Messaggio:" << title;
    return {};
  }
};

// Until the main window is up, the first database file met damaged, or on a
// disk that is full or cannot be written, ends the program with one message:
// nothing more is read from it or written to it.
void EndStartAtFileFault(plat::FileFault, const QString& message) {
  static bool ending = false;
  if (ending || QThread::currentThread() != QCoreApplication::instance()->thread()) return;
  ending = true;
  plat::ShowMessage(message);
  plat::EndProcessNow(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Chromium cannot start its sandbox as root and would end the whole program
  // at the first web view: as root the web views run without it.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  // First of all: it may start the process again.
  plat::PreferLargePages(argv);
  // Web pages in embedded browsers share one GL context with the windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  plat::Application app(argc, argv);
  QApplication::setApplicationName("Solvarta");
  QApplication::setApplicationVersion(SOLVARTA_VERSION);
  SetupUserInterface(app);
  LoggedMessages logged;
  if (qEnvironmentVariable("SOLVARTA_MESSAGES") == "log") plat::SetDefaultMessages(&logged);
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

  plat::SetFileFaultHandler(EndStartAtFileFault);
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

  bool initialised = true;
  Guard([&] {
    initialised = frmMainMenuSV->FormInitialization();
  }, "Errore ", [&] {
    // The main database is connected: the program can still be used.
    delete frmSplashScreen;
  });
  if (!initialised) {
    FreeStartupObjects();
    return 1;
  }
  frmMainMenuSV->show();
  // A long read of rows shows it is alive and can be stopped; not before the
  // main window is up, where stopping it would end the start.
  plat::ReadSign readSign;
  plat::SetReadProgress(&readSign);
  // From here each window says what failed and the person goes on.
  plat::SetFileFaultHandler({});
  // The database client and the web engine may install their own handlers.
  app.catchTermination();
  const QString exitAfter = qEnvironmentVariable("SOLVARTA_EXIT_AFTER_START");
  if (exitAfter == "1") QTimer::singleShot(0, [] { ReportStartAndQuit(true); });
  if (exitAfter == "wait") QTimer::singleShot(0, [] { ReportStartAndQuit(false); });
  if (const int module = qEnvironmentVariableIntValue("SOLVARTA_OPEN_AFTER_START"); module > 0) {
    auto* shown = new QTimer(&app);
    QObject::connect(shown, &QTimer::timeout, [shown] {
      // The dialog of a long read is not the module's window.
      if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible() && w->objectName() != "ReadProgress") {
        QTextStream(stdout) << "OPENED=" << w->metaObject()->className() << Qt::endl;
        shown->stop();
      }
    });
    shown->start(50);
    QTimer::singleShot(0, [module] { frmMainMenuSV->imgModClick(module); });
  }
  const int rc = app.exec();
  plat::SetReadProgress(nullptr);
  EndSession();
  FreeStartupObjects();
  if (exitAfter == "wait") QTextStream(stdout) << "ENDED" << Qt::endl;
  return rc;
}
