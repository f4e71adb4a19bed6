// Program entry. Until the full start-up sequence is in place this connects
// the accounts database and the account's main database from the command
// line ("--supervisor=ID --account=N") and shows the main window.
#include <QApplication>
#include <QMainWindow>

#include "CFP.h"
#include "DBData.h"
#include "Installation.h"
#include "Messages.h"

// Each step needs the one before it: configuration, accounts database, account row, main database,
// window. A failure is shown in a message and ends the program with 1 before the main window
// exists.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Campisola");
  QApplication::setApplicationDisplayName("Solvarta");
  QApplication::setApplicationVersion(SOLVARTA_VERSION);

  const InstallConfig& cfg = Installation();
  if (!cfg.loaded) {
    plat::ShowMessage(cfg.error);
    return 1;
  }
  TMDBData data;
  // The global points at a local object, valid until main returns; being declared after app, data
  // is destroyed before it.
  MDBData = &data;
  for (const QString& a : app.arguments()) {
    // The numbers are the lengths of the prefixes: "--account=42" from position 10 on leaves "42".
    if (a.contains("--supervisor=")) SupervisorID = a.mid(13);
    if (a.contains("--account=")) AccountUtente = a.mid(10).toInt();
  }
  data.FDConnACCOUNTDB.setParam("Database", cfg.accountsDbPath());
  data.FDConnACCOUNTDB.setParam("Server", cfg.server());
  data.FDConnACCOUNTDB.setParam("Password", cfg.password());
  data.FDConnACCOUNTDB.setParam("Port", cfg.port());
  QString err;
  if (!data.FDConnACCOUNTDB.TryConnect(&err)) {
    plat::ShowMessage("Fallita connessione al DB Account: " + err);
    return 1;
  }
  plat::DbQuery& acc = data.Q("SQLAccountsDB");
  try {
    acc.Open();
  } catch (const plat::DbError& e) {
    plat::ShowMessage("Errore " + e.text());
    return 1;
  }
  // Also catches a missing or non-numeric --account, as toInt gives 0 for text that isn't a
  // number.
  if (AccountUtente < 1) {
    plat::ShowMessage("Account non valorizzato");
    return 1;
  }
  // Leaves the query on the account's row; the fields read from here on, down to the caption, come
  // from it, so it must not be moved in between.
  if (!acc.Locate("COD_ACCOUNT", AccountUtente)) {
    plat::ShowMessage("Account non valido");
    return 1;
  }
  if (acc.FieldByName("ATTIVO").asString() != "TRUE") {
    plat::ShowMessage("Account non ATTIVO");
    return 1;
  }
  const QString protocol = acc.FieldByName("PROTOCOL").asString();
  data.FDConnection.setParam("Protocol", protocol);
  // A "Local" database is named by its path alone, so the server is emptied.
  data.FDConnection.setParam("Server", protocol == "Local" ? QString() : acc.FieldByName("DB_MAIN_SERVER").asString());
  data.FDConnection.setParam("Database", acc.FieldByName("DB_MAIN_PATH").asString());
  data.FDConnection.setParam("User_Name", acc.FieldByName("DB_MAIN_USERNAME").asString());
  data.FDConnection.setParam("Password", acc.FieldByName("DB_MAIN_PASSWORD").asString());
  data.FDConnection.setParam("Port", acc.FieldByName("PORTA_SERVER_DB").asString());
  if (!data.FDConnection.TryConnect(&err)) {
    plat::ShowMessage("Fallita connessione  DB: \r\n" + err);
    return 1;
  }
  MainMenuCaption = "SOLVARTA ACCOUNT CONNECTED " + QString::number(AccountUtente) + " - " +
                    acc.FieldByName("NOME_BREVE").asString();
  TMCFP cfp;
  MCFP = &cfp;
  QMainWindow w;
  w.setObjectName("frmMainMenuSV");
  w.setWindowTitle(MainMenuCaption);
  w.resize(1110, 601);
  w.show();
  return app.exec();
}
