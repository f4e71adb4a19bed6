// The accounting window's documents list over two accounts: filters, sums,
// colours, deletion, the courtesy mail, prints and the grids' widths.
#include "MainContabilitaFixture.h"

using namespace main_contabilita_test;

namespace {

// The list opens on six document types. The switch narrows both the rows and the choices of the
// type box to invoices and credit notes, while a choice in the box can show a type that the
// opening list leaves out, such as CARICO MAG.
TEST_F(ContabilitaTest, TypesBySwitchAndChoice) {
  auto w = Open({"tsDocumenti"});
  // A set hides repeated types, so this alone would pass if an invoice were listed once for each
  // of its lines. The row count that follows closes that gap.
  EXPECT_EQ(Types(w->SQLDoc),
            (QSet<QString>{"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT", "PROFORMA"}));
  EXPECT_EQ(w->SQLDoc.RecordCount(), 6);  // the three-line invoice is one row
  C<plat::ToggleSwitch>(w.get(), "tsTipoDoc")->click();
  EXPECT_EQ(Types(w->SQLDoc), (QSet<QString>{"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR"}));
  EXPECT_EQ(Items(C<QComboBox>(w.get(), "cbTipoDoc")),
            (QStringList{"", "FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR"}));
  // The switch must go back first: while it is on, the box offers four types and the blank, and
  // CARICO MAG is not among them.
  C<plat::ToggleSwitch>(w.get(), "tsTipoDoc")->click();
  Pick(C<QComboBox>(w.get(), "cbTipoDoc"), "CARICO MAG");
  EXPECT_EQ(Types(w->SQLDoc), QSet<QString>{"CARICO MAG"});
  Pick(C<QComboBox>(w.get(), "cbTipoDoc"), "");
  auto* cf = C<QComboBox>(w.get(), "cbCliForDOC");
  EXPECT_EQ(Items(cf), (QStringList{"", "ENOTECA ROSSI"}));
  Pick(C<QComboBox>(w.get(), "cbAziendaDOC"), "COLLE");
  EXPECT_EQ(w->SQLDoc.RecordCount(), 6);
}

// Paid and residual amounts are checked row by row, then the labels that sum the list. A null
// amount means the document carries no payment state, which differs from a zero: 1005 has paid 0
// of its 100, while 1003 and 1006 have neither figure.
TEST_F(ContabilitaTest, PaidOpenMachinesAndTotals) {
  auto w = Open({"tsDocumenti"});
  plat::DbQuery& q = w->SQLDoc;
  auto* g = C<plat::DbGrid>(w.get(), "dbgDoc");
  struct Case {
    const char* ndi;
    QVariant pagato, residuo;
    const char* atr;
    QColor residuoColor;
  } cases[] = {
      {"1001", 333.30, 666.70, "SI", QColor(255, 0, 0)},
      {"1002", 200.0, 0.0, "NO", QColor(0, 128, 0)},
      {"1005", 0.0, 100.0, "NO", QColor(255, 0, 0)},
      {"1003", QVariant(), QVariant(), "NO", QColor(255, 255, 255)},
      {"1006", QVariant(), QVariant(), "NO", QColor(255, 255, 255)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO", c.ndi)) << c.ndi;
    const plat::DbField p = q.FieldByName("TOT_PAGATO"), r = q.FieldByName("TOT_RESIDUO");
    EXPECT_EQ(p.isNull(), c.pagato.isNull()) << c.ndi;
    EXPECT_EQ(r.isNull(), c.residuo.isNull()) << c.ndi;
    EXPECT_NEAR(p.asFloat(), c.pagato.toDouble(), 1e-6) << c.ndi;
    EXPECT_NEAR(r.asFloat(), c.residuo.toDouble(), 1e-6) << c.ndi;
    EXPECT_EQ(q.FieldByName("ATR").asString(), c.atr) << c.ndi;
    // RecNo counts from 1 and the grid's rows from 0, hence the minus one. A residual still due is
    // red, a settled one green, and a missing one white.
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Residuo").fontColor, c.residuoColor) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "ATR").fontColor,
              QString(c.atr) == "SI" ? QColor(0, 128, 0) : QColor(255, 0, 0))
        << c.ndi;
  }
  EXPECT_EQ(C<QLabel>(w.get(), "lbNDoc")->text(), "6");
  EXPECT_EQ(C<QLabel>(w.get(), "lbTotale")->text(), "1.430,00");  // account 200's 777 left out
  // 533,30 is 333.30 from document 1001 plus 200 from 1002; null amounts add nothing.
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagato")->text(), "533,30");
  // This is not the total less the paid amount: 533,30 and 826,70 make 1.360,00, which is 70 short
  // of 1.430,00. Deriving one label from the other two would break this expectation.
  EXPECT_EQ(C<QLabel>(w.get(), "lbDifferenza")->text(), "826,70");
  // The taxable amount is the gross total without 22% VAT, about 1172.13. Going through ftos gives
  // the expected text the same rounding and separators as the rest of the test's formatted
  // amounts.
  EXPECT_EQ(C<QLabel>(w.get(), "lbImponibile")->text(), ftos(1430 / 1.22 + 0 * 0));
}

// Colour follows the document, while the two electronic invoice buttons follow the current row.
// Colour alone does not decide the buttons: 1001 and 1008 are both green, yet only 1001 shows
// them.
TEST_F(ContabilitaTest, TypeColoursAndElectronicInvoiceIcons) {
  auto w = Open({"tsDocumenti"});
  plat::DbQuery& q = w->SQLDoc;
  auto* g = C<plat::DbGrid>(w.get(), "dbgDoc");
  struct Case {
    const char* ndi;
    QColor colour;
    bool icons;
  } cases[] = {
      {"1001", QColor(0, 128, 0), true},    {"1008", QColor(0, 128, 0), false},
      {"1002", QColor(255, 0, 0), false},   {"1005", QColor(255, 0, 0), true},
      {"1003", QColor(255, 255, 0), false}, {"1006", QColor(255, 255, 0), false},
  };
  for (const Case& c : cases) {
    // Locate does two jobs here: it gives the row whose cells are read, and it makes the record
    // current, on which the buttons' visibility depends.
    ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO", c.ndi)) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Tipo Documento").fontColor, c.colour) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Totale").fontColor, c.colour) << c.ndi;
    EXPECT_EQ(Cell(g, q.RecNo() - 1, "Azienda").fontColor, QColor(Qt::red)) << c.ndi;
    // isHidden reads the button's own flag, whereas isVisible would also depend on its parents
    // being on show.
    EXPECT_EQ(!C<QToolButton>(w.get(), "imgCreaFE")->isHidden(), c.icons) << c.ndi;
    EXPECT_EQ(!C<QToolButton>(w.get(), "imgInviaASDI")->isHidden(), c.icons) << c.ndi;
  }
}

// Deleting a document must also take its instalments and the marks that other tables keep of it,
// and refresh the other open tabs. The articles and schedule tabs are opened beforehand so that
// their refresh can be seen.
TEST_F(ContabilitaTest, DeletionAsksThenTakesRowsInstalmentsAndMarksTogether) {
  auto w = Open({"Articoli", "tsScadenziario", "tsDocumenti"});
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  auto* nav = C<DbNavigator>(w.get(), "dbNavDoc");
  const QString question = conta::DomandaCancellaDocumento({"FATTURA", "12", "05/03/2024", "ROSSI", "COLLE"});
  EXPECT_TRUE(question.startsWith("SEI SICURO DI VOLER CANCELLARE IL DOCUMENTO"));
  msgs.dialogAnswers = {plat::mbNo};
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), question);
  // Four rows are the three lines of account 100's invoice and the single row of account 200,
  // which uses the same internal number.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE NUMERO_DOC_INTERNO = '1001'").toInt(), 4);

  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  // The articles list is read again after a document change (stock moves).
  seed::Add(main(), seed::Article{.id = 9901, .account = 100, .code = "NUOVO", .name = "ARTICOLO NUOVO",
      .unit = "QTA", .more = {{"ALIQUOTA_IVA", 22}}});
  auto* articoli = w->findChild<ContaArticoli*>();
  ASSERT_NE(articoli, nullptr);
  // The article was added behind the window's back, so the loaded list cannot know it yet. Finding
  // it after the deletion proves that the list was read again.
  EXPECT_FALSE(articoli->SQLArticoli.Locate("ID", 9901));
  msgs.dialogAnswers = {plat::mbYes};
  nav->BtnClick(DbNavigator::nbDelete);
  EXPECT_TRUE(articoli->SQLArticoli.Locate("ID", 9901));
  // Both accounts own a document 1001. Each count must fall to zero for account 100 and stay whole
  // for account 200, so a delete or update that forgets the account filter fails here.
  for (int acc : {100, 200}) {
    const int left = acc == 100 ? 0 : 1;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = '1001'", {acc})
                  .toInt(),
              left);
    EXPECT_EQ(rate("1001", acc), acc == 100 ? 0 : 3);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = ? AND NDOC_INT_TER = 1001", {acc}).toInt(),
              left);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TRATTAMENTI WHERE ACCOUNT = ? AND NDOC_INT_TER = 1001", {acc}).toInt(), left);
    // Only marked events are counted, so clearing the mark is enough and the event itself may
    // remain.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM EVENTO WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = '1001'"
                    " AND TP_IMPORTATO IS NOT NULL", {acc}).toInt(),
              left);
  }
  // The neighbouring document of the same account keeps its two instalments.
  EXPECT_EQ(rate("1002"), 2);
  EXPECT_EQ(w->SQLDoc.RecordCount(), 5);
  EXPECT_FALSE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  EXPECT_EQ(w->SQLScadenziario.RecordCount(), 4);
}

// The deletion touches several tables and must succeed or fail as a whole. If a step were
// committed by itself, some of the counts below would drop although the user was told of an error.
TEST_F(ContabilitaTest, AFailedStepOfTheDeletionLeavesTheDocumentWhole) {
  Exec("CREATE EXCEPTION E_I35_EVENTO 'evento bloccato'");
  // The deletion clears the mark in EVENTO with an update, so this trigger makes that step fail
  // while leaving the deletes from other tables free to run.
  Exec("CREATE TRIGGER T_I35_EVENTO FOR EVENTO BEFORE UPDATE AS BEGIN EXCEPTION E_I35_EVENTO; END");
  auto w = Open({"tsDocumenti"});
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  msgs.dialogAnswers = {plat::mbYes};
  C<DbNavigator>(w.get(), "dbNavDoc")->BtnClick(DbNavigator::nbDelete);
  EXPECT_TRUE(msgs.last().startsWith("Errore ")) << msgs.last().toStdString();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'").toInt(), 3);
  EXPECT_EQ(rate("1001"), 3);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND NDOC_INT_TER = 1001").toInt(), 1);
  EXPECT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
}

// Once INVIATO_XML is set, the navigator refuses both editing and deleting with the same message.
TEST_F(ContabilitaTest, SentDocumentIsNeitherEditedNorDeleted) {
  Exec("UPDATE DOCUMENTI_GEST SET INVIATO_XML = '2024-03-06 10:00:00' WHERE NUMERO_DOC_INTERNO = '1001'");
  auto w = Open({"tsDocumenti"});
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  for (auto b : {DbNavigator::nbEdit, DbNavigator::nbDelete}) {
    msgs.clear();
    C<DbNavigator>(w.get(), "dbNavDoc")->BtnClick(b);
    // Comparing the whole list shows that the refusal is the only message, so no confirmation
    // question came before it.
    EXPECT_EQ(msgs.texts(), QStringList{"Documento già inviato \r\nall'AGENZIA delle ENTRATE."});
  }
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'").toInt(), 3);
  EXPECT_EQ(rate("1001"), 3);
  // The edit must be refused before the dataset enters edit state, or the window would be left
  // with a half-open change.
  EXPECT_EQ(w->SQLDoc.state(), plat::DbQuery::dsBrowse);
  // The "XML" cell reads the whole instant of the sending.
  auto* g = C<plat::DbGrid>(w.get(), "dbgDoc");
  const int col = 9;
  // The header is checked first so that a moved column fails here, rather than as a puzzling wrong
  // cell text.
  ASSERT_EQ(g->model()->headerData(col, Qt::Horizontal).toString(), "XML");
  QString sent;
  for (int r = 0; r < g->model()->rowCount() && sent.isEmpty(); ++r)
    sent = g->model()->index(r, col).data().toString();
  EXPECT_EQ(sent, "06/03/2024 10:00:00");
  // The column must hold the full date and time plus 8 pixels, or the seconds would be cut off.
  EXPECT_GE(g->columnWidth(col), g->fontMetrics().horizontalAdvance(sent) + 8);
}

// Mailing prints the PDF, opens the mail window already filled in, and dates the document only if
// the mail was really sent. A document already dated brings a question first.
TEST_F(ContabilitaTest, CourtesyCopyIsPrintedMailedAndMarked) {
  auto w = Open({"tsDocumenti"});
  const QString pdf = QDir(prog).filePath("Tmp/(100) - fattura di Cortesia.pdf");
  struct Seen {
    bool opened = false;
    QString from, to, subject, body, attachment;
  } seen;
  bool send = true;
  // The mail window is modal and blocks the click that opens it, so the check is queued beforehand
  // and runs inside the window's own event loop. Call this only when a window is expected, since a
  // leftover timer would find none and fail.
  auto watch = [&] {
    QTimer::singleShot(0, [&] {
      auto* m = qobject_cast<TfrmMAIL*>(QApplication::activeModalWidget());
      ASSERT_NE(m, nullptr);
      seen = {true, m->eMittente->text(), m->eDestinatario->text(), m->eOggetto->text(), m->reCorpo->toPlainText(),
              m->eAllegato->text()};
      EXPECT_TRUE(QFile::exists(pdf));
      // The window tells its caller about the sending through this flag, so it is set before
      // closing. A reject with the flag on still counts as sent.
      inviataMAIL = send;
      m->reject();
    });
  };
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  watch();
  w->imgMailDocClick();
  // A failed assertion inside the timer leaves only the lambda, so the test itself must check that
  // the window was seen.
  EXPECT_TRUE(seen.opened);
  EXPECT_EQ(seen.subject, "FATTURA PDF di cortesia  n. 12 del 05/03/2024 Fornitore AGRICOLA COLLE");
  EXPECT_EQ(seen.from, "info@colle.it");
  EXPECT_EQ(seen.to, "ordini@rossi.it");
  EXPECT_EQ(seen.attachment, pdf);
  EXPECT_TRUE(seen.body.contains("In allegato la FATTURA di cortesia n. 12 del 05/03/2024."));
  // The mark goes on each of the invoice's three rows, and holds the day at midnight.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'"
                  " AND INVIATO_PDF = '2024-03-15 00:00:00'").toInt(),
            3);
  EXPECT_TRUE(Doc("1001", "INVIATO_PDF", 200).isNull());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();

  // Already sent: the question; No sends nothing.
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  // An earlier day is stored so that a rewritten mark would show: the 14th must survive, where a
  // new sending would write the 15th.
  Exec("UPDATE DOCUMENTI_GEST SET INVIATO_PDF = '2024-03-14 00:00:00' WHERE ACCOUNT = 100");
  // The list still holds the old values after a direct update, so it is read again before the
  // click.
  w->filtraSQLDoc();
  seen = {};
  msgs.dialogAnswers = {plat::mbNo};
  w->imgMailDocClick();
  EXPECT_FALSE(seen.opened);
  EXPECT_TRUE(msgs.last().startsWith("IL DOCUMENTO  \r\n\r\n\tTipo Documento\tFATTURA\r\n"));
  EXPECT_TRUE(msgs.last().endsWith("E' GIA' STATO INVIATO\r\n\r\nVUOI INVIARLO COMUNQUE?"));
  // Yes, but the mail is not sent: the mark stays as it was.
  msgs.dialogAnswers = {plat::mbYes};
  send = false;
  watch();
  w->imgMailDocClick();
  EXPECT_TRUE(seen.opened);
  EXPECT_EQ(Doc("1001", "INVIATO_PDF").toDateTime(), QDateTime(QDate(2024, 3, 14), QTime(0, 0)));
}

// With nothing listed, the mail and both prints must stop with a message and open no window. No
// watcher is queued here, so a modal window would block the test.
TEST_F(ContabilitaTest, EmptyListsRefuseMailAndPrints) {
  auto w = Open({"tsDocumenti"});
  Pick(C<QComboBox>(w.get(), "cbTipoDoc"), "DDT FOR");
  ASSERT_EQ(w->SQLDoc.RecordCount(), 0);
  w->imgMailDocClick();
  w->MenuItem7Click();
  EXPECT_TRUE(C<QToolButton>(w.get(), "imgCreaFE")->isHidden());
  Show(w.get(), "tsScadenziario");
  C<plat::DatePicker>(w.get(), "dtpDaDataScad")->setDate(QDate(2020, 1, 1));
  C<plat::DatePicker>(w.get(), "dtpADataScad")->setDate(QDate(2020, 1, 31));
  // No calendar is opened by setDate, so its closing is emitted by hand to apply the period, after
  // both ends are set.
  emit C<plat::DatePicker>(w.get(), "dtpADataScad")->closeUp();
  ASSERT_EQ(w->SQLScadenziario.RecordCount(), 0);
  // The sum of no rows is null, not zero, so the expected text is whatever ftos gives for a null.
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagatoScad")->text(), ftos(QVariant()));
  EXPECT_TRUE(C<QGroupBox>(w.get(), "gbModificheRata")->isHidden());
  w->imgStampaScaClick();
  // One refusal is expected per attempt, in order: the mail, the documents print and the schedule
  // print.
  EXPECT_EQ(msgs.texts(), (QStringList{"Invio Impossibile :\r\n\r\n- Nessun Documento Rilevato\r\n",
                                       "Nessun Record Trovato", "Nessun Record Trovato"}));
}

TEST_F(ContabilitaTest, PrintsOfListedRowsOpenTheirPreview) {
  auto w = Open({"tsDocumenti"});
  QStringList seen;
  auto watch = [&] {
    // As with the mail window, the preview is modal, so it must be closed from a timer queued
    // before the click.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<plat::ReportPreview*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      seen << d->objectName();
      d->reject();
    });
  };
  watch();
  w->MenuItem7Click();
  Show(w.get(), "tsScadenziario");
  watch();
  w->imgStampaScaClick();
  EXPECT_EQ(seen.size(), 2);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(ContabilitaTest, TheOtherAccountSeesOnlyItsOwn) {
  // The account is set before opening because the lists are loaded for it at that moment.
  AccountUtente = 200;
  auto w = Open({"TabSheet1", "tsScadenziario", "tsDocumenti"});
  ASSERT_EQ(w->SQLDoc.RecordCount(), 1);
  EXPECT_NEAR(w->SQLDoc.FieldByName("TOTALE_DOCUMENTO").asFloat(), 777, 1e-9);
  // Account 200's single document is fully paid, so paid equals its total and the schedule has
  // nothing open.
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagato")->text(), "777,00");
  EXPECT_EQ(w->SQLScadenziario.RecordCount(), 3);
  EXPECT_EQ(C<QLabel>(w.get(), "lbNonPagatoScad")->text(), "0,00");
  EXPECT_EQ(data->Q("SQLPagamenti").RecordCount(), 3);
  EXPECT_TRUE(data->Q("SQLPagamenti").Locate("DESCRIZIONE", "SOLO 200"));
  EXPECT_EQ(Items(C<QComboBox>(w.get(), "cbCliForDOC")), (QStringList{"", "CLIENTE 200"}));
}

// The grids on view when their tab opens keep their columns' share of their
// width when the window grows, and paint their rows when the tab comes back.
TEST_F(ContabilitaTest, TheGridsFollowTheWindowWidth) {
  auto w = Open();
  // Both sizes are passed in one call and the helper returns one text per fault, so a failure
  // names what went wrong.
  const QStringList faults = testsupport::GridsFollowTheWindow(
      w.get(), {"dbgPagamenti", "dbgCausali", "DBGCliFor", "dbgArticoli", "dbgMag", "dbgDoc", "dbgScad", "dbgML"},
      {1450, 800}, {1550, 900});  // from a width the window takes: its minimum is above 1400
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

}  // namespace
