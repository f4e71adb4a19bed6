// Start-up on real databases: the account checks, the demonstration station,
// the development mapping and unreachable databases.
#include <QStringList>

#include "StartupFixture.h"

using namespace startup_test;

namespace {

// An installation in a temporary folder: the fixed databases in data/, one
// account's main and storage databases in acc/, rows written per test.
class StartupDb : public ::testing::Test {
 protected:
  // Builds from the files up: folders and databases, the ini that names them, the process-wide
  // globals, the rows, and last the data modules and the window. A step placed earlier would miss
  // what it relies on, such as the accounts database that addAccount writes to.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The installation is one object for the whole process; TearDown puts this copy back.
    savedConfig = Installation();
    QDir().mkpath(dir.filePath("data/db_clienti/100"));
    QDir().mkpath(dir.filePath("acc"));
    QDir().mkpath(dir.filePath("markers"));
    CopyTemplate(dir, "accounts.fdb", "data/ACCOUNT_DB.FDB");
    CopyTemplate(dir, "comuni.fdb", "data/COMUNI.FDB");
    // This pair under data/ serves the demonstration station; the pair in acc/ below is what
    // account 100's own row points to. Tests tell them apart by path.
    CopyTemplate(dir, "main.fdb", "data/db_clienti/100/100-main.fdb");
    CopyTemplate(dir, "storage.fdb", "data/db_clienti/100/100-storage.fdb");
    mainPath = CopyTemplate(dir, "main.fdb", "acc/main.fdb");
    storagePath = CopyTemplate(dir, "storage.fdb", "acc/storage.fdb");

    InstallConfig cfg;
    cfg.dataFolder = dir.filePath("data");
    cfg.markerFolder = dir.filePath("markers");
    ASSERT_TRUE(cfg.save(dir.filePath("solvarta.ini")));
    // Loading the saved ini, instead of assigning cfg, makes the loaded flag checked next come
    // from a real file.
    Installation() = InstallConfig::loadFrom(dir.filePath("solvarta.ini"));
    ASSERT_TRUE(Installation().loaded);
    SetLocalSettingsFile(dir.filePath("local.ini"));

    // Whatever the scripted messages report as unexpected fails the running test.
    msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
    plat::SetMessages(&msgs);
    SplashLog().clear();
    // These globals outlive a fixture, so values left by an earlier test are cleared before the
    // new window is made.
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
    // The global is a bare pointer; the fixture's unique_ptr keeps the ownership. Both globals are
    // set before the window is created.
    MDBData = data.get();
    cfp = std::make_unique<TMCFP>();
    MCFP = cfp.get();
    win = std::make_unique<TfrmMainMenuSV>();
  }

  // Takes things down in reverse: the window goes while the data modules still exist, and the
  // modules go before the messages and the configuration are put back.
  void TearDown() override {
    win.reset();
    // FormInitialization leaves a report module in this global, which no unique_ptr here owns.
    // After a test that never got that far it is null, and deleting null does nothing.
    delete MDBReport;
    MDBReport = nullptr;
    cfp.reset();
    data.reset();
    // msgs is a member of the fixture, so the global pointer to it must not outlive the test.
    plat::SetMessages(nullptr);
    SetLocalSettingsFile({});
    Installation() = savedConfig;
    StartupArgs.clear();
    AccountUtente = 0;
  }

  // Uses a connection that lives only for this call, apart from those of the program under test.
  void accountsExec(const QString& sql, const QVariantList& v = {}) {
    plat::DbConnection c("startup-accounts-setup");
    ConnectLocal(c, dir.filePath("data/ACCOUNT_DB.FDB"));
    Exec(c, sql, v);
  }
  // The texts are built from the code: 100 gives user "u100" and name "AZIENDA 100", which the
  // caption tests expect. Both server names are filled in even for "Local" rows, so tests can see
  // which of them the protocol ignores. ATTIVO and PROTOCOL are variants so that a row can hold
  // null.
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
    // PC_NAME holds this computer's name only when thisPc is set; otherwise it is null and the
    // option is bound to no computer.
    mainExec("INSERT INTO OPZIONI (ID, ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (?, ?, ?, ?, ?)",
             {id, account, name, value, thisPc ? QVariant(GetComputerNetName()) : QVariant()});
  }
  void addHub(int id, int account) {
    plat::DbConnection c("startup-main-setup");
    ConnectLocal(c, mainPath);
    seed::Add(c, seed::Device{.id = id, .account = account, .company = 1, .code = "HUB" + QString::number(id),
        .kind = "HUB"});
  }
  // TryConnection is handed only the supervisor; the account reaches it through StartupArgs, which
  // must therefore be set first.
  bool start(const QStringList& args) {
    StartupArgs = args;
    SupervisorID = ParseCommandLine(args).supervisor;
    return win->TryConnection(SupervisorID);
  }
  // Compares beginnings only, because the failure lines go on with a reason that varies.
  bool splashSaid(const QString& prefix) const {
    for (const QString& s : SplashLog())
      if (s.startsWith(prefix)) return true;
    return false;
  }

  // Declared first and so destroyed last, after the objects that may hold files open in it.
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
  // The protocol "Local" gives M.LOCAL, while the storage part still comes from the row's storage
  // server.
  EXPECT_EQ(win->findChild<QLabel*>("lbServer")->text(), "LOCAL M.LOCAL S.PROD");
  EXPECT_EQ(URL_Nome, "https://host.example.it/100");
  ASSERT_TRUE(data->FDConnection.Connected());
  EXPECT_EQ(data->FDConnection.param("Database"), mainPath);
  // The row does name a main server; "Local" must drop it so that the path is opened as a file
  // here.
  EXPECT_TRUE(data->FDConnection.param("Server").isEmpty());
  // value(0) gives an empty text on an empty log, so the check fails instead of stopping the
  // program.
  EXPECT_EQ(SplashLog().value(0), "Connetto DB Account...");
}

TEST_F(StartupDb, UnknownOrNonNumericSupervisorLeavesTheNameEmpty) {
  // 42 is a number without a row and "abc" is no number. Neither stops the start-up; the caption
  // just has nothing between its dash and the spaces.
  for (const QString& sup : QStringList{"42", "abc"}) {
    SCOPED_TRACE(sup.toStdString());
    ASSERT_TRUE(start({"--supervisor=" + sup, "--account=100"}));
    EXPECT_EQ(MainMenuCaption, "SOLVARTA CONNECTED BY         SUPERVISOR -         ACCOUNT - 100 - AZIENDA 100");
  }
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(StartupDb, AccountChecksEndTheStartUp) {
  addAccount(300, "FALSE", "Local", mainPath, storagePath);
  // A null ATTIVO is refused just like "FALSE".
  addAccount(301, QVariant(), "Local", mainPath, storagePath);
  struct Case {
    QStringList args;
    QString message;
  };
  // A missing, an empty and a zero account give the same message. The last case has two letters O
  // in place of zeros, so it is refused as text before it could be looked up as 100.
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
    // Cleared for each case, so that a message or caption from the case before cannot satisfy the
    // checks.
    msgs.clear();
    AccountUtente = 0;
    MainMenuCaption.clear();
    EXPECT_FALSE(start(c.args));
    // Comparing the whole list also proves that one message was shown and no second one followed.
    EXPECT_EQ(msgs.texts(), QStringList{c.message});
    EXPECT_FALSE(data->FDConnection.Connected());
    EXPECT_TRUE(MainMenuCaption.isEmpty());
  }
}

TEST_F(StartupDb, CancelledLoginEndsTheStartUpSilently) {
  // With no supervisor given, start() opens the login and does not return until it closes, so the
  // click has to come from a timer running in the dialog's event loop.
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    // The timer may fire before the dialog exists or is shown; those ticks do nothing and the next
    // one, 10 ms later, tries again.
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
  // Must be an ASSERT, as first() on an empty list is not allowed.
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_EQ(msgs.texts().first(),
            "Database dell'account non trovato: " + QDir::toNativeSeparators(dir.filePath("acc/manca.fdb")));
  EXPECT_FALSE(data->FDConnection.Connected());
  // A file that is there and is no database: the engine's reason.
  QFile junk(dir.filePath("acc/rotto.fdb"));
  QDir().mkpath(dir.filePath("acc"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("non un database");
  // Closing writes the text out, so the start-up finds a file with content that is no database.
  junk.close();
  addAccount(401, "TRUE", "Local", junk.fileName(), storagePath);
  EXPECT_FALSE(start({"--supervisor=7", "--account=401"}));
  // Two, because the message of the missing file above is still in the list.
  ASSERT_EQ(msgs.texts().size(), 2);
  const QString m = msgs.texts().last();
  EXPECT_TRUE(m.startsWith("Fallita connessione  DB: \r\n")) << m.toStdString();
  // Longer than the fixed beginning means that a reason follows it.
  EXPECT_GT(m.size(), QString("Fallita connessione  DB: \r\n").size());
  EXPECT_FALSE(data->FDConnection.Connected());
}

TEST_F(StartupDb, UnreachableAccountsDatabaseIsReportedAndEndsCleanly) {
  ASSERT_TRUE(QFile::remove(dir.filePath("data/ACCOUNT_DB.FDB")));
  EXPECT_FALSE(start({"--supervisor=7", "--account=100"}));
  // The failure appears both in the splash log and in a message, with the same beginning.
  EXPECT_TRUE(splashSaid("Fallita connessione al DB Account: "));
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.texts().first().startsWith("Fallita connessione al DB Account: "));
  EXPECT_FALSE(data->FDConnection.Connected());
}

TEST_F(StartupDb, UnreachableSecondaryDatabasesAreShownAndTheStartUpGoesOn) {
  // Only the shared and demonstration files go; account 100's own databases in acc/ stay, so the
  // connection itself succeeds. With no hub and no option the demonstration station is chosen,
  // which is why the storage connection fails too.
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
  // The last step is still reached after the three failures.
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
  // A hub rules the station out even against "ON". Without one, null and "ON" allow it, while
  // "OFF" and the lower-case "on" do not.
  const QList<Case> cases = {
      {true, QVariant(), false}, {true, "ON", false}, {false, "OFF", false},
      {false, QVariant(), true}, {false, "ON", true},  {false, "on", false},
  };
  // A hub of another account in the same file never counts.
  addHub(90, 200);
  // Hubs and options share this counter, so no id is used twice. It hands out 1 to 6 over the
  // table and stays clear of the other account's hub 90.
  int id = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("hub %1 option %2").arg(c.hub).arg(c.option.toString()).toStdString());
    // Lets go of the databases the previous case opened before the rows are changed and the
    // start-up runs again.
    data->DisconnectAll();
    mainExec("DELETE FROM HARDWARE WHERE ACCOUNT = 100");
    mainExec("DELETE FROM OPZIONI WHERE ACCOUNT = 100");
    if (c.hub) addHub(id++, 100);
    if (!c.option.isNull()) addOption(id++, 100, "StazioneDemo", c.option.toString());
    // A fresh window for each case, so that nothing kept in the previous one decides the result.
    win = std::make_unique<TfrmMainMenuSV>();
    AccountUtente = 0;
    ASSERT_TRUE(start({"--supervisor=7", "--account=100"}));
    win->FormInitialization();
    EXPECT_EQ(fgDemoStation, c.demo);
    EXPECT_EQ(data->FDConnectionDEMO.Connected(), c.demo);
    EXPECT_TRUE(data->FDConnectionSTORAGE.Connected());
    // The storage database follows the station: the installation's demonstration file when it is
    // in use, otherwise the path in the account's row.
    EXPECT_EQ(data->FDConnectionSTORAGE.param("Database"),
              c.demo ? Installation().demoStorageDbPath() : storagePath);
  }
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(StartupDb, DevelopmentMarkerMapsAccount999To100) {
  const QString main999 = CopyTemplate(dir, "main.fdb", "acc/main999.fdb");
  addAccount(999, "TRUE", "Local", main999, storagePath);
  // Both rows go into the file of account 999. The icon letter then tells which account was
  // queried: "Rosso" gives R for 999 and "Blu" gives B for 100.
  for (auto [id, acc, value] : {std::tuple{1, 100, "Blu"}, std::tuple{2, 999, "Rosso"}}) {
    mainExec("INSERT INTO OPZIONI (ID, ACCOUNT, PARAM_NAME, PARAM_VALUE, PC_NAME) VALUES (?, ?, ?, ?, ?)",
             {id, acc, "StileIcone", value, GetComputerNetName()}, main999);
  }

  // Without the marker the account stays 999.
  ASSERT_TRUE(start({"--supervisor=7", "--account=999"}));
  win->FormInitialization();
  EXPECT_EQ(AccountUtente, 999);
  EXPECT_EQ(StileIcone, "R");

  // The marker counts by being there; it is left empty.
  QFile marker(dir.filePath("markers/Sviluppo_db.txt"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  // The first start left its connections open on the same file; the second must begin without
  // them.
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
  // Without this check the loop below would pass on an empty result and prove nothing.
  ASSERT_GT(opz.RecordCount(), 0);
  for (opz.First(); !opz.Eof(); opz.Next()) EXPECT_EQ(opz.FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(StartupDb, InitialisationReadsStylesUpgradesAndOpensTheSharedListsAtTheirFirstUse) {
  KeepAppStyle keep;
  addOption(1, 100, "StileIcone", "Verde", true);
  addOption(2, 100, "StileForm", "Carbon", true);
  addOption(3, 100, "StileIconeSEL", "Giallo");  // not bound to this computer: not read
  // Sets a style other than the one in the option row, so that "Carbon" afterwards can only come
  // from reading that row.
  ApplyVisualStyle("Onyx Blue");
  ASSERT_TRUE(start({"--supervisor=7", "--account=100"}));
  win->FormInitialization();
  EXPECT_EQ(StileIcone, "V");
  // "O" is the fallback; a "G" would mean that the unbound row "Giallo" had been read.
  EXPECT_EQ(StileIconeSEL, "O");
  EXPECT_EQ(CurrentVisualStyle(), "Carbon");
  EXPECT_NE(MDBReport, nullptr);
  EXPECT_EQ(LocalSetting(kBrowserEmulationKey).toInt(), 11000);
  // Between them, each upgrade step run names itself.
  QStringList said = SplashLog().mid(SplashLog().indexOf("Connetto DB Comuni..."));
  // removeIf returns how many lines it took out. What remains is the fixed sequence, compared in
  // order below, and the count must match the upgrade steps that ran.
  const qsizetype upgrades = said.removeIf([](const QString& s) { return s.startsWith("Aggiornamento archivio: "); });
  EXPECT_EQ(said, (QStringList{"Connetto DB Comuni...", "Passo Account e Stili...", "Apro Query...", "Apro Main..."}));
  EXPECT_EQ(size_t(upgrades), LastSchemaUpgrade().steps.size());
  // The shared lists are not read at start-up, but at their first use.
  EXPECT_TRUE(data->openDeferredPending());
  // Asking for a query by name is its first use and must open it; names the data module does not
  // have are skipped.
  for (const QString& name : StartupQueries())
    if (data->hasQuery(name)) { EXPECT_TRUE(data->Q(name).Active()) << name.toStdString(); }
  // Having used them one by one, nothing may be left waiting to open.
  EXPECT_FALSE(data->openDeferredPending());
  // An empty table gives null, which turns into 0 and fails the check as well.
  EXPECT_GT(Scalar(data->FDConnection, "SELECT MAX(VERSIONE) FROM VERSIONE_DB").toInt(), 0);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

}  // namespace
