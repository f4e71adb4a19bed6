#pragma once
// Makes the four kinds of database from the scripts of this folder.
#include <QString>
#include <QStringList>

namespace plat { class DbConnection; }

namespace db {

QString ScriptsDir();

void CreateAccountsDb(const QString& path);
void CreateComuniDb(const QString& path, bool withReference = true);
// The sample of common products and per-crop rules of a new installation
// (db/reference), loaded into a municipalities database.
void LoadSampleProducts(const QString& comuniPath);
void CreateMainDb(const QString& path);
void CreateStorageDb(const QString& path);

// Runs db/main scripts whose names sort after "since" (empty: all of them)
// on an open connection; later subsystems add their own files.
void RunMainScripts(plat::DbConnection& conn);

// Template files for tests: accounts.fdb, comuni.fdb, main.fdb, storage.fdb.
void MakeTemplates(const QString& dir);

struct DemoResult {
  QStringList created;
  QString user, password;
};
// The demonstration installation: databases in dataDir, configuration file
// at iniPath; files that exist already are left as they are.
DemoResult MakeDemo(const QString& dataDir, const QString& iniPath);

inline constexpr const char* kDemoUser = "demo";
inline constexpr const char* kDemoPassword = "Vigna.2026";
inline constexpr int kDemoAccount = 100;

}  // namespace db
