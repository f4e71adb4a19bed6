/*
 * A hidden widget whose destructor clears the global pointer naming it.
 */
#include "VCLCFP.h"

TfrmVCLCFP* frmVCLCFP = nullptr;

TfrmVCLCFP::TfrmVCLCFP(QWidget* parent) : QWidget(parent) {
  setObjectName("frmVCLCFP");
  hide();
}

TfrmVCLCFP::~TfrmVCLCFP() {
  if (frmVCLCFP == this) frmVCLCFP = nullptr;
}
