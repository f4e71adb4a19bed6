#pragma once
// The hours tab of the attendance windows: the period's hours with their
// filter, totals box and chart, details, editor, import from the app and
// deletions. The totals box and the deletion buttons are added here.
#include <QWidget>
#include <optional>

#include "AttendanceHours.h"
#include "ListPieces.h"

namespace Ui {
class AttendanceHoursTab;
}
class QChartView;
class QLabel;
class QLineEdit;
class QTableView;
namespace att {
class HoursTabModel;
struct EntrateUscitePrintChoice;
}

class AttendanceHoursTab : public QWidget {
  Q_OBJECT
 public:
  AttendanceHoursTab(bool employees, QWidget* parent);
  ~AttendanceHoursTab() override;
  // The pickers read from the database.
  void fillPickers();
  // Wires the reset icon; before the tab is first shown.
  void connectReset();
  // Wires the filter, details, editor and import.
  void connectFilter();
  QTableView* grid() const;
  bool dettagli() const { return dettagli_; }  // the list shows its details
  // What the employees' prints take from this tab when it is the one shown.
  att::EntrateUscitePrintChoice sceltaStampa() const;

  // The list and totals of the filter. A filter change (readAgain off)
  // lists from the rows held where they hold it; otherwise the rows are read
  // again: the latest days at once, the older ones while the window answers.
  void filtraOre(bool readAgain = true);
  bool reading() const;  // the list is still being read
  void fillHoursOperators();
  void fitDetailColumns();
  void dbg1DrawColumnCell();
  void btDettagliClick();
  void btInsOreClick();
  // "Importa Ore da APP": the period's clockings into hours or work days.
  void Button1Click();
  void calcolaTotMese();
  void eliminaOre(const QString& modo);  // "APP" or "TUTTE"
  void btEliminaOreAPPClick() { eliminaOre("APP"); }
  void btEliminaOreTUTTEClick() { eliminaOre("TUTTE"); }
  void Button11Click();  // "ELIMINA": the current row of the hours list
  void tsEntrateUsciteShow();
  void Button3Click();  // contractors' "Reset Filtro"

 signals:
  // The import read clockings: the clockings tab lists them.
  void oreImportate();
  // The employees' print and export icons: their menus open under them.
  void stampaChiesta(const QWidget* icon);
  void excelChiesto(const QWidget* icon);

 private:
  // The totals box, the deletions and the box "GESTIONE".
  void addWidgets();
  void listEnded(bool whole);
  Ui::AttendanceHoursTab* ui;
  bool employees_;
  bool dettagli_ = false;
  att::HoursTabModel* hours_;
  att::HoursTabFilter listed_;  // the filter the list shows
  ListPieces<ore::HoursReader, ore::HoursRow>* pieces_;
  ore::HoursFilter readFor_;              // the filter of the read under way, or of the last one
  std::optional<ore::HoursFilter> held_;  // what the rows held were read for, once whole
  QLineEdit *eOreMese_ = nullptr, *eTot1_ = nullptr, *eTot2_ = nullptr;
  QLabel* lbMeseAnno_ = nullptr;
  QChartView* dbcTotali_ = nullptr;
};
