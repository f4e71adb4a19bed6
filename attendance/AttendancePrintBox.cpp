/*
 * Offers the prints and exports of hours, costs and personal data, in an employees' form or a
 * contractors' form fixed by one flag at construction. The constructor sets up the widgets and
 * menus and then fills the pickers. After that the list hands over its current row through
 * operatoreMostrato, and a menu entry gathers its choices at the moment it is picked. Employees'
 * prints take them from loadVarStampaRisorseUmane and contractors' prints from contractors(),
 * while the incidence print of the employees builds its own. The selection becomes a statement,
 * att::RunPrint runs it, and ending() turns the outcome into the esito signal.
 */
#include "AttendancePrintBox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "AnagraficheData.h"
#include "AttendanceCharts.h"
#include "AttendanceData.h"
#include "AttendanceToday.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Messages.h"
#include "TimesheetExport.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "Widgets.h"
#include "ui_AttendancePrintBox.h"

namespace {

// Shared by the boxes of both forms and read when a print starts, so a new value takes effect from
// the next print.
QString g_target;

// Id of the picked entry, or 0 for "no restriction". Index 0 counts as no choice and so does -1
// (nothing selected); a null picker, as the contractors' form leaves behind, gives 0 too.
int Key(const QComboBox* cb) { return cb && cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

}  // namespace

void SetAttendancePrintTarget(const QString& pdf) { g_target = pdf; }

// setupUi has to come first, because build() and fillChoices() work on the widgets it creates.
AttendancePrintBox::AttendancePrintBox(bool employees, Sources sources, QWidget* parent)
    : QGroupBox(parent), ui(new Ui::AttendancePrintBox), employees_(employees), sources_(std::move(sources)) {
  ui->setupUi(this);
  // Sets the month's dates and so emits periodoStampeCambiato before anyone can be connected: the
  // owner has to read periodoStampe() for the first period.
  build();
  fillChoices();
}

// Frees just the struct of pointers; the widgets and menus are children of the box and go with it.
AttendancePrintBox::~AttendancePrintBox() { delete ui; }

void AttendancePrintBox::operatoreMostrato(const QVariantMap& row) {
  // Stored before the empty check, so with an empty list the row's ID reads as 0 even though the
  // labels still show the last person.
  operatore_ = row;
  // With no rows the labels keep their last text.
  if (row.isEmpty()) return;
  if (employees_) {
    ui->lbOP->setText(row.value("NOME").toString().toUpper());
    ui->lbAZ->setText(row.value("NOME_AZ").toString().toUpper());
  } else if (!ui->cbTuttiOperatori->isChecked()) {
    // Else the label stays blank until the box is ticked once.
    ui->lbOP->setText(row.value("NOME").toString().toUpper());
  }
}

// Both days belong to the period: the statements compare with >= and <=.
att::Period AttendancePrintBox::periodoStampe() const { return {ui->dtpDaDataOre->date(), ui->dtpADataOre->date()}; }

void AttendancePrintBox::build() {
  // The contractors' form drops the widgets it has no use for. Their pointers would dangle after
  // the delete, so those that other methods use are set to null; of the code here only Key() copes
  // with a null, and the rest must stay behind an employees_ check.
  if (!employees_) {
    ui->cbTuttiOperatori->setText("Tutte Az. TERZISTE");
    for (QWidget* w : QList<QWidget*>{ui->cbTutteAziende, ui->lbTipoLavoOP, ui->cbTipoLavoOP, ui->lbEscludiMansione,
                                      ui->cbEscludiMansione, ui->lbAZ, ui->imgEXC})
      delete w;
    ui->cbTutteAziende = nullptr;
    ui->cbTipoLavoOP = ui->cbEscludiMansione = nullptr;
    ui->lbAZ = nullptr;
    ui->imgEXC = nullptr;
  }
  ui->cbMeseOP->addItems(att::MonthItems(false));
  ui->cbAnnoOP->addItems(att::YearItems(AttendanceToday().year()));
  // Connected before the dates are first set, and fired by changes from code as well as by the
  // user's.
  for (QDateEdit* d : {ui->dtpDaDataOre, ui->dtpADataOre})
    connect(d, &QDateEdit::dateChanged, this, &AttendancePrintBox::periodoStampeCambiato);
  const QDate today = AttendanceToday();
  // Counts on a list that starts at January with no entry before it: March is index 2.
  ui->cbMeseOP->setCurrentIndex(today.month() - 1);
  // If the year is not listed findText gives -1, the year then reads as 0 and cbMeseOPSelect
  // leaves the dates alone.
  ui->cbAnnoOP->setCurrentIndex(ui->cbAnnoOP->findText(QString::number(today.year())));
  // Called by hand, because setCurrentIndex does not emit activated, the signal connected below.
  cbMeseOPSelect();
  for (QComboBox* cb : {ui->cbMeseOP, ui->cbAnnoOP})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { cbMeseOPSelect(); });
  HoverIcon(ui->imgStampa, "Stampa");
  if (employees_) {
    connect(ui->cbTuttiOperatori, &QCheckBox::clicked, this, [this] { cbtuttiOpClick(); });
    connect(ui->cbTutteAziende, &QCheckBox::clicked, this, [this] { cbTutteAzClick(); });
    // Signal joined to signal: the index is dropped, and the receiver has to look at the pickers
    // itself.
    for (QComboBox* cb : {ui->cbAziendaDoveOP, ui->cbTipoLavoOP})
      connect(cb, qOverload<int>(&QComboBox::activated), this, &AttendancePrintBox::aziendaDoveScelta);
  } else {
    connect(ui->cbTuttiOperatori, &QCheckBox::clicked, this, [this] { cbtutteAzTERZIClick(); });
  }

  // Menus.
  pmStampa_ = new QMenu(this);
  pmStampa_->setObjectName("pmStampa");
  // A disabled action serves as a title line that cannot be picked.
  auto heading = [](QMenu* m, const QString& text) { m->addAction(text)->setEnabled(false); };
  // The connection has no context object and lasts as long as its action. The actions belong to
  // menus that are children of this box, which keeps the captured this valid while an entry can be
  // picked.
  auto entry = [](QMenu* m, const QString& text, auto fn) { QObject::connect(m->addAction(text), &QAction::triggered, fn); };
  if (employees_) {
    pmStampaInOut_ = new QMenu(this);
    pmStampaInOut_->setObjectName("pmStampaInOut");
    // One loop fills both menus, which call the same handlers. What differs is the tab active at
    // the time, from which the selection is taken, and the entries that the inOut menu leaves out.
    for (QMenu* m : {pmStampa_, pmStampaInOut_}) {
      const bool inOut = m == pmStampaInOut_;
      heading(m, "            ORE DIPENDENTI");
      // The key strings must match those compared in the handlers letter for letter: an unknown
      // one raises no error but falls into the handler's last case.
      entry(m, "- Sintetica", [this] { StampaOreAziende("CHE ESEGUONO"); });
      entry(m, "- Dettaglio", [this] { StampaOre("DETTAGLIO"); });
      entry(m, "- Ore Totali Giorno", [this] { OreTotaliGiorno1Click(); });
      entry(m, "- Con Dettaglio LAVORI", [this] { StampaOre("ESTESO"); });
      entry(m, "- Distibuzione su Podere", [this] { StampaDistibuzionesuPodere("AZIENDA DOVE"); });
      if (!inOut) {
        entry(m, "- Incidenza HA", [this] { StampaIncidenza("AZIENDA DOVE"); });
        m->addSeparator();
        entry(m, "- Anagrafica Operatori", [this] { AnagraficaOperatori1Click(); });
        entry(m, "- Credenziali UTENTE APP", [this] { CredenzialiUTENTEAPP1Click(); });
      }
      m->addSeparator();
      heading(m, "         LAVORAZIONI C/ TERZI");
      entry(m, "- Sintetica", [this] { StampaOreAziende("DOVE ESEGUONO"); });
      entry(m, "- Con Dettagli Lavoro", [this] { StampaOreAziende("DOVE ESEGUONO CON DETT"); });
      entry(m, "- Con Dettagli Lavoro e Podere", [this] { StampaOreAziende("DOVE ESEGUONO CON DETT E POD"); });
      entry(m, inOut ? "- Con Dettaglio Lavoro Podere Sintetico" : "- Con Dettaglio Lavoro Podere Sintetco",
            [this] { StampaDistibuzionesuPodere("C/TERZI"); });
      if (!inOut) entry(m, "- Incidenza HA", [this] { StampaIncidenza("AZIENDA TERZISTA"); });
    }
    pmExcel_ = new QMenu(this);
    pmExcel_->setObjectName("pmExcel");
    entry(pmExcel_, "- Senza Completamento Automatico", [this] { EsportaExcel("EXC SENZA COMPLETAMENTO"); });
    entry(pmExcel_, "- Con Completamento Automatico", [this] { EsportaExcel("EXC CON COMPLETAMENTO"); });
    entry(pmExcel_, "- Con Completamento Automatico NO ORE Standard",
          [this] { EsportaExcel("EXC CON COMPLETAMENTO NO STANDARD"); });
    HoverIcon(ui->imgEXC, "EXC");
    connect(ui->imgEXC, &QToolButton::clicked, this, [this] { excelChiesto(ui->imgEXC); });
  } else {
    heading(pmStampa_, "            ORE TERZISTI");
    // For contractors the handlers of the summary, estate and incidence prints ignore their key,
    // as there is one variant of each.
    entry(pmStampa_, "- Sintetica", [this] { StampaOreAziende("CHE ESEGUONO"); });
    // The entry named Dettaglio passes "SINTETICO", which StampaOre maps to TerzPrint::Dettaglio;
    // passing "DETTAGLIO" here would print the extended report.
    entry(pmStampa_, "- Dettaglio", [this] { StampaOre("SINTETICO"); });
    entry(pmStampa_, "- Ore Totali Giorno", [this] { OreTotaliGiorno1Click(); });
    entry(pmStampa_, "- Con Dettaglio LAVORI", [this] { StampaOre("ESTESO"); });
    entry(pmStampa_, "- Distibuzione su Podere", [this] { StampaDistibuzionesuPodere("AZIENDA DOVE"); });
    entry(pmStampa_, "- Incidenza HA", [this] { StampaIncidenza("AZIENDA DOVE"); });
    pmStampa_->addSeparator();
    entry(pmStampa_, "- Credenziali Utente APP", [this] { CredenzialiUtenteAPP1Click(); });
  }
  connect(ui->imgStampa, &QToolButton::clicked, this, [this] { plat::PopupAt(pmStampa_, ui->imgStampa); });
}

// The menu exists in the employees' form alone; for contractors the request is ignored.
void AttendancePrintBox::stampaInOutChiesta(const QWidget* icon) {
  if (pmStampaInOut_) plat::PopupAt(pmStampaInOut_, icon);
}

// Serves both the box's own icon and the one of the hours tab, hence the icon as argument.
void AttendancePrintBox::excelChiesto(const QWidget* icon) {
  if (pmExcel_) plat::PopupAt(pmExcel_, icon);
}

void AttendancePrintBox::fillChoices() {
  // Key() reads the id from the item data and takes index 0 as no choice, so the first entry must
  // not be a real firm.
  FillIdCombo(ui->cbAziendaDoveOP, att::FirmsSQL(false));
  // The next two pickers were deleted in the contractors' form.
  if (!employees_) return;
  FillIdCombo(ui->cbTipoLavoOP, att::WorkTypesSQL());
  FillIdCombo(ui->cbEscludiMansione, att::OperatorKindsSQL(false));
}

// Unticking brings back the name from the stored row, or a blank label when there is no row.
void AttendancePrintBox::cbtuttiOpClick() {
  ui->lbOP->setText(ui->cbTuttiOperatori->isChecked() ? "TUTTI" : operatore_.value("NOME").toString().toUpper());
}

void AttendancePrintBox::cbTutteAzClick() {
  ui->lbAZ->setText(ui->cbTutteAziende->isChecked() ? "TUTTE" : operatore_.value("NOME_AZ").toString().toUpper());
}

// The same check box means "all firms" here; contractors() reads it when a print runs.
void AttendancePrintBox::cbtutteAzTERZIClick() {
  ui->lbOP->setText(ui->cbTuttiOperatori->isChecked() ? "TUTTI" : operatore_.value("NOME").toString().toUpper());
}

void AttendancePrintBox::cbMeseOPSelect() {
  const int m = att::MonthOfItem(ui->cbMeseOP->currentText());
  const int y = ui->cbAnnoOP->currentText().toInt();
  // Without a readable month and year the dates keep their values.
  if (m == 0 || y == 0) return;
  const att::Period p = att::MonthPeriod(y, m);
  // The two dates are set one after the other, so a change of month can emit periodoStampeCambiato
  // twice, the first time with the new start and the old end.
  ui->dtpDaDataOre->setDate(p.from);
  ui->dtpADataOre->setDate(p.to);
}

att::PrintSelection AttendancePrintBox::loadVarStampaRisorseUmane() const {
  if (tab_ == Tab::Operatori) {
    att::OperatoriPrintChoice c;
    c.currentOperator = operatore_.value("ID").toInt();
    // The firm is looked up by the person's id instead of being taken from the listed row; with no
    // current person there is nothing to look up.
    if (c.currentOperator > 0)
      c.currentCompany = static_cast<int>(getValueFieldsWhere("MAX", "AZIENDA", "OPERATORI", " AND ID = :ID",
                                                              {{"ID", c.currentOperator}}));
    c.tutteAziende = ui->cbTutteAziende->isChecked();
    c.tuttiOperatori = ui->cbTuttiOperatori->isChecked();
    c.aziendaDove = Key(ui->cbAziendaDoveOP);
    c.tipoLavo = Key(ui->cbTipoLavoOP);
    // Passed even when no type is picked: SelectionFromOperatori uses the text as title only if
    // the id is above 0.
    c.tipoLavoText = ui->cbTipoLavoOP->currentText();
    c.from = ui->dtpDaDataOre->date();
    c.to = ui->dtpADataOre->date();
    // Unlike the other pickers this one counts by its text, not by its id.
    c.escludiMansione = ui->cbEscludiMansione->currentText();
    return att::SelectionFromOperatori(c);
  }
  if (tab_ == Tab::EntrateUscite) return att::SelectionFromEntrateUscite(sources_.entrateUscite());
  return {};
}

att::ContractorsSelection AttendancePrintBox::contractors() const {
  att::ContractorsSelection s;
  // 0 stands for all firms: ContractorsPrint adds its condition only for ids above 0.
  s.contractor = ui->cbTuttiOperatori->isChecked() ? 0 : operatore_.value("ID").toInt();
  s.aziendaDove = Key(ui->cbAziendaDoveOP);
  s.from = ui->dtpDaDataOre->date();
  s.to = ui->dtpADataOre->date();
  return s;
}

// A failure matches neither case and emits nothing, so the listener keeps its last text.
void AttendancePrintBox::ending(att::PrintOutcome o) {
  if (o == att::PrintOutcome::NoRows) emit esito(att::kNessunRecord);
  if (o == att::PrintOutcome::Printed) emit esito("...");
}

void AttendancePrintBox::StampaOre(const QString& key) {
  // Employees: "DETTAGLIO" or else the extended print. Contractors: "SINTETICO" or else the
  // extended print.
  if (employees_)
    ending(att::RunPrint(att::EmployeesPrint(key == "DETTAGLIO" ? att::EmpPrint::Dettaglio : att::EmpPrint::Esteso,
                                             loadVarStampaRisorseUmane()),
                         "ppOre", g_target));
  else
    ending(att::RunPrint(att::ContractorsPrint(key == "SINTETICO" ? att::TerzPrint::Dettaglio : att::TerzPrint::Esteso,
                                               contractors()),
                         "ppOreTerzi", g_target));
}

void AttendancePrintBox::StampaOreAziende(const QString& key) {
  if (!employees_) {
    ending(att::RunPrint(att::ContractorsPrint(att::TerzPrint::SinteticaChe, contractors()), "ppOreTerzi", g_target));
    return;
  }
  // The last branch takes "DOVE ESEGUONO" and whatever else is not listed above it.
  const att::EmpPrint p = key == "CHE ESEGUONO"                   ? att::EmpPrint::SinteticaChe
                          : key == "DOVE ESEGUONO CON DETT E POD" ? att::EmpPrint::DoveDettPod
                          : key == "DOVE ESEGUONO CON DETT"       ? att::EmpPrint::DoveDett
                                                                  : att::EmpPrint::SinteticaDove;
  ending(att::RunPrint(att::EmployeesPrint(p, loadVarStampaRisorseUmane()), "ppOre", g_target));
}

void AttendancePrintBox::StampaDistibuzionesuPodere(const QString& key) {
  if (!employees_) {
    ending(att::RunPrint(att::ContractorsPrint(att::TerzPrint::Podere, contractors()), "ppOreTerzi", g_target));
    return;
  }
  ending(att::RunPrint(att::EmployeesPrint(key == "AZIENDA DOVE" ? att::EmpPrint::Podere : att::EmpPrint::PodereTerzi,
                                           loadVarStampaRisorseUmane()),
                       "ppOre", g_target));
}

void AttendancePrintBox::StampaIncidenza(const QString& key) {
  if (!employees_) {
    ending(att::RunPrint(att::ContractorsPrint(att::TerzPrint::Incidenza, contractors()), "ppOreTerzi", g_target));
    return;
  }
  // Always the first tab's choices, whatever tab is active.
  att::PrintSelection s;
  // These four fields are all that the incidence statement reads; the firms picked in the box do
  // not narrow it.
  s.tipoLavo = Key(ui->cbTipoLavoOP);
  s.operatore = ui->cbTuttiOperatori->isChecked() ? 0 : operatore_.value("ID").toInt();
  s.from = ui->dtpDaDataOre->date();
  s.to = ui->dtpADataOre->date();
  ending(att::RunPrint(
      att::EmployeesPrint(key == "AZIENDA DOVE" ? att::EmpPrint::Incidenza : att::EmpPrint::IncidenzaTerzi, s), "ppOre",
      g_target));
}

// The employees' statement keeps the person, the kind of hours and the period of the selection but
// skips both firms.
void AttendancePrintBox::OreTotaliGiorno1Click() {
  if (employees_)
    ending(att::RunPrint(att::EmployeesPrint(att::EmpPrint::TotaliGiorno, loadVarStampaRisorseUmane()), "ppOre",
                         g_target));
  else
    ending(att::RunPrint(att::ContractorsPrint(att::TerzPrint::TotaliGiorno, contractors()), "ppOreTerzi", g_target));
}

// Works on the same selection as the prints, so it too follows the active tab.
void AttendancePrintBox::EsportaExcel(const QString& mode) {
  const att::ExportOutcome o = att::EsportaExcel(mode, loadVarStampaRisorseUmane());
  if (o == att::ExportOutcome::NoRows) emit esito(att::kNessunRecord);
  if (o == att::ExportOutcome::Written) emit esito("...");
}

void AttendancePrintBox::AnagraficaOperatori1Click() {
  // Asked now and not kept, since the list's filter may have changed since the last print.
  const att::OperatorFilter f = sources_.operatorFilter();
  anag::OperatorPrintChoice c;
  c.stato = f.state == att::OperatorState::Attivi      ? anag::Stato::Attivi
            : f.state == att::OperatorState::NonAttivi ? anag::Stato::NonAttivi
                                                       : anag::Stato::Tutti;
  // A zero leaves the choice's own default in place.
  if (f.azienda) c.azienda = f.azienda;
  if (f.stabilimento) c.stabilimento = f.stabilimento;
  c.tipo = f.tipo;
  c.tutti = ui->cbTuttiOperatori->isChecked();
  c.selectedId = operatore_.value("ID").toInt();
  const bool printed = anag::PrintOperatori(c, AttendanceToday(), g_target);
  ending(printed ? att::PrintOutcome::Printed : att::PrintOutcome::NoRows);
}

void AttendancePrintBox::CredenzialiUTENTEAPP1Click() {
  // A plain yes or no comes back, so whatever gives false is reported as no rows.
  const bool printed = anag::PrintCredenziali(operatore_.value("ID").toInt(), g_target);
  ending(printed ? att::PrintOutcome::Printed : att::PrintOutcome::NoRows);
}

void AttendancePrintBox::CredenzialiUtenteAPP1Click() {
  // Here the full outcome comes back, so a failure stays distinct from no rows.
  ending(att::PrintCredenzialiTerzista(operatore_.value("ID").toInt(), g_target));
}

void AttendancePrintBox::Image1Click(const att::EventsFilter& f) { ending(att::PrintEventi(f, g_target)); }
