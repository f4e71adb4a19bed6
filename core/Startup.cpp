/*
 * Turns the command line, the installation's configuration and an account row into the settings
 * the program starts with. Small functions decide protocol, server, path and captions, and the
 * three Set...Connection functions write the results into a connection after disconnecting it. An
 * empty Server parameter marks an embedded database throughout: it decides whether a relative path
 * is resolved and whether a missing file can be reported.
 */
#include "Startup.h"

#include <QDir>
#include <QFileInfo>

#include "DbConnection.h"
#include "Installation.h"

namespace {
const QString kSupervisorArg = "--supervisor=";
const QString kAccountArg = "--account=";

bool isBlank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }
}  // namespace

CommandLine ParseCommandLine(const QStringList& args) {
  CommandLine r;
  for (const QString& a : args) {
    if (a.contains(kSupervisorArg)) r.supervisor = a.mid(kSupervisorArg.size());
    if (a.contains(kAccountArg)) {
      r.accountGiven = true;
      const QString value = a.mid(kAccountArg.size()).trimmed();
      bool ok = false;
      const int n = value.toInt(&ok);
      // An empty value is a missing account, reported as such by the caller.
      r.account = ok ? n : 0;
      // "--account=12x" gives account 0 with a message, "--account=" gives 0 without one.
      // accountGiven is true in both cases, which tells them from an absent argument.
      r.accountError = ok || value.isEmpty() ? QString() : NonNumericAccountMessage(value);
    }
  }
  return r;
}

QString NonNumericAccountMessage(const QString& value) { return "Account non numerico: " + value; }

ProtocolServer ProtocolServerFor(const QVariant& protocol, const QString& server) {
  // A blank protocol still takes the row's server, and only the protocol name stays empty. "Local"
  // empties the server, which makes the connection embedded. Any other text is kept as the
  // protocol with fromRow false, so setProtocolServer falls back to the configured server. The
  // comparison is case-sensitive: "local" is such another text.
  if (isBlank(protocol)) return {QString(), true, server};
  const QString p = protocol.toString();
  if (p == "TCPIP") return {p, true, server};
  if (p == "Local") return {p, true, QString()};
  return {p, false, QString()};
}

QString ProtocolText(const QVariant& protocol) { return isBlank(protocol) ? "TCPIP" : protocol.toString(); }

QString LbServerText(const QVariant& protocol, const QString& mainServer, const QString& storageServer) {
  const QString p = ProtocolText(protocol);
  // With a null protocol, a main server containing "dev" and a storage server without it, the
  // label reads "TCPIP M.DEV S.PROD".
  QString s = p.toUpper();
  if (p == "Local")
    s += " M.LOCAL";
  else
    s += mainServer.contains("dev") ? " M.DEV" : " M.PROD";
  s += storageServer.contains("dev") ? " S.DEV" : " S.PROD";
  return s;
}

QString MainMenuCaptionFor(bool supervisorMode, const QString& supervisorName, int account,
                           const QString& accountName) {
  if (supervisorMode)
    return "SOLVARTA CONNECTED BY         SUPERVISOR - " + supervisorName + "        ACCOUNT - " +
           QString::number(account) + " - " + accountName;
  return "SOLVARTA ACCOUNT CONNECTED " + QString::number(account) + " - " + accountName;
}

bool UseDemoStation(int hubCount, const QVariant& stazioneDemo) {
  // An option never stored counts as "ON", but a single hub is enough to turn the demonstration
  // station off.
  return hubCount == 0 && (stazioneDemo.isNull() || stazioneDemo.toString() == "ON");
}

int EffectiveAccount(bool devMarker, int account) { return devMarker && account == 999 ? 100 : account; }

QString StyleLetter(const QVariant& option, const QString& fallback) {
  const QString s = option.isNull() ? QString() : option.toString();
  return s.isEmpty() ? fallback : s.left(1);
}

void SetFixedConnection(plat::DbConnection& c, const InstallConfig& cfg, const QString& path) {
  c.Disconnect();
  c.setParam("Database", path);
  // The port is part of the installation's configuration, 3050 unless it says otherwise.
  c.setParam("Port", cfg.port().isEmpty() ? "3050" : cfg.port());
  c.setParam("User_Name", "SYSDBA");
  c.setParam("Server", cfg.server());
  c.setParam("Password", cfg.password());
}

namespace {
void setProtocolServer(plat::DbConnection& c, const QVariant& protocol, const QString& server,
                       const InstallConfig& cfg) {
  const ProtocolServer ps = ProtocolServerFor(protocol, server);
  c.setParam("Protocol", ps.protocol);
  c.setParam("Server", ps.fromRow ? ps.server : cfg.server());
}
}  // namespace

QString DatabasePathFor(const QString& path, const QString& server, const InstallConfig& cfg) {
  // With a server given, the path belongs to that machine and must not be resolved against the
  // local data folder. A blank path also comes back unchanged, so it does not turn into the folder
  // itself.
  if (!server.isEmpty() || path.trimmed().isEmpty() || !QDir::isRelativePath(path)) return path;
  return QDir(cfg.dataFolder).absoluteFilePath(path);
}

QString MissingDatabaseMessage(const plat::DbConnection& c) {
  const QString path = c.param("Database");
  // Only an embedded database can be looked for on this disk; with a server set the answer is
  // empty whatever the path.
  if (!c.param("Server").isEmpty() || QFileInfo::exists(path)) return {};
  return "Database dell'account non trovato: " + QDir::toNativeSeparators(path);
}

void SetMainConnection(plat::DbConnection& c, const AccountRow& row, const InstallConfig& cfg) {
  c.Disconnect();
  setProtocolServer(c, row.protocol, row.mainServer, cfg);
  // The server is read back from the connection, so setProtocolServer has to run first: it may
  // have emptied the row's server or replaced it by the configured one.
  c.setParam("Database", DatabasePathFor(row.mainPath, c.param("Server"), cfg));
  c.setParam("User_Name", row.mainUser);
  c.setParam("Password", row.mainPassword);
  c.setParam("Port", row.port);
}

void SetStorageConnection(plat::DbConnection& c, const AccountRow& row, const InstallConfig& cfg, bool demo) {
  c.Disconnect();
  setProtocolServer(c, row.protocol, row.storageServer, cfg);
  if (demo) {
    c.setParam("Database", cfg.demoStorageDbPath());
    c.setParam("User_Name", "SYSDBA");
    c.setParam("Port", "3050");
    c.setParam("Server", cfg.server());
    c.setParam("Password", cfg.password());
  } else {
    c.setParam("Database", DatabasePathFor(row.storagePath, c.param("Server"), cfg));
    c.setParam("User_Name", row.storageUser);
    c.setParam("Password", row.storagePassword);
  }
  c.setParam("Port", row.port);
}
