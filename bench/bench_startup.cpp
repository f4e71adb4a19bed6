// Start-up benchmark: the program's start (accounts database, supervisor
// access, FormInitialization, the main window shown with its home panels
// painted) on an installation whose account holds many plots, alerts and
// treatments, against a bare attach of the same databases. The two are
// alternated in one process; the medians and the median ratio are printed.
//   bench_startup [ROWS] [PAIRS]   plots, alerts, treatments and events of ACCOUNT 100,
//                                  default 100000 each, and as many for ACCOUNT 200,
//                                  none of which may be read; PAIRS default 5
//   BENCH_SHOT=file.png                the main window as painted, kept for a look
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextEdit>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "AppSetup.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "HomePanels.h"
#include "Installation.h"
#include "LargePages.h"
#include "LocalSettings.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "Schema.h"
#include "Startup.h"
#include "Subsystems.h"
#include "VCLCFP.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;

// Account 200's texts carry this mark: a value holding it was read from its rows.
const char* kMark = "ALTRO ACCOUNT";

// Plots with two row pieces each, alerts due around today, treatments over
// this year and the six before, work events at the plots' place over the last
// twenty days; account 200's identifiers above account 100's.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?, MARK VARCHAR(32) = ?)
AS
DECLARE I INTEGER = 0;
DECLARE K INTEGER;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA,
        SUPERFICIE_CAT)
    VALUES (:BASE + :I + 1, :ACC, 'AP', :MARK || 'PLOT ' || :I, :BASE + 1, :BASE + 1, :BASE + MOD(:I, 200) + 1,
        :BASE + 1, 1000 + MOD(:I, 7), 1200);
    K = 0;
    WHILE (K < 2) DO
    BEGIN
      INSERT INTO SUBFILARE (ACCOUNT, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, TIPO_COLTURA, NF_LUOGO, NF_APPEZZAMENTO,
          SUB, CODICE, NOME, MASTER, LUNGHEZZA, PIANTE)
      VALUES (:ACC, :BASE + 1, :BASE + 1, :BASE + MOD(:I, 200) + 1, :BASE + :I + 1, :BASE + 1, :I * 2 + :K,
          :K, 'A', '000', :MARK || 'F', IIF(:K = 0, 1, 0), 100, 80);
      K = K + 1;
    END
    INSERT INTO ALERT (ID, ACCOUNT, FROM_TABLE, TIPO_ALERT, DESCRIZIONE, ATTIVO, DATA_SCADENZA)
    VALUES (:BASE + :I + 1, :ACC, 'T' || MOD(:I, 4), :MARK || 'TIPO ' || MOD(:I / 4, 10),
        :MARK || 'DOCUMENTO ' || (:I / 2), 'TRUE', CURRENT_DATE + 30 - MOD(:I, 900));
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, AZIENDA_ID, TIPO_COLTURA, FITOFARMACO, FERTILIZZANTE,
        TP_T_RAGGRUPPAMENTO, NOME_OPERATORE, NOME_PRODOTTO, COSTO_FITO_UM, QTA_TOT, SUPERFICIE, COSTO_TOTALE)
    VALUES (:ACC, CURRENT_DATE - MOD(:I * 7, 2555), CURRENT_DATE - MOD(:I * 7, 2555), :BASE + 1, :BASE + 1,
        IIF(MOD(:I, 5) = 4, NULL, 1), IIF(MOD(:I, 5) = 4, 1, NULL), 'TR;' || (:I / 4), :MARK || 'OPERATORE',
        :MARK || 'PRODOTTO', 2.5, 12, 5000, 30.5);
    INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, LUOGO, TIPO_LAVORAZIONE)
    VALUES (:BASE + :I + 1, :ACC, DATEADD(480 MINUTE TO CAST(CURRENT_DATE - MOD(:I, 20) AS TIMESTAMP)), 101,
        :BASE + 1, :BASE + 1);
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int rows, int base, const QString& mark) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (?, ?, 'A', ?, 'AZ',"
          " 'PROPRIA')", {base + 1, account, mark + "AZIENDA"});
  exec(c, "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE)"
          " VALUES (?, ?, 'P', ?, 'MANUALE', 'NO')", {base + 1, account, mark + "POTATURA"});
  exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'L', ?, 'L')",
       {base + 1, account, mark + "LUOGO"});
  exec(c, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, TRATTAMENTI) VALUES (?, ?, ?, 'TRUE')",
       {base + 1, account, mark + "VITE"});
  for (int i = 1; i <= 200; ++i)
    exec(c, "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', ?, ?, ?)",
         {base + i, account, mark + "PODERE " + QString::number(i), base + 1, base + 1});
  // A station of its own: the demonstration station stays out.
  exec(c, "INSERT INTO HARDWARE (ID, ACCOUNT, AZIENDA, CODICE, TIPO_HDW) VALUES (?, ?, ?, 'HUB', 'HUB')",
       {base + 1, account, base + 1});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, rows);
  q.bindValue(1, account);
  q.bindValue(2, base);
  q.bindValue(3, mark);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

struct Install {
  QString accounts, comuni, main, storage;
};

void addAccount(const Install& in, int cod) {
  DbConnection c("bench-startup-accounts");
  c.setParam("Database", in.accounts);
  c.setParam("Protocol", "Local");
  c.Connect();
  exec(c,
       "INSERT INTO ACCOUNT (COD_ACCOUNT, USERNAME, PASSWD, ATTIVO, NOME_BREVE, PROTOCOL, DB_MAIN_SERVER,"
       " DB_MAIN_PATH, DB_MAIN_USERNAME, DB_MAIN_PASSWORD, DB_STORAGE_SERVER, DB_STORAGE_PATH,"
       " DB_STORAGE_USERNAME, DB_STORAGE_PASSWORD, PORTA_SERVER_DB, URL)"
       " VALUES (?, ?, 'p', 'TRUE', ?, 'Local', '', ?, 'SYSDBA', '', '', ?, 'SYSDBA', '', '3050', '')",
       {cod, "u" + QString::number(cod), "AZIENDA " + QString::number(cod), in.main, in.storage});
  if (cod == 100) exec(c, "INSERT INTO SUPERVISOR (ID, NOME_BREVE) VALUES (7, 'MARIO')");
  c.Disconnect();
}

// Rows of account 200 held by the main window once started: in the shared
// data sets on the main database, in the home panels' bars and texts.
int foreignRows(TfrmMainMenuSV& w) {
  int n = 0;
  for (const QString& name : MDBData->queryNames()) {
    plat::DbQuery& q = MDBData->Q(name);
    if (!q.Active() || q.connection() != &MDBData->FDConnection) continue;
    const QStringList fields = q.fieldNames();
    const int acc = fields.indexOf("ACCOUNT");
    for (int r = 0; r < q.RecordCount(); ++r)
      for (int c = 0; c < fields.size(); ++c) {
        const QVariant v = q.valueAt(r, c);
        if ((c == acc && v.toInt() == 200) || (v.typeId() == QMetaType::QString && v.toString().contains(kMark))) {
          ++n;
          break;
        }
      }
  }
  for (const QList<ChartBar>* bars : {&w.barsScadenze, &w.barsRaccolto, &w.barsMonitoraggi})
    for (const ChartBar& b : *bars)
      if (b.hint.contains(kMark) || b.label.contains(kMark)) ++n;
  for (QTextEdit* t : w.findChildren<QTextEdit*>()) n += int(t->toPlainText().count(kMark));
  return n;
}

// The program's start as Main does it, up to the main window painted.
struct Steps {
  double connect = 0, windows = 0, init = 0, shown = 0, painted = 0, lists = 0, panels = 0;
  long faults = 0;
};

// Memory pages the process touched for the first time: the engine's page
// cache is fresh memory at each attach, and each of its pages costs a fault.
long minorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// The start-up until the main window is painted and answers; the shared
// lists (read at their first use) and the home panels, read on their own
// thread meanwhile, are waited for after it and timed into *panels (from the
// start).
double startOnce(int* foreign, Steps* steps = nullptr, double* panels = nullptr) {
  QElapsedTimer t;
  t.start();
  const long faults = minorFaults();
  Steps own;
  Steps& st = steps ? *steps : own;
  auto lap = [&, last = 0.0](double& into) mutable {
    const double now = t.nsecsElapsed() / 1e6;
    into = now - last;
    last = now;
  };
  MDBData = new TMDBData;
  frmMainMenuSV = new TfrmMainMenuSV;
  StartupArgs = {"--supervisor=7", "--account=100"};
  SupervisorID = "7";
  AccountUtente = 0;
  if (!frmMainMenuSV->TryConnection(SupervisorID)) throw DbError("start-up: no connection");
  lap(st.connect);
  MCFP = new TMCFP;
  frmVCLCFP = new TfrmVCLCFP;
  MakeSessionWindows();
  lap(st.windows);
  frmMainMenuSV->FormInitialization();
  lap(st.init);
  frmMainMenuSV->show();
  lap(st.shown);
  QApplication::processEvents();
  const QPixmap shot = frmMainMenuSV->grab();
  lap(st.painted);
  const double ms = t.nsecsElapsed() / 1e6;
  // The shared lists, read at their first use (the windows that list them),
  // here while the panels are read on their thread.
  for (const QString& name : StartupQueries())
    if (MDBData->hasQuery(name)) MDBData->Q(name);
  lap(st.lists);
  while (frmMainMenuSV->panelsReading()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  QApplication::processEvents();
  const QPixmap filled = frmMainMenuSV->grab();
  lap(st.panels);
  if (panels) *panels = t.nsecsElapsed() / 1e6;
  st.faults = minorFaults() - faults;
  bench::g_readSink = bench::g_readSink + shot.width() + filled.width();
  // BENCH_SHOT=file.png keeps the painted main window for a look.
  if (const QString file = qEnvironmentVariable("BENCH_SHOT"); !file.isEmpty()) filled.save(file);
  if (foreign) *foreign = foreignRows(*frmMainMenuSV);
  frmMainMenuSV->hide();
  FreeSessionWindows();
  delete frmVCLCFP;
  frmVCLCFP = nullptr;
  delete frmMainMenuSV;
  frmMainMenuSV = nullptr;
  delete MDBReport;
  MDBReport = nullptr;
  delete MCFP;
  MCFP = nullptr;
  delete MDBData;
  MDBData = nullptr;
  return ms;
}

// The floor: the four databases the start-up opens, attached and let go.
double attachOnce(const Install& in) {
  QElapsedTimer t;
  t.start();
  {
    std::vector<std::unique_ptr<DbConnection>> cs;
    for (const QString& path : {in.accounts, in.main, in.comuni, in.storage}) {
      cs.push_back(std::make_unique<DbConnection>("bench-startup-attach-" + QString::number(cs.size())));
      cs.back()->setParam("Database", path);
      cs.back()->setParam("Protocol", "Local");
      cs.back()->Connect();
    }
    for (auto& c : cs) c->Disconnect();
  }
  return t.nsecsElapsed() / 1e6;
}

// Each shared query of the start-up and each home panel's reading, timed
// alone on a session left open as the start-up leaves it.
void breakdown() {
  MDBData = new TMDBData;
  frmMainMenuSV = new TfrmMainMenuSV;
  AccountUtente = 0;
  if (!frmMainMenuSV->TryConnection(SupervisorID)) throw DbError("start-up: no connection");
  auto timed = [](const QString& what, const std::function<void()>& body) {
    QElapsedTimer t;
    t.start();
    body();
    const double ms = t.nsecsElapsed() / 1e6;
    if (ms >= 5) std::printf("  %-27s%9.1f ms\n", qPrintable(what), ms);
  };
  for (const QString& name : StartupQueries())
    if (MDBData->hasQuery(name)) {
      plat::DbQuery& q = MDBData->Q(name);
      timed(name, [&] {
        q.Close();
        CustomOpenQuery(q);
      });
    }
  const QDate today = QDate::currentDate();
  const int year = today.year();
  const int acc = AccountUtente;
  timed("LoadScadenze", [&] { LoadScadenze(acc, today); });
  {
    // The deadline panel counts every due alert: its floor is a plain read of
    // those alerts, alternated with the panel's own reading and with the
    // counts alone (grouped on the server, and one total) that a panel without
    // the descriptions could read.
    std::vector<double> panel, plain, grouped, total;
    const QString due = " FROM ALERT WHERE ACCOUNT = ? AND ATTIVO <> 'FALSE' AND DATA_SCADENZA <= ?";
    for (int i = 0; i < 5; ++i) {
      grouped.push_back(bench::timeBest(
          [&] {
            bench::rawRead(MDBData->FDConnection, "SELECT FROM_TABLE, TIPO_ALERT, COUNT(*)" + due + " GROUP BY 1, 2",
                           {acc, today.addDays(15)});
          },
          1));
      total.push_back(bench::timeBest(
          [&] { bench::rawRead(MDBData->FDConnection, "SELECT COUNT(*)" + due, {acc, today.addDays(15)}); }, 1));
      panel.push_back(bench::timeBest([&] { LoadScadenze(acc, today); }, 1));
      plain.push_back(bench::timeBest(
          [&] {
            bench::rawRead(MDBData->FDConnection,
                           "SELECT FROM_TABLE, TIPO_ALERT, DESCRIZIONE FROM ALERT WHERE ACCOUNT = ?"
                           " AND ATTIVO <> 'FALSE' AND DATA_SCADENZA <= ?",
                           {acc, today.addDays(15)});
          },
          1));
    }
    std::printf("  LoadScadenze %9.1f ms, its alerts read plainly %9.1f ms (medians of 5)\n", bench::medianOf(panel),
                bench::medianOf(plain));
    std::printf("  counts grouped on the server %9.1f ms, one count %9.1f ms (medians of 5)\n",
                bench::medianOf(grouped), bench::medianOf(total));
  }
  timed("LoadAlertTratta", [&] { LoadAlertTratta(acc, today); });
  timed("LoadLavorazioni", [&] { LoadLavorazioni(acc, today); });
  timed("LoadMsg", [&] { LoadMsg(acc, QDateTime::currentDateTime()); });
  timed("LoadSuperfici", [&] { LoadSuperfici(acc, year); });
  timed("LoadCostiRicavi", [&] { LoadCostiRicavi(acc, year); });
  timed("LoadBalanceSums", [&] { LoadBalanceSums(acc, year, false); });
  timed("LoadBilancio", [&] { LoadBilancio(acc); });
  timed("LoadMonitoraggi", [&] { LoadMonitoraggi(acc); });
  timed("LoadRaccolta", [&] { LoadRaccolta(acc, year, false); });
  delete frmMainMenuSV;
  frmMainMenuSV = nullptr;
  delete MDBData;
  MDBData = nullptr;
}

// The same count of the due alerts twice on a fresh attach of the main
// database: the first pays for the engine's page cache being touched for the
// first time, whatever the statement.
void firstTouch(const Install& in) {
  const QString sql = "SELECT COUNT(*) FROM ALERT WHERE ACCOUNT = ? AND ATTIVO <> 'FALSE' AND DATA_SCADENZA <= ?";
  const QVariantList params = {100, QDate::currentDate().addDays(15)};
  std::vector<double> first, again;
  std::vector<long> firstFaults, againFaults;
  for (int i = 0; i < 5; ++i) {
    DbConnection c("bench-startup-touch");
    c.setParam("Database", in.main);
    c.setParam("Protocol", "Local");
    c.Connect();
    for (int pass = 0; pass < 2; ++pass) {
      const long f = minorFaults();
      QElapsedTimer t;
      t.start();
      bench::rawRead(c, sql, params);
      (pass ? again : first).push_back(t.nsecsElapsed() / 1e6);
      (pass ? againFaults : firstFaults).push_back(minorFaults() - f);
    }
    c.Disconnect();
  }
  std::sort(firstFaults.begin(), firstFaults.end());
  std::sort(againFaults.begin(), againFaults.end());
  std::printf("  due alerts counted on a fresh attach %9.1f ms (%ld page faults), again %9.1f ms (%ld)"
              " (medians of 5)\n",
              bench::medianOf(first), firstFaults[firstFaults.size() / 2], bench::medianOf(again),
              againFaults[againFaults.size() / 2]);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

int run(int rows, int pairs) {
  QTemporaryDir dir;
  if (qEnvironmentVariableIsSet("BENCH_KEEP")) dir.setAutoRemove(false);
  QDir().mkpath(dir.filePath("data/db_clienti/100"));
  QDir().mkpath(dir.filePath("markers"));
  Install in{dir.filePath("data/ACCOUNT_DB.FDB"), dir.filePath("data/COMUNI.FDB"),
             dir.filePath("data/db_clienti/100/100-main.fdb"), dir.filePath("data/db_clienti/100/100-storage.fdb")};
  QElapsedTimer t;
  t.start();
  // The test templates beside the build are the same empty databases, made once.
  const QDir templates(QDir(QCoreApplication::applicationDirPath()).filePath("../test-templates"));
  auto make = [&](const char* name, const QString& path, const std::function<void(const QString&)>& create) {
    if (!QFile::copy(templates.filePath(name), path)) return create(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  };
  make("accounts.fdb", in.accounts, [](const QString& p) { db::CreateAccountsDb(p); });
  make("comuni.fdb", in.comuni, [](const QString& p) { db::CreateComuniDb(p); });
  make("main.fdb", in.main, [](const QString& p) { db::CreateMainDb(p); });
  make("storage.fdb", in.storage, [](const QString& p) { db::CreateStorageDb(p); });
  InstallConfig cfg;
  cfg.dataFolder = dir.filePath("data");
  cfg.markerFolder = dir.filePath("markers");
  if (!cfg.save(dir.filePath("solvarta.ini"))) throw DbError("configuration not written");
  Installation() = InstallConfig::loadFrom(dir.filePath("solvarta.ini"));
  SetLocalSettingsFile(dir.filePath("local.ini"));
  addAccount(in, 100);
  addAccount(in, 200);
  std::printf("installation made                       %9.1f ms\n", t.nsecsElapsed() / 1e6);

  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);
  // The first start upgrades the schema; the rows go in afterwards.
  startOnce(nullptr);
  t.restart();
  {
    DbConnection c("bench-startup-fill");
    c.setParam("Database", in.main);
    c.setParam("Protocol", "Local");
    c.Connect();
    fill(c, 100, rows, 0, "");
    fill(c, 200, rows, rows + 1000, kMark + QString(" "));
    c.Disconnect();
  }
  std::printf("insert %d + %d plots, alerts, treatments, events %9.1f ms\n", rows, rows, t.nsecsElapsed() / 1e6);
  // One start and attach each to warm the file cache.
  attachOnce(in);
  startOnce(nullptr);

  std::vector<double> starts, attaches, ratios, filled, filledRatios;
  int foreign = 0;
  for (int i = 0; i < pairs; ++i) {
    const double a = attachOnce(in);
    int f = 0;
    double p = 0;
    const double s = startOnce(&f, nullptr, &p);
    foreign = std::max(foreign, f);
    starts.push_back(s);
    attaches.push_back(a);
    ratios.push_back(a > 0 ? s / a : 0.0);
    filled.push_back(p);
    filledRatios.push_back(a > 0 ? p / a : 0.0);
  }
  std::printf("%-40s %9.1f ms   attach %9.1f ms   ratio %5.2f   (median of %d pairs)\n",
              "start-up, main window painted", median(starts), median(attaches), median(ratios), pairs);
  std::printf("%-40s %9.1f ms   ratio %5.2f\n", "  and its home panels read and painted", median(filled),
              median(filledRatios));
  std::printf("account 200 rows fetched at start-up: %d\n", foreign);
  // Where one start-up's time goes.
  Steps st;
  startOnce(nullptr, &st);
  std::printf("  accounts and main database %9.1f ms\n  session windows            %9.1f ms\n"
              "  FormInitialization         %9.1f ms\n  shown, its panels asked    %9.1f ms\n"
              "  laid out and painted       %9.1f ms\n  shared lists at first use  %9.1f ms\n"
              "  home panels painted after  %9.1f ms\n  page faults                %9ld\n",
              st.connect, st.windows, st.init, st.shown, st.painted, st.lists, st.panels, st.faults);
  breakdown();
  firstTouch(in);
  plat::SetMessages(nullptr);
  if (!msgs.log.isEmpty()) std::printf("messages: %s\n", qPrintable(msgs.texts().join(" | ")));
  SetLocalSettingsFile({});
  return foreign == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  // As the program names itself: its version line then needs no file read.
  QApplication::setApplicationName("Solvarta");
  QApplication::setApplicationVersion(SOLVARTA_VERSION);
  SetupUserInterface(app);
  RegisterSubsystems();
  const int rows = bench::countArg(argc, argv, 100000, 1);
  const int pairs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
  return bench::guarded([&] { return run(rows, pairs); });
}
