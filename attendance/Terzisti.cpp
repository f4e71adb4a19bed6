#include "Terzisti.h"

#include "Modules.h"

TfrmTerzisti::TfrmTerzisti(QWidget* parent) : QDialog(parent) {
  setObjectName("frmTerzisti");
  BuildModulePlaceholder(this, "Terzisti");
}
