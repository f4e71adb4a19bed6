#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#include "DbConnection.h"
#include "DbScript.h"
#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "FitoLoader.h"
#include "Installation.h"

namespace db {

using plat::DbConnection;
using plat::DbError;

QString ScriptsDir() {
  const QString env = qEnvironmentVariable("SOLVARTA_DB_SCRIPTS");
  return env.isEmpty() ? QString(SOLVARTA_DB_DIR) : env;
}

namespace {

struct TempConn {
  DbConnection conn{"schema_" + QUuid::createUuid().toString(QUuid::WithoutBraces)};
  explicit TempConn(const QString& path) {
    conn.setParam("Database", path);
    conn.setParam("Protocol", "Local");
    conn.Connect();
  }
};

void runFile(DbConnection& c, const QString& rel) {
  plat::DbScript s(&c, nullptr);
  s.ExecuteFile(QDir(ScriptsDir()).filePath(rel));
}

bool g_forcedWrites = true;

void createWith(const QString& path, const QStringList& files) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  plat::CreateFirebirdDatabase(path, {}, 3050, "SYSDBA", "masterkey", g_forcedWrites);
  TempConn t(path);
  for (const QString& f : files) runFile(t.conn, f);
}

void exec(DbConnection& c, const QString& sql, const QVariantList& values) {
  QSqlQuery q(c.db());
  if (!q.prepare(sql)) throw DbError(q.lastError().databaseText() + "\n" + sql);
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw DbError(q.lastError().databaseText() + "\n" + sql);
}

// The public list of municipalities, in one transaction.
void importComuni(DbConnection& c) {
  QFile f(QDir(ScriptsDir()).filePath("reference/comuni.csv"));
  if (!f.open(QIODevice::ReadOnly)) return;
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  if (lines.isEmpty()) return;
  const QStringList header = lines.first().trimmed().split(';');
  const QStringList& tcols = c.tableColumns("COMUNI_IT");
  QList<int> use;
  QStringList cols;
  for (int i = 0; i < header.size(); ++i)
    if (tcols.contains(header[i].toUpper())) {
      use << i;
      cols << header[i].toUpper();
    }
  if (cols.isEmpty()) return;
  QStringList marks;
  for (int i = 0; i < cols.size(); ++i) marks << "?";
  QSqlDatabase d = c.db();
  d.transaction();
  QSqlQuery q(d);
  q.prepare("INSERT INTO COMUNI_IT (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")");
  for (int l = 1; l < lines.size(); ++l) {
    const QStringList v = lines[l].trimmed().split(';');
    for (int k = 0; k < use.size(); ++k) q.bindValue(k, v.value(use[k]));
    if (!q.exec()) {
      d.rollback();
      throw DbError(q.lastError().databaseText());
    }
  }
  d.commit();
}

QStringList mainScripts() {
  QDir d(QDir(ScriptsDir()).filePath("main"));
  QStringList out;
  for (const QString& f : d.entryList({"*.sql"}, QDir::Files, QDir::Name)) out << "main/" + f;
  return out;
}

}  // namespace

void RunMainScripts(DbConnection& conn) {
  for (const QString& f : mainScripts()) runFile(conn, f);
}

void CreateAccountsDb(const QString& path) { createWith(path, {"accounts.sql"}); }

void CreateComuniDb(const QString& path, bool withReference) {
  createWith(path, {"comuni.sql"});
  if (!withReference) return;
  TempConn t(path);
  importComuni(t.conn);
  if (QFile::exists(QDir(ScriptsDir()).filePath("reference/comuni_extra.sql")))
    runFile(t.conn, "reference/comuni_extra.sql");
}

void LoadSampleProducts(const QString& comuniPath) {
  TempConn t(comuniPath);
  const QDir ref(QDir(ScriptsDir()).filePath("reference"));
  LoadFitofarmaciFile(t.conn, ref.filePath("fitofarmaci_sample.csv"));
  LoadFitoColturaFile(t.conn, ref.filePath("fito_coltura_sample.csv"));
}

void CreateMainDb(const QString& path) { createWith(path, mainScripts()); }

void CreateStorageDb(const QString& path) { createWith(path, {"storage.sql"}); }

void MakeTemplates(const QString& dir) {
  // Test databases are thrown away: no need to wait for the disk on every commit.
  g_forcedWrites = false;
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  CreateAccountsDb(QDir(dir).filePath("accounts.fdb"));
  CreateComuniDb(QDir(dir).filePath("comuni.fdb"));
  CreateMainDb(QDir(dir).filePath("main.fdb"));
  // The main database as the program sees it after its start-up upgrade.
  const QString upgraded = QDir(dir).filePath("main-upgraded.fdb");
  QFile::copy(QDir(dir).filePath("main.fdb"), upgraded);
  {
    TMDBData data;
    TMDBData* before = MDBData;
    MDBData = &data;
    const int account = AccountUtente;
    AccountUtente = 100;
    data.FDConnection.setParam("Database", upgraded);
    data.FDConnection.setParam("Protocol", "Local");
    data.FDConnection.Connect();
    // The variety codes step reads the municipalities database, as at start-up.
    data.FDConnectionCOMUNI.setParam("Database", QDir(dir).filePath("comuni.fdb"));
    data.FDConnectionCOMUNI.setParam("Protocol", "Local");
    data.FDConnectionCOMUNI.Connect();
    UpdateDatabaseSchema();
    const int failed = LastSchemaUpgrade().statementsFailed;
    data.DisconnectAll();
    MDBData = before;
    AccountUtente = account;
    // Tests take this file as the upgraded schema: a half-upgraded one would
    // let them pass on the wrong schema.
    if (failed != 0) throw DbError(QString("aggiornamento del template: %1 istruzioni fallite").arg(failed));
  }
  CreateStorageDb(QDir(dir).filePath("storage.fdb"));
}

DemoResult MakeDemo(const QString& dataDir, const QString& iniPath) {
  DemoResult r{{}, kDemoUser, kDemoPassword};
  const QString data = QDir(dataDir).absolutePath();
  QDir().mkpath(data);
  QDir().mkpath(QFileInfo(iniPath).absolutePath());

  InstallConfig cfg;
  cfg.dataFolder = data;
  cfg.markerFolder = QFileInfo(iniPath).absolutePath();
  if (!QFile::exists(iniPath)) {
    if (!cfg.save(iniPath)) throw DbError("Impossibile scrivere " + iniPath);
    r.created << iniPath;
  }

  const QString mainPath = cfg.demoMainDbPath();
  const QString storagePath = cfg.demoStorageDbPath();
  if (!QFile::exists(cfg.comuniDbPath())) {
    CreateComuniDb(cfg.comuniDbPath());
    LoadSampleProducts(cfg.comuniDbPath());
    r.created << cfg.comuniDbPath();
  }
  if (!QFile::exists(mainPath)) {
    CreateMainDb(mainPath);
    TempConn t(mainPath);
    if (QFile::exists(QDir(ScriptsDir()).filePath("demo/main_demo.sql"))) runFile(t.conn, "demo/main_demo.sql");
    r.created << mainPath;
  }
  if (!QFile::exists(storagePath)) {
    CreateStorageDb(storagePath);
    r.created << storagePath;
  }
  if (!QFile::exists(cfg.accountsDbPath())) {
    CreateAccountsDb(cfg.accountsDbPath());
    TempConn t(cfg.accountsDbPath());
    exec(t.conn,
         "INSERT INTO ACCOUNT (COD_ACCOUNT, USERNAME, PASSWD, ATTIVO, EMAIL, NOME_BREVE, PROTOCOL, "
         "DB_MAIN_SERVER, DB_MAIN_PATH, DB_MAIN_USERNAME, DB_MAIN_PASSWORD, DB_STORAGE_SERVER, "
         "DB_STORAGE_PATH, DB_STORAGE_USERNAME, DB_STORAGE_PASSWORD, PORTA_SERVER_DB, URL) "
         "VALUES (?, ?, ?, 'TRUE', ?, ?, 'Local', '', ?, 'SYSDBA', '', '', ?, 'SYSDBA', '', '3050', '')",
         {kDemoAccount, kDemoUser, kDemoPassword, "demo@localhost", "AZIENDA DEMO", mainPath, storagePath});
    exec(t.conn, "INSERT INTO SUPERVISOR (ID, NOME_BREVE) VALUES (?, ?)", {7, "SUPERVISORE DEMO"});
    r.created << cfg.accountsDbPath();
  }
  return r;
}

}  // namespace db
