#include "Operativita.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "GanttChart.h"
#include "GanttData.h"
#include "Messages.h"
#include "VCLFill.h"
#include "ui_Operativita.h"

namespace {
QDate g_today;
}  // namespace

QDate OperativitaToday() { return g_today.isValid() ? g_today : QDate::currentDate(); }
void FixOperativitaToday(const QDate& day) { g_today = day; }

TfrmOperativita::TfrmOperativita(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmOperativita) {
  ui->setupUi(this);
  ui->dbc->setVisible(false);
  // Companies as a lookup: the key -1 means none.
  ui->cbAziendaChart->addItem(QString(), -1);
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) ui->cbAziendaChart->addItem(q.Fields(1).asString(), q.Fields(0).asInteger());
  fillWorkTypes();
  const QDate today = OperativitaToday();
  ui->dtpDaDataChart->setDate(today);
  ui->dtpaDataChart->setDate(today.addDays(10));

  connect(ui->btChiudi, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->imgRefreshChart, &QToolButton::clicked, this, &TfrmOperativita::imgRefreshChartClick);
  connect(ui->imgResetChart, &QToolButton::clicked, this, &TfrmOperativita::imgResetChartClick);
  connect(ui->cbAziendaChart, qOverload<int>(&QComboBox::activated), this, [this] { FiltraTerreniChart(); });
  connect(ui->cbTipoTerrenoChart, qOverload<int>(&QComboBox::activated), this, [this] { FiltraTerreniChart(); });
  connect(ui->cbOperatori, &QCheckBox::toggled, this, [this](bool on) {
    ui->cbConLavo->setEnabled(on);
    if (!on) ui->cbConLavo->setChecked(false);
  });
  connect(ui->rbProgrammate, &QRadioButton::clicked, this, [this] { fillWorkTypes(); });
  connect(ui->rbEseguite, &QRadioButton::clicked, this, [this] { fillWorkTypes(); });
}

TfrmOperativita::~TfrmOperativita() { delete ui; }

GanttChart* TfrmOperativita::chart() const { return ui->dbc; }

void TfrmOperativita::fillWorkTypes() {
  // Both kinds of work are charted by work type, so both offer the work types.
  FillCB3Fields(ui->cbLavorazioneChart, "TIPOLAVO", "ID", "NOME", {}, {}, {});
}

QString TfrmOperativita::companyKey() const {
  const QVariant key = ui->cbAziendaChart->currentData();
  if (ui->cbAziendaChart->currentIndex() < 0 || key.isNull() || key.toInt() == -1) return {};
  return key.toString();
}

void TfrmOperativita::FiltraTerreniChart() {
  FiltraTerreni(ui->cbTipoTerrenoChart, ui->cbNomeTerrenoChart, companyKey(), ui->cbColturaChart->currentText(),
                "APPEZZAMENTO");
}

void TfrmOperativita::FiltraChart() {
  const gantt::ChartType type{ui->rbEseguite->isChecked(), ui->cbConLavo->isChecked(), ui->cbAzDove->isChecked()};
  const QDate from = ui->dtpDaDataChart->date(), to = ui->dtpaDataChart->date();
  bool ok = false;
  try {
    ok = filterChartLavoProg2(ui->dbc, companyKey(), ui->cbLavorazioneChart->currentText(), from, to,
                              ui->cbColturaChart->currentText(), ui->cbTipoTerrenoChart->currentText(),
                              ui->cbNomeTerrenoChart->currentText(), gantt::ChartTypeText(type));
  } catch (const plat::DbError& e) {
    plat::ShowMessage("Errore " + e.text());
    ui->dbc->setVisible(false);
    return;
  }
  if (!ok) {
    ui->dbc->setVisible(false);
    ui->lbInfoChart->setText(gantt::NoRowsInfo(type.eseguite, from, to));
    return;
  }
  ui->lbInfoChart->clear();
  const bool checked[gantt::kSeriesCount] = {ui->cbLavorazioni->isChecked(), ui->cbOperatori->isChecked(),
                                             ui->cbTrattrici->isChecked(), ui->cbAttrezzature->isChecked()};
  ui->dbc->setVisible(RefreshGanttSeries(ui->dbc, checked));
  ui->dbc->update();
}

void TfrmOperativita::imgRefreshChartClick() {
  FiltraTerreniChart();
  FiltraChart();
}

void TfrmOperativita::imgResetChartClick() {
  const QDate today = OperativitaToday();
  ui->dtpDaDataChart->setDate(today);
  ui->dtpaDataChart->setDate(today.addDays(15));
  ui->cbAziendaChart->setCurrentIndex(0);
  ui->cbColturaChart->clear();
  ui->cbLavorazioneChart->setCurrentIndex(0);
  ui->cbNomeTerrenoChart->clear();
  ui->cbNomeTerrenoChart->setEnabled(false);
  ui->cbTipoTerrenoChart->setCurrentIndex(0);
  ui->dbc->setVisible(false);
  FiltraChart();
}
