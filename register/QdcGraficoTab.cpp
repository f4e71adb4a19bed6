/*
 * Draws the bars for the current row's treatment group and switches the chart on or off from one
 * button. Each request asks the owner's callbacks afresh for the row and the choice, then goes
 * through mostraChartTR, which either draws and emits visibile or hides the chart and emits
 * messaggio. vedi moves the chart and the whole widget together, so the tab leaves no gap when
 * hidden.
 */
#include "QdcGraficoTab.h"

#include <QChartView>
#include <QDate>

#include "QdcAppData.h"
#include "QdcTrattApp.h"
#include "RecordEditor.h"
#include "ui_QdcGraficoTab.h"

QdcGraficoTab::QdcGraficoTab(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::QdcGraficoTab>()) {
  ui->setupUi(this);
  // Hidden, it takes no room in the register's column.
  hide();
}

QdcGraficoTab::~QdcGraficoTab() = default;

void QdcGraficoTab::btVediQDCClick() {
  if (!ui->dbcQDC->isHidden()) {
    nascondi();
    return;
  }
  // Without a scelta callback the places are charted.
  if (scelta && scelta() == Scelta::Operatori)
    mostraChartTR_Operatori();
  else
    mostraChartTR_Luoghi();
}

// Treated or untreated places, as the radio buttons ask.
void QdcGraficoTab::mostraChartTR_Luoghi() { mostraChartTR(false); }

void QdcGraficoTab::mostraChartTR_Operatori() { mostraChartTR(true); }

void QdcGraficoTab::nascondi() {
  vedi(false);
  emit visibile(false);
}

void QdcGraficoTab::vedi(bool on) {
  ui->dbcQDC->setVisible(on);
  setVisible(on);
}

void QdcGraficoTab::mostraChartTR(bool operatori) {
  const Riga r = riga ? riga() : Riga{};
  // A key without a dash cannot hold the date that is cut out of it below.
  if (!r.raggruppamento.contains('-')) {
    vedi(false);
    emit messaggio("NON TROVO IL RAGGRUPPAMENTO");
    return;
  }
  RecordEditor::Guard([&] {
    const bool nonTrattati = !operatori && scelta && scelta() == Scelta::LuoghiNonTrattati;
    const QString& key = r.raggruppamento;
    const QList<AppBarra> barre = operatori ? RegChartOperatori(key, QDate::currentDate())
                                            : RegChartLuoghi(key, nonTrattati, QDate::currentDate());
    const QString nome = NomeTipoTrattamento(r.tipo);
    // The key carries the date as yyyy-mm-dd after its kind: "TP;2024-05-20;0012".
    const QString data = key.mid(11, 2) + "." + key.mid(8, 2) + "." + key.mid(3, 4);
    QString titolo = QString(operatori     ? "OPERATORI COINVOLTI PER: "
                             : nonTrattati ? "TERRENI  NON  TRATTATI CON: "
                                           : "TERRENI TRATTATI CON: ") +
                     nome + " DEL " + data;
    if (r.sintetico && r.conProdotti) titolo += "           PRODOTTI: " + r.prodotti;
    // DisegnaBarre returning false means nothing was drawn, so the empty chart is hidden again.
    if (!DisegnaBarre(ui->dbcQDC, barre, titolo)) {
      vedi(false);
      emit messaggio("NESSUN TRATTAMENTO SELEZIONATO.");
      return;
    }
    vedi(true);
    emit visibile(true);
  });
}
