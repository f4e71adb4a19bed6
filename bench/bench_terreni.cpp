// Land browser benchmark: the shared plot and row-piece lists opened as the
// land window opens them, against a plain read of the same statements; then a
// filter change on them followed by the summary's totals, against one raw SUM
// query of the same estate.
//   bench_terreni [PLOTS]   plots of ACCOUNT 100 (default 20000), five row pieces each;
//                           ACCOUNT 200 gets a tenth of both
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
#include "LandQueries.h"
#include "MainMenuTerreniRules.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;

constexpr int kRuns = 5;
double timeBest(const std::function<void()>& body) { return bench::timeBest(body, kRuns); }
constexpr int kEstates = 200;
volatile double g_sink = 0;

const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, BASE INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE K INTEGER;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA,
        SUPERFICIE_CAT)
    VALUES (:BASE + :I + 1, :ACC, 'AP', 'PLOT ' || :I, :BASE + 1, :BASE + 1, :BASE + MOD(:I, 200) + 1, :BASE + 1,
        1000 + MOD(:I, 7), 1200);
    K = 0;
    WHILE (K < 5) DO
    BEGIN
      INSERT INTO SUBFILARE (ACCOUNT, AZIENDA, LUOGO, PODERE, APPEZZAMENTO, TIPO_COLTURA, NF_LUOGO, NF_APPEZZAMENTO,
          SUB, CODICE, NOME, MASTER, LUNGHEZZA, PIANTE)
      VALUES (:ACC, :BASE + 1, :BASE + 1, :BASE + MOD(:I, 200) + 1, :BASE + :I + 1, :BASE + 1, :I * 5 + :K,
          :K, 'A', '000', 'F', IIF(:K = 0, 1, 0), 100, 80);
      K = K + 1;
    END
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int plots, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (?, ?, 'A', 'AZ', 'AZ',"
          " 'PROPRIA')", {base + 1, account});
  exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'L', 'LUOGO', 'L')",
       {base + 1, account});
  exec(c, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME) VALUES (?, ?, 'VITE')", {base + 1, account});
  for (int i = 1; i <= kEstates; ++i)
    exec(c, "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', ?, ?, ?)",
         {base + i, account, "PODERE " + QString::number(i), base + 1, base + 1});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  q.bindValue(0, plots);
  q.bindValue(1, account);
  q.bindValue(2, base);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

int run(int plots) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_terreni.fdb");
  db::CreateMainDb(path);
  RegisterLandQueries();
  MDBData = new TMDBData;
  DbConnection& conn = MDBData->FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  exec(conn, "ALTER TABLE APPEZZAMENTO ADD COLORE_APZ VARCHAR(20), ADD METRI_CUBI_ORA DECIMAL(5,2),"
             " ADD RAGGRUPPAMENTO_PC VARCHAR(64)");
  QElapsedTimer t;
  t.start();
  fill(conn, 100, plots, 0);
  // Account 200's identifiers start above account 100's, whatever their number.
  fill(conn, 200, std::max(1, plots / 10), plots + 1000);
  std::printf("insert %d + %d plots, five pieces each  %9.1f ms\n", plots, std::max(1, plots / 10),
              t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  plat::DbQuery& apz = MDBData->Q("SQLAppezzamento");
  plat::DbQuery& fil = MDBData->Q("SQLSubfilare");
  // The land window's two lists, opened as it opens them, against a plain
  // forward-only read of the same statements.
  const QVariantMap acc{{"ACCOUNT", 100}};
  std::vector<double> opens, raws;
  for (int i = 0; i < 3; ++i) {
    apz.Close();
    fil.Close();
    raws.push_back(bench::timeBest([&] {
      bench::rawRead(conn, apz.SQL(), {}, acc);
      bench::rawRead(conn, fil.SQL(), {}, acc);
    }, 1));
    opens.push_back(bench::timeBest([&] {
      CustomOpenQuery(apz);
      CustomOpenQuery(fil);
    }, 1));
  }
  std::printf("open plots %d and pieces %d  %9.1f ms   raw %9.1f ms   ratio %6.2f   (medians of 3)\n",
              apz.RecordCount(), fil.RecordCount(), bench::medianOf(opens), bench::medianOf(raws),
              bench::medianOf(opens) / bench::medianOf(raws));

  int estate = 0;
  const double browser = timeBest([&] {
    terreni::Choices c;
    c.azienda = 1;
    c.podere = (estate++ % kEstates) + 1;
    const QString f = terreni::FilterPodere(c);
    for (plat::DbQuery* q : {&apz, &fil}) {
      q->setFilter(f);
      q->setFiltered(true);
    }
    terreni::SummaryData d;
    d.appezzamenti = apz.RecordCount();
    d.catastale = apz.aggregateValue("SUM_SUPERFICIE_CAT");
    d.coltivata = apz.aggregateValue("SUM_SUPERFICIE_VITATA");
    d.filari = fil.aggregateValue("SUM_MASTER");
    d.lunghezza = fil.aggregateValue("SUM_LUNGHEZZA_FILARE");
    d.piante = fil.aggregateValue("SUM_NUMERO_PIANTE");
    g_sink = g_sink + terreni::SummaryText(d).size();
  });
  estate = 0;
  const double raw = timeBest([&] {
    QSqlQuery q(conn.db());
    q.setForwardOnly(true);
    q.prepare("SELECT SUM(SUPERFICIE_VITATA) FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND PODERE = ?");
    q.bindValue(0, (estate++ % kEstates) + 1);
    if (!q.exec() || !q.next()) throw DbError(q.lastError().databaseText());
    g_sink = g_sink + q.value(0).toDouble();
  });
  std::printf("filter change + summary %9.2f ms   raw SUM %9.2f ms   ratio %6.2f\n", browser, raw,
              raw > 0 ? browser / raw : 0.0);
  conn.Disconnect();
  delete MDBData;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 20000, 1)); });
}
