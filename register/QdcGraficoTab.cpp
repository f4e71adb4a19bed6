#include "QdcGraficoTab.h"

#include <QChartView>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CFP.h"
#include "DBData.h"
#include "DbGrid.h"
#include "QdcAppData.h"
#include "QdcTrattApp.h"
#include "RecordEditor.h"
#include "ui_MainQDC.h"

using plat::DbGrid;
using plat::DbQuery;

QdcGraficoTab::QdcGraficoTab(Ui::frmMainQDC* form, QObject* parent) : QObject(parent), ui(form) {
  rbLuoghiTrattQDC = new QRadioButton(" LUOGHI TRATT.", ui->tsTrattamenti);
  rbLuoghiNonTrattQDC = new QRadioButton(" LUOGHI NON TRATT.", ui->tsTrattamenti);
  rbOperatoriQDC = new QRadioButton(" OPERATORI CHE", ui->tsTrattamenti);
  rbLuoghiTrattQDC->setObjectName("rbLuoghiTrattQDC");
  rbLuoghiNonTrattQDC->setObjectName("rbLuoghiNonTrattQDC");
  rbOperatoriQDC->setObjectName("rbOperatoriQDC");
  rbLuoghiTrattQDC->setChecked(true);
  const int at = ui->layTrattaTop->indexOf(ui->btVediQDC);
  int i = at + 1;
  for (QRadioButton* rb : {rbLuoghiTrattQDC, rbLuoghiNonTrattQDC, rbOperatoriQDC}) {
    ui->layTrattaTop->insertWidget(i++, rb);
    // Another choice hides the chart until it is asked for again.
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      dbcQDC->hide();
      ui->btVediQDC->setText("VISUALIZZA");
    });
  }
  dbcQDC = new QChartView(ui->tsTrattamenti);
  dbcQDC->setObjectName("dbcQDC");
  dbcQDC->setMinimumHeight(220);
  dbcQDC->hide();
  ui->layTrattamenti->insertWidget(ui->layTrattamenti->indexOf(ui->dbgTrattamenti), dbcQDC);
  connect(ui->btVediQDC, &QPushButton::clicked, this, &QdcGraficoTab::btVediQDCClick);
}

void QdcGraficoTab::btVediQDCClick() {
  if (ui->btVediQDC->text() != "VISUALIZZA") {
    dbcQDC->hide();
    ui->btVediQDC->setText("VISUALIZZA");
    return;
  }
  if (rbOperatoriQDC->isChecked())
    mostraChartTR_Operatori();
  else
    mostraChartTR_Luoghi();
}

// Treated or untreated places, as the radio buttons ask.
void QdcGraficoTab::mostraChartTR_Luoghi() { mostraChartTR(false); }

void QdcGraficoTab::mostraChartTR_Operatori() { mostraChartTR(true); }

void QdcGraficoTab::nascondi() {
  if (dbcQDC) dbcQDC->hide();
}

void QdcGraficoTab::mostraChartTR(bool operatori) {
  const bool sintetico = ui->dbgTrattaSINT->isVisibleTo(ui->tsTrattamenti);
  DbGrid* grid = sintetico ? ui->dbgTrattaSINT : ui->dbgTrattamenti;
  DbQuery* q = grid->dataSource();
  const QString key = q && q->Active() && !q->IsEmpty() ? q->FieldByName("TP_T_RAGGRUPPAMENTO").asString() : QString();
  if (!key.contains('-')) {
    dbcQDC->hide();
    ui->lbInfoStQDC->setText("NON TROVO IL RAGGRUPPAMENTO");
    return;
  }
  RecordEditor::Guard([&] {
    const bool nonTrattati = !operatori && rbLuoghiNonTrattQDC->isChecked();
    const QList<AppBarra> barre = operatori ? RegChartOperatori(key, QDate::currentDate())
                                            : RegChartLuoghi(key, nonTrattati, QDate::currentDate());
    const QString nome = NomeTipoTrattamento(q->FieldByName("TIPO_TRATTAMENTO").value());
    // The key carries the date as yyyy-mm-dd after its kind: "TP;2024-05-20;0012".
    const QString data = key.mid(11, 2) + "." + key.mid(8, 2) + "." + key.mid(3, 4);
    QString titolo = QString(operatori     ? "OPERATORI COINVOLTI PER: "
                             : nonTrattati ? "TERRENI  NON  TRATTATI CON: "
                                           : "TERRENI TRATTATI CON: ") +
                     nome + " DEL " + data;
    if (sintetico && q->fieldIndex("PRODOTTI") >= 0)
      titolo += "           PRODOTTI: " + q->FieldByName("PRODOTTI").asString();
    if (!DisegnaBarre(dbcQDC, barre, titolo)) {
      dbcQDC->hide();
      ui->lbInfoStQDC->setText("NESSUN TRATTAMENTO SELEZIONATO.");
      return;
    }
    dbcQDC->show();
    ui->btVediQDC->setText("NASCONDI");
  });
}
