// An invoice made and previewed on a laptop as a person does.
#include <QFile>
#include <QFileInfo>

#include "LaptopTasksFixture.h"

using namespace laptop_tasks_test;

namespace {

// Contabilità, Documenti, "+": an invoice of one line confirmed, then
// previewed from the editor and from the list, where it is the current one.
TEST_F(EverydayTasksLaptop, MakeAnInvoiceAndPreviewIt) {
  const int poggio = Id("AZIENDA", "NOME_BREVE", "POGGIOAL");
  const int enoteca = Id("ANACLIFOR", "DENOMINAZIONE", "ENOTECA IL BICCHIERE SNC");
  const int olio = Id("ARTICOLI", "DESCRIZIONE", "OLIO EXTRAVERGINE DI OLIVA");
  ASSERT_GT(poggio * enoteca * olio, 0);
  const QDate today = QDate::currentDate();
  const int numero = Value("SELECT COALESCE(MAX(NUMERO_DOC), 0) + 1 FROM DOCUMENTI_GEST WHERE ACCOUNT = 100"
                           " AND TIPO_DOC = 'FATTURA' AND AZIENDA = ? AND ANNO = ? AND NUMERO_DOC > 0"
                           " AND (SESSIONALE IS NULL OR SESSIONALE = '')",
                           {poggio, today.year()})
                         .toInt();
  const QString docs100 = Rows("DOCUMENTI_GEST", 100), scad100 = Rows("SCADENZIARIO", 100);
  const QString all200 = Rows("DOCUMENTI_GEST", 200) + Rows("SCADENZIARIO", 200) + Rows("ARTICOLI", 200);
  const QString articoli = Rows("ARTICOLI", 100);
  const QString data = today.toString("dd/MM/yyyy");
  QString ndi, feMessage, xmlCell;
  // What the preview shows: the report's rows.
  auto previewed = [&](QWidget* preview, const QString& name) {
    OnScreen(preview);
    auto* p = static_cast<plat::ReportPreview*>(preview);
    EXPECT_EQ(p->pageCount(), 1);
    EXPECT_FALSE(p->pageImage().isNull());
    plat::DbQuery& rep = MDBReport->Q("SQLDocGest");
    EXPECT_EQ(rep.FieldByName("NUMERO_DOC_INTERNO").asString(), ndi);
    EXPECT_EQ(rep.FieldByName("AZ_NR_DATA_DOC").asString(),
              QString("FATTURA  nr.  %1  del  %2").arg(numero).arg(today.toString("d.M.yyyy")));
    Grab(preview, name);
    Person::Press(Qt::Key_Escape);
  };

  Script script;
  script.When("TfrmMainContabilita", [&](QWidget* conta) {
    OnScreen(conta);
    Person::ClickTab(C<QTabWidget>(conta, "PageControl1"), "Documenti");
    // The period is the year: no month is shown as if it were the filter.
    EXPECT_EQ(C<QComboBox>(conta, "cbMeseDOC")->currentText(), "");
    Grab(conta, "documenti");
    script.When("TfrmCaricaDocumentiContabili", [&](QWidget* ed) {
      OnScreen(ed);
      ndi = C<QLineEdit>(ed, "eNDocInterno")->text();
      Person::Choose(C<QComboBox>(ed, "cbTipoDoc"), "FATTURA", "FATTURA");
      Person::Choose(C<QComboBox>(ed, "cbAzienda"), "POGGIO", "POGGIOAL");
      // The number it will get, not the provisional "-" one the rows hold meanwhile.
      EXPECT_FALSE(C<QLineEdit>(ed, "eNDoc")->isVisible());
      EXPECT_EQ(C<QLabel>(ed, "lbNDocAllaConferma")->text(), QString("%1 (alla conferma)").arg(numero));
      Person::Choose(C<QComboBox>(ed, "cbFornitore"), "ENOTECA", "ENOTECA IL BICCHIERE SNC");
      Person::Click(C<QRadioButton>(ed, "rbArticoli"));
      Person::Choose(C<QComboBox>(ed, "cbArticolo"), "OLIO", "OLIO EXTRAVERGINE DI OLIVA");
      Person::Click(C<QLineEdit>(ed, "eQta"));
      C<QLineEdit>(ed, "eQta")->selectAll();
      Person::Type("10");
      Person::Press(Qt::Key_Tab);
      Person::Click(C<QPushButton>(ed, "btINSERISCI"));
      EXPECT_EQ(C<QLineEdit>(ed, "eImponibile")->text(), "140,00");
      EXPECT_EQ(C<QLineEdit>(ed, "eImposta")->text(), "5,60");
      EXPECT_EQ(C<QLineEdit>(ed, "eTotale")->text(), "145,60");
      EXPECT_TRUE(C<QPlainTextEdit>(ed, "reScadenze")->toPlainText().endsWith(data))
          << C<QPlainTextEdit>(ed, "reScadenze")->toPlainText().toStdString();
      Grab(ed, "fattura-prima-della-conferma");
      script.Answer("Vuoi inserire un nuovo Documento ?", "Sì");
      // Before the form empties, the person is told which invoice was saved.
      script.Answer(QString("Documento FATTURA nr. %1 del %2 salvato").arg(numero).arg(data), "OK");
      Person::Click(C<QPushButton>(ed, "btConfermaDoc"));
      EXPECT_NE(C<QLineEdit>(ed, "eNDocInterno")->text(), ndi);  // a fresh document
      Grab(ed, "dopo-la-conferma");
      // STAMPA previews the invoice just confirmed, with its number.
      script.When("plat::ReportPreview", [&](QWidget* p) { previewed(p, "anteprima-dall-editor"); });
      Person::Click(C<QToolButton>(ed, "imgStampaDoc"));
      Person::Press(Qt::Key_Escape);
    });
    Person::Click(C<plat::DbNavigator>(conta, "dbNavDoc")->button(plat::DbNavigator::nbInsert));
    // The new invoice is the current row of the list.
    auto* grid = C<plat::DbGrid>(conta, "dbgDoc");
    const QModelIndex current = grid->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(grid->model()->index(current.row(), 3).data().toString(), QString::number(numero));
    EXPECT_EQ(grid->model()->index(current.row(), 2).data().toString(), data);
    Grab(conta, "documenti-con-la-fattura");
    // And the courtesy copy of the list's print menu is that invoice.
    script.When("plat::ReportPreview", [&](QWidget* p) { previewed(p, "anteprima-dalla-lista"); });
    Person::Click(C<QToolButton>(conta, "imgStampaDoc"));
    QMenu* menu = conta->findChild<QMenu*>("pmStampaDoc");
    ASSERT_TRUE(menu && menu->isVisible());
    for (QAction* a : menu->actions())
      if (a->objectName() == "miStampaDocumento") Person::Click(menu, menu->actionGeometry(a).center());
    // The electronic invoice: where its file was written, and the list's XML
    // column names it.
    script.When("QMessageBox", [&](QWidget* w) {
      feMessage = static_cast<QMessageBox*>(w)->text();
      Grab(w, "fattura-elettronica-scritta");
    });
    Person::Click(C<QToolButton>(conta, "imgCreaFE"));
    int xml = -1;
    for (int i = 0; i < grid->columnCount(); ++i)
      if (grid->Columns(i).title() == "XML") xml = i;
    ASSERT_GE(xml, 0);
    ASSERT_TRUE(grid->currentIndex().isValid());
    EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 3).data().toString(), QString::number(numero));
    plat::GridCell cell = grid->cellAt(grid->currentIndex().row(), xml);
    grid->runDrawHook(cell);
    xmlCell = cell.option.text;
    Grab(conta, "documenti-con-la-fattura-elettronica");
    Person::Press(Qt::Key_Escape);
  });
  Person::Click(frmMainMenuSV->imgMod(111));

  // One document more for account 100, of one line, numbered, with its
  // instalments; nothing else of the account, nothing of account 200.
  ASSERT_FALSE(ndi.isEmpty());
  const QString mine = "COALESCE(NUMERO_DOC_INTERNO, '') = '" + ndi + "'";
  EXPECT_EQ(Changed(docs100, Rows("DOCUMENTI_GEST", 100, mine)), "");
  EXPECT_EQ(Changed(scad100, Rows("SCADENZIARIO", 100, mine)), "");
  EXPECT_EQ(Changed(articoli, Rows("ARTICOLI", 100)), "");
  EXPECT_EQ(Changed(all200, Rows("DOCUMENTI_GEST", 200) + Rows("SCADENZIARIO", 200) + Rows("ARTICOLI", 200)), "");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toInt(), 1);
  const QVariantMap r =
      Row("SELECT ACCOUNT, TIPO_DOC, NUMERO_DOC, ANNO, DATA_DOC, AZIENDA, CLI_FOR, ARTICOLO, QUANTITA_ART, PREZZO_ART,"
          " IMPORTO_ART, IMPOSTA_ART, ALIQUOTA_IVA_ART, TOTALE_DOCUMENTO FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?",
          {ndi});
  ASSERT_FALSE(r.isEmpty());
  EXPECT_EQ(r["ACCOUNT"].toInt(), 100);
  EXPECT_EQ(r["TIPO_DOC"].toString(), "FATTURA");
  EXPECT_EQ(r["NUMERO_DOC"].toInt(), numero);
  EXPECT_EQ(r["ANNO"].toInt(), today.year());
  EXPECT_EQ(r["DATA_DOC"].toDate(), today);
  EXPECT_EQ(r["AZIENDA"].toInt(), poggio);
  EXPECT_EQ(r["CLI_FOR"].toInt(), enoteca);
  EXPECT_EQ(r["ARTICOLO"].toInt(), olio);
  EXPECT_DOUBLE_EQ(r["QUANTITA_ART"].toDouble(), 10);
  EXPECT_DOUBLE_EQ(r["PREZZO_ART"].toDouble(), 14);
  EXPECT_DOUBLE_EQ(r["IMPORTO_ART"].toDouble(), 140);
  EXPECT_DOUBLE_EQ(r["IMPOSTA_ART"].toDouble(), 5.6);
  EXPECT_DOUBLE_EQ(r["ALIQUOTA_IVA_ART"].toDouble(), 4);
  EXPECT_DOUBLE_EQ(r["TOTALE_DOCUMENTO"].toDouble(), 145.6);
  EXPECT_NEAR(Value("SELECT SUM(IMPORTO_RATA) FROM SCADENZIARIO WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = ?", {ndi})
                  .toDouble(),
              145.6, 0.005);

  // The file is where the message says, and the document keeps its name.
  const QString prefix = "Fattura elettronica salvata nel file:\r\n";
  ASSERT_TRUE(feMessage.startsWith(prefix)) << feMessage.toStdString();
  const QString path = feMessage.mid(prefix.size());
  EXPECT_TRUE(QFileInfo(path).isAbsolute()) << path.toStdString();
  EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
  const QString nome = QFileInfo(path).fileName();
  EXPECT_TRUE(nome.endsWith(QString("%1.xml").arg(numero, 4, 10, QChar('0')))) << nome.toStdString();
  EXPECT_EQ(xmlCell, nome);
  EXPECT_EQ(Value("SELECT LIST(DISTINCT NOME_FILE) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = ?", {ndi}).toString(),
            nome);
  QFile::remove(path);
}

}  // namespace
