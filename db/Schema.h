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

// Brings an existing main database up to the scripts: missing tables (with
// the statements of their script, such as a reference fill), generators,
// indexes and triggers are created and missing columns added (nullable);
// nothing existing is changed or dropped. The statements run, in order.
QStringList CompleteMainDb(plat::DbConnection& conn);

// Template files for tests: accounts.fdb, comuni.fdb, main.fdb, storage.fdb.
void MakeTemplates(const QString& dir);

struct DemoResult {
  QStringList created;
  QString user, password;
};
// The demonstration installation: databases in dataDir, configuration file
// at iniPath; files that exist already are kept, a main database made by an
// earlier build is completed with the tables and columns added since.
DemoResult MakeDemo(const QString& dataDir, const QString& iniPath);

inline constexpr const char* kDemoUser = "demo";
inline constexpr const char* kDemoPassword = "Vigna.2026";
inline constexpr int kDemoAccount = 100;
// The second account of the demonstration's main database, associated with its supervisor.
inline constexpr int kDemoOtherAccount = 200;

}  // namespace db
