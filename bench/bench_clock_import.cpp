// Clocking import benchmark: the employees' import of N clockings (one read,
// look-ups in memory, rows and stamps in one transaction) against a raw
// prepared insert of the same rows in one transaction, the floor. Each pair
// runs on fresh copies of one prepared database, import and floor alternating
// which goes first; the median of the pairs' ratios is the figure.
//   bench_clock_import [EVENTS] [PAIRS]   clockings of ACCOUNT 100, default
//                                         10000, and 5 pairs; ACCOUNT 200 gets
//                                         a fifth of them, arriving among them
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "CFP.h"
#include "ClockImport.h"
#include "ClockImportData.h"
#include "DBData.h"
#include "DbConnection.h"
#include "LargePages.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::timeBest;

constexpr int kOperators = 50, kPlaces = 20;
const QDate kFirst(2024, 3, 1);

// Four clockings per operator and day at one of the places: 08:00, 12:00, 13:00, 17:00.
// The two farms' clockings arrive together, as in one shared database: after
// each four of ACCOUNT 100 comes one of ACCOUNT 200 while it has any left,
// stored and numbered in that order, so ACCOUNT 100's are no unbroken run.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, N2 INTEGER = ?, BASE2 INTEGER = ?)
AS
DECLARE ID INTEGER = 0;
DECLARE I INTEGER = 0;
DECLARE J INTEGER = 0;
DECLARE X INTEGER;
DECLARE ACC INTEGER;
DECLARE BASE INTEGER;
DECLARE K INTEGER;
DECLARE D INTEGER;
BEGIN
  WHILE (I < N OR J < N2) DO
  BEGIN
    IF (J < N2 AND (I >= N OR MOD(ID, 5) = 4)) THEN
    BEGIN
      ACC = 200; BASE = BASE2; X = J; J = J + 1;
    END
    ELSE
    BEGIN
      ACC = 100; BASE = 0; X = I; I = I + 1;
    END
    ID = ID + 1;
    K = MOD(X, 4);
    D = X / 4;
    INSERT INTO EVENTO (ID, ACCOUNT, UTENTE, TIPO_EVENTO, LUOGO, DATA_EVENTO, LAT, MOLTIPLICATORE, TIPO_LAVORAZIONE)
    VALUES (:ID, :ACC, :BASE + MOD(:D, 50) + 1, IIF(MOD(:K, 2) = 0, 900, 901),
        :BASE + MOD(:D, 20) + 1,
        DATEADD(DECODE(:K, 0, 480, 1, 720, 2, 780, 1020) MINUTE TO CAST(DATE '2024-03-01' + :D / 50 AS TIMESTAMP)),
        45.1, 1, 110);
  END
END
)";

// A farm's company, places, estates, plots and operators.
void farm(DbConnection& c, int account, int base) {
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZIENDA', 'AZ')",
       {base + 1, account});
  for (int i = 1; i <= kPlaces; ++i) {
    exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE, SEDE) VALUES (?, ?, ?, 'L', 'FALSE')",
         {base + i, account, "LUOGO " + QString::number(i)});
    exec(c, "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', 'P', ?, ?)",
         {base + i, account, base + 1, base + i});
    for (int k = 0; k < 3; ++k)
      exec(c,
           "INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, PODERE, LUOGO, SUPERFICIE_VITATA) "
           "VALUES (?, ?, 'A', 'A', ?, ?, ?, 5000)",
           {base + i * 3 + k, account, base + 1, base + i, base + i});
  }
  for (int i = 1; i <= kOperators; ++i) {
    exec(c, "INSERT INTO UTENTE (ID, ACCOUNT, NOME, TIPO_UTENTE, AZIENDA) VALUES (?, ?, 'U', 'OPERATORE', ?)",
         {base + i, account, base + 1});
    exec(c,
         "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, ID_UTENTE_ACC_APP, COSTO_ORA, "
         "RETRIBUZIONE_ORA) VALUES (?, ?, ?, ?, 'N', 'D', ?, 12.5, 9)",
         {base + i, account, base + 1, "COGNOME " + QString::number(i), base + i});
  }
}

// Both farms, ACCOUNT 200's numbered from 1000000, and their clockings.
void fill(DbConnection& c, int events, int events200) {
  QSqlDatabase d = c.db();
  d.transaction();
  farm(c, 100, 0);
  farm(c, 200, 1000000);
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, events);
  q.bindValue(1, events200);
  q.bindValue(2, 1000000);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

// The same rows with one prepared insert, in one transaction.
int rawInsert(DbConnection& c, const QList<att::PlannedRow>& rows) {
  QSqlDatabase d = c.db();
  d.transaction();
  const QStringList cols = rows.first().cols.keys();
  QStringList marks;
  for (int i = 0; i <= cols.size(); ++i) marks << "?";
  QSqlQuery q(d);
  if (!q.prepare("INSERT INTO ORE_OPERATORI (ACCOUNT, " + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")"))
    throw DbError(q.lastError().databaseText());
  for (const att::PlannedRow& r : rows) {
    q.bindValue(0, 100);
    for (int i = 0; i < cols.size(); ++i) q.bindValue(i + 1, r.cols.value(cols[i]));
    if (!q.exec()) throw DbError(q.lastError().databaseText());
  }
  d.commit();
  return rows.size();
}

// The same clockings stamped by a plain prepared update each, in one
// transaction: the part of the import's work that inserts leave out.
void rawStamps(DbConnection& c, const QList<att::ImportEvent>& events, const QDate& today) {
  QSqlDatabase d = c.db();
  d.transaction();
  QSqlQuery q(d);
  if (!q.prepare("UPDATE EVENTO SET DATA_LAVORAZIONE = ? WHERE ID = ?")) throw DbError(q.lastError().databaseText());
  for (const att::ImportEvent& e : events) {
    q.bindValue(0, today);
    q.bindValue(1, e.id);
    if (!q.exec()) throw DbError(q.lastError().databaseText());
  }
  d.commit();
}

int run(int events, int pairs) {
  QTemporaryDir dir;
  const QString prepared = dir.filePath("bench_clock_import.fdb"), work = dir.filePath("bench_clock_work.fdb");
  db::CreateMainDb(prepared);
  TMDBData data;
  MDBData = &data;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", prepared);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  TMCFP cfp;
  MCFP = &cfp;
  // The columns the start-up upgrade adds.
  bench::addHoursTotals(conn);
  // And the clockings' index by user: one more key each stamp keeps.
  exec(conn, "CREATE INDEX IDX_EVENTO_UTENTE ON EVENTO (ACCOUNT, UTENTE, DATA_EVENTO)");
  QElapsedTimer t;
  t.start();
  fill(conn, events, std::max(1, events / 5));
  std::printf("insert %d + %d clockings              %9.1f ms\n", events, std::max(1, events / 5),
              t.nsecsElapsed() / 1e6);
  conn.Disconnect();
  auto onFreshCopy = [&](const std::function<void()>& body) { bench::onFreshCopy(conn, prepared, work, body); };
  AccountUtente = 100;
  att::ImportFilter f;
  f.from = QDate(2024, 1, 1);
  // The period reaches the last day filled, which passes the year from about 18 000 clockings on.
  f.to = std::max(QDate(2024, 12, 31), kFirst.addDays((events / 4 - 1) / kOperators));
  const QDate today = f.to.addDays(10);

  // The steps before the writing, for the breakdown, and the rows the floor writes.
  QList<att::ImportEvent> ev;
  att::ImportLookups lk;
  att::ImportPlan plan;
  double read = 0, look = 0, pair = 0;
  onFreshCopy([&] {
    read = timeBest([] {}, [&] { ev = att::LoadImportEvents(f, today); });
    look = timeBest([] {}, [&] { lk = att::LoadImportLookups(true, f.from, f.to); });
    pair = timeBest([] {}, [&] { plan = att::PlanEmployeeImport(ev, lk, att::ImportOptions{}); });
  });
  if (ev.size() != events || plan.rows.isEmpty()) throw DbError("unexpected clockings read");
  std::printf("read %d clockings                     %9.1f ms\n", int(ev.size()), read);
  std::printf("look-ups                              %9.1f ms\n", look);
  std::printf("pairing and rows                      %9.1f ms\n", pair);

  std::vector<double> floors, imports, ratios, stampRatios;
  for (int p = 0; p < pairs; ++p) {
    double whole = 0, raw = 0, stamps = 0;
    auto import = [&] {
      QElapsedTimer w;
      w.start();
      const att::ImportResult r = att::RunClockImport(f, today);
      whole = w.nsecsElapsed() / 1e6;
      if (r.read != events || r.stamped != events || r.written != plan.rows.size()) throw DbError("import incomplete");
    };
    auto floor = [&] {
      QElapsedTimer w;
      w.start();
      rawInsert(conn, plan.rows);
      raw = w.nsecsElapsed() / 1e6;
      w.restart();
      rawStamps(conn, ev, today);
      stamps = w.nsecsElapsed() / 1e6;
    };
    if (p % 2 == 0) {
      onFreshCopy(import);
      onFreshCopy(floor);
    } else {
      onFreshCopy(floor);
      onFreshCopy(import);
    }
    floors.push_back(raw);
    imports.push_back(whole);
    ratios.push_back(raw > 0 ? whole / raw : 0.0);
    stampRatios.push_back(raw + stamps > 0 ? whole / (raw + stamps) : 0.0);
    std::printf("whole import, %5d rows + stamps     %9.1f ms   floor (raw insert) %9.1f ms   ratio %5.2f\n"
                "  raw stamps of the %d clockings %9.1f ms   import to raw insert and stamps %5.2f\n",
                int(plan.rows.size()), whole, raw, ratios.back(), int(ev.size()), stamps, stampRatios.back());
    std::fflush(stdout);
  }
  std::printf("median of %d alternated pairs: import %9.1f ms   floor %9.1f ms   ratio %5.2f"
              "   to raw insert and stamps %5.2f\n",
              pairs, bench::medianOf(imports), bench::medianOf(floors), bench::medianOf(ratios),
              bench::medianOf(stampRatios));
  MCFP = nullptr;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QCoreApplication app(argc, argv);
  const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 10000, 4), pairs); });
}
