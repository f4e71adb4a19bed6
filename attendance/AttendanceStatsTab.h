#pragma once
// The statistics tab of the attendance windows: costs or prices per person,
// firm, work type or month over a period, as a bar chart. Its filters and
// chart are built here on the window's page.
#include <QList>
#include <QObject>
#include <QString>

#include "AttendanceCharts.h"

namespace Ui {
class TfrmAttendance;
}
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QWidget;

class AttendanceStatsTab : public QObject {
  Q_OBJECT
 public:
  // window: where the first tab's print period is found.
  AttendanceStatsTab(Ui::TfrmAttendance* form, bool employees, QWidget* window);
  // Draws the default chart the first time a person looks at the tab.
  void primaVista();
  void updateChart();
  void Image3Click();  // contractors' statistics reset
  const QList<att::ChartBarRow>& rows() const { return stats_; }
  QString title() const;

 private:
  void companyChosen();

  Ui::TfrmAttendance* ui;
  bool employees_;
  QWidget* window_;
  bool fgFiltraChart = true;  // off while the reset sets the filters
  bool shown_ = false;
  QList<att::ChartBarRow> stats_;
  QDateEdit *dtpDaDataChart = nullptr, *dtpADataChart = nullptr;
  QComboBox *cbAnnoChart = nullptr, *cbMeseChart = nullptr, *cbAzienda = nullptr, *cbAziendaDove = nullptr,
            *cbLuogoChart = nullptr, *cbOperatoriChart = nullptr;
  QLabel *lbLuogoChart = nullptr, *lbOperatoriChart = nullptr, *lbStatus = nullptr;
  QRadioButton *rbAzCheChart = nullptr, *rbAzDoveChart = nullptr, *rbValore1 = nullptr, *rbValore2 = nullptr,
               *rbPersone = nullptr, *rbTipoLavoro = nullptr, *rbMese = nullptr;
  QChartView* dbcOreLavo = nullptr;
};
