#include "ControlloVisivo.h"

TfrmControlloVisivo* frmControlloVisivo = nullptr;
TfrmCVisivoValutazione* frmCVisivoValutazione = nullptr;

TfrmControlloVisivo::TfrmControlloVisivo(QWidget* parent) : QDialog(parent) {
  setObjectName("frmControlloVisivo");
  setWindowTitle("Controllo Visivo");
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
