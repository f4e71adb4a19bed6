// The start of a session (the accounts database, the account, its main
// database, the second half of the initialisation) and its end.
#include <QApplication>
#include <QDir>

#include "AccountSql.h"
#include "AccountsDBVersion.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "EngineErrors.h"
#include "Guard.h"
#include "Installation.h"
#include "LocalSettings.h"
#include "Login.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Options.h"
#include "SplashScreen.h"
#include "Storage.h"
#include "Styles.h"
#include "TipoAlertRows.h"

using plat::DbError;

namespace {
QStringList& startupQueries() {
  // The alerts, the companies with their land totals and the products with
  // their stock are read by the windows that show them, not at every start.
  static QStringList names = {"SQLOpzioni", "SQLOperatori", "SQLAttrezzature", "SQLFItofarmaci", "SQLTipoAlert"};
  return names;
}
}  // namespace

const QStringList& StartupQueries() { return startupQueries(); }

void AddStartupQueries(const QStringList& names) {
  for (const QString& n : names)
    if (!startupQueries().contains(n)) startupQueries().append(n);
}

const QStringList& MainMenuFolders() {
  static const QStringList folders = {"DataHardware", "DataHardware/ImagesTLC", "DataHardware/MeteoFiles",
                                      "db",           "EtichetteMinisteriali",  "SchedeSicurezza",
                                      "Tmp",          "Images_DB",              "Images_DB/ACCOUNT",
                                      "FattureElettroniche"};
  return folders;
}

void CreateMainMenuFolders() {
  const QDir base(ProgramFolder());
  // A folder that cannot be made is simply missing later.
  for (const QString& f : MainMenuFolders())
    if (!base.exists(f)) base.mkpath(f);
}

void EnsureAccountRow(int account) {
  if (accsql::EnsureAccountRow(MDBData->FDConnection, MDBData->FDTransaction, account))
    CustomCommitTransaction(MDBData->FDTransaction);
  // A new account starts with the system's alert types; so does an account of
  // a shared database that the upgrade, run by another account, did not reach.
  if (tipoalertrows::AddSystemTypes({.conn = &MDBData->FDConnection, .tr = &MDBData->FDTransaction, .account = account}))
    CustomCommitTransaction(MDBData->FDTransaction);
}

void EndSession() {
  for (int i = 0; i < 64; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) break;
    modal->hide();
  }
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != frmMainMenuSV && w->isVisible()) w->hide();
  if (frmMainMenuSV) {
    frmMainMenuSV->FormCloseQuery();
    frmMainMenuSV->hide();
  }
  if (MDBData) MDBData->DisconnectAll();
}

bool TfrmMainMenuSV::FormCloseQuery() {
  panelReader->cancel();
  if (MDBData) MDBData->DisconnectAll();
  return true;
}

// ---------------------------------------------------------------- start-up

bool TfrmMainMenuSV::Login() {
  TfrmLogin dlg(this);
  return dlg.exec() == QDialog::Accepted;
}

namespace {
AccountRow readAccountRow(plat::DbQuery& q) {
  AccountRow r;
  auto s = [&](const char* f) { return q.FieldByName(f).asString(); };
  r.codAccount = q.FieldByName("COD_ACCOUNT").asInteger();
  r.nomeBreve = s("NOME_BREVE");
  r.protocol = q.FieldByName("PROTOCOL").isNull() ? QVariant() : QVariant(s("PROTOCOL"));
  r.mainServer = s("DB_MAIN_SERVER");
  r.mainPath = s("DB_MAIN_PATH");
  r.mainUser = s("DB_MAIN_USERNAME");
  r.mainPassword = s("DB_MAIN_PASSWORD");
  r.storageServer = s("DB_STORAGE_SERVER");
  r.storagePath = s("DB_STORAGE_PATH");
  r.storageUser = s("DB_STORAGE_USERNAME");
  r.storagePassword = s("DB_STORAGE_PASSWORD");
  r.port = s("PORTA_SERVER_DB");
  r.url = s("URL");
  return r;
}

// The supervisor's short name; empty when the identifier names no supervisor
// (or is not a number the table can compare).
QString supervisorName(TMDBData& d, const QString& supervisor) {
  plat::DbQuery& q = d.Q("SQLSupervisor");
  try {
    q.Close();
    q.ParamByName("SUPERVISOR_ID").setAsString(supervisor);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName("NOME_BREVE").asString();
  } catch (const DbError&) {
    q.Close();
    return QString();
  }
}

// A database file cut short is refused before anything reads or writes it.
bool usable(plat::DbConnection& c) {
  if (!c.Connected()) return true;
  const QString damaged = plat::DamagedDatabaseText(c);
  if (damaged.isEmpty()) return true;
  c.Disconnect();
  plat::ShowMessage(damaged);
  return false;
}

struct CursorGuard {
  CursorGuard() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~CursorGuard() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

bool TfrmMainMenuSV::TryConnection(const QString& supervisor) {
  panelReader->cancel();
  TMDBData& d = *MDBData;
  const InstallConfig& cfg = Installation();
  const bool supervisorMode = !supervisor.isEmpty();

  SplashStep("Connetto DB Account...", 10);
  QString accountsError;
  SetFixedConnection(d.FDConnACCOUNTDB, cfg, cfg.accountsDbPath());
  if (!d.FDConnACCOUNTDB.TryConnect(&accountsError))
    SplashText("Fallita connessione al DB Account: " + accountsError);
  if (!usable(d.FDConnACCOUNTDB)) return false;

  if (supervisorMode) {
    const CommandLine cl = ParseCommandLine(StartupArgs);
    if (!cl.accountError.isEmpty()) {
      plat::ShowMessage(cl.accountError);
      return false;
    }
    if (cl.accountGiven) AccountUtente = cl.account;
  } else {
    try {
      if (!Login()) return false;
    } catch (const std::exception&) {
      // The start-up goes on with the account the dialog left behind.
    }
  }

  plat::DbQuery& acc = d.Q("SQLAccountsDB");
  try {
    acc.Close();
    CustomOpenQuery(acc);
  } catch (const DbError& e) {
    // Nothing can be checked without the accounts database.
    plat::ShowMessage("Fallita connessione al DB Account: " + (accountsError.isEmpty() ? e.text() : accountsError));
    return false;
  }
  if (AccountUtente < 1) {
    plat::ShowMessage("Account non valorizzato");
    return false;
  }
  if (!acc.Locate("COD_ACCOUNT", AccountUtente)) {
    plat::ShowMessage("Account non valido");
    return false;
  }
  if (acc.FieldByName("ATTIVO").asString() != "TRUE") {
    plat::ShowMessage("Account non ATTIVO");
    return false;
  }
  accountRow = readAccountRow(acc);
  lbServer->setText(LbServerText(accountRow.protocol, accountRow.mainServer, accountRow.storageServer));

  const QString supName = supervisorMode ? supervisorName(d, supervisor) : QString();
  MainMenuCaption = MainMenuCaptionFor(supervisorMode, supName, AccountUtente, accountRow.nomeBreve);
  setWindowTitle(MainMenuCaption);
  URL_Nome = accountRow.url;

  SetMainConnection(d.FDConnection, accountRow, cfg);
  if (const QString missing = MissingDatabaseMessage(d.FDConnection); !missing.isEmpty()) {
    plat::ShowMessage(missing);
    return false;
  }
  QString err;
  if (!d.FDConnection.TryConnect(&err)) {
    plat::ShowMessage("Fallita connessione  DB: \r\n" + err);
    return false;
  }
  if (!usable(d.FDConnection)) return false;
  // A program older than the database would write into a schema it does not know.
  QString newer;
  try {
    newer = NewerSchemaMessage(StoredSchemaVersion(d.FDConnection));
  } catch (const DbError& e) {
    newer = "Fallita connessione  DB: \r\n" + e.text();
  }
  if (!newer.isEmpty()) {
    d.FDConnection.Disconnect();
    plat::ShowMessage(newer);
    return false;
  }
  return true;
}

bool TfrmMainMenuSV::FormInitialization() {
  TMDBData& d = *MDBData;
  const InstallConfig& cfg = Installation();

  AccountUtente = EffectiveAccount(cfg.devMarker(), AccountUtente);
  EnsureBrowserEmulation();

  CursorGuard cursor;
  SplashStep("Connetto DB Comuni...", 75);
  QString err;
  SetFixedConnection(d.FDConnectionCOMUNI, cfg, cfg.comuniDbPath());
  if (!d.FDConnectionCOMUNI.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionCOMUNI: " + err);
  if (!usable(d.FDConnectionCOMUNI)) return false;

  fgDemoStation = false;
  bool hubsKnown = true;
  int hubs = 0;
  Guard([&] {
    hubs = int(getValueFieldsWhere("COUNT", "ID", "HARDWARE", " AND TIPO_HDW = :TIPO_HDW", {{"TIPO_HDW", "HUB"}}));
  }, "Errore ", [&] {
    // Without the count the account's own station cannot be ruled out.
    hubsKnown = false;
  });
  if (hubsKnown && UseDemoStation(hubs, ReadOption("StazioneDemo"))) {
    SetFixedConnection(d.FDConnectionDEMO, cfg, cfg.demoMainDbPath());
    if (!d.FDConnectionDEMO.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionDEMO: " + err);
    if (!usable(d.FDConnectionDEMO)) return false;
    fgDemoStation = true;
  }

  SetStorageConnection(d.FDConnectionSTORAGE, accountRow, cfg, fgDemoStation);
  if (!d.FDConnectionSTORAGE.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionSTORAGE: " + err);
  if (!usable(d.FDConnectionSTORAGE)) return false;

  UpdateAccountsDatabaseSchema();
  Guard([&] { UpdateDatabaseSchema(); });

  // Its queries run on this data module's main connection.
  if (MDBReport && MDBReport->data() != MDBData) delete MDBReport;
  if (!MDBReport) MDBReport = new TMDBReport(MDBData);

  SplashStep("Passo Account e Stili...", 80);
  StileIcone = StyleLetter(ReadOption("StileIcone"), OptionDefault("StileIcone").toString());
  StileIconeSEL = StyleLetter(ReadOption("StileIconeSEL"), OptionDefault("StileIconeSEL").toString());
  LoadIconPictures();

  // The municipalities are read by the windows that list them, the shared
  // lists at their first use.
  SplashStep("Apro Query...", 90);
  d.deferOpen(StartupQueries());

  SplashStep("Apro Main...", 100);
  if (frmSplashScreen) {
    frmSplashScreen->hide();
    delete frmSplashScreen;
  }

  const QVariant style = ReadOption("StileForm");
  if (!style.isNull() && style.toString() != "Onyx Blue" && ApplyVisualStyle(style.toString()))
    LoadIconPictures();  // in the style's own shades
  return true;
}
