#include "MainQDC.h"

#include "Modules.h"

TfrmMainQDC::TfrmMainQDC(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMainQDC");
  BuildModulePlaceholder(this, "Quaderno di Campagna");
}
