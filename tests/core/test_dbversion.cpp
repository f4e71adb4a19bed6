// Schema upgrade of the main database: the version log, the steps run from
// the version found, the reset through 195 and the error log.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <utility>

#include "DbVersionFixture.h"
#include "SplashScreen.h"

namespace dbversiontest {
namespace {

// ------------------------------------------------------------ a fresh database

TEST_F(DbVersion, FreshDatabaseGetsTheLogEveryStepAndTheRowsOfTheCurrentAccount) {
  // The steps write their reference rows for the current account, so 200 is set before the upgrade
  // runs. Rows seeded below under account 100 are the controls: they show which fills stop at the
  // current account and which reach every account.
  AccountUtente = 200;
  for (int id : {903, 904, 905, 906}) seed::Add(main(), seed::Article{.id = id, .account = 200});
  // Seven sensors, 900 to 906. Sensor 907 is left out on purpose, because the upgrade has to
  // insert it, and the checks below read that whole row back.
  for (int id = 900; id <= 906; ++id) Exec(main(), "INSERT INTO SENSORI (ID, ACCOUNT) VALUES (?, 200)", {id});
  seed::Add(main(), seed::WorkType{.id = 102, .account = 200, .code = "TL102", .name = "TRATTA", .kind = "MECCANICA",
      .tractor = "TRUE"});
  // One supplier in each account: the later count of 2 for NAZIONE = 'Italia' holds only if the
  // fill reaches beyond account 200.
  for (int acc : {100, 200})
    seed::Add(main(), seed::Party{.account = acc, .code = "F1", .name = "Rossi", .kind = "FOR"});
  // Four document types that map to a TIPO_SCADENZA, and DDT, which maps to none and must stay
  // NULL.
  for (const char* tipo : {"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT"})
    Exec(main(), "INSERT INTO SCADENZIARIO (ACCOUNT, TIPO_DOC) VALUES (200, ?)", {tipo});
  // A database of an older version: the hours' writer states columns it lacks.
  Exec(main(),
       "INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, ORE_GIORNO_TOT, COSTO_GG, RETRIBUZIONE_GG) "
       "VALUES (200, 1, '08:30:00', 120.5, 90)");
  // OPERATORI starts at 3 here so that the 1 expected afterwards can only come from the upgrade's
  // fill, not from the seeded value.
  Exec(main(),
       "INSERT INTO LAVORAZIONI (ACCOUNT, ORE_GIORNO_TOT, OPERATORI, PREZZO_HA_GG, PREZZO_ORA_GG) "
       "VALUES (200, '07:45:00', 3, 50, 12.34)");
  // Three near cases for the variety code: an exact name in the current account, the same name in
  // another case, and a name that has a code but sits in another account. The reset test gets 19
  // for BARBERA N. under account 100, so the NULL expected for row 3 here is due to the account
  // and not to an unknown name.
  seed::Add(main(), seed::Variety{.id = 1, .account = 200, .name = "MERLOT N."});
  seed::Add(main(), seed::Variety{.id = 2, .account = 200, .name = "Merlot N."});
  seed::Add(main(), seed::Variety{.id = 3, .account = 100, .name = "BARBERA N."});
  // Without the log table the upgrade has to start from version 0; a template that already held
  // one would make the counts below meaningless.
  ASSERT_FALSE(HasRelation("VERSIONE_DB"));

  UpdateDatabaseSchema();

  const SchemaUpgradeRun& run = LastSchemaUpgrade();
  EXPECT_EQ(run.fromVersion, 0);
  EXPECT_EQ(run.toVersion, 49);
  EXPECT_EQ(run.statementsFailed, 0);
  EXPECT_EQ(run.steps.size(), 49u);

  const auto log = Log();
  // 49 steps give 50 rows, because row 0 records the creation of the log itself. That row is also
  // why log[v] is version v in the loop; after a reset, which leaves no row 0, the index is v - 1.
  // The size is asserted, not just expected, since the loop indexes up to 49.
  ASSERT_EQ(log.size(), 50u);
  // Day, month, year, hour and minute, as in "01.01.2020 08:00": 16 characters, which fit the
  // VARCHAR(20) of the DATA column.
  static const QRegularExpression stamp(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d$)");
  for (int v = 0; v <= 49; ++v) {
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
  // A nullptr in the last field means the column must be SQL NULL, not merely an empty string; the
  // loop branches on it at the ABILITA_MAGAZZINO check.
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
  // Of the four seeded articles 903 stays unset, and the inserted rows checked above are unset
  // too, so the three flagged ones are 904, 905 and 906.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ARTICOLI WHERE ABILITA_ATR = 'TRUE'").toInt(), 3);
  EXPECT_TRUE(Value("SELECT ABILITA_ATR FROM ARTICOLI WHERE ID = 903").isNull());

  // The position in the list is the sensor's ID less 900: 900 is "temperature" and 907, the
  // inserted one, is "battery". Reordering the list would break the lookup below.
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
  // The seeded work type was named just "TRATTA"; the step finds it and renames it.
  EXPECT_EQ(Value("SELECT NOME FROM TIPOLAVO WHERE ID = 102").toString(), "TRATTA - CONCIMA NO REGISTRO");

  // Fills of the new columns, on every account's rows.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ANACLIFOR WHERE NAZIONE = 'Italia'").toInt(), 2);
  // An empty second value stands for a TIPO_SCADENZA that must be NULL. Note that the credit notes
  // run opposite to their invoices: FATTURA is CREDITO, while NOTA CREDITO is DEBITO.
  for (auto [doc, tipo] : std::vector<std::pair<QString, QString>>{{"FATTURA", "CREDITO"},
                                                                    {"NOTA CREDITO FOR", "CREDITO"},
                                                                    {"FATTURA FOR", "DEBITO"},
                                                                    {"NOTA CREDITO", "DEBITO"},
                                                                    {"DDT", ""}}) {
    const QVariant v = Value("SELECT TIPO_SCADENZA FROM SCADENZIARIO WHERE TIPO_DOC = ?", {doc});
    // Both checks are needed: a NULL read as a string gives "" as well, so the text comparison
    // alone could not tell NULL from an empty value.
    EXPECT_EQ(v.isNull(), tipo.isEmpty()) << doc.toStdString();
    EXPECT_EQ(v.toString(), tipo) << doc.toStdString();
  }
  {
    QSqlQuery q(main().db());
    ASSERT_TRUE(q.exec("SELECT ORE_GIORNO_ALL_TOT_S, ORE_GIORNO_ALL_TOT_DT, COSTO_GG_ALL_TOT, "
                       "RETRIBUZIONE_GG_ALL_TOT, OPERATORI FROM ORE_OPERATORI") &&
                q.next());
    // The seeded '08:30:00' loses its seconds on the way into both new columns.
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
    // The fill replaces the seeded 3 by 1 on this first upgrade. The reset test expects the
    // contrary for an ORE_OPERATORI row that already has its ORE_GIORNO_ALL_TOT_S: there the 3 is
    // kept.
    EXPECT_EQ(q.value(4).toInt(), 1);
  }
  // National variety codes: exact names, current account only.
  EXPECT_EQ(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 1").toString(), "146");
  // "Merlot N." differs from the coded name only in case, so a case-insensitive match in the step
  // would give this row a code.
  EXPECT_TRUE(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 2").isNull());
  EXPECT_TRUE(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 3").isNull());

  // The station series end up keyed by account, place and device.
  QStringList cols;
  // Column names come from Firebird's system tables, which pad them with blanks, hence the TRIM.
  // The comparison below is sensitive to order as well as to names, so a column added at another
  // position fails it.
  QSqlQuery q(main().db());
  ASSERT_TRUE(q.exec("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'DATA_SERIES' "
                     "ORDER BY RDB$FIELD_POSITION"));
  while (q.next()) cols << q.value(0).toString();
  EXPECT_EQ(cols, (QStringList{"ACCOUNT", "ID", "HARDWARE", "NOME", "UDM", "DESCRIZIONE", "LUOGO"}));
  // The two foreign key names are checked together because one takes the place of the other: the
  // key on the device alone must be gone once the key on account, place and device exists.
  EXPECT_TRUE(HasConstraint("FK_DATA_SERIES_ALH"));
  EXPECT_FALSE(HasConstraint("FK_DATA_SERIES_HARDWARE"));
  EXPECT_TRUE(HasConstraint("UNQ_HARDWARE_FAKE"));
  // The home panels find the account's plots, its rented ones, each place's and each variety's, a
  // disciplinare's deliveries, the year's disciplinari and documents and the alerts due by an index; the printed
  // register reads its lines in print order; the hours lists a period by day.
  for (const auto& [index, fields] : {std::pair{"IDX_APPEZZAMENTO_POSSESSO", "ACCOUNT,TIPO_POSSESSO"},
                                      std::pair{"IDX_APPEZZAMENTO_LUOGO", "ACCOUNT,LUOGO"},
                                      std::pair{"IDX_QDC_STAMPA", "ACCOUNT,ANNO,TIPO_COLTURA,DATA,ID"},
                                      std::pair{"IDX_APPEZZAMENTO_VARIETA", "ACCOUNT,VARIETA_COLTURA"},
                                      std::pair{"IDX_RACCOLTA_DISCIPLINARE", "ACCOUNT,DISCIPLINARE"},
                                      std::pair{"IDX_DISCIPLINARE_ANNO", "ACCOUNT,ANNO_DISCIPLINARE"},
                                      std::pair{"IDX_DOCUMENTI_GEST_DATA", "ACCOUNT,DATA_DOC"},
                                      std::pair{"IDX_ALERT_SCADENZA", "ACCOUNT,DATA_SCADENZA"},
                                      std::pair{"IDX_ORE_OPERATORI_GIORNI", "ACCOUNT,DATA"},
                                      std::pair{"IDX_LAVORAZIONI_GIORNI", "ACCOUNT,DATA_ESEC_PREVISTA"},
                                      std::pair{"IDX_EVENTO_GIORNI", "ACCOUNT,DATA_EVENTO"},
                                      std::pair{"IDX_DOCUMENTI_GEST_ORDINE", "ACCOUNT,AZIENDA,TIPO_DOC,DATA_DOC,NUMERO_DOC"},
                                      std::pair{"IDX_TRATTAMENTI_GIORNI", "ACCOUNT,DATA,ID"}})
    EXPECT_EQ(Value("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS"
                    " WHERE RDB$INDEX_NAME = ? ORDER BY RDB$FIELD_POSITION)",
                    {index})
                  .toString(),
              fields);

  // The hours, clockings and register lists read latest day first along these.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_TYPE = 1 AND RDB$INDEX_NAME IN "
                  "('IDX_ORE_OPERATORI_GIORNI', 'IDX_LAVORAZIONI_GIORNI', 'IDX_EVENTO_GIORNI', 'IDX_TRATTAMENTI_GIORNI')")
                .toInt(),
            4);

  // The next start finds the database current and runs nothing.
  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().fromVersion, 49);
  EXPECT_EQ(LastSchemaUpgrade().statementsRun, 0);
  EXPECT_TRUE(LastSchemaUpgrade().steps.empty());
  EXPECT_EQ(Log().size(), 50u);
}

// Stops the upgrade halfway and then starts it again, as happens when a program several versions
// newer opens an old database. The first call leaves rows 0 to 12, the second must run 13 to 49 in
// one go, tell the splash about each step and leave the earlier rows as they were.
TEST_F(DbVersion, DatabaseAtVersion12RunsTheRemainingStepsInOneStart) {
  UpdateDatabaseSchemaUpTo(12);
  auto log = Log();
  ASSERT_EQ(log.size(), 13u);
  EXPECT_EQ(log.back().version, 12);
  EXPECT_FALSE(HasRelation("BENZINE"));
  // Kept to show later that row 12 still has the stamp of its own run and was not written again.
  const QString stamp12 = log.back().data;

  // Each step names itself on the splash as it starts.
  TfrmSplashScreen splash;
  // The upgrade reaches the splash through this global pointer, so it must be set before the call.
  // It is set back to null straight after, because the window is a local of this test and later
  // tests would otherwise write to a destroyed object.
  frmSplashScreen = &splash;
  // Drops whatever was said before, so that the log compared below holds the messages of this one
  // call.
  SplashLog().clear();
  UpdateDatabaseSchema();
  frmSplashScreen = nullptr;
  QStringList said;
  // The count is relative to the version found, not absolute: with 49 as the current version, step
  // 13 reads "(1 di 37)" and step 49 "(37 di 37)".
  for (int v = 13; v <= kCurrentSchemaVersion; ++v)
    said << QString("Aggiornamento archivio: %1 (%2 di %3)").arg(kDescriptions[v]).arg(v - 12).arg(kCurrentSchemaVersion - 12);
  EXPECT_EQ(SplashLog(), said);
  EXPECT_EQ(splash.lbprogress->text(), said.last());
  const SchemaUpgradeRun& run = LastSchemaUpgrade();
  EXPECT_EQ(run.fromVersion, 12);
  EXPECT_EQ(run.toVersion, 49);
  EXPECT_EQ(run.statementsFailed, 0);
  // 49 - 12 = 37. It is an assertion because front() and back() below need a list that is not
  // empty.
  ASSERT_EQ(run.steps.size(), 37u);
  EXPECT_EQ(run.steps.front().version, 13);
  EXPECT_EQ(run.steps.back().version, 49);

  log = Log();
  ASSERT_EQ(log.size(), 50u);
  for (int v = 0; v <= 49; ++v) EXPECT_EQ(log[v].note, kDescriptions[v]) << v;
  EXPECT_EQ(log[12].data, stamp12);
  EXPECT_TRUE(HasRelation("BENZINE"));
  EXPECT_TRUE(HasRelation("PIANO_COLTURALE"));
}

// A log made before the error text had its column gets it, and the steps go on.
TEST_F(DbVersion, OlderLogWithoutTheErrorColumnGetsIt) {
  // The log is built by hand in its older form, with the version, date and note but no column for
  // the error text.
  Exec(main(),
       "CREATE TABLE VERSIONE_DB (VERSIONE INTEGER NOT NULL, DATA VARCHAR(20) NOT NULL, NOTE VARCHAR(80), "
       "CONSTRAINT PK_VERSIONE_DB_VERS PRIMARY KEY (VERSIONE))");
  Exec(main(), "INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (0, '01.01.2020 08:00', 'Appena Creato')");
  // The log row below claims that step 1 is done, so its effect has to be there as well: the
  // upgrade will not run step 1 again, and step 2 sets the column added here.
  Exec(main(), "ALTER TABLE ARTICOLI ADD ABILITA_ATR VARCHAR(8)");
  Exec(main(),
       "INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (1, '01.01.2020 08:00', 'Abilita Atr in ARTICOLI')");

  UpdateDatabaseSchemaUpTo(3);

  const auto log = Log();
  // Rows 0 and 1 were inserted by hand, and steps 2 and 3 added theirs. The old date in row 1
  // shows that the upgrade kept the existing log instead of making a new one.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[1].data, "01.01.2020 08:00");
  EXPECT_EQ(log[2].note, "Set Abilita ATR in Articoli");
  EXPECT_EQ(log[3].note, "Art in Articoli");
  EXPECT_EQ(LastSchemaUpgrade().statementsFailed, 0);
}

// ------------------------------------------------------------ reset and errors

TEST_F(DbVersion, Version195EmptiesTheLogAndRunsEveryStepKeepingUserData) {
  // Starts from a database that already has every step's work in it. Most of the repeated
  // statements therefore fail on objects that exist, which is what the "ERR: " notes below are
  // about.
  UseUpgraded();
  // F1 has a country of its own and F2 has none, so the repeated fill may touch only F2. The two
  // varieties below are paired in the same way, one with a code and one without.
  seed::Add(main(), seed::Party{.account = 100, .code = "F1", .name = "Dupont", .kind = "FOR",
      .more = {{"NAZIONE", "Francia"}}});
  seed::Add(main(), seed::Party{.account = 100, .code = "F2", .name = "Rossi", .kind = "FOR"});
  // The core tests link no hours' writer.
  Exec(main(),
       "INSERT INTO ORE_OPERATORI (ACCOUNT, OPERATORE, ORE_GIORNO_ALL_TOT_S, OPERATORI) VALUES (100, 1, '08:00', 3)");
  const QStringList gens = {"GEN_PIANO_FIN_ID", "GEN_BENZINE_ID", "GEN_DATA_SERIES_ID", "GEN_PIANO_COLTURALE_ID"};
  // GEN_ID with 500 moves each generator on, as if users had added rows since the upgrade. A
  // repeated step that set a generator back to its start would lose these 500 and hand out IDs
  // already in use.
  for (const QString& g : gens) Value("SELECT GEN_ID(" + g + ", 500) FROM RDB$DATABASE");
  seed::Add(main(), seed::Variety{.id = 1, .account = 100, .name = "MERLOT N.",
      .more = {{"CODICE_NAZIONALE", "X1"}}});
  seed::Add(main(), seed::Variety{.id = 2, .account = 100, .name = "BARBERA N."});
  // Row 195 is the request for a reset: the upgrade reports it as the version found, empties the
  // log and runs from step 1, so toVersion ends up lower than fromVersion.
  Exec(main(), "INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (195, '01.01.2026 08:00', 'RESET')");

  UpdateDatabaseSchema();

  const SchemaUpgradeRun& run = LastSchemaUpgrade();
  EXPECT_EQ(run.fromVersion, 195);
  EXPECT_EQ(run.toVersion, 49);
  EXPECT_EQ(run.steps.size(), 49u);
  // A failed statement stops neither its step nor the run: all 49 steps are still reported and
  // logged.
  EXPECT_GT(run.statementsFailed, 40);

  const auto log = Log();
  ASSERT_EQ(log.size(), 49u);  // row 0 and 195 gone with the old log
  for (int v = 1; v <= 49; ++v) {
    SCOPED_TRACE(v);
    EXPECT_EQ(log[v - 1].version, v);
    // The description is compared from its end because each failed statement puts an "ERR: " in
    // front of it.
    EXPECT_TRUE(log[v - 1].note.endsWith(kDescriptions[v])) << log[v - 1].note.toStdString();
    const bool failed = log[v - 1].note.startsWith("ERR: ");
    // The note and the error column must agree: a prefix without a text, or a text without a
    // prefix, fails here.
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
      // The key taken in again, the types there already: nothing fails.
      {45, "Tipi alert di sistema per ogni account"},
      {46, "ERR: ERR: Indici ore e lavorazioni per giorno decrescente"},
      {47, "ERR: Indice EVENTO per giorno decrescente"},
      {48, "ERR: Indice DOCUMENTI_GEST in ordine di elenco"},
      {49, "ERR: Indice TRATTAMENTI per giorno decrescente"},
  };
  // The number of prefixes follows from what a step repeats. Step 3 inserts articles 907 and 908,
  // both there already, so its note has two. Steps that only update rows, such as 2, 11 and 29,
  // succeed again and have none.
  for (const auto& [v, note] : expected) EXPECT_EQ(log[v - 1].note, note) << v;
  // With row 0 gone, log[0] is version 1. Its text names the statement that failed, not only the
  // database's message.
  EXPECT_TRUE(log[0].error.toString().contains("ALTER TABLE ARTICOLI failed")) << log[0].error.toString().toStdString();

  // What users entered since the first run stays; generators never go back.
  EXPECT_EQ(Value("SELECT NAZIONE FROM ANACLIFOR WHERE CODICE = 'F1'").toString(), "Francia");
  EXPECT_EQ(Value("SELECT NAZIONE FROM ANACLIFOR WHERE CODICE = 'F2'").toString(), "Italia");
  EXPECT_EQ(Value("SELECT OPERATORI FROM ORE_OPERATORI").toInt(), 3);
  EXPECT_EQ(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 1").toString(), "X1");
  EXPECT_EQ(Value("SELECT CODICE_NAZIONALE FROM VARIETA_COLTURA WHERE ID = 2").toString(), "19");
  // 1499 is 999 plus the 500 added above, so the repeated steps left the generators where they
  // stood.
  for (const QString& g : gens) EXPECT_EQ(Generator(g), 1499) << g.toStdString();
  EXPECT_TRUE(HasConstraint("FK_DATA_SERIES_ALH"));
  EXPECT_FALSE(HasConstraint("FK_DATA_SERIES_HARDWARE"));

  // Had row 195 outlived the run, this start would reset the log once more; running nothing shows
  // that 49 is now the version found.
  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().statementsRun, 0);
}

// A trigger makes one insert of step 3 fail with a text chosen by the test. The text is longer
// than the error column takes and holds apostrophes, which would end an SQL literal early if it
// were pasted into the log's statement unescaped. The step must still log its version, with the
// text cut, and go on to its next statement.
TEST_F(DbVersion, ErrorTextIsStoredAsItIsCutAt200Characters) {
  const QString message = "l'articolo 907 e' riservato: " + QString(300, 'x');
  // The apostrophes are doubled because the message stands inside an SQL literal here; Firebird
  // stores them single again. replace() changes the string in place, so it works on a copy and
  // leaves the const message alone.
  Exec(main(), "CREATE EXCEPTION E_ARTICOLO '" + QString(message).replace("'", "''") + "'");
  // Only ID 907 is refused, so the insert of 908 in the same step can show that the step goes on.
  Exec(main(),
       "CREATE TRIGGER ARTICOLI_RISERVATI FOR ARTICOLI ACTIVE BEFORE INSERT POSITION 5 AS "
       "BEGIN IF (NEW.ID = 907) THEN EXCEPTION E_ARTICOLO; END");

  UpdateDatabaseSchemaUpTo(3);

  const auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3].version, 3);  // the version advances anyway
  EXPECT_EQ(log[3].note, "ERR: Art in Articoli");
  const QString error = log[3].error.toString();
  // The message alone has 29 + 300 = 329 characters, so a length of exactly 200 proves the cut.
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
  // The trigger refuses both articles of step 3, each with a text of its own, so the log shows
  // which of the two failures it kept.
  Exec(main(),
       "CREATE TRIGGER ARTICOLI_RISERVATI FOR ARTICOLI ACTIVE BEFORE INSERT POSITION 5 AS "
       "BEGIN IF (NEW.ID = 907) THEN EXCEPTION E_PRIMO; IF (NEW.ID = 908) THEN EXCEPTION E_SECONDO; END");

  UpdateDatabaseSchemaUpTo(3);

  const auto log = Log();
  ASSERT_EQ(log.size(), 4u);
  // Both failures are counted in the note although the error column has room for the text of one.
  EXPECT_EQ(log[3].note, "ERR: ERR: Art in Articoli");
  // Step 3 inserts 907 before 908, so the later failure is the one raised for 908.
  EXPECT_TRUE(log[3].error.toString().contains("secondo errore")) << log[3].error.toString().toStdString();
  EXPECT_FALSE(log[3].error.toString().contains("primo errore"));
}

// With the connection closed the upgrade must return without running a statement, and an exception
// leaving the call would fail the test too.
TEST_F(DbVersion, NoConnectionNoUpgrade) {
  main().Disconnect();
  UpdateDatabaseSchema();
  EXPECT_EQ(LastSchemaUpgrade().statementsRun, 0);
}

}  // namespace
}  // namespace dbversiontest
