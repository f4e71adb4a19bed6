// Register list benchmark: the detail view (SQLTrattamenti with its joins and
// computed columns), a filter on company + place + period, and the grouped
// view, each against a raw forward-only QSqlQuery reading the same rows.
//   bench_register [ROWS]   done treatments of ACCOUNT 100, default 100000;
//                           ACCOUNT 200 gets a fifth of them
#include <QApplication>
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
#include "DBData.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "QdcFilter.h"
#include "QueryModel.h"
#include "Schema.h"
#include "BenchSupport.h"
#include "TreatmentQueries.h"

using plat::DbConnection;
using plat::DbError;
using plat::DbQuery;

namespace {

using bench::exec;
using bench::timeBest;
using bench::line;

volatile qint64 g_sink = 0;

const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE FERT SMALLINT;
BEGIN
  WHILE (I < N) DO
  BEGIN
    FERT = IIF(MOD(I, 5) = 4, 1, 0);
    INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, TP_T_RAGGRUPPAMENTO, TIPO_TRATTAMENTO, TIPO_COLTURA,
        AZIENDA_ID, AZIENDA, LUOGHI_IDS, NOME_LUOGHI, OPERATORI_IDS, NOME_OPERATORE, FITOFARMACO, FERTILIZZANTE,
        NOME_PRODOTTO, QTA_HA, PERC_FITO_EROGATA, QTA_TOT, SUPERFICIE, COSTO_TOTALE, AVVERSITA)
    VALUES (:ACC, DATE '2019-01-01' + MOD(:I / 4, 2555), DATE '2019-01-01' + MOD(:I / 4, 2555),
        'TR;' || LPAD(:I / 4, 9, '0') || ';' || LPAD(MOD(:I / 4, 12) + 1, 4, '0'),
        MOD(:I / 4, 12) + 1, MOD(:I / 4, 5) + 1, MOD(:I / 4, 7) + 1, 'AZ ' || (MOD(:I / 4, 7) + 1),
        LPAD(MOD(:I, 40) + 1, 4, '0') || ',' || LPAD(MOD(:I * 7, 40) + 1, 4, '0'), 'VIGNA ' || MOD(:I, 40),
        LPAD(MOD(:I, 25) + 1, 4, '0'), 'OPERATORE ' || MOD(:I, 25),
        IIF(:FERT = 1, NULL, MOD(:I * 3, 180) + 1), IIF(:FERT = 1, MOD(:I, 40) + 1, NULL),
        'PRODOTTO ' || MOD(:I * 3, 180), 2.5, IIF(MOD(:I, 9) = 0, 0, 80), 12.5, 5000 + MOD(:I, 900), 30.5,
        DECODE(MOD(:I, 6), 0, 'PERONOSPORA', 1, 'OIDIO', 2, 'BOTRITE', 3, 'TIGNOLETTA', 4, 'CICALINA',
               'MAL DELL''ESCA'));
    I = I + 1;
  END
END
)";

void fill(DbConnection& c, int account, int rows, int idBase) {
  QSqlDatabase d = c.db();
  d.transaction();
  for (int i = 1; i <= 7; ++i)
    exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, COLORE) VALUES (?, ?, ?, ?, ?, 'clRed')",
         {idBase + i, account, "A" + QString::number(i), "AZIENDA " + QString::number(i), "AZ" + QString::number(i)});
  for (int i = 1; i <= 5; ++i)
    exec(c, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, TRATTAMENTI) VALUES (?, ?, ?, 'TRUE')",
         {idBase + i, account, "COLTURA " + QString::number(i)});
  for (int i = 1; i <= 180; ++i)
    exec(c, "INSERT INTO FITOFARMACI (ID, ACCOUNT, NUMERO_REGISTRAZIONE, CODICE, DESCRIZIONE, UM_FITO)"
            " VALUES (?, ?, ?, ?, ?, 'KG')",
         {idBase + i, account, i, QString::number(i), "PRODOTTO " + QString::number(i)});
  for (int i = 1; i <= 40; ++i)
    exec(c, "INSERT INTO FERTILIZZANTI (ID, ACCOUNT, DESCRIZIONE, UM) VALUES (?, ?, ?, 'KG')",
         {idBase + i, account, "CONCIME " + QString::number(i)});
  QSqlQuery q(d);
  q.prepare(kFill);
  q.bindValue(0, rows);
  q.bindValue(1, account);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

const QueryDecl& decl(const QString& name) {
  for (const QueryDecl& d : RegisteredQueryDecls())
    if (d.name == name) return d;
  throw DbError("query " + name + " not declared");
}
QString declSql(const QString& name) { return decl(name).sql; }

int run(int rows) {
  QTemporaryDir dir;
  // BENCH_KEEP leaves the database behind, to look at plans afterwards.
  if (qEnvironmentVariableIsSet("BENCH_KEEP")) dir.setAutoRemove(false);
  const QString path = dir.filePath("bench_register.fdb");
  if (!dir.autoRemove()) std::printf("database: %s\n", qPrintable(path));
  db::CreateMainDb(path);
  DbConnection conn("bench_register");
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  QElapsedTimer t;
  t.start();
  fill(conn, 100, rows, 0);
  fill(conn, 200, std::max(1, rows / 5), 1000);
  std::printf("insert %d + %d rows                       %9.1f ms\n", rows, std::max(1, rows / 5),
              t.nsecsElapsed() / 1e6);
  AccountUtente = 100;
  RegisterTreatments();
  const QString detSql = declSql("SQLTrattamenti");
  const QVariantMap acc{{"ACCOUNT", 100}};

  // (1) the detail view: first screen and last row.
  int n = 0;
  const double raw = timeBest([&] { n = bench::rawRead(conn, detSql, {}, acc); });
  const double first = timeBest([&] {
    DbQuery q(&conn, nullptr);
    q.setSQL(detSql);
    q.setIndexFieldNames(decl("SQLTrattamenti").indexFieldNames);
    q.ParamByName("ACCOUNT").setAsInteger(100);
    q.Open();
    plat::QueryModel m(&q);
    for (int r = 0; r < std::min(50, m.rowCount()); ++r)
      for (int c = 0; c < m.columnCount(); ++c) g_sink = g_sink + m.data(m.index(r, c)).toString().size();
  });
  line("detail view, first screen", first, raw, n);
  DbQuery det(&conn, nullptr);
  const double last = timeBest([&] {
    det.Close();
    det.setSQL(detSql);
    det.setIndexFieldNames(decl("SQLTrattamenti").indexFieldNames);
    det.ParamByName("ACCOUNT").setAsInteger(100);
    det.Open();
    det.Last();
    g_sink = g_sink + det.RecNo();
  });
  line("detail view, last row", last, raw, det.RecordCount());

  // (2) company + place + period, client side, against the server reading those rows.
  QdcSelection s;
  s.azienda = 3;
  s.luogo = "0012-VIGNA";
  s.da = QDate(2020, 1, 1);
  s.a = QDate(2023, 12, 31);
  s.dettaglio = true;
  const SqlCondition w = QdcWhere(s);
  QVariantMap wp = w.params;
  wp.insert("ACCOUNT", 100);
  const QString filteredSql =
      "SELECT * FROM (" + detSql.left(detSql.lastIndexOf(" ORDER BY")) + ") x WHERE TRUE" + w.text;
  int nf = 0;
  const double rawF = timeBest([&] { nf = bench::rawRead(conn, filteredSql, {}, wp); });
  const QString filter = QdcDetailFilter(s);
  const double filt = timeBest([&] {
    det.setFiltered(false);
    det.setFilter(filter);
    det.setFiltered(true);
    g_sink = g_sink + det.RecordCount();
  });
  line("filter company + place + period", filt, rawF, det.RecordCount());
  if (det.RecordCount() != nf) {
    std::printf("filter mismatch: %d client rows, %d server rows\n", det.RecordCount(), nf);
    return 1;
  }

  // (3) the grouped view.
  int ng = 0;
  const double rawG = timeBest([&] { ng = bench::rawRead(conn, QdcSintSQL(), {}, acc); });
  const double grp = timeBest([&] {
    DbQuery q(&conn, nullptr);
    q.setSQL(QdcSintSQL());
    q.ParamByName("ACCOUNT").setAsInteger(100);
    q.Open();
    q.Last();
    g_sink = g_sink + q.RecordCount();
  });
  line("grouped view, open", grp, rawG, ng);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rows = argc > 1 ? QString(argv[1]).toInt() : 100000;
  try {
    return run(rows);
  } catch (const DbError& e) {
    std::printf("error: %s\n", qPrintable(e.text()));
    return 1;
  }
}
