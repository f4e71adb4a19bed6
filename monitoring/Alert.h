#pragma once
// The single-alert editor TfrmAlert on the current row of SQLAlert: an alert
// entered by hand (description, farm, notes, type, due date).
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVariantMap>
#include <memory>

#include "DbEdits.h"
#include "RecordEditor.h"
#include "Widgets.h"

namespace Ui {
class frmAlert;
}

class TfrmAlert : public RecordEditor {
  Q_OBJECT
 public:
  explicit TfrmAlert(QWidget* parent = nullptr);
  ~TfrmAlert() override;

  plat::DbEdit* eDescrizione;
  plat::DbLookupCombo* cbAzienda;
  plat::DbMemo* mNote;
  QComboBox* cbTipoAlert;
  plat::DatePicker* dtpDataScadenza;
  QLabel* lbDataScadenza;
  QLabel* lbGG;
  plat::ToggleSwitch* tsAttivo;
  QPushButton* btConferma;
  QPushButton* btAnnulla;
  plat::DbQuery SQLAziende;

  void cbTipoAlertSelect(int index);
  void dtpDataScadenzaClick();
  void dtpDataScadenzaCloseUp();
  void lbDataScadenzaDblClick();

 protected:
  void FormShow() override;
  QString MissingInfo() override;
  bool CancelQuery() override;
  bool BeforeAccept() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void showGG();
  std::unique_ptr<Ui::frmAlert> ui;
  plat::DbQuery& q_;
  QVariantMap read_;  // the alert as shown, when one is edited
};
