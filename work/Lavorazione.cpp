/*
 * Runs the dialog that enters or edits one work operation, done or planned, as a chain of choices
 * in which each answer reveals the next. The first show calls Start, which reads the mode from
 * frmSTATO and either proposes a new code or loads a stored operation. Every change handler
 * updates its own data and ends in ShowInsertStuff, which recomputes visibility and counts and,
 * through CheckInsertStuff, whether saving is allowed. The rows read at opening, in letti_, and
 * the land choices, in opened_, travel to the save so that it can compare and keep stored values.
 * Closing goes through CanClose.
 */
#include "Lavorazione.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

#include "CFP.h"
#include "Codes.h"
#include "ControlCaption.h"
#include "DbEdits.h"
#include "EditedRows.h"
#include "Guard.h"
#include "LavoChartArea.h"
#include "LavoData.h"
#include "LavoDelete.h"
#include "LavoItems.h"
#include "LavoPlaces.h"
#include "LavoResources.h"
#include "LavorazioneRules.h"
#include "Messages.h"
#include "OperativitaToday.h"
#include "RegistryEdit.h"
#include "RisorseLibere.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "VCLFill.h"
#include "ui_Lavorazione.h"

using namespace lavorazione;

namespace {
// Short names for the picker kinds, which also index the array of shown pickers in
// ShowInsertStuff.
enum { kOp = LavoResources::kOp, kAtr = LavoResources::kAtr, kTr = LavoResources::kTr };
}  // namespace

TfrmLavorazione::TfrmLavorazione(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmLavorazione) {
  ui->setupUi(this);
  setObjectName("frmLavorazione");
  // What a choice shows keeps its place while hidden, and the lists keep one
  // width whatever they hold: filling the work in moves nothing in sight.
  plat::KeepPlaces({ui->gbAzCHE, ui->gbAzDove, ui->gbColtura, ui->gbDove, ui->gbOperatore, ui->gbAttrezzatura,
                    ui->gbTrattrice, ui->imgBio, ui->imgSqnpi, ui->lbNote, ui->eNote, ui->btCheckInfo, ui->imgAlert,
                    ui->lbMsgApz, ui->btRisorse7gg});
  chart_ = new LavoChartArea(ui, this);
  // Evaluated when the chart asks, not now, because frmSTATO may still change between construction
  // and the first show.
  chart_->programmate = [this] { return frmSTATO.contains("PROG"); };
  for (QComboBox* cb : {ui->cbAzCHE, ui->cbAzDove, ui->cbColtura}) {
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(12);
  }
  ui->imgBio->setVisible(false);
  ui->imgSqnpi->setVisible(false);
  res_ = new LavoResources(ui, this);
  // The equipment rule runs first because it can move the tractor switch, which the recount in
  // ShowInsertStuff then reads.
  res_->chosen = [this](int k) {
    if (k == kAtr) atrChosen();
    ShowInsertStuff();
  };
  res_->switched = [this] { ShowInsertStuff(); };
  places_ = new LavoPlaces(ui, this);
  places_->changed = [this] { ShowInsertStuff(); };
  tmrAlert = new QTimer(this);
  // Makes the alert picture blink once a second; CheckInsertStuff starts and stops the timer.
  tmrAlert->setInterval(1000);
  connect(tmrAlert, &QTimer::timeout, this, [this] { ui->imgAlert->setVisible(!ui->imgAlert->isVisible()); });

  // activated does not fire when code selects an item, and editingFinished does not fire on
  // setDate. Code that sets these fields must therefore call the matching handler itself where its
  // effects are wanted, as Start and loadOperation do.
  connect(ui->cbTipoLavo, qOverload<int>(&QComboBox::activated), this, [this] { tipoLavoChanged(); });
  connect(ui->cbAzCHE, qOverload<int>(&QComboBox::activated), this, [this] { azCheChanged(); });
  connect(ui->cbAzDove, qOverload<int>(&QComboBox::activated), this, [this] { azDoveChanged(); });
  connect(ui->cbColtura, qOverload<int>(&QComboBox::activated), this, [this] { colturaChanged(); });
  connect(ui->cbAnnoImp, qOverload<int>(&QComboBox::activated), this, [this] { annoChanged(); });
  connect(ui->dtpDaData, &QDateEdit::editingFinished, this, [this] { datesChanged(); });
  connect(ui->dtpAData, &QDateEdit::editingFinished, this, [this] { datesChanged(); });
  connect(ui->btInserisciLavorazione, &QPushButton::clicked, this, &TfrmLavorazione::btInserisciLavorazioneClick);
  connect(ui->btCheckInfo, &QPushButton::clicked, this, [this] { CheckInsertStuff(true); });
  connect(ui->btRisorse7gg, &QPushButton::clicked, this, &TfrmLavorazione::btRisorse7ggClick);
  connect(ui->btChiudi, &QPushButton::clicked, this, &TfrmLavorazione::reject);
}

TfrmLavorazione::~TfrmLavorazione() { delete ui; }

QString TfrmLavorazione::raggruppamento() const { return ui->eRaggruppamento->text(); }
void TfrmLavorazione::setRaggruppamento(const QString& code) { ui->eRaggruppamento->setText(code); }

// The table a save writes to, decided by fgLavo. workTable is the one searched for bookings,
// decided by the mode, and the two may differ.
QString TfrmLavorazione::writeTable() const { return fgLavo ? "LAVORAZIONI" : "LAVORAZIONI_PROG"; }
QString TfrmLavorazione::workTable() const { return LavorazioneModeOf(frmSTATO).workTable; }
// The rows of the work edited book nothing against it. A code not yet read
// (a new work's) may be another user's work by now, and searched in another
// table the same code is another work: those book as any.
QString TfrmLavorazione::ownGroup() const {
  return !letti_.isEmpty() && workTable() == writeTable() ? raggruppamento() : QString();
}

// Set-up waits for the first show so that the caller can set the mode, the code and the presets
// after construction. Later shows keep what was entered.
void TfrmLavorazione::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!started_) Start();
}

// Fills the lists and sets the dates before any mode-specific step, since loading an operation or
// presetting a type selects among those items. While fgPrimoGiro is set, the handlers leave the
// mode texts alone and an edit does not look for free resources.
void TfrmLavorazione::Start() {
  started_ = true;
  fgPrimoGiro = true;
  TipoLavID = -1;
  FillIdCombo(ui->cbAzCHE, lavo::AziendeSQL(), {}, {.code = true});
  bool okAz = false;
  // A numeric preset narrows the list to that single company; an empty or non-numeric one lists
  // them all.
  const int only = IDAziendaDaSelezionare.trimmed().toInt(&okAz);
  if (okAz)
    FillIdCombo(ui->cbAzDove, lavo::AziendaSQL(), {{"ID", only}}, {.code = true});
  else
    FillIdCombo(ui->cbAzDove, lavo::AziendeSQL(), {}, {.code = true});
  FillIdCombo(ui->cbTipoLavo, lavo::TipiLavoLavorazioneSQL(), {}, {.code = true});
  const QDate tomorrow = OperativitaToday().addDays(1);
  ui->dtpDaData->setDate(tomorrow);
  ui->dtpAData->setDate(tomorrow);
  ggLavo = 1;
  ui->eGG->setText("1");
  const LavorazioneMode m = LavorazioneModeOf(frmSTATO);
  ui->lbData->setText(m.dateLabel);
  statusText = m.status;
  buttonCaption = m.buttonCaption;
  restoreModeTexts();
  if (m.insert) {
    ui->eRaggruppamento->setText(GetCodice(writeTable(), "L00", "RAGGRUPPAMENTO"));
    if (!m.tipoLavoPreset.isEmpty()) {
      // Starts after the blank first entry. Only the text behind the first hyphen is compared, so
      // an item "12-ABC" matches the preset "ABC", and further hyphens in the name are kept.
      for (int i = 1; i < ui->cbTipoLavo->count(); ++i) {
        if (ui->cbTipoLavo->itemText(i).section('-', 1) != m.tipoLavoPreset) continue;
        ui->cbTipoLavo->setCurrentIndex(i);
        tipoLavoChanged();
        break;
      }
    }
  } else if (!loadOperation()) {
    // With nothing loaded TipoLavID stays -1 and the type is locked, so the company picker never
    // appears.
    ui->cbTipoLavo->setEnabled(false);
  }
  fgPrimoGiro = false;
  ShowInsertStuff();
  // An operation opened for editing tells at once what it lacks, while a new one waits until the
  // person asks.
  if (!m.insert && TipoLavID > 0) CheckInsertStuff(true);
}

// Puts back the texts kept by Start, replacing a result such as "LAVORAZIONE INSERITA" once the
// person goes on editing.
void TfrmLavorazione::restoreModeTexts() {
  ui->lbInfo->setText(statusText);
  ui->btInserisciLavorazione->setText(buttonCaption);
}

// Takes the resource numbers from nOp, nAtr and nTr instead of the pickers, so ShowInsertStuff
// must have refreshed them first.
LavoChoice TfrmLavorazione::choice() const {
  LavoChoice c;
  c.azChe = IdOf(ui->cbAzCHE) > 0;
  c.azDove = IdOf(ui->cbAzDove) > 0;
  c.coltura = IdOf(ui->cbColtura) > 0;
  c.tipoLavo = TipoLavID > 0;
  c.needsAtr = fgVisualizzaAtr;
  c.needsTr = fgVisualizzaTrattrice;
  c.nOp = nOp;
  c.nAtr = nAtr;
  c.nTr = nTr;
  c.plots = places_->plotsTicked();
  return c;
}

// Works in two passes. The counts decide which pickers are shown, showing them empties the hidden
// ones, and the counts are then taken again for the check. For example, unticking the last
// operator hides the equipment, whose choice is dropped and must no longer count.
void TfrmLavorazione::ShowInsertStuff() {
  nOp = res_->count(kOp);
  nAtr = fgVisualizzaAtr ? res_->count(kAtr) : 0;
  nTr = fgVisualizzaTrattrice ? res_->count(kTr) : 0;
  const LavoChoice c = choice();
  const bool tipo = c.tipoLavo;
  ui->gbAzCHE->setVisible(tipo);
  ui->gbAzDove->setVisible(tipo && c.azChe);
  ui->gbColtura->setVisible(c.azChe && c.azDove);
  // isVisibleTo gives the group's own state relative to the dialog, whether or not the dialog is
  // on screen yet.
  ui->gbDove->setVisible(ui->gbColtura->isVisibleTo(this) && c.coltura);
  const bool base = c.coltura && c.azChe && c.azDove;
  // In the order operators, equipment, tractors. Equipment waits until at least one operator is
  // chosen.
  const bool shown[3] = {base, fgVisualizzaAtr && nOp > 0 && base, ShowTractorPicker(c)};
  res_->show(shown);
  if (!c.azChe) ui->imgAzCHE->clear();
  if (!c.azDove) {
    ui->imgAzDove->clear();
    ui->imgBio->setVisible(false);
    ui->imgSqnpi->setVisible(false);
  }
  if (!c.coltura) ui->imgColtura->clear();
  if (!c.azChe || !c.azDove) places_->clearSums();
  ui->btRisorse7gg->setVisible(tipo && c.azChe);
  // Needed because show may have just cleared a hidden picker; the first counts would let a
  // dropped choice pass the check.
  nOp = res_->count(kOp);
  nAtr = fgVisualizzaAtr ? res_->count(kAtr) : 0;
  nTr = fgVisualizzaTrattrice ? res_->count(kTr) : 0;
  CheckInsertStuff(false);
}

// Judges the choice as last counted and sets the save button, the note fields and the alert
// together. With msg it also lists what is missing; the calls made after each change pass false so
// that typing is not interrupted.
bool TfrmLavorazione::CheckInsertStuff(bool msg) {
  const QString missing = MissingItems(choice());
  const bool ok = missing.isEmpty();
  // CanClose reads this enabled state as the sign of a complete entry not yet saved, so it does
  // more than guard the button.
  ui->btInserisciLavorazione->setEnabled(ok);
  ui->eNote->setVisible(ok);
  ui->lbNote->setVisible(ok);
  ui->btCheckInfo->setVisible(!ok);
  ui->imgAlert->setVisible(!ok);
  if (ok) {
    ui->lbMsgApz->setVisible(true);
    tmrAlert->stop();
  } else {
    tmrAlert->start();
    if (msg)
      plat::MessageDlg("Attenzione, ci sono delle informazioni mancanti \r\n" + missing, plat::MsgType::Error,
                       plat::mbOK | plat::mbCancel);
  }
  return ok;
}

void TfrmLavorazione::tipoLavoChanged() {
  const int id = IdOf(ui->cbTipoLavo);
  // Free resources depend on what the type needs, so another type discards the executing company
  // and the filled pickers. Choosing the company again fills them for the new type.
  if (id != TipoLavID) {
    ui->cbAzCHE->setCurrentIndex(0);
    res_->clear();
  }
  TipoLavID = id;
  // Reset before the lookup, so that a type with no traits found does not inherit the needs of the
  // previous one.
  LavManOMec.clear();
  tipoAttrezzatura.clear();
  tipoLavoName.clear();
  fgVisualizzaTrattrice = fgVisualizzaAtr = richProdotto = false;
  if (id > 0)
    if (const auto t = lavo::TipoLavoTraits(id)) {
      LavManOMec = t->manOMec;
      fgVisualizzaTrattrice = t->trattrice;
      fgVisualizzaAtr = t->attrezza;
      tipoAttrezzatura = t->tipoAttrezzatura;
      richProdotto = t->prodotto;
      tipoLavoName = t->nome;
    }
  if (!fgPrimoGiro) restoreModeTexts();
  ShowInsertStuff();
}

// A company without active operators is refused and the combo goes back to its first entry, before
// any resources are looked up.
void TfrmLavorazione::azCheChanged() {
  const int az = IdOf(ui->cbAzCHE);
  if (az > 0 && lavo::OperatorCount(az) <= 0) {
    plat::ShowMessage("L'Azienda " + ui->cbAzCHE->currentText().section('-', 1) +
                      "\r\nNon ha NESSUN operatore ATTIVO. ");
    ui->cbAzCHE->setCurrentIndex(0);
    ShowInsertStuff();
    return;
  }
  // A status text containing "NON ANCORA" is left standing; others give way to the mode's texts.
  if (!fgPrimoGiro && !ui->lbInfo->text().contains("NON ANCORA")) restoreModeTexts();
  FillCBResourcesFree();
  ShowInsertStuff();
  loadRecordImg(ui->imgAzCHE, "AZIENDA", IdOf(ui->cbAzCHE));
  FiltraChart();
}

void TfrmLavorazione::azDoveChanged() {
  // Must come before the company is read below: when nothing is free this call resets cbAzDove,
  // and the rest then has to work with no company.
  FillCBResourcesFree();
  places_->clearLists();
  places_->clearSums();
  AziPerCuiSiTratta = IdOf(ui->cbAzDove);
  loadRecordImg(ui->imgAzDove, "AZIENDA", AziPerCuiSiTratta);
  const lavo::CompanySchemes schemes =
      AziPerCuiSiTratta > 0 ? lavo::SchemesOf(AziPerCuiSiTratta) : lavo::CompanySchemes{};
  ui->imgBio->setVisible(schemes.bio);
  ui->imgSqnpi->setVisible(schemes.sqnpi);
  ui->cbColtura->clear();
  places_->fillYears(AziPerCuiSiTratta);
  if (AziPerCuiSiTratta > 0) {
    FillIdCombo(ui->cbColtura, lavo::ColtureAziendaSQL(), {{"AZ", AziPerCuiSiTratta}}, {.code = true});
    bool ok = false;
    const int preset = TipoColturaDaSelezionare.trimmed().toInt(&ok);
    // A numeric crop preset hands over to colturaChanged, which fills the plots, the resources and
    // the visibility itself, hence the return.
    if (ok) {
      SelectId(ui->cbColtura, preset);
      colturaChanged();
      return;
    }
    FillAppezzamenti();
  }
  if (!fgPrimoGiro && !ui->lbInfo->text().contains("NON ANCORA")) restoreModeTexts();
  ShowInsertStuff();
  // This company matters to the chart's filter only while its radio button is checked;
  // azCheChanged refilters in either case.
  if (ui->rbAzDove->isChecked()) FiltraChart();
}

// Plots depend on the company and the crop together, so they are refilled here and the free
// resources are looked up again.
void TfrmLavorazione::colturaChanged() {
  TipoColtura = IdOf(ui->cbColtura);
  ui->imgColtura->clear();
  if (TipoColtura > 0) loadImgNAME(ui->imgColtura, {}, QString::number(TipoColtura), "TC");
  FillAppezzamenti();
  FillCBResourcesFree();
  ShowInsertStuff();
}

void TfrmLavorazione::annoChanged() {
  FillAppezzamenti();
  ShowInsertStuff();
}

// The camera case is recognised by the mode and the exact window title together. Rewording that
// title would stop the places from being ticked in advance.
void TfrmLavorazione::FillAppezzamenti() {
  // Opened from the camera, the places it was looking at come ticked.
  const bool fromCamera = frmSTATO == "INSERIMENTO LAVO PROG" &&
                          windowTitle() == "Inserimento Lavorazione PROGRAMMATA da Controllo Visivo";
  places_->fill(fromCamera, fromCamera ? IdsOf(LuoghiDaInserire) : QList<int>{});
}

// Does nothing until both companies are chosen. During the first pass of an edit it also returns,
// because loadOperation makes this call itself at the right moment; earlier it could find the
// work's resources unavailable and clear the company.
void TfrmLavorazione::FillCBResourcesFree() {
  const int che = IdOf(ui->cbAzCHE);
  if (che <= 0 || IdOf(ui->cbAzDove) <= 0) return;
  if (fgPrimoGiro && !LavorazioneModeOf(frmSTATO).insert) return;
  const QDate da = ui->dtpDaData->date(), a = ui->dtpAData->date();
  const LavoResources::Free n = res_->fillFree(QString::number(che), da, a, workTable(), fgVisualizzaAtr,
                                               tipoAttrezzatura, fgVisualizzaTrattrice, LavManOMec, ownGroup());
  // For a moment these hold how many resources are free, not how many are chosen. Each handler
  // that calls this goes on to ShowInsertStuff, which replaces them with the chosen counts.
  nOp = n.nOp;
  nAtr = n.nAtr;
  nTr = n.nTr;
  // While an operation is loaded its own resources look booked: they are added after.
  if (!loading_ && (nOp == 0 || (fgVisualizzaAtr && nAtr == 0) || (fgVisualizzaTrattrice && nTr == 0))) {
    plat::ShowMessage(RisorseNonDisponibili(da, nOp, fgVisualizzaAtr, nAtr, fgVisualizzaTrattrice, nTr,
                                            PeriodoCampi(plat::ControlCaption(ui->dtpDaData), da,
                                                         plat::ControlCaption(ui->dtpAData), a)));
    // With a needed kind lacking, the entry steps back to choosing the company where the work is
    // done, and its plots and crops go with it.
    ui->cbAzDove->setCurrentIndex(0);
    places_->clearLists();
    ui->cbColtura->clear();
  }
}

void TfrmLavorazione::atrChosen() {
  res_->tractorsFollowOperators();
  const QList<int> ids = res_->ids(kAtr);
  // The comparison of capacities makes sense only for a type that uses a product and for at least
  // two implements.
  if (!richProdotto || ids.size() < 2) return;
  QList<double> caps;
  for (int id : ids) caps << lavo::CapacitaLt(id);
  if (CapacitaDiverse(richProdotto, caps))
    plat::ShowMessage("Le Attrezzature selezionate\r\nHanno CAPACITA' DIVERSE.\r\nSi consiglia di effettuare\r\n"
                      "INSERIMENTI LAVORAZIONE DISTINTI");
}

// The message is shown before the fields are overwritten, because it quotes the dates as the
// person entered them. The corrected period then sets the day count and a new search for free
// resources.
void TfrmLavorazione::datesChanged() {
  const Periodo p = CheckPeriodo(ui->dtpDaData->date(), ui->dtpAData->date(), OperativitaToday());
  if (!p.ok) {
    plat::ShowMessage(PeriodoIncongruente(plat::ControlCaption(ui->dtpDaData), ui->dtpDaData->date(),
                                          plat::ControlCaption(ui->dtpAData), ui->dtpAData->date()));
    ui->dtpDaData->setDate(p.da);
    ui->dtpAData->setDate(p.a);
  }
  ggLavo = p.gg;
  ui->eGG->setText(QString::number(ggLavo));
  if (!ui->lbInfo->text().contains("NON ANCORA")) restoreModeTexts();
  FillCBResourcesFree();
  ShowInsertStuff();
}

void TfrmLavorazione::btInserisciLavorazioneClick() {
  // A day the calendar lacks, typed and not yet left, by its caption.
  if (reg::RejectInvalidEdits(this)) return;
  const QStringList plots = places_->plotItems();
  const std::optional<QString> tutti =
      TuttiApz(int(plots.size()), lavo::PlotCount(IdOf(ui->cbAzDove), IdOf(ui->cbColtura)));
  // An empty result means the ticked and stored plot counts do not fit together. It must be
  // refused here because the value is dereferenced further down.
  if (!tutti) {
    plat::ShowMessage("TUTTI o PARZIALE non CORRETTO ");
    return;
  }
  if (plots.isEmpty()) {
    plat::ShowMessage("NON hai INSERITO quali APPEZZAMENTI vuoi Lavorare");
    return;
  }
  LavoEntry e;
  e.code = ui->eRaggruppamento->text();
  e.aziendaChe = IdOf(ui->cbAzCHE);
  e.aziendaDove = IdOf(ui->cbAzDove);
  e.inserted = QDateTime::currentDateTime().date();
  e.from = ui->dtpDaData->date();
  // The entry stores the first day and the number of days, not the last day; loadOperation derives
  // the last day back from them.
  e.gg = ggLavo;
  e.tipoColtura = IdOf(ui->cbColtura);
  e.tipoLavo = TipoLavID;
  e.operatori = res_->ids(kOp);
  // A kind the type does not need is written as an empty list, whatever its picker still holds.
  e.attrezzature = fgVisualizzaAtr ? res_->ids(kAtr) : QList<int>{};
  e.trattrici = fgVisualizzaTrattrice ? res_->ids(kTr) : QList<int>{};
  e.luoghi = places_->luoghi();
  e.poderi = places_->poderi();
  e.appezzamenti = IdsOfItems(plots);
  e.tuttiApz = *tutti;
  e.note = ui->eNote->text();
  e.superficie = places_->area();
  e.lunghezzaFilari = places_->rowLength();
  QVariantMap cols = LavoColumns(e);
  const LavoLand now = land();
  // Columns taken out of the map are not written, so their stored values survive. This applies
  // only to an operation that was read, and depends on how the land chosen now compares with the
  // land at opening.
  if (!letti_.isEmpty() && opened_)
    for (const QString& c : KeptWorkColumns(*opened_, now, letti_.front())) cols.remove(c);
  // A separate copy, so that e.code remains the code shown to the person and both can be passed to
  // TellTaken after the save.
  QString code = e.code;
  bool updated = false;
  try {
    updated = lavo::SaveWorkGroup(fgLavo, code, cols, letti_);
  } catch (const plat::RowChanged& ex) {
    // Both failures return before letti_ and opened_ are cleared, so another attempt is still
    // compared with the rows read earlier.
    plat::ShowMessage(ex.text());
    return;
  } catch (const std::exception& ex) {
    // A failed write is reported alone: no success text, the code stays.
    plat::ShowMessage("Errore nell'Inserimento Lavorazioni:\r\n" + QString::fromUtf8(ex.what()) +
                      "\r\nAppezzamento: " + plots.first().section('-', 1));
    return;
  }
  // A further save compares with what this one wrote; a new operation has none.
  letti_.clear();
  opened_.reset();
  places_->keepStored({}, -1, 0);
  if (updated) {
    // Reads the rows back so that the next save from this window is compared with the values just
    // written and not with those from the opening.
    Guard([&] { letti_ = lavo::StoredWorkGroup(fgLavo, code); });
    // What is stored now is what a further save keeps.
    places_->keepStored(now.plots, e.superficie, e.lunghezzaFilari);
    opened_ = now;
    ui->lbInfo->setText("MODIFICHE APPLICATE");
    plat::ShowMessage("MODIFICATA la Lavorazione  " + code + "\r\nInserimento Concluso");
    return;
  }
  codes::TellTaken(e.code, code);
  plat::ShowMessage("INSERITA la Lavorazione  " + code + "\r\nInserimento Concluso");
  ui->btInserisciLavorazione->setEnabled(false);
  ui->lbInfo->setText("LAVORAZIONE INSERITA");
  // The window stays ready for another entry, so the code moves on from the one just written.
  ui->eRaggruppamento->setText(NextGroupCode(code));
  // Clearing the executing company makes ShowInsertStuff hide and empty the operator and equipment
  // pickers. The type and the dates stay for the next entry.
  ui->cbAzCHE->setCurrentIndex(0);
  ShowInsertStuff();
}

// Asks for each of seven days separately, the first day included: from 10 May it covers up to 16
// May. No combo or list is passed, so the choices on screen are untouched. The company the work is
// done for is not needed.
void TfrmLavorazione::btRisorse7ggClick() {
  const int che = IdOf(ui->cbAzCHE);
  if (TipoLavID <= 0 || che <= 0) return;
  const QDate first = ui->dtpDaData->date();
  const QString az = QString::number(che);
  QList<FreeOnDay> days;
  for (int d = 0; d < 7; ++d) {
    FreeOnDay f;
    f.day = first.addDays(d);
    f.nOp = FillFreeResources(FreeKind::Operators, az, {}, {}, f.day, f.day, nullptr, nullptr, false, workTable(),
                              f.op, ownGroup());
    if (fgVisualizzaAtr)
      f.nAtr = FillFreeResources(FreeKind::Implements, az, tipoAttrezzatura, LavManOMec, f.day, f.day, nullptr,
                                 nullptr, false, workTable(), f.atr, ownGroup());
    if (fgVisualizzaTrattrice)
      f.nTr = FillFreeResources(FreeKind::Tractors, az, {}, LavManOMec, f.day, f.day, nullptr, nullptr, false,
                                workTable(), f.tr, ownGroup());
    days << f;
  }
  plat::ShowMessage(RisorseSettimana(first, tipoLavoName, ui->cbAzCHE->currentText().section('-', 1),
                                     fgVisualizzaAtr, fgVisualizzaTrattrice, days));
}

void TfrmLavorazione::FiltraChart() { chart_->filter(); }

// The order matters. The type comes first because changing it clears the executing company and the
// resources; the crop follows azDoveChanged, which refills its combo; and the resources come after
// the free ones are listed. False means no such group was found.
bool TfrmLavorazione::loadOperation() {
  const std::optional<lavo::WorkGroup> g = lavo::LoadWorkGroup(fgLavo, ui->eRaggruppamento->text().trimmed());
  if (!g) {
    plat::ShowMessage("Raggruppamento NULLO");
    return false;
  }
  // Set before the search for free resources, because ownGroup returns the code only once rows
  // have been read. Otherwise the work's own rows would book its resources against it.
  letti_ = g->read;
  SelectId(ui->cbTipoLavo, g->tipoLavo);
  tipoLavoChanged();
  ui->dtpDaData->setDate(g->from);
  // Both ends count: 10 May with 3 days ends on 12 May.
  ui->dtpAData->setDate(g->from.addDays(g->gg - 1));
  ggLavo = g->gg;
  ui->eGG->setText(QString::number(g->gg));
  SelectId(ui->cbAzCHE, g->aziendaChe);
  SelectId(ui->cbAzDove, g->aziendaDove);
  azDoveChanged();
  SelectId(ui->cbColtura, g->tipoColtura);
  // Set directly since colturaChanged is not called here; the stored plots are loaded further
  // down.
  TipoColtura = g->tipoColtura;
  // The resources of this operation are offered with the free ones.
  fgPrimoGiro = false;
  // The first-pass flag is down for this one call, or the search would return at once. loading_
  // meanwhile holds back the warning that would also clear the company and the crop.
  loading_ = true;
  FillCBResourcesFree();
  loading_ = false;
  fgPrimoGiro = true;
  // Chosen after the fill, which replaces the items. Resources that are not offered as free are
  // added, so the stored choice appears complete.
  res_->choose(kOp, IdsOf(g->operatori));
  res_->choose(kAtr, IdsOf(g->attrezzature));
  res_->choose(kTr, IdsOf(g->trattrici));
  places_->keepStored(IdsOf(g->appezzamenti), g->superficie, g->lunghezzaFilari);
  places_->load(g->aziendaDove, g->tipoColtura, IdsOf(g->luoghi), IdsOf(g->poderi), IdsOf(g->appezzamenti));
  // Taken once the plots are loaded, as this is the state the save compares with to decide which
  // stored columns to keep.
  opened_ = land();
  if (!g->note.isEmpty()) ui->eNote->setText(g->note);
  return true;
}

// The company, the crop and the ticked plots: the choices that decide whether the stored land
// columns still hold.
LavoLand TfrmLavorazione::land() const {
  return {IdOf(ui->cbAzDove), IdOf(ui->cbColtura), IdsOfItems(places_->plotItems())};
}

// True lets the window close. A question arises only for a new, complete entry whose code has no
// rows yet, since products or hours may already be recorded under that code. Edits and incomplete
// entries close without asking.
bool TfrmLavorazione::CanClose() {
  const LavorazioneMode m = LavorazioneModeOf(frmSTATO);
  if (!m.insert || !ui->btInserisciLavorazione->isEnabled()) return true;
  const QString code = ui->eRaggruppamento->text();
  // Rows under the code mean the work itself has been saved, so its connected records belong to it
  // and must stay.
  if (lavo::GroupRowCount(writeTable(), code) > 0) return true;
  // What is recorded under the code as the person is asked: a row another
  // user changes or adds meanwhile makes the deletion refuse, and stays.
  WorkRowsRead done;
  QList<QVariantMap> products;
  // If the records cannot be read the window stays open, because a deletion could not be checked
  // against them.
  if (!Guard([&] {
        if (fgLavo)
          done = ReadLavorazioneAndConnected(code);
        else
          products = lavo::ReadPlannedProducts(code);
      }))
    return false;
  const int r = plat::MessageDlg(
      "Sei SICURO di voler cancellare\r\nTUTTE GLI ARCHIVI DI QUESTA LAVORAZIONE?\r\n- Ore dipendenti\r\n"
      "- Quantità pFrodotti\r\n- Raccolta",
      plat::MsgType::Confirmation, plat::mbYesNo);
  // Any answer other than yes keeps both the window and the records.
  if (r != plat::mbYes) return false;
  // A refusal has told why; the entry is abandoned all the same.
  if (fgLavo)
    deleteLavorazioneAndConnected(code, done);
  else
    Guard([&] { lavo::DeletePlannedProducts(code, products); });
  return true;
}

// btChiudi and the Esc key both arrive here, so neither can bypass the question.
void TfrmLavorazione::reject() {
  if (CanClose()) QDialog::reject();
}
