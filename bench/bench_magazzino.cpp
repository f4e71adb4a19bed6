// Product warehouse benchmark: the stock print over every product and the
// ledger of one product, each against plain grouped SUM queries over the same
// document lines, treatments and app withdrawals.
//   bench_magazzino [PRODUCTS] [ROWS]   products of ACCOUNT 100 (default 1000) and
//                                       rows of each source (default 100000);
//                                       ACCOUNT 200 gets a tenth of both
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "CFP.h"
#include "DBData.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "Magazzino.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

constexpr int kRuns = 5;
using bench::exec;
double timeBest(const std::function<void()>& body) { return bench::timeBest(body, kRuns); }
volatile double g_sink = 0;

const char* kFill = R"(
EXECUTE BLOCK (P INTEGER = ?, N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?)
AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < P) DO
  BEGIN
    INSERT INTO FITOFARMACI (ID, ACCOUNT, NUMERO_REGISTRAZIONE, CODICE, DESCRIZIONE, UM_FITO, COSTO, GIACENZA_INIZIALE)
    VALUES (:BASE + :I + 1, :ACC, :BASE + :I + 1, 'C', 'PRODOTTO ' || :I, 'KG', 2.5, 100);
    I = I + 1;
  END
  I = 0;
  WHILE (I < N) DO
  BEGIN
    INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, AZIENDA, TIPO_DOC, AZIONE, DATA_DOC, UM, QUANTITA_ART, FITO)
    VALUES (:BASE * 10 + :I + 1, :ACC, :BASE + 1 + MOD(:I, 2), 'CARICO MAG',
        IIF(MOD(:I, 5) = 0, '- SCARICO', IIF(MOD(:I, 7) = 0, 'NON MOVIMENTA', '+ CARICO')),
        DATEADD(MOD(:I, 700) DAY TO DATE '2023-01-01'), 'KG', 3, :BASE + MOD(:I, :P) + 1);
    INSERT INTO TRATTAMENTI (ID, ACCOUNT, DATA, UM, QTA_TOT, FITOFARMACO, AZIENDA_ID, AZIENDA_CHE_SCARICA)
    VALUES (:BASE * 10 + :I + 1, :ACC, DATEADD(MOD(:I, 700) DAY TO DATE '2023-01-01'), 'KG', 1, :BASE + MOD(:I, :P) + 1,
        :BASE + 1, :BASE + 1 + MOD(:I, 2));
    INSERT INTO EVENTO (ID, ACCOUNT, TIPO_EVENTO, UTENTE, DATA_EVENTO, QUANTITA, FITOFARMACO, TP_IMPORTATO)
    VALUES (:BASE * 10 + :I + 1, :ACC, 701, :BASE + 1 + MOD(:I, 2),
        DATEADD(MOD(:I, 700) DAY TO TIMESTAMP '2023-01-01 10:00:00'), 0.5, :BASE + MOD(:I, :P) + 1,
        IIF(MOD(:I, 3) = 0, 'X', NULL));
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int products, int rows, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  for (int k : {1, 2}) {
    exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZ', 'AZ')",
         {base + k, account});
    exec(c, "INSERT INTO UTENTE (ID, ACCOUNT, NOME, AZIENDA) VALUES (?, ?, 'U', ?)", {base + k, account, base + k});
  }
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, products);
  q.bindValue(1, rows);
  q.bindValue(2, account);
  q.bindValue(3, base);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

// Plain grouped sums over the same three sources, every row read.
void plainSums(DbConnection& conn, const QString& where, const QVariantList& v) {
  for (const char* sql : {"SELECT FITO, SUM(QUANTITA_ART) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 %1 GROUP BY FITO",
                          "SELECT FITOFARMACO, SUM(QTA_TOT) FROM TRATTAMENTI WHERE ACCOUNT = 100 %1 GROUP BY FITOFARMACO",
                          "SELECT FITOFARMACO, SUM(QUANTITA) FROM EVENTO WHERE ACCOUNT = 100 %1 GROUP BY FITOFARMACO"}) {
    QSqlQuery q(conn.db());
    q.setForwardOnly(true);
    QString w = where;
    if (QString(sql).contains("DOCUMENTI_GEST")) w.replace("FITOFARMACO", "FITO");
    q.prepare(QString(sql).arg(w));
    for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
    if (!q.exec()) throw DbError(q.lastError().databaseText());
    while (q.next()) g_sink = g_sink + q.value(1).toDouble();
  }
}

int run(int products, int rows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_magazzino.fdb");
  db::CreateMainDb(path);
  MDBData = new TMDBData;
  MCFP = new TMCFP;
  DbConnection& conn = MDBData->FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, products, rows, 0);
  fill(conn, 200, std::max(1, products / 10), std::max(1, rows / 10), 1000000);
  std::printf("insert %d products, %d lines + treatments + withdrawals (and a tenth for account 200)  %9.1f ms\n",
              products, rows, t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  const QDateTime fino(QDate(2024, 12, 31), QTime(12, 0));

  plat::DbQuery stock;
  int n = 0;
  const double giacenze = timeBest([&] {
    stock.Close();
    apriGiacenze(stock, true, {}, fino);
    n = stock.RecordCount();
    g_sink = g_sink + stock.FieldByName("GIACENZA_ATTUALE").asFloat();
  });
  const double giacenzeAz = timeBest([&] {
    stock.Close();
    apriGiacenze(stock, true, "1", fino);
    g_sink = g_sink + stock.FieldByName("GIACENZA_ATTUALE").asFloat();
  });
  const double raw = timeBest([&] { plainSums(conn, "AND 1 = ?", {1}); });
  std::printf("stock print %d rows %9.2f ms (one company %9.2f ms)   plain grouped SUM %9.2f ms   ratio %6.2f\n", n,
              giacenze, giacenzeAz, raw, raw > 0 ? giacenze / raw : 0.0);

  int prodotto = 0;
  plat::DbQuery ledger;
  const double mov = timeBest([&] {
    movimentiMag(ledger, true, QString::number(prodotto++ % products + 1), {}, 2024, fino);
    g_sink = g_sink + ledger.RecordCount();
  });
  prodotto = 0;
  const double rawOne = timeBest([&] { plainSums(conn, "AND FITOFARMACO = ?", {prodotto++ % products + 1}); });
  std::printf("ledger of one product %d rows %9.2f ms   plain grouped SUM of the product %9.2f ms   ratio %6.2f\n",
              ledger.RecordCount(), mov, rawOne, rawOne > 0 ? mov / rawOne : 0.0);
  stock.Close();
  ledger.Close();
  conn.Disconnect();
  delete MCFP;
  MCFP = nullptr;
  delete MDBData;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int products = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  const int rows = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
  try {
    return run(products, rows);
  } catch (const DbError& e) {
    std::printf("error: %s\n", qPrintable(e.text()));
    return 1;
  }
}
