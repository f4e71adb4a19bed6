#pragma once
// The product-needs simulator tab of the register window: for the planned
// treatment picked in the shared planned list, the farms, estates and plots to
// treat, their surface and rows, the needs against stock printed per farm,
// for a contractor or for all warehouses, and a quick needs-versus-stock chart.
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbQuery.h"
#include "QdcProgRules.h"

class QMenu;
namespace Ui { class QdcSimulatore; }
namespace plat {
class PlotPicker;
class Report;
struct GridCell;
}

class QdcSimulatore : public QWidget {
  Q_OBJECT
 public:
  explicit QdcSimulatore(QWidget* parent = nullptr);
  ~QdcSimulatore() override;

  // Set by the window before the first showing.
  QComboBox* cbModelloOP = nullptr;          // the window's model combo
  QHash<QString, QColor>* colori = nullptr;  // group colours shared with the planned tab
  std::function<void()> caricaModelli;
  std::function<void()> aggiornaAltri;                    // repaints the other planned grid
  std::function<void(int anno, int mese)> copiaAnnoMese;  // to the planned tab's combos, by index
  // Shows a popup menu at a screen point; tests replace it.
  std::function<void(QMenu*, const QPoint&)> popupMenu;
  // Prints a loaded report; tests replace it.
  std::function<void(plat::Report&, const QString& templateName)> stampa;

  // Opens the order editor on the lines "CREA ORDINI" has written.
  std::function<void()> creaOrdini;

  QMenu* pmGestFito = nullptr;
  QMenu* pmStampeATR = nullptr;
  plat::DbQuery SQLAziendeTER;

  void tsProiezioneFitoShow();
  void FiltraTrattProgOP();
  void imgResetOPClick();
  void imgEvidenziaGFClick();
  void updatePnlOrdini();
  void setOLDModello();
  void UpdatePlantationArea();
  void clbAziendeClickCheck();
  void clbPoderiClickCheck();
  // Fills FITO_APPO for the current account: "AZIENDA", "TERZISTA" or "TUTTI MAG".
  bool CaricaFitoAppo(const QString& modo);
  void stampaRiepilogoOrdini(const QString& modo);
  // Planned treatments of the period against the old movements: "MAG AZI"
  // (the warehouse chosen) or "TUTTI MAG".
  void stampaMagDaDataAData(const QString& modo);
  plat::DbQuery SQLFitoAppo;
  void AttivaChart();
  // "CREA ORDINI": the needs of the period against the warehouse chosen.
  void imgOrdiniGestFitoClick();
  // Sprayer sheets of the current planned row: "HA_ATR" or "BOTTI PER SUPERFICIE".
  void stampaDosaggi(const QString& modo);
  void stampaQtaLuogoSel();
  // The farm items of the list "DOVE".
  QStringList aziendeItems() const;
  // Combos filled by the planned tab.
  void riempiCombo(const QStringList& mesi, const QStringList& anni, const QStringList& colture);
  // Clears crop, month and year.
  void pulisciFiltri();
  void repaintGrid();

  bool FiltraOP = true;
  QDate oldData;
  int oldModello = -1;
  QString luoghiModello;
  // The estates and plots chosen, with the buffer choice.
  plat::PlotPicker* picker_ = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  plat::DbQuery* dati() const;
  QString colturaCorrente() const;
  // The warehouse chosen, 0 when none.
  int magazzinoScelto() const;
  void mostraColtura();
  void riempiAttrezzature();
  void rbBufferClick(const QString& modo);
  // The buffer choice applied to the plots, then their surface shown.
  void aggiornaSuperficie();
  // "All" or "none" of the farms: the estates and plots follow.
  void tutteNessunaAzienda(bool tutte);
  void nascondiGrafico();
  void paintCell(plat::GridCell& cell);
  bool shown_ = false;
  std::unique_ptr<Ui::QdcSimulatore> ui;
};
