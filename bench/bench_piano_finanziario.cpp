// Financial plan benchmark: the monthly chart (unpaid instalments of both
// tables summed in memory over the calendar's months) and the per-instalment
// table with its running balance, over a ten-year period, against the raw
// sums and the raw read of the same rows. Then the accounting window opened
// through its opener, the plan tab brought forward (this year's table) and ten
// years asked for and painted, each step alternated with a read of its rows by
// the table's statement.
//   bench_piano_finanziario [N]   unpaid and paid instalments of ACCOUNT 100,
//                                 half loans, half documents, default 20000;
//                                 ACCOUNT 200 gets a fifth
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>

#include "BenchSupport.h"
#include "CFP.h"
#include "ContaMutui.h"
#include "ContaPianoFinanziario.h"
#include "ContaToday.h"
#include "DBData.h"
#include "DBReport.h"
#include "DBVersion.h"
#include "LargePages.h"
#include "MainContabilita.h"
#include "Messages.h"
#include "MutuiData.h"
#include "RegisterAccounting.h"
#include "PianoRules.h"
#include "Schema.h"
#include "Widgets.h"

using bench::DbError;

namespace {

const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE D DATE;
BEGIN
  WHILE (I < N) DO
  BEGIN
    D = DATEADD(MOD(:I * 7, 3653) DAY TO DATE '2020-01-01');
    IF (MOD(:I, 2) = 0) THEN
      INSERT INTO PIANO_FINANZIARIO (ACCOUNT, DESCRIZIONE, AZIENDA, TIPO_SCADENZA, NUMERO_DOC_INTERNO,
          NUMERO_PAGAMENTI_ANNO, DES_RATA, DATA_SCADENZA, DATA_PAGAMENTO, IMPORTO_RATA, NUMERO_RATA)
      VALUES (:ACC, 'MUTUO', :BASE + 1, IIF(MOD(:I, 3) = 0, 'CREDITO', 'DEBITO'), :BASE + :I / 120, 12, '001/120', :D,
          IIF(MOD(:I, 5) = 0, :D, NULL), 100 + MOD(:I, 50), MOD(:I, 120) + 1);
    ELSE
      INSERT INTO SCADENZIARIO (ACCOUNT, AZIENDA, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, CLI_FOR,
          DES_RATA, DATA_SCADENZA, DATA_PAGAMENTO, IMPORTO_RATA, NUMERO_RATA, TIPO_SCADENZA)
      VALUES (:ACC, :BASE + 1, 2024, 'FATTURA', :I, :BASE + :I, :D, :BASE + 2, 'a 30 giorni', :D,
          IIF(MOD(:I, 5) = 1, :D, NULL), 122, 'Rata 1/1', IIF(MOD(:I, 3) = 0, 'DEBITO', 'CREDITO'));
    I = I + 1;
  END
END
)";

void fill(plat::DbConnection& c, int account, int n, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  bench::exec(c, "INSERT INTO ACCOUNT (ID) VALUES (?)", {account});
  bench::exec(c,
              "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (?, ?, 'A', 'A',"
              " 'A', 'PROPRIA')",
              {base + 1, account});
  bench::exec(c,
              "INSERT INTO ANACLIFOR (ID, ACCOUNT, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO) VALUES (?, ?, 'C', 'C',"
              " 'C', 'CLI')",
              {base + 2, account});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, n);
  q.bindValue(1, account);
  q.bindValue(2, base);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

void line(const char* what, double ms, double raw, int rows) {
  std::printf("%-36s %9.1f ms   raw %9.1f ms   ratio %5.2f   rows %d\n", what, ms, raw, raw > 0 ? ms / raw : 0.0, rows);
  std::fflush(stdout);
}

// The window as a user opens it: the plan tab brought forward, which shows
// this year's table, then ten years asked for and painted. Each step is
// alternated with its floor: the statements of what it shows (the loans list
// the window opens on, then the table) read forward with the values the
// window binds.
int window(plat::DbConnection& c, const QDate& d0, const QDate& d1) {
  FixContaToday(QDate(2024, 6, 15));
  const QVariantMap params{{"ACCOUNT", 100}, {"D0", d0}, {"D1", d1}, {"L", 0.0}, {"TITOLO", "TUTTE LE AZIENDE"}};
  QVariantMap yearParams = params;
  yearParams.insert("D0", QDate(2024, 1, 1));
  yearParams.insert("D1", QDate(2024, 12, 31));
  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);
  // The window opens on the loans tab, which lists the loans: its statement,
  // as the window binds it, joins this step's floor.
  QString loansSql;
  QVariantMap loansParams;
  bench::timeModule("TfrmMainContabilita", [&](QWidget* w) {
    const plat::DbQuery& q = w->findChild<TContaMutui*>()->SQLMutuiSint;
    loansSql = q.SQL();
    for (const plat::DbParam& p : q.params()) loansParams.insert(p.name, p.value);
  });
  if (loansSql.isEmpty()) throw DbError("the loans tab did not list the loans");
  int rows = 0, foreign = 0, raw = 0, yearRows = 0, yearRaw = 0;
  long heldKb = 0;
  std::vector<double> yearFloor, tenFloor, yearWin, tenWin;
  const bench::Alternated a = bench::alternate(
      [&] {
        QElapsedTimer t;
        t.start();
        bench::rawRead(c, loansSql, {}, loansParams);
        yearRaw = bench::rawRead(c, conta::PFTabellaSQL(0), {}, yearParams);
        yearFloor.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        raw = bench::rawRead(c, conta::PFTabellaSQL(0), {}, params);
        tenFloor.push_back(t.nsecsElapsed() / 1e6);
      },
      [&](long before) {
        QElapsedTimer t;
        t.start();
        const double ms = bench::timeModule(
            "TfrmMainContabilita",
            [&](QWidget* w) {
              w->findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w->findChild<QWidget*>("TabSheet2"));
              QApplication::processEvents();
              bench::g_readSink = bench::g_readSink + w->grab().width();
              yearRows = w->findChild<TContaPianoFinanziario*>()->SQLPFTabella.RecordCount();
              yearWin.push_back(t.nsecsElapsed() / 1e6);
              t.restart();
              w->findChild<plat::DatePicker*>("dtpDaDataPF")->setDate(d0);
              w->findChild<plat::DatePicker*>("dtpADataPF")->setDate(d1);
              w->findChild<QRadioButton*>("rbTabella")->setChecked(true);
              w->findChild<QToolButton*>("imgEseguiChPF")->click();
              QApplication::processEvents();
              bench::g_readSink = bench::g_readSink + w->grab().width();
              tenWin.push_back(t.nsecsElapsed() / 1e6);
            },
            [&](QWidget* w) {
              heldKb = bench::rssKb() - before;
              plat::DbQuery& q = w->findChild<TContaPianoFinanziario*>()->SQLPFTabella;
              rows = q.RecordCount();
              foreign = bench::rowsMarked(q, "NOME_AZ", "ALTRO ACCOUNT");
            });
        return ms;
      });
  a.print("accounting window, both steps", rows, 36);
  auto step = [](const char* what, const std::vector<double>& win, const std::vector<double>& floor, int n) {
    std::vector<double> pairs;
    for (size_t i = 0; i < win.size() && i < floor.size(); ++i) pairs.push_back(win[i] / floor[i]);
    line(what, bench::medianOf(win), bench::medianOf(floor), n);
    std::printf("%-36s median ratio of %d alternated pairs %5.2f\n", "", int(pairs.size()), bench::medianOf(pairs));
  };
  step("  opened, plan tab: this year painted", yearWin, yearFloor, yearRows);
  std::printf("%-36s (floor: the loans list and this year's table)\n", "");
  step("  then ten years asked and painted", tenWin, tenFloor, rows);
  malloc_trim(0);
  const long bare = bench::rssKb();
  long ownKb = 0;
  {
    plat::DbQuery q(&c, nullptr);
    q.setSQL(conta::PFTabellaSQL(0));
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    ownKb = bench::rssKb() - bare;
  }
  std::printf("%-36s window %.0f bytes per row, the rows alone %.0f\n", "", rows > 0 ? heldKb * 1024.0 / rows : 0.0,
              rows > 0 ? ownKb * 1024.0 / rows : 0.0);
  std::printf("account 200 rows fetched by the plan table: %d\n", foreign);
  plat::SetMessages(nullptr);
  FixContaToday({});
  if (!msgs.log.isEmpty()) throw DbError("the window said: " + msgs.texts().join(" | "));
  if (foreign != 0 || rows != raw || yearRows != yearRaw) throw DbError("the plan table does not show the period's rows of account 100");
  return 0;
}

int run(int n) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_piano_finanziario.fdb");
  db::CreateMainDb(path);
  // The window's shared lists are declared before the data module is made.
  RegisterAccounting();
  TMDBData data;
  MDBData = &data;
  TMDBReport reports(&data);
  MDBReport = &reports;
  TMCFP cfp;
  MCFP = &cfp;
  data.FDConnection.setParam("Database", path);
  data.FDConnection.setParam("Protocol", "Local");
  data.FDConnection.Connect();
  // The loans table comes from the start-up upgrade, which reads the
  // municipalities database too.
  db::CreateComuniDb(dir.filePath("comuni.fdb"), false);
  data.FDConnectionCOMUNI.setParam("Database", dir.filePath("comuni.fdb"));
  data.FDConnectionCOMUNI.setParam("Protocol", "Local");
  data.FDConnectionCOMUNI.Connect();
  AccountUtente = 100;
  UpdateDatabaseSchema();
  plat::DbConnection& c = data.FDConnection;
  QElapsedTimer t;
  t.start();
  fill(c, 100, n, 0);
  fill(c, 200, std::max(1, n / 5), 1000000);
  // Account 200's rows carry a name of their own: a list that shows it read them.
  c.db().transaction();
  bench::exec(c, "UPDATE AZIENDA SET NOME_BREVE = 'ALTRO ACCOUNT' WHERE ACCOUNT = 200");
  c.db().commit();
  std::printf("insert %d + %d instalments          %9.1f ms\n", n, std::max(1, n / 5), t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  const QDate d0(2020, 1, 1), d1(2029, 12, 31);

  // Raw sums: credits minus debits by month of both tables, as one statement.
  const QString rawSums =
      "SELECT EXTRACT(YEAR FROM DATA_SCADENZA), EXTRACT(MONTH FROM DATA_SCADENZA), SUM(IIF(TIPO_SCADENZA ="
      " 'CREDITO', IMPORTO_RATA, -IMPORTO_RATA)) FROM (SELECT DATA_SCADENZA, TIPO_SCADENZA, CAST(IMPORTO_RATA AS"
      " DOUBLE PRECISION) AS IMPORTO_RATA FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND DATA_PAGAMENTO IS NULL"
      " AND DATA_SCADENZA <= ? UNION ALL SELECT DATA_SCADENZA, TIPO_SCADENZA, CAST(IMPORTO_RATA AS DOUBLE PRECISION)"
      " FROM SCADENZIARIO WHERE ACCOUNT = 100 AND DATA_PAGAMENTO IS NULL AND DATA_SCADENZA <= ?) GROUP BY 1, 2";
  int rawRows = 0;
  const double raw = bench::timeBest([&] { rawRows = bench::rawRead(c, rawSums, {d1, d1}); });
  QList<conta::RigaChartPF> rows;
  const double chart = bench::timeBest(
      [&] { rows = conta::ChartPF(conta::RateNonPagatePF(0, d1), 0, d0, conta::MesiCalendario(d0, d1)); });
  line("plan chart, 10 years", chart, raw, int(rows.size()));
  if (rows.size() != 121) throw DbError("the chart does not hold the opening row and 120 months");
  // The last running balance is the whole sum.
  QSqlQuery tot(c.db());
  tot.exec(
      "SELECT SUM(IIF(TIPO_SCADENZA = 'CREDITO', IMPORTO_RATA, -IMPORTO_RATA)) FROM (SELECT TIPO_SCADENZA,"
      " CAST(IMPORTO_RATA AS DOUBLE PRECISION) AS IMPORTO_RATA FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND"
      " DATA_PAGAMENTO IS NULL UNION ALL SELECT TIPO_SCADENZA, CAST(IMPORTO_RATA AS DOUBLE PRECISION) FROM"
      " SCADENZIARIO WHERE ACCOUNT = 100 AND DATA_PAGAMENTO IS NULL)");
  tot.next();
  if (std::abs(tot.value(0).toDouble() - rows.last().deltaProg) > 0.01)
    throw DbError("the chart's last balance is not the sum of the unpaid instalments");

  const QString rawTable =
      "SELECT * FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND DATA_PAGAMENTO IS NULL AND DATA_SCADENZA BETWEEN ? AND "
      "?";
  const QString rawTable2 =
      "SELECT * FROM SCADENZIARIO WHERE ACCOUNT = 100 AND DATA_PAGAMENTO IS NULL AND DATA_SCADENZA BETWEEN ? AND ?";
  int rawTableRows = 0;
  const double rawT = bench::timeBest([&] {
    rawTableRows = bench::rawRead(c, rawTable, {d0, d1}) + bench::rawRead(c, rawTable2, {d0, d1});
  });
  int tableRows = 0;
  const double table = bench::timeBest([&] {
    plat::DbQuery q(&c, nullptr);
    q.setSQL(conta::PFTabellaSQL(0));
    q.ParamByName("ACCOUNT").setAsInteger(100);
    q.ParamByName("D0").setAsDate(d0);
    q.ParamByName("D1").setAsDate(d1);
    q.ParamByName("L").setAsFloat(0);
    q.ParamByName("TITOLO").setAsString("TUTTE LE AZIENDE");
    q.Open();
    tableRows = q.RecordCount();
  });
  line("plan table, 10 years", table, rawT, tableRows);
  if (tableRows != rawTableRows + 2)
    throw DbError("the table does not hold the unpaid instalments and two opening rows");
  std::printf("raw monthly sums rows %d\n", rawRows);
  const int rc = window(c, d0, d1);
  data.DisconnectAll();
  MCFP = nullptr;
  MDBReport = nullptr;
  MDBData = nullptr;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 20000, 1)); });
}
