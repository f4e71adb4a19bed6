#include "Impostazioni.h"

#include "Modules.h"

TfrmImpostazioni::TfrmImpostazioni(QWidget* parent) : QDialog(parent) {
  setObjectName("frmImpostazioni");
  BuildModulePlaceholder(this, "Impostazioni");
}
