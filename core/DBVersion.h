#pragma once
// Schema upgrade of the main database, run at every start.
#include <QString>
#include <QtGlobal>
#include <vector>

// The version the upgrade steps reach.
inline constexpr int kCurrentSchemaVersion = 49;
// A log standing at this version is emptied and every step runs again.
inline constexpr int kSchemaResetVersion = 195;

namespace plat { class DbConnection; }

// The version a main database's log has reached, read without writing
// anything; 0 for a database without a log.
int StoredSchemaVersion(plat::DbConnection& c);
// The refusal of a database a newer program has upgraded (this program would
// write into a schema it does not know); empty when this program can use it.
QString NewerSchemaMessage(int storedVersion);

// Brings the main database of MDBData->FDConnection to the current schema
// version; statements that fail are logged and the upgrade goes on.
void UpdateDatabaseSchema();
// The same, stopping after the step that reaches lastVersion (tests bring a
// database to an intermediate version with it).
void UpdateDatabaseSchemaUpTo(int lastVersion);

// What the last upgrade did, for tests and the benchmark.
struct SchemaUpgradeRun {
  struct Statement {
    QString head;  // first words of the statement
    qint64 nsecs = 0;
    bool ok = true;
  };
  struct Step {
    int version = 0;
    QString description;
    int statements = 0;
    int failed = 0;
    qint64 nsecs = 0;     // statements and log row
    qint64 logNsecs = 0;  // the log row alone
    std::vector<Statement> detail;
  };
  int fromVersion = 0;  // as read from the log (195 before a reset)
  int toVersion = 0;
  int statementsRun = 0;
  int statementsFailed = 0;
  qint64 nsecs = 0;
  std::vector<Step> steps;
};
const SchemaUpgradeRun& LastSchemaUpgrade();
