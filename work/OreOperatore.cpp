/*
 * Runs a dialog that enters, corrects and deletes hours rows, with a grid of a period's rows
 * beside an editing panel. Choices in the combos and tick lists are kept as id texts, which InsMod
 * gathers with the typed fields into one entry for ore::SaveHours. FiltraGrid goes the other way:
 * it reads or re-filters the rows, and AggiornaDatiDaGrid then loads the current row into the
 * panel. Two flags keep these paths apart: filling_ silences the filter and row handlers while
 * code sets widgets, listing_ silences the row handler while the list itself changes. Prepare must
 * have run before the filter handlers do anything.
 */
#include "OreOperatore.h"

#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QHash>
#include <QLocale>
#include <QTableView>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "CFP.h"
#include "DbEdits.h"
#include "RegistryEdit.h"
#include "Widgets.h"
#include "Options.h"
#include "CFPText.h"
#include "DBData.h"
#include "HoursList.h"
#include "LandLists.h"
#include "LegibleItems.h"
#include "Messages.h"
#include "Guard.h"
#include "OreData.h"
#include "RowCheck.h"
#include "OreRules.h"
#include "HoursPieces.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "ui_OreOperatore.h"

using plat::DbQuery;

namespace {

using ore::HoursListModel;
using ore::HoursRow;
// How many persons a day's hours may stand for.
plat::ColumnSpec PersonsSpec() {
  // The range 1 to 20 is repeated in the constructor's step lambda, which clamps the spin buttons'
  // result; change both together.
  plat::ColumnSpec s;
  s.kind = plat::ColumnSpec::Integer;
  s.minUnits = 1;
  s.maxUnits = 20;
  return s;
}
// The position matters: FiltraGrid takes index 0 as no filter on origin, and from the other items
// takes the first word as the code. A new item must therefore begin with its code and a space.
const QStringList kOrigins = {" Tutti", " UF  Da Ufficio", " UX  Corretta da Uff.", " AP  Da APP",
                              " MA  Manuale da APP", " XXX  Mancante"};

// The id is read back from the item's own text, the part before the first '-': an item "0012-Nord"
// gives 12. Text with no number there gives 0.
QList<int> CheckedIds(const plat::CheckListBox* clb) {
  QList<int> ids;
  for (int i = 0; i < clb->count(); ++i)
    if (clb->Checked(i)) ids << clb->itemText(i).section('-', 0, 0).trimmed().toInt();
  return ids;
}

// Plain numbers, "7,12", for the list fillers; not the four-digit form of ore::IdsText.
QString IdList(const QList<int>& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return s.join(',');
}

// Sets each item one way or the other, so ticks not named in ids are removed and an empty text
// unticks the whole list. Ids are compared as numbers, so "0007" finds item 7; an id with no item
// in the list is skipped.
void CheckFromIds(plat::CheckListBox* clb, const QString& ids) {
  QList<int> want;
  for (const QString& s : ids.split(',', Qt::SkipEmptyParts)) want << s.trimmed().toInt();
  for (int i = 0; i < clb->count(); ++i)
    clb->setChecked(i, want.contains(clb->itemText(i).section('-', 0, 0).trimmed().toInt()));
}

QString TimeText(const QTime& t) { return t.isValid() ? t.toString("hh:mm") : QString(); }

// HoursRow::kNull stands for a null column; it must not reach a combo or an id text as if it were
// a real id.
QVariant IdOrNull(int v) { return v == HoursRow::kNull ? QVariant() : QVariant(v); }
QString IdText(int v) { return v == HoursRow::kNull ? QString() : QString::number(v); }

// A null id, or one the combo doesn't list, leaves no item selected (index -1), which is not the
// same as the empty item at index 0.
void SelectData(QComboBox* cb, const QVariant& id) {
  cb->setCurrentIndex(id.isNull() ? -1 : cb->findData(id.toInt()));
}

const QString kReading = QStringLiteral("in lettura…");

// The filter is captured by value, so the test stays valid after the caller's filter is gone. Rows
// with listed false are kept out of the grid here but stay in the model, where the totals still
// find them.
std::function<bool(const HoursRow&)> ListedBy(const ore::HoursFilter& f) {
  return [f](const HoursRow& r) { return r.listed && ore::Matches(r, f, true); };
}

}  // namespace

void TfrmOreOperatore::SetListPieces(int firstMs, int nextMs, int leastRows) {
  ore::HoursPieces::SetPieces(firstMs, nextMs, leastRows);
}

bool TfrmOreOperatore::listReading() const { return pieces_->reading(); }

// Builds and wires the window but reads nothing from the database: the lists that depend on
// contractors() are filled by Prepare at the first show.
TfrmOreOperatore::TfrmOreOperatore(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmOreOperatore) {
  ui->setupUi(this);
  setObjectName("frmOreOperatore");
  // Nothing shows this field again: it carries the group code from the row loaded by
  // AggiornaDatiDaGrid to the entry saved by InsMod.
  ui->eRaggruppa->setVisible(false);
  list_ = new HoursListModel(this);
  ui->dbg->setModel(list_);
  pieces_ = new ore::HoursPieces(
      ui->dbg,
      [this](std::vector<HoursRow> more) {
        // Rows arriving later may move the current row, and that must not reload the panel under
        // the person's hands. They are tested against shownFor_, the filter on show now, which can
        // be narrower than the one being read.
        QScopedValueRollback<bool> listing(listing_, true);
        list_->appendRows(std::move(more), ListedBy(shownFor_));
      },
      [this](bool whole) { listEnded(whole); });
  ui->dbg->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui->dbg->setSelectionMode(QAbstractItemView::SingleSelection);
  plat::MakeLegible(ui->dbg);
  ui->dbg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui->dbg->setColumnHidden(HoursListModel::cIn3, true);
  ui->dbg->setColumnHidden(HoursListModel::cOut3, true);
  ui->dbg->setColumnHidden(HoursListModel::cCheck, true);
  ui->dbg->horizontalHeader()->setSectionsClickable(true);
  KeepGridColumnsFitted(ui->dbg);
  for (int m = 1; m <= 12; ++m) ui->cbMese->addItem(QStringLiteral("%1").arg(m, 2, 10, QChar('0')));
  ui->cbTipoOre->addItems({"Tutte", "LAV", "FER", "CAS", "MAL"});
  ui->cbOrigine->addItems(kOrigins);
  // Covers the children that exist at this point; a widget created later would have to install the
  // filter itself.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  // Tab and Enter go from time to time: the computed hours and the rates are
  // read, not typed (a click still selects them for copying).
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e->isReadOnly()) e->setFocusPolicy(Qt::ClickFocus);

  // activated comes from the person's choice only, not from setCurrentIndex. AggiornaDatiDaGrid
  // can therefore set the combos without running these handlers, and calls ChooseAziendaDove
  // itself where it needs its effect.
  connect(ui->cbOperatore, &QComboBox::activated, this, [this] { ChooseOperatore(); });
  connect(ui->cbTipoLavo, &QComboBox::activated, this, [this] { ChooseTipoLavo(); });
  connect(ui->cbAziendaDove, &QComboBox::activated, this, [this] { ChooseAziendaDove(); });
  connect(ui->clbLuoghi, &plat::CheckListBox::clickCheck, this, [this](int i) { PlaceTicked(i); });
  connect(ui->clbPoderi, &plat::CheckListBox::clickCheck, this, [this] { FillPlots(); });
  auto tickAll = [](plat::CheckListBox* clb, bool on) {
    for (int i = 0; i < clb->count(); ++i) clb->setChecked(i, on);
  };
  // The plots depend on the ticked estates, so they are refilled once after the whole loop.
  connect(ui->btPoderiT, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbPoderi, true); FillPlots(); });
  connect(ui->btPoderiN, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbPoderi, false); FillPlots(); });
  connect(ui->btAppezzaT, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbAppezza, true); });
  connect(ui->btAppezzaN, &QPushButton::clicked, this, [=, this] { tickAll(ui->clbAppezza, false); });
  connect(ui->btInserisci, &QPushButton::clicked, this, [this] { InsMod("Inserisci"); });
  connect(ui->btModifica, &QPushButton::clicked, this, [this] {
    if (plat::MessageDlg("Vuoi MODIFICARE il record selezionato", plat::MsgType::Confirmation, plat::mbYesNo) ==
        plat::mbYes)
      InsMod("Modifica");
  });
  connect(ui->btCancella, &QPushButton::clicked, this, [this] { Cancella(); });
  connect(ui->btClear, &QPushButton::clicked, this, [this] { Clear(); });
  connect(ui->btVediStandard, &QPushButton::clicked, this, [this] { ShowStandard(!ui->eINMattSTD->isVisible()); });
  connect(ui->btCopiaStd, &QPushButton::clicked, this, [this] { CopiaOreStandard(); });
  connect(ui->btGiornoMeno, &QPushButton::clicked, this, [this] { MoveDay(-1); });
  connect(ui->btGiornoPiu, &QPushButton::clicked, this, [this] { MoveDay(1); });
  connect(ui->dtpData, &QDateEdit::dateChanged, this, [this] { DayLabels(); });
  connect(ui->btDettagli, &QPushButton::clicked, this, [this] { SetDettagli(!fgVisualizzaDett); });
  // The persons are typed as they are and read at the save: a crew of 1 to 20.
  plat::LimitToColumn(ui->seNPersone, PersonsSpec());
  // Text that is not a number restarts at 1; otherwise the result is held in range: 20 and a step
  // up stays 20, 1 and a step down stays 1.
  auto step = [this](int by) {
    bool ok = false;
    const int n = ui->seNPersone->text().trimmed().toInt(&ok);
    ui->seNPersone->setText(QString::number(ok ? std::clamp(n + by, 1, 20) : 1));
  };
  connect(ui->sbNPersone, &plat::SpinButton::upClick, this, [step] { step(1); });
  connect(ui->sbNPersone, &plat::SpinButton::downClick, this, [step] { step(-1); });
  connect(ui->seMinori, &QSpinBox::valueChanged, this, [this] { Paint(); });
  connect(ui->seMaggiori, &QSpinBox::valueChanged, this, [this] { Paint(); });
  // The date fields and cbTutti signal changes made by code as well. Without this test, Prepare,
  // SetMonth and ChooseOperatore would each start filterings halfway through setting their
  // widgets.
  auto refilter = [this] {
    if (filling_ || !prepared_) return;
    FiltraGrid(false);
    AggiornaDatiDaGrid();
  };
  connect(ui->dtpDa, &QDateEdit::dateChanged, this, refilter);
  connect(ui->dtpA, &QDateEdit::dateChanged, this, refilter);
  connect(ui->cbTutti, &QCheckBox::toggled, this, refilter);
  connect(ui->cbOrigine, &QComboBox::activated, this, refilter);
  connect(ui->cbTipoOre, &QComboBox::activated, this, [=, this] {
    ui->lbOreMeseAll->setText(ore::HourKindTotalCaption(ui->cbTipoOre->currentText()));
    refilter();
  });
  connect(ui->cbMese, &QComboBox::activated, this, [this](int i) { SetMonth(i + 1); });
  // Keys, clicks and any other move of the current row load that row: MODIFICA acts on the row shown.
  connect(ui->dbg->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            // A move to another column of the same row is ignored, so what was typed in the panel
            // is not lost by it.
            if (!filling_ && !listing_ && now.isValid() && now.row() != before.row()) AggiornaDatiDaGrid();
          });
  // A click on the row that is already current changes no row, so it is handled apart: it loads
  // the row again and drops what was typed over it.
  connect(ui->dbg, &QTableView::clicked, this, [this] { AggiornaDatiDaGrid(); });
  connect(ui->dbg, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { CorreggiOra(i.row(), i.column()); });
  connect(ui->dbg->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
}

TfrmOreOperatore::~TfrmOreOperatore() = default;

QString TfrmOreOperatore::raggruppa() const { return ui->eRaggruppa->text(); }
void TfrmOreOperatore::setRaggruppa(const QString& code) { ui->eRaggruppa->setText(code); }

// Prepare runs at the first show only, so contractors() must have its final value before the
// window is shown; captions and lists are not redone later.
void TfrmOreOperatore::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!prepared_) Prepare();
}

// An option stored empty counts as not set and gives way to its default.
QString TfrmOreOperatore::loadStd(int i) const {
  const QString v = ReadOption(ore::kStdOptions[i]).toString();
  return v.isEmpty() ? OptionDefault(ore::kStdOptions[i]).toString() : v;
}

// Sets up the combos, captions, period and standard times for the kind of person. It loads no
// hours rows: the list is filled at the first choice of a person or a filter.
void TfrmOreOperatore::Prepare() {
  filling_ = true;
  const bool terz = contractors();
  // The empty item stands for no record: its data is null, not an id.
  const IdComboItems items{.blankData = QVariant()};
  FillIdCombo(ui->cbTipoLavo, ore::TipiLavoOreSQL(terz), {}, items);
  FillIdCombo(ui->cbOperatore, ore::OperatoriOreSQL(terz), {}, items);
  FillIdCombo(ui->cbAziendaDove, ore::AziendeDoveSQL(), {}, items);
  ui->lbOperatore->setText(terz ? "AZIENDA TERZISTA" : "OPERATORE");
  ui->lbCostoH->setText(terz ? "Prz Ha" : "Costo h");
  ui->lbRetriH->setText(terz ? "Prz Ora" : "Retri h");
  ui->cbTutti->setText(terz ? "Tutti i Terzisti" : "Tutti gli Operatori");
  list_->setContractors(terz);
  ui->lbDipendente->setVisible(!terz);
  ui->cbTipoOre->setVisible(!terz);
  const QDate today = QDate::currentDate();
  ui->dtpData->setDate(today);
  // The period starts as the whole current month: on 10 February 2024 it runs from the 1st to the
  // 29th.
  ui->dtpDa->setDate(QDate(today.year(), today.month(), 1));
  ui->dtpA->setDate(QDate(today.year(), today.month(), today.daysInMonth()));
  ui->cbMese->setCurrentIndex(today.month() - 1);
  // std_ holds two groups of three: in, out and hours of the first half at 0 to 2, of the second
  // half at 3 to 5. It must be loaded before ShowStandard, which copies it to the fields.
  for (int i = 0; i < 6; ++i) std_[i] = loadStd(i);
  ShowStandard(false);
  ui->clbLuoghi->clear();
  ui->clbPoderi->clear();
  ui->clbAppezza->clear();
  SetDettagli(false);
  DayLabels();
  filling_ = false;
  prepared_ = true;
}

// Takes the chosen person into the panel and narrows the list to that person, or widens it to
// everyone for the empty item. The panel is not reloaded from the grid afterwards, since the first
// listed row would replace what has just been chosen.
void TfrmOreOperatore::ChooseOperatore() {
  const QVariant id = ui->cbOperatore->currentData();
  operatoreID = id.isNull() ? QString() : id.toString();
  // Ticking cbTutti below would filter the list at once; with filling_ on, the single FiltraGrid
  // at the end does it with all the fields set.
  filling_ = true;
  if (operatoreID.isEmpty()) {
    ui->cbTutti->setChecked(true);
    ui->cbAziendaDove->setCurrentIndex(0);
    if (!contractors()) {
      ui->eCostoH->clear();
      ui->eRetriH->clear();
    }
    aziendaCheEsegueID.clear();
    ui->eAzCheEsegue->clear();
    ui->clbLuoghi->clear();
    ui->clbPoderi->clear();
    ui->clbAppezza->clear();
  } else if (!contractors()) {
    ui->cbTutti->setChecked(false);
    if (const auto c = ore::CostoOperatore(operatoreID.toInt())) {
      // A cost that is not recorded leaves the field empty, which is different from a cost of
      // zero.
      ui->eCostoH->setText(c->costoOra ? ftos(*c->costoOra) : QString());
      ui->eRetriH->setText(c->retribuzioneOra ? ftos(*c->retribuzioneOra) : QString());
      aziendaCheEsegueID = c->azienda;
      ui->eAzCheEsegue->setText(c->nomeAzienda);
    }
  } else {
    ui->cbTutti->setChecked(false);
    // A contractor firm is both the person and the farm that does the work, so one id serves for
    // both. The price fields are left alone because they follow the work type.
    aziendaCheEsegueID = operatoreID;
    ui->eAzCheEsegue->setText(ui->cbOperatore->currentText());
  }
  filling_ = false;
  calcola();
  FiltraGrid(false);
}

// For contractors the prices belong to the work type, so they are reloaded here. An employee's
// rates belong to the person and don't change with the work.
void TfrmOreOperatore::ChooseTipoLavo() {
  const QVariant id = ui->cbTipoLavo->currentData();
  tipoLavoID = id.isNull() ? QString() : id.toString();
  if (contractors()) {
    // Emptied first, so that a work type with no record doesn't keep the prices of the previous
    // one.
    ui->eCostoH->clear();
    ui->eRetriH->clear();
    if (!tipoLavoID.isEmpty()) {
      if (const auto p = ore::PrezziTipoLavo(tipoLavoID.toInt())) {
        ui->eCostoH->setText(QLocale(QLocale::Italian).toString(p->prezzoHa));
        ui->eRetriH->setText(QLocale(QLocale::Italian).toString(p->prezzoOra));
      }
    }
    calcola();
  }
}

// First step of the chain company, places, estates, plots: a new company makes the three lists
// below it meaningless, so all are emptied and only the places are filled. It reads the combo, so
// callers must select the company first.
void TfrmOreOperatore::ChooseAziendaDove() {
  const QVariant id = ui->cbAziendaDove->currentData();
  aziendaDoveID = id.isNull() ? QString() : id.toString();
  ui->clbPoderi->clear();
  ui->clbAppezza->clear();
  ui->clbLuoghi->clear();
  if (!aziendaDoveID.isEmpty()) FillListBoxItems(ui->clbLuoghi, "LUOGO", aziendaDoveID, QString(), "NO CHECK", QString());
}

void TfrmOreOperatore::PlaceTicked(int index) {
  // One place only.
  if (index >= 0 && ui->clbLuoghi->Checked(index))
    for (int i = 0; i < ui->clbLuoghi->count(); ++i)
      if (i != index) ui->clbLuoghi->setChecked(i, false);
  // Unticking a place gets here too: with none left ticked, the estates and plots stay empty.
  ui->clbAppezza->clear();
  ui->clbPoderi->clear();
  const QList<int> places = CheckedIds(ui->clbLuoghi);
  if (places.isEmpty()) return;
  FillListBoxItems(ui->clbPoderi, "PODERE", aziendaDoveID, IdList(places), QString(), QString());
  FillPlots();
}

// Rebuilds the plots from the estates ticked now. Ticks on plots are not carried over, so a caller
// that wants them must set them after this.
void TfrmOreOperatore::FillPlots() {
  ui->clbAppezza->clear();
  const QList<int> estates = CheckedIds(ui->clbPoderi);
  if (estates.isEmpty()) return;
  FillListBoxItems(ui->clbAppezza, "APPEZZAMENTO", aziendaDoveID, IdList(estates), QString(), QString());
}

// Works from the two hours fields, not from the times, so whoever changes a time must refresh eOre
// or eOre2 before calling this. A day the total rejects shows the kDayTooLong message in place of
// the values.
void TfrmOreOperatore::calcola() {
  const ore::DayTotal d = ore::DayTotalOf(ui->eOre->text(), ui->eOre2->text());
  ui->eOreTotGG->setText(d.text);
  ui->lbValori->setText(d.ok ? ore::DayValuesLine(!contractors(), ui->eCostoH->text(), ui->eRetriH->text(), d.minutes)
                             : QString(ore::kDayTooLong));
}

void TfrmOreOperatore::DayLabels() {
  const QLocale it(QLocale::Italian);
  const QDate d = ui->dtpData->date();
  ui->lbGiorno->setText(it.dayName(d.dayOfWeek()).toUpper());
  ui->lbMeseAnno->setText(it.monthName(d.month()).toUpper() + "  " + QString::number(d.year()));
}

void TfrmOreOperatore::MoveDay(int days) { ui->dtpData->setDate(ui->dtpData->date().addDays(days)); }

// The month is taken in today's year, whatever year the period showed before.
void TfrmOreOperatore::SetMonth(int month) {
  const int y = QDate::currentDate().year();
  // Each date change would filter by itself, the first with a period mixing old and new ends;
  // filling_ leaves one filtering for both.
  filling_ = true;
  ui->dtpDa->setDate(QDate(y, month, 1));
  ui->dtpA->setDate(QDate(y, month, QDate(y, month, 1).daysInMonth()));
  filling_ = false;
  FiltraGrid(false);
  AggiornaDatiDaGrid();
}

// Person, work, places, rates and day stay, so that the next entry needs only its times.
void TfrmOreOperatore::Clear() {
  for (QLineEdit* e : {ui->eIN, ui->eOUT, ui->eOre, ui->eIN2, ui->eOUT2, ui->eOre2, ui->eOreTotGG}) e->clear();
  ui->lbValori->clear();
}

// Fills the times from std_, and only once person, work type, company and at least one plot are
// chosen; until then it tells what is missing and changes nothing.
void TfrmOreOperatore::CopiaOreStandard() {
  const QString missing = ore::StandardMissing(!operatoreID.isEmpty(), !tipoLavoID.isEmpty(), !aziendaDoveID.isEmpty(),
                                               ui->clbAppezza->checkedCount() > 0);
  if (!missing.isEmpty()) {
    plat::ShowMessage(missing);
    return;
  }
  ui->eIN->setText(std_[0]);
  ui->eOUT->setText(std_[1]);
  ui->eOre->setText(std_[2]);
  ui->eIN2->setText(std_[3]);
  ui->eOUT2->setText(std_[4]);
  ui->eOre2->setText(std_[5]);
  calcola();
}

// Saves the panel as a new row, or over the current one when action is "Modifica". The id decides:
// SaveHours inserts for 0, so a modify with no current row must stop here or it would add a row.
void TfrmOreOperatore::InsMod(const QString& action) {
  const bool modify = action == "Modifica";
  const int id = modify ? currentId() : 0;
  if (modify && !id) return;
  if (reg::RejectInvalidEdits(this)) return;
  // An empty number would be read below as 0 persons, so it is told as missing information before
  // the entry is built.
  if (ui->seNPersone->text().trimmed().isEmpty()) {
    reg::ShowMissingInfo("- " + ui->lbPersone->text() + "\r\n");
    return;
  }
  ore::HoursEntry e;
  e.contractors = contractors();
  // An id text left empty converts to 0, which is how an unchosen person, work type or farm
  // reaches SaveHours.
  e.chi = operatoreID.toInt();
  e.tipoLavo = tipoLavoID.toInt();
  e.aziendaCheEsegue = aziendaCheEsegueID.toInt();
  e.aziendaDove = aziendaDoveID.toInt();
  e.day = ui->dtpData->date();
  e.in = ui->eIN->text();
  e.out = ui->eOUT->text();
  e.in2 = ui->eIN2->text();
  e.out2 = ui->eOUT2->text();
  e.persons = ui->seNPersone->text().trimmed().toInt();
  e.rate1 = ui->eCostoH->text();
  e.rate2 = ui->eRetriH->text();
  e.raggruppa = ui->eRaggruppa->text();
  e.luoghi = CheckedIds(ui->clbLuoghi);
  e.poderi = CheckedIds(ui->clbPoderi);
  e.appezzamenti = CheckedIds(ui->clbAppezza);
  // The row as listed: a row another user saved since is not overwritten.
  const HoursRow* listed = modify ? rowAt(ui->dbg->currentIndex().row()) : nullptr;
  // The values are copied out now because listed points into the list's own rows, which FiltraGrid
  // may replace; listed must not be used after that.
  const QVariantMap read = listed ? ore::ShownColumns(*listed, contractors()) : QVariantMap();
  QString msg;
  try {
    msg = ore::SaveHours(e, id, listed ? &read : nullptr);
  } catch (const plat::RowChanged& refused) {
    // The list and the panel show the row as it is now, to change again.
    FiltraGrid();
    // Selecting the row would load it through the row handler, so that is held off and the panel
    // is loaded once below. If the row is gone, the panel takes the one now current.
    listing_ = true;
    if (const int r = list_->rowOfId(id); r >= 0) ui->dbg->selectRow(r);
    listing_ = false;
    AggiornaDatiDaGrid();
    plat::ShowMessage(refused.text());
    return;
  }
  // Nothing was written, so the panel is left as typed for correcting.
  if (!msg.isEmpty()) {
    plat::ShowMessage(msg);
    return;
  }
  // The panel is not reloaded from the list after this, so the emptied times and the next day
  // remain ready for the next entry.
  if (ui->cbAutoClear->isChecked()) Clear();
  if (ui->cbAutoInc->isChecked()) MoveDay(1);
  FiltraGrid();
  listing_ = true;
  // After a modify the same record stays current, wherever the order puts it.
  if (modify) {
    int r = list_->rowOfId(id);
    // The row may lie in a part not yet read. Reading the rest makes the person wait, so it is
    // done only when the first search fails. A row the filter no longer admits is still not found,
    // and the selection then stays as it was.
    if (r < 0 && pieces_->reading()) {
      pieces_->finish();
      r = list_->rowOfId(id);
    }
    if (r >= 0) ui->dbg->selectRow(r);
  }
  listing_ = false;
  ui->eIN->setFocus();
  DayLabels();
}

// 0 means no current row; InsMod and Cancella both stop on it.
int TfrmOreOperatore::currentId() const {
  const HoursRow* m = rowAt(ui->dbg->currentIndex().row());
  return m ? m->id : 0;
}

// The pointer is into the list's own rows: use it, or copy the row, before anything refills the
// list.
const HoursRow* TfrmOreOperatore::rowAt(int viewRow) const { return list_->rowAt(viewRow); }

void TfrmOreOperatore::SortBy(int col) {
  if (col < 0 || col >= list_->columnCount()) return;
  // An order of every row: the rest is read first.
  pieces_->finish();
  // Computed before sortCol_ changes: a new column starts ascending, and further clicks on it give
  // descending, then ascending again.
  sortDesc_ = col == sortCol_ && !sortDesc_;
  sortCol_ = col;
  const Qt::SortOrder order = sortDesc_ ? Qt::DescendingOrder : Qt::AscendingOrder;
  ui->dbg->horizontalHeader()->setSortIndicatorShown(true);
  ui->dbg->horizontalHeader()->setSortIndicator(col, order);
  // Sorting moves the current row to another position, which the row handler would take for a
  // choice of the person.
  listing_ = true;
  list_->sort(col, order);
  listing_ = false;
}

// Builds the filter from the widgets, reads only if the rows held or being read don't cover it,
// then shows the matching rows and their totals. With May held for everyone, choosing one operator
// just changes what is shown. The panel is left alone; callers that want it to follow call
// AggiornaDatiDaGrid.
void TfrmOreOperatore::FiltraGrid(bool readAgain) {
  const bool terz = contractors();
  ore::HoursFilter f;
  f.contractors = terz;
  // A ticked cbTutti wins over a chosen person, who stays chosen in the panel while everyone's
  // rows are listed.
  f.chi = !ui->cbTutti->isChecked() && !operatoreID.isEmpty() ? operatoreID.toInt() : 0;
  f.from = ui->dtpDa->date();
  f.to = ui->dtpA->date();
  f.kind = terz ? QString() : ui->cbTipoOre->currentText();
  const int origin = ui->cbOrigine->currentIndex();
  // " UF  Da Ufficio" is trimmed and cut at the first space, giving "UF".
  if (origin > 0) f.origin = kOrigins[origin].trimmed().section(' ', 0, 0);
  // Refilling moves the current row by itself; the panel is reloaded only where asked.
  QScopedValueRollback<bool> listing(listing_, true);
  // The same place in the list stays current, as after a deletion the next row.
  const QModelIndex was = ui->dbg->currentIndex();
  // Rows and totals from one read, with the rows of no listed person that
  // the totals count; a narrower filter needs no read.
  const bool beingRead = !readAgain && pieces_->reading() && ore::Holds(pieces_->filter(), f);
  if (!beingRead && (readAgain || !held_ || !ore::Holds(*held_, f))) {
    // The rest is read between the window's events, outside a transaction
    // only (its end would end the read) and in the list's own order only
    // (a chosen one would sort again at every piece).
    const bool inTransaction = MDBData->FDTransaction.Active();
    std::vector<ore::HoursRow> rows;
    const ore::HoursFilter read = ore::ReadFilter(f);
    const bool whole = pieces_->start(read, !inTransaction && sortCol_ < 0, !inTransaction, rows);
    list_->setRows(std::move(rows));
    // Held once read: a read the person stops leaves the rows and what they hold as they were.
    if (whole)
      held_ = read;
    else
      held_.reset();
  }
  // Both callbacks of pieces_ read this: later pieces are tested with it and the final totals are
  // made for it, even when the filter was narrowed during the read.
  shownFor_ = f;
  list_->setShown(ListedBy(f));
  // With five rows and the last one deleted, position 4 becomes min(4, 3) = 3, the new last row.
  if (was.isValid() && list_->rowCount() > 0)
    ui->dbg->setCurrentIndex(list_->index(qMin(was.row(), list_->rowCount() - 1), was.column()));
  // No fit here: the grid's keeper fits once the new rows are in, and each fit measures a thousand rows.
  listing_ = false;
  if (pieces_->reading()) {
    // The totals are of every row: none until the last is in.
    for (QLineEdit* e : {ui->eOreMeseAll, ui->eHaCostoTotMeseAll, ui->eOraRetriTotMeseAll}) {
      e->clear();
      e->setPlaceholderText(kReading);
    }
  } else {
    calcolaTotMese(f);
  }
}

// Ends a read in pieces. Only a complete one may set held_ and show totals; after a stopped one
// the totals stay blank and held_ is not set, so the next filtering reads again.
void TfrmOreOperatore::listEnded(bool whole) {
  for (QLineEdit* e : {ui->eOreMeseAll, ui->eHaCostoTotMeseAll, ui->eOraRetriTotMeseAll}) e->setPlaceholderText({});
  if (!whole) return;
  held_ = pieces_->filter();
  calcolaTotMese(shownFor_);
}

void TfrmOreOperatore::Paint() {
  list_->setMarks(fgVisualizzaDett, ui->seMinori->value(), ui->seMaggiori->value());
}

// Sums over all the rows held, including those the grid leaves out, and applies f itself. It is
// right only when the read is complete, which both callers make sure of.
void TfrmOreOperatore::calcolaTotMese(const ore::HoursFilter& f) {
  const ore::HoursTotals t = ore::TotalsOf(list_->rows(), f);
  ui->eOreMeseAll->setText(ore::TotalHoursText(t.minutes));
  ui->eHaCostoTotMeseAll->setText(ftos(t.first));
  ui->eOraRetriTotMeseAll->setText(ftos(t.second));
}

// Loads the current row into the panel, or resets the panel when the list is empty. It is the only
// way the row's values get there, so it must follow any change of the list after which MODIFICA
// should act on what is shown.
void TfrmOreOperatore::AggiornaDatiDaGrid() {
  // Switched off by hand at each way out: a new return that left it on would stop the filters and
  // the row handler from working.
  filling_ = true;
  if (list_->rowCount() == 0) {
    ui->cbOperatore->setCurrentIndex(0);
    operatoreID.clear();
    tipoLavoID.clear();
    aziendaCheEsegueID.clear();
    aziendaDoveID.clear();
    ui->cbTipoLavo->setCurrentIndex(0);
    ui->cbAziendaDove->setCurrentIndex(0);
    ui->eCostoH->clear();
    ui->eRetriH->clear();
    ui->eAzCheEsegue->clear();
    ui->eRaggruppa->clear();
    ui->clbLuoghi->clear();
    ui->clbPoderi->clear();
    ui->clbAppezza->clear();
    // With no row to take a day from, the first day of the period is offered.
    ui->dtpData->setDate(ui->dtpDa->date());
    Clear();
    filling_ = false;
    return;
  }
  // With no current row the first is taken; filling_ keeps this from calling the method again
  // through the row handler.
  if (ui->dbg->currentIndex().row() < 0) ui->dbg->setCurrentIndex(list_->index(0, 0));
  const HoursRow* row = rowAt(ui->dbg->currentIndex().row());
  if (!row) {
    filling_ = false;
    return;
  }
  const HoursRow m = *row;
  operatoreID = IdText(m.chi);
  SelectData(ui->cbOperatore, IdOrNull(m.chi));
  // A rate that is null in the row is held as NaN and must appear as an empty field, not as "nan".
  auto money = [](double v) { return std::isnan(v) ? QString() : QLocale(QLocale::Italian).toString(v); };
  // These are the rates saved with the row, not the person's present ones from
  // ore::CostoOperatore, so modifying an old row keeps its rates.
  ui->eCostoH->setText(money(m.costoOra));
  ui->eRetriH->setText(money(m.retrOra));
  aziendaCheEsegueID = IdText(m.azCheEsegue);
  ui->eAzCheEsegue->setText(m.azNome);
  ui->eRaggruppa->setText(m.gruppo);
  ui->seNPersone->setText(QString::number(qMax(1, m.operatori)));
  // The company goes first: ChooseAziendaDove reads it from the combo and refills the places,
  // which would wipe ticks set earlier.
  SelectData(ui->cbAziendaDove, IdOrNull(m.azienda));
  ChooseAziendaDove();
  tipoLavoID = IdText(m.tipoLavo);
  SelectData(ui->cbTipoLavo, IdOrNull(m.tipoLavo));
  // Each level is ticked before the next is filled, since the estates listed depend on the ticked
  // places and the plots on the ticked estates. Another order would leave ids with no item to
  // tick.
  CheckFromIds(ui->clbLuoghi, m.luoghiIds);
  ui->clbPoderi->clear();
  ui->clbAppezza->clear();
  if (!CheckedIds(ui->clbLuoghi).isEmpty())
    FillListBoxItems(ui->clbPoderi, "PODERE", aziendaDoveID, IdList(CheckedIds(ui->clbLuoghi)), QString(), QString());
  CheckFromIds(ui->clbPoderi, m.poderiIds);
  FillPlots();
  CheckFromIds(ui->clbAppezza, m.appezzamentiIds);
  ui->dtpData->setDate(m.data);
  ui->eIN->setText(TimeText(m.in));
  ui->eOUT->setText(TimeText(m.out));
  ui->eIN2->setText(TimeText(m.in2));
  ui->eOUT2->setText(TimeText(m.out2));
  // The hours are worked out again from the two times, and must be in place before calcola adds
  // them up.
  ui->eOre->setText(ore::PairHours(ui->eIN->text(), ui->eOUT->text()));
  ui->eOre2->setText(ore::PairHours(ui->eIN2->text(), ui->eOUT2->text()));
  DayLabels();
  calcola();
  filling_ = false;
}

// Corrects one time of a row from a double click on its cell. The change passes through the panel
// and InsMod, so it gets the same checks as a modify made there. Other columns are ignored.
void TfrmOreOperatore::CorreggiOra(int row, int col) {
  using C = HoursListModel;
  if (col != C::cIn && col != C::cOut && col != C::cIn2 && col != C::cOut2) return;
  if (!rowAt(row)) return;
  // InsMod saves over the current row, so the clicked one must be current first.
  ui->dbg->setCurrentIndex(list_->index(row, col));
  QString v = list_->index(row, col).data().toString();
  if (!plat::Msg().InputQuery("Modifica ORE", "Inserisci il nuovo Orario \r\n(es. 08.30 o 18:45)", v)) return;
  // "08.30" becomes "08:30"; anything past five characters is dropped, as the seconds in
  // "18:45:10".
  v = v.replace('.', ':').left(5);
  // Two characters with a colon, such as "8:", are an unfinished time and are refused on their own
  // account.
  if (!ore::EntryValid(v) || (v.size() == 2 && v.contains(':'))) {
    plat::ShowMessage("Valore non Valido " + v);
    return;
  }
  // Puts the panel back to the row as listed, so that nothing typed there earlier is saved along
  // with the new time.
  AggiornaDatiDaGrid();
  QLineEdit* edit = col == C::cIn ? ui->eIN : col == C::cOut ? ui->eOUT : col == C::cIn2 ? ui->eIN2 : ui->eOUT2;
  const QString old = edit->text();
  edit->setText(v);
  const bool second = col == C::cIn2 || col == C::cOut2;
  QLineEdit* in = second ? ui->eIN2 : ui->eIN;
  QLineEdit* out = second ? ui->eOUT2 : ui->eOUT;
  const ore::PairResult r = ore::LeavePairTime(in->text(), out->text(), edit == in);
  // A refused pair, or an edited time that comes back empty, restores the old text and saves
  // nothing.
  if (!r.message.isEmpty() || r.refocus || (edit == in ? r.in : r.out).isEmpty()) {
    if (!r.message.isEmpty()) plat::ShowMessage(r.message);
    edit->setText(old);
    return;
  }
  in->setText(r.in);
  out->setText(r.out);
  (second ? ui->eOre2 : ui->eOre)->setText(r.hours);
  calcola();
  InsMod("Modifica");
}

// Deletes the current row after a confirmation. FiltraGrid keeps the same position current without
// loading it, so the panel is then reloaded explicitly to show the row MODIFICA would act on.
void TfrmOreOperatore::Cancella() {
  const int id = currentId();
  if (!id) return;
  if (plat::MessageDlg("Vuoi ELIMINARE il record selezionato", plat::MsgType::Confirmation, plat::mbYesNo) !=
      plat::mbYes)
    return;
  const HoursRow* listed = rowAt(ui->dbg->currentIndex().row());
  const QVariantMap read = listed ? ore::ShownColumns(*listed, contractors()) : QVariantMap();
  // Refused or not, the list shows the rows as they are now.
  Guard([&] { ore::DeleteHours(contractors(), id, listed ? &read : nullptr); });
  FiltraGrid();
  AggiornaDatiDaGrid();
  DayLabels();
}

// Shows or hides the check column with its thresholds and the origin choice. Paint comes last
// because it passes the new fgVisualizzaDett to the list.
void TfrmOreOperatore::SetDettagli(bool on) {
  fgVisualizzaDett = on;
  ui->dbg->setColumnHidden(HoursListModel::cCheck, !on);
  if (on) ui->dbg->setColumnWidth(HoursListModel::cCheck, 50);
  ui->lbMinori->setVisible(on);
  ui->seMinori->setVisible(on);
  ui->lbMaggiori->setVisible(on);
  ui->seMaggiori->setVisible(on);
  ui->cbOrigine->setVisible(on);
  ui->btDettagli->setText(on ? "-  DETTAGLI" : "+  DETTAGLI");
  Paint();
}

// Stores one standard time and, with it, the hours it implies. Returns false, with nothing
// changed, for an index outside 0 to 5 or a text that is not a valid entry.
bool TfrmOreOperatore::SetStandard(int i, const QString& text) {
  if (i < 0 || i > 5) return false;
  const QString t = ore::CompleteTimeText(text);
  if (!ore::EntryValid(t)) return false;
  std_[i] = t;
  // The hours of the changed half follow its times.
  const int half = i < 3 ? 0 : 3;
  const QString h = ore::PairHours(std_[half], std_[half + 1]);
  // A changed time replaces the hours of its half: index 1 set to 12:00 with 08:00 at index 0 puts
  // four hours at index 2. Hours set directly, at index 2 or 5, are kept as given.
  if (!h.isEmpty() && i != half + 2) std_[half + 2] = h;
  for (int k = 0; k < 6; ++k) MCFP->SetOptionToDatabase(ore::kStdOptions[k], std_[k]);
  return true;
}

void TfrmOreOperatore::ShowStandard(bool on) {
  // The order must match std_, index by index; LeaveStandard repeats the same array.
  QLineEdit* edits[6] = {ui->eINMattSTD, ui->eOUTMattSDR, ui->eOreMatSTD, ui->eINPomSTD, ui->eOUTPomSDR, ui->eOrePomSTD};
  for (int i = 0; i < 6; ++i) {
    edits[i]->setText(std_[i]);
    edits[i]->setVisible(on);
  }
  ui->btVediStandard->setText(on ? "Nascondi Standard" : "Vedi Standard");
}

void TfrmOreOperatore::LeaveStandard(QLineEdit* edit) {
  QLineEdit* edits[6] = {ui->eINMattSTD, ui->eOUTMattSDR, ui->eOreMatSTD, ui->eINPomSTD, ui->eOUTPomSDR, ui->eOrePomSTD};
  for (int i = 0; i < 6; ++i) {
    if (edits[i] != edit) continue;
    const int half = i < 3 ? 0 : 3;
    const QString t = ore::CompleteTimeText(edit->text());
    if (!t.isEmpty() && !ore::EntryValid(t)) {
      // Kept as typed and told; the stored standard stays until a time is typed.
      edit->setText(t);
      TellImpossible(edit);
      // Focus is given back once the current event is finished, so that a focus change still under
      // way doesn't take it away again. With edit as context, the call is dropped if the field is
      // destroyed meanwhile.
      QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
      return;
    }
    const QString in = i == half ? t : std_[half], out = i == half ? std_[half + 1] : t;
    if (ore::EntryValid(t) && ore::ParseTime(out) < ore::ParseTime(in)) {
      plat::ShowMessage("Ora ORA OUT maggiore di ORA IN\r\nDigitazione NON VALIDA");
    } else if (t != std_[i]) {
      SetStandard(i, t);
    }
    break;
  }
  // All six are rewritten, since SetStandard may have changed the hours beside the edited time,
  // and a refused text gives way to the stored one.
  for (int i = 0; i < 6; ++i) edits[i]->setText(std_[i]);
}
