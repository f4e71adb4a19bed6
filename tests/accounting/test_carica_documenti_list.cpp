// What the lists open in the document editor, and its print before the
// document is numbered.
#include "CaricaDocumentiFixture.h"

using namespace carica_documenti_test;

namespace {

// The caller knows the editor only as a QDialog made by name and passes its arguments as Qt
// properties. setProperty() on an undeclared name would merely attach a dynamic property, so the
// checks read the editor's own members to prove that the values arrive there.
TEST_F(CaricaDocumentiTest, TheListOpensTheEditorByName) {
  RegisterAccounting();
  auto factory = GetModuleFactory("TfrmCaricaDocumentiContabili");
  ASSERT_TRUE(bool(factory));
  std::unique_ptr<QDialog> dlg(factory(nullptr));
  auto* w = qobject_cast<TfrmCaricaDocumentiContabili*>(dlg.get());
  ASSERT_NE(w, nullptr);
  dlg->setProperty("frmSTATO", "MODIFICA");
  dlg->setProperty("NDocInterno", "1234");
  EXPECT_EQ(w->frmSTATO, "MODIFICA");
  EXPECT_EQ(w->NDocInterno(), "1234");
}

// Four prints follow the document's state: not yet numbered, numbered, just confirmed, and a new
// one begun in the same window.
TEST_F(CaricaDocumentiTest, PrintBeforeNumberingIsAVerificationCopy) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  QStringList titles;
  // Must be called before the print: the preview is modal and holds the click until it closes. The
  // timer fires inside its event loop, reads the title from the report's data and rejects the
  // preview. A failed ASSERT leaves only the lambda, so the size of titles is checked after each
  // print.
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      titles << MDBReport->Q("SQLDocGest").FieldByName("AZ_NR_DATA_DOC").asString();
      d->reject();
    });
  };
  watch();
  w->imgStampaDocClick();
  ASSERT_EQ(titles.size(), 1);
  EXPECT_TRUE(titles[0].startsWith("*** STAMPA DI VERIFICA ***")) << titles[0].toStdString();
  // Numbered directly, without the editor's confirmation, so a second window can open it as
  // document 1.
  docgest::NumeraDocumento(ndi);
  auto m = Open("MODIFICA", ndi);
  watch();
  m->imgStampaDocClick();
  ASSERT_EQ(titles.size(), 2);
  EXPECT_TRUE(titles[1].startsWith("FATTURA  nr.  1")) << titles[1].toStdString();
  // Right after a confirmation the form is empty: STAMPA prints the invoice just confirmed.
  auto n = Open("INSERIMENTO");
  // Kept from before the confirmation, to recognise the printed document once the form has been
  // emptied.
  const QString ndi2 = C<QLineEdit>(n.get(), "eNDocInterno")->text();
  head(n.get(), "FATTURA");
  article(n.get(), 501, "1");
  C<QPushButton>(n.get(), "btINSERISCI")->click();
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(n.get(), "btConfermaDoc")->click();
  watch();
  n->imgStampaDocClick();
  ASSERT_EQ(titles.size(), 3);
  EXPECT_TRUE(titles[2].startsWith("FATTURA  nr.  2")) << titles[2].toStdString();
  EXPECT_EQ(MDBReport->Q("SQLDocGest").FieldByName("NUMERO_DOC_INTERNO").asString(), ndi2);
  // Once the new document has a line, it is the one printed.
  head(n.get(), "FATTURA");
  article(n.get(), 501, "2");
  C<QPushButton>(n.get(), "btINSERISCI")->click();
  watch();
  n->imgStampaDocClick();
  ASSERT_EQ(titles.size(), 4);
  EXPECT_TRUE(titles[3].startsWith("*** STAMPA DI VERIFICA ***")) << titles[3].toStdString();
}

TEST_F(CaricaDocumentiTest, TheDocumentsListOpensTheEditorForInsertAndEdit) {
  RegisterAccounting();
  addDoc(100, "1001", "FATTURA", 12, {2024, 3, 5}, 1000, 4);
  TfrmMainContabilita list;
  list.show();
  list.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(list.findChild<QWidget*>("tsDocumenti"));
  ASSERT_TRUE(list.SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  QStringList seen;
  // Notes title, state, type and number of the modal editor, then closes it so that BtnClick can
  // return.
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TfrmCaricaDocumentiContabili*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen << d->windowTitle() + "|" + d->frmSTATO + "|" + d->findChild<QComboBox*>("cbTipoDoc")->currentText() + "|" +
                  d->findChild<QLineEdit*>("eNDoc")->text();
      msgs.dialogAnswers = {plat::mbYes};
      d->close();
    });
  };
  auto* nav = list.findChild<plat::DbNavigator*>("dbNavDoc");
  ASSERT_NE(nav, nullptr);
  watch();
  nav->BtnClick(plat::DbNavigator::nbEdit);
  watch();
  nav->BtnClick(plat::DbNavigator::nbInsert);
  // The insertion starts with empty type and number, although 1001 is the list's current row.
  EXPECT_EQ(seen, QStringList({"MODIFICA DOCUMENTO|MODIFICA|FATTURA|12", "INSERIMENTO NUOVO DOCUMENTO|INSERIMENTO||"}));
  // A document written in the editor is the list's current one afterwards.
  addDoc(100, "1002", "FATTURA", 13, {2024, 3, 6}, 500, 4);
  // The editor opened for insertion is pointed at 1002 through its property and confirms that
  // document.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TfrmCaricaDocumentiContabili*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->setProperty("NDocInterno", "1002");
    msgs.dialogAnswers = {plat::mbYes, plat::mbYes};  // confirm, then leave the fresh one untouched
    d->findChild<QPushButton*>("btConfermaDoc")->click();
    d->close();
  });
  // The list is put on 1001 first, so ending on 1002 can only come from the editor's result.
  ASSERT_TRUE(list.SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  nav->BtnClick(plat::DbNavigator::nbInsert);
  EXPECT_EQ(list.SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString(), "1002");
}

}  // namespace
