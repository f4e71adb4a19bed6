#include "MainContabilita.h"

#include "Modules.h"

TfrmMainContabilita::TfrmMainContabilita(QWidget* parent) : QDialog(parent) {
  setObjectName("frmMainContabilita");
  BuildModulePlaceholder(this, "Contabilità Aziendale");
}
