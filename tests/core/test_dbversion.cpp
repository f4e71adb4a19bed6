// Schema upgrade of the main database: the version log, the steps, the reset
// through 195, the error log, the reference rows, the identifier triggers and
// the station summary trigger.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>
#include <optional>
#include <utility>

#include "DBVersion.h"
#include "Seed.h"
#include "TestSupport.h"

using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;
using testsupport::Scalar;

namespace {

struct LogRow {
  int version;
  QString data;
  QString note;
  QVariant error;
};

const QStringList kDescriptions = {
    "Appena Creato",
    "Abilita Atr in ARTICOLI",
    "Set Abilita ATR in Articoli",
    "Art in Articoli",
    "Table PIANO_FINANZIARIO",
    "Generatore GEN_PIANO_FIN_ID",
    "Trigger ID GEN_PIANO_FIN_ID",
    "Tipo scadenza in Scadenziario",
    "Tipo Inserimento in PF",
    "Campi in PF",
    "NAZIONE  in  ANACLIFOR",
    "Popolo NAZIONE  in  ANACLIFOR",
    "Gasolio AGRICOLO in Articoli",
    "Table BENZINE",
    "Vedi su APP",
    "Campi su HDW",
    "Vedi su APP",
    "Campi su HDW2",
    "TABLE DATA_SERIES",
    "TABLE DATA_POINTS",
    "TABLE DATA_SUMMARY",
    "Trigger DATA_POINTS_AIU ",
    "COSE 19",
    "Sensori NOME_IN_DATA_SERIES",
    "Serie dati per luogo e hardware",
    "Data Dismissione su LUOGO",
    "Campi in LAVORAZIONI",
    "Campi in ORE_OPERATORI",
    "Fill campi in ORE_OPERATORI e lavo",
    "Tratta Concima No registro",
    "Campi in appezzamenti",
    "tabella PIANO_COLTURALE",
    "Codice Varietà in Varietà coltura",
    "Raggruppamento in Appezzamento",
    "Distanze viti e filari in PIANO_COLTURALE",
    "Raggruppamenti lavorazioni a 24 caratteri",
    "Indice EVENTO per utente",
    "Trigger DATA_POINTS_AIU per periodi",
    "Indice APPEZZAMENTO per possesso",
    "Indice APPEZZAMENTO per luogo",
    "Trigger DATA_POINTS_AIU per serie",
    "Indice QDC in ordine di stampa",
    "Raggruppamento in LAVO_PRODOTTI, ore senza lavorazione",
    "Indici per il cruscotto",
    "Indice ALERT per scadenza",
};

class DbVersion : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ConnectLocal(data->FDConnectionCOMUNI, CopyTemplate(dir, "comuni.fdb"));
  }

  // Switches the main connection to a copy of the upgraded main template:
  // most checks only need the current schema, not the upgrade.
  void UseUpgraded() {
    main().Disconnect();
    ConnectLocal(main(), CopyTemplate(dir, "main-upgraded.fdb", "main_upgraded.fdb"));
  }

  std::vector<LogRow> Log() {
    std::vector<LogRow> rows;
    QSqlQuery q(main().db());
    EXPECT_TRUE(q.exec("SELECT VERSIONE, DATA, NOTE, ERRORE FROM VERSIONE_DB ORDER BY VERSIONE"));
    while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3)});
    return rows;
  }

  QVariant Value(const QString& sql, const QVariantList& v = {}) { return Scalar(main(), sql, v); }

  bool HasConstraint(const QString& name) {
    return Value("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?", {name}).toInt() > 0;
  }
  bool HasRelation(const QString& name) {
    return Value("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {name}).toInt() > 0;
  }
  qlonglong Generator(const QString& gen) {
    return Value("SELECT GEN_ID(" + gen + ", 0) FROM RDB$DATABASE").toLongLong();
  }
};

// ------------------------------------------------------------ a fresh database

TEST_F(DbVersion, FreshDatabaseGetsTheLogEveryStepAndTheRowsOfTheCurrentAccount) {
  AccountUtente = 200;
  for (int id : {903, 904, 905, 906}) seed::Add(main(), seed::Article{.id = id, .account = 200});
  for (int id = 900; id <= 906; ++id) Exec(main(), "INSERT INTO SENSORI (ID, ACCOUNT) VALUES (?, 200)", {id});
  seed::Add(main(), seed::WorkType{.id = 102, .account = 200, .code = "TL102", .name = "TRATTA", .kind = "MECCANICA",
      .tractor = "TRUE"});
  for (int acc : {100, 200})
    seed::Add(main(), seed::Party{.account = acc, .code = "F1", .name = "Rossi", .kind = "FOR"});
  for (const char* tipo : {"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT"})
    Exec(main(), "INSERT INTO SCADENZIARIO (ACCOUNT, TIPO_DOC) VALUES (200, ?)", {tipo});
  Exec(main(),
       "INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, ORE_GIORNO_TOT, COSTO_GG, RETRIBUZIONE_GG) "
       "VALUES (200, 1, '08:30:00', 120.5, 90)");
  Exec(main(),
       "INSERT INTO LAVORAZIONI (ACCOUNT, ORE_GIORNO_TOT, OPERATORI, PREZZO_HA_GG, PREZZO_ORA_GG) "
       "VALUES (200, '07:45:00', 3, 50, 12.34)");
  seed::Add(main(), seed::Variety{.id = 1, .account = 200, .name = "MERLOT N."});
  seed::Add(main(), seed::Variety{.id = 2, .account = 200, .name = "Merlot N."});
  seed::Add(main(), seed::Variety{.id = 3, .account = 100, .name = "BARBERA N."});
  ASSERT_FALSE(HasRelation("VERSIONE_DB"));

  UpdateDatabaseSchema();

  const SchemaUpgradeRun& run = LastSchemaUpgrade();
  EXPECT_EQ(run.fromVersion, 0);
  EXPECT_EQ(run.toVersion, 44);
  EXPECT_EQ(run.statementsFailed, 0);
  EXPECT_EQ(run.steps.size(), 44u);

  const auto log = Log();
  ASSERT_EQ(log.size(), 45u);
  static const QRegularExpression stamp(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d$)");
  for (int v = 0; v <= 44; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(log[v].version, v);
    EXPECT_EQ(log[v].note, kDescriptions[v]);
    EXPECT_TRUE(log[v].error.isNull());
    EXPECT_TRUE(stamp.match(log[v].data).hasMatch()) << log[v].data.toStdString();
  }

  // Reference rows, all of them for the current account.
  struct Article {
    int id;
    const char *codice, *descrizione, *um;
    double iva;
    const char *categoria, *magazzino;
  };
  for (const Article& a : std::vector<Article>{
           {907, "ATR", "ATTREZZATURA", "QTA", 22, "ATTREZZATURE", nullptr},
           {908, "ACC", "ACCESSORI", "QTA", 22, "ATTREZZATURE", nullptr},
           {910, "GASO_AGR", "GASOLIO AGRICOLO", "LT", 10, "BENZINE AGEVOLATE", "TRUE"},
           {911, "GASO_AGR_SR", "GASOLIO AGR. SERRE", "LT", 10, "BENZINE AGEVOLATE", "TRUE"},
           {912, "BENZ_AGR", "BENZINA AGRICOLA", "LT", 10, "BENZINE AGEVOLATE", "TRUE"}}) {
    SCOPED_TRACE(a.id);
    QSqlQuery q(main().db());
    q.prepare("SELECT ACCOUNT, CODICE, DESCRIZIONE, UM, PREZZO, COSTO, ALIQUOTA_IVA, CATEGORIA, GIACENZA_INIZIALE, "
              "ABILITA_MAGAZZINO, ABILITA_ATR, VEDI_SU_APP FROM ARTICOLI WHERE ID = ?");
    q.addBindValue(a.id);
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.value(0).toInt(), 200);
    EXPECT_EQ(q.value(1).toString(), a.codice);
    EXPECT_EQ(q.value(2).toString(), a.descrizione);
    EXPECT_EQ(q.value(3).toString(), a.um);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 0);
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), a.iva);
    EXPECT_EQ(q.value(7).toString(), a.categoria);
    EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 0);
    if (a.magazzino)
      EXPECT_EQ(q.value(9).toString(), a.magazzino);
    else
      EXPECT_TRUE(q.value(9).isNull());
    EXPECT_TRUE(q.value(10).isNull());
    EXPECT_TRUE(q.value(11).isNull());
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ARTICOLI WHERE ABILITA_ATR = 'TRUE'").toInt(), 3);
  EXPECT_TRUE(Value("SELECT ABILITA_ATR FROM ARTICOLI WHERE ID = 903").isNull());

  const QStringList series = {"temperature", "humidity", "rain", "windspeed", "wetness", "soilmoisture",
                              "soiltemperature", "battery"};
  for (int id = 900; id <= 907; ++id)
    EXPECT_EQ(Value("SELECT NOME_IN_DATA_SERIES FROM SENSORI WHERE ID = ?", {id}).toString(), series[id - 900]);
  {
    QSqlQuery q(main().db());
    ASSERT_TRUE(q.exec("SELECT ACCOUNT, NOME, UM, MIN_VALUE_ALERT, ATTUALE_O_AVG, N_AVVISI_GG_ALERT, DA_GG_MESE, "
                       "A_GG_MESE, SEND_CALL, ATTIVO FROM SENSORI WHERE ID = 907") &&
                q.next());
    EXPECT_EQ(q.value(0).toInt(), 200);
    EXPECT_EQ(q.value(1).toString(), "BATTERIA");
    EXPECT_EQ(q.value(2).toString(), "%");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 10);
    EXPECT_EQ(q.value(4).toString(), "CORRENTE");
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toString(), "01/01");
    EXPECT_EQ(q.value(7).toString(), "31/12");
    EXPECT_EQ(q.value(8).toString(), "FALSE");
    EXPECT_EQ(q.value(9).toString(), "TRUE");
  }
  EXPECT_EQ(Value("SELECT NOME FROM TIPOLAVO WHERE ID = 102").toString(), "TRATTA - CONCIMA NO REGISTRO");

  // Fills of the new columns, on every account's rows.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ANACLIFOR WHERE NAZIONE = 'Italia'").toInt(), 2);
  for (auto [doc, tipo] : std::vector<std::pair<QString, QString>>{{"FATTURA", "CREDITO"},
                                                                    {"NOTA CREDITO FOR", "CREDITO"},
                                                                    {"FATTURA FOR", "DEBITO"},
                                                                    {"NOTA CREDITO", "DEBITO"},
                                                                    {"DDT", ""}}) {
    const QVariant v = Value("SELECT TIPO_SCADENZA FROM SCADENZIARIO WHERE TIPO_DOC = ?", {doc});
    EXPECT_EQ(v.isNull(), tipo.isEmpty()) << doc.toStdString();
    EXPECT_EQ(v.toString(), tipo) << doc.toStdString();
  }
  {
    QSqlQuery q(main().db());
    ASSERT_TRUE(q.exec("SELECT ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT, COSTO_GG_ALL_TOT, "
                       "RETRIBUZIONE_GG_ALL_TOT, OPERATORI FROM ORE_OPERATORI") &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), "08:30");
    EXPECT_EQ(q.value(1).toString(), "08:30");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 120.5);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 90);
    EXPECT_EQ(q.value(4).toInt(), 1);
    ASSERT_TRUE(q.exec("SELECT ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT, PREZZO_HA_GG_ALL_TOT, "
                       "PREZZO_ORA_GG_ALL_TOT, OPERATORI FROM LAVORAZIONI") &&
                q.next());
    EXPECT_EQ(q.value(0).toString(), "07:45");
    EXPECT_EQ(q.value(1).toString(), "07:45");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 50);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 12.34);
    EXPECT_EQ(q.value(4).toInt(), 1);
  }
  // National variety codes: exact names, current account only.
  EXPECT_EQ(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 1").toString(), "146");
  EXPECT_TRUE(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 2").isNull());
  EXPECT_TRUE(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 3").isNull());

  // The station series end up keyed by account, place and device.
  QStringList cols;
  QSqlQuery q(main().db());
  ASSERT_TRUE(q.exec("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'DATA_SERIES' "
                     "ORDER BY RDB$FIELD_POSITION"));
  while (q.next()) cols << q.value(0).toString();
  EXPECT_EQ(cols, (QStringList{"ACCOUNT", "ID", "HARDWARE", "NOME", "UDM", "DESCRIZIONE", "LUOGO"}));
  EXPECT_TRUE(HasConstraint("FK_DATA_SERIES_ALH"));
  EXPECT_FALSE(HasConstraint("FK_DATA_SERIES_HARDWARE"));
  EXPECT_TRUE(HasConstraint("UNQ_HARDWARE_FAKE"));
  // The home panels find the account's plots, its rented ones, each place's and each variety's, a
  // disciplinare's deliveries, the year's disciplinari and documents and the alerts due by an index; the printed
  // register reads its lines in print order.
  for (const auto& [index, fields] : {std::pair{"IDX_APPEZZAMENTO_POSSESSO", "ACCOUNT,TIPO_POSSESSO"},
                                      std::pair{"IDX_APPEZZAMENTO_LUOGO", "ACCOUNT,LUOGO"},
                                      std::pair{"IDX_QDC_STAMPA", "ACCOUNT,ANNO,TIPO_COLTURA,DATA,ID"},
                                      std::pair{"IDX_APPEZZAMENTO_VARIETA", "ACCOUNT,VARIETA_COLTURA"},
                                      std::pair{"IDX_RACCOLTA_DISCIPLINARE", "ACCOUNT,DISCIPLINARE"},
                                      std::pair{"IDX_DISCIPLINARE_ANNO", "ACCOUNT,ANNO_DISCIPLINARE"},
                                      std::pair{"IDX_DOCUMENTI_GEST_DATA", "ACCOUNT,DATA_DOC"},
                                      std::pair{"IDX_ALERT_SCADENZA", "ACCOUNT,DATA_SCADENZA"}})
    EXPECT_EQ(Value("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS"
                    " WHERE RDB$INDEX_NAME = ? ORDER BY RDB$FIELD_POSITION)",
                    {index})
                  .toString(),
              fields);

  // The next start finds the database current and runs nothing.
  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().fromVersion, 44);
  EXPECT_EQ(LastSchemaUpgrade().statementsRun, 0);
  EXPECT_TRUE(LastSchemaUpgrade().steps.empty());
  EXPECT_EQ(Log().size(), 45u);
}

TEST_F(DbVersion, DatabaseAtVersion12RunsTheRemainingStepsInOneStart) {
  UpdateDatabaseSchemaUpTo(12);
  auto log = Log();
  ASSERT_EQ(log.size(), 13u);
  EXPECT_EQ(log.back().version, 12);
  EXPECT_FALSE(HasRelation("BENZINE"));
  const QString stamp12 = log.back().data;

  UpdateDatabaseSchema();
  const SchemaUpgradeRun& run = LastSchemaUpgrade();
  EXPECT_EQ(run.fromVersion, 12);
  EXPECT_EQ(run.toVersion, 44);
  EXPECT_EQ(run.statementsFailed, 0);
  ASSERT_EQ(run.steps.size(), 32u);
  EXPECT_EQ(run.steps.front().version, 13);
  EXPECT_EQ(run.steps.back().version, 44);

  log = Log();
  ASSERT_EQ(log.size(), 45u);
  for (int v = 0; v <= 44; ++v) EXPECT_EQ(log[v].note, kDescriptions[v]) << v;
  EXPECT_EQ(log[12].data, stamp12);
  EXPECT_TRUE(HasRelation("BENZINE"));
  EXPECT_TRUE(HasRelation("PIANO_COLTURALE"));
}

// A log made before the error text had its column gets it, and the steps go on.
TEST_F(DbVersion, OlderLogWithoutTheErrorColumnGetsIt) {
  Exec(main(),
       "CREATE TABLE VERSIONE_DB (VERSIONE INTEGER NOT NULL, DATA VARCHAR(20) NOT NULL, NOTE VARCHAR(80), "
       "CONSTRAINT PK_VERSIONE_DB_VERS PRIMARY KEY (VERSIONE))");
  Exec(main(), "INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (0, '01.01.2020 08:00', 'Appena Creato')");
  Exec(main(), "ALTER TABLE ARTICOLI ADD ABILITA_ATR VARCHAR(8)");
  Exec(main(),
       "INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (1, '01.01.2020 08:00', 'Abilita Atr in ARTICOLI')");

  UpdateDatabaseSchemaUpTo(3);

  const auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].data, "01.01.2020 08:00");
  EXPECT_EQ(log[2].note, "Set Abilita ATR in Articoli");
  EXPECT_EQ(log[3].note, "Art in Articoli");
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
}

// ------------------------------------------------------------ reset and errors

TEST_F(DbVersion, Version195EmptiesTheLogAndRunsEveryStepKeepingUserData) {
  UseUpgraded();
  seed::Add(main(), seed::Party{.account = 100, .code = "F1", .name = "Dupont", .kind = "FOR",
      .more = {{"NAZIONE", "Francia"}}});
  seed::Add(main(), seed::Party{.account = 100, .code = "F2", .name = "Rossi", .kind = "FOR"});
  Exec(main(),
       "INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, ORE_GIORNO_ALL_TOT_S, OPERATORI) VALUES (100, 1, '08:00', 3)");
  const QStringList gens = {"GEN_PIANO_FIN_ID", "GEN_BENZINE_ID", "GEN_DATA_SERIES_ID", "GEN_PIANO_COLTURALE_ID"};
  for (const QString& g : gens) Value("SELECT GEN_ID(" + g + ", 500) FROM RDB$DATABASE");
  seed::Add(main(), seed::Variety{.id = 1, .account = 100, .name = "MERLOT N.",
      .more = {{"CODICE_NAZIONALE", "X1"}}});
  seed::Add(main(), seed::Variety{.id = 2, .account = 100, .name = "BARBERA N."});
  Exec(main(), "INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (195, '01.01.2026 08:00', 'RESET')");

  UpdateDatabaseSchema();

  const SchemaUpgradeRun& run = LastSchemaUpgrade();
  EXPECT_EQ(run.fromVersion, 195);
  EXPECT_EQ(run.toVersion, 44);
  EXPECT_EQ(run.steps.size(), 44u);
  EXPECT_GT(run.statementsFailed, 40);

  const auto log = Log();
  ASSERT_EQ(log.size(), 44u);  // row 0 and 195 gone with the old log
  for (int v = 1; v <= 44; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(log[v - 1].version, v);
    EXPECT_TRUE(log[v - 1].note.endsWith(kDescriptions[v])) << log[v - 1].note.toStdString();
    const bool failed = log[v - 1].note.startsWith("ERR: ");
    EXPECT_EQ(failed, !log[v - 1].error.isNull());
    EXPECT_LE(log[v - 1].error.toString().size(), 200);
    EXPECT_LE(log[v - 1].note.size(), 80);
  }
  // One "ERR: " per failed statement.
  const std::vector<std::pair<int, QString>> expected = {
      {1, "ERR: Abilita Atr in ARTICOLI"},
      {2, "Set Abilita ATR in Articoli"},
      {3, "ERR: ERR: Art in Articoli"},
      {5, "ERR: Generatore GEN_PIANO_FIN_ID"},
      {11, "Popolo NAZIONE  in  ANACLIFOR"},
      {12, "ERR: ERR: ERR: Gasolio AGRICOLO in Articoli"},
      {21, "ERR: ERR: Trigger DATA_POINTS_AIU "},
      {28, "Fill campi in ORE_OPERATORI e lavo"},
      {29, "Tratta Concima No registro"},
      {33, "ERR: Raggruppamento in Appezzamento"},
      // Widening to the type the column already has is no error.
      {34, "Distanze viti e filari in PIANO_COLTURALE"},
      {35, "Raggruppamenti lavorazioni a 24 caratteri"},
      {36, "ERR: Indice EVENTO per utente"},
      {37, "Trigger DATA_POINTS_AIU per periodi"},
      {38, "ERR: Indice APPEZZAMENTO per possesso"},
      {39, "ERR: Indice APPEZZAMENTO per luogo"},
      {40, "Trigger DATA_POINTS_AIU per serie"},
      {41, "ERR: Indice QDC in ordine di stampa"},
      {42, "ERR: Raggruppamento in LAVO_PRODOTTI, ore senza lavorazione"},
      {43, "ERR: ERR: ERR: ERR: Indici per il cruscotto"},
      {44, "ERR: Indice ALERT per scadenza"},
  };
  for (const auto& [v, note] : expected) EXPECT_EQ(log[v - 1].note, note) << v;
  EXPECT_TRUE(log[0].error.toString().contains("ALTER TABLE ARTICOLI failed")) << log[0].error.toString().toStdString();

  // What users entered since the first run stays; generators never go back.
  EXPECT_EQ(Value("SELECT NAZIONE FROM ANACLIFOR WHERE CODICE = 'F1'").toString(), "Francia");
  EXPECT_EQ(Value("SELECT NAZIONE FROM ANACLIFOR WHERE CODICE = 'F2'").toString(), "Italia");
  EXPECT_EQ(Value("SELECT OPERATORI FROM ORE_OPERATORI").toInt(), 3);
  EXPECT_EQ(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 1").toString(), "X1");
  EXPECT_EQ(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 2").toString(), "19");
  for (const QString& g : gens) EXPECT_EQ(Generator(g), 1499) << g.toStdString();
  EXPECT_TRUE(HasConstraint("FK_DATA_SERIES_ALH"));
  EXPECT_FALSE(HasConstraint("FK_DATA_SERIES_HARDWARE"));

  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().statementsRun, 0);
}

TEST_F(DbVersion, ErrorTextIsStoredAsItIsCutAt200Characters) {
  const QString message = "l'articolo 907 e' riservato: " + QString(300, 'x');
  Exec(main(), "CREATE EXCEPTION E_ARTICOLO '" + QString(message).replace("'", "''") + "'");
  Exec(main(),
       "CREATE TRIGGER ARTICOLI_RISERVATI FOR ARTICOLI ACTIVE BEFORE INSERT POSITION 5 AS "
       "BEGIN IF (NEW.ID = 907) THEN EXCEPTION E_ARTICOLO; END");

  UpdateDatabaseSchemaUpTo(3);

  const auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3].version, 3);  // the version advances anyway
  EXPECT_EQ(log[3].note, "ERR: Art in Articoli");
  const QString error = log[3].error.toString();
  EXPECT_EQ(error.size(), 200);
  EXPECT_TRUE(error.contains("l'articolo 907 e' riservato: xxx")) << error.toStdString();
  // The statement after the failure still ran.
  EXPECT_EQ(Value("SELECT CODICE FROM ARTICOLI WHERE ID = 908").toString(), "ACC");
  EXPECT_TRUE(Value("SELECT COUNT(*) FROM ARTICOLI WHERE ID = 907").toInt() == 0);
}

// Of two failures in one step the log keeps the later, the one nearest the
// step's end; a success after it does not clear it.
TEST_F(DbVersion, TheLogKeepsTheStepsLastFailure) {
  Exec(main(), "CREATE EXCEPTION E_PRIMO 'primo errore'");
  Exec(main(), "CREATE EXCEPTION E_SECONDO 'secondo errore'");
  Exec(main(),
       "CREATE TRIGGER ARTICOLI_RISERVATI FOR ARTICOLI ACTIVE BEFORE INSERT POSITION 5 AS "
       "BEGIN IF (NEW.ID = 907) THEN EXCEPTION E_PRIMO; IF (NEW.ID = 908) THEN EXCEPTION E_SECONDO; END");

  UpdateDatabaseSchemaUpTo(3);

  const auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3].note, "ERR: ERR: Art in Articoli");
  EXPECT_TRUE(log[3].error.toString().contains("secondo errore")) << log[3].error.toString().toStdString();
  EXPECT_FALSE(log[3].error.toString().contains("primo errore"));
}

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
  ASSERT_EQ(log.size(), 45u);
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
  seed::Add(main(), seed::MainAccount{.id = 100, .code = "100", .name = "100"});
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

TEST_F(DbVersion, NoConnectionNoUpgrade) {
  main().Disconnect();
  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().statementsRun, 0);
}

// ------------------------------------------------------------ triggers

TEST_F(DbVersion, IdentifierTriggersAdvanceTheirGeneratorPastAnExplicitId) {
  UseUpgraded();
  seed::Add(main(), seed::MainAccount{.id = 100, .code = "100", .name = "100"});
  seed::Add(main(), seed::Company{.id = 1, .account = 100, .code = "AZ0001", .name = "Azienda"});

  struct Case {
    QString table, generator;
    std::function<void(const QVariant& id, int n)> insert;
  };
  const std::vector<Case> cases = {
      {"PIANO_FINANZIARIO", "GEN_PIANO_FIN_ID",
       [&](const QVariant& id, int n) {
         Exec(main(),
              "INSERT INTO PIANO_FINANZIARIO (ID, ACCOUNT, DESCRIZIONE, AZIENDA, TIPO_SCADENZA, NUMERO_DOC_INTERNO, "
              "NUMERO_PAGAMENTI_ANNO, DATA_SCADENZA, IMPORTO_RATA) VALUES (?, 100, 'Mutuo', 1, 'DEBITO', ?, 12, "
              "'2026-01-31', 100)",
              {id, QString("PF%1").arg(n)});
       }},
      {"BENZINE", "GEN_BENZINE_ID",
       [&](const QVariant& id, int n) {
         Exec(main(), "INSERT INTO BENZINE (ID, ACCOUNT, AZIENDA, ARTICOLO, ANNO) VALUES (?, 100, 1, 910, ?)",
              {id, 2000 + n});
       }},
      {"DATA_SERIES", "GEN_DATA_SERIES_ID",
       [&](const QVariant& id, int n) {
         Exec(main(), "INSERT INTO DATA_SERIES (ID, ACCOUNT, NOME) VALUES (?, 100, ?)", {id, QString("s%1").arg(n)});
       }},
      {"PIANO_COLTURALE", "GEN_PIANO_COLTURALE_ID",
       [&](const QVariant& id, int n) {
         Exec(main(),
              "INSERT INTO PIANO_COLTURALE (ID, ACCOUNT, CODICE, COD_NAZIONALE_COMUNE, SIGLA_PROV, NOME) "
              "VALUES (?, 100, ?, 'A001', 'SI', 'Vigna')",
              {id, QString("PC%1").arg(n)});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    auto maxId = [&] { return Value("SELECT MAX(ID) FROM " + c.table).toInt(); };
    const QVariant none(QMetaType::fromType<int>());
    c.insert(none, 1);
    EXPECT_EQ(maxId(), 1000);  // the generator starts at 999
    c.insert(5000, 2);
    EXPECT_EQ(Generator(c.generator), 5000);
    c.insert(none, 3);
    EXPECT_EQ(maxId(), 5001);
    c.insert(20, 4);  // an explicit ID below the generator leaves it alone
    EXPECT_EQ(Generator(c.generator), 5001);
    c.insert(0, 5);  // what the client library sends for a null into NOT NULL
    EXPECT_EQ(maxId(), 5002);
  }
}

class DataPointsSummary : public DbVersion {
 protected:
  void SetUp() override {
    DbVersion::SetUp();
    UseUpgraded();
    seed::Add(main(), seed::MainAccount{.id = 100, .code = "100", .name = "100"});
  }
  int NewSeries() {
    static int n = 0;
    ++n;
    Exec(main(), "INSERT INTO DATA_SERIES (ID, ACCOUNT, NOME) VALUES (?, 100, ?)", {n, QString("serie%1").arg(n)});
    return n;
  }
  void Point(int series, const QString& at, double value) {
    Exec(main(), "INSERT INTO DATA_POINTS (ACCOUNT, SERIES, DATE_MIN, \"VALUE\") VALUES (100, ?, ?, ?)",
         {series, QDateTime::fromString(at, "yyyy-MM-dd hh:mm:ss"), value});
  }
  struct Summary {
    QDateTime start;
    double min, avg, max, sum;
    int count;
  };
  // The row of a period that starts at a given time (any start for "L").
  std::optional<Summary> Row(int series, const QString& period, const QString& start = {}) {
    QSqlQuery q(main().db());
    q.prepare(QString("SELECT DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT FROM DATA_SUMMARY "
                      "WHERE ACCOUNT = 100 AND SERIES = ? AND PERIOD = ?") +
              (start.isEmpty() ? "" : " AND DATE_MIN = ?"));
    q.addBindValue(series);
    q.addBindValue(period);
    if (!start.isEmpty()) q.addBindValue(QDateTime::fromString(start, "yyyy-MM-dd hh:mm:ss"));
    if (!q.exec() || !q.next()) return std::nullopt;
    return Summary{q.value(0).toDateTime(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                   q.value(4).toDouble(), q.value(5).toInt()};
  }
  void ExpectRow(int series, const QString& period, const QString& start, double min, double avg, double max,
                 double sum, int count) {
    SCOPED_TRACE((period + " " + start).toStdString());
    const auto r = Row(series, period, start);
    ASSERT_TRUE(r.has_value());
    EXPECT_FLOAT_EQ(r->min, min);
    EXPECT_FLOAT_EQ(r->avg, avg);
    EXPECT_FLOAT_EQ(r->max, max);
    EXPECT_FLOAT_EQ(r->sum, sum);
    EXPECT_EQ(r->count, count);
  }
  int Rows(int series, const QString& period) {
    return Value("SELECT COUNT(*) FROM DATA_SUMMARY WHERE SERIES = ? AND PERIOD = ?", {series, period}).toInt();
  }
};

TEST_F(DataPointsSummary, TwoPointsFillEveryPeriodAndTheLatest) {
  const int s = NewSeries();
  Point(s, "2026-03-17 10:39:00", 10.0);
  Point(s, "2026-03-17 10:37:45", 4.0);  // older, arrives later

  ExpectRow(s, "T", "2026-03-17 10:30:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "H", "2026-03-17 10:00:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "D", "2026-03-17 00:00:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "M", "2026-03-01 00:00:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 4, 7, 10, 14, 2);
  for (const char* p : {"T", "H", "D", "M", "Y", "L"}) EXPECT_EQ(Rows(s, p), 1) << p;
  ExpectRow(s, "L", "2026-03-17 10:39:00", 10, 10, 10, 10, 1);

  // The next ten minutes get their own row; the hour gathers all three.
  Point(s, "2026-03-17 10:41:00", 1.0);
  ExpectRow(s, "T", "2026-03-17 10:30:00", 4, 7, 10, 14, 2);
  ExpectRow(s, "T", "2026-03-17 10:40:00", 1, 1, 1, 1, 1);
  ExpectRow(s, "H", "2026-03-17 10:00:00", 1, 5, 10, 15, 3);
  ExpectRow(s, "L", "2026-03-17 10:41:00", 1, 1, 1, 1, 1);

  // An older point changes its own periods, not the latest.
  Point(s, "2026-03-17 09:05:00", 100.0);
  ExpectRow(s, "H", "2026-03-17 09:00:00", 100, 100, 100, 100, 1);
  ExpectRow(s, "D", "2026-03-17 00:00:00", 1, 28.75, 100, 115, 4);
  EXPECT_EQ(Rows(s, "L"), 1);
  ExpectRow(s, "L", "2026-03-17 10:41:00", 1, 1, 1, 1, 1);

  // A corrected value reaches its summaries and the latest.
  Exec(main(), "UPDATE DATA_POINTS SET \"VALUE\" = 3 WHERE SERIES = ? AND DATE_MIN = '2026-03-17 10:41:00'", {s});
  ExpectRow(s, "T", "2026-03-17 10:40:00", 3, 3, 3, 3, 1);
  ExpectRow(s, "L", "2026-03-17 10:41:00", 3, 3, 3, 3, 1);

  // Another series keeps its own latest row.
  const int other = NewSeries();
  Point(other, "2026-03-18 00:00:00", 7.0);
  EXPECT_EQ(Rows(s, "L"), 1);
  EXPECT_EQ(Rows(other, "L"), 1);
  ExpectRow(other, "L", "2026-03-18 00:00:00", 7, 7, 7, 7, 1);
  ExpectRow(s, "M", "2026-03-01 00:00:00", 3, 29.25, 100, 117, 4);
}

// The month gathers its days and the year its months, a correction included.
TEST_F(DataPointsSummary, YearGathersItsMonthsAndFollowsACorrection) {
  const int s = NewSeries();
  Point(s, "2026-01-31 23:55:00", 2.0);
  Point(s, "2026-02-01 00:05:00", 6.0);
  Point(s, "2026-12-31 12:00:00", 10.0);
  Point(s, "2026-12-01 08:00:00", 1.0);
  ExpectRow(s, "M", "2026-01-01 00:00:00", 2, 2, 2, 2, 1);
  ExpectRow(s, "M", "2026-02-01 00:00:00", 6, 6, 6, 6, 1);
  ExpectRow(s, "M", "2026-12-01 00:00:00", 1, 5.5, 10, 11, 2);
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 1, 4.75, 10, 19, 4);
  Exec(main(), "UPDATE DATA_POINTS SET \"VALUE\" = 14 WHERE SERIES = ? AND DATE_MIN = '2026-01-31 23:55:00'", {s});
  ExpectRow(s, "D", "2026-01-31 00:00:00", 14, 14, 14, 14, 1);
  ExpectRow(s, "M", "2026-01-01 00:00:00", 14, 14, 14, 14, 1);
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 1, 7.75, 14, 31, 4);
  ExpectRow(s, "L", "2026-12-31 12:00:00", 10, 10, 10, 10, 1);
}

TEST_F(DataPointsSummary, PeriodStartsAtTheEdgesOfTheCalendar) {
  struct Case {
    const char *at, *t, *h, *d, *m, *y;
  };
  for (const Case& c : std::vector<Case>{
           {"2024-12-31 23:59:59", "2024-12-31 23:50:00", "2024-12-31 23:00:00", "2024-12-31 00:00:00",
            "2024-12-01 00:00:00", "2024-01-01 00:00:00"},
           {"2024-02-29 00:00:00", "2024-02-29 00:00:00", "2024-02-29 00:00:00", "2024-02-29 00:00:00",
            "2024-02-01 00:00:00", "2024-01-01 00:00:00"},
           {"2025-01-01 00:09:59", "2025-01-01 00:00:00", "2025-01-01 00:00:00", "2025-01-01 00:00:00",
            "2025-01-01 00:00:00", "2025-01-01 00:00:00"},
           {"2026-07-15 13:10:00", "2026-07-15 13:10:00", "2026-07-15 13:00:00", "2026-07-15 00:00:00",
            "2026-07-01 00:00:00", "2026-01-01 00:00:00"},
       }) {
    SCOPED_TRACE(c.at);
    const int s = NewSeries();
    Point(s, c.at, 2.5);
    ExpectRow(s, "T", c.t, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "H", c.h, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "D", c.d, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "M", c.m, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "Y", c.y, 2.5, 2.5, 2.5, 2.5, 1);
    ExpectRow(s, "L", c.at, 2.5, 2.5, 2.5, 2.5, 1);
  }
  // Points on both sides of a year's end stay apart.
  const int s = NewSeries();
  Point(s, "2024-12-31 23:59:59", 1.0);
  Point(s, "2025-01-01 00:00:00", 3.0);
  ExpectRow(s, "Y", "2024-01-01 00:00:00", 1, 1, 1, 1, 1);
  ExpectRow(s, "Y", "2025-01-01 00:00:00", 3, 3, 3, 3, 1);
  ExpectRow(s, "L", "2025-01-01 00:00:00", 3, 3, 3, 3, 1);
}

// A database summed by the earlier trigger keeps its rows through the step,
// and the points that come after it add to them.
TEST_F(DataPointsSummary, StepFortyKeepsTheSummariesAndGoesOnFromThem) {
  main().Disconnect();
  ConnectLocal(main(), CopyTemplate(dir, "main.fdb", "main_39.fdb"));
  UpdateDatabaseSchemaUpTo(39);
  seed::Add(main(), seed::MainAccount{.id = 100, .code = "100", .name = "100"});
  const int s = NewSeries();
  Point(s, "2026-01-31 23:55:00", 2.0);
  Point(s, "2026-02-01 00:05:00", 6.0);
  Point(s, "2026-02-01 00:07:00", 4.0);
  auto summaries = [&] {
    QStringList rows;
    QSqlQuery q(main().db());
    q.exec("SELECT PERIOD, DATE_MIN, VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT FROM DATA_SUMMARY "
           "WHERE ACCOUNT = 100 ORDER BY SERIES, PERIOD, DATE_MIN");
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < 7; ++i) row << q.value(i).toString();
      rows << row.join(' ');
    }
    return rows;
  };
  const QStringList before = summaries();
  ASSERT_EQ(before.size(), 10);  // T, H, D, M on both sides of the month, the year, the latest

  UpdateDatabaseSchema();
  ASSERT_EQ(LastSchemaUpgrade().steps.size(), 5u);
  EXPECT_EQ(LastSchemaUpgrade().steps.front().version, 40);
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
  EXPECT_EQ(summaries(), before);

  Point(s, "2026-02-01 00:09:00", 8.0);
  ExpectRow(s, "T", "2026-02-01 00:00:00", 4, 6, 8, 18, 3);
  ExpectRow(s, "M", "2026-02-01 00:00:00", 4, 6, 8, 18, 3);
  ExpectRow(s, "Y", "2026-01-01 00:00:00", 2, 5, 8, 20, 4);
  ExpectRow(s, "L", "2026-02-01 00:09:00", 8, 8, 8, 8, 1);
}

}  // namespace
