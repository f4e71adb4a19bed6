/*
 * Runs the editor of one treatment in two modes told apart by programmato(): a treatment carried
 * out on a farm's plots, or a planned one built on a model. A choice in the window reaches a
 * handler here, which updates the shared state (farm, crop, product, area, stock, exact
 * percentage) and leaves lists and panels to the Tratt... helpers. calcola() then turns that state
 * into quantity and cost, VerificaInfo() lists what is still missing, and visualizzaComponenti()
 * decides which boxes show. That order matters: calcola() reads the area and stock already set,
 * and VerificaInfo() reads the quantity texts calcola() has written. While loading_ is set, the
 * handlers can run without marking the record as changed.
 */
#include "TrattamentiProgram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <tuple>

#include "CFP.h"
#include "CFPText.h"
#include "ControlCaption.h"
#include "ControlliFito.h"
#include "DBData.h"
#include "DbEdits.h"
#include "ElidedLabel.h"
#include "FaseFenologica.h"
#include "Giacenza.h"
#include "Guard.h"
#include "IdLists.h"
#include "Messages.h"
#include "Modules.h"
#include "PlotPicker.h"
#include "RegistryEdit.h"
#include "Storage.h"
#include "TrattAzienda.h"
#include "TrattControlli.h"
#include "TrattEsecutore.h"
#include "TrattLuoghi.h"
#include "TrattPannelli.h"
#include "TrattQuantita.h"
#include "TrattVerifica.h"
#include "TypedValue.h"
#include "TrattamentiLayout.h"
#include "TreatmentData.h"
#include "TreatmentRecords.h"
#include "VCLFill.h"
#include "WebLookups.h"
#include "Widgets.h"
#include "ui_TrattamentiProgram.h"

using plat::DbQuery;
using reg::ItemId;
using reg::ItemName;
using reg::SelectItemById;

// The steps depend on their order: the label is swapped before the helpers receive ui, the helpers
// exist before their signals are connected, and the searches through the children come after all
// of these.
TfrmTrattamentiProgram::TfrmTrattamentiProgram(QWidget* parent)
    : RecordEditor(parent),
      SQLVisualizzaGiaInseriti(&MDBData->FDConnection, &MDBData->FDTransaction),
      ui(new Ui::TfrmTrattamentiProgram) {
  ui->setupUi(this);
  // A stored app name may be as long as its column: in its place it ends
  // with "…" and shows whole as its tip.
  auto* nomeApp = new plat::ElidedLabel(ui->lbNomeAPP->parentWidget(), plat::ElidedLabel::kSlot);
  // The new label takes over the old one's object name, so a lookup by name still finds it.
  nomeApp->setObjectName("lbNomeAPP");
  // replaceWidget() hands back the old layout item, which the caller must delete. It does not
  // delete the old widget, so that goes separately on the next line.
  delete ui->lbNomeAPP->parentWidget()->layout()->replaceWidget(ui->lbNomeAPP, nomeApp);
  delete ui->lbNomeAPP;
  // Redirecting the pointer lets the rest of the code, tlayout::Fissa() included, go on using
  // ui->lbNomeAPP; otherwise it would point to a deleted label.
  ui->lbNomeAPP = nomeApp;
  setWindowState(FormSize);
  tlayout::CaselleVisibili(this);
  prodotti_ = new TrattProdotti(ui.get(), this);
  pannelli_ = new TrattPannelli(ui.get(), &SQLVisualizzaGiaInseriti, this);
  // Given as functions and not as values, because the mode and the chosen product can change after
  // construction and have to be read when needed.
  pannelli_->programmato = [this] { return programmato(); };
  pannelli_->infoCambiata = [this] { mostraInfoProdotto(); };
  quantita_ = new TrattQuantita(ui.get(), this);
  verifica_ = new TrattVerifica(ui.get(), this);
  luoghi_ = new TrattLuoghi(ui->picker, ui->lbSuperficieMQ, ui->lbFilariML, this);
  // The helper asks for farm and crop at the moment it uses them, so idAzienda and idColtura must
  // be set before luoghi_ is told to list anything.
  luoghi_->azienda = [this] { return idAzienda; };
  luoghi_->coltura = [this] { return idColtura; };
  picker_ = luoghi_->picker();
  esecutore_ = new TrattEsecutore(ui.get(), this);
  azienda_ = new TrattAzienda(ui.get(), this);
  ui->cbCondizioni->addItems(kCondizioniClima);
  // Even while hidden this box counts: aggiornaLabelMagFito() sets its tick and
  // getQtaProdDisponibile() reads it to pick the warehouse.
  ui->cbProdottiDaTerzista->hide();

  // activated comes from a choice by the person, not from setCurrentIndex(), so code that fills or
  // positions a combo must call the handler itself if it wants its effects.
  connect(ui->cbAzienda, &QComboBox::activated, this, [this] { Guard([this] { cbAziendaSelect(); }); });
  connect(ui->cbModello, &QComboBox::activated, this, [this] { Guard([this] { cbModelloSelect(); }); });
  connect(ui->cbColtura, &QComboBox::activated, this, [this] { Guard([this] { cbColturaSelect(); }); });
  connect(luoghi_, &TrattLuoghi::poderiToccati, this, [this] { Guard([this] { clbPoderiClickCheck(); }); });
  connect(luoghi_, &TrattLuoghi::appezzamentiToccati, this, [this] { Guard([this] { clbAppezzaClickCheck(); }); });
  connect(luoghi_, &TrattLuoghi::bufferToccato, this,
          [this](const QString& modo) { Guard([this, modo] { rbBufferClick(modo); }); });
  connect(ui->cbAzCheEsegueTratt, &QComboBox::activated, this,
          [this] { Guard([this] { cbAzCheEsegueTrattSelect(); }); });
  connect(ui->clbOperatori, &plat::CheckListBox::clickCheck, this, [this] { VerificaInfo(false); });
  connect(ui->cbCondizioni, &QComboBox::activated, this, [this] { cbCondizioniSelect(); });
  // Unlike activated, dateChanged also fires when code sets the date, hence the test on loading_.
  connect(ui->dtpData, &QDateEdit::dateChanged, this, [this] {
    if (!loading_) Guard([this] { dtpDataCloseUp(); });
  });
  // Both buttons share one handler, which tells the kind of product from the state of rbFito.
  connect(ui->rbFito, &QRadioButton::clicked, this, [this] { Guard([this] { rbFitoClick(); }); });
  connect(ui->rbFerti, &QRadioButton::clicked, this, [this] { Guard([this] { rbFitoClick(); }); });
  connect(prodotti_, &TrattProdotti::filtroChiuso, this, [this] { visualizzaComponenti(); });
  connect(prodotti_, &TrattProdotti::filtroCambiato, this, [this] { Guard([this] { filtraFito(); }); });
  connect(prodotti_, &TrattProdotti::filtroAzzerato, this, [this] { Guard([this] { btResetClick(); }); });
  connect(ui->cbProdotto, &QComboBox::activated, this, [this] { Guard([this] { cbProdottoClick(); }); });
  connect(quantita_, &TrattQuantita::stadioScelto, this, [this](int perc) { Guard([this, perc] { UpdateFromRb(perc); }); });
  // A moved bar replaces any exact percentage, so calcola() goes back to reading the bar. During
  // loading the bars follow the record and must not discard it.
  connect(quantita_, &TrattQuantita::barreMosse, this, [this] {
    if (loading_) return;
    cambiato();
    percEsatta_.reset();
    Guard([this] { calcola(); });
  });
  // A line edit has no signal for gaining focus, and the quantity must be noted before typing
  // starts: eFitoQtaTOTExit() compares with it and restores it on refusal.
  ui->eFitoQtaTOT->installEventFilter(this);
  connect(ui->eFitoQtaTOT, &QLineEdit::editingFinished, this, [this] { Guard([this] { eFitoQtaTOTExit(); }); });
  connect(ui->btMaxCaricabile, &QPushButton::clicked, this, [this] { Guard([this] { btMaxCaricabileClick(); }); });
  connect(ui->cbProdottiDaTerzista, &QCheckBox::clicked, this, [this] {
    Guard([this] {
      getQtaProdDisponibile();
      calcola();
    });
  });
  connect(ui->btControlla, &QPushButton::clicked, this, [this] { Guard([this] { btControllaClick(); }); });
  // The note is kept in capitals and without the characters VerificaCaratteri() answers with a
  // null one. textEdited is not emitted by setText(), so the correction does not call this again;
  // the text is rewritten just when it differs, since setText() moves the cursor to the end.
  connect(ui->eNote2, &QLineEdit::textEdited, this, [this](const QString& t) {
    QString f;
    for (QChar c : t.toUpper())
      if (VerificaCaratteri(c) != QChar(0)) f += c;
    // A note past its length stays as typed: the save refuses it by its label.
    if (f != t) ui->eNote2->setText(f);
  });
  connect(ui->btChiudi, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui->btGiaInseriti, &QPushButton::clicked, this, [this] { Guard([this] { btGiaInseritiClick(); }); });
  connect(ui->btInfoFito, &QPushButton::clicked, this, [this] { btInfoFitoClick(); });
  connect(ui->btControlli, &QPushButton::clicked, this, [this] { btControlliClick(); });
  connect(ui->btInfoCTRL, &QPushButton::clicked, this, [this] { btInfoCTRLClick(); });
  connect(ui->btInserisciModifica, &QPushButton::clicked, this, [this] { btInserisciModificaClick(); });
  // Plain picture labels have no click signal; eventFilter() catches the release of the mouse
  // button on them.
  ui->imgAlert->installEventFilter(this);
  ui->imgPDF->installEventFilter(this);
  verifica_->mostraVerdetto(false);

  // A choice made by hand, not a filter of the lists: from then on closing
  // without saving asks first.
  auto tocca = [this] {
    // Some of these signals, such as dateChanged, also fire while a record is being filled in,
    // which is no choice of the person.
    if (!loading_) toccato_ = true;
  };
  auto nelFiltro = [this](QWidget* w) { return ui->gbFiltro->isAncestorOf(w); };
  // The search sees the widgets that exist at this point, so a combo, button or list created later
  // would not set toccato_ unless connected by hand.
  for (QComboBox* cb : findChildren<QComboBox*>())
    if (!nelFiltro(cb)) connect(cb, &QComboBox::activated, this, tocca);
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (!nelFiltro(b) && (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)))
      connect(b, &QAbstractButton::clicked, this, tocca);
  for (plat::CheckListBox* l : findChildren<plat::CheckListBox*>()) connect(l, &plat::CheckListBox::clickCheck, this, tocca);
  for (QLineEdit* e : {ui->eFitoQtaTOT, ui->eNote2}) connect(e, &QLineEdit::textEdited, this, tocca);
  // actionTriggered reports the person's moves of a bar and not setValue(), so bars set by the
  // program do not count as touched.
  for (QScrollBar* sb : {ui->sbFitoQta, ui->sbLtAcquaHA, ui->sbVelocita}) connect(sb, &QScrollBar::actionTriggered, this, tocca);
  connect(ui->dtpData, &QDateEdit::dateChanged, this, tocca);
  // Left for last because it measures and fixes the widgets as they are now, the replaced label
  // and the picker's lists among them.
  tlayout::Fissa(ui.get(), this);
}

void TfrmTrattamentiProgram::setVisible(bool visible) {
  // The layout is settled at the first showing, not in the constructor, since it depends on the
  // mode. It must happen once: SenzaEsecuzione() adds stretches to the columns, and a second call
  // would add them again.
  if (visible && !aperta_) {
    aperta_ = true;
    // A planned treatment has no estates, executing firm, operators or stock:
    // their places go to the rest.
    if (programmato()) tlayout::SenzaEsecuzione(ui.get());
    tlayout::RigheMancanti(ui.get(), programmato());
    // Measured again after places were given up and lines reserved, and before
    // DimensioneNaturale(), which computes the window's size from these measures. A maximized
    // window keeps its own size.
    tlayout::Rimisura(this);
    if (!(windowState() & Qt::WindowMaximized)) tlayout::DimensioneNaturale(ui.get(), this);
  }
  RecordEditor::setVisible(visible);
}

// Defined here, where the included ui header makes the form's type complete, as deleting it
// through ui requires.
TfrmTrattamentiProgram::~TfrmTrattamentiProgram() = default;

// ---------------------------------------------------------------- set-up

void TfrmTrattamentiProgram::fillColture(bool soloAzienda) {
  // With soloAzienda false no farm is passed to limit the crops. When elencaColture() returns
  // false, id and name are cleared together, so that no later step pairs one with a stale other.
  if (!azienda_->elencaColture(soloAzienda ? std::optional<int>(idAzienda) : std::nullopt, idColtura))
    idColtura = 0, colturaDesc.clear();
}

void TfrmTrattamentiProgram::setVerdetto(const QString& note) {
  // An empty note leaves the current verdict and its display untouched.
  if (note.isEmpty()) return;
  verdetto = note;
  verifica_->verdettoSalvato(note, ui->rbFito->isChecked());
}

void TfrmTrattamentiProgram::setBars(int prod, int acqua, int velo) { quantita_->barre(prod, acqua, velo); }

// ---------------------------------------------------------------- selections

void TfrmTrattamentiProgram::cambiato() {
  // As long as comeLetto_ holds, calcoloIn() passes on the quantities read with the record. The
  // first real change ends that; handlers run during loading must not.
  if (!loading_) comeLetto_ = false;
}

// In a planned treatment cbAzienda holds models instead of farms: idAzienda stays 0 and the area
// comes from the model. In both modes the verdict on the previous choice is dropped first.
void TfrmTrattamentiProgram::cbAziendaSelect() {
  cambiato();
  verdetto = verifica_->azzera();
  if (!programmato()) {
    idAzienda = ItemId(ui->cbAzienda->currentText());
    leggiMarchi(azienda_->azienda(idAzienda));
    fillColture(true);
    // Tested after fillColture(), which may have reset idColtura to 0. Without a crop the places
    // are emptied rather than left from the previous farm.
    if (idColtura > 0)
      listaPoderi();
    else
      luoghi_->svuota();
    aggiornaLabelMagFito();
    getQtaProdDisponibile();
  } else {
    idAzienda = 0;
    leggiMarchi(azienda_->modello(ItemId(ui->cbAzienda->currentText())));
    // Just a new plan refills the crops and reruns the crop's handler; when loading or modifying,
    // the crop already set stays.
    if (frmSTATO == "INSERIMENTO" && !loading_) {
      fillColture(false);
      cbColturaSelect();
    }
    luoghi_->svuota();
    // One hectare, the reference area for a plan. UpdatePlantationAreaMODELLO() replaces it if the
    // model and crop have areas of their own.
    areaMq = 10000;
    filariM = 3100;
    KgDisponibiliQuestoProd = 0;
    UpdatePlantationAreaMODELLO();
  }
  azienda_->mostraMarchi(aziendaBIO, aziendaSQNPI);
  creaCodRaggruppamento();
  calcola();
  VerificaInfo(false);
  visualizzaComponenti();
}

void TfrmTrattamentiProgram::leggiMarchi(const tdata::Marchi& m) {
  aziendaBIO = m.bio;
  aziendaSQNPI = m.sqnpi;
}

void TfrmTrattamentiProgram::cbModelloSelect() {
  creaCodRaggruppamento();
  VerificaInfo(false);
}

void TfrmTrattamentiProgram::cbColturaSelect() {
  cambiato();
  // No current item gives crop 0, which the rest of the code takes as "none chosen".
  idColtura = ui->cbColtura->currentIndex() < 0 ? 0 : ItemId(ui->cbColtura->currentText());
  colturaDesc = ItemName(ui->cbColtura->currentText());
  azienda_->fotoColtura(idColtura);
  if (!programmato() && idAzienda > 0) listaPoderi();
  if (programmato()) UpdatePlantationAreaMODELLO();
  ui->cbAvversitaPROD->clear();
  if (ui->rbFito->isChecked()) {
    // The adversities of the new crop are loaded before filtraFito() runs. For fertilisers the
    // combo stays empty and the product list is rebuilt directly.
    prodotti_->avversita(idColtura);
    filtraFito();
  } else {
    aggiornaLBProdotti();
  }
  VerificaInfo(false);
  visualizzaComponenti();
}

void TfrmTrattamentiProgram::listaPoderi() {
  // Each step runs the next: the list of estates, then clbPoderiClickCheck(),
  // clbAppezzaClickCheck(), UpdatePlantationArea() and calcola(). Entering at the highest level
  // that changed brings everything below it up to date.
  luoghi_->elencaPoderi();
  clbPoderiClickCheck();
}

void TfrmTrattamentiProgram::clbPoderiClickCheck() {
  cambiato();
  luoghi_->poderiCambiati();
  clbAppezzaClickCheck();
}

void TfrmTrattamentiProgram::rbBufferClick(const QString& modo) {
  cambiato();
  luoghi_->buffer(modo);
  clbAppezzaClickCheck();
}

void TfrmTrattamentiProgram::clbAppezzaClickCheck() {
  cambiato();
  luoghi_->mostraConteggio();
  UpdatePlantationArea();
  VerificaInfo(false);
}

QList<int> TfrmTrattamentiProgram::spuntati(const QString& which) const {
  // A name other than these two gives the plots; btControllaClick() relies on this with
  // "APPEZZAMENTI".
  if (which == "PODERI") return picker_->estates();
  if (which == "OPERATORI") return esecutore_->operatori();
  return picker_->plots();
}

void TfrmTrattamentiProgram::cbAzCheEsegueTrattSelect() {
  // The order is binding: the executing firm decides the warehouse rule, aggiornaLabelMagFito()
  // sets the tick from it, getQtaProdDisponibile() reads that tick, and calcola() needs the
  // resulting stock.
  idAziendaCT = esecutore_->scegli();
  aggiornaLabelMagFito();
  getQtaProdDisponibile();
  calcola();
  VerificaInfo(false);
  visualizzaComponenti();
}

void TfrmTrattamentiProgram::cbCondizioniSelect() {
  const QString f = FotoClima(ui->cbCondizioni->currentText());
  // A condition with no picture passes an empty name, which clears the one shown before.
  tlayout::Foto(ui->imgClima, f.isEmpty() ? QString() : QDir(ProgramFolder()).filePath("ProgramImages/IconeMeteo/" + f));
  VerificaInfo(false);
}

void TfrmTrattamentiProgram::dtpDataCloseUp() {
  cambiato();
  // This may already run calcola(), but with the stock of the previous date; hence the second
  // calcola() below, once getQtaProdDisponibile() has read the stock for the new one.
  UpdateFromRb(VegePercOfDate(ui->dtpData->date()));
  notaVegetazione();
  mostraGiorno();
  creaCodRaggruppamento();
  getQtaProdDisponibile();
  calcola();
  VerificaInfo(false);
}

void TfrmTrattamentiProgram::mostraGiorno() {
  // Day and month names are in Italian whatever the system's language; the locale is built once
  // and kept.
  static const QLocale it(QLocale::Italian, QLocale::Italy);
  ui->lbMese->setText(it.toString(ui->dtpData->date(), "dddd d MMMM yyyy").toUpper());
}

void TfrmTrattamentiProgram::creaCodRaggruppamento() {
  // The model sits in cbAzienda for a planned treatment and in cbModello for one carried out; with
  // none chosen the code is built with 0. The app name and the list of treatments already entered
  // also follow date and model, so they are refreshed here.
  QComboBox* cb = programmato() ? ui->cbAzienda : ui->cbModello;
  const int modello = cb->currentIndex() < 0 ? 0 : ItemId(cb->currentText());
  ui->lbCodRaggruppamento->setText(CodRaggruppamento(programmato(), ui->dtpData->date(), modello));
  ui->gbGiaInseriti->setTitle("GIA' INSERITI IN  " + ItemName(cb->currentText()) + " " + dtos(ui->dtpData->date()));
  setNomeTrattamentoAPP();
  FiltraGiaInseriti();
}

QString TfrmTrattamentiProgram::nomeApp() const {
  const Prodotto* p = prodotto();
  // Just a planned treatment with both a model and a product has an app name; otherwise it is
  // empty, which also blanks the label.
  if (!programmato() || ui->cbAzienda->currentIndex() < 0 || !p) return {};
  return NomeTrattamentoApp(ui->dtpData->date(), ItemName(ui->cbAzienda->currentText()), p->descrizione);
}

void TfrmTrattamentiProgram::setNomeTrattamentoAPP() { ui->lbNomeAPP->setText(nomeApp()); }

void TfrmTrattamentiProgram::FiltraGiaInseriti() { pannelli_->filtraGiaInseriti(); }

void TfrmTrattamentiProgram::btGiaInseritiClick() { pannelli_->giaInseritiClick(); }

void TfrmTrattamentiProgram::btInfoFitoClick() { pannelli_->infoFitoClick(); }

void TfrmTrattamentiProgram::mostraInfoProdotto() { prodotti_->mostraInfo(); }

void TfrmTrattamentiProgram::btControlliClick() { pannelli_->controlliClick(); }

void TfrmTrattamentiProgram::btInfoCTRLClick() { pannelli_->infoControlliClick(); }

void TfrmTrattamentiProgram::notaVegetazione() { quantita_->notaVegetazione(ui->dtpData->date()); }

void TfrmTrattamentiProgram::UpdateFromRb(int perc) {
  cambiato();
  if (!loading_) percEsatta_.reset();
  // Remembered even if CalcVege is off, because cbProdottoClick() sets the bars from it for a
  // newly chosen product.
  VegePerc = perc;
  quantita_->stadio(perc);
  // With CalcVege on, the growth stage drives the dose: a stage of 60 sets product and water to 60
  // and speed to 100, then recalculates.
  if (CalcVege) {
    setBars(perc, perc, 100);
    calcola();
  }
}

// ---------------------------------------------------------------- products

void TfrmTrattamentiProgram::rbFitoClick() {
  cambiato();
  const bool fito = ui->rbFito->isChecked();
  fitoFerti = fito ? "FITO" : "FERTI";
  // A fertiliser must not inherit the verdict of the previous product.
  verdetto = verifica_->azzera();
  // The panel is switched to the new kind before its list is built. Both branches end in
  // aggiornaLBProdotti(), the first through filtraFito().
  prodotti_->tipoScelto();
  if (fito)
    filtraFito();
  else
    aggiornaLBProdotti();
  VerificaInfo(false);
  visualizzaComponenti();
}

void TfrmTrattamentiProgram::filtraFito() {
  prodotti_->filtra(idColtura, ui->dtpData->date());
  // The date or a filter may change while fertilisers are listed; their list does not depend on
  // this filter and is left alone.
  if (ui->rbFito->isChecked()) aggiornaLBProdotti();
}

// The current product goes in and the one to hold from now on comes back, so idFito must be taken
// from the result and not assumed unchanged.
void TfrmTrattamentiProgram::aggiornaLBProdotti() { idFito = prodotti_->elenca(idFito); }

const ProdottoTratt* TfrmTrattamentiProgram::prodotto() const { return prodotti_->corrente(); }

void TfrmTrattamentiProgram::btResetClick() {
  prodotti_->azzeraFiltro();
  ui->eFitoQtaTOT->clear();
  ui->eFitoQtaHA->clear();
  ui->gbQuantita->hide();
  filtraFito();
}

void TfrmTrattamentiProgram::cbProdottoClick() {
  const Prodotto* p = prodotto();
  cambiato();
  if (!loading_) percEsatta_.reset();
  // The id is set before anything else is refreshed, since stock, visibility and missing lines all
  // depend on it. Without a product it becomes 0 and the stock is cleared.
  idFito = p ? p->id : 0;
  verdetto = verifica_->azzera();
  prodotti_->mostraScelto();
  if (!p) {
    KgDisponibiliQuestoProd = 0;
  } else {
    if (ui->rbFito->isChecked()) verifica_->spuntaTutti();
    // A new product starts from the dose of the current growth stage. During loading the bars
    // belong to the record and stay.
    if (!loading_) setBars(VegePerc, VegePerc, 100);
    getQtaProdDisponibile();
    calcola();
  }
  mostraInfoProdotto();
  setNomeTrattamentoAPP();
  VerificaInfo(false);
  visualizzaComponenti();
}

// ---------------------------------------------------------------- quantities

CalcoloIn TfrmTrattamentiProgram::calcoloIn() const {
  const Prodotto* p = prodotto();
  CalcoloIn in;
  in.areaMq = areaMq;
  in.maxDose = p ? p->doseMax : 0;
  // A scroll bar holds whole numbers only, so a percentage worked back from a typed or maximum
  // quantity is kept apart in percEsatta_ and wins over the bar while present.
  in.barPerc = percEsatta_.value_or(ui->sbFitoQta->value());
  // Passed just while nothing has changed since reading, so opening a record does not by itself
  // alter its quantities.
  if (comeLetto_) in.letti = quantitaLette_;
  in.costoUnit = p ? p->costo : 0;
  in.stock = KgDisponibiliQuestoProd;
  return in;
}

void TfrmTrattamentiProgram::calcola() {
  // With fgCalcola off nothing is computed or shown, and the previous results stay in place.
  if (!fgCalcola) return;
  if (!prodotto()) {
    costoTOT = 0;
    qtaTotCalc = 0;
    percFitoCalc = 0;
    quantita_->svuota();
    return;
  }
  const CalcoloOut o = Calcola(calcoloIn());
  // The same choice calcoloIn() made for its percentage, so the value kept and shown is the one
  // the quantities were computed from.
  percFitoCalc = percEsatta_.value_or(ui->sbFitoQta->value());
  qtaTotCalc = o.qtaTot;
  KgTotQuestoProdRichiesti = o.richiesti;
  costoTOT = o.costo;
  quantita_->mostra(o, percFitoCalc, !programmato() && idAzienda > 0);
}

bool TfrmTrattamentiProgram::eventFilter(QObject* o, QEvent* e) {
  if (o == ui->eFitoQtaTOT && e->type() == QEvent::FocusIn) eFitoQtaTOTEnter();
  // A click on the warning picture asks for the missing information in a message; the handlers
  // call VerificaInfo(false), which just refreshes the lines.
  if (o == ui->imgAlert && e->type() == QEvent::MouseButtonRelease) VerificaInfo(true);
  if (o == ui->imgPDF && e->type() == QEvent::MouseButtonRelease && idFito > 0 && ui->rbFito->isChecked())
    Guard([this] {
      if (const auto file = prodotti_->etichetta(idFito)) openEtichettaMinisteriale(*file);
    });
  // The event is watched and not consumed, so the field still receives its focus as usual.
  return RecordEditor::eventFilter(o, e);
}

void TfrmTrattamentiProgram::eFitoQtaTOTEnter() { qtaOrig = stof(ui->eFitoQtaTOT->text()); }

void TfrmTrattamentiProgram::eFitoQtaTOTExit() {
  if (!prodotto()) return;
  const QString typed = ui->eFitoQtaTOT->text();
  // Leaving the field without a change must not recompute anything. This also stops a repeated
  // editingFinished, as after Enter and then leaving the field, because qtaOrig has become the
  // accepted quantity.
  if (typed == Fmt2(qtaOrig)) return;
  // What the quantity's column cannot hold as typed is refused as the others.
  const plat::TypedText colonna = plat::ReadTypedText(
      typed, QMetaType::Double, MDBData->FDConnection.columnSpecs("TRATTAMENTI").value("QTA_TOT"));
  // QuantitaDigitata() is asked only if the column can hold the text; otherwise the default result
  // stands and the column's own refusal is shown.
  const QtaDigitataOut o = colonna.refusal.isEmpty() ? QuantitaDigitata(typed, calcoloIn()) : QtaDigitataOut{};
  if (!o.accettata) {
    // Restored before the message opens, so that a further editingFinished finds the old quantity
    // and returns at once.
    ui->eFitoQtaTOT->setText(Fmt2(qtaOrig));
    // The field by the label the person reads, then why.
    plat::ShowMessage(plat::ControlCaption(ui->eFitoQtaTOT) + ": " +
                      (colonna.refusal.isEmpty() ? o.messaggio : colonna.refusal + "\r\nModifica ANNULLATO."));
    return;
  }
  cambiato();
  // Without this the next calcola() would start from the bar's whole number and could replace the
  // quantity just typed.
  percEsatta_ = o.perc;
  quantita_->mostraDigitata(o);
  qtaTotCalc = o.qtaTot;
  percFitoCalc = o.perc;
  KgTotQuestoProdRichiesti = o.qtaTot;
  costoTOT = o.costo;
  // The report was written for the previous quantity, so it is cleared.
  ui->mmR->clear();
  qtaOrig = o.qtaTot;
}

void TfrmTrattamentiProgram::btMaxCaricabileClick() {
  if (!prodotto()) return;
  cambiato();
  // Worked out from the same inputs as calcola(), stock included. The results are then stored as
  // for a typed quantity, exact percentage too, so a later calcola() keeps to this maximum.
  const MaxCaricabileOut o = MassimoCaricabile(calcoloIn());
  percEsatta_ = o.perc;
  quantita_->mostraMassimo(o, areaMq);
  qtaTotCalc = o.qta;
  percFitoCalc = o.perc;
  KgTotQuestoProdRichiesti = o.qta;
  costoTOT = o.costo;
  ui->mmR->clear();
}

void TfrmTrattamentiProgram::getQtaProdDisponibile() {
  // Zeroed first, so that the early return leaves no stock from an earlier choice: no product, a
  // planned treatment or no farm all mean 0.
  KgDisponibiliQuestoProd = 0;
  if (idFito <= 0 || programmato() || idAzienda <= 0) return;
  const int az = AziendaMagazzino(idAzienda, idAziendaCT, ui->cbProdottiDaTerzista->isChecked());
  KgDisponibiliQuestoProd =
      getQTAProdottoDisponibile(QDateTime(ui->dtpData->date(), QTime(0, 0)), ui->rbFito->isChecked() ? "FITO" : "FERTI",
                                idFito, QString::number(az), ui->cbProdottiDaTerzista->isChecked(), true);
  // While modifying, the quantity held in qtaFitoInizialeModifica counts as available again: 20
  // found in stock and 5 held there give 25.
  if (frmSTATO == "MODIFICA") KgDisponibiliQuestoProd += qtaFitoInizialeModifica;
}

void TfrmTrattamentiProgram::aggiornaLabelMagFito() {
  QString nome, scarica;
  if (!programmato() && idAzienda > 0) {
    std::tie(nome, scarica) = tdata::MagazzinoAzienda(idAzienda);
  }
  // For a planned treatment or without a farm, name and rule stay empty; without an executing firm
  // the third argument is empty too.
  const MagazzinoOut m =
      RegolaMagazzino(nome, scarica, idAziendaCT > 0 ? ItemName(ui->cbAzCheEsegueTratt->currentText()) : QString());
  // setChecked() does not emit clicked, so the stock is not read again from here: callers follow
  // with getQtaProdDisponibile().
  ui->cbProdottiDaTerzista->setChecked(m.prodottiDaTerzista);
  ui->lbMagFito->setText(m.label);
  ui->lbMagFito2->setText(m.label);
}

// ---------------------------------------------------------------- area

void TfrmTrattamentiProgram::mostraArea() { luoghi_->mostraArea(areaMq, filariM); }

void TfrmTrattamentiProgram::UpdatePlantationArea() {
  // A planned treatment has no plots to add up; its area comes from UpdatePlantationAreaMODELLO().
  if (programmato()) return;
  std::tie(areaMq, filariM) = luoghi_->superficie();
  mostraArea();
  calcola();
}

void TfrmTrattamentiProgram::UpdatePlantationAreaMODELLO() {
  // Set first and kept unless the model and the crop are both chosen and tdata::Superfici() finds
  // their areas, so the area is not left over from a previous model.
  areaMq = 10000;
  filariM = 3100;
  const int modello = ItemId(ui->cbAzienda->currentText());
  if (modello > 0 && idColtura > 0)
    if (const auto s = tdata::Superfici(modello, idColtura)) {
      areaMq = AreaModello(s->nome, s->vitata, s->buffer);
      filariM = s->filari;
    }
  mostraArea();
  calcola();
}

// ---------------------------------------------------------------- checks

void TfrmTrattamentiProgram::btControllaClick() {
  ui->mmR->clear();
  QString mancanti;
  if (idFito <= 0) mancanti += " - Fitofarmaco";
  if (idColtura <= 0) mancanti += " - Coltura da Trattare";
  if (ui->cbAzienda->currentIndex() < 0) mancanti += " - Azienda Dove Fare il Trattamento";
  // Product, crop and farm (or model) are the least a check needs; if one is missing, the message
  // names it and no check runs.
  if (!mancanti.isEmpty()) {
    plat::ShowMessage("Ci sono alcune informazioni mancanti\r\n" + mancanti + "\r\n" + "Verifica NON Possibile");
    return;
  }
  const Prodotto* p = prodotto();
  // Farm, estates and plots enter the check just for a treatment carried out; for a planned one
  // they go in as 0 and empty lists.
  const bool conAzienda = !programmato() && idAzienda > 0;
  ControlliDati d;
  d.programmato = programmato();
  d.fito = idFito;
  d.regola = p ? p->regola : 0;
  d.coltura = idColtura;
  d.azienda = conAzienda ? idAzienda : 0;
  d.aziendaNome = conAzienda ? ItemName(ui->cbAzienda->currentText()) : ui->cbAzienda->currentText();
  d.poderi = conAzienda ? FormatIdList4(spuntati("PODERI")) : QString();
  d.appezzamenti = conAzienda ? FormatIdListPlain(spuntati("APPEZZAMENTI")) : QString();
  d.data = QDateTime(ui->dtpData->date(), QTime(0, 0));
  d.aziendaBIO = aziendaBIO;
  d.aziendaSQNPI = aziendaSQNPI;
  ControlliIn in;
  in.programmato = programmato();
  in.azienda = conAzienda;
  in.aziendaTesto = ui->cbAzienda->currentText();
  in.coltura = idColtura > 0;
  in.colturaTesto = ui->cbColtura->currentText();
  in.fasiPresenti = !ReadFasi(idColtura).isEmpty();
  in.poderi = !d.poderi.isEmpty();
  in.appezzamenti = !d.appezzamenti.isEmpty();
  in.aziendaSQNPI = aziendaSQNPI;
  in.sqnpiConsentito = p ? p->sqnpi : QString();
  in.um = p ? p->um : QString();
  in.richiesti = KgTotQuestoProdRichiesti;
  in.stock = KgDisponibiliQuestoProd;
  in.spuntati = verifica_->spuntati();
  // Two stages: EsitoControllo() works from the ids and lists in d, and EseguiControlli() combines
  // its outcome with the ticked checks, quantities and stock in in.
  in.esito = EsitoControllo(d);
  const ControlliOut o = EseguiControlli(in);
  ctrRichiesti = o.richiesti;
  ctrNONRichiesti = o.nonRichiesti;
  ctrNONValutabili = o.nonValutabili;
  // Held as the current verdict until a new farm, product or kind of product resets it through
  // verifica_->azzera().
  verdetto = o.etichetta;
  verifica_->esito(o);
  // What the checks found is in sight before anything is asked about it.
  pannelli_->mostraReport();
}

// Returns true when nothing is missing. The quantities are judged by the texts in their fields, so
// it has to run after calcola() has written them. The lines beside the form are refreshed on each
// call; the message appears only with mostra.
bool TfrmTrattamentiProgram::VerificaInfo(bool mostra) {
  InfoIn in;
  in.programmato = programmato();
  in.coltura = idColtura > 0;
  in.prodotto = idFito > 0;
  in.qtaTot = ui->eFitoQtaTOT->text();
  in.qtaHa = ui->eFitoQtaHA->text();
  in.appezzamenti = ui->picker->plotList()->checkedCount() > 0;
  in.terzista = ui->cbAzCheEsegueTratt->currentIndex() >= 0;
  in.condizioni = ui->cbCondizioni->currentIndex() >= 0;
  in.operatori = ui->clbOperatori->checkedCount() > 0;
  in.modello = ui->cbModello->currentIndex() >= 0;
  const QString lines = VerificaInfoLines(in);
  const bool ok = lines.isEmpty();
  if (!ok && mostra)
    plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + lines, plat::MsgType::Error,
                     plat::mbOKCancel);
  verifica_->mancanti(lines);
  return ok;
}

void TfrmTrattamentiProgram::visualizzaComponenti() {
  // cbAzienda counts for both modes, as it holds a farm or a model. Farm and crop open the
  // product; the product opens quantity and executing firm; the firm, if it has operators, opens
  // their list.
  const bool base = ui->cbAzienda->currentIndex() >= 0 && idColtura > 0;
  const bool prod = idFito > 0;
  if (base && !programmato()) {
    ui->gbPoderi->show();
    ui->gbAzCheEsegue->setVisible(prod);
    ui->gbOperatori->setVisible(prod && idAziendaCT > 0 && ui->clbOperatori->count() > 0);
  } else {
    ui->gbPoderi->hide();
    ui->gbAzCheEsegue->hide();
    ui->gbOperatori->hide();
  }
  // isHidden() tells whether the filter box itself was hidden, not whether it is on screen, so
  // this also works before the window is shown. The product box gives way while the filter is
  // open.
  ui->gbProdotto->setVisible(base && ui->gbFiltro->isHidden());
  for (QLabel* l : {ui->lbNomeAPP, ui->lbCodRaggruppamento}) l->setVisible(base);
  // A planned treatment always has an area: the reference hectare until a
  // model with places and a crop give their own.
  for (QLabel* l : {ui->lbSuperficieMQ, ui->lbFilariML}) l->setVisible(base || programmato());
  ui->gbQuantita->setVisible(base && prod);
  ui->gbMagazzino->setVisible(!programmato() && prod);
}

void RegisterTrattamentiProgram() {
  // Registered under its class name, the editor can be opened through the factory as a plain
  // QDialog, without the caller knowing this class. This must run before the first such request.
  SetModuleFactory("TfrmTrattamentiProgram",
                   [](QWidget* owner) -> QDialog* { return new TfrmTrattamentiProgram(owner); });
}
