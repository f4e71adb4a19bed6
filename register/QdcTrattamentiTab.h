#pragma once
// The register tab of the register window: the grouped and detail lists of
// the treatments done, their filters, highlight, editor and bulk changes.
// The checks and the chart are widgets of their own placed on it.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "QdcFilter.h"
#include "QdcRegistroStato.h"

namespace Ui { class QdcTrattamentiTab; }
namespace plat {
class DbGrid;
class DbQuery;
struct GridCell;
}

class QdcTrattamentiTab : public QWidget {
  Q_OBJECT
 public:
  // grouped, aziende and fitoFerti are the window's queries of the grouped rows,
  // the companies and the products; window owns the editors.
  QdcTrattamentiTab(QdcRegistroStato* stato, plat::DbQuery* grouped, plat::DbQuery* aziende,
                    plat::DbQuery* fitoFerti, QWidget* window, QWidget* parent = nullptr);
  ~QdcTrattamentiTab() override;

  // The checks go in the top row after the icons, the chart above the lists.
  void mettiVerifiche(QWidget* verifiche);
  void mettiGrafico(QWidget* grafico);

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

  // For the chart: the current row of the list in sight and the choice made.
  QdcRigaGrafico rigaGrafico() const;
  QdcSceltaGrafico sceltaGrafico() const;
  // The chart shows or hides: the button says what it would do.
  void graficoVisibile(bool on);
  // A line of progress or of why nothing shows.
  void mostraInfo(const QString& testo);
  // Both lists and the navigator read-only while a check walks the rows.
  void bloccaViste(bool bloccate);
  // The check column on the list in sight.
  void mostraColonnaVerifica();
  void ridisegnaViste();

 signals:
  void graficoChiesto();
  // A cell of either list clicked: the check's pop-up of its day.
  void cellaCliccata(int column, plat::DbGrid* grid);
  // Another filter: the checks' progress shows nothing run.
  void verificaAzzerata();
  // Why no planned treatment was confirmed, for the planned treatments' tab.
  void statoProgrammati(const QString& testo);

 private:
  // Reads the register's detail rows when they are not yet held.
  // True when it read the rows now.
  bool apriDettaglio();
  void riempiFiltriDettaglio(bool appenaLetti = false);
  void riempiFiltriDalleRighe();
  void setCheckColumnVisible(bool on);
  void paintRegisterCell(plat::GridCell& cell);
  void hideChart();

  std::unique_ptr<Ui::QdcTrattamentiTab> ui;
  QdcRegistroStato* st;
  plat::DbQuery* sint_;
  plat::DbQuery* aziende_;
  plat::DbQuery* fitoFerti_;
  QWidget* window_;  // owner of the editors
  bool filtriDettaglio_ = false;
  // The detail filters' lists were made from a part of the rows: made again
  // once the last is in.
  bool filtriParziali_ = false;
};
