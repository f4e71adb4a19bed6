// The reasons and customers tabs of the accounting window offscreen, and
// the registry print.
#include "AnagraficheFixture.h"
#include <QLabel>

using namespace anagrafiche_test;

namespace {

// The trailing "-" sends the text to standard output, and -layout keeps it placed as on the page.
// If the tool cannot run or writes nothing the result is empty, so a check that expects a text
// fails instead of passing unnoticed.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(AnagraficheTabsTest, ReasonsRefuseDuplicatesEmptyAndReservedOnes) {
  line(100, "601", "FATTURA", {2024, 1, 10}, QVariant(), 1, 2);  // uses reason 3
  // The same description under another account must not count as a duplicate, which the SOLO
  // DUECENTO case below relies on.
  seed::Add(main(), seed::Reason{.id = 1500, .account = 200, .name = "SOLO DUECENTO"});
  auto w = Open({"tsCausali"});
  auto* ca = w->findChild<ContaCausali*>();
  auto* edit = C<QLineEdit>(w.get(), "eDescCausale");
  // Counts by exact text within account 100. The description goes in as a parameter, so the quote
  // in L'OMAGGIO needs no escaping.
  auto count = [&](const QString& d) {
    return Value("SELECT COUNT(*) FROM CAUSALI WHERE ACCOUNT = 100 AND DESCRIZIONE = ?", {d}).toInt();
  };
  // The order matters: "Vendita" is stored by the first case and makes "VENDITA" a duplicate in
  // the second, which shows that the lookup ignores case. L'OMAGGIO likewise is stored once and
  // then refused.
  const struct {
    QString text;
    QString message;  // empty: stored
  } cases[] = {
      {"Vendita", ""},
      {"VENDITA", QString::fromUtf8("Causale già Esistente.")},
      {"  ", "Attenzione, ci sono delle informazioni mancanti \r\n- Descrizione\r\n"},
      {"SOLO DUECENTO", ""},  // only account 200 has it
      {"L'OMAGGIO", ""},
      {"L'OMAGGIO", QString::fromUtf8("Causale già Esistente.")},
      // Wider than the column: its length is the message, by the caption the
      // person reads, before any lookup or write.
      {QString(130, 'X'), QString::fromUtf8("Attenzione, ci sono dei valori non validi \r\n- Descrizione: accetta al "
                                            "massimo 128 caratteri (ne sono stati scritti 130)\r\n")},
  };
  for (const auto& c : cases) {
    msgs.clear();
    msgs.dialogAnswers = {plat::mbOK};
    // The count before the click is the reference, taken on the trimmed text because that is the
    // form in which it is stored.
    const int before = count(c.text.trimmed());
    edit->setText(c.text);
    ca->btInserisciCausaleClick();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(msgs.log.isEmpty()) << c.text.toStdString();
      EXPECT_EQ(count(c.text.trimmed()), before + 1) << c.text.toStdString();
      // The edit is emptied only after a successful save.
      EXPECT_EQ(edit->text(), "");
    } else {
      EXPECT_EQ(msgs.last(), c.message) << c.text.toStdString();
      EXPECT_EQ(count(c.text.trimmed()), before) << c.text.toStdString();
    }
  }

  // The reserved reasons: no copy into the edit, no change, no deletion.
  auto* nav = C<DbNavigator>(w.get(), "dbNavCausali");
  ASSERT_TRUE(ca->SQLCausali.Locate("ID", 900));
  msgs.clear();
  edit->clear();
  ca->dbgCausaliDblClick();
  EXPECT_EQ(msgs.last(), "Record non Modificabile");
  EXPECT_EQ(edit->text(), "");
  // The edit gets a valid new name so that the refusal can only come from the reserved id and not
  // from an empty description.
  edit->setText("NUOVO NOME");
  ca->btModificaCausaleClick();
  nav->BtnClick(DbNavigator::nbDelete);
  nav->BtnClick(DbNavigator::nbEdit);
  // Four refusals since the last clear: the double click, the change, the deletion and the
  // navigator's edit button.
  EXPECT_EQ(msgs.texts(), QStringList(4, "Record non Modificabile"));
  EXPECT_EQ(Value("SELECT DESCRIZIONE FROM CAUSALI WHERE ID = 900").toString(), "ACQUISTO DA FORNITORE");

  // A reason the documents use stays.
  Exec("UPDATE CAUSALI SET ID = 3000 WHERE ID = 3");
  Exec("UPDATE DOCUMENTI_GEST SET CAUSALE = 3000 WHERE CAUSALE = 3");
  // The ids were changed behind the list's back, so it has to be read again before Locate can find
  // 3000.
  ca->FormShow();
  ASSERT_TRUE(ca->SQLCausali.Locate("ID", 3000));
  msgs.clear();
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  EXPECT_EQ(Value("SELECT COUNT(*) FROM CAUSALI WHERE ID = 3000").toInt(), 1);

  // A free one is renamed and deleted.
  ASSERT_TRUE(ca->SQLCausali.Locate("DESCRIZIONE", "Vendita"));
  msgs.clear();
  ca->dbgCausaliDblClick();
  EXPECT_EQ(edit->text(), "Vendita");
  edit->setText(" Vendita al banco ");
  ca->btModificaCausaleClick();
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(count("Vendita al banco"), 1);
  // The rename is followed by a new Locate, so the deletion surely hits the renamed row.
  ASSERT_TRUE(ca->SQLCausali.Locate("DESCRIZIONE", "Vendita al banco"));
  msgs.dialogAnswers = {plat::mbYes, plat::mbOK};
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(count("Vendita al banco"), 0);
  // The reasons of account 200 are counted last, to show that none of the steps above touched
  // them.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM CAUSALI WHERE ACCOUNT = 200").toInt(), 2);
}

TEST_F(AnagraficheTabsTest, CustomersShowTurnoverYearAndBalance) {
  seed::Add(main(), seed::Party{.id = 2500, .account = 100, .code = "C2", .name = "L'ENOTECA", .kind = "FOR",
      .shortName = "ENOTECA"});
  seed::Add(main(), seed::Party{.id = 2501, .account = 100, .code = "C3", .name = "ZETA SRL", .kind = "TER",
      .shortName = "ZETA"});
  // Party 2 gets 1000 + 220 on invoice 701, less 100 for the credit note, which makes 1120 for
  // 2024; the 500 of 2023 bring the total to 1620. The DDT of 777 is not turnover and the 9999
  // belong to account 200.
  line(100, "701", "FATTURA", {2024, 2, 1}, QVariant(), 1, 2, 1000);
  line(100, "701", "FATTURA", {2024, 2, 1}, QVariant(), 1, 2, 220);
  line(100, "702", "NOTA CREDITO", {2024, 3, 1}, QVariant(), 1, 2, 100);
  line(100, "703", "FATTURA", {2023, 3, 1}, QVariant(), 1, 2, 500);
  line(100, "704", "DDT", {2024, 3, 1}, QVariant(), 1, 2, 777);
  line(100, "705", "NOTA CREDITO FOR", {2024, 3, 1}, QVariant(), 1, 2500 - 0, 80);
  line(200, "701", "FATTURA", {2024, 2, 1}, QVariant(), 1, 2, 9999);
  // Only the instalment without a payment date stays open, so the balance of party 2 is 600 and
  // not 1220.
  rates(100, "701",
        {{.cliFor = 2, .importoRata = 600}, {.cliFor = 2, .dataPagamento = {2024, 3, 1}, .importoRata = 620}});
  rates(100, "705", {{.cliFor = 2500, .dataPagamento = {2024, 3, 1}, .importoRata = 80}});
  auto w = Open({"tsCliFor"});
  auto* tab = w->findChild<ContaCliFor*>();
  auto* grid = C<plat::DbGrid>(w.get(), "DBGCliFor");
  plat::DbQuery& q = MDBData->Q("SQLCliFor");
  // Each call moves the shared dataset to the party it reads. The row used for the colours below
  // is the one left by the last call, party 2500.
  auto at = [&](int id, const char* field) {
    EXPECT_TRUE(q.Locate("ID", id));
    return q.FieldByName(field).asFloat();
  };
  EXPECT_DOUBLE_EQ(at(2, "FATTURATO_TOT"), 1620);
  EXPECT_DOUBLE_EQ(at(2, "FATTURATO_ANNO"), 1120);
  EXPECT_DOUBLE_EQ(at(2, "SALDO"), 600);
  EXPECT_DOUBLE_EQ(at(2500, "FATTURATO_TOT"), 0);  // a credit note only
  EXPECT_DOUBLE_EQ(at(2500, "SALDO"), 0);
  const int row = q.RecNo() - 1;
  EXPECT_EQ(Color(grid, row, "SALDO"), QColor(0, 128, 0));
  EXPECT_EQ(Color(grid, row, "Tipo"), QColor(Qt::red));
  q.Locate("ID", 2);
  EXPECT_EQ(Color(grid, q.RecNo() - 1, "SALDO"), QColor(Qt::red));
  // The caption follows the current record, which is party 2 after the Locate above.
  EXPECT_EQ(C<QLabel>(w.get(), "lbDescrizioneCliFor")->text(), "ENOTECA ROSSI");

  auto* anno = C<QComboBox>(w.get(), "cbFattAnnoCliFor");
  EXPECT_EQ(anno->currentText(), "2024");
  anno->setCurrentIndex(anno->findText("2023"));
  // Setting the index from code does not emit the combo's activated signal, so the handler is
  // called directly. Only the yearly column may change: 500 for 2023, with the total still 1620.
  tab->cbFattAnnoCliForSelect();
  EXPECT_DOUBLE_EQ(at(2, "FATTURATO_ANNO"), 500);
  EXPECT_DOUBLE_EQ(at(2, "FATTURATO_TOT"), 1620);
  EXPECT_EQ(anno->itemText(anno->count() - 1), "2020");

  // The name filter takes the text literally, quote included.
  auto* e = C<QLineEdit>(w.get(), "eDescCliFor");
  // The quote matches L'ENOTECA alone, and "l'eno" finds it whatever the case. "%" finds nothing
  // because it is no wildcard here. "enoteca" matches in the middle of a name as well, hence 2
  // rows, and an empty text brings back all 3.
  for (auto [text, rows] : std::initializer_list<std::pair<const char*, int>>{{"'", 1}, {"l'eno", 1}, {"%", 0},
                                                                                {"enoteca", 2}, {"", 3}}) {
    e->setText(text);
    tab->filtraCliFor();
    EXPECT_EQ(q.RecordCount(), rows) << text;
  }
  e->setText("ZETA");
  tab->filtraCliFor();
  EXPECT_EQ(q.RecordCount(), 1);
  // The customers page is made current first, so the switch to the reasons page is a real
  // departure from it.
  C<QTabWidget>(w.get(), "PageControl1")->setCurrentWidget(C<QWidget>(w.get(), "tsCliFor"));
  C<QTabWidget>(w.get(), "PageControl1")->setCurrentWidget(C<QWidget>(w.get(), "tsCausali"));
  EXPECT_EQ(q.RecordCount(), 3);  // leaving the tab takes the filter away
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(AnagraficheTabsTest, CustomerDeletionGuardsAndOneQuestion) {
  seed::Add(main(), seed::Party{.id = 2500, .account = 100, .code = "C2", .name = "BIANCHI SRL", .kind = "FOR",
      .shortName = "BIANCHI"});
  // One document is enough to make party 2 undeletable, while party 2500 has none.
  line(100, "701", "FATTURA", {2024, 2, 1}, QVariant(), 1, 2, 1000);
  auto w = Open({"tsCliFor"});
  auto* nav = C<DbNavigator>(w.get(), "dbNavCliFor");
  plat::DbQuery& q = MDBData->Q("SQLCliFor");
  auto rows = [&](int id) { return Value("SELECT COUNT(*) FROM ANACLIFOR WHERE ID = ?", {id}).toInt(); };

  ASSERT_TRUE(q.Locate("ID", 2));
  nav->BtnClick(DbNavigator::nbDelete);
  // The refusal comes in place of the question: no answer is queued, and this is the only message.
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  EXPECT_EQ(rows(2), 1);

  ASSERT_TRUE(q.Locate("ID", 2500));
  msgs.clear();
  msgs.dialogAnswers = {plat::mbNo};
  nav->BtnClick(DbNavigator::nbDelete);
  ASSERT_EQ(msgs.log.size(), 1);
  EXPECT_EQ(msgs.last(), "VUOI CANCELLARE \r\nIl Cliente Fornitore BIANCHI SRL?");
  EXPECT_EQ(rows(2500), 1);

  msgs.clear();
  msgs.dialogAnswers = {plat::mbYes};
  nav->BtnClick(DbNavigator::nbDelete);
  // A single message proves that the dataset does not ask again after the tab's own question has
  // been answered.
  EXPECT_EQ(msgs.log.size(), 1) << msgs.texts().join("|").toStdString();
  EXPECT_EQ(rows(2500), 0);
  EXPECT_EQ(rows(1002), 1);
}

TEST_F(AnagraficheTabsTest, SharedCustomerRowsAreLockedOutsideAccount100) {
  seed::Add(main(), seed::Party{.id = 500, .account = 200, .code = "S", .name = "CONDIVISO", .kind = "CLI",
      .shortName = "COND"});
  // Set before Open, so that the list and its locks are those of account 200.
  AccountUtente = 200;
  auto w = Open({"tsCliFor"});
  plat::DbQuery& q = MDBData->Q("SQLCliFor");
  auto* nav = C<DbNavigator>(w.get(), "dbNavCliFor");
  ASSERT_TRUE(q.Locate("ID", 500));
  w->findChild<ContaCliFor*>()->DBGCliForDblClick();
  nav->BtnClick(DbNavigator::nbDelete);
  nav->BtnClick(DbNavigator::nbEdit);
  // The double click, the deletion and the edit button each refuse once.
  EXPECT_EQ(msgs.texts(), QStringList(3, "RECORD NON MODIFICABILE"));
  // The refusal must come before the dataset enters edit state, or the shared row would be left
  // open for changes.
  EXPECT_EQ(q.state(), plat::DbQuery::dsBrowse);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ANACLIFOR WHERE ID = 500").toInt(), 1);
  AccountUtente = 100;
}

TEST_F(AnagraficheTabsTest, DoubleClickAndNavigatorOpenTheRegistriesEditor) {
  auto w = Open({"tsCliFor"});
  plat::DbQuery& q = MDBData->Q("SQLCliFor");
  ASSERT_TRUE(q.Locate("ID", 2));
  QStringList seen;
  // The call that opens the editor does not return until the dialog is closed, so the check is
  // queued beforehand and runs inside the dialog's own event loop. It has to be armed again for
  // each opening.
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      QDialog* d = nullptr;
      for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && QString(t->metaObject()->className()) == "TfrmCliFor") d = qobject_cast<QDialog*>(t);
      ASSERT_NE(d, nullptr);
      // The state of the dataset, read while the dialog is open, tells whether it was opened on
      // the existing party or on a new one.
      seen << QString("%1 %2").arg(d->metaObject()->className()).arg(q.state() == plat::DbQuery::dsEdit ? "edit" : "insert");
      // The qualified call runs QDialog's own done directly and skips any override in the editor.
      d->QDialog::done(QDialog::Rejected);  // as "Annulla" answered with no change
    });
  };
  watch();
  w->findChild<ContaCliFor*>()->DBGCliForDblClick();
  watch();
  C<DbNavigator>(w.get(), "dbNavCliFor")->BtnClick(DbNavigator::nbInsert);
  EXPECT_EQ(seen, (QStringList{"TfrmCliFor edit", "TfrmCliFor insert"}));
  // "Annulla" writes nothing.
  EXPECT_EQ(q.state(), plat::DbQuery::dsBrowse);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ANACLIFOR WHERE ACCOUNT = 100").toInt(), 1);
}

TEST_F(AnagraficheTabsTest, RegistryPrintByTypeAndNameOrNothingFound) {
  auto w = Open({"tsCliFor"});
  auto* tab = w->findChild<ContaCliFor*>();
  int seen = 0;
  closePreview(&seen);
  tab->imgStampaCliForClick();
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(conta::CliForStampaSQL().contains("ORDER BY a.TIPO, a.DENOMINAZIONE"));
  // The module's report over the module's query prints the account's parties only.
  EXPECT_EQ(MDBReport->report("ppCliFor").Pipelines().value("dbpCliFor"), &MDBReport->Q("SQLCliFor"));
  EXPECT_EQ(TemplateFilename, "ClientiFornitori.rtm");
  const QString pdf = dir.filePath("clifor.pdf");
  // The print goes to a file so that its text can be read back; the preview closed above tells
  // only that something was shown.
  ASSERT_TRUE(MDBReport->report("ppCliFor").PrintToPdf(pdf));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains("ENOTECA ROSSI")) << text.toStdString();
  EXPECT_FALSE(text.contains("CLIENTE 200")) << text.toStdString();

  // With no party left the same click must give the message and open no preview, so seen stays at
  // 1.
  Exec("DELETE FROM ANACLIFOR WHERE ACCOUNT = 100");
  tab->imgStampaCliForClick();
  EXPECT_EQ(msgs.texts(), QStringList{"Nessun Record Trovato"});
  EXPECT_EQ(seen, 1);
}

}  // namespace
