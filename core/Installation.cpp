/*
 * Loads the program's settings from an ini file, writes them back and derives database paths and
 * marker-file switches from them. Installation() loads once, through defaultPath and loadFrom, and
 * then hands out the same object. A load that fails returns early with a user-readable text in
 * error; loaded is set to true only after every key has been read, so check it before relying on
 * the other fields. Keys and fields are paired by hand in loadFrom and save, so a new setting must
 * be added to both.
 */
#include "Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

// The environment variable wins over the program's folder. Without it, the path comes from
// applicationDirPath, which needs a QCoreApplication to exist already, so the first call must come
// after the application object is built.
QString InstallConfig::defaultPath() {
  const QString env = qEnvironmentVariable("SOLVARTA_CONFIG");
  if (!env.isEmpty()) {
    QFileInfo fi(env);
    // A folder gets the standard file name added; anything else is taken as the file itself, even
    // if it does not exist, and loadFrom then reports that path.
    return fi.isDir() ? QDir(env).filePath("solvarta.ini") : env;
  }
  return QDir(QCoreApplication::applicationDirPath()).filePath("config/solvarta.ini");
}

InstallConfig InstallConfig::load() { return loadFrom(defaultPath()); }

InstallConfig InstallConfig::loadFrom(const QString& iniPath) {
  InstallConfig c;
  c.iniPath = iniPath;
  if (!QFileInfo::exists(iniPath)) {
    c.error = "File di configurazione non trovato: " + iniPath +
              "\n\nIl programma non può partire senza: reinstallarlo, oppure indicare il file giusto nella "
              "variabile d'ambiente SOLVARTA_CONFIG.";
    return c;
  }
  QFile probe(iniPath);
  QSettings s(iniPath, QSettings::IniFormat);
  // A folder with the given name passes the existence test above, so isFile catches it here. The
  // probe tests that this user can really open the file, and the status shows whether QSettings
  // failed to parse it.
  if (!QFileInfo(iniPath).isFile() || !probe.open(QIODevice::ReadOnly) || s.status() != QSettings::NoError) {
    c.error = "File di configurazione non leggibile: " + iniPath +
              "\n\nChiedere all'amministratore di renderlo leggibile da questo utente (o di ripristinarlo da "
              "una copia), poi avviare di nuovo il programma.";
    return c;
  }
  const QString base = QFileInfo(iniPath).absolutePath();
  // Relative folders count from the ini file's folder, not the working directory: with
  // /opt/app/config/solvarta.ini, "data" gives /opt/app/config/data, and an absolute path stays as
  // it is. A key present but empty stays empty instead of becoming the ini folder.
  auto folder = [&](const QString& key, const QString& def) {
    QString v = s.value(key, def).toString();
    return v.isEmpty() ? v : QDir(base).absoluteFilePath(v);
  };
  c.dataFolder = folder("Paths/DataFolder", ".");
  c.markerFolder = folder("Paths/MarkerFolder", ".");
  c.devHost = s.value("DevServer/Host").toString();
  c.devPort = s.value("DevServer/Port", "3050").toString();
  c.devPassword = s.value("DevServer/SysdbaPassword").toString();
  c.prodHost = s.value("ProdServer/Host").toString();
  c.prodPort = s.value("ProdServer/Port", "3050").toString();
  c.prodPassword = s.value("ProdServer/SysdbaPassword").toString();
  // Where a field is passed as the default, a missing key keeps the value the new InstallConfig
  // started with. A key present but empty still replaces it with an empty text.
  c.storageScheme = s.value("Web/StorageScheme", c.storageScheme).toString();
  c.uploadScheme = s.value("Web/UploadScheme", c.uploadScheme).toString();
  c.uploadHostMap = s.value("Web/UploadHostMap").toString();
  c.labelServiceUrl = s.value("Web/LabelService").toString();
  c.publicIpUrl = s.value("Web/PublicIpService").toString();
  // The default serves only a missing key: a text that is not a number is read as 0.
  c.httpTimeout = s.value("Web/TimeoutSeconds", c.httpTimeout).toInt();
  c.httpConnectTimeout = s.value("Web/ConnectTimeoutSeconds", c.httpConnectTimeout).toInt();
  c.caBundle = s.value("Web/CaBundle").toString();
  c.updateServiceUrl = s.value("Web/UpdateService").toString();
  c.updateTimeout = s.value("Web/UpdateTimeoutSeconds", c.updateTimeout).toInt();
  c.updaterProgram = s.value("Web/Updater", c.updaterProgram).toString();
  c.machineryPortalUrl = s.value("Web/MachineryPortal").toString();
  c.smtpHost = s.value("Mail/Host").toString();
  c.smtpPort = s.value("Mail/Port", c.smtpPort).toInt();
  c.smtpSecurity = s.value("Mail/Security", c.smtpSecurity).toString();
  c.smtpUser = s.value("Mail/User").toString();
  c.smtpPassword = s.value("Mail/Password").toString();
  c.mailFromAddress = s.value("Mail/FromAddress").toString();
  c.smtpTimeout = s.value("Mail/TimeoutSeconds", c.smtpTimeout).toInt();
  c.supportMailAddress = s.value("Mail/SupportAddress").toString();
  c.weatherServiceUrl = s.value("Web/ForecastService").toString();
  c.weatherApiKey = s.value("Web/ForecastApiKey").toString();
  c.weatherBridgeUrl = s.value("Web/WeatherBridge").toString();
  c.weatherSiteUrl = s.value("Web/WeatherSite").toString();
  c.windMapUrl = s.value("Web/WindMap").toString();
  c.windMapDefaultPoint = s.value("Web/WindMapDefaultPoint", c.windMapDefaultPoint).toString();
  c.weatherDefaultLat = s.value("Weather/DefaultLat", c.weatherDefaultLat).toString();
  c.weatherDefaultLng = s.value("Weather/DefaultLng", c.weatherDefaultLng).toString();
  // Cleared first so that the lists hold exactly four and nine entries. A missing key adds an
  // empty text, which keeps positions fixed: Certified3 is always at index 2.
  c.pecCertified.clear();
  for (int i = 1; i <= 4; ++i) c.pecCertified << s.value("PecPresets/Certified" + QString::number(i)).toString();
  c.mailOrdinary.clear();
  for (int i = 1; i <= 9; ++i) c.mailOrdinary << s.value("PecPresets/Ordinary" + QString::number(i)).toString();
  c.pecOrdinary = s.value("PecPresets/OrdinaryPec").toString();
  c.exchangeAddress = s.value("PecPresets/ExchangeAddress").toString();
  c.loaded = true;
  return c;
}

// Folders loaded from an ini were already made absolute, so a copy saved elsewhere still points to
// the same places. Keys in the target file that are not written here are kept by QSettings.
bool InstallConfig::save(const QString& path) const {
  QSettings s(path, QSettings::IniFormat);
  s.setValue("Paths/DataFolder", dataFolder);
  s.setValue("Paths/MarkerFolder", markerFolder);
  s.setValue("DevServer/Host", devHost);
  s.setValue("DevServer/Port", devPort);
  s.setValue("DevServer/SysdbaPassword", devPassword);
  s.setValue("ProdServer/Host", prodHost);
  s.setValue("ProdServer/Port", prodPort);
  s.setValue("ProdServer/SysdbaPassword", prodPassword);
  s.setValue("Web/StorageScheme", storageScheme);
  s.setValue("Web/UploadScheme", uploadScheme);
  s.setValue("Web/UploadHostMap", uploadHostMap);
  s.setValue("Web/LabelService", labelServiceUrl);
  s.setValue("Web/PublicIpService", publicIpUrl);
  s.setValue("Web/TimeoutSeconds", httpTimeout);
  s.setValue("Web/ConnectTimeoutSeconds", httpConnectTimeout);
  s.setValue("Web/CaBundle", caBundle);
  s.setValue("Web/UpdateService", updateServiceUrl);
  s.setValue("Web/UpdateTimeoutSeconds", updateTimeout);
  s.setValue("Web/Updater", updaterProgram);
  s.setValue("Web/MachineryPortal", machineryPortalUrl);
  s.setValue("Mail/Host", smtpHost);
  s.setValue("Mail/Port", smtpPort);
  s.setValue("Mail/Security", smtpSecurity);
  s.setValue("Mail/User", smtpUser);
  s.setValue("Mail/Password", smtpPassword);
  s.setValue("Mail/FromAddress", mailFromAddress);
  s.setValue("Web/ForecastService", weatherServiceUrl);
  s.setValue("Web/ForecastApiKey", weatherApiKey);
  s.setValue("Web/WeatherBridge", weatherBridgeUrl);
  s.setValue("Web/WeatherSite", weatherSiteUrl);
  s.setValue("Web/WindMap", windMapUrl);
  s.setValue("Web/WindMapDefaultPoint", windMapDefaultPoint);
  s.setValue("Weather/DefaultLat", weatherDefaultLat);
  s.setValue("Weather/DefaultLng", weatherDefaultLng);
  // Indexes start at 0 and keys at 1, matching loadFrom. A list shorter than the one saved before
  // leaves the higher-numbered keys in the file.
  for (int i = 0; i < pecCertified.size(); ++i) s.setValue("PecPresets/Certified" + QString::number(i + 1), pecCertified[i]);
  for (int i = 0; i < mailOrdinary.size(); ++i) s.setValue("PecPresets/Ordinary" + QString::number(i + 1), mailOrdinary[i]);
  s.setValue("PecPresets/OrdinaryPec", pecOrdinary);
  s.setValue("PecPresets/ExchangeAddress", exchangeAddress);
  s.setValue("Mail/TimeoutSeconds", smtpTimeout);
  s.setValue("Mail/SupportAddress", supportMailAddress);
  // Writes the pending values to disk now; without it, the status below could not reflect a failed
  // write.
  s.sync();
  return s.status() == QSettings::NoError;
}

// The three switches depend only on whether a file exists in markerFolder; its content is not
// read. The disk is checked at each call, so adding or removing a marker takes effect without
// reloading the settings.
bool InstallConfig::devMarker() const { return QFile::exists(QDir(markerFolder).filePath("Sviluppo_db.txt")); }
bool InstallConfig::noVersionCheck() const { return QFile::exists(QDir(markerFolder).filePath("nover.txt")); }
bool InstallConfig::passwordAuto() const { return QFile::exists(QDir(markerFolder).filePath("pwdAuto.txt")); }

// These paths are only composed, with no check that the file exists. With dataFolder /srv/data,
// the demo main database is /srv/data/db_clienti/100/100-main.fdb.
QString InstallConfig::accountsDbPath() const { return QDir(dataFolder).filePath("ACCOUNT_DB.FDB"); }
QString InstallConfig::comuniDbPath() const { return QDir(dataFolder).filePath("COMUNI.FDB"); }
QString InstallConfig::demoMainDbPath() const { return QDir(dataFolder).filePath("db_clienti/100/100-main.fdb"); }
QString InstallConfig::demoStorageDbPath() const {
  return QDir(dataFolder).filePath("db_clienti/100/100-storage.fdb");
}

InstallConfig& Installation() {
  // Loaded at the first call and kept until the program ends, so later edits to the ini file are
  // not seen. The reference is not const: a change made through it is visible to every other
  // caller, but reaches the disk only through save.
  static InstallConfig c = InstallConfig::load();
  return c;
}
