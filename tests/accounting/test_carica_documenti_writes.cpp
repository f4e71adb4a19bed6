// The document editor's writing: deletion, a database error and a line
// another user holds leave the input and write nothing half-way.
#include "CaricaDocumentiFixture.h"
#include "WorkSeed.h"

using namespace carica_documenti_test;

namespace {

// One document is given a line, instalments and an hours row that refers to it, then deleted
// twice: refused with No, carried out with Yes.
TEST_F(CaricaDocumentiTest, DeletionTakesRowsInstalmentsAndMarksAndKeepsTheWindow) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  ASSERT_TRUE(CaricaScadenziario(ndi));
  // This row refers to the document by its internal number, the reference that must be gone after
  // the deletion.
  workseed::Hours(100, {{"NDOC_INT_TER", ndi.toLongLong()}});
  msgs.dialogAnswers = {plat::mbNo};
  C<QPushButton>(w.get(), "btTogliTUTTO")->click();
  EXPECT_TRUE(msgs.last().startsWith("SEI SICURO DI VOLER CANCELLARE\r\n\r\n\tIl Documento\t\r\n\tTipo Documento  \t"
                                     "FATTURA\r\n"));
  // After No the line is still there, so the question comes before anything is deleted.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 1);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btTogliTUTTO")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 0);
  EXPECT_EQ(rate(ndi), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE NDOC_INT_TER = ?", {ndi.toLongLong()}).toInt(), 0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(C<QLabel>(w.get(), "lbNart")->text(), "0   PROD. INSERITI");
}

TEST_F(CaricaDocumentiTest, ADatabaseErrorKeepsTheInputAndWritesNoLine) {
  // The trigger refuses an update, not an insert, so the line itself can be written before the
  // totals fail. 200 units at 10 exceed the limit of 1000 even with a tenth taken off. The count
  // of 0 then proves that the line was undone too.
  Exec("CREATE EXCEPTION E_I36_RIGA 'riga bloccata'");
  Exec("CREATE TRIGGER T_I36_RIGA FOR DOCUMENTI_GEST BEFORE UPDATE AS BEGIN"
       " IF (NEW.TOTALE_DOCUMENTO > 1000) THEN EXCEPTION E_I36_RIGA; END");
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "200");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 0);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eQta")->text(), "200");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbArticolo")->currentData().toInt(), 501);
  // The label still has its dots, so no insertion is reported, and the article's price stays at
  // 10.
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), ".....");
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO FROM ARTICOLI WHERE ID = 501").toDouble(), 10);
}

// Another user holds the document's line while it is confirmed: a message
// within the lock wait, no number and no instalments, and the same press
// works once the other user lets go.
TEST_F(CaricaDocumentiTest, ConfirmingALineAnotherUserHoldsWritesNothing) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "3");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  // Until it is confirmed a document carries its internal number negated, 1234 giving -1234. The
  // same value is looked for after the failed attempt.
  ASSERT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), -ndi.toInt());
  const int rateBefore = rate(ndi);
  // A wait of one second keeps the blocked press well under the five seconds allowed below; the
  // setting is global and goes back to 10 at the end.
  plat::SetLockWaitSeconds(1);
  // A second connection to the same database plays the other user. Setting ANNO to itself changes
  // no data but locks the rows until the rollback.
  plat::DbConnection other("documento_holder");
  testsupport::ConnectLocal(other, main().param("Database"));
  plat::DbTransaction held(&other);
  held.StartTransaction();
  QSqlQuery(other.db()).exec("UPDATE DOCUMENTI_GEST SET ANNO = ANNO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '" +
                             ndi + "'");
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  QElapsedTimer t;
  t.start();
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  EXPECT_LT(t.elapsed(), 5000);
  EXPECT_TRUE(msgs.texts().join('\n').contains("Dati in uso da un altro utente: nulla è stato salvato"))
      << msgs.texts().join('|').toStdString();
  // Nothing was saved: nothing may say it was.
  EXPECT_FALSE(msgs.texts().join('\n').contains("Documento FATTURA nr.")) << msgs.texts().join('|').toStdString();
  held.Rollback();
  const QVariantList key{ndi};
  // Read through the other connection, which sees only what has been committed, not changes still
  // pending in the editor's own.
  EXPECT_EQ(testsupport::Scalar(other, "SELECT MIN(NUMERO_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                                       " AND NUMERO_DOC_INTERNO = ?", key).toInt(), -ndi.toInt());
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = 100"
                                       " AND NUMERO_DOC_INTERNO = ?", key).toInt(), rateBefore);
  // The form still holds the same document, which is what lets the second press confirm it.
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNDocInterno")->text(), ndi);
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  EXPECT_EQ(msgs.last(), "Documento FATTURA nr. 1 del 15/03/2024 salvato");
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 1);
  EXPECT_EQ(rate(ndi), 3);
  plat::SetLockWaitSeconds(10);
  other.Disconnect();
}

}  // namespace
