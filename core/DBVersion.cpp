// Upgrading the main database: the version reached read from its log, each
// step left run statement by statement, the log row written after each step.
#include "DBVersion.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QVariantMap>
#include <exception>

#include "AccountSql.h"
#include "DBData.h"
#include "DBVersionSteps.h"
#include "SplashScreen.h"

using plat::DbError;
using plat::DbQuery;

using schemaup::Kind;
using schemaup::Statement;
using schemaup::Step;

namespace {

// These match the widths of NOTE and ERRORE in the log table: a longer text is cut so that the
// insert is not refused.
constexpr int kNoteWidth = 80;
constexpr int kErrorWidth = 200;

// Timings and counts of the latest run, emptied at the start of each. LastSchemaUpgrade returns a
// reference to this same object, so a caller wanting to keep the figures must copy them before
// another run.
SchemaUpgradeRun g_lastRun;

QString Now() { return QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm"); }

// Run sets the fields below for the current step and statement, and UpdateVersion and WriteLog
// read them. Reads and bound statements go through the scratch query MDBData->SQL, so whatever a
// caller had open in it is closed.
class Upgrader {
 public:
  void Run(int lastVersion);

 private:
  int ReadVersion();
  void CreateLog();
  void EnsureErrorColumn();
  void ExecPlain(const QString& sql, const QVariantMap& params = {});
  void CommitMain();
  bool UpdateVersion();
  void WriteLog();

  const Statement* statement_ = nullptr;
  // True only for the last statement of a step, so a step gets one log row however many statements
  // it has.
  bool log_ = false;
  QString description_;
  QString errorText_;
  int version_ = 0;
  // Points into g_lastRun.steps. Adding a step can move the vector's elements, so Run sets it
  // again after each push_back.
  SchemaUpgradeRun::Step* stepRun_ = nullptr;
};

void Upgrader::ExecPlain(const QString& sql, const QVariantMap& params) {
  // Without values to bind (the DDL) the statement goes straight to the
  // connection: the data set's row count means nothing for it.
  if (params.isEmpty() && !sql.contains(':')) {
    QString err;
    if (!MDBData->fdScript.ExecuteStatement(sql, &err)) throw DbError(err);
    return;
  }
  // A text with a colon comes here even without values, since it may name a parameter. One that
  // names the account is prepared by the account helper instead of being bound here.
  DbQuery& q = MDBData->SQL;
  q.Close();
  if (accsql::NamesAccount(sql)) {
    accsql::Prepare(q, sql, params);
  } else {
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  }
  q.ExecSQL();
}

// Statements run in their own automatic transaction; the main transaction is
// committed only when a caller left it open.
void Upgrader::CommitMain() {
  if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
}

int Upgrader::ReadVersion() {
  DbQuery& q = MDBData->SQL;
  try {
    q.Close();
    q.setSQL("SELECT MAX(VERSIONE) FROM VERSIONE_DB");
    q.Open();
    // MAX over an empty log still returns one row, holding null, which counts as version 0.
    const int v = q.IsEmpty() || q.Fields(0).isNull() ? 0 : q.Fields(0).asInteger();
    q.Close();
    return v;
  } catch (const DbError&) {
    // Any failed read is taken to mean that the log does not exist yet; CreateLog keeps its own
    // failure quiet, so the upgrade then starts from 0.
    q.Close();
    CreateLog();
    return 0;
  }
}

void Upgrader::CreateLog() {
  try {
    ExecPlain("CREATE TABLE VERSIONE_DB (\n"
              "  VERSIONE INTEGER NOT NULL,\n"
              "  DATA VARCHAR(20) NOT NULL,\n"
              "  NOTE VARCHAR(80),\n"
              "  ERRORE VARCHAR(200),\n"
              "  CONSTRAINT PK_VERSIONE_DB_VERS PRIMARY KEY (VERSIONE)\n"
              ")");
    // The new table has to be committed before the insert: Firebird does not let a table be used
    // by data statements until its creation is committed.
    CommitMain();
    ExecPlain("INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (:VERSIONE, :DATA, :NOTE)",
              {{"VERSIONE", 0}, {"DATA", Now()}, {"NOTE", "Appena Creato"}});
    CommitMain();
  } catch (const DbError&) {
  }
}

// Logs made before the error text had its own column get it now.
void Upgrader::EnsureErrorColumn() {
  try {
    DbQuery& q = MDBData->SQL;
    q.Close();
    // The system tables are asked first, since adding a column that is already there would fail.
    q.setSQL("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C");
    q.ParamByName("T").setValue("VERSIONE_DB");
    q.ParamByName("C").setValue("ERRORE");
    q.Open();
    const bool present = q.Fields(0).asInteger() > 0;
    q.Close();
    if (!present) {
      ExecPlain("ALTER TABLE VERSIONE_DB ADD ERRORE VARCHAR(200)");
      CommitMain();
    }
  } catch (const DbError&) {
  }
}

// Runs one statement and records its outcome. A failure is noted but not thrown, so the step's
// remaining statements still run and its log row is still written; with that row in place, the
// next start does not repeat the step.
bool Upgrader::UpdateVersion() {
  bool ok = true;
  QElapsedTimer t;
  t.start();
  try {
    switch (statement_->kind) {
      case Kind::Plain:
        ExecPlain(statement_->sql, statement_->params);
        break;
      case Kind::Script: {
        QString err;
        // Scripts skip the colon test of ExecPlain: a colon in a trigger or procedure body marks a
        // local variable, not a value to bind.
        if (!MDBData->fdScript.ExecuteStatement(statement_->sql, &err)) throw DbError(err);
        break;
      }
      case Kind::Code:
        statement_->code();
        break;
    }
    // The commit is inside the try, so a refused commit counts as a failure of this statement.
    CommitMain();
  } catch (const std::exception& e) {
    // The mark goes in front so that cutting the note cannot lose it: a description of 78
    // characters becomes 83 and loses its last three. Two failures in a step give "ERR: ERR: ".
    description_ = "ERR: " + description_;
    // Each failure replaces the one before; a later success keeps it, so a
    // step marked "ERR: " always says why.
    const auto* dbe = dynamic_cast<const DbError*>(&e);
    errorText_ = (dbe ? dbe->text() : QString::fromUtf8(e.what())).left(kErrorWidth);
    ok = false;
  }
  // Taken before the log is written, so the statement's own time leaves the log out. With 5 ms
  // here and 7 ms after WriteLog, logNsecs is 2 ms, while the step's total includes both.
  const qint64 done = t.nsecsElapsed();
  ++g_lastRun.statementsRun;
  ++stepRun_->statements;
  if (!ok) {
    ++g_lastRun.statementsFailed;
    ++stepRun_->failed;
  }
  const QString head = statement_->kind == Kind::Code ? QString("(codice)") : statement_->sql.simplified().left(64);
  stepRun_->detail.push_back({head, done, ok});
  if (log_) {
    WriteLog();
    stepRun_->logNsecs = t.nsecsElapsed() - done;
  }
  stepRun_->nsecs += t.nsecsElapsed();
  return ok;
}

void Upgrader::WriteLog() {
  try {
    ExecPlain("INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE, ERRORE) VALUES (:VERSIONE, :DATA, :NOTE, :ERRORE)",
              {{"VERSIONE", version_},
               {"DATA", Now()},
               {"NOTE", description_.left(kNoteWidth)},
               {"ERRORE", errorText_.isEmpty() ? QVariant() : QVariant(errorText_)}});
    CommitMain();
  } catch (const DbError&) {
    // The version still advances in this run; a log that could not be
    // written makes the next start try the step again.
  }
}

void Upgrader::Run(int lastVersion) {
  g_lastRun = SchemaUpgradeRun{};
  if (!MDBData || !MDBData->FDConnection.Connected()) return;
  QElapsedTimer total;
  total.start();

  version_ = ReadVersion();
  // Read before the reset below, so a run that starts over still reports the version it found.
  g_lastRun.fromVersion = version_;

  // This stored value asks for a fresh start: the log is emptied and the steps are run again from
  // the first. The rows must go, or MAX would keep returning the reset value at the next start.
  if (version_ == kSchemaResetVersion) {
    version_ = 0;
    try {
      ExecPlain("delete FROM VERSIONE_DB a");
      CommitMain();
    } catch (const DbError&) {
    }
    ++g_lastRun.statementsRun;
  }

  const std::vector<Step>& steps = schemaup::Steps();
  // The column must exist before the first WriteLog, which names it. When no step is left to run
  // the check is skipped, sparing a query at an ordinary start.
  if (version_ < lastVersion && version_ < steps.back().version) EnsureErrorColumn();

  int toRun = 0;
  // Each comparison adds 1 or 0. With steps 1 to 5, version 2 stored and 4 as the limit, toRun is
  // 2.
  for (const Step& step : steps) toRun += step.version > version_ && step.version <= lastVersion;
  int run = 0;
  for (const Step& step : steps) {
    // Steps must be listed in ascending version order: the loop ends at the first one above the
    // limit, and the check above takes the last as the highest.
    if (step.version > lastVersion) break;
    if (version_ >= step.version) continue;
    // A first start after an update may spend seconds here: each step says
    // on the splash what it does.
    SplashText(QString("Aggiornamento archivio: %1 (%2 di %3)").arg(step.description).arg(++run).arg(toRun));
    // The version advances before the statements run, so the log row carries this step's number,
    // and it stays advanced even if they fail.
    version_ = step.version;
    description_ = step.description;
    errorText_.clear();
    g_lastRun.steps.push_back({step.version, step.description, 0, 0, 0, 0, {}});
    stepRun_ = &g_lastRun.steps.back();
    for (size_t i = 0; i < step.statements.size(); ++i) {
      statement_ = &step.statements[i];
      log_ = i + 1 == step.statements.size();
      UpdateVersion();
    }
  }
  statement_ = nullptr;
  stepRun_ = nullptr;
  g_lastRun.toVersion = version_;
  g_lastRun.nsecs = total.nsecsElapsed();
}

}  // namespace

int StoredSchemaVersion(plat::DbConnection& c) {
  DbQuery q(&c, nullptr);
  // Looking for the table first lets a database that has no log answer 0 instead of throwing.
  // Nothing is created here, unlike ReadVersion.
  q.setSQL("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VERSIONE_DB'");
  q.Open();
  if (q.Fields(0).asInteger() == 0) return 0;
  q.setSQL("SELECT MAX(VERSIONE) FROM VERSIONE_DB");
  q.Open();
  return q.Fields(0).isNull() ? 0 : q.Fields(0).asInteger();
}

QString NewerSchemaMessage(int storedVersion) {
  // An empty result means the program may go on. The reset value is let through even if it is
  // higher than the current version, because the upgrade treats it as a restart from 0.
  if (storedVersion <= kCurrentSchemaVersion || storedVersion == kSchemaResetVersion) return {};
  return QString("Il database è stato aggiornato da una versione più recente del programma (versione del database "
                 "%1, versione del programma %2): aggiornare il programma")
      .arg(storedVersion)
      .arg(kCurrentSchemaVersion);
}

void UpdateDatabaseSchema() { UpdateDatabaseSchemaUpTo(kCurrentSchemaVersion); }

void UpdateDatabaseSchemaUpTo(int lastVersion) {
  Upgrader u;
  u.Run(lastVersion);
  // The steps may have added or changed columns, so what the connection remembers of the tables is
  // no longer valid.
  MDBData->FDConnection.clearColumnCache();
}

const SchemaUpgradeRun& LastSchemaUpgrade() { return g_lastRun; }
