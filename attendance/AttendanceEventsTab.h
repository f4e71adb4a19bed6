#pragma once
// The clockings tab of the attendance windows: its filter and list, and the
// presence chart. Its widgets stay in the window's form; the chart's box is
// added here.
#include <QList>
#include <QObject>

#include "AttendanceCharts.h"

namespace Ui {
class TfrmAttendance;
}
class QChartView;
class QLabel;
class QRadioButton;
namespace att {
class ClockingsModel;
}

class AttendanceEventsTab : public QObject {
  Q_OBJECT
 public:
  AttendanceEventsTab(Ui::TfrmAttendance* form, bool employees, QObject* parent);
  void filtraEventi();
  void imgResetEventiClick();
  // Wires the filter to the list; after the window has filled its pickers.
  void connectFilter();
  // Captions of the list's period, and the presence chart with its own period.
  void addChart();
  void Button4Click();  // "Presenze di Oggi"
  void updateChartTimbri();
  const QList<att::ChartBarRow>& presenceRows() const { return presence_; }

 private:
  void showPeriodMonth();
  Ui::TfrmAttendance* ui;
  bool employees_;
  att::ClockingsModel* clockings_;
  QRadioButton *rbPresenza_ = nullptr, *rbPresenzeLuoghi_ = nullptr;
  QLabel* lbStatusPresenze_ = nullptr;
  QChartView* dbcPresenze_ = nullptr;
  QList<att::ChartBarRow> presence_;
};
