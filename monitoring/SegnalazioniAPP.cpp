#include "SegnalazioniAPP.h"

#include "Modules.h"

TfrmSegnalazioniAPP::TfrmSegnalazioniAPP(QWidget* parent) : QDialog(parent) {
  setObjectName("frmSegnalazioniAPP");
  BuildModulePlaceholder(this, "Segnalazioni da APP");
}
