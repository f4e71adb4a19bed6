// Accounting lists benchmark: the documents list (lines grouped into
// documents, paid and open amounts) and the instalment list of a year against
// a raw forward-only read of the same rows.
//   bench_contabilita [DOCS]   documents of ACCOUNT 100 (three lines and three
//                              instalments each), default 20000; ACCOUNT 200 gets a fifth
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
#include "ContaRules.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;
using bench::timeBest;
using bench::line;


const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE L INTEGER;
BEGIN
  WHILE (I < N) DO
  BEGIN
    L = 0;
    WHILE (L < 3) DO
    BEGIN
      INSERT INTO DOCUMENTI_GEST (ACCOUNT, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, AZIENDA, CLI_FOR,
          PAGAMENTO, DESCRIZIONE_ART, IMPORTO_ART, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC, TOTALE_DOCUMENTO, NOTE)
      VALUES (:ACC, 2024, IIF(MOD(:I, 5) = 0, 'DDT', 'FATTURA'), :I, :BASE + :I,
          DATEADD(MOD(:I, 366) DAY TO DATE '2024-01-01'), :BASE + 1, :BASE + 2, :BASE + 3, 'RIGA', 100, 300, 66, 366,
          'nota del documento');
      L = L + 1;
    END
    L = 1;
    WHILE (L <= 3) DO
    BEGIN
      INSERT INTO SCADENZIARIO (ACCOUNT, AZIENDA, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, CLI_FOR,
          PAGAMENTO, DES_RATA, DATA_SCADENZA, DATA_PAGAMENTO, IMPORTO_RATA, NUMERO_RATA)
      VALUES (:ACC, :BASE + 1, 2024, 'FATTURA', :I, :BASE + :I, DATE '2024-01-01', :BASE + 2, :BASE + 3, 'a 30 giorni',
          DATEADD(MOD(:I, 366) DAY TO DATE '2024-01-01'), IIF(:L = 1, DATE '2024-02-01', NULL), 122, 'Rata ' || :L || '/3');
      L = L + 1;
    END
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int docs, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZIENDA', 'AZ')",
       {base + 1, account});
  exec(c, "INSERT INTO ANACLIFOR (ID, ACCOUNT, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO) VALUES (?, ?, 'C', 'C', 'C', 'CLI')",
       {base + 2, account});
  exec(c, "INSERT INTO PAGAMENTI (ID, ACCOUNT, DESCRIZIONE) VALUES (?, ?, 'BB 30 60 90 FM')", {base + 3, account});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, docs);
  q.bindValue(1, account);
  q.bindValue(2, base);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

int openList(DbConnection& c, const QString& sql, const QVariantMap& params, const QString& order = {}) {
  plat::DbQuery q(&c, nullptr);
  if (!order.isEmpty()) q.setIndexFieldNames(order);
  q.setSQL(sql);
  q.ParamByName("ACCOUNT").setAsInteger(100);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.Open();
  return q.RecordCount();
}

int run(int docs) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_contabilita.fdb");
  db::CreateMainDb(path);
  DbConnection conn("bench_contabilita");
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, docs, 0);
  fill(conn, 200, std::max(1, docs / 5), 1000000);
  std::printf("insert %d + %d documents            %9.1f ms\n", docs, std::max(1, docs / 5), t.nsecsElapsed() / 1e6);
  AccountUtente = 100;

  conta::DocFilter f;
  f.from = QDate(2024, 1, 1);
  f.to = QDate(2024, 12, 31);
  QVariantMap p;
  const QString docSql = conta::DocListSQL(f, p);
  int raw = 0, listed = 0;
  const double rawDoc = timeBest([&] {
    raw = bench::rawRead(conn, "SELECT * FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND DATA_DOC >= '01.01.2024'"
                        " AND DATA_DOC <= '31.12.2024'", {});
  });
  const double doc = timeBest([&] { listed = openList(conn, docSql, p); });
  line("documents list, a year", doc, rawDoc, listed);
  if (listed != docs) throw DbError("the list does not hold one row per document");

  conta::ScadFilter s;
  s.from = f.from;
  s.to = f.to;
  QVariantMap ps;
  const QString scadSql = conta::ScadListSQL(s, ps);
  const double rawScad = timeBest([&] {
    raw = bench::rawRead(conn, "SELECT * FROM SCADENZIARIO WHERE ACCOUNT = 100 AND DATA_SCADENZA >= '01.01.2024'"
                        " AND DATA_SCADENZA <= '31.12.2024'", {});
  });
  const double scad = timeBest([&] { listed = openList(conn, scadSql, ps, conta::ScadListOrder()); });
  line("instalment list, a year", scad, rawScad, listed);
  if (listed != raw) throw DbError("instalment list and raw read differ");
  conn.Disconnect();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 20000, 1)); });
}
