#include "Operativita.h"

#include "Modules.h"

TfrmOperativita::TfrmOperativita(QWidget* parent) : QDialog(parent) {
  setObjectName("frmOperativita");
  BuildModulePlaceholder(this, "Lavorazioni");
}
