// Home panels benchmark: the deadlines chart over N alerts due, the monthly
// costs and the balance of one year out of seven years of hours and
// treatments, and the work done of ten days over N events and N plots of one
// place, each against a raw forward-only read of the rows it needs; then the
// whole dashboard as a person gets it, the main window's panels read and
// painted, against its panels' statements read forward-only one after another
// (medians of alternated pairs).
//   bench_home_panels [ROWS] [PAIRS]   alerts, hours rows, treatments, plots, work events, monitoring
//                                      reports, app messages, deliveries and equipment documents of
//                                      ACCOUNT 100, default 100000 each; ACCOUNT 200 gets as many,
//                                      none of which may be read; PAIRS alternated pairs, default 5
//   BENCH_DB=FILE                      the filled database kept in FILE and taken from it by the next
//                                      runs of the same day and ROWS (filling takes minutes)
#include <QApplication>
#include <QDir>
#include <QFile>
#include <sched.h>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

#include "CFP.h"
#include "DBData.h"
#include "DbConnection.h"
#include "HomePanels.h"
#include "LargePages.h"
#include "MainMenuSV.h"
#include "PanelReader.h"
#include "DBVersion.h"
#include "Storage.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::line;
using bench::timeBest;

volatile double g_sink = 0;
// Seven years up to this one: the main window reads the current year.
const QDate kToday = QDate::currentDate();
const QDate kFirst(kToday.year() - 6, 1, 1);

// Alerts all due, in 4 tables x 10 kinds, nearly every description its own;
// hours and treatments spread over the seven years to this one, the product of
// the treatments with rules for thirty crops; plots all in
// one place, and work events there over the twenty days to today.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, TODAY DATE = ?, KIND INTEGER = ?, FIRST DATE = ?)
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
        IIF(:ACC = 200, 'ALTRO ACCOUNT ', 'DOCUMENTO ') || (:I / 2), 'TRUE', :TODAY - 14 - MOD(:I, 900));
    INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, COSTO_GG)
    VALUES (:BASE + :I + 1, :ACC, MOD(:I, 40) + 1, :FIRST + MOD(:I, 2555), 100 + MOD(:I, 7));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, FITOFARMACO, FERTILIZZANTE, COSTO_FITO_UM, QTA_TOT)
    VALUES (:ACC, :FIRST + MOD(:I * 7, 2555), IIF(MOD(:I, 5) = 4, NULL, 1), IIF(MOD(:I, 5) = 4, 1, NULL),
        2.5, 12);
    -- Monitoring reports not yet turned into work, of five kinds.
    INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, LUOGO)
    VALUES (10 * :N + :BASE + :I + 1, :ACC, DATEADD(-MOD(:I, 365) DAY TO CAST(:TODAY AS TIMESTAMP)),
        :KIND + MOD(:I, 5), :BASE + 1);
    -- App messages over five and a half years: a thousand in the panel's twenty days.
    INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, UTENTE, NOTE)
    VALUES (20 * :N + :BASE + :I + 1, :ACC, DATEADD(-MOD(:I, 2000) * 1440 - MOD(:I, 600) MINUTE TO CAST(:TODAY AS TIMESTAMP)),
        905 + MOD(:I, 4), :BASE + 1, 'MESSAGGIO ' || :I);
    -- Deliveries of the seven years' disciplinari; equipment costs.
    INSERT INTO RACCOLTA (ID, ACCOUNT, DISCIPLINARE, VARIETA_COLTURA, QLI_CONSEGNATI, DATA_RACCOLTO)
    VALUES (:BASE + :I + 1, :ACC, :BASE + 1 + MOD(:I, 350), :BASE + 1 + MOD(MOD(:I, 350), 50), 3.5,
        DATEADD(8 MONTH TO :FIRST) + MOD(:I, 7) * 365);
    INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, DATA_DOC, ATTREZZATURA, IMPORTO_E_IMPOSTA_ART)
    VALUES (:BASE + :I + 1, :ACC, :FIRST + MOD(:I * 3, 2555), IIF(MOD(:I, 3) = 0, NULL, 1), 80);
    I = I + 1;
  END
  -- Fifty varieties, a disciplinare of each for each of the seven years; the plots share them.
  I = 0;
  WHILE (I < 350) DO
  BEGIN
    IF (I < 50) THEN
      INSERT INTO VARIETA_COLTURA (ID, ACCOUNT, TIPO_COLTURA, NOME_VARIETA)
      VALUES (:BASE + :I + 1, :ACC, 1, 'VARIETA ' || :I);
    INSERT INTO DISCIPLINARE (ID, ACCOUNT, NOME, VARIETA_COLTURA, ANNO_DISCIPLINARE, RESA_QLI_HA_TOTALE, EURO_AVG_QLE_HA)
    VALUES (:BASE + :I + 1, :ACC, 'DISCIPLINARE ' || :I, :BASE + 1 + MOD(:I, 50), EXTRACT(YEAR FROM :FIRST) + :I / 50, 90, 120);
    I = I + 1;
  END
  UPDATE APPEZZAMENTO SET VARIETA_COLTURA = :BASE + 1 + MOD(ID, 50), DATA_VENDITA = IIF(MOD(ID, 10) = 0, :FIRST, NULL)
  WHERE ACCOUNT = :ACC;
  INSERT INTO UTENTE (ID, ACCOUNT, NOME) VALUES (:BASE + 1, :ACC, 'UTENTE APP');
  I = 0;
  WHILE (I < 5) DO
  BEGIN
    INSERT INTO TIPO_EVENTO (ID, ACCOUNT, NOME) VALUES (:KIND + :I, :ACC, 'MONITORAGGIO ' || :I);
    I = I + 1;
  END
  IF (ACC = 100) THEN
  BEGIN
    I = 905;
    WHILE (I <= 908) DO
    BEGIN
      INSERT INTO TIPO_EVENTO (ID, ACCOUNT, NOME, COLOR) VALUES (:I, :ACC, 'MESSAGGIO', 'clYellow');
      I = I + 1;
    END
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
  q.bindValue(4, account == 100 ? 991 : 996);  // the monitoring kinds are numbered above 990
  q.bindValue(5, kFirst);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

// The panels' own statements, read forward-only one after another: what the
// dashboard cannot take less than on one attachment. Returns the rows read.
int readPanelStatements(DbConnection& conn, int account, int year, bool planned) {
  const QDate today = QDate::currentDate();
  const QVariantMap acc{{"ACCOUNT", account}};
  auto with = [&](QVariantMap more) {
    more.insert(acc);
    return more;
  };
  int n = 0;
  n += bench::rawRead(conn, ScadenzeStatement(), {}, with({{"dmax", today.addDays(15)}}));
  n += bench::rawRead(conn, MsgStatement(), {}, with({{"dmin", QDateTime::currentDateTime().addDays(-20)}}));
  n += bench::rawRead(conn, "SELECT MAX(TEMPO_DI_COPERTURA) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT", {}, acc);
  n += bench::rawRead(conn, AlertTrattaStatement(), {},
                      with({{"dal", std::max(QDate(today.year(), 1, 1), today.addDays(-30 - 34))},
                            {"al", QDate(today.year(), 12, 31)},
                            {"dmin", today.addDays(-30)},
                            {"dmax", today.addDays(5)}}));
  n += bench::rawRead(conn, LavorazioniStatement(), {}, with({{"dmin", QDateTime(today.addDays(-10), QTime(0, 0))}}));
  // The plots' areas once, for the three panels that sum them.
  n += bench::rawRead(conn, PlotAreasStatement(), {}, with({{"data", QDate(year, 12, 31)}}));
  n += bench::rawRead(conn, SuperficiStatement(), {}, acc);
  const QVariantMap yearRange = with({{"dal", QDate(year, 1, 1)}, {"al", QDate(year + 1, 1, 1)}, {"anno", year}});
  n += bench::rawRead(conn, CostiRicaviStatement(), {}, yearRange);
  // Planned, the balance takes its revenue from the harvest chart's rows.
  if (planned)
    n += bench::rawRead(conn, BalanceCostsStatement(), {}, with({{"dal", QDate(year, 1, 1)}, {"al", QDate(year + 1, 1, 1)}}));
  else
    n += bench::rawRead(conn, BalanceStatement(false), {}, yearRange);
  n += bench::rawRead(conn, MonitoraggiStatement(), {}, acc);
  n += bench::rawRead(conn, HarvestStatement(planned), {}, yearRange);
  n += bench::rawRead(conn, "SELECT ID, DISCIPLINARE, EUR_AVG_QLE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = :ACCOUNT "
                            "ORDER BY ID", {}, acc);
  return n;
}

int run(int rows, int pairs) {
  QTemporaryDir dir;
  const QString kept = qEnvironmentVariable("BENCH_DB");
  const bool reuse = !kept.isEmpty() && QFile::exists(kept);
  const QString path = reuse ? kept : dir.filePath("bench_home_panels.fdb");
  if (!reuse) db::CreateMainDb(path);
  TMDBData data;
  MDBData = &data;
  TMCFP cfp;
  MCFP = &cfp;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  // The upgrade's indexes serve the panels; it reads the municipalities too.
  db::CreateComuniDb(dir.filePath("comuni.fdb"), false);
  data.FDConnectionCOMUNI.setParam("Database", dir.filePath("comuni.fdb"));
  data.FDConnectionCOMUNI.setParam("Protocol", "Local");
  data.FDConnectionCOMUNI.Connect();
  UpdateDatabaseSchema();
  if (!reuse) {
    QElapsedTimer t;
    t.start();
    fill(conn, 100, rows, 0);
    fill(conn, 200, rows, rows);
    std::printf("insert %d + %d alerts, hours rows, treatments, plots and events %9.1f ms\n", rows, rows,
                t.nsecsElapsed() / 1e6);
    if (!kept.isEmpty()) {
      conn.Disconnect();
      if (!QFile::copy(path, kept)) throw DbError("cannot keep the database in " + kept);
      conn.Connect();
    }
  }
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
  const QDate from(kToday.year(), 1, 1), to(kToday.year() + 1, 1, 1);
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
    for (const CostiRow& c : LoadCostiRicavi(100, kToday.year())) costs += c.operatori;
  });
  line("costs by month, one year of seven", msC, rawC, nc);
  BalanceSums b;
  const double msB = timeBest([&] { b = LoadBalanceSums(100, kToday.year(), false); });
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
  // The dashboard as a person gets it: the main window asks for its panels,
  // they are read and painted. Against its statements read one after another.
  const int thisYear = kToday.year();
  SetProgramFolder(dir.path());
  int failures = 0;
  {
    TfrmMainMenuSV w;
    w.show();
    w.finishPanels();
    w.fgAnimazione = false;
    // Each panel's reading alone, on the session's connection.
    struct Alone {
      const char* name;
      std::function<void()> read;
    };
    const QDate today = QDate::currentDate();
    // The panels that sum plots share one read of their areas, as on the window.
    PlotAreas areas;
    const Alone alone[] = {
        {"LoadScadenze", [&] { LoadScadenze(100, today); }},
        {"LoadMsg", [&] { LoadMsg(100, QDateTime::currentDateTime()); }},
        {"LoadAlertTratta", [&] { LoadAlertTratta(100, today); }},
        {"LoadPlotAreas", [&] { areas = LoadPlotAreas(100, thisYear); }},
        {"LoadLavorazioni", [&] { LoadLavorazioni(100, today, &areas); }},
        {"LoadSuperfici", [&] { LoadSuperfici(100, thisYear, &areas); }},
        {"LoadCostiRicavi", [&] { LoadCostiRicavi(100, thisYear); }},
        {"LoadHarvestAndBalance", [&] { LoadHarvestAndBalance(100, thisYear, true, &areas); }},
        {"LoadMonitoraggi", [&] { LoadMonitoraggi(100); }},
    };
    double sum = 0;
    for (const Alone& a : alone) {
      const double ms = timeBest(a.read);
      sum += ms;
      std::printf("  %-38s %9.1f ms\n", a.name, ms);
    }
    std::printf("  %-38s %9.1f ms\n", "the readings one after another", sum);
    int floorRows = 0;
    auto filled = [&](int readers) {
      PanelReader::setReaders(readers);
      QElapsedTimer t;
      t.start();
      w.attivaSTATISTICHE();
      // Waits as the program's event loop does, asleep between the paints:
      // spinning would take a core from the readers.
      QTimer wake;
      wake.start(2);
      while (w.panelsReading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      QApplication::processEvents();
      g_sink = g_sink + w.grab().width();
      PanelReader::setReaders(0);
      return t.nsecsElapsed() / 1e6;
    };
    // As the program reads them, and one reader alone for comparison, each
    // in turns with the floor.
    std::vector<double> oneReader;
    const bench::Alternated a = bench::alternate(
        [&] { floorRows = readPanelStatements(conn, 100, thisYear, true); },
        [&](long) {
          oneReader.push_back(filled(1));
          return filled(0);
        },
        pairs);
    a.print("home panels read and painted", floorRows);
    line("  the same with one reader", bench::medianOf(oneReader), a.raw(), floorRows);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    sched_getaffinity(0, sizeof cpus, &cpus);
    std::printf("cores %d, readers %d; the panels %s within 1 s\n", CPU_COUNT(&cpus),
                PanelReader::readers(), a.win() <= 1000 ? "filled" : "NOT filled");
    // Nothing of account 200 in what the panels show.
    const QString shown = w.reAlertTratta->toPlainText() + w.reLavorazioni->toPlainText() + w.reMsg->toPlainText();
    failures += shown.contains("ALTRO ACCOUNT");
  }
  SetProgramFolder({});
  std::printf("account 200 alerts counted by the deadlines chart: %d\n", foreign);
  conn.Disconnect();
  data.FDConnectionCOMUNI.Disconnect();
  MCFP = nullptr;
  MDBData = nullptr;
  return foreign == 0 && failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return bench::guarded(
      [&] { return run(bench::countArg(argc, argv, 100000, 1), argc > 2 ? std::max(1, atoi(argv[2])) : 5); });
}
