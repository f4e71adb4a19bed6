#pragma once
// The register window's cost prints and price update, its coverage tab and
// the copy to an associated account. Its widgets stay in the window's form.
#include <QObject>

struct QdcRegistroStato;
class QMenu;
class QWidget;
class QdcCopertura;
enum class CostiLayout;
namespace Ui { class frmMainQDC; }

class QdcCostiTab : public QObject {
  Q_OBJECT
 public:
  // The cost prints go into the print menu, the price update under the
  // utility menu's title.
  QdcCostiTab(Ui::frmMainQDC* ui, QdcRegistroStato* stato, QMenu* pmStampaTratta, QMenu* pmUtilityTR,
              QWidget* window);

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
  Ui::frmMainQDC* ui;
  QdcRegistroStato* st;
};
