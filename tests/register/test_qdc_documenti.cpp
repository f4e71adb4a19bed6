// The warehouse's documents tab of the register window on a database of two
// accounts: the list with its editor and print, the detail, the number filter,
// the lines listed a piece at a time along the list's index.
#include "QdcMagazzinoFixture.h"

using namespace qdc_magazzino_test;

namespace {

TEST_F(QdcMagazzinoTabs, DocumentsListEditorAndPrint) {
  doc(100, 1, 30, "FATTURA FOR", "+ CARICO", 5, {}, "F1", QDateTime::currentDateTime());
  doc(100, 1, 30, "CARICO MAG", "+ CARICO", {}, 12, "C1");
  doc(100, 1, {}, "CARICO MAG", "+ CARICO", 5, {}, "C2");    // no supplier
  doc(100, 1, 30, "FATTURA", "- SCARICO", {}, {}, "A1");     // an article
  doc(200, 51, 80, "CARICO MAG", "+ CARICO", 5, 12, "Z1");   // another account
  // Italian settings: the list still starts on 1 January.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  TfrmMainQDC w;
  w.show();
  auto* docs = child<QdcDocumenti>(w, "documenti");
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsMoviProd"));
  QLocale::setDefault(saved);
  EXPECT_EQ(docs->SQLDoc.RecordCount(), 2);
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpDaDataDoc")->date(), QDate(QDate::currentDate().year(), 1, 1));
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpADataDoc")->date(), QDate::currentDate().addDays(10));
  // The product filter reads the kind from the text: "(FE)" and key 10012.
  auto* prod = child<plat::DbLookupCombo>(w, "cbFitoFertiDoc");
  prod->setKeyValue(10012);
  ASSERT_EQ(docs->SQLDoc.RecordCount(), 1);
  EXPECT_EQ(docs->SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString(), "C1");
  EXPECT_EQ(docs->SQLDoc.FieldByName("TIPO").asString(), "FERTI");
  prod->setKeyValue(5);
  ASSERT_EQ(docs->SQLDoc.RecordCount(), 1);
  EXPECT_EQ(docs->SQLDoc.FieldByName("TIPO").asString(), "FITO");
  prod->setKeyValue(10012);
  // Documents: the editor by name, never on a document already sent.
  QStringList opened;
  SetModuleFactory("TfrmCaricaDocumentiContabili", [&opened](QWidget* owner) -> QDialog* {
    auto* d = new QDialog(owner);
    QTimer::singleShot(0, d, [&opened, d] {
      opened << d->property("frmSTATO").toString() + "|" + d->windowTitle() + "|" +
                    d->property("NDocInterno").toString();
      d->reject();
    });
    return d;
  });
  auto* nav = child<plat::DbNavigator>(w, "dbNavDoc");
  nav->BtnClick(plat::DbNavigator::nbEdit);
  EXPECT_EQ(opened, QStringList{"MODIFICA|MODIFICA DOCUMENTO|C1"});
  // After the editor: every filter reset, the end date today.
  EXPECT_TRUE(prod->keyValue().isNull());
  EXPECT_EQ(child<plat::DatePicker>(w, "dtpADataDoc")->date(), QDate::currentDate());
  ASSERT_TRUE(docs->SQLDoc.Locate("NUMERO_DOC_INTERNO", "F1"));
  nav->BtnClick(plat::DbNavigator::nbEdit);
  EXPECT_EQ(msgs.last(), "Documento già inviato \r\nall'AGENZIA delle ENTRATE.");
  nav->BtnClick(plat::DbNavigator::nbInsert);
  EXPECT_EQ(opened.last(), "INSERIMENTO|INSERIMENTO NUOVO DOCUMENTO|");
  EXPECT_EQ(opened.size(), 2);
  EXPECT_EQ(docs->SQLDoc.state(), plat::DbQuery::dsBrowse);
  // The print: the whole document of the line; nothing on an empty list.
  QStringList stampati;
  docs->stampaDoc = [&stampati](const QString& n) { stampati << n; };
  ASSERT_TRUE(docs->SQLDoc.Locate("NUMERO_DOC_INTERNO", "F1"));
  docs->stampaDocumento();
  EXPECT_EQ(stampati, QStringList{"F1"});
  child<QComboBox>(w, "cbTipoDocDoc")->setCurrentText("PROFORMA");
  docs->FiltraDoc();
  EXPECT_TRUE(docs->SQLDoc.IsEmpty());
  docs->stampaDocumento();
  EXPECT_EQ(msgs.last(), "Nessun Record Selezionato");
  EXPECT_EQ(stampati.size(), 1);
}

// The total came as the driver's double ("772.87", or worse with binary
// noise): the detail shows it as an amount.
TEST_F(QdcMagazzinoTabs, DocumentDetailShowsTheTotalAsAnAmount) {
  doc(100, 1, 30, "FATTURA FOR", "+ CARICO", 5, {}, "F1");
  doc(100, 1, 30, "CARICO MAG", "+ CARICO", 5, {}, "C1");
  Exec(main(), "UPDATE DOCUMENTI_GEST SET TOTALE_DOCUMENTO = 1234.56 WHERE NUMERO_DOC_INTERNO = 'F1'");
  Exec(main(), "UPDATE DOCUMENTI_GEST SET TOTALE_DOCUMENTO = 772.87 WHERE NUMERO_DOC_INTERNO = 'C1'");
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsMoviProd"));
  auto* docs = child<QdcDocumenti>(w, "documenti");
  auto* grid = child<plat::DbGrid>(w, "dbgDoc");
  ASSERT_EQ(docs->SQLDoc.RecordCount(), 2);
  auto* total = child<QLabel>(w, "lbTotDocV");
  for (int row = 0; row < 2; ++row) {
    grid->selectionModel()->setCurrentIndex(grid->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
    const QString n = docs->SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString();
    EXPECT_EQ(total->text(), n == "F1" ? "1.234,56" : "772,87") << n.toStdString();
  }
}

// Keys typed into a control, as a person types them.
void Type(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &k);
  }
}
void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent k(QEvent::KeyPress, key, mods);
  QCoreApplication::sendEvent(w, &k);
}

// The tab opens without reading the account's document numbers; a number is
// typed and confirmed, or picked from the list, which holds when opened the
// numbers of the lines the other filters select, and the list follows it.
TEST_F(QdcMagazzinoTabs, TheDocumentNumberIsTypedOrPickedFromTheNumbersTheOtherFiltersSelect) {
  const QDate oggi = QDate::currentDate();
  struct Riga {
    int account, azienda, cliFor, numero;
    const char* interno;
    QDate data;
  };
  const Riga righe[] = {{100, 1, 30, 7, "N7", oggi},
                        {100, 1, 30, 12, "N12", oggi},
                        {100, 1, 30, 120, "N120", oggi},
                        {100, 1, 30, 12, "N12B", oggi},
                        {100, 1, 30, 99, "N99", oggi.addYears(-1)},  // before the period
                        {200, 51, 80, 55, "N55", oggi}};
  for (const Riga& r : righe) {
    testsupport::AsAccount as(r.account);
    documentrows::DocumentRow line{.tipoDoc = "DDT FOR", .numeroDoc = r.numero, .numeroDocInterno = r.interno,
                              .dataDoc = r.data, .azienda = r.azienda, .cliFor = r.cliFor, .azione = "+ CARICO",
                              .fito = 5, .quantitaArt = 5};
    documentrows::Write(line);
  }
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsMoviProd"));
  QCoreApplication::processEvents();
  auto* docs = child<QdcDocumenti>(w, "documenti");
  auto* numero = child<QComboBox>(w, "cbNDocDoc");
  auto interni = [&] {
    QStringList out;
    for (docs->SQLDoc.First(); !docs->SQLDoc.Eof(); docs->SQLDoc.Next())
      out << docs->SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString();
    out.sort();
    return out.join(' ').toStdString();
  };
  EXPECT_EQ(numero->count(), 0);
  EXPECT_EQ(interni(), "N12 N120 N12B N7");

  struct Passo {
    const char* cosa;
    std::function<void()> fai;
    const char* elenco;
  };
  auto scegli = [&](const QString& n) {
    numero->showPopup();
    QStringList voci;
    for (int i = 0; i < numero->count(); ++i) voci << numero->itemText(i);
    EXPECT_EQ(voci.join(' ').toStdString(), "7 12 120");
    QAbstractItemView* v = numero->view();
    v->setCurrentIndex(v->model()->index(numero->findText(n), 0));
    Press(v, Qt::Key_Return);
  };
  QLineEdit* edit = numero->lineEdit();
  const Passo passi[] = {
      {"typed and confirmed", [&] { edit->setFocus(); Type(edit, "12"); Press(edit, Qt::Key_Return); }, "N12 N12B"},
      {"picked from the list", [&] { scegli("7"); }, "N7"},
      {"picked again after typing", [&] { edit->selectAll(); Type(edit, "120"); Press(edit, Qt::Key_Return); scegli("12"); },
       "N12 N12B"},
      {"cleared", [&] { edit->selectAll(); Press(edit, Qt::Key_Delete); Press(edit, Qt::Key_Return); }, "N12 N120 N12B N7"},
      {"a number no line has", [&] { Type(edit, "8"); Press(edit, Qt::Key_Return); }, ""},
      {"the filter reset", [&] { docs->ResetMP(); }, "N12 N120 N12B N7"}};
  for (const Passo& p : passi) {
    SCOPED_TRACE(p.cosa);
    p.fai();
    QCoreApplication::processEvents();
    EXPECT_EQ(interni(), p.elenco);
  }
  EXPECT_EQ(numero->currentText(), "");
}

}  // namespace

// A season of lines: the tab lists its first ones at once, in the list's
// order, the rest coming while the window answers; a title click reads the
// rest before it orders. Account 200's lines are never listed.
TEST_F(QdcMagazzinoTabs, DocumentsListTheirFirstLinesWhileTheRestIsRead) {
  constexpr int kLines = 3000;
  const char* fill = R"(
EXECUTE BLOCK (N INTEGER = ?, ACC INTEGER = ?, AZ INTEGER = ?, CF INTEGER = ?, BASE INTEGER = ?) AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < N) DO BEGIN
    INSERT INTO DOCUMENTI_GEST (ID, ACCOUNT, AZIENDA, CLI_FOR, TIPO_DOC, AZIONE, DATA_DOC, NUMERO_DOC, UM, QUANTITA_ART, FITO)
    VALUES (:BASE + :I, :ACC, :AZ, :CF, IIF(MOD(:I, 3) = 0, 'FATTURA FOR', 'CARICO MAG'), '+ CARICO',
        DATEADD(-MOD(:I, 40) DAY TO CURRENT_DATE), :I, 'KG', 1, 5);
    I = I + 1;
  END
END)";
  Exec(main(), fill, {kLines, 100, 1, 30, 100000});
  Exec(main(), fill, {kLines / 10, 200, 51, 80, 200000});
  struct SmallPieces {
    SmallPieces() { plat::SetReadPieces({0, 0, 500}); }
    ~SmallPieces() { plat::SetReadPieces({}); }
  } pieces;
  TfrmMainQDC w;
  w.show();
  auto* docs = child<QdcDocumenti>(w, "documenti");
  auto* grid = child<plat::DbGrid>(w, "dbgDoc");
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsMoviProd"));
  plat::DbQuery& q = docs->SQLDoc;
  testsupport::WaitWhile([&] { return q.readingRest(); });
  // The lines' forty days, whatever day of the year the test runs.
  child<plat::DatePicker>(w, "dtpDaDataDoc")->setDate(QDate::currentDate().addDays(-60));
  docs->FiltraDoc();
  ASSERT_TRUE(q.readingRest());
  EXPECT_GE(q.RecordCount(), 500);
  EXPECT_LT(q.RecordCount(), kLines);
  EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(child<QLabel>(w, "lbNDocV")->text(), q.FieldByName("NUMERO_DOC").asString());
  testsupport::WaitWhile([&] { return q.readingRest(); });
  ASSERT_FALSE(q.readingRest());
  EXPECT_EQ(grid->verticalHeader()->count(), kLines);
  // The list's order: company, kind of document, date, number.
  QStringList listed, sorted;
  for (int i = 0; i < q.RecordCount(); ++i) {
    const QString key = QString("%1|%2|%3|%4")
                            .arg(q.valueAt(i, q.fieldIndex("AZIENDA")).toString(), q.valueAt(i, q.fieldIndex("TIPO_DOC")).toString(),
                                 q.valueAt(i, q.fieldIndex("DATA_DOC")).toDate().toString(Qt::ISODate))
                            .arg(q.valueAt(i, q.fieldIndex("NUMERO_DOC")).toInt(), 6, 10, QChar('0'));
    listed << key;
  }
  sorted = listed;
  sorted.sort();
  EXPECT_EQ(listed, sorted);
  EXPECT_EQ(listed.filter(QRegularExpression("^51\\|")).size(), 0);
  // Opened again, a title click while the rest is read orders every line.
  docs->FiltraDoc();
  ASSERT_TRUE(q.readingRest());
  QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                    QPoint(grid->horizontalHeader()->sectionViewportPosition(6) + 5, 5));
  EXPECT_FALSE(q.readingRest());
  EXPECT_EQ(q.RecordCount(), kLines);
  EXPECT_EQ(q.indexFieldNames(), "NUMERO_DOC");
  EXPECT_EQ(q.valueAt(kLines - 1, q.fieldIndex("NUMERO_DOC")).toInt(), kLines - 1);
}

// The statement walks the index in the list's order, the period picked out by
// the date's index: its first line comes without the period sorted first.
TEST_F(QdcMagazzinoTabs, DocumentsAreReadAlongTheIndexInTheListsOrder) {
  DocSelezione s;
  s.da = QDate(2026, 1, 1);
  s.a = QDate(2026, 12, 31);
  for (const QString tipo : {"", "FITO"}) {
    s.tipo = tipo;
    s.azienda = tipo.isEmpty() ? QVariant() : QVariant(1);
    const QString plan = testsupport::PlanOf(main(), DocListSQL(DocWhere(s)));
    EXPECT_TRUE(plan.contains("ORDER IDX_DOCUMENTI_GEST_ORDINE")) << plan.toStdString();
    EXPECT_FALSE(plan.contains("SORT")) << plan.toStdString();
  }
}

// An upgrade whose engine user could not make the list's index: the tab
// lists its lines as the engine chooses instead of failing on the plan.
TEST_F(QdcMagazzinoTabs, DocumentsAreListedWithoutTheOrderIndexToo) {
  doc(100, 1, 30, "FATTURA FOR", "+ CARICO", 5, {}, "F1");
  doc(100, 1, 30, "CARICO MAG", "+ CARICO", {}, 12, "C1");
  doc(200, 51, 80, "CARICO MAG", "+ CARICO", 5, 12, "Z1");
  Exec(main(), "DROP INDEX IDX_DOCUMENTI_GEST_ORDINE");
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsMoviProd"));
  auto* docs = child<QdcDocumenti>(w, "documenti");
  EXPECT_EQ(docs->SQLDoc.RecordCount(), 2);
  EXPECT_EQ(docs->SQLDoc.FieldByName("NUMERO_DOC_INTERNO").asString(), "C1");
  EXPECT_TRUE(msgs.log.isEmpty()) << msgs.texts().join('|').toStdString();
}
