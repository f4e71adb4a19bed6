// Work Gantt benchmark: planned work of N operators every day for three months
// (one bar per operator and day) built into CHART_APPO in one transaction,
// against a raw prepared insert of the same number of rows.
//   bench_gantt [OPERATORS]   default 20 (about 2 000 bars)
#include <QCoreApplication>
#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "CFP.h"
#include "DBData.h"
#include "DbConnection.h"
#include "GanttData.h"
#include "LargePages.h"
#include "Schema.h"

using bench::exec;
using plat::DbConnection;
using plat::DbError;

namespace {

// Start of the planned period. With 92 days it runs through 31 May 2024 (31 + 30 + 31).
const QDate kFrom(2024, 3, 1);
constexpr int kDays = 92;

// Gives one account its company, job types, machines, operators and daily work, in one
// transaction. Ids are counted up from base, so two accounts can share the tables as long as their
// ranges don't overlap.
void fill(DbConnection& c, int account, int operators, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZIENDA', 'AZ')",
       {base + 1, account});
  for (int t = 1; t <= 4; ++t)
    exec(c,
         "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE) "
         "VALUES (?, ?, 'C', ?, 'MANUALE', 'NO')",
         {base + t, account, "LAVORO " + QString::number(t)});
  for (int e = 1; e <= 6; ++e)
    exec(c,
         "INSERT INTO ATTREZZATURE (ID, ACCOUNT, AZIENDA, CODICE, DESCRIZIONE, TIPO_ATTREZZATURA) "
         "VALUES (?, ?, ?, ?, ?, 'X')",
         {base + e, account, base + 1, "E" + QString::number(e), "MACCHINA " + QString::number(e)});
  QStringList ids;
  for (int i = 1; i <= operators; ++i) {
    exec(c,
         "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE) VALUES (?, ?, ?, 'C', ?, 'D')",
         {base + i, account, base + 1, "OPERATORE " + QString::number(i)});
    // Pads to at least four digits: operator 7 becomes "0007", while 100007 is already longer and
    // stays whole.
    ids << QString::number(base + i).rightJustified(4, '0');
  }
  // One row per day names every operator, so the bars per operator come from the build, not from
  // here. Day 5 gets 6 March, job type base + 2, machine base + 3 and tractor base + 6: machines
  // use the first three ids, tractors the last three.
  for (int day = 0; day < kDays; ++day)
    exec(c,
         "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, TIPOLAVO, DATA_ESEC_PREVISTA, GG_PREV, OPERATORI, OPERATORE_IDS, "
         "AZIENDA, AZIENDA_CHE_ESEGUE, ATTREZZATURA_IDS, TRATTRICE_IDS) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
         {base + day + 1, account, base + 1 + day % 4, kFrom.addDays(day), operators, ids.join(','), base + 1,
          base + 1, QString::number(base + 1 + day % 3), QString::number(base + 4 + day % 3)});
  d.commit();
}

// The floor for the build. It first deletes account 100's bars, so a repeated run doesn't pile up
// rows; that delete counts in the measured time.
int rawInsert(DbConnection& c, int rows) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "DELETE FROM CHART_APPO WHERE ACCOUNT = 100");
  QSqlQuery q(d);
  // Prepared once, with the id drawn on the server, so each row sends just its two dates.
  if (!q.prepare("INSERT INTO CHART_APPO (ID, ACCOUNT, NOMECH, DATA_INIZIO, DATA_FINE, OPERATORI, ATTREZZATURA, "
                 "TRATTRICI, LEVELCH, LEVELCH_OP, LEVELCH_ATR, LEVELCH_TR) "
                 "VALUES (GEN_ID(GEN_CHART_APPO_ID, 1), 100, 'LAVORO', ?, ?, 'OPERATORE', 'MACCHINA', 'MACCHINA', 1, 2, 3, 4)"))
    throw DbError(q.lastError().databaseText());
  for (int i = 0; i < rows; ++i) {
    q.bindValue(0, kFrom.addDays(i % kDays));
    q.bindValue(1, kFrom.addDays(i % kDays + 1));
    if (!q.exec()) throw DbError(q.lastError().databaseText());
  }
  d.commit();
  return rows;
}

int run(int operators) {
  // Declared before the data module so that it is destroyed after it, once the database file is no
  // longer in use.
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_gantt.fdb");
  db::CreateMainDb(path);
  TMDBData data;
  MDBData = &data;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  TMCFP cfp;
  MCFP = &cfp;
  fill(conn, 100, operators, 0);
  // The same amount of work under another account; the bar check below expects account 100's share
  // alone.
  fill(conn, 200, operators, 100000);
  AccountUtente = 100;
  bool found = false;
  const double build = bench::timeBest(
      [&] { found = filterChartLavoProg2(nullptr, {}, {}, kFrom, kFrom.addDays(kDays - 1), {}, {}, {},
                                         gantt::kDefaultChartType); });
  QSqlQuery count(conn.db());
  count.exec("SELECT COUNT(*) FROM CHART_APPO WHERE ACCOUNT = 100");
  count.next();
  const int bars = count.value(0).toInt();
  // With 20 operators this must be exactly 20 * 92 = 1840.
  if (!found || bars != operators * kDays) throw DbError("unexpected number of bars");
  // Runs after the count, because it replaces the built bars.
  const double raw = bench::timeBest([&] { rawInsert(conn, bars); });
  std::printf("Gantt of %d bars (%d operators, %d days)  %9.1f ms   raw insert %9.1f ms   ratio %5.2f\n", bars,
              operators, kDays, build, raw, raw > 0 ? build / raw : 0.0);
  std::fflush(stdout);
  conn.Disconnect();
  // Both globals point to locals of this function, so they are cleared before those go away.
  MCFP = nullptr;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  // Qt needs an application object to load its SQL driver; no window is shown, so the core one is
  // enough.
  QCoreApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 20, 1)); });
}
