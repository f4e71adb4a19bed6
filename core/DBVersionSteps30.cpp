// Upgrade steps 30 to 46: plots' and crop plan's fields, national variety
// codes, widened codes, the summaries' trigger by period, indexes, the
// system's alert types of every account.
#include <QHash>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DBVersionSteps.h"
#include "TipoAlertRows.h"

using plat::DbError;
using plat::DbQuery;

namespace schemaup {

namespace {

// The alert types' key, whatever name the schema that made it gave it.
const char* kDropTipoAlertKey = R"(EXECUTE BLOCK AS
DECLARE VARIABLE K VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS
      WHERE RDB$RELATION_NAME = 'TIPO_ALERT' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' INTO :K DO
    EXECUTE STATEMENT 'ALTER TABLE TIPO_ALERT DROP CONSTRAINT "' || K || '"';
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

}  // namespace

std::vector<Step> StepsFrom30() {
  return {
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
    // The registries raise their alerts with the system's type numbers: each
    // account has those types of its own, so the key takes in the account.
    {45,
     "Tipi alert di sistema per ogni account",
     {Script(kDropTipoAlertKey),
      Sql("ALTER TABLE TIPO_ALERT ADD CONSTRAINT PK_TIPO_ALERT PRIMARY KEY (ACCOUNT, ID)"),
      Code([] { tipoalertrows::AddSystemTypes(); })}},
    // The hours lists read a period's rows latest day first: in this order
    // their first row came only once every row of the period was sorted.
    {46,
     "Indici ore e lavorazioni per giorno decrescente",
     {Sql("CREATE DESCENDING INDEX IDX_ORE_OPERATORI_GIORNI ON ORE_OPERATORI (ACCOUNT, DATA)"),
      Sql("CREATE DESCENDING INDEX IDX_LAVORAZIONI_GIORNI ON LAVORAZIONI (ACCOUNT, DATA_ESEC_PREVISTA)")}},
    // The clockings list reads a period latest day first, as the hours do.
    {47, "Indice EVENTO per giorno decrescente",
     {Sql("CREATE DESCENDING INDEX IDX_EVENTO_GIORNI ON EVENTO (ACCOUNT, DATA_EVENTO)")}},
    // The warehouse documents list a period in this order: without it their
    // first line came only once every line of the period was sorted.
    {48, "Indice DOCUMENTI_GEST in ordine di elenco",
     {Sql("CREATE INDEX IDX_DOCUMENTI_GEST_ORDINE ON DOCUMENTI_GEST (ACCOUNT, AZIENDA, TIPO_DOC, DATA_DOC, NUMERO_DOC)")}},
    // The register's lists read the treatments latest first.
    {49, "Indice TRATTAMENTI per giorno decrescente",
     {Sql("CREATE DESCENDING INDEX IDX_TRATTAMENTI_GIORNI ON TRATTAMENTI (ACCOUNT, DATA, ID)")}},
  };
}

}  // namespace schemaup
