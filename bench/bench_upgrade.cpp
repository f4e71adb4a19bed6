// Schema-upgrade benchmark: the full upgrade 0 -> 33 on an empty main
// database (embedded), the start of a database that is already current, and
// the steps that take the time.
//   bench_upgrade [RUNS]   default 5
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "LargePages.h"
#include "Schema.h"

namespace {

double ms(qint64 ns) { return ns / 1e6; }

// What a statement does, from its first words.
QString kindOf(const QString& head) {
  if (head == "(codice)") return "national variety codes (code)";
  if (head.startsWith("CREATE TABLE")) return "CREATE TABLE";
  if (head.contains("ADD CONSTRAINT FK_")) return "ADD FOREIGN KEY";
  if (head.contains("ADD CONSTRAINT")) return "ADD PRIMARY/UNIQUE KEY";
  if (head.contains("DROP CONSTRAINT")) return "DROP CONSTRAINT";
  if (head.startsWith("ALTER TABLE")) return "ALTER TABLE (columns)";
  if (head.startsWith("CREATE TRIGGER")) return "CREATE TRIGGER";
  if (head.startsWith("CREATE GENERATOR") || head.startsWith("EXECUTE BLOCK")) return "generators";
  return "UPDATE / INSERT rows";
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void connectLocal(plat::DbConnection& c, const QString& path) {
  c.setParam("Database", path);
  c.setParam("Protocol", "Local");
  c.setParam("Server", "");
  c.Connect();
}

// What the station summary trigger costs a data service writing one point
// every hour for a year: every point refreshes its ten minutes, hour, day,
// month and year, and the series' latest point. The cost per point must not
// grow as the year fills. The first year starts from an empty table; the
// second finds a year stored, as a station does from its second year on.
void triggerCost(plat::DbConnection& c) {
  QSqlDatabase d = c.db();
  QSqlQuery q(d);
  q.exec("INSERT INTO ACCOUNT (ID, CODICE, NOME) VALUES (100, '100', '100')");
  q.exec("INSERT INTO DATA_SERIES (ID, ACCOUNT, NOME) VALUES (1, 100, 'bench')");
  for (int year : {2026, 2027}) {
    const QDateTime start(QDate(year, 1, 1), QTime(0, 0));
    std::vector<double> months;
    for (int m = 0; m < 12; ++m) {
      const QDateTime from = start.addMonths(m), to = start.addMonths(m + 1);
      QElapsedTimer t;
      t.start();
      d.transaction();
      // Prepared inside the transaction, or the driver gives it one of its own.
      q.prepare("INSERT INTO DATA_POINTS (ACCOUNT, SERIES, DATE_MIN, \"VALUE\") VALUES (100, 1, ?, ?)");
      int n = 0;
      for (QDateTime at = from; at < to; at = at.addSecs(3600), ++n) {
        q.bindValue(0, at);
        q.bindValue(1, 10.0 + (n % 37));
        if (!q.exec()) {
          std::fprintf(stderr, "point %s: %s\n", qPrintable(at.toString()), qPrintable(q.lastError().databaseText()));
          d.rollback();
          return;
        }
      }
      q.finish();
      d.commit();
      months.push_back(ms(t.nsecsElapsed()) / n);
    }
    std::printf("station summary trigger, one point per hour, %s year, ms per point by month:",
                year == 2026 ? "first (empty table)" : "second (one year stored)");
    for (double v : months) std::printf(" %.2f", v);
    std::printf("\n  December / January: %.2f\n", months.front() > 0 ? months.back() / months.front() : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QCoreApplication app(argc, argv);
  const int runs = std::max(1, argc > 1 ? atoi(argv[1]) : 5);

  QTemporaryDir tmp;
  if (!tmp.isValid()) return 1;
  const QString empty = tmp.filePath("main_empty.fdb");
  const QString comuni = tmp.filePath("comuni.fdb");
  try {
    QElapsedTimer t;
    t.start();
    db::CreateMainDb(empty);
    std::printf("create empty main database: %8.1f ms (not part of the upgrade)\n", ms(t.nsecsElapsed()));
    db::CreateComuniDb(comuni);
  } catch (const plat::DbError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
    return 1;
  }

  std::vector<double> totals, current;
  std::map<QString, std::vector<double>> perKind;  // per run: total of the kind
  std::map<QString, int> kindCount;
  std::map<int, std::vector<double>> perStep;
  std::map<int, QString> descriptions;
  std::map<int, int> statements;
  int failed = 0;
  int statementsRun = 0;

  for (int r = 0; r < runs; ++r) {
    const QString path = tmp.filePath(QString("main_%1.fdb").arg(r));
    QFile::copy(empty, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    TMDBData data;
    MDBData = &data;
    AccountUtente = 100;
    try {
      connectLocal(data.FDConnection, path);
      connectLocal(data.FDConnectionCOMUNI, comuni);
    } catch (const plat::DbError& e) {
      std::fprintf(stderr, "%s\n", qPrintable(e.text()));
      return 1;
    }

    UpdateDatabaseSchema();
    const SchemaUpgradeRun& run = LastSchemaUpgrade();
    totals.push_back(ms(run.nsecs));
    failed += run.statementsFailed;
    statementsRun = run.statementsRun;
    std::map<QString, double> kinds;
    std::map<QString, int> counts;
    for (const auto& s : run.steps) {
      for (const auto& st : s.detail) {
        kinds[kindOf(st.head)] += ms(st.nsecs);
        ++counts[kindOf(st.head)];
      }
      kinds["log row (insert + commit)"] += ms(s.logNsecs);
      ++counts["log row (insert + commit)"];
    }
    for (const auto& [k, v] : kinds) perKind[k].push_back(v);
    kindCount = counts;
    for (const auto& s : run.steps) {
      perStep[s.version].push_back(ms(s.nsecs));
      descriptions[s.version] = s.description;
      statements[s.version] = s.statements;
    }

    // The start of every later day: the database is current.
    UpdateDatabaseSchema();
    current.push_back(ms(LastSchemaUpgrade().nsecs));

    if (r == 0) triggerCost(data.FDConnection);
    data.DisconnectAll();
    MDBData = nullptr;
  }

  std::printf("full upgrade 0 -> %d, %d statements, %d runs: median %.1f ms (min %.1f, max %.1f)\n",
              kCurrentSchemaVersion, statementsRun, runs, median(totals),
              *std::min_element(totals.begin(), totals.end()), *std::max_element(totals.begin(), totals.end()));
  std::printf("failed statements over all runs: %d\n", failed);
  std::printf("start with the database current: median %.2f ms\n", median(current));

  std::vector<std::pair<double, int>> order;
  double sum = 0;
  for (const auto& [v, times] : perStep) {
    order.push_back({median(times), v});
    sum += median(times);
  }
  std::sort(order.rbegin(), order.rend());
  std::printf("slowest steps (median over runs):\n");
  double shown = 0;
  for (size_t i = 0; i < order.size() && i < 10; ++i) {
    const auto [t, v] = order[i];
    shown += t;
    std::printf("  %2d %-36s %2d stmt %7.1f ms %5.1f%%\n", v, qPrintable(descriptions[v]), statements[v], t,
                sum > 0 ? 100 * t / sum : 0);
  }
  std::printf("  the other %zu steps: %.1f ms\n", order.size() > 10 ? order.size() - 10 : 0, sum - shown);

  std::vector<std::pair<double, QString>> byKind;
  for (const auto& [k, v] : perKind) byKind.push_back({median(v), k});
  std::sort(byKind.rbegin(), byKind.rend());
  std::printf("time by kind of statement (median over runs):\n");
  for (const auto& [t, k] : byKind)
    std::printf("  %-32s %3d x %7.1f ms %5.1f%%  (%.1f ms each)\n", qPrintable(k), kindCount[k], t,
                sum > 0 ? 100 * t / sum : 0, kindCount[k] ? t / kindCount[k] : 0);
  return failed ? 2 : 0;
}
