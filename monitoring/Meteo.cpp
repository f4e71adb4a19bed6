#include "Meteo.h"

#include "Modules.h"

TfrmMeteo::TfrmMeteo(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMeteo");
  BuildModulePlaceholder(this, "Meteo");
}
