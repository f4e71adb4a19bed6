#include "QdcCostiTab.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "QdcCartello.h"
#include "QdcCopertura.h"
#include "QdcCosti.h"
#include "QdcEsporta.h"
#include "QdcRegistroStato.h"
#include "Report.h"
#include "Widgets.h"
#include "ui_MainQDC.h"

QdcCostiTab::QdcCostiTab(Ui::frmMainQDC* form, QdcRegistroStato* stato, QMenu* pmStampaTratta, QMenu* pmUtilityTR,
                         QWidget* window)
    : QObject(window), ui(form), st(stato) {
  st->stampaFitoAppo = [window](plat::Report& r) { r.Preview(window); };
  QAction* titolo = pmStampaTratta->addAction("COSTO TRATTAMENTI");
  titolo->setObjectName("miCostoTitolo");
  titolo->setEnabled(false);
  const struct {
    const char* name;
    const char* text;
    void (QdcCostiTab::*click)();
  } voci[] = {{"miDettaglio", "- Dettaglio", &QdcCostiTab::miDettaglioClick},
              {"miSintetico", "- Sintetico", &QdcCostiTab::miSinteticoClick},
              {"miTotali", "- Totali", &QdcCostiTab::miTotaliClick},
              {"miREALE", "- REALE (Scarichi Magazzino)", &QdcCostiTab::miREALEClick}};
  for (const auto& v : voci) {
    QAction* a = pmStampaTratta->addAction(v.text);
    a->setObjectName(v.name);
    connect(a, &QAction::triggered, this, v.click);
  }

  // The price update sits under the utility menu's title.
  QAction* dopoTitolo = pmUtilityTR->findChild<QAction*>("miTIT1");
  const struct {
    const char* name;
    const char* text;
    const char* modo;
  } prezzi[] = {{"miPrzMancanti", "- Solo Prezzi MANCANTI", "MANCANTI"}, {"miPrzTutti", "- TUTTI i Prezzi", "TUTTI"}};
  for (const auto& v : prezzi) {
    auto* a = new QAction(v.text, pmUtilityTR);
    a->setObjectName(v.name);
    pmUtilityTR->insertAction(dopoTitolo, a);
    const QString modo = v.modo;
    connect(a, &QAction::triggered, this, [pmUtilityTR, modo] {
      const QString titolo = pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->text();
      const QString tabella = PrezziTarget(titolo) == "TRATTAMENTI" ? "SQLTrattamenti" : "SQLTrattamenti_Program";
      AggiornaPrezziTP_TR(modo, titolo, [tabella] {
        if (MDBData->hasQuery(tabella) && MDBData->Q(tabella).Active()) CustomCommit(MDBData->Q(tabella));
      });
    });
  }

  copertura = new QdcCopertura(ui->tsAnalisiCopertura);
  copertura->setObjectName("copertura");
  auto* lay = new QVBoxLayout(ui->tsAnalisiCopertura);
  lay->setContentsMargins(0, 48, 0, 0);
  lay->addWidget(copertura);
  connect(ui->imgResetAC, &plat::ImageBox::clicked, copertura, &QdcCopertura::imgResetACClick);
  connect(ui->imgRefreshCop, &plat::ImageBox::clicked, copertura, &QdcCopertura::imgRefreshCopClick);
  connect(ui->pgQDC, &QTabWidget::currentChanged, this, [this](int) {
    if (ui->pgQDC->currentWidget() == ui->tsAnalisiCopertura) copertura->tsAnalisiCoperturaShow();
  });

  auto* lbNF = new QLabel(ui->tsFito);
  lbNF->setObjectName("lbNF");
  lbNF->setGeometry(236, 4, 200, 30);
  auto* lbN = new QLabel(ui->tsTrattamentiProg);
  lbN->setObjectName("lbN");
  // Right of the selection status, which holds the same row from 510 to 830.
  lbN->setGeometry(840, 4, 200, 30);
  connect(ui->btEsportaFito, &QPushButton::clicked, this, [lbNF] { EsportaFito(lbNF); });
  connect(ui->btEsportaTrattamento, &QPushButton::clicked, this, [this, lbN] {
    if (!MDBData || !MDBData->hasQuery("SQLTrattamenti_Program")) return;
    EsportaTrattamento(lbN, ui->cbModelloTP->currentText(), MDBData->Q("SQLTrattamenti_Program"));
  });
}

void QdcCostiTab::StampaCartello() { StampaCartelloRigaCorrente(st->stampaFitoAppo); }

void QdcCostiTab::miDettaglioClick() { stampaCosti(CostiLayout::Dettaglio); }
void QdcCostiTab::miSinteticoClick() { stampaCosti(CostiLayout::Sintetico); }
void QdcCostiTab::miTotaliClick() { stampaCosti(CostiLayout::Totali); }
void QdcCostiTab::miREALEClick() { stampaCosti(CostiLayout::Reale); }

void QdcCostiTab::stampaCosti(CostiLayout layout) {
  CostiRichiesta r;
  r.layout = layout;
  r.da = ui->dtpDaDataTratt->date();
  r.a = ui->dtpADataTrat->date();
  r.azienda = ui->cbFilterByAziendaTratt->keyValue();
  StampaCosti(r, st->stampaFitoAppo);
}
