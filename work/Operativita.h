#pragma once
// The field-work window. Until its lists and editors are built it holds the
// page "Analisi Programmazione": the Gantt of planned or done work.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;
class QToolButton;
class GanttChart;

class TfrmOperativita : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmOperativita(QWidget* parent = nullptr);

  void FiltraChart();
  void FiltraTerreniChart();
  void imgRefreshChartClick();
  void imgResetChartClick();
  GanttChart* chart() const { return dbc; }

 private:
  void fillWorkTypes();
  QString companyKey() const;

  GanttChart* dbc;
  QLabel* lbInfoChart;
  QComboBox *cbAziendaChart, *cbColturaChart, *cbLavorazioneChart, *cbTipoTerrenoChart, *cbNomeTerrenoChart;
  QDateEdit *dtpDaDataChart, *dtpaDataChart;
  QCheckBox *cbLavorazioni, *cbOperatori, *cbTrattrici, *cbAttrezzature, *cbConLavo, *cbAzDove;
  QRadioButton *rbProgrammate, *rbEseguite;
  QToolButton *imgRefreshChart, *imgResetChart;
};

// Today of the window; tests fix it.
QDate OperativitaToday();
void FixOperativitaToday(const QDate& day);  // null: the clock's
