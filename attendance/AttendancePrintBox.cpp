#include "AttendancePrintBox.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "AnagraficheData.h"
#include "AttendanceCharts.h"
#include "AttendanceData.h"
#include "AttendanceRules.h"
#include "AttendanceToday.h"
#include "AttendanceOperatorsTab.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "ElidedLabel.h"
#include "Messages.h"
#include "TimesheetExport.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "Widgets.h"

namespace {

QString g_target;

int Key(const QComboBox* cb) { return cb && cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }

// A print or export icon: its picture follows the mouse.
QToolButton* Icon(QWidget* parent, const char* name, const QString& text, const char* picture) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  if (picture) HoverIcon(b, picture);
  return b;
}

}  // namespace

void SetAttendancePrintTarget(const QString& pdf) { g_target = pdf; }

template <class W>
W* AttendancePrintBox::child(const char* name) const {
  return w_->findChild<W*>(name);
}

AttendancePrintBox::AttendancePrintBox(QWidget* window, bool employees, AttendanceOperatorsTab* operators)
    : QObject(window), w_(window), employees_(employees), operators_(operators) {
  setObjectName("printBox");
  build();
  fillChoices();
  connect(operators_, &AttendanceOperatorsTab::operatoreMostrato, this, &AttendancePrintBox::operatoreMostrato);
}

void AttendancePrintBox::operatoreMostrato(const QVariantMap& row) {
  auto* op = child<QLabel>("lbOP");
  if (employees_) {
    op->setText(row.value("NOME").toString().toUpper());
    child<QLabel>("lbAZ")->setText(row.value("NOME_AZ").toString().toUpper());
  } else if (!cbTuttiOperatori_->isChecked()) {
    // Else the label stays blank until the box is ticked once.
    op->setText(row.value("NOME").toString().toUpper());
  }
}

att::Period AttendancePrintBox::periodoStampe() const { return {dtpDaDataOre_->date(), dtpADataOre_->date()}; }

void AttendancePrintBox::build() {
  auto* tabs = child<QTabWidget>(employees_ ? "pcRisorseUmane" : "PageControl1");
  QWidget* first = tabs->widget(0);
  auto* box = new QGroupBox("STAMPE", first);
  box->setObjectName("gbStampe");
  // Two rows: in one the choices would make the window wider than the screen.
  auto* rows = new QVBoxLayout(box);
  auto* row = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  rows->addLayout(row);
  rows->addLayout(second);
  cbTuttiOperatori_ = new QCheckBox(employees_ ? "Tutti gli Operatori" : "Tutte Az. TERZISTE", box);
  cbTuttiOperatori_->setObjectName("cbTuttiOperatori");
  row->addWidget(cbTuttiOperatori_);
  if (employees_) {
    cbTutteAziende_ = new QCheckBox("Tutte le Aziende", box);
    cbTutteAziende_->setObjectName("cbTutteAziende");
    row->addWidget(cbTutteAziende_);
  }
  row->addWidget(new QLabel("Azienda Dove hanno lavorato", box));
  cbAziendaDove_ = new QComboBox(box);
  cbAziendaDove_->setObjectName("cbAziendaDoveOP");
  row->addWidget(cbAziendaDove_);
  if (employees_) {
    row->addWidget(new QLabel("Tipo Lavorazione", box));
    cbTipoLavo_ = new QComboBox(box);
    cbTipoLavo_->setObjectName("cbTipoLavoOP");
    row->addWidget(cbTipoLavo_);
    row->addStretch();
    row = second;
    row->addWidget(new QLabel("Escludi Mansione", box));
    cbEscludiMansione_ = new QComboBox(box);
    cbEscludiMansione_->setObjectName("cbEscludiMansione");
    row->addWidget(cbEscludiMansione_);
  }
  cbMeseOP_ = new QComboBox(box);
  cbMeseOP_->setObjectName("cbMeseOP");
  cbMeseOP_->addItems(att::MonthItems(false));
  cbAnnoOP_ = new QComboBox(box);
  cbAnnoOP_->setObjectName("cbAnnoOP");
  cbAnnoOP_->addItems(att::YearItems(AttendanceToday().year()));
  dtpDaDataOre_ = new QDateEdit(box);
  dtpDaDataOre_->setObjectName("dtpDaDataOre");
  dtpADataOre_ = new QDateEdit(box);
  dtpADataOre_->setObjectName("dtpADataOre");
  for (QDateEdit* d : {dtpDaDataOre_, dtpADataOre_}) {
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
    connect(d, &QDateEdit::dateChanged, this, &AttendancePrintBox::periodoStampeCambiato);
  }
  if (!employees_) {
    row->addStretch();
    row = second;
  }
  for (QWidget* x : QList<QWidget*>{cbMeseOP_, cbAnnoOP_, dtpDaDataOre_, dtpADataOre_}) row->addWidget(x);
  const QDate today = AttendanceToday();
  cbMeseOP_->setCurrentIndex(today.month() - 1);
  cbAnnoOP_->setCurrentIndex(cbAnnoOP_->findText(QString::number(today.year())));
  cbMeseOPSelect();
  for (QComboBox* cb : {cbMeseOP_, cbAnnoOP_})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { cbMeseOPSelect(); });
  auto* imgStampa = Icon(box, "imgStampa", "Stampa", "Stampa");
  row->addWidget(imgStampa);
  for (const char* name : {"lbOP", "lbAZ"}) {
    if (!employees_ && QByteArray(name) == "lbAZ") break;
    // A long name is elided where the window has no room for it.
    auto* l = new plat::ElidedLabel(box);
    l->setObjectName(name);
    l->setStyleSheet("QLabel { background: rgb(255,255,0); color: black; padding: 0 4px; }");
    row->addWidget(l);
  }
  row->addStretch();
  if (employees_) {
    connect(cbTuttiOperatori_, &QCheckBox::clicked, this, [this] { cbtuttiOpClick(); });
    connect(cbTutteAziende_, &QCheckBox::clicked, this, [this] { cbTutteAzClick(); });
    for (QComboBox* cb : {cbAziendaDove_, cbTipoLavo_})
      connect(cb, qOverload<int>(&QComboBox::activated), operators_, &AttendanceOperatorsTab::cbAziendaDoveOPClick);
  } else {
    connect(cbTuttiOperatori_, &QCheckBox::clicked, this, [this] { cbtutteAzTERZIClick(); });
  }
  if (auto* l = qobject_cast<QBoxLayout*>(first->layout())) l->insertWidget(2, box);

  // Menus.
  pmStampa_ = new QMenu(w_);
  pmStampa_->setObjectName("pmStampa");
  auto heading = [](QMenu* m, const QString& text) { m->addAction(text)->setEnabled(false); };
  auto entry = [](QMenu* m, const QString& text, auto fn) { QObject::connect(m->addAction(text), &QAction::triggered, fn); };
  if (employees_) {
    pmStampaInOut_ = new QMenu(w_);
    pmStampaInOut_->setObjectName("pmStampaInOut");
    for (QMenu* m : {pmStampa_, pmStampaInOut_}) {
      const bool inOut = m == pmStampaInOut_;
      heading(m, "            ORE DIPENDENTI");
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
    pmExcel_ = new QMenu(w_);
    pmExcel_->setObjectName("pmExcel");
    entry(pmExcel_, "- Senza Completamento Automatico", [this] { EsportaExcel("EXC SENZA COMPLETAMENTO"); });
    entry(pmExcel_, "- Con Completamento Automatico", [this] { EsportaExcel("EXC CON COMPLETAMENTO"); });
    entry(pmExcel_, "- Con Completamento Automatico NO ORE Standard",
          [this] { EsportaExcel("EXC CON COMPLETAMENTO NO STANDARD"); });
    auto* imgEXC = Icon(box, "imgEXC", "Excel", "EXC");
    row->addWidget(imgEXC);
    connect(imgEXC, &QToolButton::clicked, this, [this, imgEXC] {
      plat::PopupAt(pmExcel_, imgEXC);
    });
    // Hours tab icons.
    QWidget* hours = child<QWidget>("tsEntrateUscite");
    auto* bar = new QHBoxLayout;
    auto* imgStampaInOut = Icon(hours, "imgStampaInOut", "Stampa", "Stampa");
    auto* imgEXCInOut = Icon(hours, "imgEXCInOut", "Excel", "EXC");
    bar->addWidget(imgStampaInOut);
    bar->addWidget(imgEXCInOut);
    bar->addStretch();
    if (auto* l = qobject_cast<QBoxLayout*>(hours->layout())) l->insertLayout(0, bar);
    connect(imgStampaInOut, &QToolButton::clicked, this,
            [this, imgStampaInOut] { plat::PopupAt(pmStampaInOut_, imgStampaInOut); });
    connect(imgEXCInOut, &QToolButton::clicked, this, [this, imgEXCInOut] {
      plat::PopupAt(pmExcel_, imgEXCInOut);
    });
  } else {
    heading(pmStampa_, "            ORE TERZISTI");
    entry(pmStampa_, "- Sintetica", [this] { StampaOreAziende("CHE ESEGUONO"); });
    entry(pmStampa_, "- Dettaglio", [this] { StampaOre("SINTETICO"); });
    entry(pmStampa_, "- Ore Totali Giorno", [this] { OreTotaliGiorno1Click(); });
    entry(pmStampa_, "- Con Dettaglio LAVORI", [this] { StampaOre("ESTESO"); });
    entry(pmStampa_, "- Distibuzione su Podere", [this] { StampaDistibuzionesuPodere("AZIENDA DOVE"); });
    entry(pmStampa_, "- Incidenza HA", [this] { StampaIncidenza("AZIENDA DOVE"); });
    pmStampa_->addSeparator();
    entry(pmStampa_, "- Credenziali Utente APP", [this] { CredenzialiUtenteAPP1Click(); });
  }
  connect(imgStampa, &QToolButton::clicked, this,
          [this, imgStampa] { plat::PopupAt(pmStampa_, imgStampa); });
  // Events tab.
  QWidget* events = child<QWidget>("TabSheet2");
  auto* image1 = Icon(events, "Image1", "Stampa", nullptr);
  if (auto* l = qobject_cast<QBoxLayout*>(events->layout())) l->insertWidget(0, image1, 0, Qt::AlignLeft);
  connect(image1, &QToolButton::clicked, this, [this] { Image1Click(); });
}

void AttendancePrintBox::fillChoices() {
  FillIdCombo(cbAziendaDove_, att::FirmsSQL(false));
  if (!employees_) return;
  FillIdCombo(cbTipoLavo_, att::WorkTypesSQL());
  FillIdCombo(cbEscludiMansione_, att::OperatorKindsSQL(false));
}

void AttendancePrintBox::cbtuttiOpClick() {
  child<QLabel>("lbOP")->setText(cbTuttiOperatori_->isChecked() ? "TUTTI"
                                                                 : operators_->currentRow().value("NOME").toString().toUpper());
}

void AttendancePrintBox::cbTutteAzClick() {
  child<QLabel>("lbAZ")->setText(cbTutteAziende_->isChecked() ? "TUTTE"
                                                               : operators_->currentRow().value("NOME_AZ").toString().toUpper());
}

void AttendancePrintBox::cbtutteAzTERZIClick() {
  child<QLabel>("lbOP")->setText(cbTuttiOperatori_->isChecked() ? "TUTTI"
                                                                 : operators_->currentRow().value("NOME").toString().toUpper());
}

void AttendancePrintBox::cbMeseOPSelect() {
  const int m = att::MonthOfItem(cbMeseOP_->currentText());
  const int y = cbAnnoOP_->currentText().toInt();
  if (m == 0 || y == 0) return;
  const att::Period p = att::MonthPeriod(y, m);
  dtpDaDataOre_->setDate(p.from);
  dtpADataOre_->setDate(p.to);
}

att::PrintSelection AttendancePrintBox::loadVarStampaRisorseUmane() const {
  auto* tabs = child<QTabWidget>("pcRisorseUmane");
  const QString tab = tabs->currentWidget()->objectName();
  if (tab == "tsOperatori") {
    att::OperatoriPrintChoice c;
    c.currentOperator = operators_->currentId();
    if (c.currentOperator > 0)
      c.currentCompany = static_cast<int>(getValueFieldsWhere("MAX", "AZIENDA", "OPERATORI", " AND ID = :ID",
                                                              {{"ID", c.currentOperator}}));
    c.tutteAziende = cbTutteAziende_->isChecked();
    c.tuttiOperatori = cbTuttiOperatori_->isChecked();
    c.aziendaDove = Key(cbAziendaDove_);
    c.tipoLavo = Key(cbTipoLavo_);
    c.tipoLavoText = cbTipoLavo_->currentText();
    c.from = dtpDaDataOre_->date();
    c.to = dtpADataOre_->date();
    c.escludiMansione = cbEscludiMansione_->currentText();
    return att::SelectionFromOperatori(c);
  }
  if (tab == "tsEntrateUscite") {
    att::EntrateUscitePrintChoice c;
    c.azienda = Key(child<QComboBox>("cbAzienda"));
    c.aziendaDove = child<QRadioButton>("rbLavorato")->isChecked();
    c.operatore = Key(child<QComboBox>("cbOperatore"));
    auto* kind = child<QComboBox>("cbTipoOre");
    c.kind = kind->currentIndex() > 0 ? kind->currentText() : QString();
    c.from = child<QDateEdit>("dtpDaData")->date();
    c.to = child<QDateEdit>("dtpAData")->date();
    return att::SelectionFromEntrateUscite(c);
  }
  return {};
}

att::ContractorsSelection AttendancePrintBox::contractors() const {
  att::ContractorsSelection s;
  s.contractor = cbTuttiOperatori_->isChecked() ? 0 : operators_->currentId();
  s.aziendaDove = Key(cbAziendaDove_);
  s.from = dtpDaDataOre_->date();
  s.to = dtpADataOre_->date();
  return s;
}

void AttendancePrintBox::ending(att::PrintOutcome o) {
  auto* status = child<QLabel>("lbStatus");
  if (!status) return;
  if (o == att::PrintOutcome::NoRows) status->setText(att::kNessunRecord);
  if (o == att::PrintOutcome::Printed) status->setText("...");
}

void AttendancePrintBox::StampaOre(const QString& key) {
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
  s.tipoLavo = Key(cbTipoLavo_);
  s.operatore = cbTuttiOperatori_->isChecked() ? 0 : operators_->currentId();
  s.from = dtpDaDataOre_->date();
  s.to = dtpADataOre_->date();
  ending(att::RunPrint(
      att::EmployeesPrint(key == "AZIENDA DOVE" ? att::EmpPrint::Incidenza : att::EmpPrint::IncidenzaTerzi, s), "ppOre",
      g_target));
}

void AttendancePrintBox::OreTotaliGiorno1Click() {
  if (employees_)
    ending(att::RunPrint(att::EmployeesPrint(att::EmpPrint::TotaliGiorno, loadVarStampaRisorseUmane()), "ppOre",
                         g_target));
  else
    ending(att::RunPrint(att::ContractorsPrint(att::TerzPrint::TotaliGiorno, contractors()), "ppOreTerzi", g_target));
}

void AttendancePrintBox::EsportaExcel(const QString& mode) {
  const att::ExportOutcome o = att::EsportaExcel(mode, loadVarStampaRisorseUmane());
  auto* status = child<QLabel>("lbStatus");
  if (status && o == att::ExportOutcome::NoRows) status->setText(att::kNessunRecord);
  if (status && o == att::ExportOutcome::Written) status->setText("...");
}

void AttendancePrintBox::AnagraficaOperatori1Click() {
  anag::OperatorPrintChoice c;
  c.stato = child<QRadioButton>("rbAttiviOPE")->isChecked()      ? anag::Stato::Attivi
            : child<QRadioButton>("rbNonAttiviOPE")->isChecked() ? anag::Stato::NonAttivi
                                                                 : anag::Stato::Tutti;
  if (const int az = Key(child<QComboBox>("cbFilterByAziendaOPE"))) c.azienda = az;
  if (const int st = Key(child<QComboBox>("cbStabilimento"))) c.stabilimento = st;
  c.tipo = child<QComboBox>("cbTipoOPE")->currentText();
  c.tutti = cbTuttiOperatori_->isChecked();
  c.selectedId = operators_->currentId();
  const bool printed = anag::PrintOperatori(c, AttendanceToday(), g_target);
  ending(printed ? att::PrintOutcome::Printed : att::PrintOutcome::NoRows);
}

void AttendancePrintBox::CredenzialiUTENTEAPP1Click() {
  const bool printed = anag::PrintCredenziali(operators_->currentId(), g_target);
  ending(printed ? att::PrintOutcome::Printed : att::PrintOutcome::NoRows);
}

void AttendancePrintBox::CredenzialiUtenteAPP1Click() { ending(att::PrintCredenzialiTerzista(operators_->currentId(), g_target)); }

void AttendancePrintBox::Image1Click() {
  att::EventsFilter f;
  f.employees = employees_;
  f.validity = child<QRadioButton>("rbValidiDET")->isChecked()      ? att::Validity::SoloValidi
               : child<QRadioButton>("rbAnnullatiDET")->isChecked() ? att::Validity::SoloAnnullati
                                                                    : att::Validity::Tutti;
  f.azienda = Key(child<QComboBox>("cbAziendaDET"));
  auto* place = child<QComboBox>("cbLuogoDET");
  f.operatore = employees_ ? Key(child<QComboBox>("cbOperatoreDET")) : 0;
  f.luogo = employees_ ? place->currentText().section('-', 0, 0).toInt() : Key(place);
  f.from = child<QDateEdit>("dtpDaDataDET")->date();
  f.to = child<QDateEdit>("dtpADataDET")->date();
  ending(att::PrintEventi(f, g_target));
}
