#pragma once
// The installation's configuration: where the fixed databases live, which
// servers they are on, and the folder of the marker files. One INI file,
// found through SOLVARTA_CONFIG (a file or a folder) or beside the program
// in config/solvarta.ini.
#include <QString>
#include <QStringList>

struct InstallConfig {
  QString iniPath;
  bool loaded = false;
  QString error;  // Italian text when the file is missing or unreadable

  QString devHost, devPassword, prodHost, prodPassword;
  QString devPort = "3050", prodPort = "3050";
  QString dataFolder;    // folder of the accounts, municipalities and demo databases
  QString markerFolder;  // folder of Sviluppo_db.txt, nover.txt, pwdAuto.txt

  // [Web] Addresses of the outside services and the HTTP client's limits. The
  // account's own web host comes from its row (URL_Nome); only the scheme is here.
  QString storageScheme = "https";  // StorageScheme: downloads and map pictures
  QString uploadScheme = "https";   // UploadScheme: uploads to the storage
  QString uploadHostMap;            // UploadHostMap: "from=to;..." host prefixes rewritten for uploads
  QString labelServiceUrl;          // LabelService: scheme and host of the product-label service
  QString publicIpUrl;              // PublicIpService: scheme and host of the public-IP service
  int httpTimeout = 30;             // TimeoutSeconds: the longest any web call may block
  int httpConnectTimeout = 10;      // ConnectTimeoutSeconds
  QString caBundle;                 // CaBundle: CA file for HTTPS and SMTP; empty: the system's
  QString updateServiceUrl;         // UpdateService: scheme and host of the maker's update service;
                                    // empty: no version check is possible
  int updateTimeout = 900;          // UpdateTimeoutSeconds: the longest the download of an update may take
  QString updaterProgram = "PAutoRun.exe";  // Updater: beside the program, started after a download
  QString machineryPortalUrl;       // MachineryPortal: root address of the connected-machinery portal;
                                    // empty: the registry hub's portal tab stays empty

  // [Mail] The SMTP relay of plain messages.
  QString smtpHost;                 // Host
  int smtpPort = 465;               // Port
  QString smtpSecurity = "SSL";     // Security: SSL (implicit TLS), STARTTLS or NONE
  QString smtpUser, smtpPassword;   // User, Password
  QString mailFromAddress;          // FromAddress: the no-reply sender
  int smtpTimeout = 30;             // TimeoutSeconds
  QString supportMailAddress;       // SupportAddress: the maker's support, sender of forgotten credentials

  // [Web] ForecastService: scheme and host of the forecast service ("/v3/wx/forecast/daily/5day" is appended);
  // ForecastApiKey: its account key, 32 lower-case hexadecimal characters.
  QString weatherServiceUrl;
  QString weatherApiKey;
  // [Web] WeatherBridge: scheme and host of the weather-bridge maker's cloud, where each hub
  // publishes its pages under "/<DDNS>/public/html/".
  QString weatherBridgeUrl;
  // [Web] WeatherSite: scheme and host of the weather site of the weather window (seven-day table);
  // WindMap: scheme and host of the wind map; WindMapDefaultPoint: "lat,lng" shown for a place
  // without coordinates.
  QString weatherSiteUrl;
  QString windMapUrl;
  QString windMapDefaultPoint = "43.770,11.256";
  // [Weather] The point used when the account has none.
  QString weatherDefaultLat = "43.7696000";  // DefaultLat, "." decimal separator
  QString weatherDefaultLng = "11.2558000";  // DefaultLng

  // [PecPresets] The certified-mail presets of the settings window: four
  // certified providers ("caption|host"), nine ordinary providers
  // ("caption|host|port"), the third certified provider for ordinary sending
  // ("caption|host"), and the certified address of the invoices' exchange system.
  QStringList pecCertified;         // Certified1..Certified4
  QStringList mailOrdinary;         // Ordinary1..Ordinary9
  QString pecOrdinary;              // OrdinaryPec
  QString exchangeAddress;          // ExchangeAddress

  static InstallConfig load();
  static InstallConfig loadFrom(const QString& iniPath);
  static QString defaultPath();

  bool devMarker() const;      // Sviluppo_db.txt: development servers
  bool noVersionCheck() const;  // nover.txt
  bool passwordAuto() const;    // pwdAuto.txt

  // Server and SYSDBA password of the fixed databases, by the marker file.
  // An empty server means the files are reached embedded.
  QString server() const { return devMarker() ? devHost : prodHost; }
  QString password() const { return devMarker() ? devPassword : prodPassword; }
  QString port() const { return devMarker() ? devPort : prodPort; }

  QString accountsDbPath() const;
  QString comuniDbPath() const;
  QString demoMainDbPath() const;
  QString demoStorageDbPath() const;

  // Writes a configuration file (used by set-up and tests).
  bool save(const QString& path) const;
};

// The configuration the program runs with.
InstallConfig& Installation();
