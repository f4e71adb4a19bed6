#pragma once
// The import window of an app treatment: the reconciled products (FITO_APPO),
// the withdrawals of the current product to cancel, change or add, the checks
// and the import into the register.
#include <QDialog>
#include <QString>
#include <memory>

#include "DbQuery.h"

namespace Ui { class frmImportaTrattamentidaAPP; }
namespace plat { struct GridCell; }

class TfrmImportaTrattamentidaAPP : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmImportaTrattamentidaAPP(QWidget* parent = nullptr);
  ~TfrmImportaTrattamentidaAPP() override;

  plat::DbQuery& SQLFitoAppoAPP;  // the data module's: FITO_APPO rows by product name
  plat::DbQuery SQLScarichi;     // withdrawals of the current product
  plat::DbQuery SQLUtenti;       // app users for a new withdrawal

  void FormShow();
  void verificaIlTrattamento();
  void riempiScarichi();
  // Reruns the reconciliation with the picker's date and the check; the same product stays current.
  void ricalcola();
  // Navigator button before its own action, which never runs.
  bool dbNavScarichiBeforeAction(int button);
  void modificaScarico();
  void btInserisciClick();
  void btImportaClick();
  bool importato() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QString chiave();
  void paintCell(plat::GridCell& cell);
  bool filling_ = false;
  std::unique_ptr<Ui::frmImportaTrattamentidaAPP> ui;
};
