// The upgrade's later steps on databases made before them: the variety codes,
// the widened spacings and group codes, the hours typed in the office.
#include <algorithm>
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <map>
#include <utility>

#include "AlertTypes.h"
#include "DbVersionFixture.h"

namespace dbversiontest {
namespace {

// Without the municipalities database the codes cannot be filled: the step
// says so in the log like any failed statement.
TEST_F(DbVersion, VarietyCodesWithoutTheMunicipalitiesDatabaseMarkTheStep) {
  UseUpgraded();
  Exec(main(), "ALTER TABLE VARIETA_COLTURA DROP CODICE_NAZIONALE");
  Exec(main(), "ALTER TABLE APPEZZAMENTO DROP RAGGRUPPAMENTO_PC");
  Exec(main(), "DELETE FROM VERSIONE_DB WHERE VERSIONE > 31");
  data->FDConnectionCOMUNI.Disconnect();

  UpdateDatabaseSchema();

  const auto log = Log();
  ASSERT_EQ(log.size(), 50u);
  EXPECT_EQ(log[32].note, "ERR: Codice Varietà in Varietà coltura");
  EXPECT_FALSE(log[32].error.toString().isEmpty());
  EXPECT_EQ(log[33].note, "Raggruppamento in Appezzamento");
  EXPECT_EQ(log[34].note, "Distanze viti e filari in PIANO_COLTURALE");
  EXPECT_EQ(log[35].note, "Raggruppamenti lavorazioni a 24 caratteri");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'VARIETA_COLTURA' "
                  "AND RDB$FIELD_NAME = 'CODICE_NAZIONALE'")
                .toInt(),
            1);
}

// The plan's spacings were declared DECIMAL(3,2), below 10: a vineyard 10.50 m
// between rows or a layout read in centimetres did not fit the declaration.
TEST_F(DbVersion, PlanSpacingsAreWidenedKeepingTheirValues) {
  auto declared = [&](const char* col) {
    QSqlQuery q(main().db());
    q.prepare("SELECT f.RDB$FIELD_PRECISION, f.RDB$FIELD_SCALE FROM RDB$RELATION_FIELDS rf"
              " JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
              " WHERE rf.RDB$RELATION_NAME = 'PIANO_COLTURALE' AND rf.RDB$FIELD_NAME = ?");
    q.addBindValue(QString(col));
    EXPECT_TRUE(q.exec() && q.next());
    return std::pair{q.value(0).toInt(), q.value(1).toInt()};
  };
  UpdateDatabaseSchemaUpTo(33);
  EXPECT_EQ(declared("DISTANZA_VITI"), (std::pair{3, -2}));
  AddAccount100();
  Exec(main(),
       "INSERT INTO PIANO_COLTURALE (ID, ACCOUNT, CODICE, COD_NAZIONALE_COMUNE, SIGLA_PROV, NOME, DISTANZA_VITI, "
       "DISTANZA_FILARI) VALUES (1, 100, 'PC1', 'A001', 'SI', 'Vigna', 0.9, 2.5)");

  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
  for (const char* col : {"DISTANZA_VITI", "DISTANZA_FILARI"}) EXPECT_EQ(declared(col), (std::pair{8, -2})) << col;
  EXPECT_DOUBLE_EQ(Value("SELECT DISTANZA_VITI FROM PIANO_COLTURALE WHERE ID = 1").toDouble(), 0.9);
  EXPECT_DOUBLE_EQ(Value("SELECT DISTANZA_FILARI FROM PIANO_COLTURALE WHERE ID = 1").toDouble(), 2.5);
  for (const double v : {12.5, 10.5, 350.0, 0.01, 999999.99}) {
    SCOPED_TRACE(v);
    for (const char* col : {"DISTANZA_VITI", "DISTANZA_FILARI"}) {
      Exec(main(), QString("UPDATE PIANO_COLTURALE SET %1 = ? WHERE ID = 1").arg(col), {v});
      EXPECT_DOUBLE_EQ(Value(QString("SELECT %1 FROM PIANO_COLTURALE WHERE ID = 1").arg(col)).toDouble(), v) << col;
    }
  }
  EXPECT_EQ(Value("SELECT CAST(DISTANZA_VITI AS VARCHAR(16)) FROM PIANO_COLTURALE WHERE ID = 1").toString(),
            "999999.99");
}

// A database made before the group codes grew keeps its rows and takes
// codes of five-digit ids.
TEST_F(DbVersion, WorkGroupCodesAreWidenedKeepingTheirValues) {
  UseUpgraded();
  auto length = [&](const char* table, const char* col) {
    return Value("SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f"
                 " ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = ?"
                 " AND rf.RDB$FIELD_NAME = ?", {table, col}).toInt();
  };
  for (auto [table, col] : {std::pair{"LAVORAZIONI", "RAGGRUPPAMENTO"}, {"ORE_OPERATORI", "LAVO_RAGGRUPPAMENTO"}}) {
    Exec(main(), QString("ALTER TABLE %1 DROP %2").arg(table, col));
    Exec(main(), QString("ALTER TABLE %1 ADD %2 VARCHAR(16)").arg(table, col));
    ASSERT_EQ(length(table, col), 16);
  }
  // A database of an older version: the hours' writer states columns it lacks.
  Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (1, 100, '0001.0002.24.05')");
  Exec(main(), "DELETE FROM VERSIONE_DB WHERE VERSIONE > 34");

  UpdateDatabaseSchemaUpTo(35);
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
  EXPECT_EQ(length("LAVORAZIONI", "RAGGRUPPAMENTO"), 24);
  EXPECT_EQ(length("ORE_OPERATORI", "LAVO_RAGGRUPPAMENTO"), 24);
  EXPECT_EQ(Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI WHERE ID = 1").toString(), "0001.0002.24.05");
  Exec(main(), "UPDATE ORE_OPERATORI SET LAVO_RAGGRUPPAMENTO = '12345.67890.24.05' WHERE ID = 1");
}

// Hours typed in the office carried the code of the account's first done
// work: they leave it, and nothing else changes its group.
TEST_F(DbVersion, OfficeHoursLeaveTheFirstWorksCodeAndEveryOtherGroupStays) {
  UpdateDatabaseSchemaUpTo(41);
  const struct {
    int id, account;
    QVariant group, after;
  } hours[] = {
      {1, 100, "L000001", ""},  // typed in the office
      {2, 200, "L000001", ""},  // in every account of the database
      {3, 100, "L000002", "L000002"},
      {4, 100, "0001.0002.24.05", "0001.0002.24.05"},  // paired from the app
      {5, 100, QVariant(), QVariant()},
      {6, 100, "", ""},
  };
  // A database of an older version: the hours' writer states columns it lacks.
  for (const auto& h : hours)
    Exec(main(), "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (?, ?, ?)",
         {h.id, h.account, h.group});
  Exec(main(), "INSERT INTO LAVORAZIONI (ID, ACCOUNT, RAGGRUPPAMENTO) VALUES (1, 100, 'L000001')");
  Exec(main(), "INSERT INTO MOVI_PRODOTTI (ID, ACCOUNT, RAGGRUPPA_DOC) VALUES (1, 100, 'L000001')");

  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
  for (const auto& h : hours) {
    SCOPED_TRACE(h.id);
    const QVariant v = Value("SELECT LAVO_RAGGRUPPAMENTO FROM ORE_OPERATORI WHERE ID = ?", {h.id});
    EXPECT_EQ(v.isNull(), h.after.isNull());
    EXPECT_EQ(v.toString(), h.after.toString());
  }
  EXPECT_EQ(Value("SELECT RAGGRUPPAMENTO FROM LAVORAZIONI WHERE ID = 1").toString(), "L000001");
  EXPECT_EQ(Value("SELECT RAGGRUPPA_DOC FROM MOVI_PRODOTTI WHERE ID = 1").toString(), "L000001");
  // A work's products carry its code; movements take codes as long as the hours'.
  Exec(main(), "INSERT INTO LAVO_PRODOTTI (ID, ACCOUNT, LAVO_RAGGRUPPAMENTO) VALUES (1, 100, ?)",
       {"12345.67890.24.05"});
  Exec(main(), "UPDATE MOVI_PRODOTTI SET RAGGRUPPA_DOC = ? WHERE ID = 1", {"12345.67890.24.05"});
  EXPECT_EQ(Value("SELECT RAGGRUPPA_DOC FROM MOVI_PRODOTTI WHERE ID = 1").toString(), "12345.67890.24.05");
}

// Before the system's alert types were each account's, their key was the id
// alone, so a database shared by two accounts held them for one at most. The
// account upgrading gets each one once; a type it had keeps its name and days,
// and another account's types stay as they were.
TEST_F(DbVersion, TheAccountUpgradingGetsEachSystemAlertTypeOnce) {
  UseUpgraded();
  AccountUtente = 100;
  Exec(main(), "DELETE FROM VERSIONE_DB WHERE VERSIONE > 44");
  // What the later steps made goes too: the database is one of version 44.
  Exec(main(), "DROP INDEX IDX_ORE_OPERATORI_GIORNI");
  Exec(main(), "DROP INDEX IDX_LAVORAZIONI_GIORNI");
  Exec(main(), "DROP INDEX IDX_EVENTO_GIORNI");
  Exec(main(), "DROP INDEX IDX_DOCUMENTI_GEST_ORDINE");
  Exec(main(), "DROP INDEX IDX_TRATTAMENTI_GIORNI");
  Exec(main(), "DELETE FROM TIPO_ALERT");
  Exec(main(), "ALTER TABLE TIPO_ALERT DROP CONSTRAINT PK_TIPO_ALERT");
  // Named otherwise, as an older schema may have it.
  Exec(main(), "ALTER TABLE TIPO_ALERT ADD CONSTRAINT PK_TIPO_ALERT_ID PRIMARY KEY (ID)");
  Exec(main(), "INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME, TABELLA, GG_PRIMA) VALUES (?, 100, 'PATENTINO', 'OPERATORI', 90)",
       {alerttypes::kPatentino});
  Exec(main(), "INSERT INTO TIPO_ALERT (ID, ACCOUNT, NOME, TABELLA, GG_PRIMA) VALUES (?, 200, 'REVISIONE', 'ATTREZZATURE', 45)",
       {alerttypes::kRevisione});

  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
  const auto log = Log();
  const auto step = std::find_if(log.cbegin(), log.cend(), [](const auto& e) { return e.version == 45; });
  ASSERT_NE(step, log.cend());
  EXPECT_EQ(step->note, "Tipi alert di sistema per ogni account");

  struct Stored {
    int rows = 0;
    QString nome, tabella;
    int ggPrima = 0;
  };
  std::map<std::pair<int, int>, Stored> stored;
  {
    QSqlQuery q(main().db());
    ASSERT_TRUE(q.exec("SELECT ACCOUNT, ID, NOME, TABELLA, GG_PRIMA FROM TIPO_ALERT"));
    while (q.next()) {
      Stored& s = stored[{q.value(0).toInt(), q.value(1).toInt()}];
      ++s.rows;
      s.nome = q.value(2).toString(), s.tabella = q.value(3).toString(), s.ggPrima = q.value(4).toInt();
    }
  }
  int system = 0;
  for (const alerttypes::TypeInfo& t : alerttypes::All()) {
    if (!t.system) continue;
    ++system;
    SCOPED_TRACE(t.id);
    const Stored& s = stored[{100, t.id}];
    EXPECT_EQ(s.rows, 1);
    const bool own = t.id == alerttypes::kPatentino;
    EXPECT_EQ(s.nome, own ? "PATENTINO" : t.nome);
    EXPECT_EQ(s.tabella, t.tabella);
    EXPECT_EQ(s.ggPrima, own ? 90 : t.ggPrima);
  }
  EXPECT_EQ(system, 12);
  EXPECT_EQ(stored.size(), 13u);  // account 200 keeps its one type, and gains none here
  const Stored& theirs = stored[{200, alerttypes::kRevisione}];
  EXPECT_EQ(theirs.ggPrima, 45);
  // The key now takes in the account: both accounts may hold a type of the same id.
  EXPECT_EQ(Value("SELECT LIST(TRIM(s.RDB$FIELD_NAME), ',') FROM (SELECT s.RDB$FIELD_NAME FROM RDB$RELATION_CONSTRAINTS c"
                  " JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME WHERE c.RDB$RELATION_NAME ="
                  " 'TIPO_ALERT' AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY s.RDB$FIELD_POSITION) s")
                .toString(),
            "ACCOUNT,ID");
}

}  // namespace
}  // namespace dbversiontest
