// Clockings list benchmark: the employees' window opened through its opener,
// the clockings tab brought forward on the whole period and painted, against
// a raw forward-only read of the list's own statement, in alternated pairs,
// with the memory it holds per listed row and what stays after it closes.
// Also the print's joined statement (the list's before) against its raw read,
// on the schema before and after the index on the user.
//   bench_clockings_list [EVENTS]   clockings of ACCOUNT 100 by 100 operators, default 100000;
//                                   ACCOUNT 200 gets as many, none of which may be read or listed
//   BENCH_TAB_ONLY=1                the tab alone, without the print's statement
#include <malloc.h>

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "AttendanceData.h"
#include "AttendanceWindow.h"
#include "CFP.h"
#include "ClockingsList.h"
#include "LargePages.h"
#include "AttendanceEventsTab.h"
#include "AttendanceHoursTab.h"
#include "ReadSign.h"
#include "RegisterAttendance.h"
#include "DBData.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::line;
using bench::timeBest;

constexpr int kOperators = 100, kPlaces = 20;

// Four clockings per operator and day (08:00, 12:00, 13:00, 17:00) from 2024-01-01 on.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, OPS INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE K INTEGER;
DECLARE D INTEGER;
BEGIN
  WHILE (I < N) DO
  BEGIN
    K = MOD(I, 4);
    D = I / 4;
    INSERT INTO EVENTO (ID, ACCOUNT, UTENTE, TIPO_EVENTO, LUOGO, DATA_EVENTO, LAT, MOLTIPLICATORE, TIPO_LAVORAZIONE)
    VALUES (:BASE + :I + 1, :ACC, :BASE + MOD(:D, :OPS) + 1, IIF(MOD(:K, 2) = 0, 900, 901),
        :BASE + MOD(:D, 20) + 1,
        DATEADD(DECODE(:K, 0, 480, 1, 720, 2, 780, 1020) MINUTE TO CAST(DATE '2024-01-01' + :D / :OPS AS TIMESTAMP)),
        45.1, 1, :BASE + 1);
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int events, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZIENDA', 'AZ')",
       {base + 1, account});
  exec(c, "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE) "
          "VALUES (?, ?, 'L', 'LAVORO', 'MANUALE', 'FALSE')",
       {base + 1, account});
  for (int i = 1; i <= kPlaces; ++i) {
    exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE) VALUES (?, ?, ?, 'L')",
         {base + i, account, "LUOGO " + QString::number(i)});
    exec(c, "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', 'P', ?, ?)",
         {base + i, account, base + 1, base + i});
  }
  const QString surname = account == 100 ? "COGNOME " : "ALTRO ACCOUNT ";
  for (int i = 1; i <= kOperators; ++i) {
    exec(c, "INSERT INTO UTENTE (ID, ACCOUNT, NOME, TIPO_UTENTE, AZIENDA) VALUES (?, ?, 'U', 'OPERATORE', ?)",
         {base + i, account, base + 1});
    exec(c,
         "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, ID_UTENTE_ACC_APP) "
         "VALUES (?, ?, ?, ?, 'N', 'D', ?)",
         {base + i, account, base + 1, surname + QString::number(i), base + i});
  }
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, events);
  q.bindValue(1, account);
  q.bindValue(2, base);
  q.bindValue(3, kOperators);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

int run(int events) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_clockings_list.fdb");
  db::CreateMainDb(path);
  RegisterAttendance();
  TMDBData data;
  MDBData = &data;
  TMCFP cfp;
  MCFP = &cfp;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  AccountUtente = 100;
  // The schema of an installation one step before the index.
  UpdateDatabaseSchemaUpTo(35);
  QElapsedTimer t;
  t.start();
  fill(conn, 100, events, 0);
  fill(conn, 200, events, 1000000);
  std::printf("insert %d + %d clockings              %9.1f ms\n", events, events, t.nsecsElapsed() / 1e6);

  att::EventsFilter f;
  f.employees = true;
  f.from = QDate(2024, 1, 1);
  f.to = QDate(2024, 1, 1).addDays(events / 4 / kOperators);
  int foreign = 0;
  auto measure = [&](const char* what) {
    plat::DbQuery q(&conn, &data.FDTransaction);
    att::OpenEventsList(q, f, false);
    const QString sql = q.SQL();
    QVariantMap params;
    for (const plat::DbParam& p : q.params()) params.insert(p.name, p.value);
    q.Close();
    int n = 0;
    const double raw = timeBest([&] { n = bench::rawRead(conn, sql, {}, params); });
    const double ms = timeBest([&] {
      q.Close();
      att::OpenEventsList(q, f, false);
    });
    line(what, ms, raw, q.RecordCount());
    foreign += bench::rowsMarked(q, "NOME_UTENTE", "ALTRO ACCOUNT");
    return raw;
  };
  // BENCH_TAB_ONLY=1: the tab alone (the print's statement takes minutes at a million rows).
  const bool tabOnly = qEnvironmentVariableIsSet("BENCH_TAB_ONLY");
  double after = 0;
  if (!tabOnly) {
    const double before = measure("clockings list, without the index");
    UpdateDatabaseSchema();
    after = measure("clockings list, index on the user");
    std::printf("floor without / with the index: %.1f / %.1f ms\n", before, after);
    std::printf("account 200 rows fetched: %d\n", foreign);
  } else {
    UpdateDatabaseSchema();
  }

  // The window as a person opens it, then the whole period on its clockings tab.
  const att::ClockingsQuery own = att::ClockingsStatement(f);
  QVariantMap named = own.params;
  named.insert("ACCOUNT", AccountUtente);
  int n = 0;
  bench::GridSeen seen;
  long afterClose = 0;
  std::vector<double> firsts;
  int firstListed = 0;
  auto window = [&](const char* what) {
    firsts.clear();
    const bench::Alternated a =
        bench::alternate([&] { n = bench::rawRead(conn, own.sql, {}, named); }, [&](long before) {
          const double ms = bench::timeModule(
              "TfrmMainRisorseUmane",
              [&](QWidget* w) {
                // The window's own reads in pieces end first: the step is the clockings'.
                for (auto* tab : w->findChildren<AttendanceHoursTab*>())
                  while (tab->reading()) QApplication::processEvents();
                w->findChild<QTabWidget*>("pcRisorseUmane")->setCurrentWidget(w->findChild<QWidget*>("TabSheet2"));
                w->findChild<QDateEdit*>("dtpDaDataDET")->setDate(f.from);
                w->findChild<QDateEdit*>("dtpADataDET")->setDate(f.to);
                QElapsedTimer chosen;
                chosen.start();
                w->findChild<QPushButton*>("btFiltraDET")->click();
                // What the window does before the event loop reads on: no timer.
                QCoreApplication::sendPostedEvents();
                bench::g_readSink = bench::g_readSink + w->grab().width();
                firsts.push_back(chosen.nsecsElapsed() / 1e6);
                firstListed = w->findChild<QTableView*>("dbgEventi")->model()->rowCount();
                auto* events = w->findChild<AttendanceEventsTab*>();
                while (events->reading()) QApplication::processEvents();
                bench::g_readSink = bench::g_readSink + w->grab().width();
              },
              [&](QWidget* w) {
                const QAbstractItemModel* g = w->findChild<QTableView*>("dbgEventi")->model();
                seen.listed = g->rowCount();
                seen.keptKb = bench::rssKb() - before;
                seen.marked = bench::gridRowsMarked(*g, "ALTRO ACCOUNT", 3);
              });
          if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
          QApplication::processEvents();
          malloc_trim(0);
          afterClose = bench::rssKb() - before;
          return ms;
        });
    std::printf("%-40s first rows painted %.1f ms after the choice, rows %d (median of %d)\n", "",
                bench::medianOf(firsts), firstListed, int(firsts.size()));
    a.print(what, seen.listed);
    return a;
  };
  const bench::Alternated a = window("clockings tab, period listed and painted");
  std::printf("%-40s held %.0f bytes per row while open, %.0f KB more after it closed\n", "",
              seen.listed > 0 ? seen.keptKb * 1024.0 / seen.listed : 0.0, double(afterClose));
  if (after > 0) std::printf("%-40s against the joined statement's raw read: %.2f\n", "", a.win() / after);
  std::printf("account 200 rows listed: %d\n", seen.marked);
  // As the program reads: the busy cursor, then the dialog with the rows read
  // and "Interrompi", on a read that lasts.
  {
    plat::ReadSign sign;
    plat::SetReadProgress(&sign);
    const bench::Alternated signed_ = window("the same, the long read's sign shown");
    plat::SetReadProgress(nullptr);
    std::printf("%-40s against the window without it: %.2f\n", "", signed_.win() / a.win());
  }
  conn.Disconnect();
  MCFP = nullptr;
  MDBData = nullptr;
  if (seen.listed != n) {
    std::printf("window mismatch: %d rows listed, %d read\n", seen.listed, n);
    return 1;
  }
  return foreign == 0 && seen.marked == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 100000, 4)); });
}
