#pragma once
// The window shared by the employees' and the contractors' attendance windows:
// the list of people or firms, hours, clockings and the presence boards.
#include <QDialog>
#include <QList>
#include <QVariantMap>

#include "AttendanceCharts.h"
#include "AttendanceRules.h"

namespace Ui {
class TfrmAttendance;
}
class QTableView;
class QTableWidget;
class QWidget;
struct AttendanceTabWidgets;
class AttendanceBoardTab;
class AttendanceEventsTab;
class AttendanceOperatorsTab;
namespace att {
class HoursTabModel;
}

class TfrmAttendance : public QDialog {
  Q_OBJECT
 public:
  TfrmAttendance(QWidget* parent, bool employees);
  ~TfrmAttendance() override;
  bool employees() const { return employees_; }

  // First tab: its own class.
  void filtraOperatori();
  void cbFilterByAziendaOPEClick();  // the first tab's operator filters
  void cbAziendaDoveOPClick();       // the print box's company and work-type pickers
  void imgResetOPEClick();
  void DBNavOperatoriBeforeAction();          // delete button of the first tab
  void apriEditor(bool insert);    // double click, insert and edit buttons
  int currentId() const;
  QVariantMap currentRow() const;  // empty: no current row
  void updateImg();                // photo of the operator / logo of the firm
  // Hours and events tabs.
  void filtraOre();
  void filtraEventi();
  void imgResetEventiClick();      // reset icon of the events tab
  void btDettagliClick();
  void btInsOreClick();
  void dbg1DrawColumnCell();
  // "Importa Ore da APP": the period's clockings into hours or work days.
  void Button1Click();
  // Tab "Localizza": its own class.
  void Presenze();
  void Passaggi();
  QWidget* board() const;
  bool fgVisualizzaDett = false;
  // Totals, deletion of hours and charts (AttendanceTabs.cpp).
  void calcolaTotMese();
  void eliminaOre(const QString& modo);  // "APP" or "TUTTE"
  void btEliminaOreAPPClick() { eliminaOre("APP"); }
  void btEliminaOreTUTTEClick() { eliminaOre("TUTTE"); }
  void Button11Click();  // "ELIMINA": the current row of the hours list
  void tsEntrateUsciteShow();
  void Button3Click();  // contractors' "Reset Filtro"
  void Button4Click();  // "Presenze di Oggi"
  void updateChart();
  void updateChartTimbri();
  void Image3Click();   // contractors' statistics reset
  const QList<att::ChartBarRow>& statsRows() const;
  const QList<att::ChartBarRow>& presenceRows() const;
  QString statsTitle() const;
  bool fgFiltraChart = true;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void rescaleGrids();
  void fitDetailColumns();
  void fillPickers();
  void fillHoursOperators();
  void setupTabWidgets();
  void statsCompanyChosen();

  Ui::TfrmAttendance* ui;
  bool employees_;
  QTableWidget* listGrid_;
  QTableView* eventsGrid_;
  att::HoursTabModel* hours_;  // the hours tab's rows
  AttendanceOperatorsTab* operators_ = nullptr;  // the first tab
  AttendanceEventsTab* events_ = nullptr;  // the clockings tab
  AttendanceBoardTab* board_ = nullptr;    // the "Localizza" tab
  AttendanceTabWidgets* tabs_ = nullptr;  // a child object: freed with the window
  // Widths the columns of the three grids were last scaled for (0: not shown yet).
  int oldOpeSize_ = 0, oldEUsSize_ = 0, oldTimSize_ = 0;
};

// Today of the windows; tests fix it.
QDate AttendanceToday();
void FixAttendanceToday(const QDate& day);  // null: the clock's
