// The register tab on a database of two accounts: deleting, re-dating and
// confirming its rows.
#include "QdcTabFixture.h"

using namespace qdc_tab_test;

namespace {

// Counts TRATTAMENTI rows matching a condition spliced in as it stands, so the caller quotes its
// own text values. No account is added to it: a count spans both accounts unless the condition
// names one.
int Scalar100(plat::DbConnection& db, const QString& where) {
  return Scalar(db, "SELECT COUNT(*) FROM TRATTAMENTI WHERE " + where).toInt();
}

TEST_F(QdcTabTest, DeletingOneRowKeepsTheRestOfItsGroup) {
  // The row's own day, whatever the clock reads when the question comes.
  const QDate giorno = QDate::currentDate();
  // A third row for the group TR;A;0001, which already has two from the fixture: hence 3 after the
  // refusal and 2 after the deletion.
  addRow(100, giorno, 5, {}, "0112", "TR;A;0001", "PERONOSPORA");
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  // Moved well away from 1 January of this year, so the check after the deletion shows that the
  // period really was reset.
  child<plat::DatePicker>(w, "dtpDaDataTratt")->setDate(QDate(2000, 1, 1));
  w.cbFitoFertiTrattaClick();
  ASSERT_TRUE(det().Locate("TP_T_RAGGRUPPAMENTO", "TR;A;0001"));
  const int id = det().FieldByName("ID").asInteger();
  msgs.dialogAnswers << plat::mbNo;
  // False for No and, below, for Yes as well: the handler removes the row itself, and the
  // navigator has no deletion of its own left to do.
  EXPECT_FALSE(w.DBNavTrattamentiBeforeAction(plat::DbNavigator::nbDelete));
  EXPECT_TRUE(msgs.last().startsWith("Sei SICURO di voler cancellare\r\nIL TRATTAMENTO\r\nProdotto "))
      << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().endsWith("\r\nData " + giorno.toString("dd/MM/yyyy") + " ?"))
      << msgs.last().toStdString();
  EXPECT_EQ(Scalar100(main(), "TP_T_RAGGRUPPAMENTO = 'TR;A;0001'"), 3);
  msgs.dialogAnswers << plat::mbYes;
  EXPECT_FALSE(w.DBNavTrattamentiBeforeAction(plat::DbNavigator::nbDelete));
  EXPECT_EQ(Scalar100(main(), "TP_T_RAGGRUPPAMENTO = 'TR;A;0001'"), 2);
  // The ID taken before the question proves that the row gone is the one that was current, not
  // another of the same group.
  EXPECT_EQ(Scalar100(main(), "ID = " + QString::number(id)), 0);
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpDaDataTratt")->date(), QDate(QDate::currentDate().year(), 1, 1));
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpADataTrat")->date(), QDate::currentDate().addDays(1));
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 200"), 1);
}

TEST_F(QdcTabTest, UtilityDateItemsOnlyOnTheRegisterDetail) {
  TfrmMainQDC w;
  openRegister(w);
  QAction* titolo = w.pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo");
  ASSERT_NE(titolo, nullptr);
  // Names of the visible items in menu order. The title is left out because its text is the test's
  // input, and items without a name because they could not be told apart.
  auto visibili = [&] {
    QStringList l;
    for (QAction* a : w.pmUtilityTR->actions())
      if (a->isVisible() && !a->objectName().isEmpty() && a->objectName() != "miTP_TR_Titolo") l << a->objectName();
    return l.join(',').toStdString();
  };
  // The popup handler chooses by this text together with the view shown, so each case sets one of
  // the two and calls the handler again.
  titolo->setText("** AGGIORNA PREZZI TRATTAMENTI **");
  w.pmUtilityTRPopup();
  EXPECT_EQ(visibili(), "miPrzMancanti,miPrzTutti,ELIMINATRATTAMENTIcomedaFILTRO1");  // grouped view
  child<QPushButton>(w, "btFitoDETT")->click();
  w.pmUtilityTRPopup();
  EXPECT_EQ(visibili(), "miPrzMancanti,miPrzTutti,miTIT1,miCambioDataTR,miCambioDataQDC,miPT1,miTIT2,miData1,miData2,ELIMINATRATTAMENTIcomedaFILTRO1");
  // The detail view is still open here: the title alone takes the date items away again.
  titolo->setText("** PROGRAMMATI **");
  w.pmUtilityTRPopup();
  EXPECT_EQ(visibili(), "miPrzMancanti,miPrzTutti,ELIMINATRATTAMENTIcomedaFILTRO1");
}

TEST_F(QdcTabTest, DateChangeReachesExactlyTheRowsShown) {
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  ASSERT_EQ(det().RecordCount(), 2);  // "0012" and "0012,0112", not "0112"
  const QString prompt = "Inserisci la DATA da Attribuire\r\nai Trattamenti Selezionati\r\nEs. 08/10/2021";
  // Bad input and Cancel change nothing.
  for (const char* risposta : {"31/02/2021", "08/10/2021' OR 1=1 --", "\x1b"}) {
    // Emptied on each round, so the message checked belongs to this answer and not to the one
    // before.
    msgs.clear();
    msgs.inputs << risposta;
    w.CambioDataTrattamento("DATA");
    // The second answer begins with a valid date. A parser that stopped at the tenth character
    // would store 2021-10-08 and be caught here.
    EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08'"), 0) << risposta;
    // The escape character plays Cancel, which must pass without the invalid date message; the
    // other two answers must be quoted back in it.
    if (QString(risposta) != "\x1b")
      EXPECT_EQ(msgs.last().toStdString(), "Data NON VALIDA " + std::string(risposta));
    else
      EXPECT_TRUE(msgs.texts().join('\n').indexOf("Data NON VALIDA") < 0);
  }
  msgs.clear();
  msgs.inputs << "08/10/2021";
  w.CambioDataTrattamento("DATA");
  EXPECT_EQ(msgs.last().toStdString(), "Modifica Effettuata");
  EXPECT_TRUE(msgs.texts().join('\n').contains(prompt)) << msgs.texts().join('|').toStdString();
  EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08'"), 2);
  // The row with place 0112 alone was outside the filter and keeps its date, although 0112 also
  // occurs in the list of a row that changed.
  EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08' AND LUOGHI_IDS = '0112'"), 0);
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 200 AND DATA = CURRENT_DATE"), 1);
}

TEST_F(QdcTabTest, RegisterDateAndOneRowDates) {
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  msgs.inputs << "01/09/2021";
  w.CambioDataTrattamento("QDC");
  EXPECT_TRUE(msgs.texts().join('\n').contains("Inserisci la DATA QDC (FINALE) da Attribuire\r\n"));
  // The same two rows as the place filter shows; the next count proves that their DATA did not
  // move along with DATA_QDC.
  EXPECT_EQ(Scalar100(main(), "DATA_QDC = '2021-09-01'"), 2);
  EXPECT_EQ(Scalar100(main(), "DATA_QDC = '2021-09-01' AND DATA = '2021-09-01'"), 0);
  // One row: the current one only, no message.
  w.imgResetTRClick();
  child<plat::DatePicker>(w, "dtpDaDataTratt")->setDate(QDate(2000, 1, 1));
  w.cbFitoFertiTrattaClick();
  ASSERT_TRUE(det().RecordCount() >= 1);
  // Read before the change, since the current row may be another one once the list has been read
  // again.
  const int id = det().FieldByName("ID").asInteger();
  // A confirmation left by the first change would otherwise fail the last check of the test.
  msgs.clear();
  msgs.inputs << "02/02/2022";
  w.CambioDataTrattamento("DATA SEL");
  EXPECT_EQ(Scalar100(main(), "DATA = '2022-02-02'"), 1);
  // One row in all has the new date, and this is its ID: the other rows listed stayed as they
  // were.
  EXPECT_EQ(Scalar100(main(), "DATA = '2022-02-02' AND ID = " + QString::number(id)), 1);
  EXPECT_FALSE(msgs.texts().contains("Modifica Effettuata"));
}

TEST_F(QdcTabTest, BulkDeletionTakesTheProductFilterAndOnlyTheAccount) {
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  auto* prod = child<plat::DbLookupCombo>(w, "cbFitoFertiTratta");
  // This key leaves one row in the list, the only one with a FERTILIZZANTE, as the count after the
  // deletion shows.
  prod->setKeyValue(10012);
  w.cbFitoFertiTrattaClick();
  ASSERT_EQ(det().RecordCount(), 1);
  msgs.dialogAnswers << plat::mbNo;
  w.ELIMINATRATTAMENTIcomedaFILTRO1Click();
  EXPECT_EQ(msgs.last().toStdString(), "Sei SICURO di voler CANCELLARE\r\nTUTTI I TRATTAMENTI SELEZIONATI ?");
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 100"), 3);
  msgs.dialogAnswers << plat::mbYes;
  w.ELIMINATRATTAMENTIcomedaFILTRO1Click();
  // From 3 rows to 2: the filter bounds the deletion even though the question speaks of all the
  // treatments selected.
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 100"), 2);
  EXPECT_EQ(Scalar100(main(), "FERTILIZZANTE IS NOT NULL"), 0);
  EXPECT_EQ(Scalar100(main(), "ACCOUNT = 200"), 1);
  // The product filter still holds after the deletion, so the list is empty rather than back to
  // the two rows left.
  EXPECT_EQ(det().RecordCount(), 0);
}

TEST_F(QdcTabTest, RefusedDateChangeLeavesEveryRow) {
  Exec(main(), "CREATE EXCEPTION SOLV_TEST_I22_QDC 'data bloccata'");
  // The trigger refuses only one of the two rows that the filter shows. The other could be
  // updated, so finding none with the new date proves that the change is made for all rows or for
  // none.
  Exec(main(), "CREATE TRIGGER SOLV_TEST_I22_QDC_TR FOR TRATTAMENTI BEFORE UPDATE AS BEGIN"
               " IF (NEW.LUOGHI_IDS = '0012,0112') THEN EXCEPTION SOLV_TEST_I22_QDC; END");
  TfrmMainQDC w;
  openRegister(w);
  child<QPushButton>(w, "btFitoDETT")->click();
  choose(child<QComboBox>(w, "cbLuogoTratt"), "0012-");
  msgs.inputs << "08/10/2021";
  w.CambioDataTrattamento("DATA");
  EXPECT_TRUE(msgs.last().startsWith("Modifica NON Effettuata\r\n")) << msgs.last().toStdString();
  EXPECT_EQ(Scalar100(main(), "DATA = '2021-10-08'"), 0);
}

TEST_F(QdcTabTest, ConfirmationNeedsAPlannedRow) {
  TfrmMainQDC w;
  openRegister(w);
  w.btInsTrattamentoDaTPClick();
  // The refusal is written in the label; no message box opens.
  EXPECT_EQ(child<QLabel>(w, "lbStatusPresenze")->text().toStdString(), "NESSUN TRATTAMENTO SELEZIONATO");
  EXPECT_TRUE(msgs.texts().isEmpty());
}

}  // namespace
