// The document editor: an own invoice from type to confirmation, the input
// check, repeated articles, supplier duplicates and delivery notes, head
// changes, closing and payment terms.
#include "CaricaDocumentiFixture.h"

using namespace carica_documenti_test;

namespace {

// Follows one document step by step and checks which groups appear as the head fills up, then lets
// a second document end by closing the window instead of confirming.
TEST_F(CaricaDocumentiTest, OwnInvoiceFromTypeToConfirmation) {
  auto w = Open("INSERIMENTO");
  // Read at the start because confirming puts a new internal number in this field, while the
  // checks on the database still need the old one.
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  ASSERT_FALSE(ndi.isEmpty());
  EXPECT_FALSE(Shown(w.get(), "gbArticoli"));
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA");
  // The provisional number is the internal number with a minus sign: internal number 57 would show
  // as -57. It is also what the stored line carries until confirmation.
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNDoc")->text(), "-" + ndi);
  EXPECT_FALSE(C<QLineEdit>(w.get(), "eNDoc")->isEnabled());
  // A person is shown the number confirmation gives, not the provisional one.
  EXPECT_FALSE(Shown(w.get(), "eNDoc"));
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDocAllaConferma")->text(), "alla conferma");
  EXPECT_EQ(C<QLabel>(w.get(), "lbCaricoScarico")->text(), "- SCARICO MAG.");
  // The type alone has selected the reason, before any farm or party is chosen.
  EXPECT_EQ(C<QComboBox>(w.get(), "cbCausali")->currentData().toInt(), 901);
  EXPECT_EQ(C<QLabel>(w.get(), "lbPrezzo")->text(), "Prezzo UM");
  PickData(C<QComboBox>(w.get(), "cbAzienda"), 1);
  // The label can name a number only once the farm is known; before that it just said when the
  // number would come.
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDocAllaConferma")->text(), "1 (alla conferma)");
  EXPECT_TRUE(Shown(w.get(), "gbArticoli"));
  EXPECT_FALSE(Shown(w.get(), "gbTotali"));  // no party yet
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  EXPECT_TRUE(Shown(w.get(), "gbTotali"));
  EXPECT_FALSE(Shown(w.get(), "gbDDT"));
  // Picking the party has filled in the payment term and the discount.
  EXPECT_EQ(C<QComboBox>(w.get(), "cbPagamento")->currentData().toInt(), 4);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), "10,00");
  EXPECT_TRUE(Shown(w.get(), "eScontoPerc"));

  C<QRadioButton>(w.get(), "rbArticoli")->click();
  PickData(C<QComboBox>(w.get(), "cbArticolo"), 501);
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), "10,00");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbUM")->currentText(), "BT");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbIva")->currentText(), "22");
  EXPECT_TRUE(C<QCheckBox>(w.get(), "cbMovimentaMag")->isChecked());
  Type(C<QLineEdit>(w.get(), "eQta"), "3");
  // The price of 10,00 less the party's 10 percent is 9,00, and three of them make the 27,00
  // below.
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzoScontato")->text(), "9,00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eImporto")->text(), "27,00");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  // Inserting the line already stores the document, still under its provisional negative number.
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), -ndi.toInt());
  // 27,00 plus 22 percent VAT of 5,94 gives 32,94.
  EXPECT_DOUBLE_EQ(Doc(ndi, "TOTALE_DOCUMENTO").toDouble(), 32.94);
  EXPECT_EQ(Doc(ndi, "AZIONE").toString(), "- SCARICO");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNart")->text(), "1   PROD. INSERITO");
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "Ultimo Articolo INSERITO VINO ROSSO");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eTotale")->text(), "32,94");
  EXPECT_EQ(C<QPlainTextEdit>(w.get(), "mmIva")->toPlainText(),
            QString::fromUtf8("Iva 22 %  \tImp. .....27,00  \tIva € ......5,94"));
  // One line for each instalment of payment term 4, the same three that are counted in the
  // database after confirmation.
  EXPECT_EQ(C<QPlainTextEdit>(w.get(), "reScadenze")->toPlainText().split('\n').size(), 3);
  EXPECT_TRUE(Shown(w.get(), "btConfermaDoc"));
  // The kind column is coloured by kind: white for articles.
  auto* grid = C<plat::DbGrid>(w.get(), "dbgDoc");
  // The column is found by its title, so the check does not depend on the column order.
  for (int i = 0; i < grid->columnCount(); ++i)
    if (grid->Columns(i).title() == "Tipo") {
      plat::GridCell cell = grid->cellAt(0, i);
      grid->runDrawHook(cell);
      EXPECT_EQ(cell.fontColor, QColor(Qt::white));
      EXPECT_EQ(cell.value("TIPO_ART").toString(), "ARTI");
    }
  // The card takes the discounted price.
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO FROM ARTICOLI WHERE ID = 501").toDouble(), 9);

  // Cleared so that the exact list below holds only what the confirmation says.
  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  // The question, then which document was saved, with the number it got.
  EXPECT_EQ(msgs.texts(), QStringList({"Vuoi inserire un nuovo Documento ?",
                                       "Documento FATTURA nr. 1 del 15/03/2024 salvato"}));
  // The negative number has been replaced by the first one free, as the label announced.
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 1);
  EXPECT_EQ(rate(ndi), 3);
  // The window leaves the internal number of the last document written in this property; the
  // second document replaces it further down.
  EXPECT_EQ(w->property("documentoScritto").toString(), ndi);
  // A fresh document.
  EXPECT_NE(C<QLineEdit>(w.get(), "eNDocInterno")->text(), ndi);
  // The same window starts over: the type is back on its first entry and can be chosen again.
  EXPECT_EQ(C<QComboBox>(w.get(), "cbTipoDoc")->currentIndex(), 0);
  EXPECT_TRUE(C<QComboBox>(w.get(), "cbTipoDoc")->isEnabled());
  EXPECT_FALSE(Shown(w.get(), "btConfermaDoc"));

  // The next one gets 2, also on closing without confirming.
  const QString ndi2 = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDocAllaConferma")->text(), "2 (alla conferma)");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  // With a line inserted, closing does the work of confirming: the number becomes final and the
  // instalments are written.
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Doc(ndi2, "NUMERO_DOC").toInt(), 2);
  EXPECT_EQ(rate(ndi2), 3);
  EXPECT_EQ(w->property("documentoScritto").toString(), ndi2);
}

TEST_F(CaricaDocumentiTest, AReasonTheAccountLacksIsLeftAlone) {
  // Removes the reason that a supplier invoice would select, while 901, the one for an own
  // invoice, stays.
  Exec("DELETE FROM CAUSALI WHERE ID = 900");
  auto w = Open("INSERIMENTO");
  auto* cau = C<QComboBox>(w.get(), "cbCausali");
  PickData(cau, 3);
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA FOR");
  // With 900 missing the earlier choice stays in place and the box is not emptied.
  EXPECT_EQ(cau->currentData().toInt(), 3);
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA");
  // The reason for this type exists, so it does replace the choice made by hand.
  EXPECT_EQ(cau->currentData().toInt(), 901);
}

// A document is issued or received by one of the account's own farms: the
// contractor firm is not offered; a document already stored under it keeps it.
TEST_F(CaricaDocumentiTest, TheFarmListHoldsTheOwnFarmsOnly) {
  // Of the two companies added here only the second is of kind PROPRIA, and only that one may join
  // the list.
  seed::Add(main(), seed::Company{.id = 8, .account = 100, .code = "AZ8", .name = "POTATURE SRL",
                                  .shortName = "POTATURE", .kind = "TERZISTA"});
  seed::Add(main(), seed::Company{.id = 9, .account = 100, .code = "AZ9", .name = "FATTORIA DUE",
                                  .shortName = "DUE", .kind = "PROPRIA"});
  auto items = [](QComboBox* cb) {
    // Joins the entries with a bar; the leading bar in the expected texts stands for the empty
    // first entry.
    QStringList out;
    for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
    return out.join('|').toStdString();
  };
  auto w = Open("INSERIMENTO");
  EXPECT_EQ(items(C<QComboBox>(w.get(), "cbAzienda")), "|COLLE|DUE");

  addDoc(100, "7100", "FATTURA FOR", 12, QDate(2024, 3, 1), 122);
  // Set directly in the table, because the editor does not offer this firm for a new document.
  Exec("UPDATE DOCUMENTI_GEST SET AZIENDA = 8 WHERE NUMERO_DOC_INTERNO = '7100'");
  auto m = Open("MODIFICA", "7100");
  auto* farm = C<QComboBox>(m.get(), "cbAzienda");
  // The stored firm is added for this document only, so that the box can show it.
  EXPECT_EQ(items(farm), "|COLLE|DUE|POTATURE");
  EXPECT_EQ(farm->currentData().toInt(), 8);
  // A change to save, so that closing writes the head and shows that the farm survives the
  // writing.
  Type(C<QLineEdit>(m.get(), "eNote"), "rivisto");
  msgs.dialogAnswers = {plat::mbYes};
  m->close();
  EXPECT_EQ(Doc("7100", "AZIENDA").toInt(), 8);
  EXPECT_EQ(Doc("7100", "NOTE").toString(), "rivisto");
}

TEST_F(CaricaDocumentiTest, ConfirmingWithoutLinesWritesNothing) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  msgs.clear();
  // Even when the question is answered with Yes, a head without lines leaves no row behind.
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  EXPECT_EQ(msgs.texts(), QStringList{"Vuoi inserire un nuovo Documento ?"});  // no word of a save
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 0);
  // The editor has still moved on to a fresh document with another internal number.
  EXPECT_NE(C<QLineEdit>(w.get(), "eNDocInterno")->text(), ndi);
}

TEST_F(CaricaDocumentiTest, InputCheckAndRepeatedArticle) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  msgs.dialogAnswers = {plat::mbOK};
  // The head is complete and no line is entered, so the message lists the line's fields alone.
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Prodotto\r\n"
                                           "- Aliquota IVA\r\n- Unità di Misura\r\n- Prezzo\r\n- Quantità\r\n"
                                           "- Importo NON Valido\r\n"));
  // Neither count can be negative, so a sum of 0 proves that both instalments and lines are
  // absent.
  EXPECT_EQ(rate(ndi) + Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 0);

  // A quantity typed wrong reads as 0 and is refused.
  article(w.get(), 501, "abc");
  msgs.dialogAnswers = {plat::mbOK};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.last().contains(QString::fromUtf8("- Quantità"))) << msgs.last().toStdString();
  // A click into a figure selects all of it, so typing replaces it.
  auto* qta = C<QLineEdit>(w.get(), "eQta");
  w->show();
  // Clears any selection left from before, so the one checked below can only come from the click.
  qta->deselect();
  const QPointF at(2, qta->height() / 2);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent ev(t, at, qta->mapToGlobal(at), Qt::LeftButton,
                   t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(qta, &ev);
  }
  // Lets work that the click may have queued run before the selection is read.
  QApplication::processEvents();
  // With an empty field the next comparison would hold without anything being selected.
  ASSERT_FALSE(qta->text().isEmpty());
  EXPECT_EQ(qta->selectedText(), qta->text());

  article(w.get(), 501, "2");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  article(w.get(), 501, "2");
  // The first insertion went through; the second of the same article asks, and No keeps the stored
  // lines at one.
  msgs.dialogAnswers = {plat::mbNo};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("L'ARTICOLO VINO ROSSO\r\n\r\n\tè già PRESENTE\r\n\tin questa FATTURA.\r\n"
                                           "\tVuoi INSERIRLO COMUNQUE ?"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 1);

  // Removing the last line hides the confirmation.
  C<QPushButton>(w.get(), "Button3")->click();
  // The label names the article that was removed, and the counter below goes to 0 with the plural
  // wording.
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "ELIMINATO VINO ROSSO");
  EXPECT_FALSE(Shown(w.get(), "btConfermaDoc"));
  EXPECT_EQ(C<QLabel>(w.get(), "lbNart")->text(), "0   PROD. INSERITI");
}

TEST_F(CaricaDocumentiTest, SupplierDocumentsDuplicatesAndDeliveryNotes) {
  // The invoice and the delivery note share number 45 on purpose: the first is met by the check on
  // the document number, the second by the one on the delivery note number.
  addDoc(100, "7001", "FATTURA FOR", 45, {2024, 3, 10}, 100, 5);
  addDoc(100, "7002", "DDT FOR", 45, {2024, 3, 1}, 100);
  Exec("UPDATE DOCUMENTI_GEST SET CAUSALE = 900 WHERE NUMERO_DOC_INTERNO IN ('7001', '7002')");
  auto w = Open("INSERIMENTO");
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA FOR");
  auto* eNDoc = C<QLineEdit>(w.get(), "eNDoc");
  EXPECT_TRUE(eNDoc->text().isEmpty());
  // A supplier's number is typed by the user, so the field is empty and open, where an own invoice
  // shows a locked provisional number.
  EXPECT_TRUE(eNDoc->isEnabled());
  EXPECT_EQ(C<QLabel>(w.get(), "lbPrezzo")->text(), "Costo UM");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), "0");
  EXPECT_FALSE(Shown(w.get(), "eScontoPerc"));
  PickData(C<QComboBox>(w.get(), "cbAzienda"), 1);
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  // The party's discount stays out of a supplier document.
  EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), "0");
  // Letters, or a number past its column, stay as typed and are refused by the label.
  for (const QString typed : {"12a", "2147483648"}) {
    msgs.clear();
    // 2147483648 is one more than the largest signed 32-bit integer, 2147483647.
    Type(eNDoc, typed);
    EXPECT_EQ(eNDoc->text(), typed);
    EXPECT_TRUE(!msgs.log.isEmpty() && msgs.last().contains("- Numero: ")) << typed.toStdString();
    EXPECT_FALSE(Shown(w.get(), "gbArticoli")) << typed.toStdString();
  }
  // The same type, supplier and number as document 7001, so the lines stay hidden until the number
  // changes.
  Type(eNDoc, "45");
  EXPECT_TRUE(msgs.last().startsWith("IL DOCUMENTO")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("INSERIMENTO INPOSSIBILE"));
  EXPECT_FALSE(Shown(w.get(), "gbArticoli"));
  msgs.clear();
  Type(eNDoc, "46");
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_TRUE(Shown(w.get(), "gbArticoli"));
  EXPECT_TRUE(Shown(w.get(), "gbDDT"));
  // Another supplier with the same number passes.
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 7);
  Type(eNDoc, "45");
  EXPECT_TRUE(msgs.log.isEmpty());
  // The number changes before the supplier goes back to 2; with 45 still in the field that switch
  // would meet document 7001 again.
  Type(eNDoc, "46");
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  EXPECT_TRUE(msgs.log.isEmpty());

  // Matches delivery note 7002. This is a warning only: further down a line is inserted with the
  // same reference.
  Type(C<QLineEdit>(w.get(), "eNumeroDDT"), "45");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOkkioMag")->text(),
            "ATTENZIONE ALLO SCARICO MAGAZZINO: IL DDT N. 45 E' GIA' STATO REGISTRATO");
  // No delivery note 44 is stored, so the label returns to its neutral text.
  Type(C<QLineEdit>(w.get(), "eNumeroDDT"), "44");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOkkioMag")->text(), "...");

  // A supplier line proposes the cost without discount, and enters the stock.
  article(w.get(), 501, "2");
  // The own invoice proposed 10,00 for the same article.
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), "6,00");
  Type(C<QLineEdit>(w.get(), "eNumeroDDT"), "45");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  EXPECT_EQ(Doc(ndi, "AZIONE").toString(), "+ CARICO");
  EXPECT_EQ(Doc(ndi, "DDT_RIF").toString(), "45");
  // The typed number is stored at once, without the negative provisional stage of an own invoice.
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 46);
  // The line's own number is not a duplicate of itself.
  msgs.clear();
  // The line just inserted now holds 46 for this supplier, so the check has to leave out the
  // document being edited.
  Type(eNDoc, "46");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.last().toStdString();
  EXPECT_TRUE(Shown(w.get(), "gbArticoli"));
  w->close();
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 46);  // never renumbered

  // Opening the stored one with its own number is not blocked.
  msgs.clear();
  auto m = Open("MODIFICA", "7001");
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_EQ(C<QComboBox>(m.get(), "cbTipoDoc")->currentText(), "FATTURA FOR");
  // The type of a stored document can no longer be changed.
  EXPECT_FALSE(C<QComboBox>(m.get(), "cbTipoDoc")->isEnabled());
  EXPECT_EQ(C<QLineEdit>(m.get(), "eNDoc")->text(), "45");
  EXPECT_TRUE(Shown(m.get(), "gbArticoli"));
}

// Takes one invoice through insertion and two later edits, and checks on each closing whether its
// instalments stay or are made again.
TEST_F(CaricaDocumentiTest, HeadChangesClosingAndPaymentTerms) {
  auto w = Open("INSERIMENTO");
  // Closing untouched asks; No keeps the window.
  msgs.dialogAnswers = {plat::mbNo};
  w->close();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?"));
  // The answer No cancels the close, so the same window serves the steps that follow.
  EXPECT_TRUE(w->isVisible());

  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  // Changed after a line is stored, so the new date has to reach the rows already written; the
  // year column follows it to 2025.
  C<plat::DatePicker>(w.get(), "dtpDataDoc")->setDate(QDate(2025, 1, 2));
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "MODIFICATA TESTA DOCUMENTO");
  EXPECT_EQ(Doc(ndi, "ANNO").toInt(), 2025);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  // The document's own date and the number of its year.
  EXPECT_EQ(msgs.last(), "Documento FATTURA nr. 1 del 02/01/2025 salvato");
  // Numbering goes by the year of the document's date, and this is the first invoice of 2025.
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 1);
  EXPECT_EQ(rate(ndi), 3);
  w->close();  // the fresh, empty document: nothing happens
  // The confirmed document keeps its three instalments, since the close concerned the new empty
  // one.
  EXPECT_EQ(rate(ndi), 3);

  // Another payment term: the rebuild message on closing.
  auto m = Open("MODIFICA", ndi);
  PickData(C<QComboBox>(m.get(), "cbPagamento"), 5);
  // The new term is stored as soon as it is picked, while the instalments are rebuilt only on
  // closing.
  EXPECT_EQ(Doc(ndi, "PAGAMENTO").toInt(), 5);
  msgs.clear();
  m->close();
  EXPECT_EQ(msgs.last(),
            QString::fromUtf8("Sono stati cambiati i termini di Pagamento.\r\nLo scadenziario Verrà reinserito.\r\n"
                              "ATTENZIONE: Eventuali pagamenti già effettuati\r\nDovranno essere REGISTRATI "
                              "NUOVAMENTE"));
  // Term 5 makes two instalments in place of the three of term 4.
  EXPECT_EQ(rate(ndi), 2);

  // A new date alone: the instalments are made again from it on closing.
  const QString primaRata = "SELECT MIN(DATA_SCADENZA) FROM SCADENZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?";
  // Read before the edit, because closing replaces the instalments this date comes from.
  const QDate prima = Value(primaRata, {ndi}).toDate();
  auto d = Open("MODIFICA", ndi);
  // Two months later than the 2 January 2025 stored so far, with the payment term left as it is.
  C<plat::DatePicker>(d.get(), "dtpDataDoc")->setDate(QDate(2025, 3, 3));
  msgs.clear();
  d->close();
  EXPECT_TRUE(msgs.last().startsWith("Sono stati cambiati i termini di Pagamento.")) << msgs.last().toStdString();
  // The earliest due date has moved later, so the rows were computed again from the new date and
  // not merely kept.
  EXPECT_GT(Value(primaRata, {ndi}).toDate(), prima);
}

}  // namespace
