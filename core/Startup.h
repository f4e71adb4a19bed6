#pragma once
// The rules of the program's start: command line, connection parameters of
// the account's databases, the connection label, the caption and the
// demonstration station. Plain values in, plain values out.
#include <QString>
#include <QStringList>
#include <QVariant>

struct InstallConfig;
namespace plat { class DbConnection; }

// The program's arguments without the program name; main fills it, tests set it.
inline QStringList StartupArgs;

struct CommandLine {
  QString supervisor;    // empty: not in supervisor mode
  bool accountGiven = false;  // some argument contains "--account="
  int account = 0;       // 0 when the last such value is empty or not a number
  QString accountError;  // message for an "--account=" value that is not a number
};

// Each argument containing "--supervisor=" or "--account=" sets its value from
// the argument's fourteenth (eleventh) character on; a later argument wins.
CommandLine ParseCommandLine(const QStringList& args);
// "Account non numerico: " + the value; the start-up then ends.
QString NonNumericAccountMessage(const QString& value);

// The account's row of the accounts database, as the start-up reads it.
struct AccountRow {
  int codAccount = 0;
  QString nomeBreve;
  QVariant protocol;  // null, "TCPIP", "Local" or another text
  QString mainServer, mainPath, mainUser, mainPassword;
  QString storageServer, storagePath, storageUser, storagePassword;
  QString port;
  QString url;
};

// Protocol and Server parameters of the main or storage connection.
struct ProtocolServer {
  QString protocol;   // empty: no Protocol parameter
  bool fromRow = true;  // false: the server is not taken from the row
  QString server;
};
ProtocolServer ProtocolServerFor(const QVariant& protocol, const QString& server);

// Protocol as shown: the row's value, "TCPIP" when it is null or blank.
QString ProtocolText(const QVariant& protocol);
// The text of the connection label lbServer.
QString LbServerText(const QVariant& protocol, const QString& mainServer, const QString& storageServer);

QString MainMenuCaptionFor(bool supervisorMode, const QString& supervisorName, int account,
                           const QString& accountName);

// Whether the demonstration station's databases are used.
bool UseDemoStation(int hubCount, const QVariant& stazioneDemo);

// The account every query binds: 999 reads as 100 on a development computer.
int EffectiveAccount(bool devMarker, int account);

// The first letter of a stored icon style, or the default when unset or blank.
QString StyleLetter(const QVariant& option, const QString& fallback);

// Sets the fixed parameters of a connection to one of the installation's own
// databases (accounts, municipalities, demonstration): path, port 3050,
// SYSDBA, server and password by the development marker.
void SetFixedConnection(plat::DbConnection& c, const InstallConfig& cfg, const QString& path);

// An embedded database named by a relative path is the data folder's, so a
// copied or moved installation opens its own databases; other paths as given.
QString DatabasePathFor(const QString& path, const QString& server, const InstallConfig& cfg);
// For an embedded connection whose file is missing, a message naming it; empty otherwise.
QString MissingDatabaseMessage(const plat::DbConnection& c);

// Sets Protocol, Server, Database, User_Name, Password and Port of the account's
// main connection from its row. A protocol that names no known way keeps the
// installation's server.
void SetMainConnection(plat::DbConnection& c, const AccountRow& row, const InstallConfig& cfg);

// The same for the storage connection; in demonstration mode the database is
// the demonstration storage of the installation.
void SetStorageConnection(plat::DbConnection& c, const AccountRow& row, const InstallConfig& cfg, bool demo);
