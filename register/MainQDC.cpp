/*
 * Builds the register window, joins its tabs to one another and handles the window's own events,
 * menus and icons. The constructor prepares the shared queries, then creates the register, product
 * and planned tabs, in an order the later wiring relies on. Most work is done by the tab widgets:
 * the window forwards calls to them and fills their function members, through which one tab reads
 * or refreshes another without knowing it. Showing the window clears the load flags, and each
 * change of tab calls that tab's own show method. Several tabs share the same queries and the
 * coloriTP colours, so a change made through one can concern the others.
 */
#include "MainQDC.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Messages.h"
#include "Modules.h"
#include "QdcCopertura.h"
#include "QdcCostiTab.h"
#include "QdcEsporta.h"
#include "QdcGraficoTab.h"
#include "QdcModelliTab.h"
#include "QdcTrattamentiTab.h"
#include "QdcVerificaTab.h"
#include "QdcRules.h"
#include "QdcOrdini.h"
#include "QdcSimulatore.h"
#include "QdcTrattApp.h"
#include "QdcDocumenti.h"
#include "QdcFerti.h"
#include "IndexStatistics.h"
#include "QdcFito.h"
#include "QdcLimiti.h"
#include "QdcTrattProg.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_MainQDC.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbNavigator;
using plat::DbQuery;
using plat::ImageBox;

namespace {
// Also marks which list opened the utility menu: pmUtilityTRPopup compares the title entry with
// this text to decide whether the date entries appear.
const char* const kTitoloUtilityTR = "** AGGIORNA PREZZI TRATTAMENTI **";

// A list beside the stock ledger: its columns keep their share of its width
// as it changes, but none narrower than its title and texts; where the
// ledger leaves too little room the list scrolls sideways instead of cutting
// them, and it gets its columns back when the ledger goes. The shares are
// those the columns had when last set outside a resize (a drag, a fit to
// the rows), so that the steps of a resize neither drift nor keep a width
// given only to show a text whole.
class QuoteConMinimo : public QObject {
 public:
  // The grid is the parent and so the owner, which is why the caller can create this object
  // without keeping a pointer to it.
  explicit QuoteConMinimo(DbGrid* g) : QObject(g), g_(g) {
    g->installEventFilter(this);
    connect(g, &DbGrid::widthChanged, this, [this](int prima, int ora) { adatta(prima, ora); });
    // A section resized outside a window resize is a new choice of widths, so the remembered ones
    // are dropped and adatta measures again next time. The two flags keep its own changes and
    // those of a running resize from counting as such a choice.
    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
      if (!adattando_ && !ridimensionando_) base_.clear();
    });
  }

 protected:
  // The filter sees the resize before the grid does. The flag is lowered by a queued call, so it
  // still stands while the grid handles the event and moves its sections. Returning false lets the
  // event go on to the grid.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize && !ridimensionando_) {
      ridimensionando_ = true;
      QMetaObject::invokeMethod(this, [this] { ridimensionando_ = false; }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void adatta(int prima, int ora) {
    // A grid without a previous width or a model has nothing to scale, and changes of up to 5
    // pixels are ignored: from 600 to 605 nothing moves, to 606 the columns are adapted.
    if (prima <= 0 || std::abs(ora - prima) <= 5 || !g_->model()) return;
    const int n = g_->model()->columnCount();
    // True after a clear or when the model has a different number of columns. The widths read here
    // still belong to the width before the change, hence prima and not ora.
    if (base_.size() != n) {
      base_.clear();
      for (int c = 0; c < n; ++c) base_ << g_->columnWidth(c);
      larghezza_ = prima;
    }
    const QHeaderView* h = g_->horizontalHeader();
    // A hidden column keeps -1 in nuove, and the later loops skip it by that value.
    QList<int> nuove(n, -1), minimi(n, 0);
    int somma = 0;
    for (int c = 0; c < n; ++c) {
      if (g_->isColumnHidden(c)) continue;
      // The cast is needed because sizeHintForColumn is public in QAbstractItemView but protected
      // in QTableView.
      minimi[c] = qMax(static_cast<const QAbstractItemView*>(g_)->sizeHintForColumn(c), h->sectionSizeHint(c));
      // Scaled from the remembered width, not the present one. A column of 100 at 800 becomes 50
      // at 400, or 70 if its minimum is 70, and returns to 100 when the grid is 800 wide again.
      nuove[c] = qMax(int(std::nearbyint(double(base_[c]) * ora / larghezza_)), minimi[c]);
      somma += nuove[c];
    }
    // Rounded one by one, the columns end a pixel or two off the viewport's
    // edge: those pixels go one each to the widest columns that can take them.
    if (g_->isVisible() && g_->width() == ora) {
      // With a viewport of 398 and columns summing to 396 the rest is 2, and the two widest
      // columns get one pixel each. A rest larger than the number of visible columns is no
      // rounding error, as when the minimums exceed the room, and is left alone.
      int resto = g_->viewport()->width() - somma;
      QList<int> ordine;
      for (int c = 0; c < n; ++c)
        if (nuove[c] >= 0) ordine << c;
      // The stable sort leaves columns of equal width in their own order, so the same widths
      // always hand the pixels to the same columns.
      std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) { return nuove[a] > nuove[b]; });
      if (std::abs(resto) <= ordine.size())
        for (int c : ordine) {
          if (resto == 0) break;
          // A column already at its minimum gives nothing up; the next widest is tried instead.
          if (resto < 0 && nuove[c] - 1 < minimi[c]) continue;
          nuove[c] += resto > 0 ? 1 : -1;
          resto += resto > 0 ? -1 : 1;
        }
    }
    // Setting the widths can emit sectionResized, which would clear base_ and lose the shares if
    // this flag were not up.
    adattando_ = true;
    for (int c = 0; c < n; ++c)
      if (nuove[c] >= 0) g_->scaleColumnWidthOf(c, nuove[c]);
    adattando_ = false;
  }

  DbGrid* g_;
  QList<int> base_;  // the columns' widths at larghezza_
  // Set together with base_, from a width already checked to be above 0, so the division in adatta
  // has a valid divisor whenever there are columns.
  int larghezza_ = 0;
  bool adattando_ = false, ridimensionando_ = false;
};
}  // namespace

const char* const kAvvisoModelli =
    "Per applicare le modifiche che hai Fatto al \r\nMODELLO DI TRATTAMENTO anche ai Trattamenti \r\n"
    "Programmati GIA' CREATI, premi il pulsante APPLICA A TP";

QString RegisterIconPath(const QString& code, const QString& style) {
  return QDir(ProgramFolder()).filePath("ProgramImages/IconeProgramma/" + code + "_" + style + ".png");
}

namespace {

// The code comes from the image's iconCode property, so this is meant for images that have one,
// which the constructor checks before adding them to hoverIcons_.
void showIcon(ImageBox* img, const QString& style) {
  const QString path = RegisterIconPath(img->property("iconCode").toString(), style);
  img->loadFromFile(path);
  img->setProperty("pictureFile", path);
}

}  // namespace

TfrmMainQDC::TfrmMainQDC(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmMainQDC>()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  // Menus opened by this window go through this member, so another function can be put in its
  // place. The default uses popup, which returns at once instead of waiting for a choice as exec
  // does.
  popupMenu = [](QMenu* m, const QPoint& p) { m->popup(p); };
  pmStampaTratta = new QMenu(this);
  pmStampaTratta->setObjectName("pmStampaTratta");
  pmUtilityTR = new QMenu(this);
  pmUtilityTR->setObjectName("pmUtilityTR");
  {
    // An entry without a function is disabled and serves as a heading. The object names matter:
    // pmUtilityTRPopup and the code setting the title find the entries by them.
    auto voce = [this](const char* name, const QString& text, std::function<void()> fn = {}) {
      QAction* a = pmUtilityTR->addAction(text);
      a->setObjectName(name);
      if (fn)
        connect(a, &QAction::triggered, this, fn);
      else
        a->setEnabled(false);
      return a;
    };
    voce("miTP_TR_Titolo", "");
    voce("miTIT1", "AGGIORNA DATE AI TRATTAMENTI FILTRATI");
    voce("miCambioDataTR", "- DATA Trattamenti", [this] { CambioDataTrattamento("DATA"); });
    voce("miCambioDataQDC", "- DATA QDC (FINALE) ", [this] { CambioDataTrattamento("QDC"); });
    pmUtilityTR->addSeparator()->setObjectName("miPT1");
    voce("miTIT2", "AGGIORNA DATA AL TRATTAMENTO SELEZIONATO ");
    voce("miData1", "- DATA Trattamento", [this] { CambioDataTrattamento("DATA SEL"); });
    voce("miData2", "- DATA QDC (FINALE) ", [this] { CambioDataTrattamento("QDC SEL"); });
    voce("ELIMINATRATTAMENTIcomedaFILTRO1", "- ELIMINA TRATTAMENTI come da FILTRO",
         [this] { ELIMINATRATTAMENTIcomedaFILTRO1Click(); });
    connect(pmUtilityTR, &QMenu::aboutToShow, this, &TfrmMainQDC::pmUtilityTRPopup);
  }
  tmrAlertBt = new QTimer(this);
  tmrAlertBt->setObjectName("tmrAlertBt");
  tmrAlertBt->setInterval(1000);
  connect(tmrAlertBt, &QTimer::timeout, this, &TfrmMainQDC::tmrAlertBtTimer);
  // Without the data module the window is still built, but its queries stay without connection or
  // statement.
  if (MDBData) {
    for (DbQuery* q : {&SQLFitoFerti, &SQLTrattaSINT, &SQLAziendeQDC}) q->setConnection(&MDBData->FDConnection, nullptr);
    accsql::Prepare(SQLFitoFerti, QdcFitoFertiSQL());
    // Both lists walk the index the detail rows are declared along.
    const QueryDecl* righe = MDBData->declOf("SQLTrattamenti");
    // True when the detail rows declare an order index and the database has it. The statement, its
    // row folder and the reading in pieces all take this one value and must agree on it.
    trattamentiIndicizzati =
        righe && !righe->orderIndex.isEmpty() && HasIndexes(MDBData->FDConnection, {righe->orderIndex});
    accsql::Prepare(SQLTrattaSINT, QdcSintSQL(trattamentiIndicizzati));
    SQLTrattaSINT.setRowFolder(QdcSintFolder(trattamentiIndicizzati));
    // The latest days are painted at once, the older ones read meanwhile.
    SQLTrattaSINT.setReadInPieces(trattamentiIndicizzati);
    SQLTrattaSINT.setStatementOrder("DATA:D");
    accsql::Prepare(SQLAziendeQDC, QdcAziendeSQL());
  }
  setupRegisterTabs();
  setupProductTabs();
  // Connected after the register and product tabs are in place, because inserting tabs can itself
  // change the current one and the handler uses their pointers. The planned tabs are created
  // further down, so the current tab must not change before setupPlannedTabs has run.
  connect(ui->pgQDC, &QTabWidget::currentChanged, this, [this](int) {
    if (ui->pgQDC->currentWidget() == costi) copertura->tsAnalisiCoperturaShow();
    // The product list of the planned treatments' and documents' filters.
    if (ui->pgQDC->currentWidget() == ui->tsTrattamentiProg || ui->pgQDC->currentWidget() == ui->tsMoviProd)
      Guard([&] { CustomOpenQuery(SQLFitoFerti); });
    if (ui->pgQDC->currentWidget() == trattamenti) tsTrattamentiShow();
    if (ui->pgQDC->currentWidget() == modelli) tsModelliShow();
    if (ui->pgQDC->currentWidget() == ui->tsTrattamentiProg) trattProg->tsTrattamentiProgShow();
    if (ui->pgQDC->currentWidget() == ui->tsProiezioneFito) simulatore->tsProiezioneFitoShow();
    if (ui->pgQDC->currentWidget() == ui->tsFito) fito->tsFitoShow();
    if (ui->pgQDC->currentWidget() == ui->tsFertilizzanti) ferti->tsFertilizzantiShow();
    if (ui->pgQDC->currentWidget() == ui->tsMoviProd) documenti->tsMoviProdShow();
    if (ui->pgQDC->currentWidget() == ui->tsLimitiComunali) limiti->tsLimitiComunaliShow();
    if (ui->pgQDC->currentWidget() == ui->tsOrdiniProd) ordini->tsOrdiniProdShow();
  });
  // Takes in the images that exist at this point, those of the tabs built above included; widgets
  // created by setupPlannedTabs come later and are not reached.
  for (ImageBox* img : findChildren<ImageBox*>()) {
    if (img->property("iconCode").toString().isEmpty()) continue;
    hoverIcons_ << img;
    img->installEventFilter(this);
    showIcon(img, StileIcone);
  }
  // Must come before the lines below, which add an entry to the simulator's menu and look grids up
  // by name.
  setupPlannedTabs();
  // The sign of the planned treatment chosen in the simulator's list.
  simulatore->pmStampeATR->addAction("- Cartello da Esporre nel Podere", this, &TfrmMainQDC::miStampaCartelloClick)
      ->setObjectName("miStampaCartello");
  trattApp = new QdcTrattApp(ui->tsTrattaApp);
  trattApp->setObjectName("trattApp");
  (new QVBoxLayout(ui->tsTrattaApp))->addWidget(trattApp);
  // Does nothing while fginiTratta is false, as FormShow leaves it, so an app event does not make
  // the register read its rows before they are wanted.
  trattApp->aggiornaRegistro = [this] {
    if (fginiTratta) FiltraTrattamenti();
  };
  // The columns keep their share of each grid's width as the window is resized.
  for (const char* name : {"dbgTrattProgram", "dbgOrdini", "dbgTrattamenti", "dbgTrattaSINT", "dbgLimCom", "dbgEventi",
                           "dbgScarico", "dbgModelli"})
    if (auto* g = findChild<DbGrid*>(name)) KeepColumnsProportion(g);
  // These grids get their own adapter in place of KeepColumnsProportion; a name that is not found
  // is skipped.
  for (const char* name : {"DBGFito", "dbgFerti", "dbgDoc"})
    if (auto* g = findChild<DbGrid*>(name)) new QuoteConMinimo(g);
}

// Defined here, where ui_MainQDC.h makes Ui::frmMainQDC a complete type, as unique_ptr needs in
// order to delete it.
TfrmMainQDC::~TfrmMainQDC() = default;

void TfrmMainQDC::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A spontaneous show comes from the window system, such as a restore after minimising. It must
  // not run FormShow, which would clear the load flags and jump back to the first view.
  if (e->spontaneous()) return;
  FormShow();
  // The lists FormShow fills may ask for more than the window opened with.
  plat::FitToFilledRows(this);
}

void TfrmMainQDC::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
}

void TfrmMainQDC::closeEvent(QCloseEvent* e) {
  if (FormCloseQuery())
    e->accept();
  else
    e->ignore();
}

void TfrmMainQDC::FormShow() {
  TB = 291;
  HB = 60;
  TNB = 265;
  HNB = 86;
  modoBuffer = "TUTTI";
  oldDataMagRapido = QDate(2000, 1, 1);
  oldModelloMagRapido = -1;
  fgVerificaQDCAttiva = false;
  // Each tab reads its lists when first shown: the register's detail rows
  // when its detail view is, the products with their stock, the planned
  // treatments, the models, the cultivated places and the documents with
  // their tab; the account's document lines, which no tab shows, not at all.
  fginiFito = fginiFerti = fginiCarico = fginiTP = fginiPF = fginiTratta = fginiLC = fginiAC = false;
  modelli->fginiModelli = false;
  // The warehouse tabs: this year and now, the daily realignment.
  fito->apertura();
  ferti->apertura();
  documenti->apertura();
  limiti->fginiLC = false;
  // Export to an associated account is for supervisors only.
  ui->btEsportaFito->setVisible(!SupervisorID.isEmpty());
  ui->btEsportaTrattamento->setVisible(!SupervisorID.isEmpty());
  // The handler of currentChanged has no branch for this tab, and the signal is not sent when the
  // tab is already current, so its show method is called directly below.
  ui->pgQDC->setCurrentWidget(ui->tsTrattaApp);
  trattApp->tsTrattaAppShow();
}

// Remembers just whether the window is maximised; the constructor applies the same FormSize to the
// next window.
void TfrmMainQDC::FormResize() { FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState; }

// Does the clean-up of closing and then agrees to it: the collected lists are emptied and the
// warning's timer stopped, so it does not go on ticking behind a closed window.
bool TfrmMainQDC::FormCloseQuery() {
  for (QStringList* l : {&TPListTP, &TPListOR, &TPListTRATTA, &TPListTRATTASINT, &slVerificaQDC, &slVerificaQDCInfo,
                         &slEvTrattamentoAPP, &slEvScaricoAPP})
    l->clear();
  tmrAlertBt->stop();
  // The grouped rows are read again at the next opening: none kept meanwhile.
  try {
    // A database error here is swallowed on purpose of closing: it must not keep the window open.
    SQLTrattaSINT.Close();
  } catch (const DbError&) {
  }
  return true;
}

void TfrmMainQDC::tmrAlertBtTimer() { modelli->lampeggiaAvviso(); }

void TfrmMainQDC::imgAlertClick() { plat::ShowMessage(kAvvisoModelli); }

// This and the methods below hand the call to the tab that does the work, so menu entries and the
// other tabs' function members can go through the window. They need the tabs created by
// setupRegisterTabs.
void TfrmMainQDC::tsTrattamentiShow() { trattamenti->tsTrattamentiShow(); }
void TfrmMainQDC::UpdateCBTreatments(bool rileggi) { trattamenti->UpdateCBTreatments(rileggi); }
void TfrmMainQDC::FiltraTrattamenti(bool rileggi) { trattamenti->FiltraTrattamenti(rileggi); }
void TfrmMainQDC::cbFitoFertiTrattaClick() { trattamenti->cbFitoFertiTrattaClick(); }
void TfrmMainQDC::imgResetTRClick() { trattamenti->imgResetTRClick(); }
void TfrmMainQDC::imgEvidenziaQDCMouseUp() { trattamenti->imgEvidenziaQDCMouseUp(); }
bool TfrmMainQDC::DBNavTrattamentiBeforeAction(int button) { return trattamenti->DBNavTrattamentiBeforeAction(button); }
void TfrmMainQDC::CambioDataTrattamento(const QString& modo) { trattamenti->CambioDataTrattamento(modo); }
void TfrmMainQDC::ELIMINATRATTAMENTIcomedaFILTRO1Click() { trattamenti->ELIMINATRATTAMENTIcomedaFILTRO1Click(); }
void TfrmMainQDC::btInsTrattamentoDaTPClick() { trattamenti->btInsTrattamentoDaTPClick(); }
void TfrmMainQDC::QDCCellClick(int column, DbGrid* grid) { verifica->QDCCellClick(column, grid); }
void TfrmMainQDC::miStampaCartelloClick() { StampaCartello(); }
void TfrmMainQDC::StampaCartello() { costi->StampaCartello(); }
void TfrmMainQDC::tsModelliShow() { modelli->tsModelliShow(); }
void TfrmMainQDC::visualizzaModelli() { modelli->visualizzaModelli(); }
void TfrmMainQDC::CaricaModelliNeiCB() { modelli->CaricaModelliNeiCB(); }
void TfrmMainQDC::btBIOClick() { modelli->btBIOClick(); }

void TfrmMainQDC::iconMouseUp(ImageBox* icon, Qt::MouseButton button) {
  // Menus open on the left button only, up and to the left of the cursor;
  // highlighting answers any button.
  const QString name = icon->objectName();
  if (name == "imgEvidenziaQDC") {
    imgEvidenziaQDCMouseUp();
    return;
  }
  if (button != Qt::LeftButton) return;
  if (name == "imgResetTR")
    imgResetTRClick();
  else if (name == "imgStampaTratta")
    popupMenu(pmStampaTratta, plat::MenuPoint(icon));
  else if (name == "imgUtilityTR") {
    // The title has to be set before pmUtilityTRPopup, which reads it to choose the visible
    // entries.
    pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->setText(kTitoloUtilityTR);
    // Runs here and again on aboutToShow: the entries are right even if popupMenu has been
    // replaced, and a second run changes nothing.
    pmUtilityTRPopup();
    popupMenu(pmUtilityTR, plat::MenuPoint(icon));
  }
}

bool TfrmMainQDC::eventFilter(QObject* watched, QEvent* e) {
  auto* icon = qobject_cast<ImageBox*>(watched);
  if (icon && hoverIcons_.contains(icon)) {
    switch (e->type()) {
      case QEvent::Enter:
        showIcon(icon, StileIconeSEL);
        break;
      case QEvent::Leave:
        showIcon(icon, StileIcone);
        break;
      // Qt sends the release to the widget that was pressed even if the cursor has left it, so the
      // test on the rectangle lets the user cancel by moving away. The event is consumed in both
      // cases.
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (icon->rect().contains(me->position().toPoint()))
          iconMouseUp(icon, me->button());
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------- register and models tabs

void TfrmMainQDC::setupRegisterTabs() {
  // Each in its place among the window's tabs.
  modelli = new QdcModelliTab;
  // Each index counts the tabs already inserted, so the positions 3, 7 and 9 are right only if the
  // insertions stay in this order.
  ui->pgQDC->insertTab(3, modelli, "Modelli");
  trattamenti = new QdcTrattamentiTab(this, &SQLTrattaSINT, &SQLAziendeQDC, &SQLFitoFerti, this);
  ui->pgQDC->insertTab(7, trattamenti, "QDC");
  verifica = new QdcVerificaTab(this, pmStampaTratta, this);
  // The checks have no tab of their own: their widget is placed inside the register's tab, and so
  // is the chart further down.
  trattamenti->mettiVerifiche(verifica);
  costi = new QdcCostiTab(this, pmStampaTratta, pmUtilityTR, this);
  ui->pgQDC->insertTab(9, costi, "Analisi Copertura");
  // A second pointer to the object costi holds, used by the tab change handler to show the
  // coverage analysis.
  copertura = costi->copertura;
  grafico = new QdcGraficoTab;
  trattamenti->mettiGrafico(grafico);

  // What the register's filter and lists hold, for the checks, prints and chart.
  trattamenti->nascondiGrafico = [this] { grafico->nascondi(); };
  trattamenti->segnoVerifica = [this](plat::GridCell& cell) { verifica->paintCheckCell(cell); };
  // The checks and the cost analysis ask the register for its selection at the moment they need
  // it, so both work on what its filter holds then and keep no copy here.
  verifica->selezione = [this] { return trattamenti->selezioneCorrente(); };
  costi->selezione = [this] { return trattamenti->selezioneCorrente(); };
  grafico->riga = [this] { return trattamenti->rigaGrafico(); };
  grafico->scelta = [this] { return trattamenti->sceltaGrafico(); };
  connect(trattamenti, &QdcTrattamentiTab::cellaCliccata, this, &TfrmMainQDC::QDCCellClick);
  connect(trattamenti, &QdcTrattamentiTab::verificaAzzerata, verifica, &QdcVerificaTab::azzera);
  connect(trattamenti, &QdcTrattamentiTab::graficoChiesto, grafico, &QdcGraficoTab::btVediQDCClick);
  connect(trattamenti, &QdcTrattamentiTab::statoProgrammati, ui->lbStatusPresenze, &QLabel::setText);
  // The signals run both ways: the checks and the chart report progress, locks and repaints to the
  // register, which in turn tells them of clicks, resets and requests.
  connect(verifica, &QdcVerificaTab::avanzamento, trattamenti, &QdcTrattamentiTab::mostraInfo);
  connect(verifica, &QdcVerificaTab::bloccaViste, trattamenti, &QdcTrattamentiTab::bloccaViste);
  connect(verifica, &QdcVerificaTab::colonnaVerifica, trattamenti, &QdcTrattamentiTab::mostraColonnaVerifica);
  connect(verifica, &QdcVerificaTab::ridisegna, trattamenti, &QdcTrattamentiTab::ridisegnaViste);
  connect(grafico, &QdcGraficoTab::visibile, trattamenti, &QdcTrattamentiTab::graficoVisibile);
  connect(grafico, &QdcGraficoTab::messaggio, trattamenti, &QdcTrattamentiTab::mostraInfo);

  // Starts the one-second timer whose ticks make the models tab blink its warning.
  modelli->avvisoModello = [this] { tmrAlertBt->start(); };
  modelli->fineAvviso = [this] {
    // The timer stops before the warning is hidden, so no later tick can bring it back.
    tmrAlertBt->stop();
    modelli->nascondiAvviso();
  };
  connect(modelli, &QdcModelliTab::avvisoCliccato, this, &TfrmMainQDC::imgAlertClick);
  // The models' choices of the planned treatments and of the simulator.
  connect(modelli, &QdcModelliTab::modelliCaricati, this, [this](const QStringList& voci) {
    // Both lists are emptied first, so loading the models again does not double the entries. With
    // no entries the index stays at -1.
    for (QComboBox* cb : {ui->cbModelloOP, ui->cbModelloTP}) {
      cb->clear();
      cb->addItems(voci);
      cb->setCurrentIndex(0);
    }
  });

  // The copy to an associated account, of the products and of the planned treatments.
  auto* lbNF = new QLabel(ui->tsFito);
  lbNF->setObjectName("lbNF");
  lbNF->setGeometry(236, 4, 200, 30);
  auto* lbN = new QLabel(ui->tsTrattamentiProg);
  lbN->setObjectName("lbN");
  // Right of the selection status, which holds the same row from 510 to 830.
  lbN->setGeometry(840, 4, 200, 30);
  connect(ui->btEsportaFito, &QPushButton::clicked, this, [lbNF] { EsportaFito(lbNF); });
  connect(ui->btEsportaTrattamento, &QPushButton::clicked, this, [this, lbN] {
    // The query is asked for by name only after hasQuery has confirmed it, and without the data
    // module the click does nothing.
    if (!MDBData || !MDBData->hasQuery("SQLTrattamenti_Program")) return;
    EsportaTrattamento(lbN, ui->cbModelloTP->currentText(), MDBData->Q("SQLTrattamenti_Program"));
  });
}

// ---------------------------------------------------------------- product tabs

void TfrmMainQDC::setupProductTabs() {
  // One movement query is handed to all three product tabs, so whichever opened it last decides
  // the rows it holds.
  SQLMoviMag.setObjectName("SQLMoviMag");
  auto metti = [](QWidget* tab, QWidget* w, int top) {
    auto* lay = new QVBoxLayout(tab);
    lay->setContentsMargins(0, top, 0, 0);
    lay->addWidget(w);
  };
  fito = new QdcFito(&SQLAziendeQDC, &SQLMoviMag, ui->tsFito);
  fito->setObjectName("fito");
  // The 40 pixels leave room for the controls the window keeps on this tab, such as lbNF, which
  // ends at 34. The other product tabs start at the top.
  metti(ui->tsFito, fito, 40);
  ferti = new QdcFerti(&SQLAziendeQDC, &SQLMoviMag, ui->tsFertilizzanti);
  ferti->setObjectName("ferti");
  metti(ui->tsFertilizzanti, ferti, 0);
  documenti = new QdcDocumenti(&SQLAziendeQDC, &SQLMoviMag, &SQLFitoFerti, ui->tsMoviProd);
  documenti->setObjectName("documenti");
  metti(ui->tsMoviProd, documenti, 0);
  limiti = new QdcLimiti(ui->tsLimitiComunali);
  limiti->setObjectName("limiti");
  metti(ui->tsLimitiComunali, limiti, 0);
}

void TfrmMainQDC::pmUtilityTRPopup() {
  // The date entries need both the register's title and its detail view. In any other case the
  // loop hides them and the separator, while the title, the delete entry and names starting with
  // miPrz keep their state.
  const bool date = pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->text() == kTitoloUtilityTR &&
                    trattamenti->dettaglio();
  for (QAction* a : pmUtilityTR->actions())
    if (a->objectName() != "miTP_TR_Titolo" && a->objectName() != "ELIMINATRATTAMENTIcomedaFILTRO1" &&
        !a->objectName().startsWith("miPrz"))
      a->setVisible(date);
}

// ---------------------------------------------------------------- planned treatments and simulator

void TfrmMainQDC::setupPlannedTabs() {
  // Each tab keeps its top row of window controls; the tab's widget goes below.
  auto metti = [](QWidget* tab, QWidget* w) {
    auto* lay = new QVBoxLayout(tab);
    lay->setContentsMargins(0, 40, 0, 0);
    lay->addWidget(w);
  };
  trattProg = new QdcTrattProg(ui->tsTrattamentiProg);
  trattProg->setObjectName("trattProg");
  metti(ui->tsTrattamentiProg, trattProg);
  simulatore = new QdcSimulatore(ui->tsProiezioneFito);
  simulatore->setObjectName("simulatore");
  metti(ui->tsProiezioneFito, simulatore);
  ordini = new QdcOrdini(ui->tsOrdiniProd);
  ordini->setObjectName("ordini");
  (new QVBoxLayout(ui->tsOrdiniProd))->addWidget(ordini);
  // The orders take their companies from the simulator's list, and the simulator opens the order
  // editor in turn; both pointers must exist before either is used.
  ordini->aziende = [this] { return simulatore->aziendeItems(); };
  simulatore->creaOrdini = [this] { ordini->apriEditor("INSERIMENTO"); };

  trattProg->cbModelloTP = ui->cbModelloTP;
  trattProg->SQLFitoFerti = &SQLFitoFerti;
  // Both planned views point to the same colours, so after a change in one the other has to be
  // repainted, which is what aggiornaAltri does in each direction.
  trattProg->colori = &coloriTP;
  trattProg->caricaModelli = [this] { CaricaModelliNeiCB(); };
  trattProg->resetSimulatore = [this] { simulatore->pulisciFiltri(); };
  trattProg->aggiornaAltri = [this] { simulatore->repaintGrid(); };
  // After a deletion the register's choices are rebuilt only if fginiTratta is set; otherwise
  // nothing is read for it now.
  trattProg->dopoCancellazione = [this] {
    if (fginiTratta) UpdateCBTreatments();
  };
  trattProg->copiaCombo = [this](const QStringList& mesi, const QStringList& anni, const QStringList& colture) {
    simulatore->riempiCombo(mesi, anni, colture);
  };
  trattProg->confermaProgrammato = [this] { btInsTrattamentoDaTPClick(); };
  trattProg->menuUtilita = [this](const QPoint& p) {
    // This title differs from kTitoloUtilityTR, and that difference makes pmUtilityTRPopup hide
    // the register's date entries.
    pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->setText("** AGGIORNA PREZZI TRATTAMENTI PR.**");
    pmUtilityTRPopup();
    popupMenu(pmUtilityTR, p);
  };
  simulatore->cbModelloOP = ui->cbModelloOP;
  simulatore->colori = &coloriTP;
  simulatore->caricaModelli = [this] { CaricaModelliNeiCB(); };
  simulatore->aggiornaAltri = [this] { trattProg->repaintGrid(); };
  // The counterpart of copiaCombo: the planned tab fills the simulator's lists, and the simulator
  // passes its year and month back.
  simulatore->copiaAnnoMese = [this](int anno, int mese) { trattProg->copiaAnnoMese(anno, mese); };
  // The signal activated is sent for a choice by the user and not for one made in code, so
  // refilling these lists when the models are loaded does not run the filters.
  connect(ui->cbModelloTP, &QComboBox::activated, trattProg, &QdcTrattProg::FiltraTrattProg);
  connect(ui->cbModelloOP, &QComboBox::activated, simulatore, &QdcSimulatore::FiltraTrattProgOP);
}
