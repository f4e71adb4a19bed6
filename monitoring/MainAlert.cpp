#include "MainAlert.h"

#include "Modules.h"

TfrmMainAlert::TfrmMainAlert(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMainAlert");
  BuildModulePlaceholder(this, "Alert");
}
