// The accounting window: opening, each tab's list read when first brought
// forward, and the instalments tab, over two accounts.
#include "MainContabilitaFixture.h"

using namespace main_contabilita_test;

namespace {

// The window is checked as it stands after opening, then the month filter and the reset are used
// as a user would. The two tabs with a period go through the same loop, since they must behave
// alike.
TEST_F(ContabilitaTest, OpensOnLoansWithThisYearAndMonthsSetThePeriod) {
  auto w = Open();
  auto* pc = C<QTabWidget>(w.get(), "PageControl1");
  QStringList names, captions;
  for (int i = 0; i < pc->count(); ++i) {
    names << pc->widget(i)->objectName();
    captions << pc->tabText(i);
  }
  // Names and captions were collected in tab order, so the two lists together fix the order of the
  // tabs as well as which caption belongs to which page.
  EXPECT_EQ(names, (QStringList{"TabSheet1", "tsCausali", "tsCliFor", "Articoli", "tsBenzineAgricole", "tsMagazzino",
                                "tsDocumenti", "tsCTerzi", "tsScadenziario", "tsMutuiLeasing", "TabSheet2"}));
  EXPECT_EQ(captions, (QStringList{"Pagamenti", "Causali", "Clienti e Fornitori", "Articoli", "Benzine Agricole",
                                   "Movimenti di Magazzino", "Documenti", "Lavorazioni", "Scadenziario",
                                   "Mutui - Leasing - Scadenze", "Piano Finanziario"}));
  EXPECT_EQ(pc->currentWidget()->objectName(), "tsMutuiLeasing");
  // Five years, newest first, starting from the current year of the test, 2024.
  const QStringList years{"2024", "2023", "2022", "2021", "2020"};
  struct Tab {
    const char *tab, *month, *year, *from, *to;
  } tabs[] = {{"tsDocumenti", "cbMeseDOC", "cbAnnoDOC", "dtpDaDataDOC", "dtpADataDOC"},
              {"tsScadenziario", "cbMeseScad", "cbAnnoScad", "dtpDaDataScad", "dtpADataScad"}};
  for (const Tab& t : tabs) {
    EXPECT_EQ(Items(C<QComboBox>(w.get(), t.year)), years) << t.year;
    EXPECT_EQ(C<QComboBox>(w.get(), t.year)->currentText(), "2024");
    // The period is the year: no month shows as chosen beside it.
    EXPECT_EQ(C<QComboBox>(w.get(), t.month)->currentIndex(), -1);
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.from)->date(), QDate(2024, 1, 1));
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.to)->date(), QDate(2024, 12, 31));
    Show(w.get(), t.tab);
    // Picking a month narrows both dates to that month within the chosen year; 2024 is a leap
    // year, so February must end on the 29th.
    Pick(C<QComboBox>(w.get(), t.month), "02- FEBBRAIO");
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.from)->date(), QDate(2024, 2, 1));
    EXPECT_EQ(C<plat::DatePicker>(w.get(), t.to)->date(), QDate(2024, 2, 29));
  }
  // February holds the load only, which the default list leaves out.
  EXPECT_EQ(w->SQLDoc.RecordCount(), 0);
  Show(w.get(), "tsDocumenti");
  // The reset goes back to the whole year and no month, and the list is read again: from 0 rows in
  // February to 6.
  C<QToolButton>(w.get(), "imgResetDOC")->click();
  EXPECT_EQ(C<plat::DatePicker>(w.get(), "dtpDaDataDOC")->date(), QDate(2024, 1, 1));
  EXPECT_EQ(C<QComboBox>(w.get(), "cbMeseDOC")->currentIndex(), -1);
  EXPECT_EQ(w->SQLDoc.RecordCount(), 6);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

// Runs `check` on the window opened through its opener, then closes it.
void OpenedByItsOpener(const std::function<void(TfrmMainContabilita*)>& check) {
  bool ran = false;
  // OpenModule shows the window modally and does not return until it closes. The timer is queued
  // beforehand, so it fires inside the modal loop, where the window can be checked and closed. The
  // captured variables are still alive then, as this function is waiting.
  QTimer::singleShot(0, [&] {
    // The cast gives null if another window is the modal one; the check is then skipped and ran
    // stays false.
    auto* w = qobject_cast<TfrmMainContabilita*>(QApplication::activeModalWidget());
    if (w) {
      ran = true;
      // A fatal assertion inside the check returns from the check alone, so the window is still
      // closed on the next line and the test cannot hang.
      check(w);
      w->close();
    }
  });
  ASSERT_TRUE(OpenModule("TfrmMainContabilita", nullptr));
  // Without this a window that never came up would let the test pass, with not one of the checks
  // having run.
  EXPECT_TRUE(ran);
}

// Looks for a cell whose whole text equals the one given. Hidden columns are skipped, so a value
// that the query holds but the user cannot see does not count.
bool GridShows(plat::DbGrid* g, const QString& text) {
  const QAbstractItemModel* m = g->model();
  for (int r = 0; r < m->rowCount(); ++r)
    for (int c = 0; c < m->columnCount(); ++c)
      if (!g->isColumnHidden(c) && m->index(r, c).data().toString() == text) return true;
  return false;
}

// The window opens on the loans and reads no other tab's lists: each list is
// read when its tab first comes forward, and its grid shows the rows then.
TEST_F(ContabilitaTest, EachTabReadsItsListWhenFirstBroughtForward) {
  seed::Add(main(), seed::Article{.id = 9901, .account = 100, .code = "CONC", .name = "CONCIME", .unit = "KG"});
  OpenedByItsOpener([&](TfrmMainContabilita* w) {
    // Pairs each tab with its grid, its query and a text expected there. The first three queries
    // belong to the data module and the last two to the window, but the same rule is tested on
    // both kinds.
    struct Tab {
      const char *tab, *grid;
      plat::DbQuery* list;
      QString shown;
    } tabs[] = {{"TabSheet1", "dbgPagamenti", &data->Q("SQLPagamenti"), "BB 30 60 90 FM"},
                {"tsCausali", "dbgCausali", &data->Q("SQLCausali"), "VENDITA"},
                {"Articoli", "dbgArticoli", &data->Q("SQLArticoli"), "CONCIME"},
                {"tsDocumenti", "dbgDoc", &w->SQLDoc, "NOTA CREDITO"},
                {"tsScadenziario", "dbgScad", &w->SQLScadenziario, "Rata 2/3"}};
    for (const Tab& t : tabs) EXPECT_FALSE(t.list->Active()) << t.tab;
    // The filters of the two tabs must be empty too, since filling them would already mean a read.
    for (const char* cb : {"cbAziendaDOC", "cbCausaliDOC", "cbCliForDOC", "cbAziendaScad", "cbCausaleScad",
                           "cbCliForScad"})
      EXPECT_EQ(C<QComboBox>(w, cb)->count(), 0) << cb;
    // An instalment paid before the documents are read: they show it when read.
    Show(w, "tsScadenziario");
    plat::DbQuery& q = w->SQLScadenziario;
    ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO;NUMERO_RATA", {"1001", "Rata 2/3"}));
    msgs.dialogAnswers = {plat::mbYes};
    C<QPushButton>(w, "btPagata")->click();
    // Paying an instalment must not open the documents list as a side effect; the list has to stay
    // unread until its own tab is shown.
    EXPECT_FALSE(w->SQLDoc.Active());
    for (const Tab& t : tabs) {
      Show(w, t.tab);
      ASSERT_TRUE(t.list->Active()) << t.tab;
      EXPECT_TRUE(GridShows(C<plat::DbGrid>(w, t.grid), t.shown)) << t.tab;
    }
    ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
    // The 666.60 includes the instalment paid while this list was still closed, so the figure
    // comes from the database at the first read.
    EXPECT_NEAR(w->SQLDoc.FieldByName("TOT_PAGATO").asFloat(), 666.60, 1e-6);
    // One statement fills both tabs' filters.
    for (auto [doc, scad] : {std::pair{"cbAziendaDOC", "cbAziendaScad"}, {"cbCausaliDOC", "cbCausaleScad"},
                             {"cbCliForDOC", "cbCliForScad"}}) {
      EXPECT_EQ(Items(C<QComboBox>(w, doc)), Items(C<QComboBox>(w, scad))) << doc;
      EXPECT_EQ(C<QComboBox>(w, doc)->count(), 2) << doc;
    }
  });
}

// The instalment list is the data module's and stays open after the window
// closes: opened again, the window shows the instalments as they are now.
TEST_F(ContabilitaTest, OpenedAgainTheInstalmentsTabShowsTodaysRows) {
  OpenedByItsOpener([&](TfrmMainContabilita* w) {
    Show(w, "tsScadenziario");
    EXPECT_TRUE(GridShows(C<plat::DbGrid>(w, "dbgScad"), "Rata 2/3"));
  });
  // The row is changed behind the program's back while the list is still open. A window that
  // merely reused the open list would go on showing Rata 2/3.
  Exec("UPDATE SCADENZIARIO SET NUMERO_RATA = 'Rata 9/9' WHERE ACCOUNT = 100 AND NUMERO_DOC_INTERNO = '1001'"
       " AND NUMERO_RATA = 'Rata 2/3'");
  OpenedByItsOpener([&](TfrmMainContabilita* w) {
    Show(w, "tsScadenziario");
    auto* grid = C<plat::DbGrid>(w, "dbgScad");
    EXPECT_TRUE(GridShows(grid, "Rata 9/9"));
    EXPECT_FALSE(GridShows(grid, "Rata 2/3"));
  });
}

// The stock movements and the work for other firms are read when their tab is
// clicked, not while the window opens on the loans; then account 100's only.
TEST_F(ContabilitaTest, StockMovementsAndWorkForOthersAreReadWhenTheirTabIsClicked) {
  // Both accounts get an article and a movement with the same codes and numbers; only the name
  // differs, CONCIME against CONCIME 200, so a list that mixes the accounts is noticed.
  for (int acc : {100, 200}) {
    const int o = off(acc);
    seed::Add(main(), seed::Article{.id = 2000 + o, .account = acc, .code = "CONC",
        .name = acc == 100 ? "CONCIME" : "CONCIME 200", .unit = "KG", .more = {{"ABILITA_MAGAZZINO", "TRUE"}}});
    // The document row has no account field, so the account comes from this object, which has to
    // stay in scope until the row is written.
    testsupport::AsAccount as(acc);
    documentrows::DocumentRow r{.anno = 2024, .tipoDoc = "FATTURA FOR", .numeroDoc = 1, .numeroDocInterno = "M1",
                           .dataDoc = {2024, 3, 4}, .azienda = 1 + o, .cliFor = 2 + o, .azione = "+ CARICO"};
    r.articolo = 2000 + o;
    r.um = "KG";
    r.quantitaArt = 5;
    documentrows::Write(r);
  }
  auto w = Open();
  auto* pc = C<QTabWidget>(w.get(), "PageControl1");
  auto* mag = w->findChild<ContaMagazzino*>();
  ASSERT_NE(mag, nullptr);
  auto* grid = C<plat::DbGrid>(w.get(), "dbgMag");
  auto* clienti = C<QComboBox>(w.get(), "cbFatturareATER");
  // Presses the mouse on the tab itself instead of setting the page from code, because the reading
  // under test hangs on the click. The assertion makes sure that the click reached the intended
  // tab.
  const auto click = [&](const char* tab) {
    const int i = pc->indexOf(C<QWidget>(w.get(), tab));
    LeftClick(pc->tabBar(), pc->tabBar()->tabRect(i).center());
    ASSERT_EQ(pc->currentIndex(), i) << tab;
  };
  EXPECT_FALSE(mag->SQLMagazzino.Active());
  EXPECT_EQ(clienti->count(), 0);
  // A click on an unrelated tab must not start either reading; it is the particular tab that
  // counts, not the first click.
  click("tsScadenziario");
  EXPECT_FALSE(mag->SQLMagazzino.Active());
  EXPECT_EQ(clienti->count(), 0);

  click("tsMagazzino");
  ASSERT_TRUE(mag->SQLMagazzino.Active());
  // Two movements were written, one per account, so a single row shows the account filter at work;
  // the name below tells that it is the row of account 100.
  ASSERT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1)).toString(), "CONCIME");
  EXPECT_EQ(C<QComboBox>(w.get(), "cbMeseMag")->currentIndex(), -1);
  // The two tabs load separately: opening the stock movements does not yet fill the customers of
  // the other tab.
  EXPECT_EQ(clienti->count(), 0);

  click("tsCTerzi");
  EXPECT_EQ(Items(clienti), (QStringList{"", "ENOTECA ROSSI"}));
  // Coming back reads nothing again: a filter chosen stays.
  Pick(C<QComboBox>(w.get(), "cbTipoDocMag"), "FATTURA");
  EXPECT_EQ(grid->model()->rowCount(), 0);
  click("tsMagazzino");
  EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(ContabilitaTest, InstalmentsArePaidUnpaidAndRedated) {
  // Both tabs are brought forward because the test also follows the documents list, which has to
  // be open for the paid total to be looked up later.
  auto w = Open({"tsDocumenti", "tsScadenziario"});
  plat::DbQuery& q = w->SQLScadenziario;
  EXPECT_EQ(q.RecordCount(), 7);  // account 200's are not listed
  // The two labels split the seven instalments by payment: 533,30 paid and 766,70 open, 1300,00
  // together.
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagatoScad")->text(), "533,30");
  EXPECT_EQ(C<QLabel>(w.get(), "lbNonPagatoScad")->text(), "766,70");
  EXPECT_EQ(q.FieldByName("MESE").asString().isEmpty(), false);

  C<QRadioButton>(w.get(), "rbNONPagatiScad")->click();
  ASSERT_EQ(q.RecordCount(), 4);
  EXPECT_EQ(C<QLabel>(w.get(), "lbPagatoScad")->text(), "0,00");
  ASSERT_TRUE(q.Locate("NUMERO_DOC_INTERNO;NUMERO_RATA", {"1001", "Rata 2/3"}));
  // The id is kept because the instalment leaves the filtered list as soon as it is paid, and the
  // later steps have to find the same row again.
  const int id = q.FieldByName("ID").asInteger();
  C<plat::DatePicker>(w.get(), "dtpDataPagamento")->setDate(QDate(2024, 3, 15));
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btPagata")->click();
  EXPECT_EQ(msgs.last(), "Sei SICURO di Registrare come PAGATA \r\nIn data 15/03/2024\r\nLa Rata Selezionata?");
  EXPECT_EQ(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).toDate(), QDate(2024, 3, 15));
  // The list still shows unpaid instalments only, so the one just paid drops out: 4 rows become 3,
  // and looking it up by id fails.
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_FALSE(q.Locate("ID", id));
  ASSERT_TRUE(w->SQLDoc.Locate("NUMERO_DOC_INTERNO", "1001"));
  // The documents list was already open, so its paid total must be brought up to date by the
  // payment itself, without its tab being shown again.
  EXPECT_NEAR(w->SQLDoc.FieldByName("TOT_PAGATO").asFloat(), 666.60, 1e-6);

  // With the full list the paid instalment can be found again; taking the payment back must then
  // empty its date and keep it the current row.
  C<QRadioButton>(w.get(), "rbTutteScad")->click();
  ASSERT_TRUE(q.Locate("ID", id));
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>(w.get(), "btNonPagata")->click();
  EXPECT_EQ(msgs.last(), "Sei SICURO di Registrare come NON PAGATA \r\nLa Rata Selezionata?");
  EXPECT_TRUE(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).isNull());
  EXPECT_EQ(q.FieldByName("ID").asInteger(), id);

  msgs.dialogAnswers = {plat::mbYes};
  C<plat::DatePicker>(w.get(), "dtpDataScadenzaMOD")->setDate(QDate(2024, 6, 1));
  // Setting the date from code does not count as the user's choice. The change is handled when the
  // calendar closes, so that signal is emitted by hand.
  emit C<plat::DatePicker>(w.get(), "dtpDataScadenzaMOD")->closeUp();
  EXPECT_EQ(msgs.last(), "Sei SICURO di voler Modificare \r\nLa Data di SCADENZA?");
  EXPECT_EQ(Value("SELECT DATA_SCADENZA FROM SCADENZIARIO WHERE ID = ?", {id}).toDate(), QDate(2024, 6, 1));

  // One answer for each of the two attempts that follow: No must leave the payment date null, Yes
  // must write 20 May 2024.
  msgs.dialogAnswers = {plat::mbNo, plat::mbYes};
  C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->setDate(QDate(2024, 5, 20));
  emit C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->closeUp();
  EXPECT_EQ(msgs.last(), "Sei SICURO di voler Modificare \r\nLa Data di PAGAMENTO?");
  EXPECT_TRUE(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).isNull());
  // The date is set again before the second attempt, so the result does not depend on what the
  // refusal left in the picker.
  C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->setDate(QDate(2024, 5, 20));
  emit C<plat::DatePicker>(w.get(), "dtpDataPagamentoMOD")->closeUp();
  EXPECT_EQ(Value("SELECT DATA_PAGAMENTO FROM SCADENZIARIO WHERE ID = ?", {id}).toDate(), QDate(2024, 5, 20));
  // No instalment of account 200 may be without a payment date at the end; clearing one earlier
  // without regard to the row or the account would show here.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = 200 AND DATA_PAGAMENTO IS NULL").toInt(), 0);
}

TEST_F(ContabilitaTest, AmountTakesDigitsAndCommaAndHighlightGroupsDocuments) {
  auto w = Open({"tsScadenziario"});
  auto* e = C<QLineEdit>(w.get(), "eImportoRata");
  e->clear();
  // The keys go in one at a time: the point is turned into a comma, the letter and the minus sign
  // are dropped, and 12.5a- ends as 12,5.
  for (QChar c : QString("12.5a-")) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &k);
  }
  EXPECT_EQ(e->text(), "12,5");
  // The amount and the note are written to the instalment on leaving them.
  const int id = w->SQLScadenziario.FieldByName("ID").asInteger();
  emit e->editingFinished();
  auto* note = C<QLineEdit>(w.get(), "eNotePagamento");
  // Key events make the text count as typed by the user, which setting it from code would not do.
  for (QChar c : QString("bonifico ricevuto")) {
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(note, &k);
  }
  emit note->editingFinished();
  EXPECT_NEAR(Value("SELECT IMPORTO_RATA FROM SCADENZIARIO WHERE ID = ?", {id}).toDouble(), 12.5, 1e-9);
  EXPECT_EQ(Value("SELECT NOTE FROM SCADENZIARIO WHERE ID = ?", {id}).toString(), "bonifico ricevuto");
  EXPECT_EQ(C<QLineEdit>(w.get(), "eNomePag")->text(), w->SQLScadenziario.FieldByName("NOME_PAG").asString());

  C<QToolButton>(w.get(), "imgEvidenziaSCAD")->click();
  // The instalments listed belong to three documents, so the highlight holds three groups.
  EXPECT_EQ(w->TPListPAG.size(), 3);
  plat::DbQuery& q = w->SQLScadenziario;
  auto* g = C<plat::DbGrid>(w.get(), "dbgScad");
  // Remembers the background of each document, so that a later instalment of the same document can
  // be compared with it. Different documents are not required to differ in colour.
  QHash<QString, QColor> byDoc;
  for (int r = 0; r < q.RecordCount(); ++r) {
    const QString ndi = q.valueAt(r, q.fieldIndex("NUMERO_DOC_INTERNO")).toString();
    const plat::GridCell c = Cell(g, r, "N.Rata");
    const QColor bg = c.option.backgroundBrush.color();
    // The red part must be at least 155, which keeps the background light enough for the black
    // text checked below.
    EXPECT_GE(bg.red(), 155);
    if (byDoc.contains(ndi)) { EXPECT_EQ(byDoc[ndi], bg) << ndi.toStdString(); }
    byDoc[ndi] = bg;
    EXPECT_EQ(c.fontColor, QColor(Qt::black));
    const bool paid = !q.valueAt(r, q.fieldIndex("DATA_PAGAMENTO")).isNull();
    // The highlight must not hide the state of payment: the amount stays green when a payment date
    // is present and red when it is not.
    EXPECT_EQ(Cell(g, r, "Importo Rata").fontColor, paid ? QColor(0, 128, 0) : QColor(255, 0, 0));
  }
  EXPECT_EQ(byDoc.size(), 3);
}

TEST_F(ContabilitaTest, IconsFollowTheMouseAndShiftEscClearsALookup) {
  auto w = Open({"tsDocumenti"});
  auto* b = C<QToolButton>(w.get(), "imgStampaDoc");
  // The button keeps the path of its picture in a property, and the file name ends in the icon
  // style. The test can thus compare names instead of images.
  EXPECT_TRUE(b->property("pictureFile").toString().endsWith("/Stampa_" + StileIcone + ".png"));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(b, &enter);
  EXPECT_TRUE(b->property("pictureFile").toString().endsWith("/Stampa_" + StileIconeSEL + ".png"));
  QEvent leave(QEvent::Leave);
  // Entering and then leaving must bring the normal picture back; the other button was entered and
  // not left, so this one covers the return.
  QApplication::sendEvent(C<QToolButton>(w.get(), "imgResetDOC"), &enter);
  QApplication::sendEvent(C<QToolButton>(w.get(), "imgResetDOC"), &leave);
  EXPECT_TRUE(C<QToolButton>(w.get(), "imgResetDOC")->property("pictureFile").toString().endsWith("/116_" + StileIcone + ".png"));

  Show(w.get(), "tsScadenziario");
  auto* cf = C<QComboBox>(w.get(), "cbCliForScad");
  cf->setCurrentIndex(1);
  // Escape alone must leave the choice as it is. With Shift the lookup goes back to index 0, its
  // first entry, and not to -1.
  QKeyEvent plain(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(cf, &plain);
  EXPECT_EQ(cf->currentIndex(), 1);
  QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
  QApplication::sendEvent(cf, &shifted);
  EXPECT_EQ(cf->currentIndex(), 0);
}

}  // namespace
