#pragma once
// The hours tab of the attendance windows: the period's hours with their
// filter, totals box and chart, details, editor, import from the app and
// deletions. Its widgets stay in the window's form; the totals box and the
// deletion buttons are added here.
#include <QObject>
#include <functional>

#include "AttendanceHours.h"

namespace Ui {
class TfrmAttendance;
}
class QChartView;
class QLabel;
class QLineEdit;
class QWidget;
namespace att {
class HoursTabModel;
}

class AttendanceHoursTab : public QObject {
  Q_OBJECT
 public:
  // dettagli: the window's "details shown" flag, which the tab sets.
  AttendanceHoursTab(Ui::TfrmAttendance* form, bool employees, bool* dettagli, QWidget* window);
  // The totals box, the deletions and the box "GESTIONE".
  void addWidgets();
  // Wires the reset icon; before the tab is first shown.
  void connectReset();
  // Wires the filter, details, editor and import.
  void connectFilter();
  // The import read clockings: the clockings tab lists them.
  std::function<void()> dopoImport;

  void filtraOre();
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

 private:
  Ui::TfrmAttendance* ui;
  bool employees_;
  bool* dettagli_;
  QWidget* window_;  // owner of the editor
  att::HoursTabModel* hours_;
  att::HoursTabFilter listed_;  // the filter the list was read with
  QLineEdit *eOreMese_ = nullptr, *eTot1_ = nullptr, *eTot2_ = nullptr;
  QLabel* lbMeseAnno_ = nullptr;
  QChartView* dbcTotali_ = nullptr;
};
