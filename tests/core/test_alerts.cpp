// The alert upsert, the due dates of linked documents and the deletions, on a
// main database holding accounts 100 and 200.
#include <gtest/gtest.h>

#include <QWidget>

#include "Alerts.h"
#include "CFP.h"
#include "DBData.h"
#include "Seed.h"
#include "SeedRows.h"
#include "StorageQueries.h"
#include "TestSupport.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// Shared set-up for the alert tests. Account 100 is the one the tested functions write to, while
// account 200 holds look-alike rows that must come through unchanged. Upserts go through
// InserisciAggiornaAlert and results are read back with plain SQL through count() and col(), so
// the checks do not depend on the code under test. Messages and dialog answers pass through msgs,
// and the named queries through data.
class Alerts : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    RegisterStorageQueries();
    CoreTest::SetUp();
    // Company ids differ from account numbers: company 5 belongs to account 100 and company 6 to
    // account 200. That is why the tests pass Azienda = 5 and expect "CENTO" as the short name.
    for (int acc : {100, 200})
      seed::Add(main(), seed::Company{.id = acc == 100 ? 5 : 6, .account = acc,
          .code = acc == 100 ? "AZ0001" : "AZ0002", .name = "AZIENDA",
          .shortName = acc == 100 ? "CENTO" : "DUECENTO"});
    // Only account 100 gets alert types. The names matter: "SCADENZA PATENTINO" is read back
    // later, both from the alert row and from the list.
    seed::Add(main(), seed::AlertType{.id = 1016, .account = 100, .name = "SCADENZA PATENTINO",
        .table = "OPERATORI"});
    seed::Add(main(), seed::AlertType{.id = 1033, .account = 100, .name = "FATTURA", .table = "ATTREZZATURE"});
    seed::Add(main(), seed::AlertType{.id = 1038, .account = 100, .name = "CONTRATTO", .table = "APPEZZAMENTO"});
    // Account 200 has the same record's licence alert.
    seed::AddAlert(main(), 200, {{"ID", 900}, {"AZIENDA", 6}, {"ID_TIPO_ALERT", 1016}, {"FROM_TABLE", "OPERATORI"},
        {"FROM_ID", 7}, {"DATA_SCADENZA", QDate(2030, 1, 1)}, {"ATTIVO", "TRUE"}});
  }
  // The condition is pasted into the SQL as it stands, and v fills its ? placeholders. No account
  // filter is added, so a condition without ACCOUNT counts the rows of both accounts.
  int count(const QString& where, const QVariantList& v = {}) {
    return Scalar(main(), "SELECT COUNT(*) FROM ALERT WHERE " + where, v).toInt();
  }
  // The condition must single out one row for the value to mean anything, which is why several
  // tests ASSERT a count of 1 before reading columns.
  QVariant col(const QString& column, const QString& where) {
    return Scalar(main(), "SELECT " + column + " FROM ALERT WHERE " + where);
  }
  // The default record 7 with type 1016 is the same pair as alert 900 of account 200, so an upsert
  // that ignored the account would hit that row. The company is a QVariant so that null, zero and
  // text can be passed too.
  void licence(const QDate& d, const QVariant& azienda = 5, int fromId = 7) {
    InserisciAggiornaAlert({.Descrizione = "Patentino ROSSI MARIO",
                            .FromTable = "OPERATORI",
                            .note = "nota",
                            .DataScadenza = d,
                            .FromId = fromId,
                            .IDTipoAlert = 1016,
                            .Azienda = azienda});
  }
};

// For type 1016 the table, record and type identify the alert, so a second call must update the
// row instead of adding one. The later date, 15 April, is the one that stays.
TEST_F(Alerts, SettingTheSameDateTwiceKeepsOneAlert) {
  licence(QDate(2026, 3, 1));
  licence(QDate(2026, 4, 15));
  ASSERT_EQ(count("ACCOUNT = 100"), 1);
  EXPECT_EQ(col("DATA_SCADENZA", "ACCOUNT = 100").toDate(), QDate(2026, 4, 15));
  // licence() passes only the number 1016; the stored text equals the name of the seeded type.
  EXPECT_EQ(col("TIPO_ALERT", "ACCOUNT = 100").toString(), "SCADENZA PATENTINO");
  EXPECT_EQ(col("ATTIVO", "ACCOUNT = 100").toString(), "TRUE");
  EXPECT_EQ(col("IMPORTO", "ACCOUNT = 100").toDouble(), 0.0);
  EXPECT_EQ(col("AZIENDA", "ACCOUNT = 100").toInt(), 5);
  EXPECT_TRUE(col("DATA_INSERIMENTO", "ACCOUNT = 100").toDateTime().isValid());

  // A date alert given with a document is still found by its record.
  InserisciAggiornaAlert({.Descrizione = "Patentino",
                          .FromTable = "OPERATORI",
                          .DataScadenza = QDate(2026, 5, 1),
                          .FromId = 7,
                          .IDDocumento = 44,
                          .IDTipoAlert = 1016,
                          .Azienda = 5,
                          .tipo = "DOCUMENTO"});
  // The existing row had been written without a document, yet the call with document 44 finds it
  // and stores the number on it.
  EXPECT_EQ(count("ACCOUNT = 100"), 1);
  EXPECT_EQ(col("ID_DOCUMENTO", "ACCOUNT = 100").toInt(), 44);

  // Account 200's alert of the same record is never touched.
  EXPECT_EQ(count("ACCOUNT = 200"), 1);
  // Alert 900 shares table, record and type with the rows written above. Its 2030 date would
  // change if the match left out the account.
  EXPECT_EQ(col("DATA_SCADENZA", "ID = 900").toDate(), QDate(2030, 1, 1));
  EXPECT_TRUE(msgs.log.isEmpty());
}

// All calls here share document 12, record 3 and type 1033. Only tipo differs, so it has to be
// part of the match for these alerts.
TEST_F(Alerts, ADocumentAndItsInstalmentAreTwoAlerts) {
  InserisciAggiornaAlert({.Descrizione = "Fattura",
                          .FromTable = "ATTREZZATURE",
                          .DataScadenza = QDate(2026, 6, 30),
                          .FromId = 3,
                          .IDDocumento = 12,
                          .IDTipoAlert = 1033,
                          .Azienda = 5,
                          .Importo = 150,
                          .tipo = "DOCUMENTO"});
  InserisciAggiornaAlert({.Descrizione = "Fattura",
                          .FromTable = "ATTREZZATURE",
                          .DataScadenza = QDate(2026, 7, 31),
                          .FromId = 3,
                          .IDDocumento = 12,
                          .IDTipoAlert = 1033,
                          .Azienda = 5,
                          .Importo = 80,
                          .tipo = "RATA"});
  ASSERT_EQ(count("ACCOUNT = 100"), 2);
  // The instalment takes the amount; the document's alert is rewritten with 0.
  InserisciAggiornaAlert({.Descrizione = "Fattura",
                          .FromTable = "ATTREZZATURE",
                          .DataScadenza = QDate(2026, 6, 30),
                          .FromId = 3,
                          .IDDocumento = 12,
                          .IDTipoAlert = 1033,
                          .Azienda = 5,
                          .tipo = "DOCUMENTO"});
  // The third call leaves Importo out and matches the first row, whose amount goes from 150 to 0.
  // The instalment keeps its 80, which shows that only the row of the same kind was rewritten.
  EXPECT_EQ(count("ACCOUNT = 100"), 2);
  EXPECT_EQ(col("IMPORTO", "TIPO_SCADENZA = 'DOCUMENTO'").toDouble(), 0.0);
  EXPECT_EQ(col("IMPORTO", "TIPO_SCADENZA = 'RATA'").toDouble(), 80.0);
  // The kind is matched exactly.
  InserisciAggiornaAlert({.Descrizione = "Fattura",
                          .FromTable = "ATTREZZATURE",
                          .DataScadenza = QDate(2026, 7, 31),
                          .FromId = 3,
                          .IDDocumento = 12,
                          .IDTipoAlert = 1033,
                          .Azienda = 5,
                          .tipo = "rata"});
  // Lower-case "rata" matches neither "DOCUMENTO" nor "RATA", so a third row appears.
  EXPECT_EQ(count("ACCOUNT = 100"), 3);
}

// Only the record's own dates are date alerts, found by their record whatever
// document is given; a warranty is an ordinary alert of its document.
TEST_F(Alerts, OnlyTheDateAlertsAreFoundByTheirRecord) {
  // Each case gives the number of alerts left after two upserts for the same record but with
  // documents 12 and 13. One means the second call found the first row by its record; two means
  // the document kept them apart.
  const struct {
    int type;
    int alerts;
  } cases[] = {{1016, 1}, {1032, 1}, {1057, 1}, {1058, 1}, {1059, 1}, {1060, 1}, {1065, 2}, {1033, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Clears account 100 so that each type starts from zero rows. Account 200 is left alone for
    // the check after the loop.
    Exec(main(), "DELETE FROM ALERT WHERE ACCOUNT = 100");
    InserisciAggiornaAlert({.Descrizione = "Macchina",
                            .FromTable = "ATTREZZATURE",
                            .DataScadenza = QDate(2027, 6, 30),
                            .FromId = 3,
                            .IDDocumento = 12,
                            .IDTipoAlert = c.type,
                            .Azienda = 5,
                            .tipo = "DOCUMENTO"});
    InserisciAggiornaAlert({.Descrizione = "Macchina",
                            .FromTable = "ATTREZZATURE",
                            .DataScadenza = QDate(2028, 6, 30),
                            .FromId = 3,
                            .IDDocumento = 13,
                            .IDTipoAlert = c.type,
                            .Azienda = 5,
                            .tipo = "DOCUMENTO"});
    // With type 1016 the call for document 13 updates the row of document 12, leaving one. With
    // 1065 or 1033 it finds no row for document 13 and adds a second.
    EXPECT_EQ(count("ACCOUNT = 100"), c.alerts);
  }
  EXPECT_EQ(count("ACCOUNT = 200"), 1);
}

TEST_F(Alerts, ZeroAndNegativeAmountsAreStoredAsZero) {
  // The value -0.01 checks that even a tiny negative becomes 0, and 1234.5678 that positive
  // amounts keep four decimals and are not rounded to cents.
  const struct {
    double given, stored;
  } cases[] = {{-5, 0}, {0, 0}, {-0.01, 0}, {12.5, 12.5}, {1234.5678, 1234.5678}};
  // Raised before each use, so the cases write records 101 to 105. Each gets its own row, and
  // FROM_ID alone is enough to find it, since the seeded alert uses record 7.
  int fromId = 100;
  for (const auto& c : cases) {
    InserisciAggiornaAlert({.Descrizione = "x",
                            .FromTable = "PODERE",
                            .DataScadenza = QDate(2026, 1, 1),
                            .FromId = ++fromId,
                            .IDTipoAlert = 1038,
                            .Azienda = 5,
                            .Importo = c.given});
    EXPECT_DOUBLE_EQ(col("IMPORTO", "FROM_ID = " + QString::number(fromId)).toDouble(), c.stored) << c.given;
  }
}

TEST_F(Alerts, UpdatingASuspendedAlertKeepsItSuspended) {
  InserisciAggiornaAlert({.Descrizione = "Fattura",
                          .FromTable = "ATTREZZATURE",
                          .DataScadenza = QDate(2026, 6, 30),
                          .FromId = 3,
                          .IDDocumento = 12,
                          .IDTipoAlert = 1033,
                          .Azienda = 5,
                          .Importo = 10,
                          .tipo = "DOCUMENTO",
                          .idFornitore = "77"});
  // The suspension is written straight to the table, in both the flag and the date, so the next
  // upsert meets a row it did not suspend itself.
  Exec(main(), "UPDATE ALERT SET ATTIVO = 'FALSE', DATA_SOSPENSIONE = '2026-02-01' WHERE ACCOUNT = 100");
  InserisciAggiornaAlert({.Descrizione = "Fattura nuova",
                          .FromTable = "ATTREZZATURE",
                          .DataScadenza = QDate(2026, 8, 1),
                          .FromId = 3,
                          .IDDocumento = 12,
                          .IDTipoAlert = 1033,
                          .Azienda = 5,
                          .Importo = 20,
                          .tipo = "DOCUMENTO"});
  ASSERT_EQ(count("ACCOUNT = 100"), 1);
  // The update must leave ATTIVO and DATA_SOSPENSIONE as they were. Resetting the flag as on a new
  // alert would silently wake a suspended deadline.
  EXPECT_EQ(col("ATTIVO", "ACCOUNT = 100").toString(), "FALSE");
  EXPECT_EQ(col("DATA_SOSPENSIONE", "ACCOUNT = 100").toDate(), QDate(2026, 2, 1));
  EXPECT_EQ(col("FORNITORE", "ACCOUNT = 100").toInt(), 77);  // not given: kept
  // Description and date do change, which proves that the second call reached the row and did not
  // skip it for being suspended.
  EXPECT_EQ(col("DESCRIZIONE", "ACCOUNT = 100").toString(), "Fattura nuova");
  EXPECT_EQ(col("DATA_SCADENZA", "ACCOUNT = 100").toDate(), QDate(2026, 8, 1));
}

TEST_F(Alerts, AnAlertWrittenByAnotherComputerIsFound) {
  plat::DbQuery& sqlAlert = data->Q("SQLAlert");
  // Opens the list while account 100 has no alerts. Alert 900 of account 200 already exists and
  // does not show up in it.
  CustomOpenQuery(sqlAlert);
  EXPECT_EQ(sqlAlert.RecordCount(), 0);
  // Written after SQLAlert was read, as another computer would.
  seed::AddAlert(main(), 100, {{"AZIENDA", 5}, {"ID_TIPO_ALERT", 1016}, {"FROM_TABLE", "OPERATORI"}, {"FROM_ID", 7},
      {"ATTIVO", "TRUE"}});
  // The open list does not hold the row just added, so the upsert must look in the database
  // itself. Relying on the list would add a second alert.
  licence(QDate::currentDate().addDays(3));
  EXPECT_EQ(count("ACCOUNT = 100"), 1);
  // The open list sees the change.
  ASSERT_EQ(sqlAlert.RecordCount(), 1);
  // The test never reopens the query, so the upsert has to refresh it. The deadline is set from
  // today's date, which keeps the text at 3 days whenever the test runs.
  EXPECT_EQ(sqlAlert.FieldByName("DESC_DELTA_SCADENZA2").asString(), "In Scad. fra gg 3");
}

// A zero type, a zero record, or a company that is null, zero or not a number makes the upsert
// return without writing and without a message. Failures of the write itself are reported instead.
TEST_F(Alerts, NothingIsWrittenWithoutTypeRecordOrCompany) {
  InserisciAggiornaAlert({.Descrizione = "x",
                          .FromTable = "OPERATORI",
                          .DataScadenza = QDate(2026, 1, 1),
                          .FromId = 7,
                          .IDTipoAlert = 0,
                          .Azienda = 5});
  InserisciAggiornaAlert({.Descrizione = "x",
                          .FromTable = "OPERATORI",
                          .DataScadenza = QDate(2026, 1, 1),
                          .FromId = 0,
                          .IDTipoAlert = 1016,
                          .Azienda = 5});
  licence(QDate(2026, 1, 1), QVariant());
  licence(QDate(2026, 1, 1), 0);
  licence(QDate(2026, 1, 1), "abc");
  EXPECT_EQ(count("ACCOUNT = 100"), 0);
  EXPECT_TRUE(msgs.log.isEmpty());

  // A failing write is reported and leaves nothing behind.
  InserisciAggiornaAlert({.Descrizione = "x",
                          .FromTable = "OPERATORI",
                          .DataScadenza = QDate(2026, 1, 1),
                          .FromId = 7,
                          .IDTipoAlert = 1016,
                          .Azienda = 5,
                          .idFornitore = "non numerico"});
  // The supplier is passed as text but must hold a number, so this write fails and only the
  // general message is shown.
  EXPECT_EQ(msgs.texts(), QStringList{"Errore inserimento / modifica Alert"});
  // Emptied so that the next check sees the message of the second failure alone.
  msgs.clear();
  InserisciAggiornaAlert({.Descrizione = QString(300, 'D'),
                          .FromTable = "OPERATORI",
                          .DataScadenza = QDate(2026, 1, 1),
                          .FromId = 7,
                          .IDTipoAlert = 1016,
                          .Azienda = 5});
  // For a text that is too long, the general message is followed by a second line naming the
  // field, the limit of 256 and the 300 characters given.
  EXPECT_EQ(msgs.texts(), QStringList{QString::fromUtf8("Errore inserimento / modifica Alert\r\nIl campo DESCRIZIONE "
                                                        "accetta al massimo 256 caratteri (ne sono stati scritti "
                                                        "300): nulla è stato salvato")});
  EXPECT_EQ(count("ACCOUNT = 100"), 0);
  // A failed upsert must also close the transaction it worked in; one left open would carry over
  // into the next operation.
  EXPECT_FALSE(data->FDTransaction.Active());

  // Work the caller has pending in the main transaction survives a failed upsert.
  data->FDTransaction.StartTransaction();
  // The insert runs in the main transaction and is still uncommitted when the upsert fails. A
  // rollback of that whole transaction would lose it.
  plat::DbQuery pending(&main(), &data->FDTransaction);
  pending.setSQL("INSERT INTO ALERT (ACCOUNT, AZIENDA, ID_TIPO_ALERT, FROM_TABLE, FROM_ID) VALUES (100, 5, 1038, "
                 "'PODERE', 1)");
  pending.ExecSQL();
  InserisciAggiornaAlert({.Descrizione = QString(300, 'D'),
                          .FromTable = "OPERATORI",
                          .DataScadenza = QDate(2026, 1, 1),
                          .FromId = 7,
                          .IDTipoAlert = 1016,
                          .Azienda = 5});
  // The upsert may undo its own work only: the caller's transaction must still be open, so that
  // the caller can decide to commit it.
  ASSERT_TRUE(data->FDTransaction.Active());
  data->FDTransaction.Commit();
  // The single row is the PODERE alert committed above; the failed OPERATORI alert left no trace.
  EXPECT_EQ(count("ACCOUNT = 100"), 1);
  EXPECT_EQ(count("ACCOUNT = 100 AND FROM_TABLE = 'PODERE'"), 1);
}

TEST_F(Alerts, ListStatusTextFollowsTheDeadline) {
  const QDate today = QDate::currentDate();
  // The cases sit on the edges of the wording: up to 15 days ahead reads "In Scad. fra gg", from
  // 16 on "Scade fra gg". Day 0 has a text of its own, with a trailing space that the comparison
  // requires, and past dates show the days as a positive number.
  const struct {
    int days;
    const char* text;
  } cases[] = {{1, "In Scad. fra gg 1"}, {15, "In Scad. fra gg 15"}, {16, "Scade fra gg 16"},
               {0, "Scade Oggi "},        {-4, "Scaduto da gg 4"},   {-400, "Scaduto da gg 400"}};
  int id = 0;
  // Gives the cases records 1 to 6 in table order. The loop below counts the same way to find each
  // row again.
  for (const auto& c : cases) licence(today.addDays(c.days), 5, ++id);
  InserisciAggiornaAlert({.Descrizione = "senza data",
                          .FromTable = "OPERATORI",
                          .DataScadenza = QDate(),
                          .FromId = 99,
                          .IDTipoAlert = 1016,
                          .Azienda = 5});
  // Alerts of an unknown company or type stay out of the list.
  seed::AddAlert(main(), 100, {{"AZIENDA", 55}, {"ID_TIPO_ALERT", 1016}, {"FROM_TABLE", "OPERATORI"}, {"FROM_ID", 50}});
  seed::AddAlert(main(), 100, {{"AZIENDA", 5}, {"ID_TIPO_ALERT", 4444}, {"FROM_TABLE", "OPERATORI"}, {"FROM_ID", 51}});

  plat::DbQuery& q = data->Q("SQLAlert");
  CustomOpenQuery(q);
  // Six dated alerts plus the one without a date make 7. The rows with company 55 and type 4444
  // are stored but not listed.
  EXPECT_EQ(q.RecordCount(), 7);
  id = 0;
  for (const auto& c : cases) {
    ASSERT_TRUE(q.Locate("FROM_ID", ++id)) << c.text;
    EXPECT_EQ(q.FieldByName("DESC_DELTA_SCADENZA2").asString(), c.text);
    // NOME_AZ shows the company's short name, "CENTO", not its full name "AZIENDA".
    EXPECT_EQ(q.FieldByName("NOME_AZ").asString(), "CENTO");
    EXPECT_EQ(q.FieldByName("NOME_ALERT").asString(), "SCADENZA PATENTINO");
  }
  ASSERT_TRUE(q.Locate("FROM_ID", 99));
  // Without a deadline the text is null, not an empty string or a count of days.
  EXPECT_TRUE(q.FieldByName("DESC_DELTA_SCADENZA2").isNull());
  // Ordered by deadline.
  QList<int> order;
  // Alerts without a date are skipped, so the test does not fix where record 99 stands in the
  // list.
  for (q.First(); !q.Eof(); q.Next())
    if (!q.FieldByName("DATA_SCADENZA").isNull()) order << q.FieldByName("FROM_ID").asInteger();
  // Record 6 is 400 days late and record 5 is 4 days late; then come today (4), 1 day (1), 15 days
  // (2) and 16 days (3).
  EXPECT_EQ(order, (QList<int>{6, 5, 4, 1, 2, 3}));
}

TEST_F(Alerts, LinkedDocumentsFollowTheDateOfTheirAccountOnly) {
  // Both documents have the same company, table, record and type, so the account is all that tells
  // them apart.
  for (int acc : {100, 200})
    seed::Add(main(), seed::Attachment{.account = acc, .company = 5, .table = "OPERATORI", .record = 7,
        .more = {{"ID_TIPO_ALERT", 1016}, {"DATA_SCADENZA", QDate(2026, 1, 1)}}});
  // A document of the same record with another type, to show that the type limits the update as
  // well.
  seed::Add(main(), seed::Attachment{.account = 100, .company = 5, .table = "OPERATORI", .record = 7,
      .more = {{"ID_TIPO_ALERT", 1055}, {"DATA_SCADENZA", QDate(2026, 1, 1)}}});
  updateDocumentiAlert("OPERATORI", "7", 1016, QDate(2027, 9, 9));
  // The caller commits here, after the update, and only then are the dates read back.
  CustomCommitTransaction(data->FDTransaction);
  // Each account and type pair asked for below matches exactly one of the three seeded documents.
  auto date = [&](int acc, int type) {
    return Scalar(main(), "SELECT DATA_SCADENZA FROM DOCUMENTI WHERE ACCOUNT = ? AND ID_TIPO_ALERT = ?", {acc, type})
        .toDate();
  };
  EXPECT_EQ(date(100, 1016), QDate(2027, 9, 9));
  EXPECT_EQ(date(100, 1055), QDate(2026, 1, 1));
  EXPECT_EQ(date(200, 1016), QDate(2026, 1, 1));
  // The record id arrives as text, and anything but a plain number must raise an error. Pasted
  // into a condition, "7 OR 1=1" would match far more than record 7.
  EXPECT_THROW(updateDocumentiAlert("OPERATORI", "7 OR 1=1", 1016, QDate(2027, 1, 1)), plat::DbError);
}

TEST_F(Alerts, DeletingADocumentTakesItsAlertsAlong) {
  for (int id : {12, 13})
    seed::Add(main(), seed::Attachment{.id = id, .account = 100, .company = 5, .table = "ATTREZZATURE", .record = 3});
  // Document 12 with an instalment, and document 13, of the same equipment.
  const struct {
    // Documents 12 and 13 both belong to record 3. Deleting alerts by record instead of by
    // document would therefore take the alert of document 13 too.
    const char* descrizione;
    QDate scadenza;
    int documento;
    const char* tipo;
  } alerts[] = {{"F", QDate(2026, 6, 30), 12, "DOCUMENTO"},
                {"F", QDate(2026, 7, 30), 12, "RATA"},
                {"G", QDate(2026, 7, 30), 13, "DOCUMENTO"}};
  for (const auto& a : alerts)
    InserisciAggiornaAlert({.Descrizione = a.descrizione,
                            .FromTable = "ATTREZZATURE",
                            .DataScadenza = a.scadenza,
                            .FromId = 3,
                            .IDDocumento = a.documento,
                            .IDTipoAlert = 1033,
                            .Azienda = 5,
                            .Importo = 1,
                            .tipo = a.tipo});
  // Account 200 has an alert with the same document number 12, so a deletion without an account
  // filter would show up.
  seed::AddAlert(main(), 200, {{"AZIENDA", 6}, {"ID_TIPO_ALERT", 1033}, {"ID_DOCUMENTO", 12}});

  plat::DbQuery& doc = data->Q("SQLDOC");
  CustomOpenQuery(doc);
  // eliminaDocumentoeAlert acts on the current row of the query, so the cursor must stand on
  // document 12. ASSERT stops the test here if it does not.
  ASSERT_TRUE(doc.Locate("ID", 12));
  // Answers are set before the call, because the function asks its question while it runs.
  msgs.dialogAnswers = {plat::mbNo};
  eliminaDocumentoeAlert(doc);
  // After "No" all three remain: the document's alert, its instalment and the alert of account
  // 200. This count leaves out the account on purpose.
  EXPECT_EQ(count("ID_DOCUMENTO = 12"), 3);

  msgs.dialogAnswers = {plat::mbYes};
  eliminaDocumentoeAlert(doc);
  EXPECT_EQ(msgs.last(),
            "Cancellando \r\nil DOCUMENTO\r\nVerranno CANCELLATI anche\r\ngli ALERT Collegati.\r\nVuoi eliminarl lo stesso ?");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI WHERE ID = 12").toInt(), 0);
  EXPECT_EQ(count("ACCOUNT = 100 AND ID_DOCUMENTO = 12"), 0);
  EXPECT_EQ(count("ACCOUNT = 100 AND ID_DOCUMENTO = 13"), 1);
  EXPECT_EQ(count("ACCOUNT = 200 AND ID_DOCUMENTO = 12"), 1);
  // The open query drops the deleted document without being reopened here, leaving document 13.
  EXPECT_EQ(doc.RecordCount(), 1);
}

TEST_F(Alerts, DeletingADateAlertTakesItsDocument) {
  licence(QDate(2026, 3, 1));
  // Documents 21 and 22 share table, record and type across the two accounts; only 21 may go along
  // with the date.
  seed::Add(main(), seed::Attachment{.id = 21, .account = 100, .company = 5, .table = "OPERATORI", .record = 7,
      .more = {{"ID_TIPO_ALERT", 1016}}});
  seed::Add(main(), seed::Attachment{.id = 22, .account = 200, .company = 6, .table = "OPERATORI", .record = 7,
      .more = {{"ID_TIPO_ALERT", 1016}}});

  msgs.dialogAnswers = {plat::mbNo};
  // Answering "No" returns false and leaves the alert in place. With no widget passed, the
  // question speaks of "la DATA".
  EXPECT_FALSE(eliminaDocumentoeAlertdtpDATA("OPERATORI", "7", 1016, nullptr));
  EXPECT_EQ(msgs.last(), "Cancellando \r\nla DATA\r\nVerranno CANCELLATI anche\r\ni Documenti Collegati.\r\n"
                         "Procedo con l'eliminazione ?");
  EXPECT_EQ(count("ACCOUNT = 100"), 1);

  QWidget grid;
  // With this widget passed, the question speaks of "l'ALERT" instead of "la DATA", while the
  // deletion works on the same table, record and type.
  grid.setObjectName("DBGAlert");
  msgs.dialogAnswers = {plat::mbYes};
  EXPECT_TRUE(eliminaDocumentoeAlertdtpDATA("OPERATORI", "7", 1016, &grid));
  EXPECT_TRUE(msgs.last().startsWith("Cancellando \r\nl'ALERT\r\n"));
  EXPECT_EQ(count("ACCOUNT = 100"), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 100").toInt(), 0);
  EXPECT_EQ(count("ACCOUNT = 200"), 1);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 200").toInt(), 1);

  // Another type: asked, nothing deleted, true.
  InserisciAggiornaAlert({.Descrizione = "Contratto",
                          .FromTable = "APPEZZAMENTO",
                          .DataScadenza = QDate(2026, 3, 1),
                          .FromId = 4,
                          .IDTipoAlert = 1038,
                          .Azienda = 5});
  msgs.dialogAnswers = {plat::mbYes};
  // True means the user agreed, not that something was deleted. For type 1038 the alert stays, so
  // a caller cannot read the result as proof of deletion.
  EXPECT_TRUE(eliminaDocumentoeAlertdtpDATA("APPEZZAMENTO", "4", 1038, nullptr));
  EXPECT_EQ(count("ACCOUNT = 100"), 1);
}

}  // namespace
