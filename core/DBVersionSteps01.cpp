// Upgrade steps 1 to 17: articles, the loans plan, the due dates' kind, fuels
// allowances, customers' country and the hardware's fields.
#include "DBVersionSteps.h"

namespace schemaup {

namespace {

// Builds the insert of one article under a fixed ID, as steps 3 and 12 need it. ABILITA_ATR is not
// among the columns it writes, so the rows of step 3 do not get the flag that step 2 gives to 904,
// 905 and 906. An empty magazzino, passed as {} in step 3, is a null variant and leaves
// ABILITA_MAGAZZINO null, while step 12 passes "TRUE". The insert has no condition on rows already
// there, unlike the updates of steps 2, 7 and 11.
Statement InsertArticle(int id, const QString& codice, const QString& descrizione, const QString& um, double iva,
                        const QString& categoria, const QVariant& magazzino) {
  // ACCOUNT is named in the statement but left out of the map on purpose, because that parameter
  // always stands for the current account. The single ZERO entry serves three places, so price,
  // cost and initial stock all start at 0.0. Any other parameter added to the text needs its own
  // entry in the map under the same name, without the colon.
  return Sql("INSERT INTO ARTICOLI (ID, ACCOUNT, CODICE, DESCRIZIONE, UM, PREZZO, COSTO, ALIQUOTA_IVA, CATEGORIA, "
             "GIACENZA_INIZIALE, ABILITA_MAGAZZINO) VALUES (:ID, :ACCOUNT, :CODICE, :DESCRIZIONE, :UM, :ZERO, :ZERO, "
             ":IVA, :CATEGORIA, :ZERO, :MAGAZZINO)",
             {{"ID", id}, {"CODICE", codice}, {"DESCRIZIONE", descrizione}, {"UM", um}, {"ZERO", 0.0}, {"IVA", iva},
              {"CATEGORIA", categoria}, {"MAGAZZINO", magazzino}});
}

}  // namespace

// Returns the steps by value, and Steps() moves them into its table ahead of those from 18 on, so
// the order written here is the order of the versions. Later steps build on earlier ones: 2 fills
// the column that 1 adds, 8 and 9 alter the table that 4 creates, and the trigger of 6 draws on
// the generator of 5. Step 13 keeps the same sequence within one step: table, foreign keys, unique
// key, generator, its start value, then the trigger that uses it.
std::vector<Step> StepsFrom1() {
  // The updates of steps 2, 7 and 11 test for NULL, so a second run leaves filled values alone.
  // Step 2 covers the current account only; 7 and 11 cover all accounts. In step 7 a FATTURA FOR
  // or NOTA CREDITO becomes DEBITO, a FATTURA or NOTA CREDITO FOR becomes CREDITO, and other
  // document types stay null. Generators start at 999: a new one goes from 0 to 999 and the first
  // row without an ID gets 1000, while one already at 1500 stays there.
  return {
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
  };
}

}  // namespace schemaup
