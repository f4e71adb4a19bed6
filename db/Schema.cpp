/*
 * Creates the program's Firebird databases by running SQL scripts from one folder over short-lived
 * connections, and completes an existing main database by comparing it with the same scripts.
 * Template and demonstration set-ups are built from these steps. Both run the program's own
 * start-up upgrade by putting a local data module in the MDBData global for a while, and that
 * upgrade needs the municipalities database to exist already. The demonstration set-up creates
 * just the files that are not there, so it can be run again.
 */
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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
  // The environment variable wins over the folder fixed at build time. It is read at each call, so
  // a change takes effect from the next script on.
  const QString env = qEnvironmentVariable("SOLVARTA_DB_SCRIPTS");
  return env.isEmpty() ? QString(SOLVARTA_DB_DIR) : env;
}

namespace {

struct TempConn {
  // A fresh UUID in the name keeps the connections apart even when several are open in the same
  // process.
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

// Read by createWith at the moment a database is made, so a change must come before the Create
// call it is meant for.
bool g_forcedWrites = true;

void createWith(const QString& path, const QStringList& files) {
  // The folder has to exist before the server is asked to make a file in it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  plat::CreateFirebirdDatabase(path, {}, 3050, "SYSDBA", "masterkey", g_forcedWrites);
  TempConn t(path);
  // The files run in list order on one connection, so a script may use what an earlier one made.
  for (const QString& f : files) runFile(t.conn, f);
}

void exec(DbConnection& c, const QString& sql, const QVariantList& values) {
  QSqlQuery q(c.db());
  // The statement is added to the error, because MakeDemo runs several INSERTs in a row and the
  // database's message alone may not tell which one failed.
  if (!q.prepare(sql)) throw DbError(q.lastError().databaseText() + "\n" + sql);
  for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
  if (!q.exec()) throw DbError(q.lastError().databaseText() + "\n" + sql);
}

// The public list of municipalities, in one transaction.
void importComuni(DbConnection& c) {
  QFile f(QDir(ScriptsDir()).filePath("reference/comuni.csv"));
  // A missing or empty list is not an error: the table simply stays as it is.
  if (!f.open(QIODevice::ReadOnly)) return;
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  if (lines.isEmpty()) return;
  const QStringList header = lines.first().trimmed().split(';');
  // Just the file's columns that the table also has are loaded. use holds their positions in the
  // file and cols their names, in step: if columns 0 and 2 are known and 1 is not, use is {0, 2}.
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
    // value() gives a null string for a line with too few fields, where plain indexing would run
    // past the end.
    for (int k = 0; k < use.size(); ++k) q.bindValue(k, v.value(use[k]));
    // The first refused row undoes the whole list, so the table is not left half filled.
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
  // Name order is the running order, both for creating and for completing the main database. Names
  // compare as text, so "10_x.sql" would run before "2_x.sql"; a script must sort after those it
  // depends on.
  for (const QString& f : d.entryList({"*.sql"}, QDir::Files, QDir::Name)) out << "main/" + f;
  return out;
}

}  // namespace

void RunMainScripts(DbConnection& conn) {
  for (const QString& f : mainScripts()) runFile(conn, f);
}

namespace {

// The statement without its leading comment lines, upper-cased words split.
QString Head(const QString& stmt) {
  // Comment lines and blank lines are dropped wherever they stand and the rest is joined with
  // single blanks, letter case unchanged. A CREATE TABLE spread over several lines thus becomes
  // one line that the patterns in CompleteMainDb can match.
  QStringList lines;
  for (const QString& l : stmt.split('\n'))
    if (!l.trimmed().startsWith("--") && !l.trimmed().isEmpty()) lines << l.trimmed();
  return lines.join(' ');
}

bool Exists(DbConnection& c, const QString& sql, const QString& name) {
  QSqlQuery q(c.db());
  q.prepare(sql);
  // Firebird stores unquoted names in upper case, so the name is raised before the comparison. A
  // query that fails counts as "not there".
  q.bindValue(0, name.toUpper());
  return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// "NAME TYPE ..." column definitions of a CREATE TABLE, constraints left out.
QList<std::pair<QString, QString>> ColumnDefs(const QString& statement) {
  QList<std::pair<QString, QString>> cols;
  // Comments, whole-line or trailing, are no part of a definition.
  QString stmt;
  for (const QString& l : statement.split('\n')) stmt += l.section("--", 0, 0) + "\n";
  // The first opening and the last closing bracket enclose the column list; brackets of types such
  // as VARCHAR(50) lie between them.
  const int open = stmt.indexOf('('), close = stmt.lastIndexOf(')');
  if (open < 0 || close <= open) return cols;
  const QString body = stmt.mid(open + 1, close - open - 1);
  // Commas split definitions just at depth 0. "PREZZO NUMERIC(10,2), NOTE VARCHAR(50)" gives
  // PREZZO with its full type and NOTE, not a piece starting at "2)".
  int depth = 0;
  QString cur;
  auto flush = [&] {
    const QString d = cur.simplified();
    // Cleared before the test for constraints, so a skipped constraint does not run into the next
    // definition.
    cur.clear();
    if (d.isEmpty() || d.startsWith("CONSTRAINT", Qt::CaseInsensitive) ||
        d.startsWith("PRIMARY KEY", Qt::CaseInsensitive) || d.startsWith("UNIQUE", Qt::CaseInsensitive))
      return;
    cols.append({d.section(' ', 0, 0).toUpper(), d});
  };
  for (const QChar ch : body) {
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (ch == ',' && depth == 0)
      flush();
    else
      cur += ch;
  }
  // The last definition has no comma after it and is still waiting in cur.
  flush();
  return cols;
}

}  // namespace

// Goes through the main scripts in order and asks the system tables whether each table, generator,
// index or trigger exists, running the statement if it does not. An existing table gets its
// missing columns one by one. The result lists the statements taken from the scripts, and an empty
// list means nothing was lacking.
QStringList CompleteMainDb(DbConnection& conn) {
  static const QRegularExpression createTable("^CREATE TABLE (\\w+)", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression createGen("^CREATE (?:GENERATOR|SEQUENCE) (\\w+)", QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression createIndex("^CREATE (?:UNIQUE |ASC |DESC |ASCENDING |DESCENDING )*INDEX (\\w+)",
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression createTrigger("^CREATE TRIGGER (\\w+)", QRegularExpression::CaseInsensitiveOption);
  QStringList done;
  plat::DbScript runner(&conn, nullptr);
  auto run = [&](const QString& stmt) {
    QString error;
    if (!runner.ExecuteStatement(stmt, &error)) throw DbError(error + "\n" + stmt);
    done << Head(stmt);
  };
  for (const QString& file : mainScripts()) {
    QFile f(QDir(ScriptsDir()).filePath(file));
    if (!f.open(QIODevice::ReadOnly)) throw DbError("Impossibile leggere " + f.fileName());
    // Set anew for each script. The fills of a script whose table already existed must not run
    // again, or they would repeat their rows.
    bool createdHere = false;
    for (const QString& stmt : plat::SplitSqlScript(QString::fromUtf8(f.readAll()))) {
      const QString head = Head(stmt);
      // A statement made of nothing but comments has no head and is not sent to the server.
      if (head.isEmpty()) continue;
      if (const auto m = createTable.match(head); m.hasMatch()) {
        const QString table = m.captured(1).toUpper();
        if (!Exists(conn, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", table)) {
          run(stmt);
          createdHere = true;
          // A table just created has all its columns, so the comparison below is skipped.
          continue;
        }
        const QStringList have = conn.tableColumns(table);
        for (const auto& [name, def] : ColumnDefs(stmt)) {
          if (have.contains(name, Qt::CaseInsensitive)) continue;
          // A required column cannot be added to rows that exist.
          QString nullable = def;
          // "TIPO INTEGER DEFAULT 0 NOT NULL" becomes "TIPO INTEGER DEFAULT 0".
          nullable.remove(QRegularExpression("\\s+NOT\\s+NULL\\b", QRegularExpression::CaseInsensitiveOption));
          run("ALTER TABLE " + table + " ADD " + nullable);
        }
      } else if (const auto g = createGen.match(head); g.hasMatch()) {
        if (!Exists(conn, "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?", g.captured(1))) run(stmt);
      } else if (const auto i = createIndex.match(head); i.hasMatch()) {
        if (!Exists(conn, "SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", i.captured(1))) run(stmt);
      } else if (const auto t = createTrigger.match(head); t.hasMatch()) {
        if (!Exists(conn, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?", t.captured(1))) run(stmt);
      } else if (createdHere) {
        // The rest of a script whose table is new: its fills and constraints.
        run(stmt);
      }
    }
  }
  // The column lists were read before columns were added; dropping them makes the next
  // tableColumns call see the new ones.
  conn.clearColumnCache();
  return done;
}

void CreateAccountsDb(const QString& path) { createWith(path, {"accounts.sql"}); }

void CreateComuniDb(const QString& path, bool withReference) {
  createWith(path, {"comuni.sql"});
  // Without the reference data the database has the tables and whatever comuni.sql itself puts in
  // them.
  if (!withReference) return;
  TempConn t(path);
  importComuni(t.conn);
  // An optional supplement, run after the import so that it can build on the imported
  // municipalities.
  if (QFile::exists(QDir(ScriptsDir()).filePath("reference/comuni_extra.sql")))
    runFile(t.conn, "reference/comuni_extra.sql");
}

void LoadSampleProducts(const QString& comuniPath) {
  TempConn t(comuniPath);
  const QDir ref(QDir(ScriptsDir()).filePath("reference"));
  // The products go in before the rules that name them by registration number. Both loaders
  // upsert, so a second run adds no duplicates.
  LoadFitofarmaciFile(t.conn, ref.filePath("fitofarmaci_sample.csv"));
  LoadFitoColturaFile(t.conn, ref.filePath("fito_coltura_sample.csv"));
}

void CreateMainDb(const QString& path) { createWith(path, mainScripts()); }

void CreateStorageDb(const QString& path) { createWith(path, {"storage.sql"}); }

// Runs the program's start-up upgrade on a main database; returns the statements that failed.
static int upgradeAsProgram(const QString& mainPath, const QString& comuniPath) {
  // UpdateDatabaseSchema takes no arguments and works through globals, so a local data module and
  // a fixed account stand in for those of a running program.
  TMDBData data;
  TMDBData* before = MDBData;
  MDBData = &data;
  const int account = AccountUtente;
  AccountUtente = 100;
  data.FDConnection.setParam("Database", mainPath);
  data.FDConnection.setParam("Protocol", "Local");
  data.FDConnection.Connect();
  // The variety codes step reads the municipalities database, as at start-up.
  data.FDConnectionCOMUNI.setParam("Database", comuniPath);
  data.FDConnectionCOMUNI.setParam("Protocol", "Local");
  data.FDConnectionCOMUNI.Connect();
  UpdateDatabaseSchema();
  // Taken straight after the run, before the connections close and before another upgrade can
  // replace the result.
  const int failed = LastSchemaUpgrade().statementsFailed;
  data.DisconnectAll();
  // MDBData goes back to its former value before the function returns, since it would otherwise
  // point at the destroyed local object.
  MDBData = before;
  AccountUtente = account;
  return failed;
}

void MakeTemplates(const QString& dir) {
  // Test databases are thrown away: no need to wait for the disk on every commit.
  g_forcedWrites = false;
  // Everything in the folder is deleted first, so dir must hold nothing worth keeping. It also
  // clears the way for the copy below, as QFile::copy does not overwrite.
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  CreateAccountsDb(QDir(dir).filePath("accounts.fdb"));
  CreateComuniDb(QDir(dir).filePath("comuni.fdb"));
  CreateMainDb(QDir(dir).filePath("main.fdb"));
  // The main database as the program sees it after its start-up upgrade.
  const QString upgraded = QDir(dir).filePath("main-upgraded.fdb");
  // The upgrade works on a copy, so both the plain and the upgraded schema are available.
  // comuni.fdb has to be finished by now, because the upgrade opens it.
  QFile::copy(QDir(dir).filePath("main.fdb"), upgraded);
  const int failed = upgradeAsProgram(upgraded, QDir(dir).filePath("comuni.fdb"));
  // Tests take this file as the upgraded schema: a half-upgraded one would
  // let them pass on the wrong schema.
  if (failed != 0) throw DbError(QString("aggiornamento del template: %1 istruzioni fallite").arg(failed));
  CreateStorageDb(QDir(dir).filePath("storage.fdb"));
}

DemoResult MakeDemo(const QString& dataDir, const QString& iniPath) {
  // created collects a line for each thing made or completed; it stays empty when the installation
  // was already whole.
  DemoResult r{{}, kDemoUser, kDemoPassword};
  const QString data = QDir(dataDir).absolutePath();
  QDir().mkpath(data);
  QDir().mkpath(QFileInfo(iniPath).absolutePath());

  InstallConfig cfg;
  cfg.dataFolder = data;
  cfg.markerFolder = QFileInfo(iniPath).absolutePath();
  // An existing INI file is left alone and not read here: the database paths below come from
  // dataDir.
  if (!QFile::exists(iniPath)) {
    if (!cfg.save(iniPath)) throw DbError("Impossibile scrivere " + iniPath);
    r.created << iniPath;
  }

  const QString mainPath = cfg.demoMainDbPath();
  const QString storagePath = cfg.demoStorageDbPath();
  // The municipalities database comes first, because the upgrade of the main database reads it.
  if (!QFile::exists(cfg.comuniDbPath())) {
    CreateComuniDb(cfg.comuniDbPath());
    LoadSampleProducts(cfg.comuniDbPath());
    r.created << cfg.comuniDbPath();
  }
  if (!QFile::exists(mainPath)) {
    CreateMainDb(mainPath);
    // Without the demonstration script the main database stays as the main scripts leave it, with
    // no upgrade run here.
    if (QFile::exists(QDir(ScriptsDir()).filePath("demo/main_demo.sql"))) {
      {
        // The inner block ends this connection before the upgrade opens the same file with its
        // own.
        TempConn t(mainPath);
        runFile(t.conn, "demo/main_demo.sql");
      }
      // Loans, fuel allowances and the cultivation plan live in tables of the
      // start-up upgrade: upgrade now, as the first start would, then fill them.
      if (const int failed = upgradeAsProgram(mainPath, cfg.comuniDbPath()))
        throw DbError(QString("aggiornamento della demo: %1 istruzioni fallite").arg(failed));
      TempConn t(mainPath);
      runFile(t.conn, "demo/main_demo_upgraded.sql");
      runFile(t.conn, "demo/main_demo_more.sql");
    }
    r.created << mainPath;
  } else {
    TempConn t(mainPath);
    // An existing main database keeps its rows and gets what the scripts have and it lacks. It is
    // reported just when something was added.
    if (!CompleteMainDb(t.conn).isEmpty()) r.created << mainPath + " (completato)";
  }
  if (!QFile::exists(storagePath)) {
    CreateStorageDb(storagePath);
    r.created << storagePath;
  }
  // Accounts come last because their rows hold the paths of the main and storage databases settled
  // above. An existing accounts database is left as it is, so none of the rows below are added to
  // it.
  if (!QFile::exists(cfg.accountsDbPath())) {
    CreateAccountsDb(cfg.accountsDbPath());
    TempConn t(cfg.accountsDbPath());
    exec(t.conn,
         "INSERT INTO ACCOUNT (COD_ACCOUNT, USERNAME, PASSWD, ATTIVO, EMAIL, NOME_BREVE, PROTOCOL, "
         "DB_MAIN_SERVER, DB_MAIN_PATH, DB_MAIN_USERNAME, DB_MAIN_PASSWORD, DB_STORAGE_SERVER, "
         "DB_STORAGE_PATH, DB_STORAGE_USERNAME, DB_STORAGE_PASSWORD, PORTA_SERVER_DB, URL) "
         "VALUES (?, ?, ?, 'TRUE', ?, ?, 'Local', '', ?, 'SYSDBA', '', '', ?, 'SYSDBA', '', '3050', '')",
         // Relative to the data folder: a copied installation opens its own databases.
         {kDemoAccount, kDemoUser, kDemoPassword, "demo@localhost", "AZIENDA DEMO", QDir(data).relativeFilePath(mainPath),
          QDir(data).relativeFilePath(storagePath)});
    // The identifier 7 is used again for the ASSOCIAZIONI rows further down and must stay the same
    // in both places.
    exec(t.conn, "INSERT INTO SUPERVISOR (ID, NOME_BREVE) VALUES (?, ?)", {7, "SUPERVISORE DEMO"});
    // The app users of the main database's demonstration rows (an operator
    // and the contractor firm), as their editors write them.
    exec(t.conn,
         "INSERT INTO UTENTE (ID, EMAIL, PASSWD, NOME, NOME_BREVE, LOCALITA, PROVINCIA, TELEFONO, ATTIVO, AZIENDA,"
         " TIPO_UTENTE) VALUES (501, 'mario.rossi', 'Rossi.2026', 'MARIO', 'MARIO', 'Montalcino', 'SI', '333 0000001',"
         " 1, 1, 'OPERATORE')", {});
    exec(t.conn,
         "INSERT INTO UTENTE (ID, EMAIL, PASSWD, NOME, NOME_BREVE, INDIRIZZO, CAP, LOCALITA, PROVINCIA, ATTIVO,"
         " TIPO_UTENTE) VALUES (502, 'agriservizi', 'Agriserv.2026', 'AGRISERV', 'AGRISERV', 'VIA DEL LAVORO 3',"
         " '53011', 'Castellina in Chianti', 'SI', 1, 'AZIENDA')", {});
    // The two users inserted above get their permission on the demonstration account; the
    // identifiers must match those in the INSERT texts.
    for (const int user : {501, 502})
      exec(t.conn, "INSERT INTO PERMESSO (ACCOUNT, UTENTE, DATA_ATTIVAZIONE, ATTIVO) VALUES (?, ?, '2024-03-01', 1)",
           {kDemoAccount, user});
    // Account 200 shares the demonstration's main database and has no login: the
    // supervisor copies crop types, products and planned treatments into it.
    exec(t.conn,
         "INSERT INTO ACCOUNT (COD_ACCOUNT, ATTIVO, NOME_BREVE, PROTOCOL, DB_MAIN_SERVER, DB_MAIN_PATH, "
         "DB_MAIN_USERNAME, DB_MAIN_PASSWORD, DB_STORAGE_SERVER, DB_STORAGE_PATH, DB_STORAGE_USERNAME, "
         "DB_STORAGE_PASSWORD, PORTA_SERVER_DB, URL) "
         "VALUES (?, 'TRUE', ?, 'Local', '', ?, 'SYSDBA', '', '', ?, 'SYSDBA', '', '3050', '')",
         {kDemoOtherAccount, "AZIENDA DEMO ASSOCIATA", QDir(data).relativeFilePath(mainPath),
          QDir(data).relativeFilePath(storagePath)});
    // Supervisor 7 is tied to both accounts, which makes each of them reachable for copying from
    // one to the other.
    for (const int account : {kDemoAccount, kDemoOtherAccount})
      exec(t.conn, "INSERT INTO ASSOCIAZIONI (SUPERVISOR_ID, ACCOUNT_ID) VALUES (?, ?)", {7, account});
    r.created << cfg.accountsDbPath();
  }
  return r;
}

}  // namespace db
