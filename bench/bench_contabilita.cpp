// Accounting lists benchmark: the documents list (lines grouped into
// documents, paid and open amounts) and the instalment list of a year, each
// against a forward-only read of its own statement; then the accounting window opened
// through its opener with the instalment tab painted, alternated with a read
// of the rows it shows by the statement it shows them with.
//   bench_contabilita [DOCS]   documents of ACCOUNT 100 (three lines and three
//                              instalments each), default 20000; ACCOUNT 200 gets a fifth
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "CFP.h"
#include "ContaRules.h"
#include "ContaToday.h"
#include "DBData.h"
#include "DBReport.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "LargePages.h"
#include "MainContabilita.h"
#include "Messages.h"
#include "RegisterAccounting.h"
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

// The window as a user opens it, the instalment tab brought forward and
// painted, alternated with the floor: the rows it shows read forward by the
// statement it shows them with.
int window(DbConnection& conn) {
  FixContaToday(QDate(2024, 6, 15));
  conta::ScadFilter s;
  s.from = QDate(2024, 1, 1);
  s.to = QDate(2024, 12, 31);
  QVariantMap ps;
  const QString scadSql = conta::ScadListSQL(s, ps);
  ps.insert("ACCOUNT", 100);
  conta::DocFilter f;
  f.from = s.from;
  f.to = s.to;
  QVariantMap pd;
  const QString docSql = conta::DocListSQL(f, pd);
  pd.insert("ACCOUNT", 100);
  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);
  int rows = 0, foreign = 0, raw = 0;
  long heldKb = 0;
  const bench::Alternated a = bench::alternate(
      [&] { raw = bench::rawRead(conn, scadSql, {}, ps); },
      [&](long before) {
        return bench::timeModule(
            "TfrmMainContabilita",
            [](QWidget* w) {
              w->findChild<QTabWidget*>("PageControl1")->setCurrentWidget(w->findChild<QWidget*>("tsScadenziario"));
              QApplication::processEvents();
              bench::g_readSink = bench::g_readSink + w->grab().width();
            },
            [&](QWidget*) {
              heldKb = bench::rssKb() - before;
              plat::DbQuery& q = MDBData->Q("SQLScadenziario");
              rows = q.RecordCount();
              foreign = bench::rowsMarked(q, "NOME_AZ", "ALTRO ACCOUNT");
            });
      });
  a.print("accounting window, instalments painted", rows);
  const double docFloor = timeBest([&] { bench::rawRead(conn, docSql, {}, pd); }, 3);
  std::printf("%-40s floor with the documents list too %9.1f ms   ratio %5.2f\n", "", a.raw() + docFloor,
              a.win() / (a.raw() + docFloor));
  // The data set's own memory: the same rows held by a query alone.
  malloc_trim(0);
  const long bare = bench::rssKb();
  long ownKb = 0;
  {
    plat::DbQuery q(&conn, nullptr);
    q.setSQL(scadSql);
    for (auto it = ps.begin(); it != ps.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
    q.Open();
    ownKb = bench::rssKb() - bare;
  }
  std::printf("%-40s window %.0f bytes per instalment, the rows alone %.0f\n", "",
              rows > 0 ? heldKb * 1024.0 / rows : 0.0, rows > 0 ? ownKb * 1024.0 / rows : 0.0);
  std::printf("account 200 rows fetched by the instalment list: %d\n", foreign);
  plat::SetMessages(nullptr);
  FixContaToday({});
  if (!msgs.log.isEmpty()) throw DbError("the window said: " + msgs.texts().join(" | "));
  if (foreign != 0 || rows != raw) throw DbError("the instalment list does not show the year's rows of account 100");
  return 0;
}

int run(int docs) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_contabilita.fdb");
  db::CreateMainDb(path);
  // The window's shared lists are declared before the data module is made.
  RegisterAccounting();
  TMDBData data;
  MDBData = &data;
  TMDBReport reports(&data);
  MDBReport = &reports;
  TMCFP cfp;
  MCFP = &cfp;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  // The loans tab reads a table of the start-up upgrade, which reads the
  // municipalities database too.
  db::CreateComuniDb(dir.filePath("comuni.fdb"), false);
  data.FDConnectionCOMUNI.setParam("Database", dir.filePath("comuni.fdb"));
  data.FDConnectionCOMUNI.setParam("Protocol", "Local");
  data.FDConnectionCOMUNI.Connect();
  AccountUtente = 100;
  UpdateDatabaseSchema();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, docs, 0);
  fill(conn, 200, std::max(1, docs / 5), 1000000);
  // Account 200's rows carry a name of their own: a list that shows it read them.
  conn.db().transaction();
  exec(conn, "UPDATE AZIENDA SET NOME_BREVE = 'ALTRO ACCOUNT' WHERE ACCOUNT = 200");
  conn.db().commit();
  std::printf("insert %d + %d documents            %9.1f ms\n", docs, std::max(1, docs / 5), t.nsecsElapsed() / 1e6);
  AccountUtente = 100;

  conta::DocFilter f;
  f.from = QDate(2024, 1, 1);
  f.to = QDate(2024, 12, 31);
  QVariantMap p;
  const QString docSql = conta::DocListSQL(f, p);
  int raw = 0, listed = 0;
  // Each list's floor is its own statement read plainly.
  QVariantMap pRaw = p;
  pRaw.insert("ACCOUNT", 100);
  const double rawDoc = timeBest([&] { raw = bench::rawRead(conn, docSql, {}, pRaw); });
  const double doc = timeBest([&] { listed = openList(conn, docSql, p); });
  line("documents list, a year", doc, rawDoc, listed);
  if (listed != docs || raw != docs) throw DbError("the list does not hold one row per document");

  conta::ScadFilter s;
  s.from = f.from;
  s.to = f.to;
  QVariantMap ps;
  const QString scadSql = conta::ScadListSQL(s, ps);
  QVariantMap psRaw = ps;
  psRaw.insert("ACCOUNT", 100);
  // Taken in turns with its floor: a best of three each drifts with the machine's other work.
  const bench::Alternated sa = bench::alternate([&] { raw = bench::rawRead(conn, scadSql, {}, psRaw); },
                                                [&](long) {
                                                  QElapsedTimer t;
                                                  t.start();
                                                  listed = openList(conn, scadSql, ps, conta::ScadListOrder());
                                                  return t.nsecsElapsed() / 1e6;
                                                });
  sa.print("instalment list, a year", listed);
  if (listed != raw) throw DbError("instalment list and raw read differ");
  const int rc = window(conn);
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
