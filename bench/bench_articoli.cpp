// Articles and work-for-other-farms benchmark: the articles list with its
// stock over document lines and app withdrawals, and the priced summary of a
// year of hours rows, each against raw grouped sums of the same rows.
//   bench_articoli [ARTICLES] [HOURS]   default 2000 articles (50 lines and 10
//                                       withdrawals each) and 50000 hours rows
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "ArticoliRules.h"
#include "BenchSupport.h"
#include "CFP.h"
#include "DbConnection.h"
#include "DbQuery.h"
#include "LargePages.h"
#include "Schema.h"
#include "TerRules.h"

using plat::DbConnection;
using plat::DbError;

namespace {

// Each article gets 50 lines of quantity 1, loads at even L and unloads at odd L, so 25 of each,
// then 10 withdrawals. The hours rows cycle through the 366 days of 2024 and five work types. As
// 366 and 5 share no factor, 1830 rows cover every pairing of day and type. Running as one block
// avoids a round trip per row.
const char* kFill = R"(
EXECUTE BLOCK (N INTEGER = ?, H INTEGER = ?)
AS
DECLARE I INTEGER = 0;
DECLARE L INTEGER;
BEGIN
  WHILE (I < N) DO
  BEGIN
    INSERT INTO ARTICOLI (ID, ACCOUNT, CODICE, DESCRIZIONE, UM, PREZZO, COSTO, ALIQUOTA_IVA, GIACENZA_INIZIALE,
        ABILITA_MAGAZZINO) VALUES (1000 + :I, 100, 'A' || :I, 'ARTICOLO ' || :I, 'KG', 5, 2, 22, 10, 'TRUE');
    L = 0;
    WHILE (L < 50) DO
    BEGIN
      INSERT INTO DOCUMENTI_GEST (ACCOUNT, TIPO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, ARTICOLO, AZIONE, QUANTITA_ART)
      VALUES (100, IIF(MOD(:L, 2) = 0, 'FATTURA FOR', 'FATTURA'), :I, DATE '2024-01-01', 1000 + :I,
          IIF(MOD(:L, 2) = 0, '+ CARICO', '- SCARICO'), 1);
      L = L + 1;
    END
    L = 0;
    WHILE (L < 10) DO
    BEGIN
      INSERT INTO EVENTO (ACCOUNT, TIPO_LAVORAZIONE, ARTICOLO, QUANTITA, DATA_EVENTO, UTENTE, LUOGO)
      VALUES (100, 122, 1000 + :I, 1, TIMESTAMP '2024-01-01 10:00:00', 80, 30);
      L = L + 1;
    END
    I = I + 1;
  END
  I = 0;
  WHILE (I < H) DO
  BEGIN
    INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, DATA, ORE_GIORNO_TOT, AZIENDA_CHE_ESEGUE, AZIENDA, TIPOLAVO,
        LUOGHI_IDS) VALUES (100, 50, DATEADD(MOD(:I, 366) DAY TO DATE '2024-01-01'), TIME '03:30:00', 7, 1,
        40 + MOD(:I, 5), '0030');
    I = I + 1;
  END
END
)";

// Needs a newly created main database: adding the columns fails where they already exist. The
// fixed ids used here are the ones kFill and the filter in run refer to.
void fill(DbConnection& c, int articles, int hours) {
  using bench::exec;
  // The columns the start-up upgrade adds to the base schema.
  exec(c, "ALTER TABLE ARTICOLI ADD ABILITA_ATR VARCHAR(8), ADD VEDI_SU_APP VARCHAR(8)");
  bench::addHoursTotals(c);
  QSqlDatabase d = c.db();
  // One transaction for all the rows, so there is a single commit instead of one per statement.
  d.transaction();
  // Company 1 holds the land and company 7 does the work, so the hours rows are work done for
  // another farm, which the summary selects.
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (1, 100, 'A', 'A', 'A', 'PROPRIA')");
  exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA) VALUES (7, 100, 'B', 'B', 'B', 'PROPRIA')");
  exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE) VALUES (30, 100, 'VIGNA', 'VIGNA')");
  exec(c, "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (31, 100, 'P', 'P', 1, 30)");
  exec(c, "INSERT INTO UTENTE (ID, ACCOUNT, NOME_BREVE, AZIENDA) VALUES (80, 100, 'APP', 7)");
  exec(c, "INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, PREZZO_ORA)"
          " VALUES (50, 100, 7, 'B', 'L', 'DIPENDENTE', 30)");
  // Ids 40 to 44, matching 40 + MOD(I, 5) in kFill.
  for (int t = 0; t < 5; ++t)
    exec(c, "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE, ALIVA, PREZZO_ORA)"
            " VALUES (?, 100, ?, ?, 'MANUALE', 'NO', 22, 25)",
         {40 + t, QString("T%1").arg(t), QString("LAVORO %1").arg(t)});
  QSqlQuery q(d);
  if (!q.prepare(kFill)) throw DbError(q.lastError().databaseText());
  // The markers are bound by position: 0 is N, the articles, and 1 is H, the hours rows.
  q.bindValue(0, articles);
  q.bindValue(1, hours);
  if (!q.exec()) throw DbError(q.lastError().databaseText());
  q.finish();
  d.commit();
}

// Builds a new query on every call, so a timed run includes preparing the statement as well as
// opening it. The row count it returns lets run check the result.
int openList(DbConnection& c, const QString& sql, const QVariantMap& params) {
  plat::DbQuery q(&c, nullptr);
  q.setSQL(sql);
  q.ParamByName("ACCOUNT").setAsInteger(100);
  for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.Open();
  return q.RecordCount();
}

// Returns 0 when both lists came out as expected and 1 otherwise. Filling is timed apart and stays
// out of the compared figures.
int run(int articles, int hours) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_articoli.fdb");
  db::CreateMainDb(path);
  DbConnection conn("bench_articoli");
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  QElapsedTimer t;
  t.start();
  fill(conn, articles, hours);
  std::printf("insert %d articles, %d lines, %d withdrawals, %d hours %9.1f ms\n", articles, articles * 50,
              articles * 10, hours, t.nsecsElapsed() / 1e6);
  // Set to the account that fill wrote its rows under, before either statement is built.
  AccountUtente = 100;

  QVariantMap p;
  const QString artSql = conta::ArticoliSQL({}, p);
  int n = 0, raw = 0;
  // The floor takes two grouped reads, since stock moves in two tables: document lines and app
  // withdrawals. The best of three runs is kept, as for the list it is compared with.
  const double rawArt = bench::timeBest([&] {
    raw = bench::rawRead(conn, "SELECT ARTICOLO, SUM(QUANTITA_ART) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                               " GROUP BY ARTICOLO", {});
    raw += bench::rawRead(conn, "SELECT ARTICOLO, SUM(QUANTITA) FROM EVENTO WHERE ACCOUNT = 100"
                                " AND TIPO_LAVORAZIONE = 122 GROUP BY ARTICOLO", {});
  });
  const double art = bench::timeBest([&] { n = openList(conn, artSql, p); });
  bench::line("articles list with stock", art, rawArt, n);
  // The list must show each article exactly once: a join that doubled or lost rows would make the
  // timing meaningless, so the run ends as failed.
  if (n != articles) return 1;

  conta::TerFilter f;
  // The filter mirrors the filled rows: company 7 working on company 1's land, over the whole of
  // 2024, so every hours row falls within its dates.
  f.aziendaChe = 7;
  f.aziendaDove = 1;
  f.da = QDate(2024, 1, 1);
  f.a = QDate(2024, 12, 31);
  QVariantMap pt;
  const QString terSql = conta::ConteggioSQL(f, pt);
  // Groups the same hours and withdrawals by month without pricing them, so the ratio shows what
  // the summary adds to plain sums.
  const double rawTer = bench::timeBest([&] {
    raw = bench::rawRead(conn, "SELECT TIPOLAVO, EXTRACT(MONTH FROM DATA), SUM(DATEDIFF(SECOND FROM TIME '00:00:00'"
                               " TO ORE_GIORNO_TOT)) FROM ORE_OPERATORI WHERE ACCOUNT = 100 GROUP BY 1, 2", {});
    raw += bench::rawRead(conn, "SELECT ARTICOLO, LUOGO, EXTRACT(MONTH FROM DATA_EVENTO), SUM(QUANTITA) FROM EVENTO"
                                " WHERE ACCOUNT = 100 AND TIPO_LAVORAZIONE = 122 GROUP BY 1, 2, 3", {});
  });
  const double ter = bench::timeBest([&] { n = openList(conn, terSql, pt); });
  bench::line("work summary, a year of hours", ter, rawTer, n);
  // An empty summary is a failure unless no hours were asked for.
  return n > 0 || hours == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QCoreApplication app(argc, argv);
  // atoi turns text that is not a number into 0, which runs the benchmark with no rows of that
  // kind.
  const int articles = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int hours = argc > 2 ? std::atoi(argv[2]) : 50000;
  try {
    return run(articles, hours);
  } catch (const DbError& e) {
    // The error goes to stderr, apart from the figures on stdout, and ends with the same code as a
    // failed check.
    std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
    return 1;
  }
}
