// Home panels benchmark: the deadlines chart over N alerts due, the monthly
// costs and the balance of one year out of seven years of hours and
// treatments, and the work done of ten days over N events and N plots of one
// place, each against a raw forward-only read of the rows it needs.
//   bench_home_panels [ROWS]   alerts, hours rows, treatments, plots and events of ACCOUNT 100,
//                              default 100000; ACCOUNT 200 gets as many, none of which may be read
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "CFP.h"
#include "DBData.h"
#include "DbConnection.h"
#include "HomePanels.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::line;
using bench::timeBest;

volatile double g_sink = 0;
const QDate kToday(2025, 6, 15);

// Alerts all due, in 4 tables x 10 kinds, nearly every description its own;
// hours and treatments spread over the seven years 2019-2025, the product of
// the treatments with rules for thirty crops; plots all in
// one place, and work events there over the twenty days to today.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, TODAY DATE = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  INSERT INTO FITOFARMACI (ID, ACCOUNT, NUMERO_REGISTRAZIONE) VALUES (:BASE + 1, :ACC, :BASE + 1);
  WHILE (I < 30) DO
  BEGIN
    INSERT INTO FITO_COLTURA (ID, ACCOUNT, FITO_NREG, TIPO_COLTURA, TEMPO_DI_COPERTURA)
    VALUES (:BASE * 100 + :I + 1, :ACC, :BASE + 1, :I + 1, 5 + :I);
    I = I + 1;
  END
  I = 0;
  INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE) VALUES (:BASE + 1, :ACC, 'LUOGO', 'LUOGO');
  INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE)
  VALUES (:BASE + 1, :ACC, 'P', 'POTATURA', 'MANUALE', 'NO');
  WHILE (I < N) DO
  BEGIN
    INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA)
    VALUES (:BASE + :I + 1, :ACC, 'AP', 'APPEZZAMENTO', 1, :BASE + 1, 1, 1, 1000);
    INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, LUOGO, TIPO_LAVORAZIONE)
    VALUES (:BASE + :I + 1, :ACC, DATEADD(480 MINUTE TO CAST(:TODAY - MOD(:I, 20) AS TIMESTAMP)), 101, :BASE + 1,
        :BASE + 1);
    INSERT INTO ALERT (ID, ACCOUNT, FROM_TABLE, TIPO_ALERT, DESCRIZIONE, ATTIVO, DATA_SCADENZA)
    VALUES (:BASE + :I + 1, :ACC, 'T' || MOD(:I, 4), 'TIPO ' || MOD(:I / 4, 10),
        IIF(:ACC = 200, 'ALTRO ACCOUNT ', 'DOCUMENTO ') || (:I / 2), 'TRUE', DATE '2025-06-01' - MOD(:I, 900));
    INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, COSTO_GG)
    VALUES (:BASE + :I + 1, :ACC, MOD(:I, 40) + 1, DATE '2019-01-01' + MOD(:I, 2555), 100 + MOD(:I, 7));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, FITOFARMACO, FERTILIZZANTE, COSTO_FITO_UM, QTA_TOT)
    VALUES (:ACC, DATE '2019-01-01' + MOD(:I * 7, 2555), IIF(MOD(:I, 5) = 4, NULL, 1), IIF(MOD(:I, 5) = 4, 1, NULL),
        2.5, 12);
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int rows, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, rows);
  q.bindValue(1, account);
  q.bindValue(2, base);
  q.bindValue(3, kToday);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

int run(int rows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_home_panels.fdb");
  db::CreateMainDb(path);
  TMDBData data;
  MDBData = &data;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, rows, 0);
  fill(conn, 200, rows, rows);
  std::printf("insert %d + %d alerts, hours rows, treatments, plots and events %9.1f ms\n", rows, rows, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;

  // Deadlines: every alert due is one bar's count.
  const QVariantMap scad{{"ACCOUNT", 100}, {"dmax", kToday.addDays(15)}};
  int n = 0;
  const double rawS = timeBest([&] {
    n = bench::rawRead(conn,
                       "SELECT FROM_TABLE, TIPO_ALERT, DESCRIZIONE FROM ALERT WHERE ACCOUNT = :ACCOUNT "
                       "AND ATTIVO <> 'FALSE' AND DATA_SCADENZA <= :dmax ORDER BY FROM_TABLE, TIPO_ALERT, DESCRIZIONE",
                       {}, scad);
  });
  QList<ChartBar> bars;
  const double ms = timeBest([&] { bars = LoadScadenze(100, kToday); });
  double counted = 0;
  for (const ChartBar& b : bars) counted += b.value;
  line("deadlines chart", ms, rawS, n);
  const int foreign = int(counted) - n;

  // Costs by month and the balance of one year.
  const QDate from(2025, 1, 1), to(2026, 1, 1);
  const QVariantMap year{{"ACCOUNT", 100}, {"DA", from}, {"A", to}};
  int nc = 0;
  const double rawC = timeBest([&] {
    nc = bench::rawRead(conn, "SELECT DATA, COSTO_GG FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND DATA >= :DA "
                              "AND DATA < :A", {}, year) +
         bench::rawRead(conn, "SELECT DATA, COSTO_FITO_UM, QTA_TOT FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT "
                              "AND DATA >= :DA AND DATA < :A", {}, year);
  });
  double costs = 0;
  const double msC = timeBest([&] {
    for (const CostiRow& c : LoadCostiRicavi(100, 2025)) costs += c.operatori;
  });
  line("costs by month, one year of seven", msC, rawC, nc);
  BalanceSums b;
  const double msB = timeBest([&] { b = LoadBalanceSums(100, 2025, false); });
  line("balance, one year of seven", msB, rawC, nc);
  g_sink = g_sink + costs + b.operators;

  // Work done in the last ten days, where the place's plots are planted over
  // 10 square metres: the floor reads the events and the plots it sums.
  const QVariantMap work{{"ACCOUNT", 100}, {"dmin", QDateTime(kToday.addDays(-10), QTime(0, 0))}};
  int nw = 0;
  const double rawW = timeBest([&] {
    nw = bench::rawRead(conn, "SELECT DATA_EVENTO, TIPO_LAVORAZIONE, LUOGO FROM EVENTO WHERE ACCOUNT = :ACCOUNT"
                              " AND DATA_ELIMINAZIONE IS NULL AND DATA_EVENTO > :dmin"
                              " AND TIPO_EVENTO NOT IN (905, 906, 907, 908)", {}, work);
    bench::rawRead(conn, "SELECT LUOGO, SUPERFICIE_VITATA FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT", {}, work);
  });
  int listed = 0;
  const double msW = timeBest([&] { listed = int(LoadLavorazioni(100, kToday).size()); });
  line("work done, ten days of events", msW, rawW, nw);
  g_sink = g_sink + listed;

  // Treatments whose cover ends around today, over the year's treatments.
  const QVariantMap tr{{"ACCOUNT", 100}, {"dal", QDate(kToday.year(), 1, 1)}, {"al", QDate(kToday.year(), 12, 31)}};
  int nt = 0;
  const double rawT = timeBest([&] {
    nt = bench::rawRead(conn, "SELECT NOME_LUOGHI, AVVERSITA, DATA, FITOFARMACO FROM TRATTAMENTI"
                              " WHERE ACCOUNT = :ACCOUNT AND DATA >= :dal AND DATA <= :al", {}, tr);
  });
  const double msT = timeBest([&] { listed = int(LoadAlertTratta(100, kToday).size()); });
  line("treatments' cover, a year", msT, rawT, nt);
  g_sink = g_sink + listed;
  std::printf("account 200 alerts counted by the deadlines chart: %d\n", foreign);
  conn.Disconnect();
  MDBData = nullptr;
  return foreign == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 100000, 1)); });
}
