#include "AttendanceEventsTab.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "AttendanceData.h"
#include "AttendanceWindow.h"
#include "ClockingsList.h"
#include "MonthPickers.h"
#include "VCLGrid.h"
#include "ui_AttendanceWindow.h"

namespace {
int Key(const QComboBox* cb) { return cb->currentIndex() > 0 ? cb->currentData().toInt() : 0; }
}  // namespace

AttendanceEventsTab::AttendanceEventsTab(Ui::TfrmAttendance* form, bool employees, QObject* parent)
    : QObject(parent), ui(form), employees_(employees) {
  clockings_ = new att::ClockingsModel(this);
  clockings_->setEmployees(employees);
  ui->dbgEventi->setModel(clockings_);
}

void AttendanceEventsTab::connectFilter() {
  // The employees' validity radios take effect at the next run.
  connect(ui->cbAziendaDET, qOverload<int>(&QComboBox::activated), this, [this] {
    if (employees_) {
      const int az = Key(ui->cbAziendaDET);
      ui->cbOperatoreDET->setCurrentIndex(0);
      ui->cbLuogoDET->clear();
      ui->cbLuogoDET->addItem(QString());
      ui->cbLuogoDET->addItems(att::PlacesWithEstates(az));
    }
    filtraEventi();
  });
  for (QComboBox* cb : {ui->cbLuogoDET, ui->cbOperatoreDET})
    connect(cb, qOverload<int>(&QComboBox::activated), this, [this] { filtraEventi(); });
  connect(ui->imgResetTIM, &QToolButton::clicked, this, &AttendanceEventsTab::imgResetEventiClick);
  connect(ui->imgRefreshTRAPP, &QToolButton::clicked, this, [this] { filtraEventi(); });
  connect(ui->btFiltraDET, &QPushButton::clicked, this, [this] { filtraEventi(); });
  for (QComboBox* cb : {ui->cbMeseDET, ui->cbAnnoDET})
    connect(cb, qOverload<int>(&QComboBox::activated), this,
            [this] { att::MonthChosen(ui->cbMeseDET, ui->cbAnnoDET, ui->dtpDaDataDET, ui->dtpADataDET), filtraEventi(); });
  if (!employees_)
    for (QRadioButton* rb : {ui->rbTuttiDET, ui->rbValidiDET, ui->rbAnnullatiDET})
      connect(rb, &QRadioButton::clicked, this, [this] { filtraEventi(); });
  connect(ui->dtpDaDataDET, &QDateEdit::editingFinished, this,
          [this] { ui->dtpDaDataPR->setDate(ui->dtpDaDataDET->date()), filtraEventi(); });
  connect(ui->dtpADataDET, &QDateEdit::editingFinished, this,
          [this] { ui->dtpADataPR->setDate(ui->dtpADataDET->date()), filtraEventi(); });
}

void AttendanceEventsTab::imgResetEventiClick() {
  const QDate today = AttendanceToday();
  const att::Period p = att::MonthPeriod(today);
  ui->dtpDaDataDET->setDate(p.from);
  ui->dtpADataDET->setDate(p.to);
  ui->dtpDaDataPR->setDate(p.from);
  ui->dtpADataPR->setDate(p.to);
  att::SelectMonth(ui->cbMeseDET, ui->cbAnnoDET, today);
  ui->cbAziendaDET->setCurrentIndex(0);
  if (employees_) {
    ui->cbOperatoreDET->setCurrentIndex(0);
    ui->cbLuogoDET->clear();
    ui->cbLuogoDET->addItem(QString());
    ui->cbLuogoDET->addItems(att::PlacesWithEstates(0));
  }
  ui->cbLuogoDET->setCurrentIndex(0);
  filtraEventi();
}

void AttendanceEventsTab::filtraEventi() {
  att::EventsFilter f;
  f.employees = employees_;
  f.validity = ui->rbValidiDET->isChecked()      ? att::Validity::SoloValidi
               : ui->rbAnnullatiDET->isChecked() ? att::Validity::SoloAnnullati
                                                 : att::Validity::Tutti;
  f.azienda = Key(ui->cbAziendaDET);
  f.operatore = employees_ ? Key(ui->cbOperatoreDET) : 0;
  f.luogo = employees_ ? ui->cbLuogoDET->currentText().section('-', 0, 0).toInt() : Key(ui->cbLuogoDET);
  f.from = ui->dtpDaDataDET->date();
  f.to = ui->dtpADataDET->date();
  clockings_->setRows(att::LoadClockings(f));
  if (!employees_) ui->dbgEventi->setColumnHidden(clockings_->columnCount() - 2, true);  // "Effettuato"
  WidenCutColumns(ui->dbgEventi);
}
