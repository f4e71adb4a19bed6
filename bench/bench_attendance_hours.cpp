// Attendance hours tab benchmark: the employees' window opened through its
// opener on its hours tab, the month's first rows painted and then every
// row, against a raw forward-only read of the list's own statement,
// alternated in one process.
//   bench_attendance_hours [ROWS]   hours rows of ACCOUNT 100 in the current month,
//                                   default 100000; ACCOUNT 200 gets as many, none
//                                   of which may be listed
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "AttendanceHoursTab.h"
#include "AttendanceToday.h"
#include "BenchSupport.h"
#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "LargePages.h"
#include "OreData.h"
#include "RegisterAttendance.h"
#include "Schema.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::line;

// 40 operators, rows spread over the days of the month starting at FIRST.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, FIRST DATE = ?, DAYS INTEGER = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, AZIENDA_CHE_ESEGUE, AZIENDA, DATA, ORA_IN, ORA_OUT, ORA_IN2,
        ORA_OUT2, TIPOLAVO, LAVO_RAGGRUPPAMENTO, LUOGHI, LUOGHI_IDS, PODERI, PODERI_IDS, APPEZZAMENTI,
        APPEZZAMENTI_IDS, NOME_LUOGHI, NOTE, ORE_GIORNO_TOT, OPERATORI, ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT,
        COSTO_ORA, RETRIBUZIONE_ORA, COSTO_GG, RETRIBUZIONE_GG, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT)
    VALUES (:ACC, :BASE + MOD(:I, 40) + 1, :BASE + 1, :BASE + 1, :FIRST + MOD(:I / 40, :DAYS), '08:00', '12:00',
        '13:00', '17:00', IIF(MOD(:I, 20) = 0, 952, 110), 'L000001', 1, '0007', 1, '0012', 2, '0021,0022',
        'CASCINA', IIF(MOD(:I, 7) = 0, 'EUF|UUF', NULL), IIF(MOD(:I, 9) = 0, '11:00', '08:00'), 1, '8:00',
        '08:00:00', 12.5, 9, 100, 72, 100, 72);
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int rows, int base, const QDate& first) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZIENDA', 'AZ')",
       {base + 1, account});
  for (int i = 1; i <= 40; ++i)
    exec(c, "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE) VALUES (?, ?, ?, ?, ?, 'D')",
         {base + i, account, base + 1, "COGNOME " + QString::number(i), account == 100 ? "N" : "ALTRO"});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, rows);
  q.bindValue(1, account);
  q.bindValue(2, base);
  q.bindValue(3, first);
  q.bindValue(4, first.daysInMonth());
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

int run(int rows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_attendance_hours.fdb");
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
  // The schema as the program's start leaves it: the columns and the
  // descending index by day the upgrade adds.
  UpdateDatabaseSchema();
  const QDate today = QDate::currentDate();
  const QDate first(today.year(), today.month(), 1);
  FixAttendanceToday(first);
  QElapsedTimer t;
  t.start();
  fill(conn, 100, rows, 0, first);
  fill(conn, 200, rows, 1000, first);
  std::printf("insert %d + %d rows                 %9.1f ms\n", rows, rows, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  ore::HoursFilter f;
  f.from = first;
  f.to = QDate(first.year(), first.month(), first.daysInMonth());
  // The window reads every row of the period, a person's or not.
  const ore::HoursListQuery s = ore::HoursListStatement(f, true);
  QVariantMap named = s.params;
  named.insert("ACCOUNT", AccountUtente);

  int n = 0, listed = 0, foreign = 0, firstListed = 0;
  long kept = 0;
  std::vector<double> firsts;
  // The window opens on its hours tab with the current month: its latest
  // days painted at once, the older ones read while it answers.
  const bench::Alternated a = bench::alternate([&] { n = bench::rawRead(conn, s.sql, {}, named); }, [&](long before) {
    QElapsedTimer opened;
    opened.start();
    const double ms = bench::timeModule("TfrmMainRisorseUmane", [&](QWidget* w) {
      // What the window does before the event loop reads on: no timer.
      QCoreApplication::sendPostedEvents();
      bench::g_readSink = bench::g_readSink + w->grab().width();
      firsts.push_back(opened.nsecsElapsed() / 1e6);
      const QAbstractItemModel* g = w->findChild<QAbstractItemView*>("dbg1")->model();
      firstListed = g->rowCount();
      auto* tab = w->findChild<AttendanceHoursTab*>();
      while (tab->reading()) QApplication::processEvents();
      bench::g_readSink = bench::g_readSink + w->grab().width();
      listed = g->rowCount();
      kept = bench::rssKb() - before;
      foreign = bench::gridRowsMarked(*g, "ALTRO", 1);
    });
    if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
    return ms;
  });
  std::printf("%-40s %9.1f ms   rows %d (median of %d)\n", "hours tab, month's first rows painted",
              bench::medianOf(firsts), firstListed, int(firsts.size()));
  a.print("hours tab, every row in and painted", listed);
  std::printf("%-40s kept %.0f bytes per row while open\n", "", listed > 0 ? kept * 1024.0 / listed : 0.0);
  std::printf("account 200 rows listed: %d\n", foreign);
  conn.Disconnect();
  if (listed != n || foreign != 0) {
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
