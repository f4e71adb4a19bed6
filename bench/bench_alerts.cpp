// Alerts window benchmark: the window opened through its module opener on a
// copy of the demonstration installation's main database, its list of this
// year's active alerts painted, against a raw forward-only read of the same
// rows by the list's own statement, alternated in one process.
//   bench_alerts [ALERTS]   alerts of ACCOUNT 100 due this year, default 100000;
//                           ACCOUNT 200 gets as many, none of which may be listed
#include <malloc.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "CFP.h"
#include "DBData.h"
#include "DbConnection.h"
#include "LargePages.h"
#include "RegisterMonitoring.h"
#include "Schema.h"
#include "StorageQueries.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::line;

const char* kMark = "ALTRO ACCOUNT";

// Alerts spread over the days of the year starting at FIRST, of five types and
// seven companies, a third with a supplier.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, FIRST DATE = ?, DAYS INTEGER = ?,
    MARK VARCHAR(32) = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO ALERT (ID, ACCOUNT, AZIENDA, ID_TIPO_ALERT, TIPO_ALERT, FROM_TABLE, FROM_ID, DESCRIZIONE,
        DATA_SCADENZA, ATTIVO, NOTE, IMPORTO, FORNITORE, INVIATO_MAIL, INVIATO_MSG)
    VALUES (:BASE + :I + 1, :ACC, :BASE + MOD(:I, 7) + 1, :BASE + MOD(:I / 7, 5) + 1, 'TIPO ' || MOD(:I / 7, 5),
        'ALERT', 999, :MARK || 'SCADENZA ' || :I, :FIRST + MOD(:I, :DAYS), 'TRUE', 'NOTA ' || MOD(:I, 13),
        100 + MOD(:I, 900) + 0.25, IIF(MOD(:I, 3) = 0, :BASE + 1, NULL), MOD(:I, 2), MOD(:I / 2, 2));
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int rows, int base, const QDate& first, const QString& mark) {
  QSqlDatabase d = c.db();
  d.transaction();
  for (int i = 1; i <= 7; ++i)
    exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, COLORE) VALUES (?, ?, 'A', ?, ?, 'clRed')",
         {base + i, account, mark + "AZIENDA " + QString::number(i), "AZ" + QString::number(i)});
  for (int i = 1; i <= 5; ++i)
    exec(c, "INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME, TABELLA, GG_PRIMA) VALUES (?, ?, ?, 'ALERT', 10)",
         {base + i, account, mark + "TIPO " + QString::number(i)});
  exec(c, "INSERT INTO ANACLIFOR (ID, ACCOUNT, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO) VALUES (?, ?, 'F', ?, 'FORN', 'FOR')",
       {base + 1, account, mark + "FORNITORE"});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, rows);
  q.bindValue(1, account);
  q.bindValue(2, base);
  q.bindValue(3, first);
  q.bindValue(4, first.daysInYear());
  q.bindValue(5, mark);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

// The demonstration installation's main database beside the build when it is
// there, an empty one otherwise.
void makeMain(const QString& path) {
  const QDir build(QCoreApplication::applicationDirPath());
  const QString demo = build.filePath("../../data/db_clienti/100/100-main.fdb");
  if (QFile::exists(demo) && QFile::copy(demo, path)) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    std::printf("copy of the demonstration database\n");
    return;
  }
  db::CreateMainDb(path);
  std::printf("empty main database (no demonstration installation found)\n");
}

int run(int rows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_alerts.fdb");
  makeMain(path);
  RegisterStorageQueries();
  RegisterMonitoring();
  TMDBData data;
  MDBData = &data;
  TMCFP cfp;
  MCFP = &cfp;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  // The window opens on this year's alerts.
  const QDate first(QDate::currentDate().year(), 1, 1);
  QElapsedTimer t;
  t.start();
  fill(conn, 100, rows, 1000000, first, "");
  fill(conn, 200, rows, 2000000, first, kMark + QString(" "));
  std::printf("insert %d + %d alerts               %9.1f ms\n", rows, rows, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  const QString sql = data.declOf("SQLAlert")->sql;
  const QVariantMap named{{"ACCOUNT", AccountUtente}};

  int n = 0;
  bench::GridSeen seen;
  const bench::Alternated a = bench::alternate([&] { n = bench::rawRead(conn, sql, {}, named); }, [&](long before) {
    const double ms = bench::timeGridModule("TfrmMainAlert", "DBGAlert", kMark, 3, before, seen);
    if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
    return ms;
  });
  const int listed = seen.listed, foreign = seen.marked;
  const long kept = seen.keptKb;
  a.print("alerts window, list painted", n);
  std::printf("%-40s %d rows listed, kept %.0f bytes per row read while open\n", "", listed,
              n > 0 ? kept * 1024.0 / n : 0.0);
  std::printf("account 200 rows listed: %d\n", foreign);
  conn.Disconnect();
  // Every alert made here is due this year and active, so the window lists them all.
  if (listed < rows || listed > n || foreign != 0) {
    std::printf("window mismatch: %d rows listed, %d read\n", listed, n);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 100000, 1)); });
}
