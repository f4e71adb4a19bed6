// The supplier order editor and the orders tab on a database of two accounts:
// lines, required data, numbering on closing, the products to order, the
// list's filter, deletion and the mail mark.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "DBReport.h"
#include "ReportPreview.h"
#include "CFP.h"
#include "DbGrid.h"
#include "Installation.h"
#include "Mail_Form.h"
#include "OrdineFitoFerti.h"
#include "QdcOrdini.h"
#include "Report.h"
#include "SmtpSink.h"
#include "Storage.h"
#include "Seed.h"
#include "TestSupport.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

// The fixture holds the companies, supplier, products and operator that the editor offers in its
// combos. The helpers drive the editor by widget name and count the lines saved for account 100,
// so a test checks both the window and the database.
class OrdiniWindowTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    AccountUtente = 100;
    seed::Add(main(), seed::Company{.id = 1, .code = "A", .name = "UNO", .shortName = "UNO", .email = "uno@example.com"});
    seed::Add(main(), seed::Company{.id = 2, .code = "B", .name = "DUE", .shortName = "DUE"});
    seed::Add(main(), seed::Party{.id = 3, .code = "F", .name = "AGRARIA", .kind = "FOR",
        .more = {{"EMAIL", "agraria@example.com"}}});
    // With costs and VAT rates of 2.50 at 22% and 10 at 4%, three of the product and one of the
    // fertiliser total 17,50, or 19,55 with VAT.
    seed::Add(main(), seed::Product{.id = 5, .code = "1", .name = "ZOLFO", .registration = 77, .unit = "KG", .cost = 2.5,
        .more = {{"ALIVA", 22}}});
    seed::Add(main(), seed::Fertiliser{.id = 12, .name = "UREA", .unit = "LT", .cost = 10, .more = {{"ALIVA", 4}}});
    // The licence number and date are what the editor copies when this operator is chosen. The
    // expiry is far in the future, so the licence stays valid on the day of the run.
    seed::Add(main(), seed::Operator{.id = 8, .company = 1, .surname = "ROSSI", .name = "MARIO",
        .kind = "DIP INDETERMINATO",
        .more = {{"N_PATENTINO_FITO", "PT-1"}, {"DATA_PATENTINO_FITO", QDate(2020, 2, 1)},
                 {"DATA_SCAD_PAT_FITO", QDate(2099, 1, 1)}}});
    // Account 200: an order of its own, same company and year.
    seed::AddColumns(main(), "DOCUMENTI_GEST", 900, 200, {{"TIPO_DOC", "ORDINE A FOR"}, {"NUMERO_DOC", 40},
        {"NUMERO_DOC_INTERNO", "X1"}, {"ANNO", QDate::currentDate().year()}, {"AZIENDA", 1}, {"FITO", 5},
        {"DATA_DOC", QDate::currentDate()}});
    // A message that the test did not foresee becomes a failure showing its text, so it cannot
    // pass unnoticed.
    msgs.onUnexpected = [](const QString& t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); };
  }
  template <class T>
  static T* child(QWidget& w, const char* name) {
    // The check is not fatal: a wrong name is reported, and the null pointer is still returned to
    // the caller.
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // Chooses the first item that contains the text anywhere, since items can start with a code, as
  // in "0008-MARIO ROSSI". setCurrentIndex does not emit activated, which Qt keeps for the user's
  // own choices, so it is emitted by hand to run the editor's handlers.
  static void scegli(QWidget& w, const char* combo, const QString& inizio) {
    auto* cb = child<QComboBox>(w, combo);
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).contains(inizio)) {
        cb->setCurrentIndex(i);
        emit cb->activated(i);
        return;
      }
    ADD_FAILURE() << "no item " << inizio.toStdString() << " in " << combo;
  }
  // A line of product (fito) or fertiliser with quantity and price.
  static void riga(TfrmOrdineFitoFerti& f, bool fito, const QString& qta, const QString& prezzo) {
    scegli(f, fito ? "cbProdotto" : "cbFertilizzante", fito ? "ZOLFO" : "UREA");
    child<QLineEdit>(f, "eQta")->setText(qta);
    child<QLineEdit>(f, "ePrezzoUM")->setText(prezzo);
    f.btInserisciModificaClick();
  }
  // The document type is already filled in by the editor, so company and supplier are enough to
  // complete the header of an order.
  static void testata(TfrmOrdineFitoFerti& f) {
    scegli(f, "cbAzienda", "UNO");
    scegli(f, "cbFornitore", "AGRARIA");
  }
  // Counts order lines, not orders: an order with two products gives 2. The extra condition is
  // appended as SQL and has to begin with AND.
  int righe(const QString& ndi, const QString& extra = "") {
    return Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?" + extra,
                  {ndi})
        .toInt();
  }
};

TEST_F(OrdiniWindowTest, NewOrderLinesRequiredDataAndNumberOnClosing) {
  TfrmOrdineFitoFerti f;
  // Set before show, because the state decides what the window prepares: here a blank order, with
  // the list of products to order hidden.
  f.frmSTATO = "INSERIMENTO DA ORDINI";
  f.show();
  const QString ndi = f.nDocInterno();
  // Until it is numbered, the order shows its internal number with a minus in front, which marks
  // it as provisional.
  EXPECT_EQ(child<QLineEdit>(f, "eNDoc")->text(), "-" + ndi);
  EXPECT_FALSE(child<QWidget>(f, "gbInfo")->isVisible());
  EXPECT_EQ(child<QComboBox>(f, "cbTipoDoc")->currentText(), "ORDINE A FOR");
  testata(f);
  // Quantity empty or 0: refused, nothing written.
  for (const QString& q : {QString(), QString("0")}) {
    // The answer is queued before the click, because the message box opens and is answered inside
    // it.
    msgs.dialogAnswers << plat::mbOK;
    riga(f, false, q, "10");
    EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Quantità da Ordinare");
    EXPECT_EQ(righe(ndi), 0);
  }
  // Fertilisers alone need no operator.
  riga(f, false, "1", "10");
  EXPECT_EQ(righe(ndi), 1);
  EXPECT_EQ(child<QLabel>(f, "lbInsMod")->text(), "Ultimo INSERIMENTO UREA");
  // A plant protection product asks for operator and licence.
  msgs.dialogAnswers << plat::mbOK;
  riga(f, true, "3", "2,50");
  EXPECT_EQ(msgs.last(), "Attenzione, ci sono delle informazioni mancanti \r\n- Operatore\r\n- Numero Patentino\r\n"
                         "- Data Rilascio Patentino");
  EXPECT_EQ(righe(ndi), 1);
  scegli(f, "cbOperatore", "MARIO");
  EXPECT_EQ(child<QLineEdit>(f, "eNumPat")->text(), "PT-1");
  riga(f, true, "3", "2,50");
  EXPECT_EQ(righe(ndi), 2);
  // The fertiliser line was saved before an operator was chosen. Both lines have operator 8 now,
  // so the header's data reach the lines already written.
  EXPECT_EQ(righe(ndi, " AND OPERATORE = 8"), 2);
  // 1 x 10 plus 3 x 2,50 is 17,50; VAT of 0,40 and 1,65 brings it to 19,55.
  EXPECT_EQ(child<QLineEdit>(f, "eTotFitoDoc")->text(), "17,50");
  EXPECT_EQ(child<QLineEdit>(f, "eTotFitoDocConIVA")->text(), "19,55");
  // The same product again changes its line.
  riga(f, true, "4", "2,50");
  EXPECT_EQ(righe(ndi), 2);
  EXPECT_EQ(righe(ndi, " AND NUMERO_DOC < 0"), 2);
  // Leaving with Esc must number the order just as closing the window does. Up to here both lines
  // have a negative number.
  f.reject();  // Esc
  // Account 200's number 40 does not count.
  EXPECT_EQ(righe(ndi, " AND NUMERO_DOC = 1"), 2);

  // Reopened and changed: the number stays.
  TfrmOrdineFitoFerti m;
  m.frmSTATO = "MODIFICA";
  // The internal number tells the editor which order to load, so it has to be given before show.
  m.setNDocInterno(ndi);
  m.show();
  EXPECT_EQ(child<QLineEdit>(m, "eNDoc")->text(), "1");
  EXPECT_EQ(child<QComboBox>(m, "cbOperatore")->currentText(), "0008-MARIO ROSSI");
  // The order already has a UREA line, so this updates it, and the label says MODIFICA where a new
  // line would say INSERIMENTO.
  riga(m, false, "2", "10");
  EXPECT_EQ(child<QLabel>(m, "lbInsMod")->text(), "Ultima MODIFICA UREA");
  m.close();
  EXPECT_EQ(righe(ndi, " AND NUMERO_DOC = 1"), 2);
  EXPECT_EQ(Scalar(main(), "SELECT NUMERO_DOC FROM DOCUMENTI_GEST WHERE ID = 900").toInt(), 40);
}

// A note longer than the document's column is refused with the usual message
// when the line is written, never cut: nothing is written until it fits.
TEST_F(OrdiniWindowTest, NoteLongerThanItsColumnIsRefused) {
  TfrmOrdineFitoFerti f;
  f.frmSTATO = "INSERIMENTO DA ORDINI";
  f.show();
  const QString ndi = f.nDocInterno();
  testata(f);
  auto* note = child<QLineEdit>(f, "eNote");
  // One character over the limit; the second attempt uses exactly 2000, the longest note that
  // fits.
  note->setText(QString(2001, 'N'));
  riga(f, false, "1", "10");
  EXPECT_TRUE(msgs.last().contains("Il campo Note accetta al massimo 2000 caratteri") &&
              msgs.last().contains("nulla è stato salvato"))
      << msgs.last().toStdString();
  EXPECT_EQ(righe(ndi), 0);
  note->setText(QString(2000, 'N'));
  riga(f, false, "1", "10");
  EXPECT_EQ(righe(ndi, " AND CHAR_LENGTH(NOTE) = 2000"), 1);
  f.reject();
}

// Typed keys: quantity and price take digits and one comma ("." becomes ","),
// the note refuses the characters the documents cannot carry.
TEST_F(OrdiniWindowTest, KeyFiltersOfQuantityPriceAndNote) {
  TfrmOrdineFitoFerti f;
  f.frmSTATO = "INSERIMENTO DA ORDINI";
  f.show();
  // Sends the keys one at a time, since setText would go round the key filter. The key code is 0,
  // so the filter has to work from the character in the event.
  auto digita = [](QLineEdit* e, const QString& keys) {
    e->clear();
    e->setFocus();
    for (const QChar c : keys) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(e, &press);
    }
    return e->text();
  };
  // Step by step: 1 is taken, the point becomes a comma, 5 is taken, the second comma is refused,
  // 2 is taken and the letter is refused, leaving "1,52".
  EXPECT_EQ(digita(child<QLineEdit>(f, "eQta"), "1.5,2a"), "1,52");
  EXPECT_EQ(digita(child<QLineEdit>(f, "ePrezzoUM"), "2,,50-"), "2,50");
  EXPECT_EQ(digita(child<QLineEdit>(f, "eNote"), "A\"B'C,D.E:F<G>H I"), "ABCDEFGH I");
  f.close();
}

// A header change with data missing is not written and says nothing.
TEST_F(OrdiniWindowTest, HeaderChangeWithMissingDataIsSkipped) {
  TfrmOrdineFitoFerti f;
  f.frmSTATO = "INSERIMENTO DA ORDINI";
  f.show();
  testata(f);
  riga(f, false, "1", "10");
  const QString ndi = f.nDocInterno();
  ASSERT_EQ(righe(ndi, " AND CLI_FOR = 3"), 1);
  // Once the order has a line, a change of company is saved at once, without pressing the insert
  // button.
  scegli(f, "cbAzienda", "DUE");
  EXPECT_EQ(righe(ndi, " AND AZIENDA = 2"), 1);
  // Emptied here so that the log checked below covers only the change of supplier.
  msgs.clear();
  auto* cf = child<QComboBox>(f, "cbFornitore");
  // Index 0 is the entry with no supplier, so the header becomes incomplete. The line must keep
  // supplier 3 in the database.
  cf->setCurrentIndex(0);
  emit cf->activated(0);
  EXPECT_TRUE(msgs.log.isEmpty());
  EXPECT_EQ(righe(ndi, " AND CLI_FOR = 3"), 1);
  f.close();
}

// The order's print says it is a verification copy until the order is numbered.
TEST_F(OrdiniWindowTest, PrintIsAVerificationCopyWhileUnnumbered) {
  const QString savedDir = QDir::currentPath();
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);  // the templates
  // Prints and returns the title from the report's data. The preview is modal, so the timer that
  // closes it is queued before the click; if no preview opens, shown stays false and the check
  // fails.
  auto titolo = [&](TfrmOrdineFitoFerti& f) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
      if (auto* d = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget())) {
        shown = true;
        d->reject();
      }
    });
    f.imgStCSClick();
    EXPECT_TRUE(shown);
    return MDBReport->Q("SQLDocGest").FieldByName("AZ_NR_DATA_DOC").asString();
  };
  TfrmOrdineFitoFerti f;
  f.frmSTATO = "INSERIMENTO DA ORDINI";
  f.show();
  testata(f);
  riga(f, false, "1", "10");
  EXPECT_TRUE(titolo(f).startsWith("*** STAMPA DI VERIFICA ***")) << titolo(f).toStdString();
  const QString ndi = f.nDocInterno();
  // Closing gives the order its number, so the same order reopened prints "nr.  1" in place of the
  // verification notice.
  f.close();
  TfrmOrdineFitoFerti m;
  m.frmSTATO = "MODIFICA";
  m.setNDocInterno(ndi);
  m.show();
  EXPECT_TRUE(titolo(m).startsWith("ORDINE A FOR  nr.  1 ")) << titolo(m).toStdString();
  m.close();
  QDir::setCurrent(savedDir);
}

TEST_F(OrdiniWindowTest, NewOrderClosedWithoutLinesIsNotNumbered) {
  TfrmOrdineFitoFerti f;
  f.frmSTATO = "INSERIMENTO DA ORDINI";
  f.show();
  testata(f);
  f.close();
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100").toInt(), 0);
}

TEST_F(OrdiniWindowTest, ProductsToOrderProposeWhatIsMissing) {
  // CONFEZIONE_DA is stock less need. For the product it is -12, so 12 will be proposed; for the
  // fertiliser it is 3, so nothing is lacking and 0 is proposed.
  Exec(main(), "INSERT INTO MOVI_PROD_APPO (ID, ACCOUNT, PRODOTTO, UM, COSTO_UM, QTA_PRODOTTO, CONFEZIONE_DA,"
               " COSTO_CONFEZIONE, NOME_AZIENDA, NOTE) VALUES (1, 100, 5, 'KG', 2.5, 20, -12, 8, 'ZOLFO', 'SIMULAZIONE')");
  Exec(main(), "INSERT INTO MOVI_PROD_APPO (ID, ACCOUNT, FERTILIZZANTE, UM, COSTO_UM, QTA_PRODOTTO, CONFEZIONE_DA,"
               " COSTO_CONFEZIONE, NOME_AZIENDA, NOTE) VALUES (2, 100, 12, 'LT', 10, 1, 3, 4, 'UREA', 'SIMULAZIONE')");
  TfrmOrdineFitoFerti f;
  // This state, unlike the one used in the other tests, shows the panel with the products to
  // order.
  f.frmSTATO = "INSERIMENTO";
  f.show();
  EXPECT_TRUE(child<QWidget>(f, "gbInfo")->isVisible());
  EXPECT_EQ(child<QLabel>(f, "lbInfo")->text(), "SIMULAZIONE");
  // Rows follow the order of the list, which is not that of the ids: the fertiliser comes first.
  // The amounts are 12 x 2.50 = 30 and 0 x 10 = 0.
  const struct {
    int row;
    QString qta, combo, importo;
  } cases[] = {{1, "12", "cbProdotto", "30"}, {0, "0", "cbFertilizzante", "0"}};
  auto* g = child<plat::DbGrid>(f, "dbgInfo2");
  for (const auto& c : cases) {
    // Record numbers start at 1 and the rows of the cases at 0.
    f.SQLInfo.setRecNo(c.row + 1);
    f.dbgInfo2DblClick();
    EXPECT_EQ(child<QLineEdit>(f, "eQta")->text(), c.qta) << c.row;
    EXPECT_NE(child<QComboBox>(f, c.combo.toLatin1())->currentIndex(), 0) << c.row;
    // Only the part before the decimal comma is compared, so the number of decimals does not
    // matter.
    EXPECT_EQ(child<QLineEdit>(f, "eImporto")->text().section(',', 0, 0), c.importo) << c.row;
  }
  (void)g;
  // 0 cannot be saved.
  testata(f);
  msgs.dialogAnswers << plat::mbOK;
  // The last double click left the fertiliser with quantity 0. The header is complete by now, so
  // the quantity is all the message can ask for.
  f.btInserisciModificaClick();
  EXPECT_TRUE(msgs.last().endsWith("- Quantità da Ordinare"));
  f.close();
}

TEST_F(OrdiniWindowTest, ListFilterDeletionAndMailMark) {
  // A mail server inside the test that collects messages or refuses their recipients, so nothing
  // leaves the machine.
  testsupport::SmtpSink sink;
  // A copy of the whole configuration, while c below refers to the live one. Every change made
  // through c is therefore undone by the assignment at the end.
  const InstallConfig saved = Installation();
  InstallConfig& c = Installation();
  c.smtpHost = "127.0.0.1";
  c.smtpPort = sink.port();
  c.smtpSecurity = "NONE";
  c.mailFromAddress = "noreply@solvarta.example";
  c.smtpTimeout = 3;
  SetProgramFolder(dir.path());
  const QString savedDir = QDir::currentPath();
  QDir::setCurrent(SOLVARTA_SOURCE_DIR);  // the templates
  const QDate oggi = QDate::currentDate();
  // Two orders of account 100, a document of another type.
  for (auto [id, ndi, num, fito] : {std::tuple{1, "N1", 1, 5}, {2, "N1", 1, 0}, {3, "N2", 2, 5}})
    seed::AddColumns(main(), "DOCUMENTI_GEST", id, 100, {{"TIPO_DOC", "ORDINE A FOR"}, {"NUMERO_DOC", num},
        {"NUMERO_DOC_INTERNO", ndi}, {"ANNO", oggi.year()}, {"AZIENDA", 1}, {"CLI_FOR", 3},
        {"FITO", fito ? QVariant(fito) : QVariant()}, {"FERTI", fito ? QVariant() : QVariant(12)}, {"DATA_DOC", oggi},
        {"RIFERIMENTO", "R"}, {"QUANTITA_ART", 1}});
  // Another document type in the same account and on the same day: it must stay out of the list
  // and survive the deletion.
  seed::AddColumns(main(), "DOCUMENTI_GEST", 4, 100, {{"TIPO_DOC", "DDT"}, {"NUMERO_DOC_INTERNO", "D1"}, {"DATA_DOC", oggi}});
  QdcOrdini t;
  t.tsOrdiniProdShow();
  // The list has one record for each line: two for N1 and one for N2.
  EXPECT_EQ(t.SQLGestDoc.RecordCount(), 3);
  EXPECT_TRUE(t.SQLGestDoc.filter().endsWith(" AND TIPO_DOC = 'ORDINE A FOR'"));
  // Mail refused: no mark.
  sink.setRefuseRecipients(true);
  ASSERT_TRUE(t.SQLGestDoc.Locate("ID", QVariant(1)));
  // Takes the place of showing the mail form: it checks what was filled in, then presses the send
  // button. It stays set, so the second mailing goes through the same checks.
  t.mostraMail = [&](TfrmMAIL& m) {
    EXPECT_EQ(m.eOggetto->text(), "Ordine Prodotti  n. 1 data " + oggi.toString("dd/MM/yyyy") + " Per UNO");
    EXPECT_EQ(m.eDestinatario->text(), "agraria@example.com");
    EXPECT_EQ(m.eMittente->text(), "uno@example.com");
    EXPECT_TRUE(m.eAllegato->text().endsWith("Tmp/(100) - Ordine Prodotti.pdf"));
    m.Button2Click();
  };
  t.imgMailROClick();
  // The server took no message, so neither line of N1 may carry the date of sending.
  EXPECT_TRUE(sink.messages().isEmpty());
  EXPECT_EQ(righe("N1", " AND INVIATO_PDF IS NULL"), 2);
  // Sent: every line of the order.
  sink.setRefuseRecipients(false);
  // Clears what the refused mailing reported, so that a failure of the next check prints only the
  // messages of the second one.
  msgs.clear();
  ASSERT_TRUE(t.SQLGestDoc.Locate("ID", QVariant(1)));
  t.imgMailROClick();
  EXPECT_EQ(sink.messages().size(), 1) << testsupport::Joined(msgs.texts());
  // The cursor was on one line, but the mark belongs to the order, so both lines of N1 have it and
  // N2 has none.
  EXPECT_EQ(righe("N1", " AND INVIATO_PDF IS NOT NULL"), 2);
  EXPECT_EQ(righe("N2", " AND INVIATO_PDF IS NULL"), 1);
  // "Inviati" / "NON Inviati".
  child<QRadioButton>(t, "rbInviatiORD")->click();
  EXPECT_EQ(t.SQLGestDoc.RecordCount(), 2);
  child<QRadioButton>(t, "rbNonInviatiORD")->click();
  EXPECT_EQ(t.SQLGestDoc.RecordCount(), 1);
  child<QRadioButton>(t, "rbTuttiORD")->click();
  // The list's print lays out over the rows shown.
  int stampe = 0;
  // Receives the report in place of the normal print. Prepare lays out the pages without showing
  // them, and its error text is printed if that fails.
  t.stampa = [&](plat::Report& r) {
    ++stampe;
    EXPECT_TRUE(r.Prepare()) << r.LastError().toStdString();
  };
  t.stampaRiepilogo();
  EXPECT_EQ(stampe, 1);
  // Deleting asks, then removes every line of the order.
  ASSERT_TRUE(t.SQLGestDoc.Locate("ID", QVariant(2)));
  // Answers are used in the order they are queued: No for the first request, which must leave both
  // lines, and Yes for the second.
  msgs.dialogAnswers << plat::mbNo << plat::mbYes;
  EXPECT_FALSE(t.dbNavOrdiniBeforeAction(plat::DbNavigator::nbDelete));
  EXPECT_EQ(righe("N1"), 2);
  ASSERT_TRUE(t.SQLGestDoc.Locate("ID", QVariant(2)));
  // The result is false even after Yes. The handler removes the whole order itself, and false
  // keeps the navigator from going on to delete the current record on its own.
  EXPECT_FALSE(t.dbNavOrdiniBeforeAction(plat::DbNavigator::nbDelete));
  EXPECT_EQ(righe("N1"), 0);
  EXPECT_EQ(righe("N2"), 1);
  // The document of the other type and account 200's order are both still there.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ID IN (4, 900)").toInt(), 2);
  SetProgramFolder({});
  QDir::setCurrent(savedDir);
  Installation() = saved;
}

}  // namespace
