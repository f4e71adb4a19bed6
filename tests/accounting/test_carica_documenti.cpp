// The document editor offscreen: an own invoice from type to confirmation,
// the input check, repeated articles, supplier duplicates and delivery
// notes, head changes, closing, deletion, and what the list opens.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>

#include "DBReport.h"
#include "ReportPreview.h"
#include "CaricaDocumentiContabili.h"
#include "DbGrid.h"
#include "LockWait.h"
#include "DocumentFixture.h"
#include "MainContabilita.h"
#include "Modules.h"
#include "RegisterAccounting.h"
#include "Seed.h"
#include "Widgets.h"

namespace {

class CaricaDocumentiTest : public DocumentFixture {
 protected:
  void SetUp() override {
    DocumentFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    seed::Add(main(), seed::Reason{.id = 900, .account = 100, .name = "ACQUISTO"});
    seed::Add(main(), seed::Reason{.id = 901, .account = 100, .name = "VENDITA MERCI"});
    Exec("UPDATE ANACLIFOR SET PAGAMENTO = 4, PERC_SCONTO = 10 WHERE ID = 2");
    seed::Add(main(), seed::Party{.id = 7, .account = 100, .code = "F1", .name = "CANTINA VERDI", .kind = "FOR"});
  }
  void TearDown() override {
    FixContaToday({});
    DocumentFixture::TearDown();
  }
  std::unique_ptr<TfrmCaricaDocumentiContabili> Open(const QString& stato, const QString& ndi = {}) {
    auto w = std::make_unique<TfrmCaricaDocumentiContabili>();
    w->setProperty("frmSTATO", stato);
    if (!ndi.isEmpty()) w->setProperty("NDocInterno", ndi);
    w->show();
    return w;
  }
  template <class T>
  static T* C(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void PickData(QComboBox* cb, int id) {
    cb->setCurrentIndex(cb->findData(id));
    ASSERT_GE(cb->currentIndex(), 0) << cb->objectName().toStdString() << " " << id;
    emit cb->activated(cb->currentIndex());
  }
  static void PickText(QComboBox* cb, const QString& text) {
    cb->setCurrentIndex(cb->findText(text));
    ASSERT_GE(cb->currentIndex(), 0) << text.toStdString();
    emit cb->activated(cb->currentIndex());
  }
  static void Type(QLineEdit* e, const QString& text) {
    e->setText(text);
    emit e->editingFinished();
  }
  static bool Shown(QWidget* w, const char* name) { return C<QWidget>(w, name)->isVisibleTo(w); }
  // Type, farm, party: the head of an own invoice.
  void head(QWidget* w, const QString& tipo, int party = 2) {
    PickText(C<QComboBox>(w, "cbTipoDoc"), tipo);
    PickData(C<QComboBox>(w, "cbAzienda"), 1);
    PickData(C<QComboBox>(w, "cbFornitore"), party);
  }
  void article(QWidget* w, int id, const QString& qta) {
    C<QRadioButton>(w, "rbArticoli")->click();
    PickData(C<QComboBox>(w, "cbArticolo"), id);
    Type(C<QLineEdit>(w, "eQta"), qta);
  }
  QVariant Doc(const QString& ndi, const QString& field) {
    return Value("SELECT FIRST 1 " + field + " FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?",
                 {ndi});
  }
};

TEST_F(CaricaDocumentiTest, OwnInvoiceFromTypeToConfirmation) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  ASSERT_FALSE(ndi.isEmpty());
  EXPECT_FALSE(Shown(w.get(), "gbArticoli"));
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNDoc")->text(), "-" + ndi);
  EXPECT_FALSE(C<QLineEdit>(w.get(), "eNDoc")->isEnabled());
  // A person is shown the number confirmation gives, not the provisional one.
  EXPECT_FALSE(Shown(w.get(), "eNDoc"));
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDocAllaConferma")->text(), "alla conferma");
  EXPECT_EQ(C<QLabel>(w.get(), "lbCaricoScarico")->text(), "- SCARICO MAG.");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbCausali")->currentData().toInt(), 901);
  EXPECT_EQ(C<QLabel>(w.get(), "lbPrezzo")->text(), "Prezzo UM");
  PickData(C<QComboBox>(w.get(), "cbAzienda"), 1);
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDocAllaConferma")->text(), "1 (alla conferma)");
  EXPECT_TRUE(Shown(w.get(), "gbArticoli"));
  EXPECT_FALSE(Shown(w.get(), "gbTotali"));  // no party yet
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  EXPECT_TRUE(Shown(w.get(), "gbTotali"));
  EXPECT_FALSE(Shown(w.get(), "gbDDT"));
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
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzoScontato")->text(), "9,00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eImporto")->text(), "27,00");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), -ndi.toInt());
  EXPECT_DOUBLE_EQ(Doc(ndi, "TOTALE_DOCUMENTO").toDouble(), 32.94);
  EXPECT_EQ(Doc(ndi, "AZIONE").toString(), "- SCARICO");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNart")->text(), "1   PROD. INSERITO");
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "Ultimo Articolo INSERITO VINO ROSSO");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eTotale")->text(), "32,94");
  EXPECT_EQ(C<QPlainTextEdit>(w.get(), "mmIva")->toPlainText(),
            QString::fromUtf8("Iva 22 %  \tImp. .....27,00  \tIva € ......5,94"));
  EXPECT_EQ(C<QPlainTextEdit>(w.get(), "reScadenze")->toPlainText().split('\n').size(), 3);
  EXPECT_TRUE(Shown(w.get(), "btConfermaDoc"));
  // The kind column is coloured by kind: white for articles.
  auto* grid = C<plat::DbGrid>(w.get(), "dbgDoc");
  for (int i = 0; i < grid->columnCount(); ++i)
    if (grid->Columns(i).title() == "Tipo") {
      plat::GridCell cell = grid->cellAt(0, i);
      grid->runDrawHook(cell);
      EXPECT_EQ(cell.fontColor, QColor(Qt::white));
      EXPECT_EQ(cell.value("TIPO_ART").toString(), "ARTI");
    }
  // The card takes the discounted price.
  EXPECT_DOUBLE_EQ(Value("SELECT PREZZO FROM ARTICOLI WHERE ID = 501").toDouble(), 9);

  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  EXPECT_EQ(msgs.last(), "Vuoi inserire un nuovo Documento ?");
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 1);
  EXPECT_EQ(rate(ndi), 3);
  EXPECT_EQ(w->property("documentoScritto").toString(), ndi);
  // A fresh document.
  EXPECT_NE(C<QLineEdit>(w.get(), "eNDocInterno")->text(), ndi);
  EXPECT_EQ(C<QComboBox>(w.get(), "cbTipoDoc")->currentIndex(), 0);
  EXPECT_TRUE(C<QComboBox>(w.get(), "cbTipoDoc")->isEnabled());
  EXPECT_FALSE(Shown(w.get(), "btConfermaDoc"));

  // The next one gets 2, also on closing without confirming.
  const QString ndi2 = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDocAllaConferma")->text(), "2 (alla conferma)");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Doc(ndi2, "NUMERO_DOC").toInt(), 2);
  EXPECT_EQ(rate(ndi2), 3);
  EXPECT_EQ(w->property("documentoScritto").toString(), ndi2);
}

TEST_F(CaricaDocumentiTest, AReasonTheAccountLacksIsLeftAlone) {
  Exec("DELETE FROM CAUSALI WHERE ID = 900");
  auto w = Open("INSERIMENTO");
  auto* cau = C<QComboBox>(w.get(), "cbCausali");
  PickData(cau, 3);
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA FOR");
  EXPECT_EQ(cau->currentData().toInt(), 3);
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA");
  EXPECT_EQ(cau->currentData().toInt(), 901);
}

TEST_F(CaricaDocumentiTest, ConfirmingWithoutLinesWritesNothing) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 0);
  EXPECT_NE(C<QLineEdit>(w.get(), "eNDocInterno")->text(), ndi);
}

TEST_F(CaricaDocumentiTest, InputCheckAndRepeatedArticle) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  msgs.dialogAnswers = {plat::mbOK};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("Attenzione, ci sono delle informazioni mancanti \r\n- Prodotto\r\n"
                                           "- Aliquota IVA\r\n- Unità di Misura\r\n- Prezzo\r\n- Quantità\r\n"
                                           "- Importo NON Valido\r\n"));
  EXPECT_EQ(rate(ndi) + Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 0);

  // A quantity typed wrong reads as 0 and is refused.
  article(w.get(), 501, "abc");
  msgs.dialogAnswers = {plat::mbOK};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.last().contains(QString::fromUtf8("- Quantità"))) << msgs.last().toStdString();
  // A click into a figure selects all of it, so typing replaces it.
  auto* qta = C<QLineEdit>(w.get(), "eQta");
  w->show();
  qta->deselect();
  const QPointF at(2, qta->height() / 2);
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent ev(t, at, qta->mapToGlobal(at), Qt::LeftButton,
                   t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(qta, &ev);
  }
  QApplication::processEvents();
  ASSERT_FALSE(qta->text().isEmpty());
  EXPECT_EQ(qta->selectedText(), qta->text());

  article(w.get(), 501, "2");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  article(w.get(), 501, "2");
  msgs.dialogAnswers = {plat::mbNo};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("L'ARTICOLO VINO ROSSO\r\n\r\n\tè già PRESENTE\r\n\tin questa FATTURA.\r\n"
                                           "\tVuoi INSERIRLO COMUNQUE ?"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 1);

  // Removing the last line hides the confirmation.
  C<QPushButton>(w.get(), "Button3")->click();
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "ELIMINATO VINO ROSSO");
  EXPECT_FALSE(Shown(w.get(), "btConfermaDoc"));
  EXPECT_EQ(C<QLabel>(w.get(), "lbNart")->text(), "0   PROD. INSERITI");
}

TEST_F(CaricaDocumentiTest, SupplierDocumentsDuplicatesAndDeliveryNotes) {
  addDoc(100, "7001", "FATTURA FOR", 45, {2024, 3, 10}, 100, 5);
  addDoc(100, "7002", "DDT FOR", 45, {2024, 3, 1}, 100);
  Exec("UPDATE DOCUMENTI_GEST SET CAUSALE = 900 WHERE NUMERO_DOC_INTERNO IN ('7001', '7002')");
  auto w = Open("INSERIMENTO");
  PickText(C<QComboBox>(w.get(), "cbTipoDoc"), "FATTURA FOR");
  auto* eNDoc = C<QLineEdit>(w.get(), "eNDoc");
  EXPECT_TRUE(eNDoc->text().isEmpty());
  EXPECT_TRUE(eNDoc->isEnabled());
  EXPECT_EQ(C<QLabel>(w.get(), "lbPrezzo")->text(), "Costo UM");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), "0");
  EXPECT_FALSE(Shown(w.get(), "eScontoPerc"));
  PickData(C<QComboBox>(w.get(), "cbAzienda"), 1);
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  // The party's discount stays out of a supplier document.
  EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), "0");
  // Digits only, at most 9.
  QString typed = "12a";
  int pos = 0;
  EXPECT_NE(eNDoc->validator()->validate(typed, pos), QValidator::Acceptable);
  typed = "1234567890";
  EXPECT_EQ(eNDoc->validator()->validate(typed, pos), QValidator::Invalid);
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
  Type(eNDoc, "46");
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  EXPECT_TRUE(msgs.log.isEmpty());

  Type(C<QLineEdit>(w.get(), "eNumeroDDT"), "45");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOkkioMag")->text(),
            "ATTENZIONE ALLO SCARICO MAGAZZINO: IL DDT N. 45 E' GIA' STATO REGISTRATO");
  Type(C<QLineEdit>(w.get(), "eNumeroDDT"), "44");
  EXPECT_EQ(C<QLabel>(w.get(), "lbOkkioMag")->text(), "...");

  // A supplier line proposes the cost without discount, and enters the stock.
  article(w.get(), 501, "2");
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), "6,00");
  Type(C<QLineEdit>(w.get(), "eNumeroDDT"), "45");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  EXPECT_EQ(Doc(ndi, "AZIONE").toString(), "+ CARICO");
  EXPECT_EQ(Doc(ndi, "DDT_RIF").toString(), "45");
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 46);
  // The line's own number is not a duplicate of itself.
  msgs.clear();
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
  EXPECT_FALSE(C<QComboBox>(m.get(), "cbTipoDoc")->isEnabled());
  EXPECT_EQ(C<QLineEdit>(m.get(), "eNDoc")->text(), "45");
  EXPECT_TRUE(Shown(m.get(), "gbArticoli"));
}

TEST_F(CaricaDocumentiTest, HeadChangesClosingAndPaymentTerms) {
  auto w = Open("INSERIMENTO");
  // Closing untouched asks; No keeps the window.
  msgs.dialogAnswers = {plat::mbNo};
  w->close();
  EXPECT_EQ(msgs.last(), QString::fromUtf8("NON è stato fatto nessun inserimento/modifica vuoi uscire comunque?"));
  EXPECT_TRUE(w->isVisible());

  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  C<plat::DatePicker>(w.get(), "dtpDataDoc")->setDate(QDate(2025, 1, 2));
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "MODIFICATA TESTA DOCUMENTO");
  EXPECT_EQ(Doc(ndi, "ANNO").toInt(), 2025);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 1);
  EXPECT_EQ(rate(ndi), 3);
  w->close();  // the fresh, empty document: nothing happens
  EXPECT_EQ(rate(ndi), 3);

  // Another payment term: the rebuild message on closing.
  auto m = Open("MODIFICA", ndi);
  PickData(C<QComboBox>(m.get(), "cbPagamento"), 5);
  EXPECT_EQ(Doc(ndi, "PAGAMENTO").toInt(), 5);
  msgs.clear();
  m->close();
  EXPECT_EQ(msgs.last(),
            QString::fromUtf8("Sono stati cambiati i termini di Pagamento.\r\nLo scadenziario Verrà reinserito.\r\n"
                              "ATTENZIONE: Eventuali pagamenti già effettuati\r\nDovranno essere REGISTRATI "
                              "NUOVAMENTE"));
  EXPECT_EQ(rate(ndi), 2);

  // A new date alone: the instalments are made again from it on closing.
  const QString primaRata = "SELECT MIN(DATA_SCADENZA) FROM SCADENZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?";
  const QDate prima = Value(primaRata, {ndi}).toDate();
  auto d = Open("MODIFICA", ndi);
  C<plat::DatePicker>(d.get(), "dtpDataDoc")->setDate(QDate(2025, 3, 3));
  msgs.clear();
  d->close();
  EXPECT_TRUE(msgs.last().startsWith("Sono stati cambiati i termini di Pagamento.")) << msgs.last().toStdString();
  EXPECT_GT(Value(primaRata, {ndi}).toDate(), prima);
}

TEST_F(CaricaDocumentiTest, DeletionTakesRowsInstalmentsAndMarksAndKeepsTheWindow) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  ASSERT_TRUE(CaricaScadenziario(ndi));
  Exec("INSERT INTO ORE_OPERATORI (ACCOUNT, NDOC_INT_TER) VALUES (100, ?)", {ndi.toLongLong()});
  msgs.dialogAnswers = {plat::mbNo};
  C<QPushButton>(w.get(), "btTogliTUTTO")->click();
  EXPECT_TRUE(msgs.last().startsWith("SEI SICURO DI VOLER CANCELLARE\r\n\r\n\tIl Documento\t\r\n\tTipo Documento  \t"
                                     "FATTURA\r\n"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 1);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btTogliTUTTO")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 0);
  EXPECT_EQ(rate(ndi), 0);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE NDOC_INT_TER = ?", {ndi.toLongLong()}).toInt(), 0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(C<QLabel>(w.get(), "lbNart")->text(), "0   PROD. INSERITI");
}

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

TEST_F(CaricaDocumentiTest, ItemsProposeUnitRatePriceAndWarehouse) {
  Exec("UPDATE FITOFARMACI SET ALIVA = NULL, COSTO = NULL WHERE ID = 503");
  seed::Add(main(), seed::Operator{.id = 601, .account = 100, .company = 1, .surname = "BIANCHI", .name = "LUCA",
      .kind = "DIPENDENTE", .more = {{"N_PATENTINO_FITO", "PAT-9"}, {"DATA_PATENTINO_FITO", "2020-01-01"},
      {"DATA_SCAD_PAT_FITO", "2030-01-01"}}});
  struct Case {
    QString tipo;
    const char* kind;
    int item;
    QString prezzo, iva, um;
    bool magazzino;
  } cases[] = {
      {"FATTURA", "rbArticoli", 501, "10,00", "22", "BT", true},
      {"FATTURA", "rbArticoli", 502, "0", "22", "ORE", false},    // outside the warehouse
      {"CARICO MAG", "rbArticoli", 501, "6,00", "22", "BT", true},
      {"SCARICO MAG", "rbArticoli", 501, "6,00", "22", "BT", true},
      {"FATTURA", "rbFito", 503, "0", "10", "KG", false},        // no rate, no cost
      {"DDT", "rbFito", 503, "0", "10", "KG", true},
      {"FATTURA", "rbFerti", 504, "20,00", "04", "QLI", false},
      {"DDT", "rbFerti", 504, "20,00", "04", "QLI", true},
  };
  for (const Case& c : cases) {
    auto w = Open("INSERIMENTO");
    head(w.get(), c.tipo);
    C<QRadioButton>(w.get(), c.kind)->click();
    // No operator is asked for before a product is chosen.
    EXPECT_FALSE(Shown(w.get(), "cbOperatore"));
    const char* list = QString(c.kind) == "rbArticoli" ? "cbArticolo" : QString(c.kind) == "rbFito" ? "cbFitofarmaco"
                                                                                                  : "cbFertilizzante";
    PickData(C<QComboBox>(w.get(), list), c.item);
    const std::string at = (c.tipo + " " + QString::number(c.item)).toStdString();
    EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), c.prezzo) << at;
    EXPECT_EQ(C<QComboBox>(w.get(), "cbIva")->currentText(), c.iva) << at;
    EXPECT_EQ(C<QComboBox>(w.get(), "cbUM")->currentText(), c.um) << at;
    EXPECT_EQ(C<QLineEdit>(w.get(), "eQta")->text(), "1") << at;
    EXPECT_EQ(C<QCheckBox>(w.get(), "cbMovimentaMag")->isChecked(), c.magazzino) << at;
    // The cost of loads and unloads goes without discount; sales keep the party's.
    const bool costo = QString(c.kind) == "rbArticoli" && c.tipo.contains("CARICO MAG");
    if (costo || c.tipo == "FATTURA")
      EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), costo ? "0" : "10,00") << at;
    EXPECT_EQ(Shown(w.get(), "cbOperatore"), QString(c.kind) == "rbFito") << at;
    if (QString(c.kind) == "rbFito") {
      PickData(C<QComboBox>(w.get(), "cbOperatore"), 601);
      EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentText(), "0601-LUCA BIANCHI");
      EXPECT_EQ(C<QLineEdit>(w.get(), "eNumPat")->text(), "PAT-9");
      EXPECT_TRUE(Shown(w.get(), "eNumPat"));
    }
    msgs.dialogAnswers = {plat::mbYes};
    w->close();
  }
}

TEST_F(CaricaDocumentiTest, EquipmentTellsRepeatedArticlesApartAndLinesCopyBack) {
  seed::Add(main(), seed::Equipment{.id = 701, .account = 100, .company = 1, .code = "T1", .name = "FIAT 80",
      .kind = "TRATTORE", .more = {{"TARGA", "AB123"}, {"TIPO_POSSESSO", "PROPRIETA"}}});
  seed::Add(main(), seed::Equipment{.id = 702, .account = 100, .company = 1, .code = "T2", .name = "VENDUTO",
      .kind = "TRATTORE", .more = {{"TIPO_POSSESSO", "PROPRIETA"}, {"DATA_VENDITA", "2020-01-01"}}});
  seed::Add(main(), seed::Equipment{.id = 703, .account = 100, .company = 1, .code = "T3", .name = "DA VENDERE",
      .kind = "ATOMIZZATORE", .more = {{"TIPO_POSSESSO", "PROPRIETA"}, {"DATA_VENDITA", "2030-01-01"}}});
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  auto* atr = C<QComboBox>(w.get(), "cbAttrezzatura");
  QStringList items;
  for (int i = 0; i < atr->count(); ++i) items << atr->itemText(i);
  EXPECT_EQ(items, QStringList({"", "TRATTORE - FIAT 80 - AB123", "TRATTORE - VENDUTO"}));
  article(w.get(), 501, "2");
  EXPECT_TRUE(Shown(w.get(), "cbAttrezzatura"));
  PickData(atr, 701);
  Type(C<QLineEdit>(w.get(), "eScontoPerc"), "20");
  Type(C<QLineEdit>(w.get(), "ePrezzo"), "10");
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzoScontato")->text(), "8,00");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  // Without equipment: no question.
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.last().toStdString();
  // With the same equipment again: asked.
  article(w.get(), 501, "1");
  PickData(atr, 701);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.last().startsWith("L'ARTICOLO VINO ROSSO\r\n"));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 3);

  // The first line copied back: the price before its 20 % discount.
  w->SQLDoc.First();
  w->dbgDocDblClick();
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), "10,0000");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eScontoPerc")->text(), "20,00");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbArticolo")->currentData().toInt(), 501);
  EXPECT_EQ(atr->currentData().toInt(), 701);
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbArticoli")->isChecked());
  // Changed in place.
  Type(C<QLineEdit>(w.get(), "eQta"), "5");
  C<QPushButton>(w.get(), "btModifica")->click();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 3);
  EXPECT_DOUBLE_EQ(
      Value("SELECT QUANTITA_ART FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ? ORDER BY ID ROWS 1", {ndi})
          .toDouble(),
      5);
  EXPECT_EQ(C<QLabel>(w.get(), "lbInsMod")->text(), "Ultimo Articolo MODIFICATO VINO ROSSO");
}

TEST_F(CaricaDocumentiTest, PrintBeforeNumberingIsAVerificationCopy) {
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "FATTURA");
  article(w.get(), 501, "1");
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  QStringList titles;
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
  docgest::NumeraDocumento(ndi);
  auto m = Open("MODIFICA", ndi);
  watch();
  m->imgStampaDocClick();
  ASSERT_EQ(titles.size(), 2);
  EXPECT_TRUE(titles[1].startsWith("FATTURA  nr.  1")) << titles[1].toStdString();
  // Right after a confirmation the form is empty: STAMPA prints the invoice just confirmed.
  auto n = Open("INSERIMENTO");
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

TEST_F(CaricaDocumentiTest, ProductCardsOpenByNameAndRefreshTheList) {
  Exec("UPDATE FITOFARMACI SET NUMERO_REGISTRAZIONE = 12345 WHERE ID = 503");
  Exec("INSERT INTO FITO_COLTURA (ID, ACCOUNT, FITO_NREG, TIPO_COLTURA, TIPO_COLTURA_ID_COMUNE) VALUES"
       " (801, 100, 12345, 7, 70)");
  const ModuleFactory saved = GetModuleFactory("TfrmFitoColtura");
  QStringList opened;
  SetModuleFactory("TfrmFitoColtura", [&](QWidget* owner) -> QDialog* {
    auto* d = new QDialog(owner);
    QTimer::singleShot(0, d, [&opened, d, this] {
      opened << QString("%1 %2 %3 %4 %5")
                    .arg(d->property("frmSTATO").toString(), d->windowTitle())
                    .arg(d->property("FitoNReg").toInt())
                    .arg(d->property("ColturaComuneID").toInt())
                    .arg(d->property("colturaID").toInt());
      seed::Add(main(), seed::Product{.id = 510 + int(opened.size()), .account = 100, .name = "NUOVO FITO"});
      d->reject();
    });
    return d;
  });
  auto w = Open("INSERIMENTO");
  head(w.get(), "FATTURA");
  EXPECT_FALSE(Shown(w.get(), "btModificaFito"));
  PickData(C<QComboBox>(w.get(), "cbFitofarmaco"), 503);
  EXPECT_TRUE(Shown(w.get(), "btModificaFito"));
  C<QPushButton>(w.get(), "btModificaFito")->click();
  C<QPushButton>(w.get(), "btNuovoFito")->click();
  SetModuleFactory("TfrmFitoColtura", saved);
  EXPECT_EQ(opened, QStringList({"MODIFICA **MODIFICA** FITOFARMACO 12345 70 7",
                                 "INSERIMENTO **INSERIMENTO** FITOFARMACO 0 0 0"}));
  EXPECT_GE(C<QComboBox>(w.get(), "cbFitofarmaco")->findData(512), 0);
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFitofarmaco")->currentData().toInt(), 503);
}

TEST_F(CaricaDocumentiTest, ADatabaseErrorKeepsTheInputAndWritesNoLine) {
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
  ASSERT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), -ndi.toInt());
  const int rateBefore = rate(ndi);
  plat::SetLockWaitSeconds(1);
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
  held.Rollback();
  const QVariantList key{ndi};
  EXPECT_EQ(testsupport::Scalar(other, "SELECT MIN(NUMERO_DOC) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                                       " AND NUMERO_DOC_INTERNO = ?", key).toInt(), -ndi.toInt());
  EXPECT_EQ(testsupport::Scalar(other, "SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = 100"
                                       " AND NUMERO_DOC_INTERNO = ?", key).toInt(), rateBefore);
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNDocInterno")->text(), ndi);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btConfermaDoc")->click();
  EXPECT_EQ(Doc(ndi, "NUMERO_DOC").toInt(), 1);
  EXPECT_EQ(rate(ndi), 3);
  plat::SetLockWaitSeconds(10);
  other.Disconnect();
}

TEST_F(CaricaDocumentiTest, PackagesAndThePartyPanel) {
  auto w = Open("INSERIMENTO");
  head(w.get(), "FATTURA FOR", 2);
  Type(C<QLineEdit>(w.get(), "eNDoc"), "3");
  article(w.get(), 501, "1");
  auto* bt = C<QPushButton>(w.get(), "btVisConfezioni");
  EXPECT_FALSE(Shown(w.get(), "gbConfezioni"));
  bt->click();
  EXPECT_TRUE(Shown(w.get(), "gbConfezioni"));
  EXPECT_EQ(bt->text(), "NASCONDI CONFEZIONI");
  Type(C<QLineEdit>(w.get(), "eConfDa"), "5");
  Type(C<QLineEdit>(w.get(), "ePrezzoConf"), "12,50");
  Type(C<QLineEdit>(w.get(), "eNConf"), "4");
  EXPECT_EQ(C<QLineEdit>(w.get(), "ePrezzo")->text(), "2,5000");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eQta")->text(), "20,00");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eImporto")->text(), "50,0000");
  // A package of no units: nothing to write, nothing breaks.
  Type(C<QLineEdit>(w.get(), "eConfDa"), "0");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eQta")->text(), "");
  msgs.dialogAnswers = {plat::mbOK};
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_TRUE(msgs.last().contains(QString::fromUtf8("- Quantità")));
  bt->click();
  EXPECT_FALSE(Shown(w.get(), "gbConfezioni"));
  EXPECT_EQ(bt->text(), "VISUALIZZA CONFEZIONI");
  EXPECT_TRUE(C<QLineEdit>(w.get(), "eConfDa")->text().isEmpty());

  Exec("UPDATE ANACLIFOR SET INDIRIZZO = 'VIA ROMA 1', PARTITA_IVA = '01234567890' WHERE ID = 2");
  PickData(C<QComboBox>(w.get(), "cbFornitore"), 2);
  auto* info = C<QPushButton>(w.get(), "btInfoCliFor");
  info->click();
  EXPECT_TRUE(Shown(w.get(), "gbInfoCliFor"));
  EXPECT_EQ(info->text(), "-  INFORMAZIONI  CLI FOR");
  EXPECT_TRUE(C<QPlainTextEdit>(w.get(), "mmInfoCliFor")->toPlainText().contains("VIA ROMA 1"));
  info->click();
  EXPECT_FALSE(Shown(w.get(), "gbInfoCliFor"));
  EXPECT_EQ(info->text(), "+  INFORMAZIONI  CLI FOR");
}

TEST_F(CaricaDocumentiTest, TheDocumentsListOpensTheEditorForInsertAndEdit) {
  RegisterAccounting();
  addDoc(100, "1001", "FATTURA", 12, {2024, 3, 5}, 1000, 4);
  TfrmMainContabilita list;
  list.show();
  list.findChild<QTabWidget*>("PageControl1")->setCurrentWidget(list.findChild<QWidget*>("tsDocumenti"));
  ASSERT_TRUE(list.SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  QStringList seen;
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
  EXPECT_EQ(seen, QStringList({"MODIFICA DOCUMENTO|MODIFICA|FATTURA|12", "INSERIMENTO NUOVO DOCUMENTO|INSERIMENTO||"}));
  // A document written in the editor is the list's current one afterwards.
  addDoc(100, "1002", "FATTURA", 13, {2024, 3, 6}, 500, 4);
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TfrmCaricaDocumentiContabili*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->setProperty("NDocInterno", "1002");
    msgs.dialogAnswers = {plat::mbYes, plat::mbYes};  // confirm, then leave the fresh one untouched
    d->findChild<QPushButton*>("btConfermaDoc")->click();
    d->close();
  });
  ASSERT_TRUE(list.SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  nav->BtnClick(plat::DbNavigator::nbInsert);
  EXPECT_EQ(list.SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString(), "1002");
}

TEST_F(CaricaDocumentiTest, ProductAndFertiliserLinesAreColouredAndCopiedBack) {
  seed::Add(main(), seed::Operator{.id = 601, .account = 100, .company = 1, .surname = "BIANCHI", .name = "LUCA",
      .kind = "DIPENDENTE", .more = {{"N_PATENTINO_FITO", "PAT-9"}, {"DATA_SCAD_PAT_FITO", "2030-01-01"}}});
  Exec("UPDATE FITOFARMACI SET COSTO = 15 WHERE ID = 503");
  auto w = Open("INSERIMENTO");
  const QString ndi = C<QLineEdit>(w.get(), "eNDocInterno")->text();
  head(w.get(), "DDT");
  C<QRadioButton>(w.get(), "rbFito")->click();
  PickData(C<QComboBox>(w.get(), "cbFitofarmaco"), 503);
  PickData(C<QComboBox>(w.get(), "cbOperatore"), 601);
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  C<QRadioButton>(w.get(), "rbFerti")->click();
  PickData(C<QComboBox>(w.get(), "cbFertilizzante"), 504);
  C<QPushButton>(w.get(), "btINSERISCI")->click();
  EXPECT_EQ(Value("SELECT OPERATORE FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ? AND FITO = 503", {ndi}).toInt(),
            601);
  auto* grid = C<plat::DbGrid>(w.get(), "dbgDoc");
  QList<QColor> colours;
  for (int i = 0; i < grid->columnCount(); ++i)
    if (grid->Columns(i).title() == "Tipo")
      for (int row : {0, 1}) {
        plat::GridCell cell = grid->cellAt(row, i);
        grid->runDrawHook(cell);
        colours << cell.fontColor;
      }
  EXPECT_EQ(colours, QList<QColor>({conta::ColoreTinta(conta::Tinta::Red), conta::ColoreTinta(conta::Tinta::Green)}));

  C<QRadioButton>(w.get(), "rbArticoli")->click();
  w->SQLDoc.First();
  w->dbgDocDblClick();
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbFito")->isChecked());
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFitofarmaco")->currentData().toInt(), 503);
  EXPECT_EQ(C<QComboBox>(w.get(), "cbOperatore")->currentData().toInt(), 601);
  EXPECT_TRUE(C<QCheckBox>(w.get(), "cbMovimentaMag")->isChecked());
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNumPat")->text(), "PAT-9");
  w->SQLDoc.Next();
  w->dbgDocDblClick();
  EXPECT_TRUE(C<QRadioButton>(w.get(), "rbFerti")->isChecked());
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFertilizzante")->currentData().toInt(), 504);
  EXPECT_EQ(C<QComboBox>(w.get(), "cbFitofarmaco")->currentIndex(), 0);
}

}  // namespace
