#include "MainRaccolta.h"

#include "Modules.h"

TfrmMainRaccolta::TfrmMainRaccolta(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMainRaccolta");
  BuildModulePlaceholder(this, "Raccolta - Disciplinari");
}
