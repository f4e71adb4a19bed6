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
class QWidget;
class AttendanceBoardTab;
class AttendanceEventsTab;
class AttendanceHoursTab;
class AttendanceOperatorsTab;
class AttendanceStatsTab;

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
  // Hours tab: its own class.
  void filtraOre();
  // "Importa Ore da APP": the period's clockings into hours or work days.
  void Button1Click();
  void calcolaTotMese();
  bool fgVisualizzaDett() const;  // the hours list shows its details
  // Clockings tab with its presence chart: its own class.
  void filtraEventi();
  void imgResetEventiClick();      // reset icon of the events tab
  void updateChartTimbri();
  const QList<att::ChartBarRow>& presenceRows() const;
  // Tab "Localizza": its own class.
  void Presenze();
  void Passaggi();
  QWidget* board() const;
  // Statistics tab: its own class.
  void updateChart();
  const QList<att::ChartBarRow>& statsRows() const;
  QString statsTitle() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void rescaleGrids();

  Ui::TfrmAttendance* ui;
  bool employees_;
  AttendanceOperatorsTab* operators_ = nullptr;  // the first tab
  AttendanceHoursTab* hours_ = nullptr;          // the hours tab
  AttendanceEventsTab* events_ = nullptr;        // the clockings tab
  AttendanceBoardTab* board_ = nullptr;          // the "Localizza" tab
  AttendanceStatsTab* stats_ = nullptr;          // the statistics tab
  // Widths the columns of the three grids were last scaled for (0: not shown yet).
  int oldOpeSize_ = 0, oldEUsSize_ = 0, oldTimSize_ = 0;
};
