// Data-layer benchmark: how far DbQuery (and a QueryModel over it) stays from a
// raw forward-only QSqlQuery reading the same rows of TRATTAMENTI.
//   bench_dataset [ROWS]   rows for ACCOUNT 100, default 100000
#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "DbConnection.h"
#include "DbQuery.h"
#include "LargePages.h"
#include "QueryModel.h"
#include "ReadProgress.h"
#include "Schema.h"

using plat::DbConnection;
using plat::DbError;
using plat::DbQuery;
using plat::QueryModel;

namespace {

constexpr int kAccount = 100;
constexpr int kOtherAccount = 200;
constexpr int kRuns = 3;
constexpr int kGridRows = 50;
const char* kSelect = "SELECT * FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT";

// Keeps the compiler from dropping reads whose result nobody uses.
volatile qint64 g_sink = 0;

// One loop on the server: the rows of one account, values derived from the
// counter so that dates, amounts and texts vary as real data does.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE K INTEGER;
DECLARE FERT SMALLINT;
BEGIN
  WHILE (I < N) DO
  BEGIN
    K = MOD(I, 7);
    FERT = IIF(MOD(I, 5) = 4, 1, 0);
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, TP_T_RAGGRUPPAMENTO, TIPO_TRATTAMENTO, TIPO_COLTURA,
        AZIENDA_ID, AZIENDA, LUOGHI_IDS, NOME_LUOGHI, PODERI_IDS, APPEZZAMENTI_IDS, OPERATORI_IDS,
        FITOFARMACO, FERTILIZZANTE, QTA_TOT, COSTO_FITO_UM, AVVERSITA, AZIENDA_CHE_SCARICA, ATTREZZATURA)
    VALUES (:ACC,
        DATE '2019-01-01' + MOD(:I * 7919, 2555),
        'T' || LPAD(:ACC, 4, '0') || '-' || LPAD(:I / 3, 9, '0'),
        MOD(:I, 12) + 1,
        MOD(:I, 5) + 1,
        :K + 1,
        DECODE(:K, 0, 'AZ. AGR. ROSSI', 1, 'TENUTA SAN MICHELE', 2, 'CANTINA DEL POGGIO',
               3, 'PODERE LE VIGNE', 4, 'FATTORIA BELVEDERE', 5, 'CASCINA NUOVA', 'SOC. AGR. COLLE ALTO'),
        (1000 + MOD(:I * 7, 9000)) || ',' || (1000 + MOD(:I * 11, 9000)) || ',' || (1000 + MOD(:I * 13, 9000)),
        DECODE(MOD(:I, 6), 0, 'VIGNA ALTA', 1, 'VIGNA BASSA', 2, 'CHARDONNAY NORD', 3, 'SANGIOVESE SUD',
               4, 'FRUTTETO', 'OLIVETO') || ', FILARI ' || (MOD(:I, 40) + 1) || '-' || (MOD(:I, 40) + 12),
        (1000 + MOD(:I, 50)) || ',' || (1050 + MOD(:I, 50)),
        (2000 + MOD(:I * 3, 8000)) || ',' || (2000 + MOD(:I * 5, 8000)) || ',' || (2000 + MOD(:I * 9, 8000))
            || ',' || (2000 + MOD(:I * 17, 8000)) || ',' || (2000 + MOD(:I * 19, 8000)),
        (3000 + MOD(:I, 25)) || ',' || (3025 + MOD(:I, 25)),
        IIF(:FERT = 1, NULL, MOD(:I * 3, 180) + 1),
        IIF(:FERT = 1, MOD(:I, 40) + 1, NULL),
        CAST(MOD(:I * 7919, 500000) AS DECIMAL(18,4)) / 1000,
        CAST(MOD(:I * 13, 9000) AS DECIMAL(18,4)) / 100 + 0.5,
        TRIM(IIF(:FERT = 1, 'FERTILIZZANTE',
                 DECODE(MOD(:I, 6), 0, 'PERONOSPORA', 1, 'OIDIO', 2, 'BOTRITE', 3, 'TIGNOLETTA',
                        4, 'CICALINA', 'MAL DELL''ESCA'))),
        :K + 1,
        MOD(:I, 9) + 1);
    I = I + 1;
  END
END
)";

struct Stats {
  double best = 0, median = 0;
};

Stats timeRuns(const std::function<void()>& setup, const std::function<void()>& body,
               const std::function<void()>& teardown = {}) {
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    if (setup) setup();
    QElapsedTimer t;
    t.start();
    body();
    ms.push_back(t.nsecsElapsed() / 1e6);
    if (teardown) teardown();
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

void printLine(const char* what, const Stats& s, const QString& extra = {}) {
  std::printf("%-34s best %9.1f ms   median %9.1f ms%s\n", what, s.best, s.median,
              extra.isEmpty() ? "" : qPrintable("   " + extra));
  std::fflush(stdout);
}

// Resident set size in bytes.
qint64 rssBytes() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  return -1;
}

// Bytes the heap has handed out and not taken back.
qint64 heapBytes() {
  const struct mallinfo2 m = mallinfo2();
  return qint64(m.uordblks) + qint64(m.hblkhd);
}

void fill(DbConnection& conn, int rows, int account) {
  QSqlDatabase d = conn.db();
  if (!d.transaction()) throw DbError(d.lastError().text());
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, rows);
  q.bindValue(1, account);
  if (!q.exec()) {
    const QString err = q.lastError().databaseText();
    d.rollback();
    throw DbError(err);
  }
  q.finish();
  if (!d.commit()) throw DbError(d.lastError().text());
}

// The floor: a forward-only query reading every value of every row.
int rawFetch(DbConnection& conn) {
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  if (!q.prepare("SELECT * FROM TRATTAMENTI WHERE ACCOUNT = ?")) throw DbError(q.lastError().databaseText());
  q.bindValue(0, kAccount);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  const int nf = q.record().count();
  int rows = 0;
  qint64 sink = 0;
  while (q.next()) {
    for (int i = 0; i < nf; ++i) sink += q.value(i).typeId();
    ++rows;
  }
  q.finish();
  g_sink = g_sink + sink;
  return rows;
}

std::unique_ptr<DbQuery> newQuery(DbConnection& conn) {
  auto q = std::make_unique<DbQuery>(&conn, nullptr);
  q->setSQL(kSelect);
  q->ParamByName("ACCOUNT").setAsInteger(kAccount);
  return q;
}

// What a grid asks for when it first shows the data set.
void readGrid(const QueryModel& m) {
  const int rows = std::min(kGridRows, m.rowCount());
  const int cols = m.columnCount();
  qint64 sink = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const QModelIndex ix = m.index(r, c);
      sink += m.data(ix, Qt::DisplayRole).toString().size();
      sink += m.data(ix, Qt::TextAlignmentRole).toInt();
    }
  g_sink = g_sink + sink;
}

int run(int rows) {
  QTemporaryDir dir;
  if (!dir.isValid()) throw DbError("cannot make a temporary folder");
  const QString path = dir.filePath("bench_main.fdb");
  db::CreateMainDb(path);

  DbConnection conn("bench_dataset");
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();

  const int otherRows = std::max(1, rows / 25);
  QElapsedTimer t;
  t.start();
  fill(conn, rows, kAccount);
  fill(conn, otherRows, kOtherAccount);
  std::printf("insert %d + %d rows (ACCOUNT %d + %d)     %9.1f ms\n", rows, otherRows, kAccount, kOtherAccount,
              t.nsecsElapsed() / 1e6);

  // (a) the raw fetch
  int rawRows = 0;
  const Stats raw = timeRuns({}, [&] { rawRows = rawFetch(conn); });
  if (rawRows != rows) throw DbError(QString("raw fetch read %1 rows, expected %2").arg(rawRows).arg(rows));
  printLine("a) raw QSqlQuery forward-only", raw, QString("%1 rows").arg(rawRows));

  // Memory held per row by an open data set, measured on a fresh one after the
  // engine's page cache is warm so that only our rows make the difference.
  qint64 rssGrowth = 0, heapGrowth = 0;
  {
    auto q = newQuery(conn);
    malloc_trim(0);
    const qint64 rss0 = rssBytes(), heap0 = heapBytes();
    q->Open();
    rssGrowth = rssBytes() - rss0;
    heapGrowth = heapBytes() - heap0;
    if (q->RecordCount() != rows)
      throw DbError(QString("DbQuery read %1 rows, expected %2").arg(q->RecordCount()).arg(rows));
  }
  malloc_trim(0);

  // (b) the data set
  std::unique_ptr<DbQuery> q;
  const Stats open = timeRuns([&] { q = newQuery(conn); }, [&] { q->Open(); }, [&] { q.reset(); });
  printLine("b) DbQuery::Open", open);

  // (b') the same with a progress hook installed, as the program has one: the
  // clock is asked at every row, the hook told every 100 ms.
  struct Counting : plat::ReadProgress {
    int told = 0;
    void reading(qint64, qint64, bool) override { ++told; }
    void ended() override {}
  } counting;
  plat::SetReadProgress(&counting);
  const Stats hooked = timeRuns([&] { q = newQuery(conn); }, [&] { q->Open(); }, [&] { q.reset(); });
  plat::SetReadProgress(nullptr);
  printLine("b') DbQuery::Open, progress hook", hooked,
            QString("told %1 times; against b) %2").arg(counting.told).arg(hooked.best / open.best, 0, 'f', 2));

  // (c) the data set plus the first screen of a grid over it
  std::unique_ptr<QueryModel> model;
  double modelMs = 0;
  const Stats grid = timeRuns([&] { q = newQuery(conn); },
                              [&] {
                                q->Open();
                                QElapsedTimer m;
                                m.start();
                                model = std::make_unique<QueryModel>(q.get());
                                readGrid(*model);
                                const double ms = m.nsecsElapsed() / 1e6;
                                modelMs = modelMs == 0 ? ms : std::min(modelMs, ms);
                              },
                              [&] {
                                model.reset();
                                q.reset();
                              });
  printLine("c) Open + QueryModel + 50 rows", grid, QString("model and grid alone: best %1 ms").arg(modelMs, 0, 'f', 2));

  // (d) client-side order
  const Stats sort = timeRuns(
      [&] {
        q = newQuery(conn);
        q->Open();
      },
      [&] { q->setIndexFieldNames("DATA:D"); }, [&] { q.reset(); });
  printLine("d) setIndexFieldNames(\"DATA:D\")", sort);

  // (e) client-side filter; AZIENDA holds the company's short name, so the
  // numeric comparison keeps no row, and AZIENDA_ID shows one that keeps some.
  auto filterRun = [&](const char* label, const QString& text) {
    int kept = 0;
    const Stats s = timeRuns(
        [&] {
          q = newQuery(conn);
          q->Open();
        },
        [&] {
          q->setFilter(text);
          q->setFiltered(true);
        },
        [&] {
          kept = q->RecordCount();
          q.reset();
        });
    printLine(label, s, QString("%1 rows kept").arg(kept));
  };
  filterRun("e) filter TRUE AND AZIENDA = 3", "TRUE AND AZIENDA = 3");
  filterRun("   filter TRUE AND AZIENDA_ID = 3", "TRUE AND AZIENDA_ID = 3");

  const double ratio = raw.best > 0 ? open.best / raw.best : 0;
  std::printf("\nsummary: rows %d | raw %.1f ms | data layer %.1f ms | ratio %.2fx (target <= 1.50x) | "
              "%lld bytes/row RSS (%lld heap)\n",
              rows, raw.best, open.best, ratio, rssGrowth / rows, heapGrowth / rows);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QCoreApplication app(argc, argv);
  int rows = 100000;
  if (argc > 1) {
    bool ok = false;
    rows = QString::fromLocal8Bit(argv[1]).toInt(&ok);
    if (!ok || rows <= 0) {
      std::fprintf(stderr, "usage: bench_dataset [ROWS]\n");
      return 2;
    }
  }
  try {
    return run(rows);
  } catch (const DbError& e) {
    std::fprintf(stderr, "bench_dataset: %s\n", e.what());
    return 1;
  }
}
