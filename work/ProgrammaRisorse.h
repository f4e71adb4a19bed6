#pragma once
// The planning window: one work over consecutive days with one operator,
// tractor and machine on chosen estates, and the chart of booked resources.
#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "LavoData.h"

namespace Ui {
class TfrmProgrammaRisorse;
}
class QComboBox;

class TfrmProgrammaRisorse : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmProgrammaRisorse(QWidget* parent = nullptr);
  ~TfrmProgrammaRisorse() override;

  QString frmSTATO = "INSERIMENTO";  // or "MODIFICA" with the group code in eRaggruppamento
  void setGroupCode(const QString& code);
  // Runs once when shown; tests call it directly.
  void Start();

  void btInserisciLavorazioneClick();
  void UpdatePlantationArea();
  void visualizzaComponenti();
  void btVediRisorseClick();
  void datesClosed(bool firstClosed);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void fillCompanies();
  void aziendaCheChanged();
  void aziendaDoveChanged();
  void colturaChanged();
  void clearResources();
  void showPictures();
  QList<int> checkedEstates(QStringList* names = nullptr) const;
  // The work as the controls hold it; names: the checked estates' names.
  lavo::PlanWork work(QStringList* names = nullptr) const;
  static int keyOf(const QComboBox* cb);
  static void setKey(QComboBox* cb, int key);

  Ui::TfrmProgrammaRisorse* ui;
  bool started_ = false;
  // The work's days as this window read them, every column (none for a new
  // work): its save refuses days another user stored since.
  QList<QVariantMap> letti_;
  // What the window showed of the work it opened, and the stored area and row
  // length: what those choices decide stays while they stay.
  std::optional<lavo::PlanChosen> opened_;
  lavo::Area storedArea_;
};
