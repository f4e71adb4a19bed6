// Attendance prints benchmark: the employees' detail print of a range of
// hours rows to PDF, and the monthly timesheet of every operator, each against
// a raw forward-only read of the same rows. The detail print is also measured
// against the read of its own statement with every value formatted as a print
// shows it, and, in alternated pairs, against the same pages laid out and
// written from its rows held already; with its peak memory above what the
// process held before it.
//   bench_attendance_prints [ROWS] [OPERATORS] [COPY.pdf]   default 20000 rows, 200 operators
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "AttendancePrints.h"
#include "BenchSupport.h"
#include "CFP.h"
#include "DBData.h"
#include "DBReport.h"
#include "LargePages.h"
#include "Messages.h"
#include "Report.h"
#include "Schema.h"
#include "TimesheetExport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::statusKb;

// The kernel's high-water mark starts again from what the process holds now.
void restartPeak() {
  malloc_trim(0);
  QFile f("/proc/self/clear_refs");
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Rows spread over the operators, a month of days each, going back from 2026-03-31.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, OPS INTEGER = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, AZIENDA_CHE_ESEGUE, AZIENDA, DATA, ORA_IN, ORA_OUT,
        TIPOLAVO, LUOGHI_IDS, NOME_LUOGHI, ORE_GIORNO_TOT, COSTO_ORA, RETRIBUZIONE_ORA, COSTO_GG, RETRIBUZIONE_GG)
    VALUES (:I + 1, 100, MOD(:I, :OPS) + 1, 1, 1, DATE '2026-03-31' - MOD(:I / :OPS, 31), '08:00', '16:00',
        IIF(MOD(:I, 23) = 0, 952, 110), '7', 'CASCINA', '08:00', 12.5, 9, 100, 72);
    I = I + 1;
  END
END
)";

// The print's statement read forward only, each value formatted; returns the rows.
int readAndFormat(DbConnection& c, const att::PrintStatement& st) {
  QSqlQuery q(c.db());
  q.setForwardOnly(true);
  if (!q.prepare(st.sql)) throw DbError(q.lastError().databaseText());
  QVariantMap named = st.params;
  named["ACCOUNT"] = 100;
  for (auto it = named.cbegin(); it != named.cend(); ++it) q.bindValue(":" + it.key(), it.value());
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  const int cols = q.record().count();
  int n = 0;
  while (q.next()) {
    for (int i = 0; i < cols; ++i) bench::g_readSink = bench::g_readSink + plat::FormatReportValue(q.value(i), {}).size();
    ++n;
  }
  return n;
}

void fill(DbConnection& c, int rows, int operators) {
  QSqlDatabase d = c.db();
  d.transaction();
  bench::exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (1, 100, 'A', 'AZIENDA', 'AZ')");
  bench::exec(c, "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE) VALUES (110, 100, 'P', 'POTATURA', 'X', 'NO')");
  for (int i = 1; i <= operators; ++i)
    bench::exec(c,
                "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, LUN, MAR, MER, GIO, VEN) "
                "VALUES (?, 100, 1, ?, 'N', 'DIP', '08:00', '08:00', '08:00', '08:00', '08:00')",
                {i, (i == 1 ? "DELLA GHERARDESCA SANT " : "COGNOME ") + QString::number(i)});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, rows);
  q.bindValue(1, operators);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  // Each row's all-persons totals, as the program stores them with the row.
  bench::exec(c, "UPDATE ORE_OPERATORI SET ORE_GIORNO_ALL_TOT_S = SUBSTRING(CAST(ORE_GIORNO_TOT AS VARCHAR(13)) FROM 1"
                 " FOR 5), COSTO_GG_ALL_TOT = COSTO_GG, RETRIBUZIONE_GG_ALL_TOT = RETRIBUZIONE_GG, OPERATORI = 1"
                 " WHERE ACCOUNT = 100");
  d.commit();
}

int run(int rows, int operators, const QString& keep) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_attendance_prints.fdb");
  db::CreateMainDb(path);
  TMDBData data;
  MDBData = &data;
  TMDBReport reports(&data);
  MDBReport = &reports;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  bench::addHoursTotals(conn);
  TMCFP cfp;
  MCFP = &cfp;
  fill(conn, rows, operators);
  AccountUtente = 100;
  att::PrintSelection s;
  s.from = QDate(2026, 3, 1);
  s.to = QDate(2026, 3, 31);
  const int days = std::min(31, (rows + operators - 1) / operators);
  s.from = s.to.addDays(1 - days);
  const double raw = bench::timeBest([&] {
    bench::rawRead(conn, "SELECT * FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND DATA >= ? AND DATA <= ?",
                   {s.from, s.to});
  });
  const att::PrintStatement detail = att::EmployeesPrint(att::EmpPrint::Dettaglio, s);
  int shown = 0;
  const double floor = bench::timeBest([&] { shown = readAndFormat(conn, detail); });
  if (shown != rows) throw DbError("the print's statement does not read every row");
  {
    // The print's data set alone, opened as the print opens it: what of the
    // print's peak is the rows it holds.
    plat::DbQuery& q = reports.Q("SQLOre");
    restartPeak();
    const double before = statusKb("VmRSS:") / 1024.0;
    QElapsedTimer t;
    t.start();
    att::OpenPrintQuery(q, detail);
    const double ms = t.nsecsElapsed() / 1e6;
    const double holds = statusKb("VmRSS:") / 1024.0 - before;
    const double opening = statusKb("VmHWM:") / 1024.0 - before;
    q.Close();
    std::printf("%-40s data set opens in %.1f ms, holds %.1f MB (%.1f KB per row), peak while opening +%.1f MB\n",
                "", ms, holds, holds * 1024.0 / rows, opening);
  }
  // The print as the window runs it (its statement read forward, once)
  // alternated with the same pages laid out and written from the rows held
  // already, read before the clock starts: what laying the pages out costs.
  const QString pdf = dir.filePath("detail.pdf");
  std::vector<double> prints, layouts, pairs, peaks;
  int pages = 0;
  for (int i = 0; i < 5; ++i) {
    plat::DbQuery& q = reports.Q("SQLOre");
    att::OpenPrintQuery(q, detail);
    bool ok = reports.LoadTemplate("ppOre", detail.templ);
    plat::Report& r = reports.report("ppOre");
    r.SetPipeline("dbpOre", &q);
    QElapsedTimer t;
    t.start();
    ok = ok && r.PrintToPdf(dir.filePath("held.pdf"));
    layouts.push_back(t.nsecsElapsed() / 1e6);
    q.Close();
    if (!ok) throw DbError("detail print over held rows failed");
    restartPeak();
    const double held = statusKb("VmRSS:") / 1024.0;
    t.start();
    const att::PrintOutcome outcome = att::RunPrint(detail, "ppOre", pdf);
    prints.push_back(t.nsecsElapsed() / 1e6);
    peaks.push_back(statusKb("VmHWM:") / 1024.0 - held);
    if (outcome != att::PrintOutcome::Printed) throw DbError("detail print failed");
    pairs.push_back(prints.back() / layouts.back());
    pages = r.PageCount();
  }
  bench::line("detail print to PDF", bench::medianOf(prints), raw, rows);
  bench::line("  against its statement read + formatted", bench::medianOf(prints), floor, rows);
  bench::line("  against its pages from rows held", bench::medianOf(prints), bench::medianOf(layouts), rows);
  std::printf("%-40s median ratio of %d alternated pairs %5.2f, %d pages\n", "", int(pairs.size()),
              bench::medianOf(pairs), pages);
  std::printf("%-40s peak above what was held before: median %.1f MB (%.2f KB per row)\n", "",
              bench::medianOf(peaks), bench::medianOf(peaks) * 1024.0 / rows);
  if (!keep.isEmpty()) {
    QFile::remove(keep);
    QFile::copy(pdf, keep);
  }
  int blocks = 0;
  const double sheet = bench::timeBest([&] {
    const QList<att::TimesheetOperator> ops = att::LoadTimesheet(s);
    blocks = ops.size();
    bench::g_readSink = bench::g_readSink + att::TimesheetLines(2026, 3, ops, {true, false}).size();
  });
  if (blocks != operators) throw DbError("unexpected number of timesheet blocks");
  bench::line("timesheet of a month (read + lines)", sheet, raw, blocks);
  conn.Disconnect();
  MCFP = nullptr;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!QDir("Reports").exists()) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("..");
    if (QDir(beside).exists("Reports")) QDir::setCurrent(beside);
  }
  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);
  const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
  const int operators = argc > 2 ? std::max(1, atoi(argv[2])) : 200;
  try {
    const int rc = run(rows, operators, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (!msgs.log.isEmpty()) std::printf("message: %s\n", qPrintable(msgs.last()));
    return rc;
  } catch (const DbError& e) {
    std::printf("error: %s\n", qPrintable(e.text()));
    return 1;
  }
}
