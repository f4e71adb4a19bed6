/*
 * Runs the accounting window. The constructor builds the pages and their connections; the first
 * show fills laterTabs_, which maps a tab to the function that reads its lists. Bringing a tab
 * forward takes its function out of the map and runs it, so that first read happens once and only
 * when needed. Signals from the article and job pages refresh the other pages they affect.
 */
#include "MainContabilita.h"

#include <QComboBox>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

#include "CFP.h"
#include "ContaAnagTabs.h"
#include "ContaListeData.h"
#include "ContaMutui.h"
#include "ContaPianoFinanziario.h"
#include "ContaArticoli.h"
#include "ContaLavorazioni.h"
#include "ContaMagazzino.h"
#include "ContaWidgets.h"
#include "DBData.h"
#include "DbGrid.h"
#include "DbQuery.h"
#include "Guard.h"
#include "Messages.h"
#include "VCLGrid.h"
#include "VCLFill.h"
#include "ui_MainContabilita.h"

TfrmMainContabilita::TfrmMainContabilita(QWidget* parent)
    : QDialog(parent),
      SQLDoc(&MDBData->FDConnection, &MDBData->FDTransaction),
      SQLScadenziario(MDBData->Q("SQLScadenziario")),
      ui(new Ui::TfrmMainContabilita) {
  ui->setupUi(this);
  setWindowState(FormSize);
  setupPagamenti();
  setupDocumenti();
  setupScadenziario();
  conta::AddAnagraficheTabs(ui->tsBenzineAgricole, ui->tsCausali, ui->tsCliFor);
  articoli = new ContaArticoli(ui->Articoli);
  (new QVBoxLayout(ui->Articoli))->addWidget(articoli);
  // The stock page is given a pointer to the articles page's query, so the articles page must be
  // created first.
  magazzino = new ContaMagazzino(&articoli->SQLArticoli, ui->tsMagazzino);
  (new QVBoxLayout(ui->tsMagazzino))->addWidget(magazzino);
  connect(articoli, &ContaArticoli::articoloSalvato, magazzino, [this] {
    magazzino->fillArticoli();
    refreshMagazzino();
  });
  lavorazioni = new ContaLavorazioni(ui->tsCTerzi);
  (new QVBoxLayout(ui->tsCTerzi))->addWidget(lavorazioni);
  connect(lavorazioni, &ContaLavorazioni::fatturaCreata, this, [this] {
    filtraSQLDoc();
    filtraSQLScadenze();
    // A page not yet read is left alone; it reads its lists when first opened.
    if (tabRead(ui->Articoli)) articoli->imgResetARTClick();
    refreshMagazzino();
  });
  for (plat::DbGrid* g : {ui->dbgPagamenti, ui->dbgDoc, ui->dbgScad}) KeepColumnsProportion(g);
  for (auto [b, code] : std::initializer_list<std::pair<QToolButton*, const char*>>{
           {ui->imgStampaDoc, "Stampa"}, {ui->imgMailDoc, "115"}, {ui->imgResetDOC, "116"},
           {ui->imgFiltroScad, "116"}, {ui->imgStampaSca, "Stampa"}, {ui->imgEvidenziaSCAD, "119"}})
    conta::HoverIcon(b, code);
  for (QComboBox* cb : {ui->cbAziendaScad, ui->cbCausaleScad, ui->cbCliForScad}) conta::ClearOnShiftEsc(cb);
  // Tab changes before the first show are ignored, since laterTabs_ is still empty then.
  connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
    if (shown_) readLaterTab(ui->PageControl1->currentWidget());
  });
  // The pages are created without a parent; adding them to the tab's layout makes the tab their
  // owner. They must exist before the grids are looked up by name below.
  for (auto [tab, page] : {std::pair<QWidget*, QWidget*>{ui->tsMutuiLeasing, new TContaMutui},
                           {ui->TabSheet2, new TContaPianoFinanziario}})
    (new QVBoxLayout(tab))->addWidget(page);
  // The tabs made by other units keep their columns' share as well.
  for (const char* name : {"dbgCausali", "DBGCliFor", "dbgML", "dbgDettML", "dbgPFT"})
    if (auto* g = findChild<plat::DbGrid*>(name)) KeepColumnsProportion(g);
}

// Frees only the ui structure; the widgets go with their Qt parents.
TfrmMainContabilita::~TfrmMainContabilita() { delete ui; }

// Show events can come more than once, so shown_ lets FormShow run a single time. It is set first
// because FormShow selects a tab and the currentChanged handler checks it.
void TfrmMainContabilita::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmMainContabilita::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // The next detail window opens as this one was left.
  FormSize = windowState() & Qt::WindowMaximized ? Qt::WindowMaximized : Qt::WindowNoState;
}

void TfrmMainContabilita::FormShow() {
  // Payment terms: a new term starts at the end of the month.
  ui->eFineMese->setText("S");
  PuoiCreareDescrizione = true;
  openDocumenti();
  openScadenziario();
  // The window opens on the loans: every other tab reads its lists when first
  // brought forward, the stock movements with the month the window opened on.
  const QString mese = ui->cbMeseDOC->currentText(), anno = ui->cbAnnoDOC->currentText();
  laterTabs_ = {
      {ui->TabSheet1,
       [] {
         Guard([] {
           if (!MDBData->hasQuery("SQLPagamenti")) return;
           // The list is shared: the window reads the terms as they are now,
           // not as an earlier window left them.
           plat::DbQuery& q = MDBData->Q("SQLPagamenti");
           // A query with pending changes is kept open rather than closed and read again.
           if (!q.modified()) q.Close();
           CustomOpenQuery(q);
         });
       }},
      {ui->tsCausali, [this] { conta::ShowAnagraficheTab(ui->tsCausali); }},
      {ui->tsCliFor, [this] { conta::ShowAnagraficheTab(ui->tsCliFor); }},
      {ui->tsBenzineAgricole, [this] { conta::ShowAnagraficheTab(ui->tsBenzineAgricole); }},
      {ui->Articoli, [this] { articoli->apertura(); }},
      // The movements' article filter is filled from the articles list.
      {ui->tsMagazzino,
       [this, mese, anno] {
         // Going through readLaterTab makes this a no-op when the articles were already read.
         readLaterTab(ui->Articoli);
         magazzino->apertura(mese, anno);
       }},
      {ui->tsDocumenti,
       [this] {
         fillFilterCombos();
         filtraSQLDoc();
       }},
      {ui->tsCTerzi, [this] { lavorazioni->apertura(); }},
      {ui->tsScadenziario,
       [this] {
         fillFilterCombos();
         filtraSQLScadenze();
       }}};
  ui->PageControl1->setCurrentWidget(ui->tsMutuiLeasing);
  // currentChanged does not fire for a tab that is already current, so the read is asked for here
  // too. A tab without an entry, such as the loans, is passed over.
  readLaterTab(ui->PageControl1->currentWidget());
}

// Called by both the documents and the schedule tab: whichever opens first fills the filters of
// both.
void TfrmMainContabilita::fillFilterCombos() {
  if (filtersFilled_) return;
  filtersFilled_ = true;
  Guard([&] {
    for (auto [doc, scad, sql] : std::initializer_list<std::tuple<QComboBox*, QComboBox*, QString>>{
             {ui->cbAziendaDOC, ui->cbAziendaScad, conta::ListaAziendeSQL()},
             {ui->cbCausaliDOC, ui->cbCausaleScad, conta::ListaCausaliSQL()},
             {ui->cbCliForDOC, ui->cbCliForScad, conta::ListaCliForSQL()}}) {
      // Each list is queried once; the second combo copies texts, ids and selected index from the
      // first.
      FillIdCombo(doc, sql);
      scad->clear();
      for (int i = 0; i < doc->count(); ++i) scad->addItem(doc->itemText(i), doc->itemData(i));
      scad->setCurrentIndex(doc->currentIndex());
    }
  });
}

void TfrmMainContabilita::readLaterTab(QWidget* tab) {
  const auto it = laterTabs_.find(tab);
  if (it == laterTabs_.end()) return;
  const std::function<void()> read = it.value();
  // Copied because erase destroys the stored function. The entry goes before the run, so a nested
  // call or a repeated signal cannot start the same read again.
  laterTabs_.erase(it);
  read();
}

void TfrmMainContabilita::refreshMagazzino() {
  // An unread tab needs no refresh, as its first opening does the reading.
  if (magazzino && tabRead(ui->tsMagazzino)) magazzino->filtraMagazzino();
}
