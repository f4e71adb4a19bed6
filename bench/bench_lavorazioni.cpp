// Done-work list benchmark: one year of employees' hours, contractors' days
// and app check-ins read as the field work window lists them, against the raw
// union of the four sources read forward only.
//   bench_lavorazioni [HOURS]   default 50 000 hours rows, a fifth as many
//                               contractor days and two fifths as many check-ins
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchSupport.h"
#include "CFP.h"
#include "DBData.h"
#include "DbConnection.h"
#include "LargePages.h"
#include "LavoData.h"
#include "Schema.h"

using bench::exec;
using plat::DbConnection;
using plat::DbError;

namespace {

// First day of the year the data covers. 2025 has 365 days, so `i % 365` added to it runs from 1
// January to 31 December and never leaves the range that `run` filters on.
const QDate kFrom(2025, 1, 1);

// Fills one account in a single transaction, so the inserts are not committed row by row. Every id
// is derived from `base`, so two accounts filled with bases far enough apart share none. The
// master rows come first, and the three loops below then pick them by remainder.
void fill(DbConnection& c, int account, int hours, int base) {
  QSqlDatabase d = c.db();
  d.transaction();
  for (int a = 1; a <= 3; ++a)
    exec(c, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (?, ?, 'A', 'AZIENDA', ?)",
         {base + a, account, "AZ" + QString::number(a)});
  for (int t = 1; t <= 6; ++t)
    exec(c, "INSERT INTO TIPOLAVO (ID, ACCOUNT, CODICE, NOME, TIPO_LAVORAZIONE, SOGG_A_TRATTRICE, REGISTRO_LAVO)"
            " VALUES (?, ?, 'C', ?, 'MANUALE', 'NO', 'TRUE')",
         {base + 200 + t, account, "LAVORO " + QString::number(t)});
  // One PODERE for each LUOGO. The raw union reaches a check-in's company through `P.LUOGO =
  // L.ID`, so a second PODERE on a place would double its check-ins and break the count checked in
  // `run`.
  for (int l = 1; l <= 10; ++l) {
    exec(c, "INSERT INTO LUOGO (ID, ACCOUNT, NOME, NOME_BREVE) VALUES (?, ?, 'LUOGO', ?)",
         {base + l, account, "L" + QString::number(l)});
    exec(c, "INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) VALUES (?, ?, 'P', 'PODERE', ?, ?)",
         {base + l, account, base + 1 + l % 3, base + l});
  }
  exec(c, "INSERT INTO UTENTE (ID, ACCOUNT, NOME, AZIENDA) VALUES (?, ?, 'APP', ?)", {base + 1, account, base + 1});
  // Place id as text, padded to at least four digits: with base 0, i = 12 gives "0003". Longer ids
  // are not cut, so base 1000000 gives "1000003".
  auto place = [&](int i) { return QString::number(base + 1 + i % 10).rightJustified(4, '0'); };
  QSqlQuery h(d), l(d), e(d);
  h.prepare("INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE, DATA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO,"
            " LUOGHI_IDS, COSTO_GG_ALL_TOT) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 80)");
  // Values are bound by position, so the list must follow the order of the question marks. With
  // base 0, row i = 400 falls on day 35 (5 February), company 2, work type 205 and place "0001".
  for (int i = 0; i < hours; ++i) {
    for (const QVariant& v : QVariantList{base * 10 + i + 1, account, kFrom.addDays(i % 365), base + 1 + i % 3,
                                          base + 1, base + 201 + i % 6, place(i)})
      h.addBindValue(v);
    if (!h.exec()) throw DbError(h.lastError().databaseText());
  }
  l.prepare("INSERT INTO LAVORAZIONI (ID, ACCOUNT, DATA_ESEC_PREVISTA, AZIENDA, AZIENDA_CHE_ESEGUE, TIPOLAVO,"
            " LUOGHI_IDS, PREZZO_ORA_GG_ALL_TOT) VALUES (?, ?, ?, ?, ?, ?, ?, 120)");
  for (int i = 0; i < hours / 5; ++i) {
    for (const QVariant& v : QVariantList{base * 10 + i + 1, account, kFrom.addDays(i % 365), base + 1 + i % 3,
                                          base + 2, base + 201 + i % 6, place(i)})
      l.addBindValue(v);
    if (!l.exec()) throw DbError(l.lastError().databaseText());
  }
  e.prepare("INSERT INTO EVENTO (ID, ACCOUNT, DATA_EVENTO, TIPO_EVENTO, UTENTE, LUOGO, TIPO_LAVORAZIONE)"
            " VALUES (?, ?, ?, 900, ?, ?, ?)");
  // Type 900 is one of the two the raw union reads. The check-ins are at 8:00, and the union casts
  // them to DATE, so those of the last day still fall inside its range.
  for (int i = 0; i < hours * 2 / 5; ++i) {
    for (const QVariant& v : QVariantList{base * 10 + i + 1, account, QDateTime(kFrom.addDays(i % 365), QTime(8, 0)),
                                          base + 1, base + 1 + i % 10, base + 201 + i % 6})
      e.addBindValue(v);
    if (!e.exec()) throw DbError(e.lastError().databaseText());
  }
  d.commit();
}

// The four sources as one union, each joined as the list needs it.
const char* kRawUnion =
    "SELECT R.ACCOUNT, R.AZIENDA, AD.NOME_BREVE, AD.COLORE, R.AZIENDA_CHE_ESEGUE, AC.NOME_BREVE, AC.COLORE,"
    " R.TIPOLAVO, T.NOME, R.DATA, R.LUOGHI_IDS, 'OPERATORI', T.TIPO_LAVORAZIONE, R.COSTO_GG_ALL_TOT"
    " FROM ORE_OPERATORI R JOIN TIPOLAVO T ON T.ID = R.TIPOLAVO JOIN AZIENDA AD ON AD.ID = R.AZIENDA"
    " JOIN AZIENDA AC ON AC.ID = R.AZIENDA_CHE_ESEGUE WHERE R.ACCOUNT = :A1 AND R.DATA BETWEEN :D1 AND :E1"
    " UNION ALL SELECT R.ACCOUNT, R.AZIENDA, AD.NOME_BREVE, AD.COLORE, R.AZIENDA_CHE_ESEGUE, AC.NOME_BREVE,"
    " AC.COLORE, R.TIPOLAVO, T.NOME, R.DATA_ESEC_PREVISTA, R.LUOGHI_IDS, 'TERZISTI', T.TIPO_LAVORAZIONE,"
    " R.PREZZO_ORA_GG_ALL_TOT FROM LAVORAZIONI R JOIN TIPOLAVO T ON T.ID = R.TIPOLAVO"
    " JOIN AZIENDA AD ON AD.ID = R.AZIENDA JOIN AZIENDA AC ON AC.ID = R.AZIENDA_CHE_ESEGUE"
    " WHERE R.ACCOUNT = :A2 AND R.DATA_ESEC_PREVISTA BETWEEN :D2 AND :E2"
    " UNION ALL SELECT E.ACCOUNT, P.AZIENDA, AD.NOME_BREVE, AD.COLORE, U.AZIENDA, AC.NOME_BREVE, AC.COLORE,"
    " E.TIPO_LAVORAZIONE, T.NOME, CAST(E.DATA_EVENTO AS DATE), L.NOME_BREVE, 'EVENTI', T.TIPO_LAVORAZIONE, 0"
    " FROM EVENTO E JOIN TIPOLAVO T ON T.ID = E.TIPO_LAVORAZIONE JOIN LUOGO L ON L.ID = E.LUOGO"
    " JOIN PODERE P ON P.LUOGO = L.ID JOIN AZIENDA AD ON AD.ID = P.AZIENDA JOIN UTENTE U ON U.ID = E.UTENTE"
    " JOIN AZIENDA AC ON AC.ID = U.AZIENDA WHERE E.ACCOUNT = :A3 AND E.TIPO_EVENTO IN (900, 901)"
    " AND CAST(E.DATA_EVENTO AS DATE) BETWEEN :D3 AND :E3";

// Returns 0 once both readings have given the expected number of rows, and throws DbError
// otherwise, so no time is printed for a wrong result.
int run(int hours) {
  QTemporaryDir dir;
  const QString path = dir.filePath("bench_lavorazioni.fdb");
  db::CreateMainDb(path);
  TMDBData data;
  // The global points at a local object, hence the reset to null before returning.
  MDBData = &data;
  DbConnection& conn = data.FDConnection;
  conn.setParam("Database", path);
  conn.setParam("Protocol", "Local");
  conn.Connect();
  // The columns the start-up upgrade adds.
  bench::addHoursTotals(conn);
  // Must precede `fill`, whose insert into LAVORAZIONI names this column.
  exec(conn, "ALTER TABLE LAVORAZIONI ADD PREZZO_ORA_GG_ALL_TOT DECIMAL(8,2)");
  TMCFP cfp;
  MCFP = &cfp;
  fill(conn, 100, hours, 0);
  // Base 1000000 starts this account's hours ids at 10000001, clear of account 100's unless that
  // has over ten million rows. None of these rows are in `expected`, so listing them would fail
  // the check.
  fill(conn, 200, hours / 10, 1000000);
  AccountUtente = 100;
  // Both ends are included: 364 days after 1 January is 31 December.
  lavo::DoneFilter f{kFrom, kFrom.addDays(364)};
  int lines = 0;
  const double list = bench::timeBest([&] { lines = int(lavo::SQLLavoUnion(f).size()); });
  // The divisions match the loop bounds in `fill`, rounding included: 50000 hours give 50000 +
  // 10000 + 20000 = 80000 lines.
  const int expected = hours + hours / 5 + hours * 2 / 5;
  if (lines != expected) throw DbError(QStringLiteral("unexpected number of lines: %1").arg(lines));
  QVariantMap named;
  // Each branch of the union has its own three parameters, A1, D1, E1 up to A3, D3, E3, all given
  // the same account and dates.
  for (const char* n : {"1", "2", "3"}) {
    named.insert(QString("A") + n, 100);
    named.insert(QString("D") + n, f.from);
    named.insert(QString("E") + n, f.to);
  }
  int rawRows = 0;
  const double raw = bench::timeBest([&] { rawRows = bench::rawRead(conn, kRawUnion, {}, named); });
  if (rawRows != expected) throw DbError("unexpected number of raw rows");
  bench::line("done-work list of one year", list, raw, lines);
  // Disconnects before `dir` goes out of scope and removes the database file with its folder.
  conn.Disconnect();
  MCFP = nullptr;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QCoreApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 50000, 10)); });
}
