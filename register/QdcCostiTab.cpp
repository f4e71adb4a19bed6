/*
 * Puts the cost prints and the price update into menus it is handed, and hosts the coverage panel
 * below its icons. A print click ends in stampaCosti, which asks the filter for period and company
 * at that moment. The owner must therefore set selezione before a cost item is used, and the
 * shared state must outlive this widget.
 */
#include "QdcCostiTab.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "QdcCartello.h"
#include "QdcCopertura.h"
#include "QdcCosti.h"
#include "QdcRegistroStato.h"
#include "Report.h"
#include "Widgets.h"
#include "ui_QdcCostiTab.h"

QdcCostiTab::QdcCostiTab(QdcRegistroStato* stato, QMenu* pmStampaTratta, QMenu* pmUtilityTR, QWidget* window,
                         QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::QdcCostiTab>()), st(stato) {
  ui->setupUi(this);
  // The printing step is stored in the shared state, where the cost prints and the warning sign
  // both take it. It keeps the window pointer, so it must not be called after the window is gone.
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
    // insertAction places the item before miTIT1, so the two keep their table order; without that
    // action Qt appends them at the end.
    pmUtilityTR->insertAction(dopoTitolo, a);
    const QString modo = v.modo;
    connect(a, &QAction::triggered, this, [pmUtilityTR, modo] {
      // Read at the click, because the title differs when the menu is opened from the planned tab.
      // The action miTP_TR_Titolo must exist by then.
      const QString titolo = pmUtilityTR->findChild<QAction*>("miTP_TR_Titolo")->text();
      const QString tabella = PrezziTarget(titolo) == "TRATTAMENTI" ? "SQLTrattamenti" : "SQLTrattamenti_Program";
      AggiornaPrezziTP_TR(modo, titolo, [tabella] {
        // Reached only after a successful update; a query not yet created or not open is left
        // alone.
        if (MDBData->hasQuery(tabella) && MDBData->Q(tabella).Active()) CustomCommit(MDBData->Q(tabella));
      });
    });
  }

  // Below its row of icons.
  copertura = new QdcCopertura(this);
  copertura->setObjectName("copertura");
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 48, 0, 0);
  lay->addWidget(copertura);
  connect(ui->imgResetAC, &plat::ImageBox::clicked, copertura, &QdcCopertura::imgResetACClick);
  connect(ui->imgRefreshCop, &plat::ImageBox::clicked, copertura, &QdcCopertura::imgRefreshCopClick);
}

// Defined here, where the Ui class is complete, as unique_ptr needs that to delete it.
QdcCostiTab::~QdcCostiTab() = default;

void QdcCostiTab::StampaCartello() { StampaCartelloRigaCorrente(st->stampaFitoAppo); }

void QdcCostiTab::miDettaglioClick() { stampaCosti(CostiLayout::Dettaglio); }
void QdcCostiTab::miSinteticoClick() { stampaCosti(CostiLayout::Sintetico); }
void QdcCostiTab::miTotaliClick() { stampaCosti(CostiLayout::Totali); }
void QdcCostiTab::miREALEClick() { stampaCosti(CostiLayout::Reale); }

void QdcCostiTab::stampaCosti(CostiLayout layout) {
  CostiRichiesta r;
  r.layout = layout;
  const QdcSelection s = selezione();
  r.da = s.da;
  r.a = s.a;
  r.azienda = s.azienda;
  StampaCosti(r, st->stampaFitoAppo);
}
