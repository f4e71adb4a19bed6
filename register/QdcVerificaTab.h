#pragma once
// The register tab's printed register (print menu) and its checks of limits
// and stock, with the check column and its pop-up. Its widgets stay in the
// window's form.
#include <QObject>
#include <QString>
#include <functional>

#include "QdcFilter.h"

struct QdcRegistroStato;
class QMenu;
class QWidget;
namespace Ui { class frmMainQDC; }
namespace plat {
class DbGrid;
struct GridCell;
}

class QdcVerificaTab : public QObject {
  Q_OBJECT
 public:
  // The register's entries go into the window's print menu.
  QdcVerificaTab(Ui::frmMainQDC* ui, QdcRegistroStato* stato, QMenu* pmStampaTratta, QWidget* window);

  // The selection the register's filter holds now.
  std::function<QdcSelection()> selezione;

  // "FITO", "FERTI" or "RAME" for the filter's company, period and crop.
  void stampaQDC(const QString& modo);
  void Button1Click();
  void btVerificaClick();
  void QDCCellClick(int column, plat::DbGrid* grid);
  void paintCheckCell(plat::GridCell& cell);

 private:
  void mostraColonnaVerifica();

  Ui::frmMainQDC* ui;
  QdcRegistroStato* st;
  QWidget* window_;  // parent and place of the pop-up
};
