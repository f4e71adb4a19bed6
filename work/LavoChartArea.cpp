/*
 * Keeps the work editor's booking chart in step with the form's controls. A click on one of the
 * wired buttons or boxes leads to filter(), which reads the company, the dates and the check boxes
 * from the form, loads the chart's data and shows it, or hides the chart and puts a text in its
 * place.
 */
#include "LavoChartArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "GanttChart.h"
#include "GanttData.h"
#include "LavoItems.h"
#include "LavorazioneRules.h"
#include "ui_Lavorazione.h"

using namespace lavorazione;

LavoChartArea::LavoChartArea(Ui::TfrmLavorazione* ui, QObject* parent) : QObject(parent), ui(ui) {
  ui->dbc->setVisible(false);
  // The chart's line about the period wraps in the width it is given instead of widening its column.
  ui->lbChartInfo->setWordWrap(true);
  ui->lbChartInfo->setSizePolicy(QSizePolicy::Ignored, ui->lbChartInfo->sizePolicy().verticalPolicy());
  for (QPushButton* b : {ui->btLibere, ui->btImpegnate}) connect(b, &QPushButton::clicked, this, [this] { filter(); });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{ui->chkLavorazioni, ui->chkOpConLavo,
                                                                    ui->chkAttrezzatura, ui->chkTrattrici, ui->rbAzChe,
                                                                    ui->rbAzDove})
    connect(b, &QAbstractButton::clicked, this, [this] { filter(); });
  // setChecked does not emit clicked, so clearing chkOpConLavo here brings no second run of
  // filter().
  connect(ui->chkOperatori, &QCheckBox::clicked, this, [this, ui] {
    if (!ui->chkOperatori->isChecked()) ui->chkOpConLavo->setChecked(false);
    ui->chkOpConLavo->setEnabled(ui->chkOperatori->isChecked());
    filter();
  });
}

void LavoChartArea::filter() {
  // An unset programmate counts as false; calling an empty std::function would throw.
  const bool prog = programmate && programmate();
  const bool azDove = ui->rbAzDove->isChecked();
  const int az = azDove ? IdOf(ui->cbAzDove) : IdOf(ui->cbAzCHE);
  // For 10 to 12 May the chart reads 8 to 22 May.
  const QDate da = ui->dtpDaData->date().addDays(-2), a = ui->dtpAData->date().addDays(10);
  const bool found = filterChartLavoProg2(ui->dbc, az > 0 ? QString::number(az) : QString(), "", da, a, "", "", "",
                                          ChartKind(prog, ui->chkOpConLavo->isChecked(), azDove));
  if (!found) {
    ui->dbc->setVisible(false);
    ui->lbChartInfo->setText(NoWorkText(prog, da, a));
    return;
  }
  // RefreshGanttSeries gets the flags by position, so their order has to match the chart's series.
  const bool checked[gantt::kSeriesCount] = {ui->chkLavorazioni->isChecked(), ui->chkOperatori->isChecked(),
                                             ui->chkTrattrici->isChecked(), ui->chkAttrezzatura->isChecked()};
  ui->lbChartInfo->clear();
  ui->dbc->setVisible(RefreshGanttSeries(ui->dbc, checked));
}
