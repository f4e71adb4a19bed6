#pragma once
// The register window's coverage tab, with the register's cost prints and
// price update.
#include <QWidget>
#include <functional>
#include <memory>

#include "QdcFilter.h"

struct QdcRegistroStato;
class QMenu;
class QdcCopertura;
enum class CostiLayout;
namespace Ui { class QdcCostiTab; }

class QdcCostiTab : public QWidget {
  Q_OBJECT
 public:
  // The cost prints go into the print menu, the price update under the
  // utility menu's title; window owns the print preview.
  QdcCostiTab(QdcRegistroStato* stato, QMenu* pmStampaTratta, QMenu* pmUtilityTR, QWidget* window,
              QWidget* parent = nullptr);
  ~QdcCostiTab() override;

  // The selection the register's filter holds now: its period and company.
  std::function<QdcSelection()> selezione;

  QdcCopertura* copertura = nullptr;
  // The field warning sign of the simulator list's current planned row.
  void StampaCartello();
  // The cost prints over the register filter's period and company: detail,
  // summary, totals and the warehouse's real unloads.
  void miDettaglioClick();
  void miSinteticoClick();
  void miTotaliClick();
  void miREALEClick();
  void stampaCosti(CostiLayout layout);

 private:
  std::unique_ptr<Ui::QdcCostiTab> ui;
  QdcRegistroStato* st;
};
