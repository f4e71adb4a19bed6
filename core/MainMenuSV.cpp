#include "MainMenuSV.h"

#include <QApplication>
#include <QVBoxLayout>
#include <exception>

#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "Installation.h"
#include "LocalSettings.h"
#include "Login.h"
#include "Messages.h"
#include "SplashScreen.h"
#include "Styles.h"

using plat::DbError;

TfrmMainMenuSV* frmMainMenuSV = nullptr;

const QStringList& StartupQueries() {
  static const QStringList names = {
      "SQLOpzioni",    "SQLAzienda",         "SQLOperatori", "SQLAttrezzature", "SQLCliFor",
      "SQLTipoColtura", "SQLVarietaColt",    "SQLFasiFenologiche", "SQLHardware", "SQLTipoLavo",
      "SQLLuogo",      "SQLPodere",          "SQLAppezzamento", "SQLSubfilare", "SQLFItofarmaci",
      "SQLFitoCON_TC", "SQLTipoAlert",       "SQLAlert"};
  return names;
}

TfrmMainMenuSV::TfrmMainMenuSV(QWidget* parent) : QMainWindow(parent) {
  setObjectName("frmMainMenuSV");
  setWindowState(Qt::WindowNoState);
  resize(1110, 601);
  auto* central = new QWidget(this);
  central->setObjectName("pnlMain");
  auto* lay = new QVBoxLayout(central);
  gbInfo = new QGroupBox(central);
  gbInfo->setObjectName("gbInfo");
  auto* info = new QVBoxLayout(gbInfo);
  lbServer = new QLabel(gbInfo);
  lbServer->setObjectName("lbServer");
  info->addWidget(lbServer);
  lay->addStretch();
  lay->addWidget(gbInfo, 0, Qt::AlignLeft | Qt::AlignBottom);
  setCentralWidget(central);
}

TfrmMainMenuSV::~TfrmMainMenuSV() {
  if (frmMainMenuSV == this) frmMainMenuSV = nullptr;
}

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

struct CursorGuard {
  CursorGuard() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~CursorGuard() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

bool TfrmMainMenuSV::TryConnection(const QString& supervisor) {
  TMDBData& d = *MDBData;
  const InstallConfig& cfg = Installation();
  const bool supervisorMode = !supervisor.isEmpty();

  SplashStep("Connetto DB Account...", 10);
  QString accountsError;
  SetFixedConnection(d.FDConnACCOUNTDB, cfg, cfg.accountsDbPath());
  if (!d.FDConnACCOUNTDB.TryConnect(&accountsError))
    SplashText("Fallita connessione al DB Account: " + accountsError);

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
    acc.Open();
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
  QString err;
  if (!d.FDConnection.TryConnect(&err)) {
    plat::ShowMessage("Fallita connessione  DB: \r\n" + err);
    return false;
  }
  return true;
}

void TfrmMainMenuSV::FormInitialization() {
  TMDBData& d = *MDBData;
  const InstallConfig& cfg = Installation();

  AccountUtente = EffectiveAccount(cfg.devMarker(), AccountUtente);
  EnsureBrowserEmulation();

  CursorGuard cursor;
  SplashStep("Connetto DB Comuni...", 75);
  QString err;
  SetFixedConnection(d.FDConnectionCOMUNI, cfg, cfg.comuniDbPath());
  if (!d.FDConnectionCOMUNI.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionCOMUNI: " + err);

  fgDemoStation = false;
  bool hubsKnown = true;
  int hubs = 0;
  try {
    hubs = int(getValueFieldsWhere("COUNT", "ID", "HARDWARE", " AND TIPO_HDW = :TIPO_HDW", {{"TIPO_HDW", "HUB"}}));
  } catch (const DbError& e) {
    // Without the count the account's own station cannot be ruled out.
    hubsKnown = false;
    plat::ShowMessage("Errore " + e.text());
  }
  if (hubsKnown && UseDemoStation(hubs, MCFP->GetOptionFromDatabase("StazioneDemo"))) {
    SetFixedConnection(d.FDConnectionDEMO, cfg, cfg.demoMainDbPath());
    if (!d.FDConnectionDEMO.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionDEMO: " + err);
    fgDemoStation = true;
  }

  SetStorageConnection(d.FDConnectionSTORAGE, accountRow, cfg, fgDemoStation);
  if (!d.FDConnectionSTORAGE.TryConnect(&err)) SplashText("Fallita connessione al FDConnectionSTORAGE: " + err);

  try {
    UpdateDatabaseSchema();
  } catch (const DbError& e) {
    plat::ShowMessage("Errore " + e.text());
  }

  if (!MDBReport) MDBReport = new TMDBReport();

  SplashStep("Passo Account e Stili...", 80);
  StileIcone = StyleLetter(MCFP->GetOptionFromDatabase("StileIcone", "PC"), "N");
  StileIconeSEL = StyleLetter(MCFP->GetOptionFromDatabase("StileIconeSEL", "PC"), "O");

  SplashStep("Apro Query...", 90);
  if (d.hasQuery("SQLComuni_IT") && d.FDConnectionCOMUNI.Connected()) {
    try {
      d.Q("SQLComuni_IT").Open();
    } catch (const DbError& e) {
      plat::ShowMessage("Errore " + e.text());
    }
  }
  for (const QString& name : StartupQueries()) {
    if (!d.hasQuery(name)) continue;
    try {
      CustomOpenQuery(d.Q(name));
    } catch (const DbError& e) {
      plat::ShowMessage("Errore " + e.text());
    }
  }

  SplashStep("Apro Main...", 100);
  if (frmSplashScreen) {
    frmSplashScreen->hide();
    delete frmSplashScreen;
  }

  const QVariant style = MCFP->GetOptionFromDatabase("StileForm", "PC");
  if (!style.isNull() && style.toString() != "Onyx Blue") ApplyVisualStyle(style.toString());
}
