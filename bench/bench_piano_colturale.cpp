// Vineyard-register import benchmark: a register of N unit lines imported
// (first run inserts, second run edits every row) against the same rows
// written by plain prepared INSERTs.
//   bench_piano_colturale [LINES]   default 5000
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "CFP.h"
#include "DBData.h"
#include "DBVersion.h"
#include "DbConnection.h"
#include "Messages.h"
#include "PianoColturale.h"
#include "Schema.h"
#include "BenchSupport.h"

using plat::DbConnection;
using plat::DbError;

namespace {

using bench::exec;

QByteArray registerFile(int lines) {
  QByteArray f = "CUAA:  RSSMRA80A01H501U;;;;;;AZIENDA ROSSI\r\n";
  for (int i = 0; i < lines; ++i) {
    if (i % 500 == 0) f += "Comune " + QByteArray::number(900000 + i / 500) + " BORGO " + QByteArray::number(i) +
                           " (XX) cod:Z" + QByteArray::number(i / 500) + "\r\n";
    f += QByteArray::number(i + 1) + ";0;A;" + QByteArray::number(i / 50) + ";" + QByteArray::number(i) +
         "; ;1.000,50;1;2x1;800;;2010;01/03/2010;1;0;1;1;900,25;" + QByteArray::number(100 + i % 20) + ";;;;\r\n";
  }
  return f;
}

int run(int lines) {
  QTemporaryDir dir;
  const QString mainPath = dir.filePath("bench_pc.fdb"), comuniPath = dir.filePath("bench_pc_comuni.fdb");
  db::CreateMainDb(mainPath);
  db::CreateComuniDb(comuniPath, false);
  MDBData = new TMDBData;
  for (auto [conn, path] : {std::pair{&MDBData->FDConnection, mainPath}, {&MDBData->FDConnectionCOMUNI, comuniPath}}) {
    conn->setParam("Database", path);
    conn->setParam("Protocol", "Local");
    conn->Connect();
  }
  DbConnection& conn = MDBData->FDConnection;
  UpdateDatabaseSchema();
  exec(conn, "INSERT INTO ACCOUNT (ID) VALUES (100)");
  exec(conn, "INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, TIPO_AZIENDA, CODICE_FISCALE) VALUES"
             " (7, 100, 'AZ', 'AZIENDA ROSSI', 'ROSSI', 'PROPRIA', 'RSSMRA80A01H501U')");
  exec(conn, "INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, ID_TIPO_COLTURA_COMUNE) VALUES (10, 100, 'VITE', 1169)");
  for (int v = 0; v < 20; ++v)
    exec(conn, "INSERT INTO VARIETA_COLTURA (ACCOUNT, TIPO_COLTURA, NOME_VARIETA, CODICE_NAZIONALE) VALUES"
               " (100, 10, ?, ?)", {"VARIETA " + QString::number(v), QString::number(100 + v)});
  AccountUtente = 100;
  plat::ScriptedMessages msgs;
  plat::SetMessages(&msgs);
  const QByteArray file = registerFile(lines);

  QElapsedTimer t;
  msgs.dialogAnswers = {plat::mbYes};
  t.start();
  if (!ImportPianoColturale(file)) throw DbError("import failed: " + msgs.last());
  const double first = t.nsecsElapsed() / 1e6;
  msgs.dialogAnswers = {plat::mbYes};
  t.restart();
  if (!ImportPianoColturale(file, QDateTime::currentDateTime().addSecs(5))) throw DbError("import failed");
  const double second = t.nsecsElapsed() / 1e6;

  // The same rows by plain prepared inserts in one transaction.
  QSqlDatabase d = conn.db();
  d.transaction();
  QSqlQuery q(d);
  q.prepare("INSERT INTO PIANO_COLTURALE (ACCOUNT, CODICE, RAGGRUPPAMENTO, NOME, AZIENDA, COD_NAZIONALE_COMUNE,"
            " SIGLA_PROV, FOGLIO, PARTICELLA, SUPERFICIE_VITATA, CEPPI, ATTIVO) VALUES (100, ?, 'G', 'N', 7, 'Z', '',"
            " ?, ?, 900.25, 800, 'TRUE')");
  t.restart();
  for (int i = 0; i < lines; ++i) {
    q.bindValue(0, "RAW." + QString::number(i));
    q.bindValue(1, i / 50);
    q.bindValue(2, QString::number(i));
    if (!q.exec()) throw DbError(q.lastError().databaseText());
  }
  d.commit();
  q.finish();
  q = QSqlQuery();
  d = QSqlDatabase();
  const double raw = t.nsecsElapsed() / 1e6;
  std::printf("import %d lines: first %9.1f ms (ratio %5.2f)   again %9.1f ms (ratio %5.2f)   plain inserts %9.1f ms\n",
              lines, first, raw > 0 ? first / raw : 0.0, second, raw > 0 ? second / raw : 0.0, raw);
  plat::SetMessages(nullptr);
  for (DbConnection* c : {&MDBData->FDConnection, &MDBData->FDConnectionCOMUNI}) c->Disconnect();
  delete MDBData;
  MDBData = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return bench::guarded([&] { return run(bench::countArg(argc, argv, 5000, 1)); });
}
