// Hours list benchmark: the hours editor opened as the program opens it, its
// month chosen, its first rows painted and then every row, against a raw forward-only read of the
// same rows by the list's own statement, alternated in one process; then the
// list statement and the totals alone.
//   bench_ore [ROWS]   hours rows of ACCOUNT 100 in the current month, default
//                      100000; ACCOUNT 200 gets as many, none of which may be read
//   BENCH_WHOLE=1      the window reads its list whole, not a piece at a time
#include <malloc.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QAbstractItemView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "LargePages.h"
#include "Modules.h"
#include "OreOperatore.h"
#include "HoursList.h"
#include "OreData.h"
#include "RegisterWork.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::timeBest;
using bench::line;

volatile qint64 g_sink = 0;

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
        'CASCINA', 'EUF|UUF', '08:00', 1, '8:00', '08:00:00', 12.5, 9, 100, 72, 100, 72);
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

using bench::statusKb;

// The floor: the list's statement read forward, every value of every row;
// the window's own reads every row of the period, a person's or not.
int rawRead(DbConnection& c, const ore::HoursFilter& f, bool everyRow = false) {
  const ore::HoursListQuery s = ore::HoursListStatement(f, everyRow);
  QVariantMap named = s.params;
  named.insert("ACCOUNT", AccountUtente);
  return bench::rawRead(c, s.sql, {}, named);
}

int run(int rows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_ore.fdb");
  db::CreateMainDb(path);
  RegisterWork();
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
  // The window opens on the current month.
  const QDate today = QDate::currentDate();
  const QDate first(today.year(), today.month(), 1);
  QElapsedTimer t;
  t.start();
  fill(conn, 100, rows, 0, first);
  fill(conn, 200, rows, 1000, first);
  std::printf("insert %d + %d rows                 %9.1f ms\n", rows, rows, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  ore::HoursFilter f;
  f.from = first;
  f.to = QDate(first.year(), first.month(), first.daysInMonth());

  if (qEnvironmentVariableIsSet("BENCH_WHOLE")) TfrmOreOperatore::SetListPieces(-1, -1, 0);
  // (1) the window opened through its factory, the month chosen as a user
  // picks it, the list painted; alternated with the floor.
  const ModuleFactory make = GetModuleFactory("TfrmOreOperatore");
  if (!make) throw DbError("hours editor not registered");
  int n = 0, listed = 0, foreign = 0, firstListed = 0;
  long kept = 0;
  std::vector<double> firsts;
  const bench::Alternated a = bench::alternate([&] { n = rawRead(conn, f, true); }, [&](long before) {
    std::unique_ptr<QDialog> w;
    const double ms = timeBest([&] {
      QElapsedTimer shown;
      shown.start();
      w.reset(make(nullptr));
      w->setProperty("fromFORM", "RISORSE UMANE");
      w->setProperty("raggruppa", "L000001");
      w->show();
      auto* month = w->findChild<QComboBox*>("cbMese");
      month->setCurrentIndex(first.month() - 1);
      emit month->activated(month->currentIndex());
      // What the window does before the event loop reads on: the layout
      // and paint it asked for, no timer.
      QCoreApplication::sendPostedEvents();
      g_sink = g_sink + w->grab().width();
      firsts.push_back(shown.nsecsElapsed() / 1e6);
      firstListed = w->findChild<QAbstractItemView*>("dbg")->model()->rowCount();
      // The older days come while the window answers.
      auto* hours = static_cast<TfrmOreOperatore*>(w.get());
      while (hours->listReading()) QApplication::processEvents();
      g_sink = g_sink + w->grab().width();
    }, 1);
    const QAbstractItemModel* grid = w->findChild<QAbstractItemView*>("dbg")->model();
    listed = grid->rowCount();
    kept = statusKb("VmRSS:") - before;
    foreign = bench::gridRowsMarked(*grid, "ALTRO");
    w.reset();
    if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
    return ms;
  });
  std::sort(firsts.begin(), firsts.end());
  std::printf("%-40s %9.1f ms   rows %d (median of %d)\n", "window, month chosen, first rows painted",
              firsts[firsts.size() / 2], firstListed, int(firsts.size()));
  a.print("window, month chosen, every row painted", listed);
  std::printf("%-40s kept %.0f bytes per row while open\n", "", listed > 0 ? kept * 1024.0 / listed : 0.0);
  std::printf("account 200 rows listed: %d\n", foreign);
  if (listed != n || foreign != 0) {
    std::printf("window mismatch: %d rows listed, %d read\n", listed, n);
    return 1;
  }

  // (2) the statement and the totals alone.
  const double raw = timeBest([&] { n = rawRead(conn, f); });
  const double list = timeBest([&] { listed = ore::LoadHoursList(f, &conn, nullptr).size(); });
  line("month list, every operator", list, raw, listed);
  if (listed != n) throw DbError("list and raw read differ");
  const double compact = timeBest([&] { listed = int(ore::LoadHoursRows(f).size()); });
  line("month list as the window keeps it", compact, raw, listed);
  if (listed != n) throw DbError("window's rows and raw read differ");
  const double totals = timeBest([&] {
    g_sink = g_sink + ore::LoadHoursTotals(false, 0, f.from, f.to, QString(), &conn, nullptr).minutes;
  });
  line("month totals, every operator", totals, raw, n);
  f.chi = 7;
  const double one = timeBest([&] { listed = ore::LoadHoursList(f, &conn, nullptr).size(); });
  line("month list, one operator", one, raw, listed);
  f.chi = 0;
  f.kind = "FER";
  const double fer = timeBest([&] { listed = ore::LoadHoursList(f, &conn, nullptr).size(); });
  line("month list, FER", fer, raw, listed);
  conn.Disconnect();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 100000, 1)); });
}
