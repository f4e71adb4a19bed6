// The warehouse tabs of the register window on a database of two accounts:
// product filters and deletions, the label, the ledger panel and its colours,
// the prints, the documents list with its editor and print, the limits.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QLabel>
#include <QHeaderView>
#include <QTabWidget>
#include <QTimer>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include "DocumentRows.h"
#include "CFP.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "LandQueries.h"
#include "MagazzinoRules.h"
#include "MainQDC.h"
#include "Modules.h"
#include "QdcDocumenti.h"
#include "QdcFerti.h"
#include "QdcFito.h"
#include "QdcLimiti.h"
#include "QdcMagPanel.h"
#include "QdcSimulatore.h"
#include "ReadProgress.h"
#include "RegisterRegister.h"
#include "Report.h"
#include "TestSupport.h"
#include "WebFixture.h"
#include "TreatmentQueries.h"
#include "SeedTreatments.h"
#include "Widgets.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;

const QDate k1Mar(2024, 3, 1), k2Mar(2024, 3, 2);

class QdcMagazzinoTabs : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLandQueries();
    RegisterTreatments();
    RegisterRegister();
    CoreTest::SetUp();
    testsupport::ConnectLocal(data->FDConnectionCOMUNI, testsupport::CopyTemplate(dir, "comuni.fdb"));
    // The day's realignment has run: the window does not touch the products.
    cfp->SetOptionToDatabase("UltimoAggFito", QDateTime::currentDateTime().toString(
                                                  QLocale().dateTimeFormat(QLocale::ShortFormat)));
    for (int acc : {100, 200}) {
      const int o = acc == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "A", .name = "Cantina " + QString::number(acc),
          .shortName = "CANT" + QString::number(acc)});
      seed::Add(main(), seed::Party{.id = 30 + o, .account = acc, .code = "F", .name = "F", .kind = "FOR",
          .shortName = "FORN" + QString::number(acc)});
      seed::Add(main(), seed::CropType{.id = 3 + o, .account = acc, .name = "VITE", .treatments = "TRUE"});
      seed::Add(main(), seed::CropType{.id = 4 + o, .account = acc, .name = "OLIVO", .treatments = "TRUE"});
    }
    //  id nreg description bio crop
    product(5, 4321, "ZOLFO L'ORO 50%", "TRUE", {3, 4});
    product(6, 999, "RAME BLU", "FALSE", {3});
    Exec(main(), "UPDATE FITOFARMACI SET GIACENZA_INIZIALE = 10, ETICHETTA = NULL WHERE ID = 5");
    seed::Add(main(), seed::Fertiliser{.id = 12, .name = "UREA", .unit = "KG", .more = {{"GIACENZA_INIZIALE", 7}}});
    seed::Add(main(), seed::Fertiliser{.id = 62, .account = 200, .name = "UREA 200", .unit = "KG"});
    saved = GetModuleFactory("TfrmCaricaDocumentiContabili");
    savedDir = QDir::currentPath();
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
  }
  void TearDown() override {
    QDir::setCurrent(savedDir);
    SetModuleFactory("TfrmCaricaDocumentiContabili", saved);
    EXPECT_TRUE(msgs.dialogAnswers.isEmpty());
    CoreTest::TearDown();
  }
  void product(int id, int nreg, const QString& desc, const QString& bio, const QList<int>& crops) {
    seed::Add(main(), seed::Product{.id = id, .code = "C", .name = desc, .registration = nreg, .unit = "KG",
        .more = {{"BIO_CONSENTITO", bio}}});
    for (int c : crops) seed::Add(main(), seed::ProductRule{.registration = nreg, .cropType = c});
  }
  void doc(int account, int azienda, const QVariant& cliFor, const QString& tipo, const QString& azione,
           const QVariant& fito, const QVariant& ferti, const QString& nInterno, const QVariant& xml = {}) {
    testsupport::AsAccount as(account);
    documentrows::DocumentRow r{.tipoDoc = tipo, .numeroDoc = 7, .numeroDocInterno = nInterno,
                           .dataDoc = QDate::currentDate(), .azienda = azienda, .azione = azione,
                           .inviatoXml = xml.toDateTime(), .quantitaArt = 5};
    if (!cliFor.isNull()) r.cliFor = cliFor.toInt();
    if (!fito.isNull()) r.fito = fito.toInt();
    if (!ferti.isNull()) r.ferti = ferti.toInt();
    documentrows::Write(r);
  }
  template <class T>
  static T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // The tabs with a ledger beside their list: the tab, its list and its ledger panel.
  struct MagTab {
    const char* tab;
    const char* grid;
    QdcMagPanel* panel;
  };
  static std::vector<MagTab> MagTabs(TfrmMainQDC& w) {
    return {{"tsFito", "DBGFito", child<QdcFito>(w, "fito")->mag},
            {"tsFertilizzanti", "dbgFerti", child<QdcFerti>(w, "ferti")->mag},
            {"tsMoviProd", "dbgDoc", child<QdcDocumenti>(w, "documenti")->mag}};
  }
  QStringList descrizioni(plat::DbQuery& q) {
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
      out << q.FieldByName("DESCRIZIONE").asString() + "/" + q.FieldByName("NOME_COLTURA").asString();
    return out;
  }
  // Prints are checked, not sent to the printer.
  void noPrint(QdcMagPanel* p) {
    p->stampa = [this](plat::Report& r, const QString& name) {
      printed << name;
      EXPECT_TRUE(r.Prepare()) << r.LastError().toStdString();
    };
  }
  ModuleFactory saved;
  QString savedDir;
  QStringList printed;
};

TEST_F(QdcMagazzinoTabs, ProductFilterRadiosCropAndLiteralDescription) {
  TfrmMainQDC w;
  w.show();
  auto* fito = child<QdcFito>(w, "fito");
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  plat::DbQuery& q = data->Q("SQLFitoCON_TC");
  ASSERT_EQ(q.RecordCount(), 3);
  child<QRadioButton>(w, "rbConvFito")->click();
  EXPECT_EQ(descrizioni(q), QStringList{"RAME BLU/VITE"});
  child<QRadioButton>(w, "rbTuttiFito")->click();
  EXPECT_EQ(q.RecordCount(), 3);
  // A crop type with "Tutti" filters by crop type alone.
  auto* cb = child<QComboBox>(w, "cbColturaFito");
  const int olivo = cb->findText("0004-OLIVO");
  ASSERT_GE(olivo, 0) << cb->count();
  cb->setCurrentIndex(olivo);
  fito->FiltraFito();
  EXPECT_EQ(descrizioni(q), QStringList{"ZOLFO L'ORO 50%/OLIVO"});
  fito->imgResetFitoClick();
  // The description matches in upper case, its quote and percent sign literally.
  auto* e = child<QLineEdit>(w, "eDesc");
  for (const auto& [text, n] : {std::pair{"l'oro 50%", 2}, {"oro 5%", 0}, {"%", 2}, {"_", 0}, {"blu", 1}}) {
    e->setText(text);
    fito->FiltraFito();
    EXPECT_EQ(q.RecordCount(), n) << text;
  }
  fito->imgResetFitoClick();
  EXPECT_EQ(q.RecordCount(), 3);
}

TEST_F(QdcMagazzinoTabs, ProductDeletionAndTheLabel) {
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  auto* fito = child<QdcFito>(w, "fito");
  auto* nav = child<plat::DbNavigator>(w, "DBNavFito");
  plat::DbQuery& q = data->Q("SQLFitoCON_TC");
  ASSERT_TRUE(q.Locate("DESCRIZIONE;NOME_COLTURA", {"ZOLFO L'ORO 50%", "OLIVO"}));
  msgs.dialogAnswers << plat::mbAbort;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(q.RecordCount(), 3);
  ASSERT_TRUE(q.Locate("DESCRIZIONE;NOME_COLTURA", {"ZOLFO L'ORO 50%", "OLIVO"}));
  msgs.dialogAnswers << plat::mbYes;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.log.last().text, "Vuoi Cancellare il Fito \r\n\r\nZOLFO L'ORO 50%\r\n\r\nSolo per la coltura OLIVO(YES)"
                                  "\r\n\r\no per TUTTE le COLTURE (ALL)?");
  EXPECT_EQ(descrizioni(q), (QStringList{"RAME BLU/VITE", "ZOLFO L'ORO 50%/VITE"}));
  // Used by a treatment: refused even for one crop.
  seed::AddDone(main(), 100, {{"DATA", QDate::currentDate()}, {"QTA_TOT", 1}, {"FITOFARMACO", 6}});
  ASSERT_TRUE(q.Locate("DESCRIZIONE", "RAME BLU"));
  msgs.dialogAnswers << plat::mbYes;
  nav->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  EXPECT_EQ(q.RecordCount(), 2);
  // The label: none stored.
  ASSERT_TRUE(q.Locate("DESCRIZIONE", "ZOLFO L'ORO 50%"));
  auto* grid = child<plat::DbGrid>(w, "DBGFito");
  int doc = -1;
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (plat::DbGridColumn(grid, c).title() == "Doc") doc = c;
  ASSERT_GE(doc, 0);
  fito->DBGFitoDblClick(grid->model()->index(q.RecNo() - 1, doc));
  EXPECT_EQ(msgs.last(), "Etichetta Ministeriale NON Disponibile");
  // Fertilisers: used ones are refused, others asked for.
  seed::Add(main(), seed::Event{.type = 701, .quantity = 1, .fertiliser = 12});
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFertilizzanti"));
  auto* navF = child<plat::DbNavigator>(w, "DBNavFerti");
  navF->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  Exec(main(), "DELETE FROM EVENTO");
  msgs.dialogAnswers << plat::mbYes;
  navF->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(msgs.last(), "Vuoi Veramente cancellare il Fertilizzante Selezionato?");
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM FERTILIZZANTI").toInt(), 1);
}

TEST_F(QdcMagazzinoTabs, LedgerPanelFollowsTheProductAndColoursItsRows) {
  documentrows::DocumentRow carico{.dataDoc = k1Mar, .azienda = 1, .azione = "+ CARICO", .fito = 5, .quantitaArt = 5};
  documentrows::Write(carico);
  seed::AddDone(main(), 100, {{"DATA", k2Mar}, {"QTA_TOT", 15}, {"FITOFARMACO", 5}, {"AZIENDA_CHE_SCARICA", 1}});
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  auto* fito = child<QdcFito>(w, "fito");
  ASSERT_TRUE(data->Q("SQLFitoCON_TC").Locate("ID", 5));
  fito->mag->seAnno()->setValue(2024);
  fito->mag->dtpFinoAData()->setDate(k2Mar);
  fito->VisualizzaMovMagFito();
  EXPECT_EQ(w.SQLMoviMag.Active(), false) << "switch off: nothing is read";
  EXPECT_EQ(fito->mag->lbAziMag()->text(), "...");
  EXPECT_EQ(fito->mag->lbAziMag()->objectName(), "lbAziMagFito");
  fito->mag->setAcceso(true);
  ASSERT_TRUE(w.SQLMoviMag.Active());
  ASSERT_EQ(w.SQLMoviMag.RecordCount(), 5);
  w.SQLMoviMag.First();
  EXPECT_EQ(w.SQLMoviMag.FieldByName("AZIONE").asString(), " GIACENZA ATTUALE");
  EXPECT_DOUBLE_EQ(w.SQLMoviMag.FieldByName("QTA").asFloat(), 0);
  plat::DbGrid* grid = fito->mag->dbgMoviMag();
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
  EXPECT_EQ(docs->mag->lbAziMag()->objectName(), "lbAziMagCS");
}

// With the ledger off its switch row floated in the middle of the empty
// column; on, the ledger takes the column's height.
TEST_F(QdcMagazzinoTabs, LedgerSwitchRowKeepsToTheTop) {
  TfrmMainQDC w;
  w.resize(1500, 800);
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsFito"));
  QCoreApplication::processEvents();
  auto* panel = child<QdcFito>(w, "fito")->mag;
  plat::ToggleSwitch* ts = panel->tsVediMag();
  auto top = [&] { return ts->mapTo(panel, QPoint(0, 0)).y(); };
  ASSERT_GT(panel->height(), 300);
  EXPECT_LT(top(), 20);
  ts->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(panel->dbgMoviMag()->isVisible());
  EXPECT_LT(top(), 20);
  EXPECT_GT(panel->dbgMoviMag()->height(), panel->height() / 2);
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
    child<QTabWidget>(w, "pgQDC")->setCurrentWidget(page);
    QCoreApplication::processEvents();
    plat::ToggleSwitch* ts = t.panel->tsVediMag();
    auto* grid = child<plat::DbGrid>(w, t.grid);
    EXPECT_EQ(ts->text(), "Vedi Mag.");
    EXPECT_GE(ts->width(), ts->sizeHint().width());
    EXPECT_FALSE(t.panel->seAnno()->isVisible());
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
  Exec(main(), "UPDATE FITOFARMACI SET PRINCIPIO_ATTIVO = 'COPPER OXYCHLORIDE', SCADENZA_AUTORIZZAZIONE = '2030-12-31'");
  doc(100, 1, 30, "FATTURA FOR", "+ CARICO", 5, {}, "F1");
  doc(100, 1, 30, "CARICO MAG", "+ CARICO", {}, 12, "C1");
  for (const QSize size : {QSize(1347, 733), QSize(1581, 965)}) {
    SCOPED_TRACE(size.width());
    TfrmMainQDC w;
    w.resize(size);
    w.show();
    for (const MagTab& t : MagTabs(w)) {
      SCOPED_TRACE(t.tab);
      child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, t.tab));
      QCoreApplication::processEvents();
      auto* grid = child<plat::DbGrid>(w, t.grid);
      ASSERT_GT(grid->model()->rowCount(), 0);
      QList<int> prima;
      for (int c = 0; c < grid->model()->columnCount(); ++c) prima << grid->columnWidth(c);
      const int larga = grid->width(), lunga = grid->horizontalHeader()->length();
      t.panel->tsVediMag()->click();
      QCoreApplication::processEvents();
      ASSERT_LT(grid->width(), w.width() * 2 / 3);
      QStringList tagliate;
      for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const int serve = qMax(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c),
                               grid->horizontalHeader()->sectionSizeHint(c));
        if (grid->columnWidth(c) < serve)
          tagliate << QString("%1 (%2 px su %3)")
                          .arg(grid->model()->headerData(c, Qt::Horizontal).toString())
                          .arg(serve)
                          .arg(grid->columnWidth(c));
      }
      EXPECT_EQ(tagliate.join(", ").toStdString(), "");
      t.panel->tsVediMag()->click();
      QCoreApplication::processEvents();
      QCoreApplication::processEvents();
      ASSERT_EQ(grid->width(), larga);
      for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) { EXPECT_NEAR(grid->columnWidth(c), prima[c], 2) << c; }
      EXPECT_LE(grid->horizontalHeader()->length(), std::max(lunga, grid->viewport()->width()));
    }
  }
}

TEST_F(QdcMagazzinoTabs, PrintsOfTheProductTabs) {
  TfrmMainQDC w;
  w.show();
  auto* fito = child<QdcFito>(w, "fito");
  auto* ferti = child<QdcFerti>(w, "ferti");
  noPrint(fito->mag);
  noPrint(ferti->mag);
  QStringList menus;
  fito->popupMenu = ferti->popupMenu = [&menus](QMenu* m, const QPoint&) { menus << m->objectName(); };
  for (const char* name : {"miDettaglioFitoSel", "miStampaGiacenzeFito", "miDettaglioFitoTutti"})
    child<QAction>(w, name)->trigger();
  EXPECT_EQ(printed, (QStringList{"MovimentazioneProdotti.rtm", "GiacenzaProdotti.rtm", "MovimentazioneProdotti.rtm"}));
  child<QAction>(w, "miVerificaCarichiFito")->trigger();
  EXPECT_EQ(msgs.last(), "Nessun record Trovato");
  doc(100, 1, 30, "ORDINE FOR", "NON MOVIMENTA", 5, {}, "O1");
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
  sim->stampa = [this](plat::Report& r, const QString& name) {
    printed << name;
    EXPECT_TRUE(r.Prepare()) << r.LastError().toStdString();
  };
  child<QAction>(w, "miDispMagAzi")->trigger();
  EXPECT_EQ(msgs.last(), "Per procedere sono devi completare con\r\n- Magazzino di quale Azienda \r\n");
  child<QAction>(w, "miDispTuttiMag")->trigger();
  EXPECT_EQ(msgs.last(), "Nessun record Trovato");
  // Dated inside the tab's period, which was set when the tab was made: a
  // run across midnight of 31 December would otherwise date it a year later.
  const QDate inPeriod = child<plat::DatePicker>(*sim, "dtpADataGestFito")->date();
  seed::AddPlanned(main(), 100, {{"DATA", inPeriod}, {"QTA_TOT", 4}, {"FITOFARMACO", 5}});
  child<QAction>(w, "miDispTuttiMag")->trigger();
  EXPECT_EQ(printed.last(), "VerificaDisponibilitai.rtm");
}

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

TEST_F(QdcMagazzinoTabs, LimitsTabEntersAndFilters) {
  Exec(data->FDConnectionCOMUNI, "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, REGIONE)"
                                 " VALUES (990001, 'AAA PROVA', 'RM', 'Z901', 'LAZIO')");
  Exec(data->FDConnectionCOMUNI, "INSERT INTO INDICAZIONI_PERICOLO (ID, CODICE, DESCRIZIONE) VALUES (9901, 'H410X', 'Tossico')");
  TfrmMainQDC w;
  w.show();
  child<QTabWidget>(w, "pgQDC")->setCurrentWidget(child<QWidget>(w, "tsLimitiComunali"));
  child<QPushButton>(w, "Button2")->click();
  EXPECT_EQ(msgs.last(), "Devi selezionare un Comune \r\ne un Indicatore di Pericolo\r\nPer Effettuare un Inserimento");
  child<plat::DbLookupCombo>(w, "cbComune")->setKeyValue("Z901");
  child<plat::DbLookupCombo>(w, "cbIndPericolo")->setKeyValue(9901);
  EXPECT_EQ(child<QLineEdit>(w, "eCodComLC")->text(), "Z901");
  child<QPushButton>(w, "Button2")->click();
  child<QPushButton>(w, "Button2")->click();
  plat::DbQuery& lim = data->Q("SQLLimComIndPer");
  ASSERT_TRUE(lim.Locate("COD_NAZIONALE_COMUNE", "Z901"));
  EXPECT_EQ(lim.FieldByName("SIGLA_IP").asString(), "H410X");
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

class QdcEtichetta : public testsupport::WebTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    RegisterLandQueries();
    RegisterTreatments();
    RegisterRegister();
    WebTest::SetUp();
    cfp->SetOptionToDatabase("UltimoAggFito", QDateTime::currentDateTime().toString(
                                                  QLocale().dateTimeFormat(QLocale::ShortFormat)));
    seed::Add(main(), seed::CropType{.id = 3, .name = "VITE", .treatments = "TRUE"});
    for (auto [id, nreg, label] : {std::tuple{5, 4321, 4321}, {6, 4322, 4322}}) {
      seed::Add(main(), seed::Product{.id = id, .code = "C", .name = "P" + QString::number(id), .registration = nreg,
          .more = {{"ETICHETTA", label}}});
      seed::Add(main(), seed::ProductRule{.registration = nreg, .cropType = 3});
    }
  }
  void dblClickDoc(TfrmMainQDC& w, int id) {
    auto* grid = w.findChild<plat::DbGrid*>("DBGFito");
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
  msgs.clear();
  dblClickDoc(w, 6);
  EXPECT_EQ(opened.size(), 1);
  ASSERT_EQ(msgs.texts().size(), 1);
  EXPECT_TRUE(msgs.last().startsWith("Etichetta NON DISPONIBILE.")) << msgs.last().toStdString();
}

}  // namespace

namespace {

TEST_F(QdcMagazzinoTabs, OldMovementsListOfTheAccount) {
  seed::Add(main(), seed::Operator{.id = 70, .company = 1, .surname = "ROSSI", .name = "MARIO", .kind = "DIP INDETERMINATO"});
  seed::AddMove(100, {.azienda = 1, .dataDoc = QDate(2020, 5, 1), .prodotto = 5, .qtaProdotto = 10, .operatore = 70,
                      .fornitore = 30});
  seed::AddMove(100, {.azienda = 1, .dataDoc = QDate(2020, 6, 1), .fertilizzante = 12, .qtaProdotto = -4});
  seed::AddMove(200, {.azienda = 51, .dataDoc = QDate(2020, 6, 1), .prodotto = 5, .qtaProdotto = 99});
  plat::DbQuery& q = data->Q("SQLMoviProd");
  CustomOpenQuery(q);
  ASSERT_EQ(q.RecordCount(), 2);
  q.First();
  EXPECT_EQ(q.FieldByName("TIPO").asString(), "FERTI");
  EXPECT_EQ(q.FieldByName("DESCRIZIONE_FITO").asString(), "UREA");
  q.Next();
  EXPECT_EQ(q.FieldByName("TIPO").asString(), "FITO");
  EXPECT_EQ(q.FieldByName("ID_PRODOTTO").asInteger(), 5);
  EXPECT_EQ(q.FieldByName("AZIENDA_NOME").asString(), "CANT100");
  EXPECT_EQ(q.FieldByName("OP_NOME").asString(), "ROSSI MARIO");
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
  prod->setKeyValue(10012);
  ASSERT_EQ(docs->SQLDoc.RecordCount(), 1);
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

namespace {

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
