#include "MainQDC.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QChartView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CFP.h"
#include "ConfermaDati.h"
#include "CFPText.h"
#include "DBData.h"
#include "EditedRows.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "IdList.h"
#include "LandLists.h"
#include "Messages.h"
#include "Modules.h"
#include "QdcAppData.h"
#include "QdcModelliTab.h"
#include "QdcRules.h"
#include "QdcOrdini.h"
#include "QdcSimulatore.h"
#include "QdcTrattApp.h"
#include "QdcDocumenti.h"
#include "QdcFerti.h"
#include "QdcFito.h"
#include "QdcLimiti.h"
#include "QdcTrattProg.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "TreatmentRows.h"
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
const char* const kDettagliPiu = "+  DETTAGLI";
const char* const kDettagliMeno = "-  DETTAGLI";
const char* const kTitoloUtilityTR = "** AGGIORNA PREZZI TRATTAMENTI **";
const char* const kHintModTratta = "Per Inserire - Modificare i Trattamenti PREMI IL PULSANTE     + DETTAGLI";

// The first day of the year .. tomorrow.
QDate inizioAnno() { return QDate(QDate::currentDate().year(), 1, 1); }
QDate domani() { return QDate::currentDate().addDays(1); }

// A list beside the stock ledger: its columns keep their share of its width
// as it changes, but none narrower than its title and texts; where the
// ledger leaves too little room the list scrolls sideways instead of cutting
// them, and it gets its columns back when the ledger goes. The shares are
// those the columns had when last set outside a resize (a drag, a fit to
// the rows), so that the steps of a resize neither drift nor keep a width
// given only to show a text whole.
class QuoteConMinimo : public QObject {
 public:
  explicit QuoteConMinimo(DbGrid* g) : QObject(g), g_(g) {
    g->installEventFilter(this);
    connect(g, &DbGrid::widthChanged, this, [this](int prima, int ora) { adatta(prima, ora); });
    connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
      if (!adattando_ && !ridimensionando_) base_.clear();
    });
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Resize && !ridimensionando_) {
      ridimensionando_ = true;
      QMetaObject::invokeMethod(this, [this] { ridimensionando_ = false; }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void adatta(int prima, int ora) {
    if (prima <= 0 || std::abs(ora - prima) <= 5 || !g_->model()) return;
    const int n = g_->model()->columnCount();
    if (base_.size() != n) {
      base_.clear();
      for (int c = 0; c < n; ++c) base_ << g_->columnWidth(c);
      larghezza_ = prima;
    }
    const QHeaderView* h = g_->horizontalHeader();
    QList<int> nuove(n, -1), minimi(n, 0);
    int somma = 0;
    for (int c = 0; c < n; ++c) {
      if (g_->isColumnHidden(c)) continue;
      minimi[c] = qMax(static_cast<const QAbstractItemView*>(g_)->sizeHintForColumn(c), h->sectionSizeHint(c));
      nuove[c] = qMax(int(std::nearbyint(double(base_[c]) * ora / larghezza_)), minimi[c]);
      somma += nuove[c];
    }
    // Rounded one by one, the columns end a pixel or two off the viewport's
    // edge: those pixels go one each to the widest columns that can take them.
    if (g_->isVisible() && g_->width() == ora) {
      int resto = g_->viewport()->width() - somma;
      QList<int> ordine;
      for (int c = 0; c < n; ++c)
        if (nuove[c] >= 0) ordine << c;
      std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) { return nuove[a] > nuove[b]; });
      if (std::abs(resto) <= ordine.size())
        for (int c : ordine) {
          if (resto == 0) break;
          if (resto < 0 && nuove[c] - 1 < minimi[c]) continue;
          nuove[c] += resto > 0 ? 1 : -1;
          resto += resto > 0 ? -1 : 1;
        }
    }
    adattando_ = true;
    for (int c = 0; c < n; ++c)
      if (nuove[c] >= 0) g_->scaleColumnWidthOf(c, nuove[c]);
    adattando_ = false;
  }

  DbGrid* g_;
  QList<int> base_;  // the columns' widths at larghezza_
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

void showIcon(ImageBox* img, const QString& style) {
  const QString path = RegisterIconPath(img->property("iconCode").toString(), style);
  img->loadFromFile(path);
  img->setProperty("pictureFile", path);
}

}  // namespace

TfrmMainQDC::TfrmMainQDC(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmMainQDC>()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  popupMenu = [](QMenu* m, const QPoint& p) { m->popup(p); };
  pmStampaTratta = new QMenu(this);
  pmStampaTratta->setObjectName("pmStampaTratta");
  pmUtilityTR = new QMenu(this);
  pmUtilityTR->setObjectName("pmUtilityTR");
  {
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
  connect(ui->imgAlert, &ImageBox::clicked, this, &TfrmMainQDC::imgAlertClick);
  if (MDBData) {
    for (DbQuery* q : {&SQLFitoFerti, &SQLTrattaSINT, &SQLAziendeQDC}) q->setConnection(&MDBData->FDConnection, nullptr);
    SQLFitoFerti.setSQL(QdcFitoFertiSQL());
    SQLTrattaSINT.setSQL(QdcSintSQL());
    SQLTrattaSINT.setRowFolder(QdcSintFolder());
    SQLAziendeQDC.setSQL(QdcAziendeSQL());
  }
  setupRegisterTab();
  setupStampaVerifiche();
  setupCostiCopertura();
  setupChartQDC();
  modelli = new QdcModelliTab(ui.get(), this);
  modelli->avvisoModello = [this] { tmrAlertBt->start(); };
  modelli->fineAvviso = [this] {
    tmrAlertBt->stop();
    ui->imgAlert->hide();
  };
  setupProductTabs();
  connect(ui->pgQDC, &QTabWidget::currentChanged, this, [this](int) {
    // The product list of the planned treatments' and documents' filters.
    if (ui->pgQDC->currentWidget() == ui->tsTrattamentiProg || ui->pgQDC->currentWidget() == ui->tsMoviProd)
      Guard([&] { CustomOpenQuery(SQLFitoFerti); });
    if (ui->pgQDC->currentWidget() == ui->tsTrattamenti) tsTrattamentiShow();
    if (ui->pgQDC->currentWidget() == ui->tsModelli) tsModelliShow();
    if (ui->pgQDC->currentWidget() == ui->tsTrattamentiProg) trattProg->tsTrattamentiProgShow();
    if (ui->pgQDC->currentWidget() == ui->tsProiezioneFito) simulatore->tsProiezioneFitoShow();
    if (ui->pgQDC->currentWidget() == ui->tsFito) fito->tsFitoShow();
    if (ui->pgQDC->currentWidget() == ui->tsFertilizzanti) ferti->tsFertilizzantiShow();
    if (ui->pgQDC->currentWidget() == ui->tsMoviProd) documenti->tsMoviProdShow();
    if (ui->pgQDC->currentWidget() == ui->tsLimitiComunali) limiti->tsLimitiComunaliShow();
    if (ui->pgQDC->currentWidget() == ui->tsOrdiniProd) ordini->tsOrdiniProdShow();
  });
  for (ImageBox* img : findChildren<ImageBox*>()) {
    if (img->property("iconCode").toString().isEmpty()) continue;
    hoverIcons_ << img;
    img->installEventFilter(this);
    showIcon(img, StileIcone);
  }
  setupPlannedTabs();
  // The sign of the planned treatment chosen in the simulator's list.
  simulatore->pmStampeATR->addAction("- Cartello da Esporre nel Podere", this, &TfrmMainQDC::miStampaCartelloClick)
      ->setObjectName("miStampaCartello");
  trattApp = new QdcTrattApp(ui->tsTrattaApp);
  trattApp->setObjectName("trattApp");
  (new QVBoxLayout(ui->tsTrattaApp))->addWidget(trattApp);
  trattApp->aggiornaRegistro = [this] {
    if (fginiTratta) FiltraTrattamenti();
  };
  // The columns keep their share of each grid's width as the window is resized.
  for (const char* name : {"dbgTrattProgram", "dbgOrdini", "dbgTrattamenti", "dbgTrattaSINT", "dbgLimCom", "dbgEventi",
                           "dbgScarico", "dbgModelli"})
    if (auto* g = findChild<DbGrid*>(name)) KeepColumnsProportion(g);
  for (const char* name : {"DBGFito", "dbgFerti", "dbgDoc"})
    if (auto* g = findChild<DbGrid*>(name)) new QuoteConMinimo(g);
}

TfrmMainQDC::~TfrmMainQDC() = default;

void TfrmMainQDC::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) FormShow();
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
  ui->pgQDC->setCurrentWidget(ui->tsTrattaApp);
  trattApp->tsTrattaAppShow();
}

void TfrmMainQDC::FormResize() { FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState; }

bool TfrmMainQDC::FormCloseQuery() {
  for (QStringList* l : {&TPListTP, &TPListOR, &TPListTRATTA, &TPListTRATTASINT, &slVerificaQDC, &slVerificaQDCInfo,
                         &slEvTrattamentoAPP, &slEvScaricoAPP})
    l->clear();
  tmrAlertBt->stop();
  // The grouped rows are read again at the next opening: none kept meanwhile.
  try {
    SQLTrattaSINT.Close();
  } catch (const DbError&) {
  }
  return true;
}

void TfrmMainQDC::tmrAlertBtTimer() { ui->imgAlert->setVisible(!ui->imgAlert->isVisible()); }

void TfrmMainQDC::imgAlertClick() { plat::ShowMessage(kAvvisoModelli); }

void TfrmMainQDC::tsModelliShow() { modelli->tsModelliShow(); }
void TfrmMainQDC::visualizzaModelli() { modelli->visualizzaModelli(); }
void TfrmMainQDC::CaricaModelliNeiCB() { modelli->CaricaModelliNeiCB(); }
void TfrmMainQDC::btBIOClick() { modelli->btBIOClick(); }

void TfrmMainQDC::iconMouseUp(ImageBox* icon, Qt::MouseButton button, const QPoint& globalPos) {
  // Menus open on the left button only, up and to the left of the cursor;
  // highlighting answers any button.
  if (icon == ui->imgEvidenziaQDC) {
    imgEvidenziaQDCMouseUp();
    return;
  }
  if (button != Qt::LeftButton) return;
  if (icon == ui->imgResetTR)
    imgResetTRClick();
  else if (icon == ui->imgStampaTratta)
    popupMenu(pmStampaTratta, globalPos - QPoint(200, 200));
  else if (icon == ui->imgUtilityTR) {
    pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->setText(kTitoloUtilityTR);
    pmUtilityTRPopup();
    popupMenu(pmUtilityTR, globalPos - QPoint(250, 250));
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
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (icon->rect().contains(me->position().toPoint()))
          iconMouseUp(icon, me->button(), me->globalPosition().toPoint());
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, e);
}

// ---------------------------------------------------------------- register tab

void TfrmMainQDC::setupRegisterTab() {
  DbGrid* det = ui->dbgTrattamenti;
  DbGrid* sint = ui->dbgTrattaSINT;
  if (MDBData && MDBData->hasQuery("SQLTrattamenti")) det->setDataSource(&MDBData->Q("SQLTrattamenti"));
  det->setColumns({"MAG", "NOME_MESE", "DATA", "DATA_QDC", "TIPO", "DESCRIZIONE_FITO", "AZIENDA", "NOME_LUOGHI",
                   "SUPERFICIE", "PRINCIPIO_ATTIVO", "UM_FITO", "DOSE_HA_MX", "QTA_HA", "QTA_TOT",
                   "PERC_FITO_EROGATA", "ACQUA_HA_EROGATA", "COSTO_TOTALE", "TEMPO_DI_COPERTURA", "TUTTI_APZ",
                   "AVVERSITA"},
                  {"Mag.", "Mese", "Data", "Data QDC", "Tipo", "Nome Comm.", "Azienda", "Luoghi", " mq",
                   "Principio Attivo", "UM", "Qta Max H", "Qta H", "Qta Tot", " % Erog", "Lt / Ha.", "Costo €",
                   "Cop.", "Poderi", "Avversita"});
  det->setColumnVisibleOf(9, false);
  det->setColumnVisibleOf(18, false);
  det->setSelectionBehavior(QAbstractItemView::SelectRows);
  sint->setDataSource(&SQLTrattaSINT);
  sint->setColumns({"MAG", "MESE", "DATA", "DATA_QDC", "NOME_BREVE", "NOME_LUOGHI", "COSTO_TR", "NOME_OPERATORE",
                    "NOME_TIPO_TRATTA", "PRODOTTI", "AVVERSITA"},
                   {"Mag.", "Mese", "Data", "Data QDC", "Azienda DOVE", "Luogo", "Costo €", "CHI Esegue",
                    "Tipo Trattamento", "Prodotti", "Avversita"});
  sint->setMultiSelect(true);
  sint->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (DbGrid* g : {det, sint}) {
    g->setColumnVisibleOf(0, false);
    g->setSortOnTitleClick(false);
    connect(g, &DbGrid::titleClick, this, [g](plat::DbGridColumn c) {
      if (g->dataSource() && g->dataSource()->Active()) OrderColumn(*g->dataSource(), c);
    });
    g->setOnDrawColumnCell([this](plat::GridCell& cell) { paintRegisterCell(cell); });
    connect(g, &QAbstractItemView::clicked, this, [this, g] { gridRowChanged(g); });
    connect(g, &DbGrid::pressed, this, [this, g] { gridRowChanged(g); });
  }
  ui->DBNavTrattamenti->setDataSource(&SQLTrattaSINT);
  ui->DBNavTrattamenti->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                           DbNavigator::nbLast, DbNavigator::nbPost, DbNavigator::nbCancel,
                                           DbNavigator::nbRefresh});
  ui->DBNavTrattamenti->setBeforeAction([this](DbNavigator::Btn b) { return DBNavTrattamentiBeforeAction(b); });
  connect(det, &QAbstractItemView::doubleClicked, this, [this] { dbgTrattamentiDblClick(); });
  ui->cbFilterByAziendaTratt->setListSource(&SQLAziendeQDC);
  ui->cbFilterByAziendaTratt->setKeyField("ID");
  ui->cbFilterByAziendaTratt->setListField("NOME_BREVE");
  ui->cbFitoFertiTratta->setListSource(&SQLFitoFerti);
  ui->cbFitoFertiTratta->setKeyField("ID");
  ui->cbFitoFertiTratta->setListField("DESCRIZIONE");
  for (plat::DbLookupCombo* cb : {ui->cbFilterByAziendaTratt, ui->cbFitoFertiTratta})
    connect(cb, &plat::DbLookupCombo::keyValueChanged, this, &TfrmMainQDC::cbFitoFertiTrattaClick);
  for (QComboBox* cb : {ui->cbColturaTrat, ui->cbPrincipioAttTrat, ui->cbAvversitaTrat, ui->cbOperatoreTrat,
                        ui->cbLuogoTratt})
    connect(cb, &QComboBox::activated, this, &TfrmMainQDC::cbFitoFertiTrattaClick);
  for (plat::DatePicker* d : {ui->dtpDaDataTratt, ui->dtpADataTrat}) {
    d->setDisplayFormat("dd/MM/yyyy");
    connect(d, &plat::DatePicker::closeUp, this, &TfrmMainQDC::cbFitoFertiTrattaClick);
  }
  connect(ui->tsTipoDataTR, &QAbstractButton::clicked, this, &TfrmMainQDC::tsTipoDataTRClick);
  connect(ui->btFitoDETT, &QPushButton::clicked, this, &TfrmMainQDC::btFitoDETTClick);
  ui->lbModTratta->setText(kHintModTratta);
  ui->lbVerificaMAG->setText("...");
  // The window opens on the grouped view, where these filters do not apply.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->lbAvversitaTrat, ui->cbAvversitaTrat, ui->lbPrincipioAttTrat,
                                                    ui->cbPrincipioAttTrat})
    w->setVisible(ui->btFitoDETT->text() == kDettagliMeno);
}

void TfrmMainQDC::tsTrattamentiShow() {
  if (fginiTratta || !MDBData) return;
  if (!Guard([&] {
    CustomOpenQuery(SQLTrattaSINT);
    if (ui->dbgTrattaSINT->isHidden()) apriDettaglio();
  })) return;
  FiltraTRATT = true;
  // The lists were just read: the filters need no second reading.
  UpdateCBTreatments(false);
  fginiTratta = true;
}

bool TfrmMainQDC::apriDettaglio() {
  if (!MDBData || !MDBData->hasQuery("SQLTrattamenti")) return false;
  DbQuery& det = MDBData->Q("SQLTrattamenti");
  const bool era = det.Active();
  // The filter was set while closed: the rows open already filtered.
  CustomOpenQuery(det);
  return !era && det.Active();
}

void TfrmMainQDC::UpdateCBTreatments(bool rileggi) {
  ui->dtpDaDataTratt->setDate(inizioAnno());
  ui->dtpADataTrat->setDate(domani());
  FiltraTRATT = false;
  Guard([&] {
    CustomOpenQuery(SQLAziendeQDC);
    SQLAziendeQDC.Refresh();
    CustomOpenQuery(SQLFitoFerti);
    SQLFitoFerti.Refresh();
    const QVariantMap acc{{"ACC_T", AccountUtente}};
    FillCB3Fields(ui->cbColturaTrat, "TIPO_COLTURA", "ID", "NOME", {},
                  QdcColtureTrattateWhere(), {}, acc);
    // The detail view's own filters read every treatment: filled when that view shows.
    filtriDettaglio_ = false;
    if (ui->dbgTrattaSINT->isHidden()) riempiFiltriDettaglio();
    FillCB3Fields(ui->cbOperatoreTrat, "OPERATORI", "ID", "NOME", {}, "DATA_FINE_RAPPORTO IS NULL", {});
    FillCB3Fields(ui->cbLuogoTratt, "LUOGO", "ID", "NOME_BREVE", {}, {}, {});
  });
  FiltraTRATT = true;
  FiltraTrattamenti(rileggi);
}

void TfrmMainQDC::riempiFiltriDettaglio(bool appenaLetti) {
  if (appenaLetti) {
    riempiFiltriDalleRighe();
  } else {
    ui->cbPrincipioAttTrat->clear();
    FillCBTipoExpresion(ui->cbPrincipioAttTrat, "TRATTAMENTI", "PRINCIPIO_ATTIVO",
                        "FITOFARMACO IS NOT NULL AND PRINCIPIO_ATTIVO IS NOT NULL", false);
    ui->cbAvversitaTrat->clear();
    FillCBTipoExpresion(ui->cbAvversitaTrat, "TRATTAMENTI", "AVVERSITA",
                        QdcAvversitaColtureWhere(), false,
                        {{"ACC_T", AccountUtente}});
  }
  filtriDettaglio_ = true;
}

namespace {
// A list as its filler shows it: nothing when empty, else a blank item first.
void mostraLista(QComboBox* cb, const QStringList& valori) {
  cb->clear();
  if (valori.isEmpty()) return;
  const QSignalBlocker block(cb);
  cb->addItems(QStringList{QString()} + valori);
  cb->setCurrentIndex(-1);
  if (cb->isEditable()) cb->clearEditText();
}
}  // namespace

void TfrmMainQDC::riempiFiltriDalleRighe() {
  // The detail rows were just read whole: their distinct values are what two
  // more passes over the account's treatments would give.
  const QdcDetailLists liste = QdcDetailFilterLists(MDBData->Q("SQLTrattamenti"), AvversitaColture());
  mostraLista(ui->cbPrincipioAttTrat, liste.principi);
  mostraLista(ui->cbAvversitaTrat, liste.avversita);
}

QdcSelection TfrmMainQDC::selezioneCorrente() const {
  QdcSelection s;
  s.azienda = ui->cbFilterByAziendaTratt->keyValue();
  s.coltura = ui->cbColturaTrat->currentText();
  if (!ui->cbFitoFertiTratta->keyValue().isNull()) {
    s.prodottoKey = ui->cbFitoFertiTratta->keyValue().toInt();
    s.prodottoText = ui->cbFitoFertiTratta->currentText();
  }
  s.principioAttivo = ui->cbPrincipioAttTrat->currentText();
  s.avversita = ui->cbAvversitaTrat->currentText();
  s.operatore = ui->cbOperatoreTrat->currentText();
  s.luogo = ui->cbLuogoTratt->currentText();
  s.da = ui->dtpDaDataTratt->date();
  s.a = ui->dtpADataTrat->date();
  s.dataQdc = ui->tsTipoDataTR->isOn();
  s.dettaglio = ui->btFitoDETT->text() == kDettagliMeno;
  return s;
}

void TfrmMainQDC::FiltraTrattamenti(bool rileggi) {
  if (!FiltraTRATT || !MDBData || !MDBData->hasQuery("SQLTrattamenti")) return;
  const QdcSelection s = selezioneCorrente();
  DbQuery& det = MDBData->Q("SQLTrattamenti");
  const bool sintVisible = !ui->dbgTrattaSINT->isHidden() && SQLTrattaSINT.Active();
  DbGrid* visible = sintVisible ? ui->dbgTrattaSINT : ui->dbgTrattamenti;
  visible->setUpdatesEnabled(false);
  Guard([&] {
    det.setFiltered(false);
    det.setFilter(QdcDetailFilter(s));
    det.setFiltered(true);
    if (SQLTrattaSINT.Active()) {
      SQLTrattaSINT.setFilter(QdcSintFilter(s));
      SQLTrattaSINT.setFiltered(true);
    }
    if (rileggi && sintVisible)
      SQLTrattaSINT.Refresh();
    else if (rileggi && det.Active())
      det.Refresh();
  });
  visible->setUpdatesEnabled(true);
  strFiltroTRATTA = s;
}

void TfrmMainQDC::setCheckColumnVisible(bool on) {
  for (DbGrid* g : {ui->dbgTrattamenti, ui->dbgTrattaSINT}) {
    g->setColumnVisibleOf(0, on);
    if (on) g->setColumnWidthOf(0, 30);
  }
}

void TfrmMainQDC::cbFitoFertiTrattaClick() {
  if (!FiltraTRATT) return;
  setCheckColumnVisible(false);
  ui->lbVerificaMAG->setText("...");
  fgVerificaQDCAttiva = false;
  FiltraTrattamenti();
}

void TfrmMainQDC::tsTipoDataTRClick() {
  ui->tsTipoDataTR->setText(ui->tsTipoDataTR->isOn() ? "DATA QDC" : "DATA REALE");
  FiltraTrattamenti();
}

void TfrmMainQDC::imgResetTRClick() {
  const bool was = FiltraTRATT;
  FiltraTRATT = false;
  ui->dtpDaDataTratt->setDate(inizioAnno());
  ui->dtpADataTrat->setDate(domani());
  ui->cbFilterByAziendaTratt->setKeyValue(QVariant());
  ui->cbFitoFertiTratta->setKeyValue(QVariant());
  for (QComboBox* cb : {ui->cbColturaTrat, ui->cbAvversitaTrat, ui->cbPrincipioAttTrat, ui->cbOperatoreTrat,
                        ui->cbLuogoTratt})
    cb->setCurrentIndex(-1);
  setCheckColumnVisible(false);
  ui->lbVerificaMAG->setText("...");
  FiltraTRATT = was;
  FiltraTrattamenti();
}

void TfrmMainQDC::btFitoDETTClick() {
  ui->btVediQDC->setText("VISUALIZZA");
  if (dbcQDC) dbcQDC->hide();
  DbGrid* shown = nullptr;
  if (ui->btFitoDETT->text() == kDettagliMeno) {
    ui->dbgTrattaSINT->show();
    ui->dbgTrattamenti->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lbAvversitaTrat, ui->cbAvversitaTrat,
                                                      ui->lbPrincipioAttTrat, ui->cbPrincipioAttTrat})
      w->hide();
    ui->cbAvversitaTrat->setCurrentIndex(-1);
    ui->cbPrincipioAttTrat->setCurrentIndex(-1);
    ui->DBNavTrattamenti->setDataSource(&SQLTrattaSINT);
    ui->DBNavTrattamenti->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                             DbNavigator::nbLast, DbNavigator::nbPost, DbNavigator::nbCancel,
                                             DbNavigator::nbRefresh});
    ui->lbModTratta->setText(kHintModTratta);
    ui->lbModTratta->show();
    ui->btFitoDETT->setText(kDettagliPiu);
    shown = ui->dbgTrattaSINT;
  } else {
    if (fginiTratta) Guard([&] {
      const bool letti = apriDettaglio();
      if (!filtriDettaglio_) riempiFiltriDettaglio(letti);
    });
    ui->dbgTrattamenti->show();
    ui->dbgTrattaSINT->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lbAvversitaTrat, ui->cbAvversitaTrat,
                                                      ui->lbPrincipioAttTrat, ui->cbPrincipioAttTrat})
      w->show();
    ui->DBNavTrattamenti->setDataSource(ui->dbgTrattamenti->dataSource());
    ui->DBNavTrattamenti->setVisibleButtons(
        {DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext, DbNavigator::nbLast, DbNavigator::nbInsert,
         DbNavigator::nbDelete, DbNavigator::nbEdit, DbNavigator::nbPost, DbNavigator::nbCancel,
         DbNavigator::nbRefresh});
    ui->lbModTratta->hide();
    ui->btFitoDETT->setText(kDettagliMeno);
    shown = ui->dbgTrattamenti;
  }
  shown->setColumnVisibleOf(0, fgVerificaQDCAttiva);
  if (fgVerificaQDCAttiva) shown->setColumnWidthOf(0, 30);
  shown->viewport()->update();
}

namespace {
QStringList groupKeys(DbQuery* q) {
  QStringList keys;
  if (!q || !q->Active()) return keys;
  const int col = q->fieldIndex("TP_T_RAGGRUPPAMENTO");
  if (col < 0) return keys;
  for (int r = 0; r < q->RecordCount(); ++r) {
    const QString k = q->valueAt(r, col).toString();
    if (!k.isEmpty()) keys << k;
  }
  keys.removeDuplicates();
  keys.sort();
  return keys;
}
}  // namespace

void TfrmMainQDC::imgEvidenziaQDCMouseUp() {
  TPListTRATTASINT = groupKeys(&SQLTrattaSINT);
  TPListTRATTA = groupKeys(ui->dbgTrattamenti->dataSource());
  AColors = QdcGroupColors(TPListTRATTASINT + TPListTRATTA, [] { return getcolor(); });
  ui->dbgTrattamenti->viewport()->update();
  ui->dbgTrattaSINT->viewport()->update();
}

void TfrmMainQDC::paintRegisterCell(plat::GridCell& cell) {
  paintCheckCell(cell);
  DbQuery* q = cell.query();
  if (q && !q->IsEmpty()) {
    const QdcCellStyle st = ColorGridFITO(
        cell.column.title(), [&cell](const QString& f) { return cell.hasField(f) ? cell.value(f) : QVariant(); },
        AColors);
    cell.fontColor = st.font;
    if (st.background.isValid()) cell.option.backgroundBrush = st.background;
  }
  cell.DefaultDrawColumnCell();
}

void TfrmMainQDC::gridRowChanged(DbGrid* grid) {
  DbQuery* q = grid->dataSource();
  if (!q || !q->Active() || q->IsEmpty()) return;
  const QString key = q->FieldByName("TP_T_RAGGRUPPAMENTO").asString();
  if (key != oldTrattamentoQDC) {
    ui->btVediQDC->setText("VISUALIZZA");
    if (dbcQDC) dbcQDC->hide();
  }
  oldTrattamentoQDC = key;
}

// ---------------------------------------------------------------- product tabs

void TfrmMainQDC::setupProductTabs() {
  SQLMoviMag.setObjectName("SQLMoviMag");
  auto metti = [](QWidget* tab, QWidget* w, int top) {
    auto* lay = new QVBoxLayout(tab);
    lay->setContentsMargins(0, top, 0, 0);
    lay->addWidget(w);
  };
  fito = new QdcFito(&SQLAziendeQDC, &SQLMoviMag, ui->tsFito);
  fito->setObjectName("fito");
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

void TfrmMainQDC::apriTrattamento(bool modifica) {
  const ModuleFactory make = GetModuleFactory("TfrmTrattamentiProgram");
  DbQuery* q = ui->dbgTrattamenti->dataSource();
  if (!make || !q) return;
  // An empty list has no row to change.
  if (modifica && (!q->Active() || q->IsEmpty())) return;
  Guard([&] {
    std::unique_ptr<QDialog> editor(make(this));
    editor->setProperty("daCHI", "EFFETTUATO");
    editor->setProperty("frmSTATO", modifica ? "MODIFICA" : "INSERIMENTO");
    if (modifica) {
      editor->setProperty("IDTratta", q->FieldByName("ID").asString());
      editor->setProperty("fitoFerti", q->FieldByName("FITOFARMACO").isNull() ? "FERTI" : "FITO");
    } else {
      editor->setProperty("IDTratta", "-1");
    }
    editor->setWindowTitle(modifica ? "MODIFICA DA ** TRATTAMENTI **" : "INSERIMENTO DA ** TRATTAMENTI **");
    editor->exec();
    editor.reset();
    if (q->Active()) q->Refresh();
  });
  ui->dbgTrattamenti->viewport()->update();
}

bool TfrmMainQDC::DBNavTrattamentiBeforeAction(int button) {
  // Only the detail view opens the editor; the synthetic one has no such buttons.
  if (ui->DBNavTrattamenti->dataSource() != ui->dbgTrattamenti->dataSource()) return true;
  if (button == DbNavigator::nbInsert || button == DbNavigator::nbEdit) {
    apriTrattamento(button == DbNavigator::nbEdit);
    return false;
  }
  if (button == DbNavigator::nbDelete) {
    DbQuery* q = ui->dbgTrattamenti->dataSource();
    if (!q || !q->Active() || q->IsEmpty()) return false;
    auto testo = [q](const char* f) { return q->fieldIndex(f) >= 0 ? q->FieldByName(f).asString() : QString(); };
    // The day as the user reads it, not the field's ISO text.
    const QString giorno = q->fieldIndex("DATA") >= 0 ? q->FieldByName("DATA").asDate().toString("dd/MM/yyyy") : QString();
    if (plat::MessageDlg("Sei SICURO di voler cancellare\r\nIL TRATTAMENTO\r\nProdotto " + testo("DESCRIZIONE_FITO") +
                             "\r\n" + "dell'Azienda " + testo("AZIENDA") + "\r\n" + "Data " + giorno + " ?",
                         plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    const QVariantMap letto = edited::Shown(*q, "TRATTAMENTI");
    if (!Guard([&] { trows::DeleteDone(q->FieldByName("ID").asInteger(), &letto); })) {
      // A row another user changed or deleted shows as it is now.
      Guard([&] { q->Refresh(); });
      return false;
    }
    UpdateCBTreatments();
    ui->dbgTrattamenti->viewport()->update();
    return false;
  }
  return true;
}

void TfrmMainQDC::pmUtilityTRPopup() {
  const bool date = pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->text() == kTitoloUtilityTR &&
                    ui->btFitoDETT->text() == kDettagliMeno;
  for (QAction* a : pmUtilityTR->actions())
    if (a->objectName() != "miTP_TR_Titolo" && a->objectName() != "ELIMINATRATTAMENTIcomedaFILTRO1" &&
        !a->objectName().startsWith("miPrz"))
      a->setVisible(date);
}

void TfrmMainQDC::CambioDataTrattamento(const QString& modo) {
  const bool qdc = modo.startsWith("QDC");
  const bool sel = modo.endsWith("SEL");
  DbQuery& det = MDBData->Q("SQLTrattamenti");
  const bool riga = det.Active() && !det.IsEmpty();
  if (sel && !riga) return;
  QString valore = riga ? dtos(det.FieldByName(qdc ? "DATA_QDC" : "DATA").asDate()) : QString();
  const QString prima = qdc ? "Inserisci la DATA QDC (FINALE) da Attribuire" : "Inserisci la DATA da Attribuire";
  if (!plat::InputQuery("Modifica TRATTAMENTI", prima + "\r\n" + "ai Trattamenti Selezionati" + "\r\n" + "Es. 08/10/2021",
                        valore))
    return;
  const QDate d = QDate::fromString(valore.trimmed(), "dd/MM/yyyy");
  if (!d.isValid()) {
    plat::ShowMessage("Data NON VALIDA " + valore);
    return;
  }
  const QString col = qdc ? "DATA_QDC" : "DATA";
  if (!Guard([&] {
    if (sel) {
      trows::SetDoneDate(col, d, det.FieldByName("ID").asInteger());
    } else {
      const SqlCondition c = QdcWhere(strFiltroTRATTA);
      trows::SetDoneDateWhere(col, d, c.text, c.params);
    }
  }, "Modifica NON Effettuata\r\n")) return;
  Guard([&] {
    if (det.Active()) det.Refresh();
    if (SQLTrattaSINT.Active()) SQLTrattaSINT.Refresh();
  });
  if (!sel) plat::ShowMessage("Modifica Effettuata");
}

void TfrmMainQDC::ELIMINATRATTAMENTIcomedaFILTRO1Click() {
  if (plat::MessageDlg("Sei SICURO di voler CANCELLARE\r\nTUTTI I TRATTAMENTI SELEZIONATI ?", plat::MsgType::Confirmation,
                       plat::mbYesNo) != plat::mbYes)
    return;
  if (!Guard([&] {
    const SqlCondition c = QdcWhere(strFiltroTRATTA);
    trows::DeleteDoneWhere(c.text, c.params);
  })) return;
  Guard([&] {
    DbQuery& det = MDBData->Q("SQLTrattamenti");
    if (det.Active()) det.Refresh();
    if (SQLTrattaSINT.Active()) SQLTrattaSINT.Refresh();
  });
}

void TfrmMainQDC::btInsTrattamentoDaTPClick() {
  DbQuery* tp = MDBData->hasQuery("SQLTrattamenti_Program") ? &MDBData->Q("SQLTrattamenti_Program") : nullptr;
  if (!tp || !tp->Active() || tp->IsEmpty()) {
    ui->lbStatusPresenze->setText("NESSUN TRATTAMENTO SELEZIONATO");
    return;
  }
  const GruppoProgrammato g = LeggiGruppoProgrammato(tp->FieldByName("ID").asInteger());
  if (!g.trovato) {
    ui->lbStatusPresenze->setText("NESSUN TRATTAMENTO SELEZIONATO");
    return;
  }
  const ModuleFactory make = GetModuleFactory("TfrmConfermaTRProgrammato");
  if (!make) return;
  std::unique_ptr<QDialog> dlg(make(this));
  dlg->setProperty("idColtura", g.idColtura);
  dlg->setProperty("idTipoTratta", g.idTipoTratta);
  dlg->setProperty("idsFITO", g.idsFITO);
  dlg->setProperty("idsFERTI", g.idsFERTI);
  dlg->setProperty("iFito", g.iFito);
  dlg->setProperty("iFerti", g.iFerti);
  dlg->setProperty("riepilogo", g.riepilogo);
  dlg->setProperty("modello", g.modello);
  dlg->setProperty("data", g.data);
  Guard([&] { dlg->exec(); });
  dlg.reset();
  Guard([&] {
    DbQuery& det = MDBData->Q("SQLTrattamenti");
    if (det.Active()) det.Refresh();
  });
  ui->dbgTrattamenti->viewport()->update();
}

void TfrmMainQDC::dbgTrattamentiDblClick() { apriTrattamento(true); }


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
  ordini->aziende = [this] { return simulatore->aziendeItems(); };
  simulatore->creaOrdini = [this] { ordini->apriEditor("INSERIMENTO"); };

  trattProg->cbModelloTP = ui->cbModelloTP;
  trattProg->SQLFitoFerti = &SQLFitoFerti;
  trattProg->colori = &coloriTP;
  trattProg->caricaModelli = [this] { CaricaModelliNeiCB(); };
  trattProg->resetSimulatore = [this] { simulatore->pulisciFiltri(); };
  trattProg->aggiornaAltri = [this] { simulatore->repaintGrid(); };
  trattProg->dopoCancellazione = [this] {
    if (fginiTratta) UpdateCBTreatments();
  };
  trattProg->copiaCombo = [this](const QStringList& mesi, const QStringList& anni, const QStringList& colture) {
    simulatore->riempiCombo(mesi, anni, colture);
  };
  trattProg->confermaProgrammato = [this] { btInsTrattamentoDaTPClick(); };
  trattProg->menuUtilita = [this](const QPoint& p) {
    pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->setText("** AGGIORNA PREZZI TRATTAMENTI PR.**");
    pmUtilityTRPopup();
    popupMenu(pmUtilityTR, p);
  };
  simulatore->cbModelloOP = ui->cbModelloOP;
  simulatore->colori = &coloriTP;
  simulatore->caricaModelli = [this] { CaricaModelliNeiCB(); };
  simulatore->aggiornaAltri = [this] { trattProg->repaintGrid(); };
  simulatore->copiaAnnoMese = [this](int anno, int mese) { trattProg->copiaAnnoMese(anno, mese); };
  connect(ui->cbModelloTP, &QComboBox::activated, trattProg, &QdcTrattProg::FiltraTrattProg);
  connect(ui->cbModelloOP, &QComboBox::activated, simulatore, &QdcSimulatore::FiltraTrattProgOP);
}
