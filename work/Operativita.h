#pragma once
// The field-work window: work types and their colours, planned work, the
// Gantt of planned or done work, the list of done work and the work prints.
#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QVariantMap>

#include "LavoData.h"

namespace Ui {
class TfrmOperativita;
}
class GanttChart;
class QToolButton;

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

  bool FiltraLAVO = true;
  // Runs once when shown; tests call it directly.
  void Start();
  void ResetLavo();
  void ResetLavoProg();
  void UpdateCBLavorazioni();
  void FiltraLavorazioniUnion();
  void FiltraLavorazioniProg();
  void FiltraTerreniLP();
  void FillTipoLavo();
  // Work types: the current row's id; reserved types refuse the editor.
  int currentTipoLavo() const;
  void tipoLavoOpen(bool insert);
  void tipoLavoDelete();
  void assegnaColore(const QString& hint);
  // Planned work.
  void lavoProgInsert();
  void lavoProgEdit();
  void lavoProgDelete();
  void visualizzaInclusiEsclusi(const QString& kind);
  // Prints; pdf: a file instead of the preview.
  void RegistroLavorazioni1Click(const QString& pdf = {});
  void StampaLavorazione(const QString& mode, const QString& pdf = {});
  void openHours(bool contractors);
  // The work editor on a new done work.
  void openDoneWork();
  const QList<lavo::DoneLine>& doneLines() const { return done_; }
  const QList<lavo::PlanLine>& planLines() const { return plan_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void fillWorkTypes();
  QString companyKey() const;

  static void setHoverIcon(QToolButton* b, bool hovered);
  lavo::DoneFilter doneFilter() const;
  lavo::PlanFilter planFilter() const;
  const lavo::PlanLine* currentPlan() const;
  void paintDone();
  void paintPlan();

  Ui::TfrmOperativita* ui;
  QList<lavo::DoneLine> done_;
  QList<lavo::PlanLine> plan_;
  QHash<int, QVariantMap> tipiLetti_;  // each work type's columns as the list read them, by ID
  bool started_ = false;
  bool analysisShown_ = false;
};
