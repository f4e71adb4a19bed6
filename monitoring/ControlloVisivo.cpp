#include "ControlloVisivo.h"

#include "Modules.h"

TfrmControlloVisivo* frmControlloVisivo = nullptr;
TfrmCVisivoValutazione* frmCVisivoValutazione = nullptr;

TfrmControlloVisivo::TfrmControlloVisivo(QWidget* parent) : QDialog(parent) {
  setObjectName("frmControlloVisivo");
  // Until the dashboard is built, the same placeholder as the other modules.
  BuildModulePlaceholder(this, "Controllo Visivo");
}

TfrmControlloVisivo::~TfrmControlloVisivo() {
  if (frmControlloVisivo == this) frmControlloVisivo = nullptr;
}

TfrmCVisivoValutazione::TfrmCVisivoValutazione(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCVisivoValutazione");
}

TfrmCVisivoValutazione::~TfrmCVisivoValutazione() {
  if (frmCVisivoValutazione == this) frmCVisivoValutazione = nullptr;
}
