#include "MainRisorseUmane.h"

#include "Modules.h"

TfrmMainRisorseUmane::TfrmMainRisorseUmane(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMainRisorseUmane");
  BuildModulePlaceholder(this, "Risorse Umane");
}
