#pragma once
// The clockings tab of the attendance windows: its filter and list, and the
// presence chart. The chart's box is added here.
#include <QList>
#include <QWidget>

#include "AttendanceCharts.h"
#include "AttendanceData.h"
#include "ClockingsList.h"
#include "ListPieces.h"

namespace Ui {
class AttendanceEventsTab;
}
class QChartView;
class QLabel;
class QRadioButton;
class QTableView;

class AttendanceEventsTab : public QWidget {
  Q_OBJECT
 public:
  AttendanceEventsTab(bool employees, QWidget* parent);
  ~AttendanceEventsTab() override;
  // The pickers read from the database.
  void fillPickers();
  QTableView* grid() const;
  att::EventsFilter filtro() const;  // the list's filter
  // The list read anew: the employees' latest days at once, the older
  // ones while the window answers.
  void filtraEventi();
  bool reading() const { return pieces_->reading(); }
  void imgResetEventiClick();
  // Wires the filter to the list; after the window has filled its pickers.
  void connectFilter();
  void Button4Click();  // "Presenze di Oggi"
  void updateChartTimbri();
  const QList<att::ChartBarRow>& presenceRows() const { return presence_; }

 signals:
  // The print icon: the list as filtered.
  void stampaChiesta(const att::EventsFilter& f);

 private:
  // Captions of the list's period, and the presence chart with its own period.
  void addChart();
  void showPeriodMonth();
  Ui::AttendanceEventsTab* ui;
  bool employees_;
  att::ClockingsModel* clockings_;
  ListPieces<att::ClockingsReader, att::ClockingRow>* pieces_;
  QRadioButton *rbPresenza_ = nullptr, *rbPresenzeLuoghi_ = nullptr;
  QLabel* lbStatusPresenze_ = nullptr;
  QChartView* dbcPresenze_ = nullptr;
  QList<att::ChartBarRow> presence_;
};
