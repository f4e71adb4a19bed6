// Start-up: command line, connection label, caption, the account checks, the
// demonstration station, the development mapping, unreachable databases, and
// the real program started on a fresh installation (embedded and on a server).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <QThread>
#include <csignal>
#include <sys/file.h>
#include <unistd.h>

#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DBVersion.h"
#include "Installation.h"
#include "LocalSettings.h"
#include "Login.h"
#include "MainMenuSV.h"
#include "Schema.h"
#include "ScreenCheck.h"
#include "Seed.h"
#include "SplashScreen.h"
#include "Startup.h"
#include "Styles.h"
#include "TestSupport.h"

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

// ---------------------------------------------------------------- plain rules

TEST(StartupRules, CommandLine) {
  struct Case {
    QStringList args;
    QString supervisor;
    bool accountGiven;
    int account;
    QString error;
  };
  const QList<Case> cases = {
      {{"--supervisor=7"}, "7", false, 0, ""},
      {{"--supervisor=3", "--account=100", "--supervisor=7"}, "7", true, 100, ""},
      {{"--account=5", "--account=100"}, "", true, 100, ""},
      {{"--supervisor=7", "--account=abc"}, "7", true, 0, "Account non numerico: abc"},
      {{"--account=abc", "--account=12"}, "", true, 12, ""},
      {{"--account=12", "--account=1x"}, "", true, 0, "Account non numerico: 1x"},
      {{"--account="}, "", true, 0, ""},
      {{"--account=-4"}, "", true, -4, ""},
      {{"-platform", "offscreen"}, "", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.supervisor, c.supervisor);
    EXPECT_EQ(cl.accountGiven, c.accountGiven);
    EXPECT_EQ(cl.account, c.account);
    EXPECT_EQ(cl.accountError, c.error);
  }
}

TEST(StartupRules, ConnectionLabelAndProtocol) {
  struct Case {
    QVariant protocol;
    QString mainServer, storageServer, label;
    QString protocolParam;
    bool serverFromRow;
    QString serverParam;
  };
  const QList<Case> cases = {
      {QVariant(), "db.example.it", "db.example.it", "TCPIP M.PROD S.PROD", "", true, "db.example.it"},
      {QVariant(), "srv-dev", "dev.example.it", "TCPIP M.DEV S.DEV", "", true, "srv-dev"},
      {"TCPIP", "DEV.example.it", "sdev", "TCPIP M.PROD S.DEV", "TCPIP", true, "DEV.example.it"},
      {"Local", "dev", "prod", "LOCAL M.LOCAL S.PROD", "Local", true, ""},
      {"Local", "", "devbox", "LOCAL M.LOCAL S.DEV", "Local", true, ""},
      // Only the exact "Local" is the local protocol.
      {"local", "dev1", "", "LOCAL M.DEV S.PROD", "local", false, ""},
      {"XNET", "prod", "prod", "XNET M.PROD S.PROD", "XNET", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.protocol.toString() + "/" + c.mainServer + "/" + c.storageServer).toStdString());
    EXPECT_EQ(LbServerText(c.protocol, c.mainServer, c.storageServer), c.label);
    const ProtocolServer ps = ProtocolServerFor(c.protocol, c.mainServer);
    EXPECT_EQ(ps.protocol, c.protocolParam);
    EXPECT_EQ(ps.fromRow, c.serverFromRow);
    EXPECT_EQ(ps.server, c.serverParam);
  }
}

TEST(StartupRules, CaptionDemoRuleAndStyleLetters) {
  EXPECT_EQ(MainMenuCaptionFor(true, "MARIO", 100, "AZIENDA DEMO"),
            "SOLVARTA CONNECTED BY         SUPERVISOR - MARIO        ACCOUNT - 100 - AZIENDA DEMO");
  EXPECT_EQ(MainMenuCaptionFor(false, "", 100, "AZIENDA DEMO"), "SOLVARTA ACCOUNT CONNECTED 100 - AZIENDA DEMO");

  EXPECT_FALSE(UseDemoStation(1, QVariant()));
  EXPECT_FALSE(UseDemoStation(2, "ON"));
  EXPECT_FALSE(UseDemoStation(0, "OFF"));
  EXPECT_FALSE(UseDemoStation(0, "on"));
  EXPECT_TRUE(UseDemoStation(0, QVariant()));
  EXPECT_TRUE(UseDemoStation(0, "ON"));

  EXPECT_EQ(EffectiveAccount(true, 999), 100);
  EXPECT_EQ(EffectiveAccount(false, 999), 999);
  EXPECT_EQ(EffectiveAccount(true, 998), 998);

  EXPECT_EQ(StyleLetter(QVariant(), "N"), "N");
  EXPECT_EQ(StyleLetter(QString(""), "O"), "O");
  EXPECT_EQ(StyleLetter(QString("Verde"), "N"), "V");
}

// Styles change the whole test program: put the original back.
struct KeepAppStyle {
  QString style = QApplication::style()->name();
  QPalette palette = QApplication::palette();
  ~KeepAppStyle() {
    QApplication::setStyle(style);
    QApplication::setPalette(palette);
  }
};

TEST(StartupRules, VisualStyles) {
  KeepAppStyle keep;
  for (const QString& name : VisualStyleNames()) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(ApplyVisualStyle(name));
    EXPECT_EQ(CurrentVisualStyle(), name);
  }
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);
  EXPECT_FALSE(ApplyVisualStyle("Nessuno"));
  EXPECT_EQ(CurrentVisualStyle(), "Onyx Blue");
}

// In every style the painted window reads: captions at 4.5:1 on the window,
// on a tab's page and on buttons (the default one too), check and radio
// boxes and fields' frames at 3:1 there.
TEST(StartupRules, EveryStyleShowsItsTextsBoxesAndFieldsReadably) {
  KeepAppStyle keep;
  for (const QString& name : VisualStyleNames()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(ApplyVisualStyle(name));
    QWidget w;
    w.resize(900, 300);
    auto* row = new QHBoxLayout(&w);
    auto* tabs = new QTabWidget;
    for (QWidget* page : {new QWidget, new QWidget}) {
      auto* l = new QVBoxLayout(page);
      const QString where = QString::number(row->count());
      auto* caption = new QLabel("Azienda");
      caption->setObjectName("lbAzienda" + where);
      auto* field = new QLineEdit("POGGIOAL");
      field->setObjectName("eAzienda" + where);
      auto* box = new QCheckBox("Vedi Saldi");
      box->setObjectName("cbVediSaldi" + where);
      auto* radio = new QRadioButton("Pagati");
      radio->setObjectName("rbPagati" + where);
      auto* button = new QPushButton("AGGIORNA");
      button->setObjectName("btAggiorna" + where);
      auto* chosen = new QPushButton("CONFERMA");
      chosen->setObjectName("btConferma" + where);
      chosen->setDefault(true);
      for (QWidget* c : QList<QWidget*>{caption, field, box, radio, button, chosen}) l->addWidget(c);
      if (row->count() == 0) {
        row->addWidget(page);
      } else {
        tabs->addTab(page, "Pagina");
        row->addWidget(tabs);
      }
    }
    w.show();
    QStringList faults;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(&w)) faults << f.line();
    EXPECT_EQ(faults.join("\n").toStdString(), "");
  }
}

TEST(StartupRules, BrowserEmulationWrittenOnlyWhenMissing) {
  QTemporaryDir dir;
  SetLocalSettingsFile(dir.filePath("local.ini"));
  EnsureBrowserEmulation();
  EXPECT_EQ(LocalSetting(kBrowserEmulationKey).toInt(), 11000);
  SetLocalSetting(kBrowserEmulationKey, 9000);
  EnsureBrowserEmulation();
  EXPECT_EQ(LocalSetting(kBrowserEmulationKey).toInt(), 9000);
  SetLocalSettingsFile({});
}

// ------------------------------------------------- start-up on real databases

// An installation in a temporary folder: the fixed databases in data/, one
// account's main and storage databases in acc/, rows written per test.
class StartupDb : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    savedConfig = Installation();
    QDir().mkpath(dir.filePath("data/db_clienti/100"));
    QDir().mkpath(dir.filePath("acc"));
    QDir().mkpath(dir.filePath("markers"));
    CopyTemplate(dir, "accounts.fdb", "data/ACCOUNT_DB.FDB");
    CopyTemplate(dir, "comuni.fdb", "data/COMUNI.FDB");
    CopyTemplate(dir, "main.fdb", "data/db_clienti/100/100-main.fdb");
    CopyTemplate(dir, "storage.fdb", "data/db_clienti/100/100-storage.fdb");
    mainPath = CopyTemplate(dir, "main.fdb", "acc/main.fdb");
    storagePath = CopyTemplate(dir, "storage.fdb", "acc/storage.fdb");

    InstallConfig cfg;
    cfg.dataFolder = dir.filePath("data");
    cfg.markerFolder = dir.filePath("markers");
    ASSERT_TRUE(cfg.save(dir.filePath("solvarta.ini")));
    Installation() = InstallConfig::loadFrom(dir.filePath("solvarta.ini"));
    ASSERT_TRUE(Installation().loaded);
    SetLocalSettingsFile(dir.filePath("local.ini"));

    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    plat::SetMessages(&msgs);
    SplashLog().clear();
    AccountUtente = 0;
    SupervisorID.clear();
    URL_Nome.clear();
    MainMenuCaption.clear();
    fgDemoStation = false;
    StartupArgs.clear();

    addAccount(100, "TRUE", "Local", mainPath, storagePath);
    accountsExec("INSERT INTO SUPERVISOR (ID, NOME_BREVE) VALUES (3, 'ALTRO')");
    accountsExec("INSERT INTO SUPERVISOR (ID, NOME_BREVE) VALUES (7, 'MARIO')");

    data = std::make_unique<TMDBData>();
    MDBData = data.get();
    cfp = std::make_unique<TMCFP>();
    MCFP = cfp.get();
    win = std::make_unique<TfrmMainMenuSV>();
  }

  void TearDown() override {
    win.reset();
    delete MDBReport;
    MDBReport = nullptr;
    cfp.reset();
    data.reset();
    plat::SetMessages(nullptr);
    SetLocalSettingsFile({});
    Installation() = savedConfig;
    StartupArgs.clear();
    AccountUtente = 0;
  }

  void accountsExec(const QString& sql, const QVariantList& v = {}) {
    plat::DbConnection c("startup-accounts-setup");
    ConnectLocal(c, dir.filePath("data/ACCOUNT_DB.FDB"));
    Exec(c, sql, v);
  }
  void addAccount(int cod, const QVariant& attivo, const QVariant& protocol, const QString& main,
                  const QString& storage) {
    accountsExec(
        "INSERT INTO ACCOUNT (COD_ACCOUNT, USERNAME, PASSWD, ATTIVO, NOME_BREVE, PROTOCOL, DB_MAIN_SERVER, "
        "DB_MAIN_PATH, DB_MAIN_USERNAME, DB_MAIN_PASSWORD, DB_STORAGE_SERVER, DB_STORAGE_PATH, "
        "DB_STORAGE_USERNAME, DB_STORAGE_PASSWORD, PORTA_SERVER_DB, URL) "
        "VALUES (?, ?, ?, ?, ?, ?, 'dev.example.it', ?, 'SYSDBA', '', 'prod.example.it', ?, 'SYSDBA', '', "
        "'3050', ?)",
        {cod, "u" + QString::number(cod), "p", attivo, "AZIENDA " + QString::number(cod), protocol, main, storage,
         "https://host.example.it/" + QString::number(cod)});
  }
  // Writes into the account's main database (or another file) on a connection of its own.
  void mainExec(const QString& sql, const QVariantList& v = {}, const QString& path = {}) {
    plat::DbConnection c("startup-main-setup");
    ConnectLocal(c, path.isEmpty() ? mainPath : path);
    Exec(c, sql, v);
  }
  void addOption(int id, int account, const QString& name, const QString& value, bool thisPc = false) {
    mainExec("INSERT INTO OPZIONI (ID, ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (?, ?, ?, ?, ?)",
             {id, account, name, value, thisPc ? QVariant(GetComputerNetName()) : QVariant()});
  }
  void addHub(int id, int account) {
    plat::DbConnection c("startup-main-setup");
    ConnectLocal(c, mainPath);
    seed::Add(c, seed::Device{.id = id, .account = account, .company = 1, .code = "HUB" + QString::number(id),
        .kind = "HUB"});
  }
  bool start(const QStringList& args) {
    StartupArgs = args;
    SupervisorID = ParseCommandLine(args).supervisor;
    return win->TryConnection(SupervisorID);
  }
  bool splashSaid(const QString& prefix) const {
    for (const QString& s : SplashLog())
      if (s.startsWith(prefix)) return true;
    return false;
  }

  QTemporaryDir dir;
  InstallConfig savedConfig;
  QString mainPath, storagePath;
  plat::ScriptedMessages msgs;
  std::unique_ptr<TMDBData> data;
  std::unique_ptr<TMCFP> cfp;
  std::unique_ptr<TfrmMainMenuSV> win;
};

TEST_F(StartupDb, SupervisorOpensTheAccountWithTheLaterSupervisorInTheCaption) {
  ASSERT_TRUE(start({"--supervisor=3", "--account=100", "--supervisor=7"}));
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_EQ(SupervisorID, "7");
  EXPECT_EQ(AccountUtente, 100);
  EXPECT_EQ(MainMenuCaption,
            "SOLVARTA CONNECTED BY         SUPERVISOR - MARIO        ACCOUNT - 100 - AZIENDA 100");
  EXPECT_EQ(win->windowTitle(), MainMenuCaption);
  EXPECT_EQ(win->findChild<QLabel*>("lbServer")->text(), "LOCAL M.LOCAL S.PROD");
  EXPECT_EQ(URL_Nome, "https://host.example.it/100");
  ASSERT_TRUE(data->FDConnection.Connected());
  EXPECT_EQ(data->FDConnection.param("Database"), mainPath);
  EXPECT_TRUE(data->FDConnection.param("Server").isEmpty());
  EXPECT_EQ(SplashLog().value(0), "Connetto DB Account...");
}

TEST_F(StartupDb, UnknownOrNonNumericSupervisorLeavesTheNameEmpty) {
  for (const QString& sup : {"42", "abc"}) {
    SCOPED_TRACE(sup.toStdString());
    ASSERT_TRUE(start({"--supervisor=" + sup, "--account=100"}));
    EXPECT_EQ(MainMenuCaption, "SOLVARTA CONNECTED BY         SUPERVISOR -         ACCOUNT - 100 - AZIENDA 100");
  }
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(StartupDb, AccountChecksEndTheStartUp) {
  addAccount(300, "FALSE", "Local", mainPath, storagePath);
  addAccount(301, QVariant(), "Local", mainPath, storagePath);
  struct Case {
    QStringList args;
    QString message;
  };
  const QList<Case> cases = {
      {{"--supervisor=7"}, "Account non valorizzato"},
      {{"--supervisor=7", "--account="}, "Account non valorizzato"},
      {{"--supervisor=7", "--account=0"}, "Account non valorizzato"},
      {{"--supervisor=7", "--account=555"}, "Account non valido"},
      {{"--supervisor=7", "--account=300"}, "Account non ATTIVO"},
      {{"--supervisor=7", "--account=301"}, "Account non ATTIVO"},
      {{"--supervisor=7", "--account=1OO"}, "Account non numerico: 1OO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    msgs.clear();
    AccountUtente = 0;
    MainMenuCaption.clear();
    EXPECT_FALSE(start(c.args));
    EXPECT_EQ(msgs.texts(), QStringList{c.message});
    EXPECT_FALSE(data->FDConnection.Connected());
    EXPECT_TRUE(MainMenuCaption.isEmpty());
  }
}

TEST_F(StartupDb, CancelledLoginEndsTheStartUpSilently) {
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (auto* dlg = win->findChild<TfrmLogin*>(); dlg && dlg->isVisible())
      dlg->findChild<QPushButton*>("btnCancel")->click();
  });
  cancel.start(10);
  EXPECT_FALSE(start({"--account=100"}));
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
  EXPECT_FALSE(data->FDConnection.Connected());
  EXPECT_EQ(win->findChild<TfrmLogin*>(), nullptr);  // freed after it closed
}

TEST_F(StartupDb, UnreachableMainDatabaseEndsTheStartUp) {
  // A missing file of an embedded installation is named.
  addAccount(400, "TRUE", "Local", dir.filePath("acc/manca.fdb"), storagePath);
  EXPECT_FALSE(start({"--supervisor=7", "--account=400"}));
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(msgs.texts().first(),
            "Database dell'account non trovato: " + QDir::toNativeSeparators(dir.filePath("acc/manca.fdb")));
  EXPECT_FALSE(data->FDConnection.Connected());
  // A file that is there and is no database: the engine's reason.
  QFile junk(dir.filePath("acc/rotto.fdb"));
  QDir().mkpath(dir.filePath("acc"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("non un database");
  junk.close();
  addAccount(401, "TRUE", "Local", junk.fileName(), storagePath);
  EXPECT_FALSE(start({"--supervisor=7", "--account=401"}));
  ASSERT_EQ(msgs.texts().size(), 2);
  const QString m = msgs.texts().last();
  EXPECT_TRUE(m.startsWith("Fallita connessione  DB: \r\n")) << m.toStdString();
  EXPECT_GT(m.size(), QString("Fallita connessione  DB: \r\n").size());
  EXPECT_FALSE(data->FDConnection.Connected());
}

TEST(StartupRules, AnEmbeddedRelativePathIsTheDataFolders) {
  InstallConfig cfg;
  cfg.dataFolder = "/srv/solvarta/data";
  const struct {
    const char* path;
    const char* server;
    const char* expected;
  } cases[] = {
      {"db_clienti/100/100-main.fdb", "", "/srv/solvarta/data/db_clienti/100/100-main.fdb"},
      {"/altrove/100-main.fdb", "", "/altrove/100-main.fdb"},
      // A server resolves its own paths.
      {"db_clienti/100/100-main.fdb", "db.example.it", "db_clienti/100/100-main.fdb"},
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DatabasePathFor(c.path, c.server, cfg), c.expected) << c.path;
}

TEST_F(StartupDb, UnreachableAccountsDatabaseIsReportedAndEndsCleanly) {
  ASSERT_TRUE(QFile::remove(dir.filePath("data/ACCOUNT_DB.FDB")));
  EXPECT_FALSE(start({"--supervisor=7", "--account=100"}));
  EXPECT_TRUE(splashSaid("Fallita connessione al DB Account: "));
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.texts().first().startsWith("Fallita connessione al DB Account: "));
  EXPECT_FALSE(data->FDConnection.Connected());
}

TEST_F(StartupDb, UnreachableSecondaryDatabasesAreShownAndTheStartUpGoesOn) {
  ASSERT_TRUE(QFile::remove(dir.filePath("data/COMUNI.FDB")));
  ASSERT_TRUE(QFile::remove(dir.filePath("data/db_clienti/100/100-main.fdb")));
  ASSERT_TRUE(QFile::remove(dir.filePath("data/db_clienti/100/100-storage.fdb")));
  ASSERT_TRUE(start({"--supervisor=7", "--account=100"}));
  win->FormInitialization();
  EXPECT_TRUE(splashSaid("Fallita connessione al FDConnectionCOMUNI: "));
  EXPECT_TRUE(splashSaid("Fallita connessione al FDConnectionDEMO: "));
  EXPECT_TRUE(splashSaid("Fallita connessione al FDConnectionSTORAGE: "));
  // The demonstration station counts as in use even when its database is missing.
  EXPECT_TRUE(fgDemoStation);
  EXPECT_EQ(SplashLog().last(), "Apro Main...");
  EXPECT_TRUE(data->FDConnection.Connected());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(StartupDb, DemoStationRule) {
  struct Case {
    bool hub;
    QVariant option;
    bool demo;
  };
  const QList<Case> cases = {
      {true, QVariant(), false}, {true, "ON", false}, {false, "OFF", false},
      {false, QVariant(), true}, {false, "ON", true},  {false, "on", false},
  };
  // A hub of another account in the same file never counts.
  addHub(90, 200);
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("hub %1 option %2").arg(c.hub).arg(c.option.toString()).toStdString());
    data->DisconnectAll();
    mainExec("DELETE FROM HARDWARE WHERE ACCOUNT = 100");
    mainExec("DELETE FROM OPZIONI WHERE ACCOUNT = 100");
    if (c.hub) addHub(id++, 100);
    if (!c.option.isNull()) addOption(id++, 100, "StazioneDemo", c.option.toString());
    win = std::make_unique<TfrmMainMenuSV>();
    AccountUtente = 0;
    ASSERT_TRUE(start({"--supervisor=7", "--account=100"}));
    win->FormInitialization();
    EXPECT_EQ(fgDemoStation, c.demo);
    EXPECT_EQ(data->FDConnectionDEMO.Connected(), c.demo);
    EXPECT_TRUE(data->FDConnectionSTORAGE.Connected());
    EXPECT_EQ(data->FDConnectionSTORAGE.param("Database"),
              c.demo ? Installation().demoStorageDbPath() : storagePath);
  }
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(StartupDb, DevelopmentMarkerMapsAccount999To100) {
  const QString main999 = CopyTemplate(dir, "main.fdb", "acc/main999.fdb");
  addAccount(999, "TRUE", "Local", main999, storagePath);
  for (auto [id, acc, value] : {std::tuple{1, 100, "Blu"}, std::tuple{2, 999, "Rosso"}}) {
    mainExec("INSERT INTO OPZIONI (ID, ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (?, ?, ?, ?, ?)",
             {id, acc, "StileIcone", value, GetComputerNetName()}, main999);
  }

  // Without the marker the account stays 999.
  ASSERT_TRUE(start({"--supervisor=7", "--account=999"}));
  win->FormInitialization();
  EXPECT_EQ(AccountUtente, 999);
  EXPECT_EQ(StileIcone, "R");

  QFile marker(dir.filePath("markers/Sviluppo_db.txt"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  data->DisconnectAll();
  win = std::make_unique<TfrmMainMenuSV>();
  AccountUtente = 0;
  ASSERT_TRUE(start({"--supervisor=7", "--account=999"}));
  win->FormInitialization();
  EXPECT_EQ(AccountUtente, 100);
  // Row 999's database stays in use, but every query reads account 100.
  EXPECT_EQ(data->FDConnection.param("Database"), main999);
  EXPECT_EQ(StileIcone, "B");
  plat::DbQuery& opz = data->Q("SQLOpzioni");
  ASSERT_TRUE(opz.Active());
  EXPECT_EQ(opz.ParamByName("ACCOUNT").value.toInt(), 100);
  ASSERT_GT(opz.RecordCount(), 0);
  for (opz.First(); !opz.Eof(); opz.Next()) EXPECT_EQ(opz.FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(StartupDb, InitialisationReadsStylesUpgradesAndOpensTheSharedListsAtTheirFirstUse) {
  KeepAppStyle keep;
  addOption(1, 100, "StileIcone", "Verde", true);
  addOption(2, 100, "StileForm", "Carbon", true);
  addOption(3, 100, "StileIconeSEL", "Giallo");  // not bound to this computer: not read
  ApplyVisualStyle("Onyx Blue");
  ASSERT_TRUE(start({"--supervisor=7", "--account=100"}));
  win->FormInitialization();
  EXPECT_EQ(StileIcone, "V");
  EXPECT_EQ(StileIconeSEL, "O");
  EXPECT_EQ(CurrentVisualStyle(), "Carbon");
  EXPECT_NE(MDBReport, nullptr);
  EXPECT_EQ(LocalSetting(kBrowserEmulationKey).toInt(), 11000);
  EXPECT_EQ(SplashLog().mid(SplashLog().indexOf("Connetto DB Comuni...")),
            (QStringList{"Connetto DB Comuni...", "Passo Account e Stili...", "Apro Query...", "Apro Main..."}));
  // The shared lists are not read at start-up, but at their first use.
  EXPECT_TRUE(data->openDeferredPending());
  for (const QString& name : StartupQueries())
    if (data->hasQuery(name)) EXPECT_TRUE(data->Q(name).Active()) << name.toStdString();
  EXPECT_FALSE(data->openDeferredPending());
  EXPECT_GT(Scalar(data->FDConnection, "SELECT MAX(VERSIONE) FROM VERSIONE_DB").toInt(), 0);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

// ------------------------------------------------------- the real program

QString buildPath(const QString& rel) { return QDir(QCoreApplication::applicationDirPath()).filePath("../" + rel); }

struct RunResult {
  bool finished = false;
  int exitCode = -1;
  QString out, err;
};

// The embedded engine traps SIGTERM, so a program that hangs is killed outright.
RunResult runProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                     const QString& workDir, int timeoutMs) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(workDir);
  p.start(program, args);
  RunResult r;
  if (!p.waitForStarted(10000)) return r;
  r.finished = p.waitForFinished(timeoutMs);
  if (!r.finished) {
    p.kill();
    p.waitForFinished(5000);
  }
  r.exitCode = p.exitCode();
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

QString lineValue(const QString& out, const QString& key) {
  for (const QString& l : out.split('\n'))
    if (l.startsWith(key + "=")) return l.mid(key.size() + 1).trimmed();
  return QString("<missing %1>").arg(key);
}

class StartupProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::exists(buildPath("solvarta"))) << buildPath("solvarta").toStdString();
    ASSERT_TRUE(QFile::exists(buildPath("db/solvarta-db")));
    // The municipalities list is the slow part of a new installation and is the
    // same file the templates hold: the tool keeps a file that exists.
    QDir().mkpath(dir.filePath("data"));
    CopyTemplate(dir, "comuni.fdb", "data/COMUNI.FDB");
    ini = dir.filePath("config/solvarta.ini");
    env = QProcessEnvironment::systemEnvironment();
    env.insert("SOLVARTA_CONFIG", ini);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SOLVARTA_EXIT_AFTER_START", "1");
    env.insert("XDG_CONFIG_HOME", dir.filePath("xdg"));
    const RunResult demo = runProgram(buildPath("db/solvarta-db"), {"demo", dir.filePath("data"), ini}, env,
                                      dir.path(), 120000);
    ASSERT_TRUE(demo.finished && demo.exitCode == 0) << demo.out.toStdString() << demo.err.toStdString();
  }

  RunResult start() {
    return runProgram(buildPath("solvarta"), {"--supervisor=7", "--account=100"}, env, dir.path(), 120000);
  }

  QTemporaryDir dir;
  QString ini;
  QProcessEnvironment env;
};

const char* kDemoCaption = "SOLVARTA CONNECTED BY         SUPERVISOR - SUPERVISORE DEMO        ACCOUNT - 100 - AZIENDA DEMO";

TEST_F(StartupProgram, ReachesTheMainWindowOnAFreshEmbeddedInstallation) {
  const RunResult r = start();
  ASSERT_TRUE(r.finished) << "killed after the timeout\n" << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(lineValue(r.out, "CAPTION"), kDemoCaption);
  EXPECT_EQ(lineValue(r.out, "LBSERVER"), "LOCAL M.LOCAL S.PROD");
  EXPECT_EQ(lineValue(r.out, "MAIN_EMBEDDED"), "1");
  EXPECT_EQ(lineValue(r.out, "VERSIONE_DB"), QString::number(kCurrentSchemaVersion));
}

TEST_F(StartupProgram, ACopiedDataFolderOpensItsOwnDatabases) {
  // The whole data folder copied elsewhere, and a configuration that names the copy.
  const QString copy = dir.filePath("copia/data");
  QDir().mkpath(dir.filePath("copia"));
  ASSERT_EQ(QProcess::execute("cp", {"-a", dir.filePath("data"), dir.filePath("copia")}), 0);
  QFile in(ini);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(in.readAll());
  const QString copyIni = dir.filePath("copia/config/solvarta.ini");
  QDir().mkpath(QFileInfo(copyIni).absolutePath());
  QFile out(copyIni);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(QString(text).replace("DataFolder=" + dir.filePath("data"), "DataFolder=" + copy).toUtf8());
  out.close();
  env.insert("SOLVARTA_CONFIG", copyIni);
  const RunResult r = start();
  ASSERT_TRUE(r.finished) << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(lineValue(r.out, "MAIN_DATABASE"), QDir(copy).filePath("db_clienti/100/100-main.fdb"));
  EXPECT_EQ(lineValue(r.out, "CAPTION"), kDemoCaption);
}

TEST_F(StartupProgram, EndsNormallyOnSigterm) {
  // The desktop session ending sends SIGTERM: the program closes its databases and quits.
  env.insert("SOLVARTA_EXIT_AFTER_START", "wait");
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir.path());
  p.start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
  ASSERT_TRUE(p.waitForStarted(10000));
  QByteArray out;
  QElapsedTimer t;
  t.start();
  while (!out.contains("STARTED") && t.elapsed() < 120000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(1000);
    out += p.readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains("STARTED")) << out.toStdString() << p.readAllStandardError().toStdString();
  p.terminate();
  const bool ended = p.waitForFinished(30000);
  if (!ended) p.kill();
  ASSERT_TRUE(ended) << "the program ignored SIGTERM";
  out += p.readAllStandardOutput();
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("ENDED")) << out.toStdString();
}

// The program told to end (the desktop session's SIGTERM, Ctrl+C's SIGINT) or
// closed, whatever it is doing, ends within two seconds with status 0 and
// leaves the databases free: the next process attaches at once.
class EndingProgram : public StartupProgram {
 protected:
  struct Running {
    std::unique_ptr<QProcess> p;
    QByteArray out;
  };
  Running startWaiting(int module = 0, bool exitAtStart = false) {
    Running r{std::make_unique<QProcess>(), {}};
    QProcessEnvironment e = env;
    e.insert("SOLVARTA_EXIT_AFTER_START", exitAtStart ? "1" : "wait");
    if (module) e.insert("SOLVARTA_OPEN_AFTER_START", QString::number(module));
    r.p->setProcessEnvironment(e);
    r.p->setWorkingDirectory(dir.path());
    r.p->start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
    EXPECT_TRUE(r.p->waitForStarted(10000));
    const QByteArray until = module ? "OPENED=" : "STARTED";
    QElapsedTimer t;
    t.start();
    while (!r.out.contains(until) && t.elapsed() < 120000 && r.p->state() == QProcess::Running) {
      r.p->waitForReadyRead(200);
      r.out += r.p->readAllStandardOutput();
    }
    EXPECT_TRUE(r.out.contains(until)) << r.out.toStdString() << r.p->readAllStandardError().toStdString();
    return r;
  }
  // Milliseconds the program took to end, -1 when it had to be killed.
  static qint64 waitEnd(Running& r, const QElapsedTimer& since) {
    const bool ended = r.p->waitForFinished(10000);
    const qint64 ms = since.elapsed();
    r.out += r.p->readAllStandardOutput();
    if (!ended) {
      r.p->kill();
      r.p->waitForFinished(5000);
      return -1;
    }
    return ms;
  }
  void expectDatabasesFree() {
    QElapsedTimer t;
    t.start();
    plat::DbConnection c("after-ending");
    c.setParam("Database", dir.filePath("data/db_clienti/100/100-main.fdb"));
    c.setParam("Protocol", "Local");
    c.Connect();
    c.Disconnect();
    plat::DbConnection a("after-ending-accounts");
    a.setParam("Database", dir.filePath("data/ACCOUNT_DB.FDB"));
    a.setParam("Protocol", "Local");
    a.Connect();
    a.Disconnect();
    EXPECT_LT(t.elapsed(), 2000) << "the databases were still held";
  }
};

TEST_F(EndingProgram, ASignalEndsItWithinTwoSecondsWhateverIsOpen) {
  struct Case {
    const char* name;
    int signal;
    int afterMs;
    int module;  // a module window open, as its icon opens it
  };
  const Case cases[] = {
      {"SIGTERM at once", SIGTERM, 0, 0},
      {"SIGINT at once", SIGINT, 0, 0},
      {"SIGTERM after 1 s", SIGTERM, 1000, 0},
      {"SIGINT after 1 s", SIGINT, 1000, 0},
      {"SIGTERM after 5 s", SIGTERM, 5000, 0},
      {"SIGTERM with the register window open", SIGTERM, 1000, 104},
      {"SIGINT with the land window open", SIGINT, 500, 101},
      {"SIGTERM with the registries window open", SIGTERM, 1000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Running r = startWaiting(c.module);
    if (HasFailure()) return;
    QThread::msleep(c.afterMs);
    QElapsedTimer since;
    since.start();
    ::kill(pid_t(r.p->processId()), c.signal);
    // A second signal while it ends changes nothing.
    QThread::msleep(20);
    ::kill(pid_t(r.p->processId()), c.signal);
    const qint64 ms = waitEnd(r, since);
    ASSERT_GE(ms, 0) << "killed: it did not end\n" << r.out.toStdString();
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(r.p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(r.p->exitCode(), 0) << r.p->readAllStandardError().toStdString();
    EXPECT_TRUE(r.out.contains("ENDED")) << r.out.toStdString();
    expectDatabasesFree();
  }
}

// A season of 100 000 rows of each kind the home panels count: the window is
// told to end, or closed, while they are still being read.
TEST_F(EndingProgram, EndsAtOnceWhileTheHomePanelsReadASeason) {
  {
    plat::DbConnection c("fill-season");
    c.setParam("Database", dir.filePath("data/db_clienti/100/100-main.fdb"));
    c.setParam("Protocol", "Local");
    c.Connect();
    Exec(c, R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < 100000) DO
  BEGIN
    INSERT INTO ALERT (ID, ACCOUNT, FROM_TABLE, TIPO_ALERT, DESCRIZIONE, ATTIVO, DATA_SCADENZA)
    VALUES (50000000 + :I, 100, 'T' || MOD(:I, 4), 'TIPO ' || MOD(:I / 4, 10), 'DOCUMENTO ' || :I, 'TRUE',
        CURRENT_DATE + 30 - MOD(:I, 900));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, FITOFARMACO, TP_T_RAGGRUPPAMENTO, NOME_PRODOTTO, COSTO_FITO_UM,
        QTA_TOT, SUPERFICIE, COSTO_TOTALE)
    VALUES (100, CURRENT_DATE - MOD(:I * 7, 365), CURRENT_DATE - MOD(:I * 7, 365), 1, 'TR;' || (:I / 4), 'PRODOTTO',
        2.5, 12, 5000, 30.5);
    I = I + 1;
  END
END)");
    c.db().commit();
    c.Disconnect();
  }
  struct Case {
    const char* name;
    int signal;  // 0: the main window is closed
  };
  for (const Case& c : {Case{"SIGTERM", SIGTERM}, Case{"SIGINT", SIGINT}, Case{"closed", 0}}) {
    SCOPED_TRACE(c.name);
    QElapsedTimer since;
    Running r = startWaiting(0, c.signal == 0);
    if (HasFailure()) return;
    since.start();
    if (c.signal) ::kill(pid_t(r.p->processId()), c.signal);
    const qint64 ms = waitEnd(r, since);
    ASSERT_GE(ms, 0) << "killed: it did not end";
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(r.p->exitCode(), 0) << r.p->readAllStandardError().toStdString();
    expectDatabasesFree();
  }
}

// A process stuck in the engine keeps its start-up lock: the next start says
// so within seconds instead of waiting on it for ever.
TEST_F(EndingProgram, AStartAfterAStuckProcessSaysWhoHoldsTheDatabases) {
  const QString lockDir = dir.filePath("engine-lock");
  QDir().mkpath(lockDir);
  QFile lock(lockDir + "/fb_init");
  ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
  ASSERT_EQ(::flock(lock.handle(), LOCK_EX), 0);
  env.insert("FIREBIRD_LOCK", lockDir);
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir.path());
  QElapsedTimer t;
  t.start();
  p.start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
  ASSERT_TRUE(p.waitForStarted(10000));
  QByteArray err;
  while (!err.contains("tiene occupati i database") && t.elapsed() < 20000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(200);
    err += p.readAllStandardError();
  }
  EXPECT_LT(t.elapsed(), 10000);
  const QString text = QString::fromUtf8(err);
  EXPECT_TRUE(text.contains("processo " + QString::number(QCoreApplication::applicationPid()))) << err.toStdString();
  EXPECT_TRUE(text.contains("kill -9")) << err.toStdString();
  // The message stays up until the user answers; the desktop ending it closes it too.
  p.terminate();
  EXPECT_TRUE(p.waitForFinished(5000));
  EXPECT_EQ(p.exitCode(), 1);
  ::flock(lock.handle(), LOCK_UN);
}

// A small file system of its own (a RAM disk), for a disk that is read-only or
// full. Mounting needs root, as the CI has it.
class RamDisk {
 public:
  RamDisk(const QString& path, qint64 bytes) : path_(path) {
    QDir().mkpath(path);
    mounted_ = ::geteuid() == 0 &&
               QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1").arg(bytes), "tmpfs", path}) == 0;
  }
  ~RamDisk() {
    if (mounted_) QProcess::execute("umount", {"-l", path_});
  }
  bool mounted() const { return mounted_; }
  bool remount(const QString& options) { return QProcess::execute("mount", {"-o", "remount," + options, path_}) == 0; }

 private:
  QString path_;
  bool mounted_ = false;
};

// Starts the program and reads its log until the message shown (it waits for
// the user) holds `text`; then the desktop ends it.
QString shownAtStart(const QProcessEnvironment& env, const QString& workDir, const QString& text) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(workDir);
  p.start(buildPath("solvarta"), {"--supervisor=7", "--account=100"});
  if (!p.waitForStarted(10000)) return "<not started>";
  QByteArray err;
  QElapsedTimer t;
  t.start();
  while (!QString::fromUtf8(err).contains(text) && t.elapsed() < 60000 && p.state() == QProcess::Running) {
    p.waitForReadyRead(200);
    err += p.readAllStandardError();
  }
  p.terminate();
  if (!p.waitForFinished(5000)) p.kill();
  err += p.readAllStandardError();
  return QString::fromUtf8(err);
}

TEST_F(StartupProgram, FilesThatCannotBeUsedAreNamedInItalianWithWhatToDo) {
  env.remove("SOLVARTA_EXIT_AFTER_START");
  // The configuration.
  QProcessEnvironment nowhere = env;
  nowhere.insert("SOLVARTA_CONFIG", dir.filePath("manca/solvarta.ini"));
  QString err = shownAtStart(nowhere, dir.path(), "SOLVARTA_CONFIG");
  EXPECT_TRUE(err.contains("File di configurazione non trovato: " + dir.filePath("manca/solvarta.ini"))) << err.toStdString();
  QDir().mkpath(dir.filePath("cartella.ini"));
  QProcessEnvironment unreadable = env;
  unreadable.insert("SOLVARTA_CONFIG", dir.filePath("cartella.ini"));
  QDir().mkpath(dir.filePath("cartella.ini/solvarta.ini"));
  err = shownAtStart(unreadable, dir.path(), "renderlo leggibile");
  EXPECT_TRUE(err.contains("File di configurazione non leggibile: " + dir.filePath("cartella.ini/solvarta.ini")))
      << err.toStdString();

  // The databases on a disk that is read-only.
  RamDisk ro(dir.filePath("ro"), 64 << 20);
  if (!ro.mounted()) GTEST_SKIP() << "a read-only disk needs root to mount";
  for (const QString& f : QDir(dir.filePath("data")).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(dir.filePath("data/" + f), dir.filePath("ro/" + f)));
  QDir().mkpath(dir.filePath("ro/db_clienti"));
  ASSERT_EQ(QProcess::execute("cp", {"-a", dir.filePath("data/db_clienti/100"), dir.filePath("ro/db_clienti/")}), 0);
  ASSERT_TRUE(ro.remount("ro"));
  QFile in(ini);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QString text = QString::fromUtf8(in.readAll());
  text.replace(dir.filePath("data"), dir.filePath("ro"));
  const QString roIni = dir.filePath("ro.ini");
  QFile out(roIni);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(text.toUtf8());
  out.close();
  QProcessEnvironment readOnly = env;
  readOnly.insert("SOLVARTA_CONFIG", roIni);
  err = shownAtStart(readOnly, dir.path(), "sola lettura");
  EXPECT_TRUE(err.contains("Il database «" + dir.filePath("ro/ACCOUNT_DB.FDB") + "» è in sola lettura")) << err.toStdString();
  EXPECT_FALSE(err.contains("no permission")) << err.toStdString();
}

// The product register loaded onto a disk that fills: the message names the
// database and the disk, and not one product is written.
TEST_F(StartupProgram, AProductLoadOntoAFullDiskWritesNothing) {
  const qint64 size = QFileInfo(dir.filePath("data/COMUNI.FDB")).size();
  RamDisk small(dir.filePath("small"), size + (512 << 10));
  if (!small.mounted()) GTEST_SKIP() << "a small disk needs root to mount";
  const QString comuni = dir.filePath("small/COMUNI.FDB");
  ASSERT_TRUE(QFile::copy(dir.filePath("data/COMUNI.FDB"), comuni));
  auto products = [&] {
    plat::DbConnection c("full-disk-count");
    c.setParam("Database", comuni);
    c.setParam("Protocol", "Local");
    c.Connect();
    return Scalar(c, "SELECT COUNT(*) FROM FITOFARMACI").toInt();
  };
  const int before = products();
  QFile sample(QDir(QCoreApplication::applicationDirPath()).filePath("../../db/reference/fitofarmaci_sample.csv"));
  QByteArray head;
  if (sample.open(QIODevice::ReadOnly)) head = sample.readLine();
  ASSERT_FALSE(head.isEmpty()) << sample.fileName().toStdString();
  QFile csv(dir.filePath("registro.csv"));
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write(head);
  for (int i = 0; i < 20000; ++i)
    csv.write(QString("%1;PRODOTTO DI PROVA %1 CON UN NOME LUNGO;DITTA DI PROVA S.R.L.;VIA DELLE PROVE, 1;31000;TREVISO;"
                      "TREVISO;-;-;-;-;10/01/2015;31/12/2030;H410;FUNGICIDA;WG;GRANULI IDRODISPERSIBILI;"
                      "COPPER OXYCHLORIDE;20;NO;NO;NO;Autorizzato;-;-;-\r\n")
                  .arg(800000 + i)
                  .toUtf8());
  csv.close();
  const RunResult r =
      runProgram(buildPath("db/solvarta-db"), {"fitofarmaci", comuni, csv.fileName()}, env, dir.path(), 120000);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains("Il disco che contiene il database «" + comuni + "» è pieno")) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("No space left")) << r.err.toStdString();
  ASSERT_TRUE(small.remount(QString("size=%1").arg(size + (64 << 20))));
  EXPECT_EQ(products(), before);
}

// The same installation, with the account's main database on the CI's server.
class StartupProgramServer : public StartupProgram {
 protected:
  void SetUp() override {
    host = qEnvironmentVariable("SOLVARTA_TEST_FB_HOST");
    folder = qEnvironmentVariable("SOLVARTA_TEST_FB_DIR");
    pwd = qEnvironmentVariable("SOLVARTA_TEST_FB_PASSWORD");
    if (host.isEmpty() || folder.isEmpty()) GTEST_SKIP() << "no Firebird server configured";
    StartupProgram::SetUp();
  }
  QString host, folder, pwd;
};

TEST_F(StartupProgramServer, ReachesTheMainWindowWithTheMainDatabaseOnTheServer) {
  const QString file = folder + "/startup-" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
  QFile::remove(file);
  plat::CreateFirebirdDatabase(file, host, 3050, "SYSDBA", pwd);
  struct Cleanup {
    QString f;
    ~Cleanup() { QFile::remove(f); }
  } cleanup{file};
  {
    plat::DbConnection c("startup-server-schema");
    c.setParam("Server", host);
    c.setParam("Protocol", "TCPIP");
    c.setParam("Database", file);
    c.setParam("Password", pwd);
    c.setParam("Port", "3050");
    c.Connect();
    db::RunMainScripts(c);
  }
  {
    plat::DbConnection c("startup-server-accounts");
    ConnectLocal(c, dir.filePath("data/ACCOUNT_DB.FDB"));
    Exec(c,
         "UPDATE ACCOUNT SET PROTOCOL = 'TCPIP', DB_MAIN_SERVER = ?, DB_MAIN_PATH = ?, DB_MAIN_USERNAME = 'SYSDBA', "
         "DB_MAIN_PASSWORD = ?, PORTA_SERVER_DB = '3050' WHERE COD_ACCOUNT = 100",
         {host, file, pwd});
  }
  const RunResult r = start();
  ASSERT_TRUE(r.finished) << "killed after the timeout\n" << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(lineValue(r.out, "CAPTION"), kDemoCaption);
  EXPECT_EQ(lineValue(r.out, "LBSERVER"), "TCPIP M.PROD S.PROD");
  EXPECT_EQ(lineValue(r.out, "MAIN_EMBEDDED"), "0");
  EXPECT_EQ(lineValue(r.out, "VERSIONE_DB"), QString::number(kCurrentSchemaVersion));
}

}  // namespace
