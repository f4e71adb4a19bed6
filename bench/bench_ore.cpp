// Hours list benchmark: a month of the hours editor's list (one statement with
// the period, joins and order) and its totals against a raw forward-only read
// of the same month's rows.
//   bench_ore [ROWS]   hours rows of ACCOUNT 100, default 100000; ACCOUNT 200 gets a fifth
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "CFP.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "OreData.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::timeBest;
using bench::line;

volatile qint64 g_sink = 0;

// 40 operators, one row per operator and day, going back from 2026-03-31.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, AZIENDA_CHE_ESEGUE, AZIENDA, DATA, ORA_IN, ORA_OUT, ORA_IN2,
        ORA_OUT2, TIPOLAVO, LAVO_RAGGRUPPAMENTO, LUOGHI, LUOGHI_IDS, PODERI, PODERI_IDS, APPEZZAMENTI,
        APPEZZAMENTI_IDS, NOME_LUOGHI, NOTE, ORE_GIORNO_TOT, OPERATORI, ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT,
        COSTO_ORA, RETRIBUZIONE_ORA, COSTO_GG, RETRIBUZIONE_GG, COSTO_GG_ALL_TOT, RETRIBUZIONE_GG_ALL_TOT)
    VALUES (:ACC, :BASE + MOD(:I, 40) + 1, :BASE + 1, :BASE + 1, DATE '2026-03-31' - :I / 40, '08:00', '12:00',
        '13:00', '17:00', IIF(MOD(:I, 20) = 0, 952, 110), 'L000001', 1, '0007', 1, '0012', 2, '0021,0022',
        'CASCINA', 'EUF|UUF', '08:00', 1, '8:00', '08:00:00', 12.5, 9, 100, 72, 100, 72);
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int rows, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZIENDA', 'AZ')",
       {base + 1, account});
  for (int i = 1; i <= 40; ++i)
    exec(c, "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE) VALUES (?, ?, ?, ?, 'N', 'D')",
         {base + i, account, base + 1, "COGNOME " + QString::number(i)});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, rows);
  q.bindValue(1, account);
  q.bindValue(2, base);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

int rawRead(DbConnection& c, const QDate& from, const QDate& to) {
  return bench::rawRead(c, "SELECT * FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND DATA >= ? AND DATA <= ?", {from, to});
}

int run(int rows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_ore.fdb");
  db::CreateMainDb(path);
  DbConnection conn("bench_ore");
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  // The columns the start-up upgrade adds.
  exec(conn, "ALTER TABLE ORE_OPERATORI ADD ORE_GIORNO_ALL_TOT_S VARCHAR(16), ADD ORE_GIORNO_ALL_TOT_DT VARCHAR(32), "
             "ADD COSTO_GG_ALL_TOT DECIMAL(8,2), ADD RETRIBUZIONE_GG_ALL_TOT DECIMAL(8,2), ADD OPERATORI INTEGER");
  QElapsedTimer t;
  t.start();
  fill(conn, 100, rows, 0);
  fill(conn, 200, std::max(1, rows / 5), 1000);
  std::printf("insert %d + %d rows                 %9.1f ms\n", rows, std::max(1, rows / 5), t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  ore::HoursFilter f;
  f.from = QDate(2026, 3, 1);
  f.to = QDate(2026, 3, 31);
  int n = 0, listed = 0;
  const double raw = timeBest([&] { n = rawRead(conn, f.from, f.to); });
  const double list = timeBest([&] { listed = ore::LoadHoursList(f, &conn, nullptr).size(); });
  line("month list, every operator", list, raw, listed);
  if (listed != n) throw DbError("list and raw read differ");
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
  QCoreApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 100000, 1)); });
}
