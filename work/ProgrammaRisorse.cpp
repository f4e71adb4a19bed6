/*
 * Runs a dialog that plans one work over a span of days, or changes one already planned. A choice
 * of company or crop fills the lists that depend on it, and visualizzaComponenti then shows or
 * hides the groups to match. Start expects frmSTATO and the group code to be set already; for
 * MODIFICA it loads the stored rows into the controls and keeps both the rows and a snapshot of
 * the choices. The save hands these to SavePlannedWork with the present choices, then turns the
 * window back to a new work. The chart of booked resources has its own dates and writes nothing.
 */
#include "ProgrammaRisorse.h"

#include <QComboBox>
#include <QEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSet>
#include <QShowEvent>

#include "CFP.h"
#include "Codes.h"
#include "DBData.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "GanttChart.h"
#include "LandLists.h"
#include "LavoData.h"
#include "LavoRules.h"
#include "Messages.h"
#include "OperativitaToday.h"
#include "ScreenFit.h"
#include "Storage.h"
#include "Widgets.h"
#include "VCLFill.h"
#include "ui_ProgrammaRisorse.h"

using plat::DbQuery;

namespace {

// Groups digits the Italian way: 12500 gives 12.500.
QString Thousands(qint64 v) { return QLocale(QLocale::Italian, QLocale::Italy).toString(v); }

}  // namespace

TfrmProgrammaRisorse::TfrmProgrammaRisorse(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmProgrammaRisorse) {
  ui->setupUi(this);
  // FormSize is not a member, so the state that resizeEvent stored in an earlier window is taken
  // up again here.
  setWindowState(FormSize);
  ui->dbc->setVisible(false);
  plat::KeepPlaces({ui->gbAzCHE, ui->gbAzDOVE, ui->gbColtura, ui->gbPoderi, ui->gbOperatore, ui->gbATR, ui->gbTrattrice,
                    ui->gbChart, ui->dbc});
  connect(ui->btChiudi, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->btInserisciLavorazione, &QPushButton::clicked, this, &TfrmProgrammaRisorse::btInserisciLavorazioneClick);
  connect(ui->btVediRisorse, &QPushButton::clicked, this, &TfrmProgrammaRisorse::btVediRisorseClick);
  // activated is raised by the user's choice and not by setCurrentIndex. Code that selects an
  // entry through setKey must therefore call the matching handler itself, as Start and eventFilter
  // do.
  connect(ui->cbTipoLavo, qOverload<int>(&QComboBox::activated), this, [this] { visualizzaComponenti(); });
  connect(ui->cbAzCHE, qOverload<int>(&QComboBox::activated), this, [this] { aziendaCheChanged(); });
  connect(ui->cbAzDOVE, qOverload<int>(&QComboBox::activated), this, [this] { aziendaDoveChanged(); });
  connect(ui->cbColtura, qOverload<int>(&QComboBox::activated), this, [this] { colturaChanged(); });
  // Double clicks on these boxes arrive in eventFilter, whose list of pairs must name the same
  // boxes.
  for (QWidget* gb : {ui->gbAzCHE, ui->gbAzDOVE, ui->gbColtura, ui->gbOperatore, ui->gbATR, ui->gbTrattrice})
    gb->installEventFilter(this);
  connect(ui->cbOperatore, qOverload<int>(&QComboBox::activated), this, [this] { showPictures(); });
  connect(ui->cbATR, qOverload<int>(&QComboBox::activated), this, [this] { showPictures(); });
  connect(ui->cbTrattrice, qOverload<int>(&QComboBox::activated), this, [this] { showPictures(); });
  connect(ui->dtpDaData, &QDateEdit::editingFinished, this, [this] { datesClosed(true); });
  connect(ui->dtpAData, &QDateEdit::editingFinished, this, [this] { datesClosed(false); });
  connect(ui->clbPoderi, &QListWidget::itemChanged, this, [this] { UpdatePlantationArea(); });
  // The two radio buttons act as commands that check or uncheck all estates. The user can still
  // change single estates afterwards, so the checks in the list, not the buttons, decide what is
  // saved.
  connect(ui->rbPodereT, &QRadioButton::clicked, this, [this] {
    for (int i = 0; i < ui->clbPoderi->count(); ++i) ui->clbPoderi->setChecked(i, true);
    UpdatePlantationArea();
  });
  connect(ui->rbPodereN, &QRadioButton::clicked, this, [this] {
    for (int i = 0; i < ui->clbPoderi->count(); ++i) ui->clbPoderi->setChecked(i, false);
    UpdatePlantationArea();
  });
}

TfrmProgrammaRisorse::~TfrmProgrammaRisorse() { delete ui; }

// To be called before the window is shown: Start reads the code when frmSTATO is MODIFICA and
// otherwise overwrites it with a new one.
void TfrmProgrammaRisorse::setGroupCode(const QString& code) { ui->eRaggruppamento->setText(code); }

// Gives -1 both for no selection and for an entry without data, the same value the blank entries
// carry. Callers therefore test for a key above 0.
int TfrmProgrammaRisorse::keyOf(const QComboBox* cb) {
  const QVariant v = cb->currentData();
  return cb->currentIndex() < 0 || !v.isValid() ? -1 : v.toInt();
}

// A key that is not in the list selects the first entry, and an empty list ends with no selection.
// So setKey(cb, -1) clears a box, and a stored resource that is no longer listed does not stop the
// work from opening.
void TfrmProgrammaRisorse::setKey(QComboBox* cb, int key) {
  const int i = cb->findData(key);
  cb->setCurrentIndex(i < 0 ? (cb->count() ? 0 : -1) : i);
}

bool TfrmProgrammaRisorse::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick) {
    // A double click on a group clears its box.
    const QList<QPair<QWidget*, QComboBox*>> groups = {
        {ui->gbAzCHE, ui->cbAzCHE},         {ui->gbAzDOVE, ui->cbAzDOVE}, {ui->gbColtura, ui->cbColtura},
        {ui->gbOperatore, ui->cbOperatore}, {ui->gbATR, ui->cbATR},       {ui->gbTrattrice, ui->cbTrattrice}};
    for (const auto& [gb, cb] : groups) {
      if (gb != o) continue;
      // The box is cleared first because the handlers below read its key again and empty the lists
      // that hung on it. For the operator, machine and tractor nothing hangs on the box, and the
      // closing refresh is enough.
      setKey(cb, -1);
      if (cb == ui->cbAzCHE) clearResources();
      if (cb == ui->cbAzDOVE) aziendaDoveChanged();
      if (cb == ui->cbColtura) colturaChanged();
      visualizzaComponenti();
      // The double click is used up here and does not go on to the group box.
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

void TfrmProgrammaRisorse::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Any state but maximized, full screen included, is remembered as a normal window.
  FormSize = isMaximized() ? Qt::WindowMaximized : Qt::WindowNoState;
}

void TfrmProgrammaRisorse::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can get more than one show event, for instance when hidden and shown again. A second
  // Start would throw away what the user had entered.
  if (!started_) Start();
}

void TfrmProgrammaRisorse::fillCompanies() {
  const QString own = lavo::AziendeProprieSQL();
  FillIdCombo(ui->cbAzCHE, own, {}, {.blankData = -1});
  FillIdCombo(ui->cbAzDOVE, own, {}, {.blankData = -1});
}

void TfrmProgrammaRisorse::Start() {
  // Set at once, so that a direct call of Start also keeps showEvent from running it again.
  started_ = true;
  FillIdCombo(ui->cbTipoLavo, lavo::TipiLavoProgrammaSQL(), {}, {.blankData = -1});
  fillCompanies();
  const QDate today = OperativitaToday();
  // The chart opens from three days back to fifteen ahead: on 10 May it covers 7 to 25 May.
  ui->dtpDaDataChart->setDate(today.addDays(-3));
  ui->dtpADataChart->setDate(today.addDays(15));
  if (frmSTATO != "MODIFICA") {
    ui->dtpDaData->setDate(today);
    ui->dtpAData->setDate(today);
    ui->eGG->setText("1");
    // A new work gets its group code now, before the user has chosen anything; the save may still
    // store it under another code.
    ui->eRaggruppamento->setText(GetCodice("LAVORAZIONI_PROG", "L00", "RAGGRUPPAMENTO"));
    visualizzaComponenti();
    return;
  }
  const QString code = ui->eRaggruppamento->text().trimmed();
  // Read before what the window shows: a change in between refuses the save, never slips through.
  letti_ = code.isEmpty() ? QList<QVariantMap>{} : editedrows::StoredRows("LAVORAZIONI_PROG", "RAGGRUPPAMENTO", code, {});
  if (letti_.isEmpty()) {
    plat::ShowMessage("Lavorazione NON Trovata");
    visualizzaComponenti();
    return;
  }
  // The work's days are its rows' days: the day it was entered may be another.
  QList<lavo::PlanDayRow> days;
  for (const QVariantMap& r : letti_)
    days << lavo::PlanDayRow{r.value("DATA_ESEC_PREVISTA").toDate(), r.value("GG_PREV").toInt()};
  const lavo::PlanPeriod period = lavo::PlanPeriodOf(days);
  // The row of the period's first day supplies the choices shown for the whole work. The first row
  // read stands in if no row has that date.
  QVariantMap first = letti_.front();
  for (const QVariantMap& r : letti_)
    if (r.value("DATA_ESEC_PREVISTA").toDate() == period.from) {
      first = r;
      break;
    }
  // The ID lists may carry quotes, and this window handles one resource of each kind, so just the
  // first ID counts: "12","15" gives 12. An empty list gives -1, which setKey turns into the first
  // entry.
  auto firstId = [](const QVariant& list) {
    const QString s = list.toString().section(',', 0, 0).remove('"').trimmed();
    return s.isEmpty() ? -1 : s.toInt();
  };
  setKey(ui->cbTipoLavo, first.value("TIPOLAVO").toInt());
  ui->dtpDaData->setDate(period.from);
  ui->dtpAData->setDate(period.to);
  ui->eGG->setText(QString::number(lavo::PlanDays(period.from, period.to)));
  // The order matters from here on. Each handler fills the lists for the key just set, so the
  // executing company comes before its operator, machine and tractor, and the land's company
  // before the crop, which in turn comes before the estates. A key set too early would find no
  // entry.
  setKey(ui->cbAzCHE, first.value("AZIENDA_CHE_ESEGUE").toInt());
  aziendaCheChanged();
  setKey(ui->cbOperatore, firstId(first.value("OPERATORE_IDS")));
  setKey(ui->cbATR, firstId(first.value("ATTREZZATURA_IDS")));
  setKey(ui->cbTrattrice, firstId(first.value("TRATTRICE_IDS")));
  setKey(ui->cbAzDOVE, first.value("AZIENDA").toInt());
  aziendaDoveChanged();
  setKey(ui->cbColtura, first.value("TIPO_COLTURA").toInt());
  colturaChanged();
  // The stored estates are compared as numbers, with spaces and quotes removed, against the number
  // before the first dash of each list entry.
  QSet<int> checked;
  for (const QString& p : first.value("PODERI_IDS").toString().split(',', Qt::SkipEmptyParts))
    checked.insert(p.trimmed().remove('"').toInt());
  for (int i = 0; i < ui->clbPoderi->count(); ++i)
    ui->clbPoderi->setChecked(i, checked.contains(ui->clbPoderi->itemText(i).section('-', 0, 0).toInt()));
  const QString note = first.value("NOTE").toString();
  if (!note.isEmpty()) ui->eNote->setText(note);
  // Taken once the controls hold the stored choices and before UpdatePlantationArea, which
  // compares later choices with this snapshot. Taken earlier, it would record half-filled controls
  // and the stored area would not be recognised as still valid.
  opened_ = work();
  // The labels show whole numbers, so the stored decimals are rounded: 1234.5 becomes 1235.
  storedArea_ = {qRound64(first.value("SUPERFICIE").toDouble()), qRound64(first.value("LUNGHEZZA_FILARI").toDouble())};
  UpdatePlantationArea();
  visualizzaComponenti();
}

// Visibility follows the keys: a work type opens both companies, the land's company opens the
// crop, and company with crop opens the estates. The executing company opens the resources and the
// chart. Hiding a group does not clear its box, so a hidden choice still counts in work().
void TfrmProgrammaRisorse::visualizzaComponenti() {
  const bool tipo = keyOf(ui->cbTipoLavo) > 0;
  ui->gbAzCHE->setVisible(tipo);
  ui->gbAzDOVE->setVisible(tipo);
  const bool dove = keyOf(ui->cbAzDOVE) > 0;
  ui->gbColtura->setVisible(dove);
  ui->gbPoderi->setVisible(dove && keyOf(ui->cbColtura) > 0);
  const bool che = keyOf(ui->cbAzCHE) > 0;
  ui->gbOperatore->setVisible(che);
  ui->gbATR->setVisible(che);
  ui->gbTrattrice->setVisible(che);
  ui->gbChart->setVisible(che);
  // Without an executing company the resource boxes are emptied, so that no operator or machine of
  // the former company stays selected out of sight.
  if (!che) clearResources();
  showPictures();
}

void TfrmProgrammaRisorse::showPictures() {
  loadRecordImg(ui->imgAzCHE, "AZIENDA", keyOf(ui->cbAzCHE));
  loadRecordImg(ui->imgAzDOVE, "AZIENDA", keyOf(ui->cbAzDOVE));
  loadRecordImg(ui->imgOperatore, "OPERATORI", keyOf(ui->cbOperatore));
  loadRecordImg(ui->imgATR, "ATTREZZATURE", keyOf(ui->cbATR));
  loadRecordImg(ui->imgTrattrice, "ATTREZZATURE", keyOf(ui->cbTrattrice));
  // Cleared first because the load below runs only with both crop and company chosen; otherwise
  // the former crop's picture would remain.
  ui->imgColtura->clear();
  if (keyOf(ui->cbColtura) > 0 && keyOf(ui->cbAzDOVE) > 0)
    loadImgNAME(ui->imgColtura, {}, QString::number(keyOf(ui->cbColtura)), "TC");
}

void TfrmProgrammaRisorse::clearResources() {
  for (QComboBox* cb : {ui->cbOperatore, ui->cbATR, ui->cbTrattrice}) cb->clear();
  ui->lbOperatori->clear();
}

void TfrmProgrammaRisorse::aziendaCheChanged() {
  const int che = keyOf(ui->cbAzCHE);
  if (che <= 0) {
    clearResources();
    visualizzaComponenti();
    return;
  }
  FillIdCombo(ui->cbOperatore, lavo::OperatoriAttiviSQL(), {{"AZIENDA", che}}, {.blankData = -1});
  // The blank entry is not an operator: four entries mean three operators.
  const int n = ui->cbOperatore->count() - 1;
  ui->lbOperatori->setText(n > 0 ? QString::number(n) + " OPERATORE DISPONIBILI" : "NESSUN OPERATORE");
  // Machines and tractors are queried without the company as a parameter, unlike the operators
  // above.
  FillIdCombo(ui->cbATR, lavo::AttrezziSQL(), {}, {.blankData = -1});
  FillIdCombo(ui->cbTrattrice, lavo::TrattriciSQL(), {}, {.blankData = -1});
  visualizzaComponenti();
}

void TfrmProgrammaRisorse::aziendaDoveChanged() {
  const int dove = keyOf(ui->cbAzDOVE);
  // Both lists depend on the company and are emptied before the area is worked out, so estates of
  // the former company cannot be counted.
  ui->cbColtura->clear();
  ui->clbPoderi->clear();
  if (dove > 0)
    FillIdCombo(ui->cbColtura, lavo::ColtureAziendaSQL(), {{"AZ", dove}}, {.blankData = -1});
  UpdatePlantationArea();
  visualizzaComponenti();
}

void TfrmProgrammaRisorse::colturaChanged() {
  const int dove = keyOf(ui->cbAzDOVE), coltura = keyOf(ui->cbColtura);
  if (dove > 0 && coltura > 0) {
    FillListBoxItems(ui->clbPoderi, "PODERE", QString::number(dove), "", "NO CHECK", QString::number(coltura));
  } else {
    // Without a crop the entries stay in the list but lose their checks, which takes them out of
    // the area and of the work.
    for (int i = 0; i < ui->clbPoderi->count(); ++i) ui->clbPoderi->setChecked(i, false);
  }
  UpdatePlantationArea();
  visualizzaComponenti();
}

QList<int> TfrmProgrammaRisorse::checkedEstates(QStringList* names) const {
  QList<int> ids;
  for (int i = 0; i < ui->clbPoderi->count(); ++i) {
    if (!ui->clbPoderi->Checked(i)) continue;
    const QString t = ui->clbPoderi->itemText(i);
    // The text is split at the first dash only: 12-Casa-Nord gives the ID 12 and the name
    // Casa-Nord.
    ids << t.section('-', 0, 0).toInt();
    if (names) *names << t.section('-', 1);
  }
  return ids;
}

lavo::PlanWork TfrmProgrammaRisorse::work(QStringList* names) const {
  lavo::PlanWork w;
  w.code = ui->eRaggruppamento->text();
  w.aziendaChe = keyOf(ui->cbAzCHE);
  w.aziendaDove = keyOf(ui->cbAzDOVE);
  w.tipoColtura = keyOf(ui->cbColtura);
  w.tipoLavo = keyOf(ui->cbTipoLavo);
  w.operatore = keyOf(ui->cbOperatore);
  // Tractor and machine are optional and stay unset when none is chosen. The other keys are copied
  // as they are, -1 included, and the save checks them beforehand.
  if (keyOf(ui->cbTrattrice) > 0) w.trattrice = keyOf(ui->cbTrattrice);
  if (keyOf(ui->cbATR) > 0) w.attrezzatura = keyOf(ui->cbATR);
  w.from = ui->dtpDaData->date();
  w.to = ui->dtpAData->date();
  w.poderi = checkedEstates(names);
  w.note = ui->eNote->text();
  return w;
}

void TfrmProgrammaRisorse::UpdatePlantationArea() {
  const QList<int> estates = checkedEstates();
  lavo::Area a;
  // The work opened shows its stored area while its land stays as it was.
  if (opened_ && lavo::KeptPlanColumns(*opened_, work()).contains("SUPERFICIE")) {
    ui->lbSuperficie->setText(Thousands(storedArea_.surface));
    ui->lbmFilari->setText(Thousands(storedArea_.rowLength));
    return;
  }
  if (keyOf(ui->cbAzDOVE) > 0 && keyOf(ui->cbColtura) > 0 && !estates.isEmpty())
    a = lavo::PlantationArea(keyOf(ui->cbColtura), estates);
  ui->lbSuperficie->setText(Thousands(a.surface));
  ui->lbmFilari->setText(Thousands(a.rowLength));
}

void TfrmProgrammaRisorse::datesClosed(bool firstClosed) {
  // FixDates is told which field was just left, so it can tell the edited date from the other one.
  // Writing the results back with setDate does not raise editingFinished, so this does not call
  // itself again.
  const lavo::PlanDates d =
      lavo::FixDates(ui->dtpDaData->date(), ui->dtpAData->date(), firstClosed, OperativitaToday());
  ui->dtpDaData->setDate(d.from);
  ui->dtpAData->setDate(d.to);
  ui->eGG->setText(QString::number(d.days));
  if (d.incongruent) plat::ShowMessage(lavo::kDateIncongruent);
}

void TfrmProgrammaRisorse::btInserisciLavorazioneClick() {
  lavo::PlanChoices c;
  c.aziendaChe = keyOf(ui->cbAzCHE) > 0;
  c.aziendaDove = keyOf(ui->cbAzDOVE) > 0;
  c.coltura = keyOf(ui->cbColtura) > 0;
  c.tipoLavo = keyOf(ui->cbTipoLavo) > 0;
  c.operatore = keyOf(ui->cbOperatore) > 0;
  // This is the number of estates listed, not checked; the checked ones are judged by
  // ChooseEstates below.
  c.poderiListed = ui->clbPoderi->count();
  const QString missing = lavo::MissingInfo(c);
  if (!missing.isEmpty()) {
    plat::MessageDlg(missing, plat::MsgType::Error, plat::mbOK | plat::mbCancel);
    return;
  }
  QStringList names;
  lavo::PlanWork w = work(&names);
  const lavo::Estates e = lavo::ChooseEstates(names, ui->clbPoderi->count());
  if (!e.error.isEmpty()) {
    plat::ShowMessage(e.error);
    return;
  }
  w.tuttiApz = e.tuttiApz;
  w.nomePoderi = e.nomePoderi;
  // Worked out afresh from the checked estates, since the labels may be showing the stored area of
  // the opened work.
  const lavo::Area a = lavo::PlantationArea(w.tipoColtura, w.poderi);
  w.superficie = a.surface;
  w.lunghezzaFilari = a.rowLength;
  // Starts as the code on screen and may come back changed from the save. Both codes go to
  // TellTaken, and the confirmation names the stored one.
  QString stored = w.code;
  // The rows read at the start let the save notice changes made since; the snapshot is null for a
  // new work. On an error the window returns with both untouched, so the user can correct the
  // entry and save again.
  const QString err = lavo::SavePlannedWork(w, &letti_, opened_ ? &*opened_ : nullptr, &stored);
  if (!err.isEmpty()) {
    plat::ShowMessage(err);
    return;
  }
  codes::TellTaken(w.code, stored);
  plat::ShowMessage(lavo::InsertedText(stored));
  // What comes next is a new work.
  letti_.clear();
  opened_.reset();
  ui->lbInfo->setText("LAVORAZIONE INSERITA");
  // The next free code (the saved one is now taken): the code right after a
  // changed work may belong to another planned work, which a further save would replace.
  ui->eRaggruppamento->setText(GetCodice("LAVORAZIONI_PROG", "L00", "RAGGRUPPAMENTO"));
  // Only the executing company and its resources are reset. Dates, work type, crop and estates
  // stay for the next entry.
  setKey(ui->cbAzCHE, -1);
  clearResources();
  visualizzaComponenti();
}

void TfrmProgrammaRisorse::btVediRisorseClick() {
  // With neither the machine nor the tractor button checked, operators are shown. They are the one
  // kind that needs an executing company.
  const QString kind = ui->rbAttrezzatura->isChecked() ? "ATTREZZATURA"
                       : ui->rbTrattrice->isChecked()  ? "TRATTRICE"
                                                       : "OPERATORE";
  if (kind == "OPERATORE" && keyOf(ui->cbAzCHE) <= 0) {
    plat::ShowMessage("AZIENDA CHE NON SELEZIONATA");
    return;
  }
  const QList<lavo::BookedBar> bars =
      lavo::BookedResources(kind, keyOf(ui->cbAzCHE), ui->dtpDaDataChart->date(), ui->dtpADataChart->date());
  if (bars.isEmpty()) {
    ui->lbdbcInfo->setText(lavo::NoBookedText(kind));
    // Hidden so that bars from an earlier request do not stay on screen beside the message.
    ui->dbc->setVisible(false);
    return;
  }
  // Series as the work Gantt numbers them: operators, tractors, machines.
  const int series = kind == "OPERATORE" ? gantt::kOperatori : kind == "TRATTRICE" ? gantt::kTrattrici
                                                                                  : gantt::kAttrezzatura;
  QList<gantt::SeriesBar> sb;
  for (const lavo::BookedBar& b : bars) sb << gantt::SeriesBar{b.label, b.start, b.end, b.level};
  // Every series is set on each request: the chosen one gets the bars and the others are emptied
  // and switched off, or the kind shown before would remain.
  for (int i = 0; i < ui->dbc->seriesCount(); ++i) {
    ui->dbc->setSeriesBars(i, i == series ? sb : QList<gantt::SeriesBar>{});
    ui->dbc->setSeriesActive(i, i == series);
  }
  ui->dbc->setAxisRange(ui->dtpDaDataChart->date(), ui->dtpADataChart->date());
  ui->lbdbcInfo->setText("...");
  ui->dbc->setVisible(true);
  ui->dbc->update();
}
