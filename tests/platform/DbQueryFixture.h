/*
 * Each test gets its own database file, filled and committed to one connection's use, with a query
 * prepared on it but not yet opened. The script has to run before the inserts, because its trigger
 * numbers the rows. The query comes last and takes its parameter after the SQL that names it.
 */
#pragma once
// The data set against real embedded Firebird files: a table of two accounts
// with a generator, on a copied template, and a data set reading account 100.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "DbQuery.h"
#include "DbScript.h"
#include "LockWait.h"
#include "QueryModel.h"
#include "RowCheck.h"
#include "TestData.h"

using namespace plat;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace dbquery_test {

inline const char* kSchema = R"(
CREATE TABLE PROVA (ID INTEGER NOT NULL PRIMARY KEY, ACCOUNT INTEGER NOT NULL, NOME VARCHAR(60),
  IMPORTO DECIMAL(18,4), DATA DATE, ATTIVO VARCHAR(5), NOTE BLOB SUB_TYPE TEXT);
CREATE GENERATOR GEN_PROVA_ID;
SET TERM ^ ;
CREATE TRIGGER PROVA_BI FOR PROVA BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN NEW.ID = GEN_ID(GEN_PROVA_ID, 1);
END^
SET TERM ; ^
-- a comment-only tail is not a statement
)";

class DbQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = CopyTemplate(dir, "storage.fdb", "prova.fdb");
    ConnectLocal(conn, path);
    DbScript(&conn, nullptr).ExecuteScript(kSchema);
    // No ID is given, so the trigger numbers the rows 1 to 5 in this order. Row 4 belongs to
    // account 200, so the query yields 1, 2, 3 and 5. Row 3 has neither amount nor date.
    const QVariantList rows[] = {
        {100, "ROSSI", 10.5, QDate(2026, 1, 10), "TRUE"},  {100, "BIANCHI", 20.25, QDate(2026, 3, 5), "FALSE"},
        {100, "VERDI", QVariant(), QVariant(), "TRUE"},    {200, "ALTRO ACCOUNT", 99.0, QDate(2026, 1, 1), "TRUE"},
        {100, "nicolò", 1.0, QDate(2025, 12, 31), "FALSE"},
    };
    for (const auto& r : rows)
      Exec(conn, "INSERT INTO PROVA (ACCOUNT, NOME, IMPORTO, DATA, ATTIVO) VALUES (?, ?, ?, ?, ?)", r);
    q.setConnection(&conn, &trans);
    q.setSQL("SELECT * FROM PROVA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    q.setUpdateTable("PROVA");
    q.setGeneratorName("GEN_PROVA_ID");
    q.ParamByName("account").setAsInteger(100);
  }

  // Members are destroyed in reverse order: the query and transaction go before the connection
  // they use, and the directory with the database file goes last.
  QTemporaryDir dir;
  QString path;
  DbConnection conn{"prova"};
  DbTransaction trans{&conn};
  DbQuery q;
};

}  // namespace dbquery_test
