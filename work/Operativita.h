#pragma once
// The field-work window. Until its lists and editors are built it holds the
// page "Analisi Programmazione": the Gantt of planned or done work.
#include <QDate>
#include <QDialog>

namespace Ui {
class TfrmOperativita;
}
class GanttChart;

class TfrmOperativita : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmOperativita(QWidget* parent = nullptr);
  ~TfrmOperativita() override;

  void FiltraChart();
  void FiltraTerreniChart();
  void imgRefreshChartClick();
  void imgResetChartClick();
  GanttChart* chart() const;

 private:
  void fillWorkTypes();
  QString companyKey() const;

  Ui::TfrmOperativita* ui;
};

// Today of the window; tests fix it.
QDate OperativitaToday();
void FixOperativitaToday(const QDate& day);  // null: the clock's
