// Vineyard-register import benchmark: a register of N unit lines imported
// (first run inserts, second run edits every row) against the floor, the same
// rows with every column the import writes by plain prepared INSERTs (and, for
// comparison, a narrow row of each). Each pair runs on fresh copies of one
// prepared database, import and inserts alternating which goes first, so
// that the shared disk's moods fall on both; medians of the pairs' ratios.
//   bench_piano_colturale [LINES] [PAIRS]   default 5000 lines, 5 pairs
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "LargePages.h"
#include "Messages.h"
#include "PianoColturale.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;

// Builds the register text in memory: one owner line, then LINES unit lines under their Comune
// headings. The code in the owner line is the CODICE_FISCALE that run gives to AZIENDA 7, so the
// two must change together.
QByteArray registerFile(int lines) {
  QByteArray f = "CUAA:  RSSMRA80A01H501U;;;;;;AZIENDA ROSSI\r\n";
  for (int i = 0; i < lines; ++i) {
    // True at i = 0 too, so a Comune heading comes before the first unit line. 5000 lines get ten
    // headings, from 900000 with Z0 to 900009 with Z9.
    if (i % 500 == 0) f += "Comune " + QByteArray::number(900000 + i / 500) + " BORGO " + QByteArray::number(i) +
                           " (XX) cod:Z" + QByteArray::number(i / 500) + "\r\n";
    // The fourth and fifth fields are the i / 50 and i that plainInserts binds to FOGLIO and
    // PARTICELLA. For i = 1234 the line starts "1235;0;A;24;1234" and carries the variety code
    // 114, since 1234 % 20 is 14. Numbers here use a decimal comma.
    f += QByteArray::number(i + 1) + ";0;A;" + QByteArray::number(i / 50) + ";" + QByteArray::number(i) +
         "; ;1.000,50;1;2x1;800;;2010;01/03/2010;1;0;1;1;900,25;" + QByteArray::number(100 + i % 20) + ";;;;\r\n";
  }
  return f;
}

// The same rows by plain prepared inserts in one transaction.
double plainInserts(DbConnection& conn, int lines) {
  QElapsedTimer t;
  QSqlDatabase d = conn.db();
  d.transaction();
  QSqlQuery q(d);
  q.prepare("INSERT INTO PIANO_COLTURALE (ACCOUNT, CODICE, RAGGRUPPAMENTO, NOME, AZIENDA, COD_NAZIONALE_COMUNE,"
            " SIGLA_PROV, FOGLIO, PARTICELLA, SUPERFICIE_VITATA, CEPPI, ATTIVO) VALUES (100, ?, 'G', 'N', 7, 'Z', '',"
            " ?, ?, 900.25, 800, 'TRUE')");
  // The clock starts once the statement is prepared and stops after the commit, so the result
  // covers the row inserts and the commit but not the prepare.
  t.start();
  for (int i = 0; i < lines; ++i) {
    q.bindValue(0, "RAW." + QString::number(i));
    q.bindValue(1, i / 50);
    q.bindValue(2, QString::number(i));
    if (!q.exec()) throw DbError(q.lastError().databaseText());
  }
  d.commit();
  return t.nsecsElapsed() / 1e6;
}

// Every column the import writes.
const QStringList kColumns = {"ACCOUNT", "CODICE", "RAGGRUPPAMENTO", "NOME", "AZIENDA", "CODICE_FISCALE",
                              "COD_NAZIONALE_COMUNE", "NOME_COMUNE", "SIGLA_PROV", "COD_ISTAT",
                              "PROGRESSIVO_UNITA_VITATE", "CODICE_VARIAZIONE_UV", "SEZIONE", "FOGLIO", "PARTICELLA",
                              "SUB", "SUPERFICIE_CATASTALE", "CONDUZIONE", "SESTO_IMPIANTO", "DISTANZA_VITI",
                              "DISTANZA_FILARI", "CEPPI", "ANNO_IMPIANTO", "DATA_IMPIANTO", "FORMA_ALLEVAMENTO",
                              "IRRIGAZIONE", "SPECIALIZZAZIONE", "DESTINAZIONE_PRODUTTIVA", "SUPERFICIE_VITATA",
                              "TIPO_COLTURA", "VARIETA_COLTURA", "VARIETA_NAZIONALE_COLTURA", "RISTRUTTURAZIONE",
                              "RISERVE", "REF_AGGIORNAMENTO_SOFT", "ID_NAZIONALE_COLTURA", "ATTIVO"};

// Reads back what an import wrote, in ID order. Each row holds its values in the order of
// kColumns, and sameRowsInserts binds them by that same position.
std::vector<QVariantList> importedRows(DbConnection& conn) {
  std::vector<QVariantList> rows;
  QSqlQuery q(conn.db());
  q.setForwardOnly(true);
  if (!q.exec("SELECT " + kColumns.join(", ") + " FROM PIANO_COLTURALE WHERE ACCOUNT = 100 ORDER BY ID"))
    throw DbError(q.lastError().databaseText());
  while (q.next()) {
    QVariantList r;
    for (int i = 0; i < kColumns.size(); ++i) r << q.value(i);
    rows.push_back(r);
  }
  return rows;
}

// The import's own rows, every column, by plain prepared inserts in one transaction.
double sameRowsInserts(DbConnection& conn, const std::vector<QVariantList>& rows) {
  QElapsedTimer t;
  QSqlDatabase d = conn.db();
  d.transaction();
  QSqlQuery q(d);
  QStringList marks;
  // One placeholder per column name, so a name added to kColumns reaches both the SELECT and this
  // INSERT with no other edit.
  for (int i = 0; i < kColumns.size(); ++i) marks << "?";
  q.prepare("INSERT INTO PIANO_COLTURALE (" + kColumns.join(", ") + ") VALUES (" + marks.join(", ") + ")");
  t.start();
  for (const QVariantList& r : rows) {
    for (int i = 0; i < r.size(); ++i) q.bindValue(i, r[i]);
    if (!q.exec()) throw DbError(q.lastError().databaseText());
  }
  d.commit();
  return t.nsecsElapsed() / 1e6;
}

int run(int lines, int pairs) {
  QTemporaryDir dir;
  const QString prepared = dir.filePath("bench_pc.fdb"), comuniPath = dir.filePath("bench_pc_comuni.fdb");
  const QString work = dir.filePath("bench_pc_work.fdb");
  db::CreateMainDb(prepared);
  db::CreateComuniDb(comuniPath, false);
  // UpdateDatabaseSchema and ImportPianoColturale are passed no connection, so the global data
  // object is set up and connected before either is called.
  MDBData = new TMDBData;
  for (auto [conn, path] : {std::pair{&MDBData->FDConnection, prepared}, {&MDBData->FDConnectionCOMUNI, comuniPath}}) {
    conn->setParam("Database", path);
    conn->setParam("Protocol", "Local");
    conn->Connect();
  }
  DbConnection& conn = MDBData->FDConnection;
  UpdateDatabaseSchema();
  exec(conn, "INSERT INTO ACCOUNT (ID) VALUES (100)");
  exec(conn, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA, CODICE_FISCALE) VALUES"
             " (7, 100, 'AZ', 'AZIENDA ROSSI', 'ROSSI', 'PROPRIA', 'RSSMRA80A01H501U')");
  // The varieties below refer to this ID 10. Their codes run from 100 to 119, exactly the range
  // that 100 + i % 20 yields in registerFile.
  exec(conn, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, ID_TIPO_COLTURA_COMUNE) VALUES (10, 100, 'VITE', 1169)");
  for (int v = 0; v < 20; ++v)
    exec(conn, "INSERT INTO VARIETA_COLTURA (ACCOUNT, TIPO_COLTURA, NOME_VARIETA, CODICE_NAZIONALE) VALUES"
               " (100, 10, ?, ?)", {"VARIETA " + QString::number(v), QString::number(100 + v)});
  // The seeded database is closed before onFreshCopy takes its file as the source of the copies.
  // The comuni connection stays open, and one comuni file serves all the runs.
  conn.Disconnect();
  auto onFreshCopy = [&](const std::function<void()>& body) { bench::onFreshCopy(conn, prepared, work, body); };
  AccountUtente = 100;
  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);
  const QByteArray file = registerFile(lines);

  std::vector<QVariantList> rows;
  // An untimed import that only supplies the rows for the floor. They are kept in memory because
  // each later measurement starts from a copy without them.
  onFreshCopy([&] {
    msgs.dialogAnswers = {plat::mbYes};
    if (!ImportPianoColturale(file)) throw DbError("import failed: " + msgs.last());
    rows = importedRows(conn);
  });
  std::vector<double> floors, firsts, agains, firstRatios, againRatios, narrowRatios;
  for (int p = 0; p < pairs; ++p) {
    double first = 0, again = 0, raw = 0, same = 0;
    // Both imports run in one body and so on one copy: the second has to find the rows of the
    // first to edit them. The dialog answer is set again before each import.
    auto importTwice = [&] {
      QElapsedTimer t;
      msgs.dialogAnswers = {plat::mbYes};
      t.start();
      if (!ImportPianoColturale(file)) throw DbError("import failed: " + msgs.last());
      first = t.nsecsElapsed() / 1e6;
      msgs.dialogAnswers = {plat::mbYes};
      t.restart();
      if (!ImportPianoColturale(file, QDateTime::currentDateTime().addSecs(5))) throw DbError("import failed");
      again = t.nsecsElapsed() / 1e6;
    };
    auto inserts = [&] { raw = plainInserts(conn, lines); };
    auto sameRows = [&] { same = sameRowsInserts(conn, rows); };
    // Even pairs start with the import and odd pairs end with it, while the narrow inserts stay in
    // the middle. With the default 5 pairs the import goes first three times and last twice.
    if (p % 2 == 0) {
      onFreshCopy(importTwice);
      onFreshCopy(inserts);
      onFreshCopy(sameRows);
    } else {
      onFreshCopy(sameRows);
      onFreshCopy(inserts);
      onFreshCopy(importTwice);
    }
    floors.push_back(same);
    firsts.push_back(first);
    agains.push_back(again);
    // The ratio is taken within the pair, whose runs lie close together in time. A zero floor
    // gives 0.0 instead of a division by zero.
    firstRatios.push_back(same > 0 ? first / same : 0.0);
    againRatios.push_back(same > 0 ? again / same : 0.0);
    narrowRatios.push_back(raw > 0 ? first / raw : 0.0);
    std::printf("import %d lines: first %9.1f ms   floor (the same %zu rows by plain inserts) %9.1f ms   ratio %5.2f\n"
                "  again (every row edited) %9.1f ms   ratio %5.2f   narrow rows by plain inserts %9.1f ms\n",
                lines, first, rows.size(), same, firstRatios.back(), again, againRatios.back(), raw);
    std::fflush(stdout);
  }
  // The ratio shown is the median of the pair ratios, not the quotient of the two medians. Pairs
  // of 300/200, 330/300 and 600/300 ms give 1.50, whereas the medians 330 and 300 would give 1.10.
  std::printf("median of %d alternated pairs: first %9.1f ms   floor %9.1f ms   ratio %5.2f   again ratio %5.2f"
              "   first to the narrow rows %5.2f\n",
              pairs, bench::medianOf(firsts), bench::medianOf(floors), bench::medianOf(firstRatios),
              bench::medianOf(againRatios), bench::medianOf(narrowRatios));
  // msgs is local to run, so it is unregistered before it goes out of scope.
  plat::SetMessages(nullptr);
  MDBData->FDConnectionCOMUNI.Disconnect();
  // conn refers to a member of this object and must not be used from here on.
  delete MDBData;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs: see its main.
  plat::PreferLargePages(argv);
  QCoreApplication app(argc, argv);
  // atoi gives 0 for text that is not a number, and max raises that or a negative count to 1, so
  // the medians have at least one pair to work on.
  const int pairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 5000, 1), pairs); });
}
