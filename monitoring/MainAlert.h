#pragma once
// The alerts and deadlines window TfrmMainAlert: the account's alerts on the
// shared query SQLAlert with their filters, statistics charts, suspension,
// the record each comes from, the hand-made alerts and the prints.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "AlertRules.h"
#include "DbGrid.h"
#include "DbQuery.h"

class AlertSensoriTab;
class AlertTipiTab;
class QChartView;
class QMenu;

namespace Ui {
class frmMainAlert;
}

class TfrmMainAlert : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMainAlert(QWidget* parent = nullptr);
  ~TfrmMainAlert() override;

  // The choices of the filter panel.
  alerts::AlertFilter currentFilter() const;
  // Refilters the list on the choices, then the statistics.
  void FiltraAlert();
  // Both statistics and their charts; a chart without rows is hidden.
  void refreshChart();
  void btResetFiltroClick();
  void btDisattivaClick();
  void btRiattivaClick();
  // The record the current alert comes from, or the alert editor.
  void apriOrigine(bool fromNavigator);
  void nuovoAlert();
  void eliminaAlert();
  // tipo "SCADENZA" or "ALERT"; with pdfFile the print goes there, else to the preview.
  void stampaAlert(const QString& tipo, const QString& pdfFile = {});

  plat::DbQuery SQLTipoAlertFiltro;
  plat::DbQuery SQLAziendeAlert;
  QChartView* chartScaduti = nullptr;
  QChartView* chartScad15 = nullptr;
  QMenu* pmStampa = nullptr;
  AlertTipiTab* tipi = nullptr;
  AlertSensoriTab* sensori = nullptr;
  // How the print menu is shown (tests replace it).
  std::function<void(QMenu*, const QPoint&)> popupMenu;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void FormShow();
  void fillDescrizioni();
  // Read again only once the list has been read.
  void refreshDescrizioni();
  void setAttivo(bool on);
  void drawCell(plat::GridCell& cell);

  std::unique_ptr<Ui::frmMainAlert> ui;
  plat::DbQuery& SQLAlert;
  bool shown_ = false;
  bool filling_ = false;
  bool descrizioniLette_ = false;
};
