#pragma once
// The planned-treatments tab of the register window: list of the shared
// planned query with its filter bar, editor opening, deletion with the app
// events pointing at the row, and which rows the mobile app shows.
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "DbQuery.h"
#include "QdcProgRules.h"

namespace Ui { class QdcTrattProg; }
namespace plat { struct GridCell; }

class QdcTrattProg : public QWidget {
  Q_OBJECT
 public:
  explicit QdcTrattProg(QWidget* parent = nullptr);
  ~QdcTrattProg() override;

  // Set by the window before the first showing.
  QComboBox* cbModelloTP = nullptr;          // the window's model combo
  plat::DbQuery* SQLFitoFerti = nullptr;     // products "(FI)" and fertilisers "(FE)"
  QHash<QString, QColor>* colori = nullptr;  // group colours shared with the simulator
  std::function<void()> caricaModelli;       // refills the model combos
  std::function<void()> resetSimulatore;     // clears the simulator's filters
  std::function<void()> aggiornaAltri;       // repaints the other planned grid
  std::function<void()> dopoCancellazione;   // refills the register tab's combos
  std::function<void(const QStringList&, const QStringList&, const QStringList&)> copiaCombo;  // months, years, crops
  std::function<void(const QPoint&)> menuUtilita;
  std::function<void()> confermaProgrammato;  // records the selected planned group as done

  void tsTrattamentiProgShow();
  void UpdateCBTreatmentProg();
  void FiltraTrattProg();
  void imgResetTPClick();
  void imgEvidenziaTPClick();
  // Navigator buttons: insert, edit and delete handled here (false).
  bool DBNavTPBeforeAction(int button);
  void dbgTrattProgramDblClick();
  // "TRUE" / "FALSE" on the current row or on every row of the filter.
  void modificaStatoSuAPP(const QString& valore);
  // The filter controls as they stand.
  TpSelezione selezione() const;
  // Year and month picked on the simulator, by index.
  void copiaAnnoMese(int annoIndex, int meseIndex);
  void repaintGrid();

  bool FiltraTP = true;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void apriEditor(bool modifica);
  void cancellaRiga();
  void paintCell(plat::GridCell& cell);
  plat::DbQuery* dati() const;
  bool shown_ = false;
  std::unique_ptr<Ui::QdcTrattProg> ui;
};

// The shared planned query, refreshed on the same row when it can.
void RefreshTrattProg();
// Applies a model's surface (square metres) to its planned rows dated from a
// date the user types; nothing when the model has no planned row.
void ChiediPerAggiornareTP(int modelloId, const QString& modelloNome, double superficie);
// Fills a combo with the items after an empty first one.
void RiempiCombo(QComboBox* cb, const QStringList& items);
// Icon picture by code and style, as the register window shows them.
void MostraIcona(QWidget* img, const QString& style);
// A new colour for each planned group the list shows ("EVIDENZIA").
void ColoraGruppi(const plat::DbQuery& q, QHash<QString, QColor>& colori);
