#include "DBVersion.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QVariantMap>
#include <exception>
#include <functional>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// ------------------------------------------------------------------ steps

enum class Kind { Plain, Script, Code };

struct Statement {
  Kind kind = Kind::Plain;
  QString sql;
  QVariantMap params;          // :ACCOUNT is always the current account
  std::function<void()> code;  // Kind::Code
};

struct Step {
  int version;
  QString description;
  std::vector<Statement> statements;
};

Statement Sql(const QString& sql, const QVariantMap& params = {}) { return {Kind::Plain, sql, params, {}}; }

// Trigger bodies carry their own terminators and variables: they go through
// the script runner, untouched by parameter parsing.
Statement Script(const QString& sql) { return {Kind::Script, sql, {}, {}}; }

Statement Code(std::function<void()> fn) { return {Kind::Code, {}, {}, std::move(fn)}; }

Statement ForeignKey(const QString& table, const QString& name, const QString& cols, const QString& refTable,
                     const QString& refCols = "ID") {
  return Sql(QString("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) ON UPDATE CASCADE")
                 .arg(table, name, cols, refTable, refCols));
}

Statement CreateGenerator(const QString& gen) { return Sql("CREATE GENERATOR " + gen); }

// Starts a generator at a value, but never moves it back: rerunning the steps
// on a database with rows must not hand out identifiers already in use.
Statement StartGeneratorAt(const QString& gen, int value) {
  return Script(QString("EXECUTE BLOCK AS\n"
                        "DECLARE VARIABLE CUR BIGINT;\n"
                        "BEGIN\n"
                        "  CUR = GEN_ID(%1, 0);\n"
                        "  IF (CUR < %2) THEN\n"
                        "    CUR = GEN_ID(%1, %2 - CUR);\n"
                        "END")
                    .arg(gen)
                    .arg(value));
}

// A missing ID takes the generator's next value; an explicit one above the
// generator moves the generator up to it. The client library sends a null
// bound to a NOT NULL column as 0, so 0 (and a provisional negative ID)
// counts as missing too.
Statement IdentifierTrigger(const QString& name, const QString& table, const QString& gen) {
  return Script(QString("CREATE TRIGGER %1 FOR %2\n"
                        "ACTIVE BEFORE INSERT POSITION 0\n"
                        "AS\n"
                        "DECLARE VARIABLE CUR BIGINT;\n"
                        "BEGIN\n"
                        "  IF (NEW.ID IS NULL OR NEW.ID <= 0) THEN\n"
                        "    NEW.ID = GEN_ID(%3, 1);\n"
                        "  ELSE\n"
                        "  BEGIN\n"
                        "    CUR = GEN_ID(%3, 0);\n"
                        "    IF (CUR < NEW.ID) THEN\n"
                        "      CUR = GEN_ID(%3, NEW.ID - CUR);\n"
                        "  END\n"
                        "END")
                    .arg(name, table, gen));
}

Statement InsertArticle(int id, const QString& codice, const QString& descrizione, const QString& um, double iva,
                        const QString& categoria, const QVariant& magazzino) {
  return Sql("INSERT INTO ARTICOLI (ID, ACCOUNT, CODICE, DESCRIZIONE, UM, PREZZO, COSTO, ALIQUOTA_IVA, CATEGORIA, "
             "GIACENZA_INIZIALE, ABILITA_MAGAZZINO) VALUES (:ID, :ACCOUNT, :CODICE, :DESCRIZIONE, :UM, :ZERO, :ZERO, "
             ":IVA, :CATEGORIA, :ZERO, :MAGAZZINO)",
             {{"ID", id}, {"CODICE", codice}, {"DESCRIZIONE", descrizione}, {"UM", um}, {"ZERO", 0.0}, {"IVA", iva},
              {"CATEGORIA", categoria}, {"MAGAZZINO", magazzino}});
}

Statement SetSensorSeriesName(int id, const QString& name) {
  return Sql("UPDATE SENSORI SET NOME_IN_DATA_SERIES = :NOME WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
             {{"NOME", name}, {"ID", id}});
}

const char* kDataPointsSummaryTrigger = R"(CREATE TRIGGER DATA_POINTS_AIU FOR DATA_POINTS
ACTIVE AFTER INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE P CHAR(1);
DECLARE VARIABLE DAY_START TIMESTAMP;
DECLARE VARIABLE T_START TIMESTAMP;
DECLARE VARIABLE T_END TIMESTAMP;
DECLARE VARIABLE V_MIN DOUBLE PRECISION;
DECLARE VARIABLE V_AVG DOUBLE PRECISION;
DECLARE VARIABLE V_MAX DOUBLE PRECISION;
DECLARE VARIABLE V_SUM DOUBLE PRECISION;
DECLARE VARIABLE V_COUNT INTEGER;
BEGIN
  DAY_START = CAST(CAST(NEW.DATE_MIN AS DATE) AS TIMESTAMP);
  I = 1;
  WHILE (I <= 5) DO
  BEGIN
    P = SUBSTRING('THDMY' FROM I FOR 1);
    IF (P = 'T') THEN
    BEGIN
      T_START = DATEADD(MINUTE, EXTRACT(HOUR FROM NEW.DATE_MIN) * 60
                                + (EXTRACT(MINUTE FROM NEW.DATE_MIN) / 10) * 10, DAY_START);
      T_END = DATEADD(MINUTE, 10, T_START);
    END
    ELSE IF (P = 'H') THEN
    BEGIN
      T_START = DATEADD(HOUR, EXTRACT(HOUR FROM NEW.DATE_MIN), DAY_START);
      T_END = DATEADD(HOUR, 1, T_START);
    END
    ELSE IF (P = 'D') THEN
    BEGIN
      T_START = DAY_START;
      T_END = DATEADD(DAY, 1, T_START);
    END
    ELSE IF (P = 'M') THEN
    BEGIN
      T_START = DATEADD(DAY, 1 - EXTRACT(DAY FROM NEW.DATE_MIN), DAY_START);
      T_END = DATEADD(MONTH, 1, T_START);
    END
    ELSE
    BEGIN
      T_START = DATEADD(DAY, -EXTRACT(YEARDAY FROM NEW.DATE_MIN), DAY_START);
      T_END = DATEADD(YEAR, 1, T_START);
    END

    SELECT MIN("VALUE"), AVG("VALUE"), MAX("VALUE"), SUM("VALUE"), COUNT(*)
      FROM DATA_POINTS
     WHERE ACCOUNT = NEW.ACCOUNT AND SERIES = NEW.SERIES AND DATE_MIN >= :T_START AND DATE_MIN < :T_END
      INTO :V_MIN, :V_AVG, :V_MAX, :V_SUM, :V_COUNT;

    UPDATE OR INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN,
                                       VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT)
    VALUES (NEW.ACCOUNT, NEW.SERIES, :P, :T_START, :V_MIN, :V_AVG, :V_MAX, :V_SUM, :V_COUNT)
    MATCHING (ACCOUNT, SERIES, PERIOD, DATE_MIN);

    I = I + 1;
  END

  SELECT FIRST 1 DATE_MIN, "VALUE"
    FROM DATA_POINTS
   WHERE ACCOUNT = NEW.ACCOUNT AND SERIES = NEW.SERIES
   ORDER BY SERIES DESC, DATE_MIN DESC
    INTO :T_START, :V_MAX;

  UPDATE OR INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN,
                                     VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT)
  VALUES (NEW.ACCOUNT, NEW.SERIES, 'L', :T_START, :V_MAX, :V_MAX, :V_MAX, :V_MAX, 1)
  MATCHING (ACCOUNT, SERIES, PERIOD);
END)";

// The same summaries, each period made from the one below it (ten minutes
// from the points, the hour from its ten-minute rows, up to the year from its
// months): a point costs the same at the end of the year as at its start.
// ACCOUNT + 0 on the points: with the account's own index the engine also
// gathered every point of the account at each insert.
const char* kDataPointsRollupTrigger = R"(CREATE OR ALTER TRIGGER DATA_POINTS_AIU FOR DATA_POINTS
ACTIVE AFTER INSERT OR UPDATE POSITION 0
AS
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE P CHAR(1);
DECLARE VARIABLE BELOW CHAR(1);
DECLARE VARIABLE DAY_START TIMESTAMP;
DECLARE VARIABLE T_START TIMESTAMP;
DECLARE VARIABLE T_END TIMESTAMP;
DECLARE VARIABLE V_MIN DOUBLE PRECISION;
DECLARE VARIABLE V_AVG DOUBLE PRECISION;
DECLARE VARIABLE V_MAX DOUBLE PRECISION;
DECLARE VARIABLE V_SUM DOUBLE PRECISION;
DECLARE VARIABLE V_COUNT INTEGER;
BEGIN
  DAY_START = CAST(CAST(NEW.DATE_MIN AS DATE) AS TIMESTAMP);
  I = 1;
  WHILE (I <= 5) DO
  BEGIN
    P = SUBSTRING('THDMY' FROM I FOR 1);
    IF (P = 'T') THEN
    BEGIN
      T_START = DATEADD(MINUTE, EXTRACT(HOUR FROM NEW.DATE_MIN) * 60
                                + (EXTRACT(MINUTE FROM NEW.DATE_MIN) / 10) * 10, DAY_START);
      T_END = DATEADD(MINUTE, 10, T_START);
    END
    ELSE IF (P = 'H') THEN
    BEGIN
      T_START = DATEADD(HOUR, EXTRACT(HOUR FROM NEW.DATE_MIN), DAY_START);
      T_END = DATEADD(HOUR, 1, T_START);
    END
    ELSE IF (P = 'D') THEN
    BEGIN
      T_START = DAY_START;
      T_END = DATEADD(DAY, 1, T_START);
    END
    ELSE IF (P = 'M') THEN
    BEGIN
      T_START = DATEADD(DAY, 1 - EXTRACT(DAY FROM NEW.DATE_MIN), DAY_START);
      T_END = DATEADD(MONTH, 1, T_START);
    END
    ELSE
    BEGIN
      T_START = DATEADD(DAY, -EXTRACT(YEARDAY FROM NEW.DATE_MIN), DAY_START);
      T_END = DATEADD(YEAR, 1, T_START);
    END

    IF (P = 'T') THEN
      SELECT MIN("VALUE"), AVG("VALUE"), MAX("VALUE"), SUM("VALUE"), COUNT(*)
        FROM DATA_POINTS
       WHERE ACCOUNT + 0 = NEW.ACCOUNT AND SERIES = NEW.SERIES AND DATE_MIN >= :T_START AND DATE_MIN < :T_END
        INTO :V_MIN, :V_AVG, :V_MAX, :V_SUM, :V_COUNT;
    ELSE
    BEGIN
      BELOW = SUBSTRING('THDMY' FROM I - 1 FOR 1);
      SELECT MIN(VALUE_MIN), MAX(VALUE_MAX), SUM(CAST(VALUE_SUM AS DOUBLE PRECISION)), SUM(VALUE_COUNT)
        FROM DATA_SUMMARY
       WHERE ACCOUNT = NEW.ACCOUNT AND SERIES = NEW.SERIES AND PERIOD = :BELOW
         AND DATE_MIN >= :T_START AND DATE_MIN < :T_END
        INTO :V_MIN, :V_MAX, :V_SUM, :V_COUNT;
      V_AVG = V_SUM / V_COUNT;
    END

    UPDATE OR INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN,
                                       VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT)
    VALUES (NEW.ACCOUNT, NEW.SERIES, :P, :T_START, :V_MIN, :V_AVG, :V_MAX, :V_SUM, :V_COUNT)
    MATCHING (ACCOUNT, SERIES, PERIOD, DATE_MIN);

    I = I + 1;
  END

  SELECT FIRST 1 DATE_MIN, "VALUE"
    FROM DATA_POINTS
   WHERE ACCOUNT + 0 = NEW.ACCOUNT AND SERIES = NEW.SERIES
   ORDER BY SERIES DESC, DATE_MIN DESC
    INTO :T_START, :V_MAX;

  UPDATE OR INSERT INTO DATA_SUMMARY (ACCOUNT, SERIES, PERIOD, DATE_MIN,
                                     VALUE_MIN, VALUE_AVG, VALUE_MAX, VALUE_SUM, VALUE_COUNT)
  VALUES (NEW.ACCOUNT, NEW.SERIES, 'L', :T_START, :V_MAX, :V_MAX, :V_MAX, :V_MAX, 1)
  MATCHING (ACCOUNT, SERIES, PERIOD);
END)";

// National variety codes from the municipalities database's common list, by
// exact variety name; varieties that have a code already keep it.
void FillNationalVarietyCodes() {
  DbQuery& com = MDBData->SQLGenCM;
  com.Close();
  com.setSQL("SELECT CODICE_VARIETA, NOME_VARIETA FROM VARIETA_COLTURA ORDER BY ID");
  com.Open();
  QHash<QString, QVariant> codes;
  for (com.First(); !com.Eof(); com.Next()) {
    const QString name = com.FieldByName("NOME_VARIETA").asString();
    if (!codes.contains(name)) codes.insert(name, com.FieldByName("CODICE_VARIETA").value());
  }
  com.Close();

  DbQuery& q = MDBData->SQL;
  q.Close();
  accsql::Prepare(q,
                  "SELECT ID, NOME_VARIETA FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT AND CODICE_NAZIONALE IS NULL");
  CustomOpenQuery(q);
  QList<QPair<QVariant, QVariant>> changes;
  for (q.First(); !q.Eof(); q.Next()) {
    const auto it = codes.constFind(q.FieldByName("NOME_VARIETA").asString());
    if (it != codes.constEnd() && !it->isNull()) changes.append({q.FieldByName("ID").value(), *it});
  }
  q.Close();
  if (changes.isEmpty()) return;

  plat::DbTransaction& trs = MDBData->FDTransaction;
  const bool own = !trs.Active();
  if (own) trs.StartTransaction();
  try {
    accsql::Prepare(q, "UPDATE VARIETA_COLTURA SET CODICE_NAZIONALE = :CODICE WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
    for (const auto& [id, code] : changes) {
      q.ParamByName("ID").setValue(id);
      q.ParamByName("CODICE").setValue(code);
      q.ExecSQL();
    }
    if (own) trs.Commit();
  } catch (const DbError&) {
    if (own) trs.Rollback();
    throw;
  }
}

// Every statement as the steps run them. Data fills that accompany a new
// column cover every account's rows (the column is new for all of them) and
// touch only rows still empty, so that running the steps again keeps what
// users have entered since.
const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {1, "Abilita Atr in ARTICOLI", {Sql("ALTER TABLE ARTICOLI ADD ABILITA_ATR VARCHAR(8)")}},
      {2,
       "Set Abilita ATR in Articoli",
       {Sql("UPDATE ARTICOLI SET ABILITA_ATR = :FLAG WHERE ACCOUNT = :ACCOUNT AND ID IN (:A1, :A2, :A3) "
            "AND ABILITA_ATR IS NULL",
            {{"FLAG", "TRUE"}, {"A1", 904}, {"A2", 905}, {"A3", 906}})}},
      {3,
       "Art in Articoli",
       {InsertArticle(907, "ATR", "ATTREZZATURA", "QTA", 22.0, "ATTREZZATURE", {}),
        InsertArticle(908, "ACC", "ACCESSORI", "QTA", 22.0, "ATTREZZATURE", {})}},
      {4,
       "Table PIANO_FINANZIARIO",
       {Sql("CREATE TABLE PIANO_FINANZIARIO (\n"
            "  ACCOUNT INTEGER NOT NULL,\n"
            "  ID INTEGER NOT NULL,\n"
            "  DESCRIZIONE VARCHAR(120) NOT NULL,\n"
            "  AZIENDA INTEGER NOT NULL,\n"
            "  ATTREZZATURA INTEGER,\n"
            "  PODERE INTEGER,\n"
            "  TIPO_SCADENZA VARCHAR(20) NOT NULL,\n"
            "  TIPO_DOC VARCHAR(20),\n"
            "  NUMERO_DOC INTEGER,\n"
            "  NUMERO_DOC_INTERNO VARCHAR(50) NOT NULL,\n"
            "  DATA_DOC DATE,\n"
            "  CLI_FOR INTEGER,\n"
            "  TASSO_INTERESSE_ANNO DOUBLE PRECISION,\n"
            "  DURATA_ANNI INTEGER,\n"
            "  NUMERO_PAGAMENTI_ANNO INTEGER NOT NULL,\n"
            "  PERIODICITA VARCHAR(20),\n"
            "  DES_RATA VARCHAR(60),\n"
            "  DATA_INIZIO_PAGAMENTO DATE,\n"
            "  DATA_SCADENZA DATE NOT NULL,\n"
            "  DATA_PAGAMENTO DATE,\n"
            "  IMPORTO_RATA DOUBLE PRECISION NOT NULL,\n"
            "  NUMERO_RATA VARCHAR(20),\n"
            "  IMPORTO_INIZIALE DOUBLE PRECISION,\n"
            "  RATA_CAPITALE DOUBLE PRECISION,\n"
            "  RATA_INTERESSI DOUBLE PRECISION,\n"
            "  IMPORTO_RESIDUO DOUBLE PRECISION,\n"
            "  CAPITALE_CUMULATIVO DOUBLE PRECISION,\n"
            "  INTERESSE_CUMULATIVO DOUBLE PRECISION,\n"
            "  RATA_FINALE DOUBLE PRECISION,\n"
            "  NOTE VARCHAR(200),\n"
            "  CONSTRAINT PK_PIANO_FIN_ID PRIMARY KEY (ID)\n"
            ")"),
        ForeignKey("PIANO_FINANZIARIO", "FK_PIANO_FIN_AC", "ACCOUNT", "ACCOUNT"),
        ForeignKey("PIANO_FINANZIARIO", "FK_PIANO_FIN_AZ", "AZIENDA", "AZIENDA"),
        ForeignKey("PIANO_FINANZIARIO", "FK_PIANO_FIN_ATR", "ATTREZZATURA", "ATTREZZATURE"),
        ForeignKey("PIANO_FINANZIARIO", "FK_PIANO_FIN_CF", "CLI_FOR", "ANACLIFOR")}},
      {5,
       "Generatore GEN_PIANO_FIN_ID",
       {CreateGenerator("GEN_PIANO_FIN_ID"), StartGeneratorAt("GEN_PIANO_FIN_ID", 999)}},
      {6, "Trigger ID GEN_PIANO_FIN_ID", {IdentifierTrigger("MUTUO_BI", "PIANO_FINANZIARIO", "GEN_PIANO_FIN_ID")}},
      {7,
       "Tipo scadenza in Scadenziario",
       {Sql("ALTER TABLE SCADENZIARIO ADD TIPO_SCADENZA VARCHAR(20)"),
        Sql("UPDATE SCADENZIARIO SET TIPO_SCADENZA = :TIPO WHERE TIPO_DOC IN (:D1, :D2) AND TIPO_SCADENZA IS NULL",
            {{"TIPO", "DEBITO"}, {"D1", "FATTURA FOR"}, {"D2", "NOTA CREDITO"}}),
        Sql("UPDATE SCADENZIARIO SET TIPO_SCADENZA = :TIPO WHERE TIPO_DOC IN (:D1, :D2) AND TIPO_SCADENZA IS NULL",
            {{"TIPO", "CREDITO"}, {"D1", "FATTURA"}, {"D2", "NOTA CREDITO FOR"}})}},
      {8,
       "Tipo Inserimento in PF",
       {Sql("ALTER TABLE PIANO_FINANZIARIO ADD TIPO_INSERIMENTO VARCHAR(24), ADD NUMERO_RATE_TOTALI INTEGER")}},
      {9, "Campi in PF", {Sql("ALTER TABLE PIANO_FINANZIARIO ADD RATA_MAX_IMP DOUBLE PRECISION, ADD DATA_FINE DATE")}},
      {10, "NAZIONE  in  ANACLIFOR", {Sql("ALTER TABLE ANACLIFOR ADD NAZIONE VARCHAR(16)")}},
      {11,
       "Popolo NAZIONE  in  ANACLIFOR",
       {Sql("UPDATE ANACLIFOR SET NAZIONE = :NAZIONE WHERE NAZIONE IS NULL", {{"NAZIONE", "Italia"}})}},
      {12,
       "Gasolio AGRICOLO in Articoli",
       {InsertArticle(910, "GASO_AGR", "GASOLIO AGRICOLO", "LT", 10.0, "BENZINE AGEVOLATE", "TRUE"),
        InsertArticle(911, "GASO_AGR_SR", "GASOLIO AGR. SERRE", "LT", 10.0, "BENZINE AGEVOLATE", "TRUE"),
        InsertArticle(912, "BENZ_AGR", "BENZINA AGRICOLA", "LT", 10.0, "BENZINE AGEVOLATE", "TRUE")}},
      {13,
       "Table BENZINE",
       {Sql("CREATE TABLE BENZINE (\n"
            "  ID INTEGER NOT NULL,\n"
            "  ACCOUNT INTEGER NOT NULL,\n"
            "  AZIENDA INTEGER NOT NULL,\n"
            "  ARTICOLO INTEGER NOT NULL,\n"
            "  UM VARCHAR(8),\n"
            "  QTA_ASSEGNATA DECIMAL(8,2),\n"
            "  ANNO INTEGER NOT NULL,\n"
            "  NUMERO_DOC VARCHAR(16),\n"
            "  DATA_DOC DATE,\n"
            "  NOTE VARCHAR(256),\n"
            "  CONSTRAINT PK_BENZINE PRIMARY KEY (ID)\n"
            ")"),
        ForeignKey("BENZINE", "FK_BENZINE_AC", "ACCOUNT", "ACCOUNT"),
        ForeignKey("BENZINE", "FK_BENZINE_AZ", "AZIENDA", "AZIENDA"),
        ForeignKey("BENZINE", "FK_BENZINE_ART", "ARTICOLO", "ARTICOLI"),
        Sql("ALTER TABLE BENZINE ADD CONSTRAINT UNQ_BENZINE_AN_ART_AZ UNIQUE (ACCOUNT, AZIENDA, ARTICOLO, ANNO)"),
        CreateGenerator("GEN_BENZINE_ID"), StartGeneratorAt("GEN_BENZINE_ID", 999),
        IdentifierTrigger("BENZINE_BI", "BENZINE", "GEN_BENZINE_ID")}},
      {14, "Vedi su APP", {Sql("ALTER TABLE ARTICOLI ADD VEDI_SU_APP VARCHAR(8)")}},
      {15,
       "Campi su HDW",
       {Sql("ALTER TABLE HARDWARE ADD CONNESSIONE VARCHAR(24), ADD SN_STAZIONE VARCHAR(24), "
            "ADD SN_BRIDGE VARCHAR(24), ADD SN_TLC VARCHAR(24), ADD UID VARCHAR(64), ADD DEV_EUI VARCHAR(64), "
            "ADD APP_EUI VARCHAR(64), ADD APP_KEY VARCHAR(64), ADD WEBCAM VARCHAR(8), "
            "ADD RIAVVIO_REMOTO VARCHAR(8), ADD DATA_INSTALLAZIONE DATE")}},
      {16, "Vedi su APP", {Sql("ALTER TABLE HARDWARE ALTER CODICE TYPE VARCHAR(32)")}},
      {17, "Campi su HDW2", {Sql("ALTER TABLE HARDWARE ADD FILE_METEO VARCHAR(128), ADD FILE_IMG VARCHAR(128)")}},
      {18,
       "TABLE DATA_SERIES",
       {Sql("CREATE TABLE DATA_SERIES (\n"
            "  ACCOUNT INTEGER NOT NULL,\n"
            "  ID INTEGER NOT NULL,\n"
            "  NOME VARCHAR(128) NOT NULL,\n"
            "  UDM VARCHAR(8),\n"
            "  DESCRIZIONE VARCHAR(128),\n"
            "  CONSTRAINT PK_DATA_SERIES PRIMARY KEY (ID),\n"
            "  CONSTRAINT UNQ_DATA_SERIES_FAKE UNIQUE (ACCOUNT, ID)\n"
            ")"),
        ForeignKey("DATA_SERIES", "FK_DATA_SERIES_ACCOUNT", "ACCOUNT", "ACCOUNT"),
        CreateGenerator("GEN_DATA_SERIES_ID"), StartGeneratorAt("GEN_DATA_SERIES_ID", 999),
        IdentifierTrigger("DATA_SERIES_BI", "DATA_SERIES", "GEN_DATA_SERIES_ID")}},
      {19,
       "TABLE DATA_POINTS",
       {Sql("CREATE TABLE DATA_POINTS (\n"
            "  ACCOUNT INTEGER NOT NULL,\n"
            "  SERIES INTEGER NOT NULL,\n"
            "  DATE_MIN TIMESTAMP NOT NULL,\n"
            "  \"VALUE\" FLOAT NOT NULL,\n"
            "  CONSTRAINT PK_DATA_POINTS PRIMARY KEY (SERIES, DATE_MIN)\n"
            ")"),
        ForeignKey("DATA_POINTS", "FK_DATA_POINTS_ACCOUNT", "ACCOUNT", "ACCOUNT"),
        ForeignKey("DATA_POINTS", "FK_DATA_POINTS_SERIES", "SERIES", "DATA_SERIES")}},
      {20,
       "TABLE DATA_SUMMARY",
       {Sql("CREATE TABLE DATA_SUMMARY (\n"
            "  ACCOUNT INTEGER NOT NULL,\n"
            "  SERIES INTEGER NOT NULL,\n"
            "  PERIOD CHAR(1) NOT NULL,\n"
            "  DATE_MIN TIMESTAMP NOT NULL,\n"
            "  VALUE_MIN FLOAT NOT NULL,\n"
            "  VALUE_AVG FLOAT NOT NULL,\n"
            "  VALUE_MAX FLOAT NOT NULL,\n"
            "  VALUE_SUM FLOAT NOT NULL,\n"
            "  VALUE_COUNT INTEGER NOT NULL,\n"
            "  CONSTRAINT PK_DATA_SUMMARY PRIMARY KEY (SERIES, PERIOD, DATE_MIN),\n"
            "  CONSTRAINT UNQ_DATA_SUMMARY_FAKE UNIQUE (ACCOUNT, SERIES, PERIOD, DATE_MIN)\n"
            ")"),
        ForeignKey("DATA_SUMMARY", "FK_DATA_SUMMARY_ACCOUNT", "ACCOUNT", "ACCOUNT"),
        ForeignKey("DATA_SUMMARY", "FK_DATA_SUMMARY_SERIES", "SERIES", "DATA_SERIES")}},
      // The descending index lets the trigger find a series' latest point
      // without reading the whole series at every insert.
      {21,
       "Trigger DATA_POINTS_AIU ",
       {Sql("CREATE DESCENDING INDEX IDX_DATA_POINTS_LATEST ON DATA_POINTS (SERIES, DATE_MIN)"),
        Script(kDataPointsSummaryTrigger)}},
      {22,
       "COSE 19",
       {Sql("ALTER TABLE DATA_SERIES ADD CONSTRAINT UNQ_DATA_SERIES_NOME UNIQUE (NOME)"),
        Sql("ALTER TABLE DATA_SERIES ADD HARDWARE INTEGER"),
        Sql("ALTER TABLE DATA_SERIES ALTER ACCOUNT POSITION 1, ALTER ID POSITION 2, ALTER HARDWARE POSITION 3, "
            "ALTER NOME POSITION 4, ALTER UDM POSITION 5, ALTER DESCRIZIONE POSITION 6"),
        ForeignKey("DATA_SERIES", "FK_DATA_SERIES_HARDWARE", "HARDWARE", "HARDWARE")}},
      {23,
       "Sensori NOME_IN_DATA_SERIES",
       {Sql("ALTER TABLE SENSORI ADD NOME_IN_DATA_SERIES VARCHAR(24)"), SetSensorSeriesName(900, "temperature"),
        SetSensorSeriesName(901, "humidity"), SetSensorSeriesName(902, "rain"), SetSensorSeriesName(903, "windspeed"),
        SetSensorSeriesName(904, "wetness"), SetSensorSeriesName(905, "soilmoisture"),
        SetSensorSeriesName(906, "soiltemperature"),
        Sql("INSERT INTO SENSORI (ID, ACCOUNT, NOME, UM, MIN_VALUE_ALERT, ATTUALE_O_AVG, N_AVVISI_GG_ALERT, "
            "DA_GG_MESE, A_GG_MESE, SEND_CALL, ATTIVO, NOME_IN_DATA_SERIES) VALUES (:ID, :ACCOUNT, :NOME, :UM, "
            ":MIN_ALERT, :ATTUALE, :AVVISI, :DA, :A, :CALL, :ATTIVO, :SERIE)",
            {{"ID", 907}, {"NOME", "BATTERIA"}, {"UM", "%"}, {"MIN_ALERT", 10.0}, {"ATTUALE", "CORRENTE"},
             {"AVVISI", 1}, {"DA", "01/01"}, {"A", "31/12"}, {"CALL", "FALSE"}, {"ATTIVO", "TRUE"},
             {"SERIE", "battery"}})}},
      {24,
       "Serie dati per luogo e hardware",
       {Sql("ALTER TABLE HARDWARE ADD CONSTRAINT UNQ_HARDWARE_FAKE UNIQUE (ACCOUNT, LUOGO, ID)"),
        Sql("ALTER TABLE DATA_SERIES ADD LUOGO INTEGER"),
        ForeignKey("DATA_SERIES", "FK_DATA_SERIES_ALH", "ACCOUNT, LUOGO, HARDWARE", "HARDWARE", "ACCOUNT, LUOGO, ID"),
        Sql("ALTER TABLE DATA_SERIES DROP CONSTRAINT FK_DATA_SERIES_HARDWARE")}},
      {25, "Data Dismissione su LUOGO", {Sql("ALTER TABLE LUOGO ADD DATA_DISMISSIONE DATE")}},
      {26,
       "Campi in LAVORAZIONI",
       {Sql("ALTER TABLE LAVORAZIONI ADD ORE_GIORNO_ALL_TOT_S VARCHAR(16), ADD ORE_GIORNO_ALL_TOT_DT VARCHAR(32), "
            "ADD PREZZO_HA_GG_ALL_TOT DECIMAL(8,2), ADD PREZZO_ORA_GG_ALL_TOT DECIMAL(8,2)")}},
      {27,
       "Campi in ORE_OPERATORI",
       {Sql("ALTER TABLE ORE_OPERATORI ADD ORE_GIORNO_ALL_TOT_S VARCHAR(16), ADD ORE_GIORNO_ALL_TOT_DT VARCHAR(32), "
            "ADD COSTO_GG_ALL_TOT DECIMAL(8,2), ADD RETRIBUZIONE_GG_ALL_TOT DECIMAL(8,2), ADD OPERATORI INTEGER"),
        Sql("UPDATE ORE_OPERATORI SET OPERATORI = :N WHERE OPERATORI IS NULL", {{"N", 1}})}},
      {28,
       "Fill campi in ORE_OPERATORI e lavo",
       {Sql("UPDATE ORE_OPERATORI SET\n"
            "  ORE_GIORNO_ALL_TOT_S = SUBSTRING(CAST(ORE_GIORNO_TOT AS VARCHAR(13)) FROM 1 FOR 5),\n"
            "  ORE_GIORNO_ALL_TOT_DT = SUBSTRING(CAST(ORE_GIORNO_TOT AS VARCHAR(13)) FROM 1 FOR 5),\n"
            "  COSTO_GG_ALL_TOT = COSTO_GG,\n"
            "  RETRIBUZIONE_GG_ALL_TOT = RETRIBUZIONE_GG,\n"
            "  OPERATORI = :N\n"
            "WHERE ORE_GIORNO_ALL_TOT_S IS NULL",
            {{"N", 1}}),
        Sql("UPDATE LAVORAZIONI SET\n"
            "  ORE_GIORNO_ALL_TOT_S = SUBSTRING(CAST(ORE_GIORNO_TOT AS VARCHAR(13)) FROM 1 FOR 5),\n"
            "  ORE_GIORNO_ALL_TOT_DT = SUBSTRING(CAST(ORE_GIORNO_TOT AS VARCHAR(13)) FROM 1 FOR 5),\n"
            "  PREZZO_HA_GG_ALL_TOT = PREZZO_HA_GG,\n"
            "  PREZZO_ORA_GG_ALL_TOT = PREZZO_ORA_GG,\n"
            "  OPERATORI = :N\n"
            "WHERE ORE_GIORNO_ALL_TOT_S IS NULL",
            {{"N", 1}})}},
      {29,
       "Tratta Concima No registro",
       {Sql("UPDATE TIPOLAVO SET NOME = :NOME WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
            {{"NOME", "TRATTA - CONCIMA NO REGISTRO"}, {"ID", 102}})}},
      {30,
       "Campi in appezzamenti",
       {Sql("ALTER TABLE APPEZZAMENTO ADD COLORE_APZ VARCHAR(20), ADD METRI_CUBI_ORA DECIMAL(5,2)")}},
      {31,
       "tabella PIANO_COLTURALE",
       {Sql("CREATE TABLE PIANO_COLTURALE (\n"
            "  ACCOUNT INTEGER NOT NULL,\n"
            "  ID INTEGER NOT NULL,\n"
            "  CODICE VARCHAR(64) NOT NULL,\n"
            "  RAGGRUPPAMENTO VARCHAR(64),\n"
            "  CODICE_FISCALE VARCHAR(16),\n"
            "  COD_NAZIONALE_COMUNE VARCHAR(8) NOT NULL,\n"
            "  NOME_COMUNE VARCHAR(64),\n"
            "  SIGLA_PROV VARCHAR(2) NOT NULL,\n"
            "  NOME VARCHAR(128) NOT NULL,\n"
            "  AZIENDA INTEGER,\n"
            "  LUOGO INTEGER,\n"
            "  PODERE INTEGER,\n"
            "  APPEZZAMENTO INTEGER,\n"
            "  COD_ISTAT INTEGER,\n"
            "  REF_AGGIORNAMENTO_SOFT VARCHAR(32),\n"
            "  PROGRESSIVO_UNITA_VITATE INTEGER,\n"
            "  CODICE_VARIAZIONE_UV INTEGER,\n"
            "  SEZIONE VARCHAR(2),\n"
            "  FOGLIO INTEGER,\n"
            "  PARTICELLA VARCHAR(8),\n"
            "  SUB VARCHAR(8),\n"
            "  SUPERFICIE_CATASTALE DECIMAL(8,2),\n"
            "  CONDUZIONE INTEGER,\n"
            "  SESTO_IMPIANTO VARCHAR(16),\n"
            "  DISTANZA_VITI DECIMAL(3,2),\n"
            "  DISTANZA_FILARI DECIMAL(3,2),\n"
            "  CEPPI INTEGER,\n"
            "  ANNO_IMPIANTO INTEGER,\n"
            "  DATA_IMPIANTO DATE,\n"
            "  FORMA_ALLEVAMENTO INTEGER,\n"
            "  IRRIGAZIONE INTEGER,\n"
            "  SPECIALIZZAZIONE INTEGER,\n"
            "  DESTINAZIONE_PRODUTTIVA INTEGER,\n"
            "  SUPERFICIE_VITATA DECIMAL(8,2),\n"
            "  TIPO_COLTURA INTEGER,\n"
            "  VARIETA_COLTURA INTEGER,\n"
            "  ID_NAZIONALE_COLTURA INTEGER,\n"
            "  VARIETA_NAZIONALE_COLTURA INTEGER,\n"
            "  RISTRUTTURAZIONE VARCHAR(8),\n"
            "  RISERVE VARCHAR(8),\n"
            "  ATTIVO VARCHAR(8)\n"
            ")"),
        Sql("ALTER TABLE PIANO_COLTURALE ADD CONSTRAINT PK_PIANO_COLTURALE_ID PRIMARY KEY (CODICE)"),
        ForeignKey("PIANO_COLTURALE", "FK_PIANO_COLTURALE_ACCOUNT", "ACCOUNT", "ACCOUNT"),
        ForeignKey("PIANO_COLTURALE", "FK_PIANO_COLTURALE_AZIENDA", "AZIENDA", "AZIENDA"),
        ForeignKey("PIANO_COLTURALE", "FK_PIANO_COLTURALE_LUOGO", "LUOGO", "LUOGO"),
        ForeignKey("PIANO_COLTURALE", "FK_PIANO_COLTURALE_PODERE", "PODERE", "PODERE"),
        CreateGenerator("GEN_PIANO_COLTURALE_ID"), StartGeneratorAt("GEN_PIANO_COLTURALE_ID", 999),
        IdentifierTrigger("PIANO_COLTURALE_BI", "PIANO_COLTURALE", "GEN_PIANO_COLTURALE_ID")}},
      {32,
       "Codice Varietà in Varietà coltura",
       {Sql("ALTER TABLE VARIETA_COLTURA ADD CODICE_NAZIONALE VARCHAR(8)"), Code(FillNationalVarietyCodes)}},
      {33, "Raggruppamento in Appezzamento", {Sql("ALTER TABLE APPEZZAMENTO ADD RAGGRUPPAMENTO_PC VARCHAR(64)")}},
      // DECIMAL(3,2) declared spacings below 10: rows 10.50 m apart or a
      // layout in centimetres (200x90) did not fit what the column said.
      {34,
       "Distanze viti e filari in PIANO_COLTURALE",
       {Sql("ALTER TABLE PIANO_COLTURALE ALTER DISTANZA_VITI TYPE DECIMAL(8,2), "
            "ALTER DISTANZA_FILARI TYPE DECIMAL(8,2)")}},
      // Group codes "company.place.yy.mm" with five-digit ids did not fit 16.
      {35,
       "Raggruppamenti lavorazioni a 24 caratteri",
       {Sql("ALTER TABLE LAVORAZIONI ALTER RAGGRUPPAMENTO TYPE VARCHAR(24)"),
        Sql("ALTER TABLE ORE_OPERATORI ALTER LAVO_RAGGRUPPAMENTO TYPE VARCHAR(24)")}},
      // The clockings list joins each user's clockings of the period.
      {36, "Indice EVENTO per utente", {Sql("CREATE INDEX IDX_EVENTO_UTENTE ON EVENTO (ACCOUNT, UTENTE, DATA_EVENTO)")}},
      {37, "Trigger DATA_POINTS_AIU per periodi", {Script(kDataPointsRollupTrigger)}},
      // The home panels read the account's plots, the rented ones alone for the rents.
      {38,
       "Indice APPEZZAMENTO per possesso",
       {Sql("CREATE INDEX IDX_APPEZZAMENTO_POSSESSO ON APPEZZAMENTO (ACCOUNT, TIPO_POSSESSO)")}},
      // The area panel sums each place's plots without sorting the account's plots.
      {39, "Indice APPEZZAMENTO per luogo", {Sql("CREATE INDEX IDX_APPEZZAMENTO_LUOGO ON APPEZZAMENTO (ACCOUNT, LUOGO)")}},
      // Databases past 37 still read the points through the account's index.
      {40, "Trigger DATA_POINTS_AIU per serie", {Script(kDataPointsRollupTrigger)}},
      // The printed register reads its lines in print order without sorting
      // them: a line is some twenty kilobytes wide.
      {41, "Indice QDC in ordine di stampa", {Sql("CREATE INDEX IDX_QDC_STAMPA ON QDC (ACCOUNT, ANNO, TIPO_COLTURA, DATA, ID)")}},
      // A work's products are deleted with it by its group code. Hours typed in
      // the office all carried "L000001", the code the work editor gives the
      // account's first done work: they belong to no work and now say so.
      {42,
       "Raggruppamento in LAVO_PRODOTTI, ore senza lavorazione",
       {Sql("ALTER TABLE LAVO_PRODOTTI ADD LAVO_RAGGRUPPAMENTO VARCHAR(24)"),
        Sql("ALTER TABLE MOVI_PRODOTTI ALTER RAGGRUPPA_DOC TYPE VARCHAR(24)"),
        Sql("UPDATE ORE_OPERATORI SET LAVO_RAGGRUPPAMENTO = :NESSUNO WHERE LAVO_RAGGRUPPAMENTO = :UFFICIO",
            {{"NESSUNO", QString("")}, {"UFFICIO", "L000001"}})}},
      // The balance and harvest panels sum each disciplinare's plots and
      // deliveries, and the year's equipment costs, without reading the
      // account's every plot, delivery and document once per disciplinare.
      {43,
       "Indici per il cruscotto",
       {Sql("CREATE INDEX IDX_APPEZZAMENTO_VARIETA ON APPEZZAMENTO (ACCOUNT, VARIETA_COLTURA)"),
        Sql("CREATE INDEX IDX_RACCOLTA_DISCIPLINARE ON RACCOLTA (ACCOUNT, DISCIPLINARE)"),
        Sql("CREATE INDEX IDX_DISCIPLINARE_ANNO ON DISCIPLINARE (ACCOUNT, ANNO_DISCIPLINARE)"),
        Sql("CREATE INDEX IDX_DOCUMENTI_GEST_DATA ON DOCUMENTI_GEST (ACCOUNT, DATA_DOC)")}},
      // The deadlines panel reads the account's alerts due by a date, not all of them.
      {44, "Indice ALERT per scadenza", {Sql("CREATE INDEX IDX_ALERT_SCADENZA ON ALERT (ACCOUNT, DATA_SCADENZA)")}},
  };
  return steps;
}

// ------------------------------------------------------------------ runner

constexpr int kNoteWidth = 80;
constexpr int kErrorWidth = 200;

SchemaUpgradeRun g_lastRun;

QString Now() { return QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm"); }

class Upgrader {
 public:
  void Run(int lastVersion);

 private:
  int ReadVersion();
  void CreateLog();
  void EnsureErrorColumn();
  void ExecPlain(const QString& sql, const QVariantMap& params = {});
  void CommitMain();
  bool UpdateVersion();
  void WriteLog();

  const Statement* statement_ = nullptr;
  bool log_ = false;
  QString description_;
  QString errorText_;
  int version_ = 0;
  SchemaUpgradeRun::Step* stepRun_ = nullptr;
};

void Upgrader::ExecPlain(const QString& sql, const QVariantMap& params) {
  // Without values to bind (the DDL) the statement goes straight to the
  // connection: the data set's row count means nothing for it.
  if (params.isEmpty() && !sql.contains(':')) {
    QString err;
    if (!MDBData->fdScript.ExecuteStatement(sql, &err)) throw DbError(err);
    return;
  }
  DbQuery& q = MDBData->SQL;
  q.Close();
  if (accsql::NamesAccount(sql)) {
    accsql::Prepare(q, sql, params);
  } else {
    q.setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  }
  q.ExecSQL();
}

// Statements run in their own automatic transaction; the main transaction is
// committed only when a caller left it open.
void Upgrader::CommitMain() {
  if (MDBData->FDTransaction.Active()) MDBData->FDTransaction.Commit();
}

int Upgrader::ReadVersion() {
  DbQuery& q = MDBData->SQL;
  try {
    q.Close();
    q.setSQL("SELECT MAX(VERSIONE) FROM VERSIONE_DB");
    q.Open();
    const int v = q.IsEmpty() || q.Fields(0).isNull() ? 0 : q.Fields(0).asInteger();
    q.Close();
    return v;
  } catch (const DbError&) {
    q.Close();
    CreateLog();
    return 0;
  }
}

void Upgrader::CreateLog() {
  try {
    ExecPlain("CREATE TABLE VERSIONE_DB (\n"
              "  VERSIONE INTEGER NOT NULL,\n"
              "  DATA VARCHAR(20) NOT NULL,\n"
              "  NOTE VARCHAR(80),\n"
              "  ERRORE VARCHAR(200),\n"
              "  CONSTRAINT PK_VERSIONE_DB_VERS PRIMARY KEY (VERSIONE)\n"
              ")");
    CommitMain();
    ExecPlain("INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE) VALUES (:VERSIONE, :DATA, :NOTE)",
              {{"VERSIONE", 0}, {"DATA", Now()}, {"NOTE", "Appena Creato"}});
    CommitMain();
  } catch (const DbError&) {
  }
}

// Logs made before the error text had its own column get it now.
void Upgrader::EnsureErrorColumn() {
  try {
    DbQuery& q = MDBData->SQL;
    q.Close();
    q.setSQL("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :C");
    q.ParamByName("T").setValue("VERSIONE_DB");
    q.ParamByName("C").setValue("ERRORE");
    q.Open();
    const bool present = q.Fields(0).asInteger() > 0;
    q.Close();
    if (!present) {
      ExecPlain("ALTER TABLE VERSIONE_DB ADD ERRORE VARCHAR(200)");
      CommitMain();
    }
  } catch (const DbError&) {
  }
}

bool Upgrader::UpdateVersion() {
  bool ok = true;
  QElapsedTimer t;
  t.start();
  try {
    switch (statement_->kind) {
      case Kind::Plain:
        ExecPlain(statement_->sql, statement_->params);
        break;
      case Kind::Script: {
        QString err;
        if (!MDBData->fdScript.ExecuteStatement(statement_->sql, &err)) throw DbError(err);
        break;
      }
      case Kind::Code:
        statement_->code();
        break;
    }
    CommitMain();
  } catch (const std::exception& e) {
    description_ = "ERR: " + description_;
    // Each failure replaces the one before; a later success keeps it, so a
    // step marked "ERR: " always says why.
    const auto* dbe = dynamic_cast<const DbError*>(&e);
    errorText_ = (dbe ? dbe->text() : QString::fromUtf8(e.what())).left(kErrorWidth);
    ok = false;
  }
  const qint64 done = t.nsecsElapsed();
  ++g_lastRun.statementsRun;
  ++stepRun_->statements;
  if (!ok) {
    ++g_lastRun.statementsFailed;
    ++stepRun_->failed;
  }
  const QString head = statement_->kind == Kind::Code ? QString("(codice)") : statement_->sql.simplified().left(64);
  stepRun_->detail.push_back({head, done, ok});
  if (log_) {
    WriteLog();
    stepRun_->logNsecs = t.nsecsElapsed() - done;
  }
  stepRun_->nsecs += t.nsecsElapsed();
  return ok;
}

void Upgrader::WriteLog() {
  try {
    ExecPlain("INSERT INTO VERSIONE_DB (VERSIONE, DATA, NOTE, ERRORE) VALUES (:VERSIONE, :DATA, :NOTE, :ERRORE)",
              {{"VERSIONE", version_},
               {"DATA", Now()},
               {"NOTE", description_.left(kNoteWidth)},
               {"ERRORE", errorText_.isEmpty() ? QVariant() : QVariant(errorText_)}});
    CommitMain();
  } catch (const DbError&) {
    // The version still advances in this run; a log that could not be
    // written makes the next start try the step again.
  }
}

void Upgrader::Run(int lastVersion) {
  g_lastRun = SchemaUpgradeRun{};
  if (!MDBData || !MDBData->FDConnection.Connected()) return;
  QElapsedTimer total;
  total.start();

  version_ = ReadVersion();
  g_lastRun.fromVersion = version_;

  if (version_ == kSchemaResetVersion) {
    version_ = 0;
    try {
      ExecPlain("delete FROM VERSIONE_DB a");
      CommitMain();
    } catch (const DbError&) {
    }
    ++g_lastRun.statementsRun;
  }

  const std::vector<Step>& steps = Steps();
  if (version_ < lastVersion && version_ < steps.back().version) EnsureErrorColumn();

  for (const Step& step : steps) {
    if (step.version > lastVersion) break;
    if (version_ >= step.version) continue;
    version_ = step.version;
    description_ = step.description;
    errorText_.clear();
    g_lastRun.steps.push_back({step.version, step.description, 0, 0, 0, 0, {}});
    stepRun_ = &g_lastRun.steps.back();
    for (size_t i = 0; i < step.statements.size(); ++i) {
      statement_ = &step.statements[i];
      log_ = i + 1 == step.statements.size();
      UpdateVersion();
    }
  }
  statement_ = nullptr;
  stepRun_ = nullptr;
  g_lastRun.toVersion = version_;
  g_lastRun.nsecs = total.nsecsElapsed();
}

}  // namespace

void UpdateDatabaseSchema() { UpdateDatabaseSchemaUpTo(kCurrentSchemaVersion); }

void UpdateDatabaseSchemaUpTo(int lastVersion) {
  Upgrader u;
  u.Run(lastVersion);
  MDBData->FDConnection.clearColumnCache();
}

const SchemaUpgradeRun& LastSchemaUpgrade() { return g_lastRun; }
