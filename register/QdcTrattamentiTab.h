#pragma once
// The register tab of the register window: the grouped and detail lists of
// the treatments done, their filters, highlight, editor and bulk changes.
// Its widgets stay in the window's form.
#include <QObject>
#include <QString>
#include <functional>

#include "QdcFilter.h"

struct QdcRegistroStato;
class QWidget;
namespace Ui { class frmMainQDC; }
namespace plat {
class DbGrid;
class DbQuery;
struct GridCell;
}

class QdcTrattamentiTab : public QObject {
  Q_OBJECT
 public:
  // grouped, aziende and fitoFerti are the window's queries of the grouped rows,
  // the companies and the products.
  QdcTrattamentiTab(Ui::frmMainQDC* ui, QdcRegistroStato* stato, plat::DbQuery* grouped, plat::DbQuery* aziende,
                    plat::DbQuery* fitoFerti, QWidget* window);

  // Another group or view: the chart hides until asked for again.
  std::function<void()> nascondiGrafico;
  // The check column's mark, painted before the cell.
  std::function<void(plat::GridCell&)> segnoVerifica;

  void tsTrattamentiShow();
  void UpdateCBTreatments(bool rileggi = true);
  void FiltraTrattamenti(bool rileggi = true);
  void cbFitoFertiTrattaClick();
  void tsTipoDataTRClick();
  void imgResetTRClick();
  void btFitoDETTClick();
  void imgEvidenziaQDCMouseUp();
  // The selection the filter controls hold now.
  QdcSelection selezioneCorrente() const;
  // True while the detail view shows.
  bool dettaglio() const;
  void gridRowChanged(plat::DbGrid* grid);

  // Insert ("INSERIMENTO") or change ("MODIFICA") of the current detail row,
  // modal; then the detail list is refreshed.
  void apriTrattamento(bool modifica);
  // Navigator of the detail view: insert and edit open the editor; false
  // when the tab handled the button.
  bool DBNavTrattamentiBeforeAction(int button);
  void dbgTrattamentiDblClick();
  // Dates of the rows shown or of the current row ("DATA", "QDC", "DATA SEL",
  // "QDC SEL"), deletion of the rows shown.
  void CambioDataTrattamento(const QString& modo);
  void ELIMINATRATTAMENTIcomedaFILTRO1Click();
  // Confirms the planned group of the selected planned row as done.
  void btInsTrattamentoDaTPClick();

 private:
  // Reads the register's detail rows when they are not yet held.
  // True when it read the rows now.
  bool apriDettaglio();
  void riempiFiltriDettaglio(bool appenaLetti = false);
  void riempiFiltriDalleRighe();
  void setCheckColumnVisible(bool on);
  void paintRegisterCell(plat::GridCell& cell);
  void hideChart();

  Ui::frmMainQDC* ui;
  QdcRegistroStato* st;
  plat::DbQuery* sint_;
  plat::DbQuery* aziende_;
  plat::DbQuery* fitoFerti_;
  QWidget* window_;  // owner of the editors
  bool filtriDettaglio_ = false;
};
