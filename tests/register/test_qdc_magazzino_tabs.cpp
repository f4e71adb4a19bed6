// The warehouse tabs of the register window on a database of two accounts:
// product filters and deletions, the label, the ledger panel and its colours,
// the prints of the product tabs, the limits. The documents tab has its own file.
#include "RegisterWindowQueries.h"
#include "QdcMagazzinoFixture.h"

using namespace qdc_magazzino_test;

namespace {

// The database lists three product and crop pairs: RAME BLU on VITE, and ZOLFO L'ORO 50% on both
// VITE and OLIVO. The radio buttons act on the click, while for the crop type and the description
// the test calls FiltraFito itself. A reset separates the groups of checks, so that conditions of
// one don't narrow the next.
TEST_F(QdcMagazzinoTabs, ProductFilterRadiosCropAndLiteralDescription) {
  TfrmMainQDC w;
  w.show();
  auto* fito = child<QdcFito>(w, "fito");
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  // A reference to the data module's own query, the one the window filters, so each count below
  // shows what the last filter left.
  plat::DbQuery& q = data->Q("SQLFitoCON_TC");
  ASSERT_EQ(q.RecordCount(), 3);
  child<QRadioButton>(w, "rbConvFito")->click();
  EXPECT_EQ(descrizioni(q), QStringList{"RAME BLU/VITE"});
  child<QRadioButton>(w, "rbTuttiFito")->click();
  EXPECT_EQ(q.RecordCount(), 3);
  // A crop type with "Tutti" filters by crop type alone.
  auto* cb = child<QComboBox>(w, "cbColturaFito");
  // findText gives -1 for a missing entry, so the assertion stops the test before an invalid index
  // empties the choice.
  const int olivo = cb->findText("0004-OLIVO");
  ASSERT_GE(olivo, 0) << cb->count();
  cb->setCurrentIndex(olivo);
  fito->FiltraFito();
  EXPECT_EQ(descrizioni(q), QStringList{"ZOLFO L'ORO 50%/OLIVO"});
  // Without this reset the OLIVO condition could stay in force, and "l'oro 50%" would find one row
  // instead of two.
  fito->imgResetFitoClick();
  // The description matches in upper case, its quote and percent sign literally.
  auto* e = child<QLineEdit>(w, "eDesc");
  // Each text separates a literal match from a pattern. As a pattern "oro 5%" would match "ORO
  // 50%" and "_" would match any name, yet both must give 0. "%" gives 2, the two ZOLFO rows with
  // a real percent sign, and not all 3. The lower case "l'oro 50%" and "blu" show that case is
  // ignored.
  for (const auto& [text, n] : {std::pair{"l'oro 50%", 2}, {"oro 5%", 0}, {"%", 2}, {"_", 0}, {"blu", 1}}) {
    e->setText(text);
    fito->FiltraFito();
    EXPECT_EQ(q.RecordCount(), n) << text;
  }
  fito->imgResetFitoClick();
  EXPECT_EQ(q.RecordCount(), 3);
}

// Answers are queued before each click, because the deletion asks its question while BtnClick is
// still running. The steps build on each other: the row removed for OLIVO is what makes the later
// counts 2 and the later lookup by description alone unambiguous.
TEST_F(QdcMagazzinoTabs, ProductDeletionAndTheLabel) {
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  auto* fito = child<QdcFito>(w, "fito");
  auto* nav = child<plat::DbNavigator>(w, "DBNavFito");
  plat::DbQuery& q = data->Q("SQLFitoCON_TC");
  // Both fields are needed here, as the same product is listed once for each of its two crops.
  ASSERT_TRUE(q.Locate("DESCRIZIONE;NOME_COLTURA", {"ZOLFO L'ORO 50%", "OLIVO"}));
  msgs.dialogAnswers << plat::mbAbort;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(q.RecordCount(), 3);
  // Positioned again, so that the second deletion starts from the same row whatever the abandoned
  // one did to the cursor.
  ASSERT_TRUE(q.Locate("DESCRIZIONE;NOME_COLTURA", {"ZOLFO L'ORO 50%", "OLIVO"}));
  // Yes means this crop alone: the OLIVO row goes and the VITE row of the same product stays.
  msgs.dialogAnswers << plat::mbYes;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.log.last().text, "Vuoi Cancellare il Fito \r\n\r\nZOLFO L'ORO 50%\r\n\r\nSolo per la coltura OLIVO(YES)"
                                  "\r\n\r\no per TUTTE le COLTURE (ALL)?");
  EXPECT_EQ(descrizioni(q), (QStringList{"RAME BLU/VITE", "ZOLFO L'ORO 50%/VITE"}));
  // Used by a treatment: refused even for one crop.
  seed::AddDone(main(), 100, {{"DATA", QDate::currentDate()}, {"QTA_TOT", 1}, {"FITOFARMACO", 6}});
  ASSERT_TRUE(q.Locate("DESCRIZIONE", "RAME BLU"));
  // Yes is queued so that a question, if one came, would not stop the deletion. The refusal has to
  // come from the check on the product's use.
  msgs.dialogAnswers << plat::mbYes;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(q.RecordCount(), 2);
  // The label: none stored.
  ASSERT_TRUE(q.Locate("DESCRIZIONE", "ZOLFO L'ORO 50%"));
  auto* grid = child<plat::DbGrid>(w, "DBGFito");
  // The column is found by its title, so the test doesn't depend on the order of the columns; -1
  // stays if no title matches.
  int doc = -1;
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (plat::DbGridColumn(grid, c).title() == "Doc") doc = c;
  ASSERT_GE(doc, 0);
  // RecNo counts from 1 and the model's rows from 0, hence the subtraction.
  fito->DBGFitoDblClick(grid->model()->index(q.RecNo() - 1, doc));
  EXPECT_EQ(msgs.last(), "Etichetta Ministeriale NON Disponibile");
  // Fertilisers: used ones are refused, others asked for.
  seed::Add(main(), seed::Event{.type = 701, .quantity = 1, .fertiliser = 12});
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFertilizzanti"));
  auto* navF = child<plat::DbNavigator>(w, "DBNavFerti");
  navF->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  // Removing the event takes away the use of the fertiliser, so the same click that was refused
  // above now leads to the question.
  Exec(main(), "DELETE FROM EVENTO");
  msgs.dialogAnswers << plat::mbYes;
  navF->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "Vuoi Veramente cancellare il Fertilizzante Selezionato?");
  // The count has no account condition: a deletion reaching beyond the selected fertiliser would
  // leave less than 1.
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FERTILIZZANTI").toInt(), 1);
}

// A load of 5 is followed by a use of 15, so nothing is left of the product and the balance line
// must show 0 in red. Both movements are stored before the window is made, and the ledger stays
// closed until its switch is turned on.
TEST_F(QdcMagazzinoTabs, LedgerPanelFollowsTheProductAndColoursItsRows) {
  documentrows::DocumentRow carico{.dataDoc = k1Mar, .azienda = 1, .azione = "+ CARICO", .fito = 5, .quantitaArt = 5};
  documentrows::Write(carico);
  seed::AddDone(main(), 100, {{"DATA", k2Mar}, {"QTA_TOT", 15}, {"FITOFARMACO", 5}, {"AZIENDA_CHE_SCARICA", 1}});
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  auto* fito = child<QdcFito>(w, "fito");
  ASSERT_TRUE(data->Q("SQLFitoCON_TC").Locate("ID", 5));
  // The year and the end date are fixed, so the lines read don't depend on the day the test runs.
  fito->mag->seAnno()->setValue(2024);
  fito->mag->dtpFinoAData()->setDate(k2Mar);
  // Asking for the ledger with the switch off must leave its query closed and the label at its
  // dots.
  fito->VisualizzaMovMagFito();
  EXPECT_EQ(w.SQLMoviMag.Active(), false) << "switch off: nothing is read";
  EXPECT_EQ(fito->mag->lbAziMag()->text(), "...");
  EXPECT_EQ(fito->mag->lbAziMag()->objectName(), "lbAziMagFito");
  // Turning the switch on opens the query by itself, for the product and dates already chosen; the
  // test makes no second call.
  fito->mag->setAcceso(true);
  ASSERT_TRUE(w.SQLMoviMag.Active());
  ASSERT_EQ(w.SQLMoviMag.RecordCount(), 5);
  w.SQLMoviMag.First();
  // The balance comes before the movements, and its text begins with a space that the comparison
  // includes.
  EXPECT_EQ(w.SQLMoviMag.FieldByName("AZIONE").asString(), " GIACENZA ATTUALE");
  EXPECT_DOUBLE_EQ(w.SQLMoviMag.FieldByName("QTA").asFloat(), 0);
  plat::DbGrid* grid = fito->mag->dbgMoviMag();
  // Takes a cell, lets the grid's draw hook set its colours and returns the font colour, so
  // colours are checked without reading painted pixels.
  auto colore = [grid](int row, int col) {
    plat::GridCell c = grid->cellAt(row, col);
    grid->runDrawHook(c);
    return c.fontColor;
  };
  EXPECT_EQ(colore(0, 0), QColor(Qt::red));  // nothing left
  EXPECT_EQ(colore(1, 1), QColor(Qt::red));
  EXPECT_EQ(colore(2, 1), QColor(0, 128, 0));
  EXPECT_EQ(colore(3, 3), QColor(Qt::yellow));
  // One warehouse: its name in the label.
  fito->mag->cbAziendaMag()->setKeyValue(1);
  EXPECT_EQ(fito->mag->lbAziMag()->text(), "CANT100");
  // The documents panel reads the current line's kind and product.
  auto* docs = child<QdcDocumenti>(w, "documenti");
  // Each panel names its label with its own ending, Fito or CS, so a search by object name can
  // tell apart the labels of panels in one window.
  EXPECT_EQ(docs->mag->lbAziMag()->objectName(), "lbAziMagCS");
}

// With the ledger off its switch row floated in the middle of the empty
// column; on, the ledger takes the column's height.
TEST_F(QdcMagazzinoTabs, LedgerSwitchRowKeepsToTheTop) {
  TfrmMainQDC w;
  w.resize(1500, 800);
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  // The layout is settled by pending events; geometry read before this could still be that of the
  // unshown tab.
  QCoreApplication::processEvents();
  auto* panel = child<QdcFito>(w, "fito")->mag;
  plat::ToggleSwitch* ts = panel->tsVediMag();
  // Measured from the panel's top edge, since the switch's own y would be relative to its direct
  // parent, which may be a row inside the panel.
  auto top = [&] { return ts->mapTo(panel, QPoint(0, 0)).y(); };
  // Gives the next check its meaning: in a panel over 300 pixels high a centred row would lie near
  // 150, far from the limit of 20.
  ASSERT_GT(panel->height(), 300);
  EXPECT_LT(top(), 20);
  ts->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(panel->dbgMoviMag()->isVisible());
  EXPECT_LT(top(), 20);
  EXPECT_GT(panel->dbgMoviMag()->height(), panel->height() / 2);
  // Off once more, since going back must also leave the row at the top and not just the first
  // layout.
  ts->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(panel->dbgMoviMag()->isVisible());
  EXPECT_LT(top(), 20);
}

// With the ledger off only its switch stays beside the list, named on the
// switch itself, and the list takes the rest of the tab; on, the filters and
// the ledger come back.
TEST_F(QdcMagazzinoTabs, TheListTakesTheRoomTheHiddenLedgerLeaves) {
  TfrmMainQDC w;
  w.resize(1500, 800);
  w.show();
  for (const MagTab& t : MagTabs(w)) {
    SCOPED_TRACE(t.tab);
    auto* page = child<QWidget>(w, t.tab);
    // The page must be the current one: isVisible is false for children of a hidden page, and the
    // sizes compared below are those of a page laid out.
    child<QTabWidget>(w, "pgQDC")->setCurrentWidget(page);
    QCoreApplication::processEvents();
    plat::ToggleSwitch* ts = t.panel->tsVediMag();
    auto* grid = child<plat::DbGrid>(w, t.grid);
    EXPECT_EQ(ts->text(), "Vedi Mag.");
    // A switch at least as wide as its size hint shows its text uncut, even in the narrow strip
    // left to the panel.
    EXPECT_GE(ts->width(), ts->sizeHint().width());
    EXPECT_FALSE(t.panel->seAnno()->isVisible());
    // On a page 1400 pixels wide this asks for a panel under 280 and a list over 1050.
    EXPECT_LT(t.panel->width(), page->width() / 5);
    EXPECT_GT(grid->width(), page->width() * 3 / 4);
    ts->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(ts->text(), "Nascondi Mag");
    EXPECT_TRUE(t.panel->seAnno()->isVisible());
    EXPECT_TRUE(t.panel->dbgMoviMag()->isVisible());
    ts->click();
    QCoreApplication::processEvents();
  }
}

// With the ledger beside it a list shows every title and text whole and
// scrolls sideways; once the ledger goes it has its columns back, filling
// its width without a sideways scroll. At a laptop's and a desktop's size.
TEST_F(QdcMagazzinoTabs, WithTheLedgerShownTheListsScrollInsteadOfCuttingTheirColumns) {
  // Longer texts in these columns make the list need more room than it has beside the ledger.
  Exec(main(), "UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = 'COPPER OXYCHLORIDE', SCADENZA_AUTORIZZAZIONE = '2030-12-31'");
  // One document for a product and one for a fertiliser, so that the lists have rows to measure;
  // an empty one stops the test further down.
  doc(100, 1, 30, "FATTURA FOR", "+ CARICO", 5, {}, "F1");
  doc(100, 1, 30, "CARICO MAG", "+ CARICO", {}, 12, "C1");
  for (const QSize size : {QSize(1347, 733), QSize(1581, 965)}) {
    SCOPED_TRACE(size.width());
    // A new window for each size, so no column width is carried over from the previous one.
    TfrmMainQDC w;
    w.resize(size);
    w.show();
    for (const MagTab& t : MagTabs(w)) {
      SCOPED_TRACE(t.tab);
      child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, t.tab));
      QCoreApplication::processEvents();
      auto* grid = child<plat::DbGrid>(w, t.grid);
      ASSERT_GT(grid->model()->rowCount(), 0);
      // The widths with the ledger off are the reference for the return trip.
      QList<int> prima;
      for (int c = 0; c < grid->model()->columnCount(); ++c) prima << grid->columnWidth(c);
      const int larga = grid->width(), lunga = grid->horizontalHeader()->length();
      t.panel->tsVediMag()->click();
      QCoreApplication::processEvents();
      // Makes sure that the ledger really took room: at a window width of 1347 the list must be
      // under 898. Otherwise the width checks would pass without testing anything.
      ASSERT_LT(grid->width(), w.width() * 2 / 3);
      QStringList tagliate;
      for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        // A column needs the larger of its contents and its title. The cast is there because
        // QTableView makes sizeHintForColumn protected while the base class has it public; the
        // call is virtual and still reaches the grid's own version.
        const int serve = qMax(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c),
                               grid->horizontalHeader()->sectionSizeHint(c));
        // Cut columns are gathered with the needed and actual pixels, so that one failure names
        // them all instead of stopping at the first.
        if (grid->columnWidth(c) < serve)
          tagliate << QString("%1 (%2 px su %3)")
                          .arg(grid->model()->headerData(c, Qt::Horizontal).toString())
                          .arg(serve)
                          .arg(grid->columnWidth(c));
      }
      EXPECT_EQ(tagliate.join(", ").toStdString(), "");
      t.panel->tsVediMag()->click();
      QCoreApplication::processEvents();
      // Handling the resize can post further events, which this second round takes care of before
      // the widths are read.
      QCoreApplication::processEvents();
      ASSERT_EQ(grid->width(), larga);
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) { EXPECT_NEAR(grid->columnWidth(c), prima[c], 2) << c; }
      // The columns together may be as long as they were before, or fill the visible width,
      // whichever is larger; beyond that a sideways scroll would have appeared or grown.
      EXPECT_LE(grid->horizontalHeader()->length(), std::max(lunga, grid->viewport()->width()));
    }
  }
}

// The print hooks are replaced before the first action, so report names collect in printed instead
// of reaching a printer or a preview. The first comparison takes the whole list, so nothing may be
// printed before it; the later ones look at the last name.
TEST_F(QdcMagazzinoTabs, PrintsOfTheProductTabs) {
  TfrmMainQDC w;
  w.show();
  auto* fito = child<QdcFito>(w, "fito");
  auto* ferti = child<QdcFerti>(w, "ferti");
  noPrint(fito->mag);
  noPrint(ferti->mag);
  QStringList menus;
  // Both tabs get a hook that notes the menu's name, so no real menu opens and waits for a choice.
  fito->popupMenu = ferti->popupMenu = [&menus](QMenu* m, const QPoint&) { menus << m->objectName(); };
  for (const char* name : {"miDettaglioFitoSel", "miStampaGiacenzeFito", "miDettaglioFitoTutti"})
    child<QAction>(w, name)->trigger();
  EXPECT_EQ(printed, (QStringList{"MovimentazioneProdotti.rtm", "GiacenzaProdotti.rtm", "MovimentazioneProdotti.rtm"}));
  // No document is stored yet, so the check of the loads has nothing to report.
  child<QAction>(w, "miVerificaCarichiFito")->trigger();
  EXPECT_EQ(msgs.last(), "Nessun record Trovato");
  doc(100, 1, 30, "ORDINE FOR", "NON MOVIMENTA", 5, {}, "O1");
  // The order just stored is for product 5, yet the action is the fertiliser tab's: both tabs lead
  // to the same report.
  child<QAction>(w, "miVerificaCarichiFerti")->trigger();
  EXPECT_EQ(printed.last(), "VerificaCarichiFitoFerti.rtm");
  child<QAction>(w, "miStampaGiacenzaFERTI")->trigger();
  EXPECT_EQ(printed.last(), "GiacenzaProdotti.rtm");
  // An account without fertilisers.
  Exec(main(), "DELETE FROM FERTILIZZANTI WHERE ACCOUNT = 100");
  child<QAction>(w, "miStampaGiacenzaFERTI")->trigger();
  EXPECT_EQ(msgs.last(), "Nessun Record Trovato.");
  child<QAction>(w, "miDettaglioFertiTutti")->trigger();
  EXPECT_EQ(msgs.last(), "Nessun Record Trovato.");
  // The availability of the simulator tab.
  auto* sim = child<QdcSimulatore>(w, "simulatore");
  // The replacement still prepares the report, so an error in the template or its data fails the
  // test, and then notes the name without showing anything.
  sim->stampa = [this](plat::Report& r, const QString& name) {
    printed << name;
    EXPECT_TRUE(r.Prepare()) << r.LastError().toStdString();
  };
  // No warehouse has been chosen, so the action for a single one must ask for it, while the one
  // for all warehouses goes on to look for records.
  child<QAction>(w, "miDispMagAzi")->trigger();
  EXPECT_EQ(msgs.last(), "Per procedere sono devi completare con\r\n- Magazzino di quale Azienda \r\n");
  child<QAction>(w, "miDispTuttiMag")->trigger();
  EXPECT_EQ(msgs.last(), "Nessun record Trovato");
  // Dated inside the tab's period, which was set when the tab was made: a
  // run across midnight of 31 December would otherwise date it a year later.
  const QDate inPeriod = child<plat::DatePicker>(*sim, "dtpADataGestFito")->date();
  // A planned use of product 5 is what gives the availability report a record, where the same
  // action found none before.
  seed::AddPlanned(main(), 100, {{"DATA", inPeriod}, {"QTA_TOT", 4}, {"FITOFARMACO", 5}});
  child<QAction>(w, "miDispTuttiMag")->trigger();
  EXPECT_EQ(printed.last(), "VerificaDisponibilitai.rtm");
}

TEST_F(QdcMagazzinoTabs, LimitsTabEntersAndFilters) {
  // The municipality and the hazard are added before the window is made, so that its look-ups can
  // offer them.
  Exec(data->FDConnectionCOMUNI, "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, REGIONE)"
                                 " VALUES (990001, 'AAA PROVA', 'RM', 'Z901', 'LAZIO')");
  Exec(data->FDConnectionCOMUNI, "INSERT INTO INDICAZIONI_PERICOLO (ID, CODICE, DESCRIZIONE) VALUES (9901, 'H410X', 'Tossico')");
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsLimitiComunali"));
  child<QPushButton>(w, "Button2")->click();
  EXPECT_EQ(msgs.last(), "Devi selezionare un Comune \r\ne un Indicatore di Pericolo\r\nPer Effettuare un Inserimento");
  // This look-up is keyed by the national code, while the search one further down takes the
  // numeric ID 990001 of the same municipality.
  child<plat::DbLookupCombo>(w, "cbComune")->setKeyValue("Z901");
  child<plat::DbLookupCombo>(w, "cbIndPericolo")->setKeyValue(9901);
  EXPECT_EQ(child<QLineEdit>(w, "eCodComLC")->text(), "Z901");
  child<QPushButton>(w, "Button2")->click();
  // Pressed twice on purpose: the second insertion of the same pair must add nothing, which the
  // count of 1 confirms.
  child<QPushButton>(w, "Button2")->click();
  plat::DbQuery& lim = data->Q("SQLLimComIndPer");
  ASSERT_TRUE(lim.Locate("COD_NAZIONALE_COMUNE", "Z901"));
  EXPECT_EQ(lim.FieldByName("SIGLA_IP").asString(), "H410X");
  // Counted in the table itself, since a filter or stale rows in the dataset could hide a
  // duplicate.
  EXPECT_EQ(Scalar(data->FDConnectionCOMUNI, "SELECT COUNT(*) FROM LIMITI_COMUNE_INDPER WHERE COD_NAZIONALE_COMUNE = 'Z901'")
                .toInt(),
            1);
  child<plat::DbLookupCombo>(w, "cbComuneS")->setKeyValue(990001);
  child<QdcLimiti>(w, "limiti")->FiltraLimitiComunali();
  EXPECT_EQ(lim.RecordCount(), 1);
  child<QdcLimiti>(w, "limiti")->imgResetLCClick();
  EXPECT_FALSE(lim.filtered());
}

}  // namespace

// The label of the product list against the label service stub.
namespace {

// Seeds two products that differ in their numbers, one for a label that is found and one for a
// label that is missing, and double-clicks the Doc cell of either. Requests go to the stub and
// opened files are noted, so no service or viewer is needed.
class QdcEtichetta : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterWindowQueries();
    WebTest::SetUp();
    // Marks the realignment as done today, so that opening the window doesn't start it and mix its
    // messages with those checked. The text uses the locale's short format.
    cfp->SetOptionToDatabase("UltimoAggFito", QDateTime::currentDateTime().toString(
                                                  QLocale().dateTimeFormat(QLocale::ShortFormat)));
    seed::Add(main(), seed::CropType{.id = 3, .name = "VITE", .treatments = "TRUE"});
    // The registration and ETICHETTA hold the same number, which is also the id in the stubbed
    // requests: 4321 for product 5 and 4322 for product 6.
    for (auto [id, nreg, label] : {std::tuple{5, 4321, 4321}, {6, 4322, 4322}}) {
      seed::Add(main(), seed::Product{.id = id, .code = "C", .name = "P" + QString::number(id), .registration = nreg,
          .more = {{"ETICHETTA", label}}});
      seed::Add(main(), seed::ProductRule{.registration = nreg, .cropType = 3});
    }
  }
  void dblClickDoc(TfrmMainQDC& w, int id) {
    auto* grid = w.findChild<plat::DbGrid*>("DBGFito");
    // A failed assertion leaves this helper and not the test that called it, so the test's own
    // checks must notice that nothing was opened or told.
    ASSERT_NE(grid, nullptr);
    plat::DbQuery& q = data->Q("SQLFitoCON_TC");
    ASSERT_TRUE(q.Locate("ID", id));
    for (int c = 0; c < grid->model()->columnCount(); ++c)
      if (plat::DbGridColumn(grid, c).title() == "Doc")
        w.findChild<QdcFito*>("fito")->DBGFitoDblClick(grid->model()->index(q.RecNo() - 1, c));
  }
};

TEST_F(QdcEtichetta, TheLabelIsFetchedOrReportedMissing) {
  const QByteArray pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n" + QByteArray(600, ' ') + "\n%%EOF\n";
  stub.setFile("/fitosanitariwsWeb_new/EtichettaServlet?id=4321", pdf);
  stub.fail("/fitosanitariwsWeb_new/EtichettaServlet?id=4322", testsupport::HttpStub::Failure::Status, 404);
  TfrmMainQDC w;
  w.show();
  w.findChild<QTabWidget*>("pgQDC")->setCurrentWidget(w.findChild<QWidget*>("tsFito"));
  dblClickDoc(w, 5);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].toLocalFile().endsWith("EM_4321.pdf"));
  // Cleared so that the count of one message below concerns product 6 alone.
  msgs.clear();
  dblClickDoc(w, 6);
  // Still the one file of product 5: a failed download must not open anything.
  EXPECT_EQ(opened.size(), 1);
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Etichetta NON DISPONIBILE.")) << msgs.last().toStdString();
}

}  // namespace

namespace {

// Two movements of account 100 and one of account 200 check that the list keeps to the account,
// puts the later date first and fills its names from the linked tables.
TEST_F(QdcMagazzinoTabs, OldMovementsListOfTheAccount) {
  seed::Add(main(), seed::Operator{.id = 70, .company = 1, .surname = "ROSSI", .name = "MARIO", .kind = "DIP INDETERMINATO"});
  seed::AddMove(100, {.azienda = 1, .dataDoc = QDate(2020, 5, 1), .prodotto = 5, .qtaProdotto = 10, .operatore = 70,
                      .fornitore = 30});
  seed::AddMove(100, {.azienda = 1, .dataDoc = QDate(2020, 6, 1), .fertilizzante = 12, .qtaProdotto = -4});
  // The other account's movement uses the same product number and a large quantity, so a missing
  // account condition would show as a third row and a total of 105.
  seed::AddMove(200, {.azienda = 51, .dataDoc = QDate(2020, 6, 1), .prodotto = 5, .qtaProdotto = 99});
  plat::DbQuery& q = data->Q("SQLMoviProd");
  CustomOpenQuery(q);
  ASSERT_EQ(q.RecordCount(), 2);
  q.First();
  // The June movement comes before the one of May, and its kind follows from the fertiliser being
  // filled instead of the product.
  EXPECT_EQ(q.FieldByName("TIPO").asString(), "FERTI");
  EXPECT_EQ(q.FieldByName("DESCRIZIONE_FITO").asString(), "UREA");
  q.Next();
  EXPECT_EQ(q.FieldByName("TIPO").asString(), "FITO");
  EXPECT_EQ(q.FieldByName("ID_PRODOTTO").asInteger(), 5);
  EXPECT_EQ(q.FieldByName("AZIENDA_NOME").asString(), "CANT100");
  EXPECT_EQ(q.FieldByName("OP_NOME").asString(), "ROSSI MARIO");
  // The total keeps the signs: 10 loaded and 4 taken out give 6.
  EXPECT_DOUBLE_EQ(q.aggregateValue("SUM_QTA_PRODOTTO").toDouble(), 6);
}

}  // namespace

namespace {

TEST_F(QdcMagazzinoTabs, ShiftEscClearsALookUpAndTheOpeningTellsTheDaysRealignment) {
  doc(100, 1, 30, "CARICO MAG", "+ CARICO", 5, {}, "C1");
  doc(100, 1, 30, "CARICO MAG", "+ CARICO", {}, 12, "C2");
  TfrmMainQDC w;
  w.show();
  // The realignment ran today: the label only tells when.
  const QString ultimo = cfp->GetOptionFromDatabase("UltimoAggFito").toString();
  EXPECT_EQ(child<QLabel>(w, "lbProg")->text(), "Ultimo Aggiornamento  " + ultimo);
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsMoviProd"));
  auto* docs = child<QdcDocumenti>(w, "documenti");
  auto* prod = child<plat::DbLookupCombo>(w, "cbFitoFertiDoc");
  // This key leaves one of the two documents, so the return to two after the clearing shows that
  // the list was filtered again.
  prod->setKeyValue(10012);
  ASSERT_EQ(docs->SQLDoc.RecordCount(), 1);
  // The event lives on the stack, which suits sendEvent as it delivers at once and doesn't take
  // ownership; it can be sent again to the second look-up.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
  QCoreApplication::sendEvent(prod, &esc);
  EXPECT_TRUE(prod->keyValue().isNull());
  EXPECT_EQ(docs->SQLDoc.RecordCount(), 2);
  auto* az = child<plat::DbLookupCombo>(w, "cbAziendaMagFito");
  az->setKeyValue(1);
  QCoreApplication::sendEvent(az, &esc);
  EXPECT_TRUE(az->keyValue().isNull());
}

}  // namespace
