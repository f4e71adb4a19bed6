#pragma once
// The statistics tab of the attendance windows: costs or prices per person,
// firm, work type or month over a period, as a bar chart. Its filters and
// chart are built here.
#include <QList>
#include <QString>
#include <QWidget>

#include "AttendanceCharts.h"
#include "AttendanceRules.h"

namespace Ui {
class AttendanceStatsTab;
}
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;

class AttendanceStatsTab : public QWidget {
  Q_OBJECT
 public:
  AttendanceStatsTab(bool employees, QWidget* parent);
  ~AttendanceStatsTab() override;
  // The period chosen for the prints of the first tab, which the reset takes.
  void setPeriodoStampe(const att::Period& p) { periodoStampe_ = p; }
  // Draws the default chart the first time a person looks at the tab.
  void primaVista();
  void updateChart();
  void Image3Click();  // contractors' statistics reset
  const QList<att::ChartBarRow>& rows() const { return stats_; }
  QString title() const;
  // How the last print or export ended.
  void mostraEsito(const QString& text);

 private:
  void companyChosen();

  Ui::AttendanceStatsTab* ui;
  bool employees_;
  att::Period periodoStampe_;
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
