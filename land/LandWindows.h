#pragma once
// Windows of the land registry that other subsystems open.
#include <QDialog>

#include "DbGrid.h"

class QWidget;

void OpenTipoColturaList(QWidget* parent);
void OpenFasiFenologicheWindow(QWidget* parent);

// The list of the account's crop types with the varieties of the current one:
// the navigators' insert and edit open the editors, delete refuses a record
// still in use and asks once.
class TfrmTipoColturaList : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmTipoColturaList(QWidget* parent = nullptr);

  bool navTipoColturaBefore(plat::DbNavigator::Btn b);
  bool navVarietaColturaBefore(plat::DbNavigator::Btn b);
  // Deletes the current crop type after the in-use checks and the question.
  void DeleteTipoColtura();
  void DeleteVarieta();
  // The varieties of the current crop type.
  void RefreshVarieta();

 private:
  plat::DbQuery& tipi_;
  plat::DbQuery& varieta_;
  plat::DbGrid* DBGTipoColtura;
  plat::DbNavigator* navTipoColtura;
  plat::DbGrid* dbgVarietaColtura;
  plat::DbNavigator* navVarietaColtura;
  int shownTipo_ = -1;
};
