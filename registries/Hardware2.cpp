#include "Hardware2.h"

TfrmHardware2* frmHardware2 = nullptr;

TfrmHardware2::TfrmHardware2(QWidget* parent) : QDialog(parent) { setObjectName("frmHardware2"); }

TfrmHardware2::~TfrmHardware2() {
  if (frmHardware2 == this) frmHardware2 = nullptr;
}
