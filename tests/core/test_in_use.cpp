// One in-use rule per table and the one deletion: a named record is refused
// before anything is written, a free one goes with its documents, alerts and
// pictures in one transaction; rows of account 200 neither block nor go.
// Seen from a second connection.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>

#include "AccountSql.h"
#include "InUse.h"
#include "Seed.h"
#include "SeedRows.h"
#include "Storage.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

class InUseTest : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    CoreTest::SetUp();
    testsupport::ConnectLocal(other, mainPath);
    for (int acc : {100, 200}) {
      seed::Add(main(), seed::MainAccount{.id = acc});
      seed::Add(main(), seed::Company{.id = acc == 100 ? 1 : 51, .account = acc, .code = "AZ", .name = "AZ",
          .shortName = "AZ", .kind = "PROPRIA"});
    }
  }
  void TearDown() override {
    other.Disconnect();
    CoreTest::TearDown();
  }
  int Seen(const QString& sql, const QVariantList& v = {}) { return Scalar(other, sql, v).toInt(); }

  // The record of account 100 with a document, the document's alert, its own
  // alert and a cached picture; returns the picture's file.
  QString AddRecord(const QString& table, int id) {
    const QString code = QString::number(id);
    if (table == "OPERATORI")
      seed::Add(main(), seed::Operator{.id = id, .company = 1, .surname = code, .name = "MARIO", .kind = "DIP"});
    else if (table == "TIPOLAVO")
      seed::Add(main(), seed::WorkType{.id = id, .code = code, .name = "POTATURA", .kind = "MANUALE", .tractor = "NO"});
    else if (table == "ATTREZZATURE")
      seed::Add(main(), seed::Equipment{.id = id, .company = 1, .code = code, .name = "TRATTORE", .kind = "TRATTORE"});
    else if (table == "HARDWARE")
      seed::Add(main(), seed::Device{.id = id, .company = 1, .code = code, .kind = "HUB", .name = "HUB"});
    else if (table == "ANACLIFOR")
      seed::Add(main(), seed::Party{.id = id, .code = code, .name = "ROSSI", .kind = "FOR", .shortName = "ROSSI"});
    seed::Add(main(), seed::Attachment{.id = id + 500, .account = 100, .company = 1, .table = table, .record = id});
    seed::AddAlert(main(), 100, {{"ID", id + 500}, {"ID_DOCUMENTO", id + 500}});
    seed::AddAlert(main(), 100, {{"ID", id + 600}, {"FROM_TABLE", table}, {"FROM_ID", id}});
    const int azienda = table == "TIPOLAVO" || table == "ANACLIFOR" ? 0 : 1;
    const QString pic = getFileNameEPathImgDB(100, table, azienda, id, "png", "IMG1");
    QDir().mkpath(QFileInfo(pic).absolutePath());
    QImage(4, 4, QImage::Format_RGB32).save(pic);
    return pic;
  }
  int Left(const QString& table, int id) {
    return Seen("SELECT COUNT(*) FROM " + table + " WHERE ID = ?", {id}) +
           Seen("SELECT COUNT(*) FROM DOCUMENTI WHERE ID = ?", {id + 500}) +
           Seen("SELECT COUNT(*) FROM ALERT WHERE ID IN (?, ?)", {id + 500, id + 600});
  }

  plat::DbConnection other{"in_use_other"};
};

// The deletion as a window hands it over: the test's own statement stands in
// for the table's owner.
inuse::Deletion Deleting(const QString& table, int id, const QString& description, const QString& question = {}) {
  return {table, id, description, question, {}, [table, id] {
            accsql::Exec("DELETE FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
          }};
}

// Every column a rule names is in the schema as the program has it: a
// misspelt one would be skipped and let a named record go.
TEST_F(InUseTest, EveryRuleNamesColumnsOfTheSchema) {
  for (const QString& table : QStringList{"OPERATORI", "TIPOLAVO", "ATTREZZATURE", "HARDWARE", "ANACLIFOR"}) {
    ASSERT_FALSE(inuse::UsesOf(table).isEmpty()) << table.toStdString();
    for (const inuse::Use& u : inuse::UsesOf(table))
      EXPECT_EQ(Seen("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?",
                     {u.table, u.column}),
                1)
          << u.table.toStdString() << "." << u.column.toStdString();
  }
}

TEST_F(InUseTest, ANamedRecordIsRefusedAFreeOneGoesWithItsFiles) {
  struct Case {
    QString table;
    // The statement is the case: the one column that names the record, as no writer of the table leaves it.
    QString naming;  // a row of account 100 naming record 12; one of 200 names record 13
  } cases[] = {
      {"TIPOLAVO", "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, TIPOLAVO) VALUES (?, ?, ?)"},
      {"TIPOLAVO", "INSERT INTO LAVORAZIONI (ID, ACCOUNT, TIPOLAVO) VALUES (?, ?, ?)"},
      {"TIPOLAVO", "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, TIPOLAVO) VALUES (?, ?, ?)"},
      {"OPERATORI", "INSERT INTO ORE_OPERATORI (ID, ACCOUNT, OPERATORE) VALUES (?, ?, ?)"},
      {"OPERATORI",
       "INSERT INTO TRATTAMENTI (ID, ACCOUNT, OPERATORI_IDS) VALUES (?, ?, '0120,' || LPAD(CAST(? AS VARCHAR(4)), 4,"
       " '0'))"},
      {"OPERATORI", "INSERT INTO LAVORAZIONI_PROG (ID, ACCOUNT, OPERATORE_IDS) VALUES (?, ?, '3, ' || CAST(? AS VARCHAR(10)))"},
      {"ATTREZZATURE",
       "INSERT INTO PIANO_FINANZIARIO (ID, ACCOUNT, AZIENDA, DESCRIZIONE, TIPO_SCADENZA, NUMERO_DOC_INTERNO,"
       " NUMERO_PAGAMENTI_ANNO, DATA_SCADENZA, IMPORTO_RATA, ATTREZZATURA) VALUES (?, ?, IIF(ACCOUNT = 100, 1, 51),"
       " 'MUTUO', 'MUTUO', 'M1', 12, '2026-01-31', 100, ?)"},
      {"ATTREZZATURE",
       "INSERT INTO LAVORAZIONI (ID, ACCOUNT, TRATTRICE_IDS) VALUES (?, ?, LPAD(CAST(? AS VARCHAR(4)), 4, '0'))"},
      {"HARDWARE",
       "INSERT INTO HARDWARE (ID, ACCOUNT, AZIENDA, CODICE, TIPO_HDW, HDW_DI_RIF) VALUES (?, ?,"
       " IIF(ACCOUNT = 100, 1, 51), 'S', 'STAZIONE METEO', ?)"},
      {"ANACLIFOR",
       "INSERT INTO PIANO_FINANZIARIO (ID, ACCOUNT, AZIENDA, DESCRIZIONE, TIPO_SCADENZA, NUMERO_DOC_INTERNO,"
       " NUMERO_PAGAMENTI_ANNO, DATA_SCADENZA, IMPORTO_RATA, CLI_FOR) VALUES (?, ?, IIF(ACCOUNT = 100, 1, 51),"
       " 'MUTUO', 'MUTUO', 'M1', 12, '2026-01-31', 100, ?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.table + ": " + c.naming.left(40)).toStdString());
    const QString usedPic = AddRecord(c.table, 12);
    const QString freePic = AddRecord(c.table, 13);
    Exec(main(), QString(c.naming).replace("IIF(ACCOUNT = 100, 1, 51)", "1"), {900, 100, 12});
    // A foreign key of the database itself holds whatever the account.
    if (!c.naming.contains("PIANO_FINANZIARIO"))
      Exec(main(), QString(c.naming).replace("IIF(ACCOUNT = 100, 1, 51)", "51"), {901, 200, 13});

    msgs.clear();
    EXPECT_FALSE(inuse::DeleteRecord(Deleting(c.table, 12, "Il record 12")));
    EXPECT_EQ(msgs.texts(), QStringList{inuse::kBusy});
    EXPECT_EQ(Left(c.table, 12), 4);
    EXPECT_TRUE(QFile::exists(usedPic));

    msgs.clear();
    msgs.dialogAnswers = {plat::mbYes};
    EXPECT_TRUE(inuse::DeleteRecord(Deleting(c.table, 13, "Il record 13")));
    EXPECT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts().value(0).startsWith("Cancellando \r\nIL RECORD 13"));
    EXPECT_EQ(Left(c.table, 13), 0);
    EXPECT_FALSE(QFile::exists(freePic));
    EXPECT_FALSE(data->FDTransaction.Active());

    // Clean slate for the next case.
    for (const char* t : {"ORE_OPERATORI", "LAVORAZIONI", "LAVORAZIONI_PROG", "TRATTAMENTI", "PIANO_FINANZIARIO"})
      Exec(main(), QString("DELETE FROM ") + t);
    Exec(main(), "DELETE FROM HARDWARE");
    Exec(main(), "DELETE FROM " + c.table);
    Exec(main(), "DELETE FROM DOCUMENTI");
    Exec(main(), "DELETE FROM ALERT");
  }
}

TEST_F(InUseTest, AnAnswerNoOrAnotherAccountsRecordLeavesEverything) {
  const QString pic = AddRecord("OPERATORI", 12);
  // Lists name whole entries: 120 and 112 are not 12.
  seed::AddColumns(main(), "LAVORAZIONI_PROG", 1, 100, {{"OPERATORE_IDS", "0120, 112"}});
  msgs.dialogAnswers = {plat::mbNo};
  EXPECT_FALSE(inuse::DeleteRecord(Deleting("OPERATORI", 12, {}, "Cancellare?")));
  EXPECT_EQ(msgs.texts(), QStringList{"Cancellare?"});
  EXPECT_EQ(Left("OPERATORI", 12), 4);
  EXPECT_TRUE(QFile::exists(pic));

  seed::Add(main(), seed::Operator{.id = 70, .account = 200, .company = 51, .surname = "ALTRO", .name = "ALTRO",
      .kind = "DIP"});
  msgs.clear();
  EXPECT_FALSE(inuse::DeleteRecord(Deleting("OPERATORI", 70, "L'Operatore ALTRO")));
  EXPECT_TRUE(msgs.texts().isEmpty());
  EXPECT_EQ(Seen("SELECT COUNT(*) FROM OPERATORI WHERE ID = 70"), 1);
}

// The printed register's lines carry the treatment's notes in their
// OPERATORE_IDS: a note that reads like an operator's code names nobody.
TEST_F(InUseTest, NotesOfThePrintedRegisterNeverHoldAnOperator) {
  const QString pic = AddRecord("OPERATORI", 12);
  seed::AddColumns(main(), "QDC", 1, 100, {{"OPERATORE_IDS", "12, vento forte"}});
  seed::AddColumns(main(), "QDC", 2, 100, {{"OPERATORE_IDS", "0012"}});
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(inuse::DeleteRecord(Deleting("OPERATORI", 12, "L'Operatore 12")));
  EXPECT_EQ(Left("OPERATORI", 12), 0);
  EXPECT_FALSE(QFile::exists(pic));
  EXPECT_EQ(Seen("SELECT COUNT(*) FROM QDC"), 2);
}

// A deletion without the owner's delete is a caller's mistake: it is told,
// and the record, its documents, alerts and pictures all stay.
TEST_F(InUseTest, WithoutTheOwnersDeleteNothingGoes) {
  const QString pic = AddRecord("OPERATORI", 12);
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_FALSE(inuse::DeleteRecord({"OPERATORI", 12, "L'Operatore 12"}));
  EXPECT_EQ(msgs.texts(), QStringList{"Errore Nessuna cancellazione prevista per la tabella OPERATORI"});
  EXPECT_EQ(Left("OPERATORI", 12), 4);
  EXPECT_TRUE(QFile::exists(pic));
  EXPECT_FALSE(data->FDTransaction.Active());
}

}  // namespace
